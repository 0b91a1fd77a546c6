#pragma once
#include "core/counter/consumption.h"
#include "core/counter/countermember.h"
#include "core/util/currency.h"
#include "core/util/receipt.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// A count card holds prepaid uses in knye_cs. A use takes n of them, earns
// n × p points (p points per use, table jfcs), counts n visits and writes a
// bill whose xfje is the number of uses; no goods, no stock, no drawer.
namespace zv::counter
{

// The points-per-use box: every jfcs value in table order, the default
// preselected (the first item when none is marked), and whether the cashier
// may change it (right base_hyxfjf_edit of operator czy). Throws DbError.
struct PointsPerUseBox {
    QStringList items;
    QString preselected;
    bool editable = false;
};
PointsPerUseBox LoadPointsPerUseBox(const QSqlDatabase &db, const QString &czy);

// Leaving the boxes: the uses box empty ("请填写本次消费次数！") or 0
// ("消费次数不能为零！"); the points box empty ("请选择消费次数标准！").
std::optional<Refusal<>> LeaveUsesBox(const QString &text);
std::optional<Refusal<>> LeavePointsPerUseBox(const QString &text);

// The form at the moment of saving.
struct CountCardUse {
    QString xfid; // the number drawn when the form opened
    QString hykh;
    QString hyxm;
    QString uses;         // n as typed (whole number)
    QString pointsPerUse; // p as typed (whole number)
    QString remark;
    bool printReceipt = false;
    Currency usesLeft; // the uses left the form shows
};

// The checks before the question, in the form's order (points box, then uses
// box, then a value that is no whole number, then more uses than the form
// shows left: "消费次数不能大于剩余次数！"), and the confirmation
// "会员“…”消费单号：…，本次消费次数n次，是否确认？".
struct CountCardCheck {
    std::optional<Refusal<>> refusal;
    QString confirmation;
};
CountCardCheck CheckCountCardUse(const CountCardUse &use);

// What the receipt prints: the uses left and the visits from before this use.
struct CountCardReceipt {
    QString xfid;
    QString hykh;
    QString hyxm;
    QString hyklx;
    QString hykjb; // after a level change
    Currency usesBefore;
    qint64 visitsBefore = 0;
    qint64 uses = 0;
    Currency points; // n × p
    QString remark;
    QString czy;
    QString moment; // "yyyy-MM-dd HH:mm:ss", the saving moment
};

struct CountCardBill {
    QString xfid; // the number saved under
    qint64 uses = 0;
    Currency points;
    MemberFigures member; // after the use (knye_cs: the uses left)
    CountCardReceipt receipt;
    bool receiptPrinted = false; // the text receipt went to the port inside the save
    bool showPreview = false;    // after the commit the window shows the template's preview
};

// Saves the use for operator czy at moment now, in one transaction: the
// number re-checked; the xfxx header (xfje n, sdjf n × p; ysje, jf_bl, xj and
// czk NULL); the member's uses − n, points + n × p, visits + n; an
// "增加积分" row when n × p > 0; the sale's level rule; and, when asked and
// the settings choose text, the receipt to the port. n above the uses left,
// read in the transaction, is refused ("消费次数不能大于剩余次数！"), as are a
// member that is gone, no count card or refused by the counter's checks:
// UserError, nothing written. A port failure throws PortError and a failing
// statement DbError, both leaving every table as it was.
CountCardBill SaveCountCardUse(const QSqlDatabase &db, const CountCardUse &use, const QString &czy,
                               const QDateTime &now);

// The 15 text lines of the count-card receipt in the common frame.
ReceiptContent CountCardReceiptContent(const CountCardReceipt &r);
// The template "计次卡会员消费单": its Meo_ text objects by name.
QList<QPair<QString, QString>> CountCardTemplateTexts(const CountCardReceipt &r, const QString &gs_name);

} // namespace zv::counter
