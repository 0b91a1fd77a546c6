#pragma once
#include "core/util/criteria.h"
#include "core/util/currency.h"
#include "core/util/receipt.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// Shift and comprehensive statistics: the bills, recharges and other income
// and expense of one operator (or of all) over a period, and the money
// figures summed from them. Every figure is taken from each row's own time
// stamp and operator, without reading the members: a card changed since
// keeps its rows counted.
namespace zv::reports
{

// A period as the stored time-stamp texts compare: both ends included.
struct Period {
    QString from; // "yyyy-MM-dd HH:mm:ss"
    QString to;
};
// To the second, as the shift's pickers give it.
Period MomentPeriod(const QDateTime &from, const QDateTime &to);
// Whole days: from 00:00:00 of the first to 23:59:59 of the last.
Period DayPeriod(const QDate &from, const QDate &to);

// Whose rows: one operator, or every operator (nothing).
using OperatorFilter = std::optional<QString>;

// The eight figures of the summary.
struct StatFigures {
    Currency xjxf;  // 现金消费: Σ xj
    Currency czkxf; // 储值卡消费: Σ czk
    Currency hjxf;  // 合计消费: Σ (xj + czk), an unset part as 0
    Currency hycz;  // 会员充值: Σ czje, transfers included
    Currency qtsr;  // 其它收入: Σ srje
    Currency qtzc;  // 其它支出: Σ zcje

    // The two derived figures, computed from the figures as shown (two decimals).
    // 营业收入 = 合计消费 + 会员充值 + 其它收入 − 其它支出
    Currency shouru() const;
    // 实收现金 = 现金消费 + 会员充值 + 其它收入 − 其它支出
    Currency money() const;
};

// The figure texts as shown, in the order of the summary and the ticket.
struct FigureTexts {
    QString xjxf, czkxf, hjxf, hycz, qtsr, qtzc, shouru, money;
    static FigureTexts of(const StatFigures &f);
};

// The three statements the figures are summed by: the bills (Σxj, Σczk,
// Σ(xj + czk)), the recharges (Σczje) and the other income and expense (Σsrje, Σzcje).
struct ShiftFigureStatements {
    criteria::SqlText bills;
    criteria::SqlText recharges;
    criteria::SqlText entries;
};
ShiftFigureStatements ShiftFigureStatementsOf(const OperatorFilter &czy, const Period &period);

// The figures of a period. An end before the start gives zeros. Throws DbError.
StatFigures ShiftFigures(const QSqlDatabase &db, const OperatorFilter &czy, const Period &period);

// The order of a list: as booked (the shift's lists), or newest first.
enum class ListOrder { Booking, NewestFirst };

// The lists, each a statement with its bound values.
// Bills, as booked, with their member's name, card kind and level; a bill whose card
// number no longer names a member keeps its row, the member columns empty.
criteria::SqlText BillList(const OperatorFilter &czy, const Period &period);
// Recharge and transfer rows with their member, likewise.
criteria::SqlText RechargeList(const OperatorFilter &czy, const Period &period, ListOrder order);
// Income and expense entries.
criteria::SqlText IncomeExpenseList(const OperatorFilter &czy, const Period &period, ListOrder order);
// Goods lines sold, each with its bill's operator, by the line's own time stamp, newest first.
criteria::SqlText GoodsLineList(const OperatorFilter &czy, const Period &period);

// Indexes the figures of a period are summed on. The amounts ride in the
// index beside the time stamp (and the operator), so that a year's figures
// are read from the index alone, never from the rows scattered over the file.
QStringList StatisticsIndexStatements();
// The bills' and recharges' indexes of a period alone, or of operator and
// period, that files made before the covering indexes still hold: every
// statement those served is served as well by a covering one, and each bill
// or recharge written paid for them. Dropped where they are.
QStringList RetiredPeriodIndexStatements();

// The operators to choose from, in table order.
QStringList OperatorNames(const QSqlDatabase &db);

// The plain-text shift ticket: period, operator and the shown figures, the
// moment of printing as its last line.
struct ShiftTicketInput {
    QDateTime from;
    QDateTime to;
    QString czy;
    FigureTexts figures;
    QDateTime printedAt;
};
ReceiptContent ShiftTicketContent(const ShiftTicketInput &input);

// "yyyy-MM-dd HH:mm:ss" period text of the shift window: start " 到 " end.
QString MomentPeriodText(const QDateTime &from, const QDateTime &to);
// "yyyy-MM-dd 到 yyyy-MM-dd".
QString DayPeriodText(const QDate &from, const QDate &to);

} // namespace zv::reports
