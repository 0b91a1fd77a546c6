/*
 * Turns a period and an optional operator into SQL over bills, recharges, journal entries and
 * goods lines, and sums the money figures from it. The period's ends become stamp texts first; one
 * shared condition builder then puts them, and the operator if one is given, behind each WHERE,
 * with the values kept in placeholder order. The figures come from running three such statements,
 * while the lists are only built as statements, not run. The ticket takes figure texts already
 * made, so it computes nothing itself.
 */
#include "core/reports/statistics.h"

#include "core/util/sql.h"

#include <QSqlQuery>

namespace zv::reports
{
namespace
{

// Fixed width with the largest unit first, so comparing two such texts gives their order in time;
// the period bounds in SQL depend on that.
const QString StampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The figure as the summary shows it, read back: the derived figures add what is shown.
Currency shown(Currency value)
{
    // Example: 1.004 and 1.004 are each shown as 1.00 and add to 2.00; adding first would give
    // 2.008, shown as 2.01.
    return value.roundedToCents();
}

// "stamp between ? and ? [and czy=?]" with its values.
criteria::SqlText periodCondition(const QString &stamp, const QString &czyColumn, const OperatorFilter &czy,
                                  const Period &period)
{
    // The binds must follow the question marks from left to right: start, end, then the operator.
    // A start after the end matches no row, as BETWEEN does not swap its bounds.
    criteria::SqlText c{stamp + QStringLiteral(" between ? and ?"), {period.from, period.to}};
    // Tests whether an operator is given, not whether its name has text: an empty name still asks
    // for rows with an empty czy, while no value also lets rows through whose czy is NULL.
    if (czy) {
        c.sql += QStringLiteral(" and ") + czyColumn + QStringLiteral("=?");
        c.binds << *czy;
    }
    return c;
}

// Only the condition brings values along, so select and order must hold no question marks of their
// own.
criteria::SqlText list(const QString &select, const criteria::SqlText &where, const QString &order)
{
    return {select + QStringLiteral(" where ") + where.sql + QLatin1Char(' ') + order, where.binds};
}

QSqlQuery runText(const QSqlDatabase &db, const criteria::SqlText &text)
{
    QSqlQuery q = prepareQuery(db, text.sql);
    for (const QVariant &v : text.binds)
        q.addBindValue(v);
    execQuery(q);
    return q;
}

} // namespace

Period MomentPeriod(const QDateTime &from, const QDateTime &to)
{
    return {from.toString(StampFormat), to.toString(StampFormat)};
}

Period DayPeriod(const QDate &from, const QDate &to)
{
    return {from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"),
            to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")};
}

Currency StatFigures::shouru() const
{
    return shown(hjxf) + shown(hycz) + shown(qtsr) - shown(qtzc);
}

// Differs from shouru() only in starting from xjxf. With hjxf 100.00, of it xjxf 60.00, then hycz
// 50.00, qtsr 10.00 and qtzc 5.00, shouru() gives 155.00 and this gives 115.00.
Currency StatFigures::money() const
{
    return shown(xjxf) + shown(hycz) + shown(qtsr) - shown(qtzc);
}

// Filled by position: the order here must be the order in which FigureTexts declares its members.
// They are all QString, so a swapped pair would compile and show under the wrong label.
FigureTexts FigureTexts::of(const StatFigures &f)
{
    return {f.xjxf.toFixed2(), f.czkxf.toFixed2(), f.hjxf.toFixed2(),     f.hycz.toFixed2(),
            f.qtsr.toFixed2(), f.qtzc.toFixed2(),  f.shouru().toFixed2(), f.money().toFixed2()};
}

ShiftFigureStatements ShiftFigureStatementsOf(const OperatorFilter &czy, const Period &period)
{
    const criteria::SqlText bills = periodCondition(QStringLiteral("xfrq"), QStringLiteral("czy"), czy, period);
    const criteria::SqlText recharges = periodCondition(QStringLiteral("czid"), QStringLiteral("czy"), czy, period);
    const criteria::SqlText entries = periodCondition(QStringLiteral("szid"), QStringLiteral("czy"), czy, period);
    // The inner coalesce works per row: with xj NULL and czk 30, the plain addition would be NULL
    // and sum() would skip the row. The outer one turns the NULL that sum() gives over no rows
    // into 0. ShiftFigures reads the columns by position, in this order.
    return {
        {QStringLiteral("select coalesce(sum(xj),0), coalesce(sum(czk),0), "
                        "coalesce(sum(coalesce(xj,0)+coalesce(czk,0)),0) from xfxx where ") +
             bills.sql,
         bills.binds},
        {QStringLiteral("select coalesce(sum(czje),0) from chongzhi where ") + recharges.sql, recharges.binds},
        {QStringLiteral("select coalesce(sum(srje),0), coalesce(sum(zcje),0) from szjl where ") + entries.sql,
         entries.binds},
    };
}

StatFigures ShiftFigures(const QSqlDatabase &db, const OperatorFilter &czy, const Period &period)
{
    const ShiftFigureStatements statements = ShiftFigureStatementsOf(czy, period);
    StatFigures f;
    {
        QSqlQuery q = runText(db, statements.bills);
        // An aggregate without GROUP BY returns one row even if nothing matched, so an empty
        // period arrives as zeros from the SQL.
        if (q.next()) {
            f.xjxf = Currency::fromDb(q.value(0));
            f.czkxf = Currency::fromDb(q.value(1));
            f.hjxf = Currency::fromDb(q.value(2));
        }
    }
    {
        QSqlQuery q = runText(db, statements.recharges);
        if (q.next())
            f.hycz = Currency::fromDb(q.value(0));
    }
    {
        QSqlQuery q = runText(db, statements.entries);
        if (q.next()) {
            f.qtsr = Currency::fromDb(q.value(0));
            f.qtzc = Currency::fromDb(q.value(1));
        }
    }
    return f;
}

criteria::SqlText BillList(const OperatorFilter &czy, const Period &period)
{
    return list(QStringLiteral("select xfxx.*, hyxx.hyxm, hyxx.hyklx, hyxx.hykjb from xfxx "
                               "left join hyxx on xfxx.hykh=hyxx.hykh"),
                periodCondition(QStringLiteral("xfxx.xfrq"), QStringLiteral("xfxx.czy"), czy, period),
                QStringLiteral("order by xfxx.id"));
}

criteria::SqlText RechargeList(const OperatorFilter &czy, const Period &period, ListOrder order)
{
    // The ID settles ties within one second: of two rows stamped alike, the newest-first order
    // puts the higher ID first.
    return list(QStringLiteral("select chongzhi.*, hyxx.hyxm, hyxx.hyklx, hyxx.hykjb from chongzhi "
                               "left join hyxx on chongzhi.hykh=hyxx.hykh"),
                periodCondition(QStringLiteral("chongzhi.czid"), QStringLiteral("chongzhi.czy"), czy, period),
                order == ListOrder::Booking ? QStringLiteral("order by chongzhi.ID")
                                            : QStringLiteral("order by chongzhi.czid desc, chongzhi.ID desc"));
}

criteria::SqlText IncomeExpenseList(const OperatorFilter &czy, const Period &period, ListOrder order)
{
    return list(QStringLiteral("select * from szjl"),
                periodCondition(QStringLiteral("szid"), QStringLiteral("czy"), czy, period),
                order == ListOrder::Booking ? QStringLiteral("order by id")
                                            : QStringLiteral("order by szid desc, id desc"));
}

// Naming an operator puts a condition on the joined column, so a line without a bill fails it, its
// czy being NULL. With no operator named, such a line stays in the list.
criteria::SqlText GoodsLineList(const OperatorFilter &czy, const Period &period)
{
    // Each line has one bill (xfid is unique there): joined to the left, the
    // list's keys and count are read from the lines alone when every operator
    // is asked for, instead of a look-up of the bill for each line.
    return list(QStringLiteral("select xfsp.*, xfxx.czy from xfsp left join xfxx on xfsp.xfid=xfxx.xfid"),
                periodCondition(QStringLiteral("xfsp.xfrq"), QStringLiteral("xfxx.czy"), czy, period),
                QStringLiteral("order by xfsp.xfrq desc, xfsp.id desc"));
}

// Each table gets a pair: the index led by czy serves one operator's period, and the one led by
// the stamp serves a period over every operator.
QStringList StatisticsIndexStatements()
{
    // The row id follows the stamp, so that each index also gives the lists'
    // order (stamp, then booking) as the stamp's own index does.
    return {
        QStringLiteral("CREATE INDEX ix_xfxx_czy_xfrq_pay ON xfxx (czy, xfrq, id, xj, czk)"),
        QStringLiteral("CREATE INDEX ix_xfxx_xfrq_pay ON xfxx (xfrq, id, xj, czk)"),
        QStringLiteral("CREATE INDEX ix_chongzhi_czy_czid_czje ON chongzhi (czy, czid, ID, czje)"),
        QStringLiteral("CREATE INDEX ix_chongzhi_czid_czje ON chongzhi (czid, ID, czje)"),
    };
}

QStringList RetiredPeriodIndexStatements()
{
    return {
        QStringLiteral("DROP INDEX IF EXISTS ix_xfxx_xfrq"),
        QStringLiteral("DROP INDEX IF EXISTS ix_xfxx_czy_xfrq"),
        QStringLiteral("DROP INDEX IF EXISTS ix_chongzhi_czid"),
    };
}

QStringList OperatorNames(const QSqlDatabase &db)
{
    QStringList names;
    QSqlQuery q = runQuery(db, QStringLiteral("select czy from operator order by id"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Puts labels before texts that are already formatted; an empty czy leaves its label standing
// alone.
ReceiptContent ShiftTicketContent(const ShiftTicketInput &input)
{
    ReceiptContent c;
    c.head = {QStringLiteral("统计时间：") + input.from.toString(StampFormat),
              QStringLiteral("到") + input.to.toString(StampFormat), QStringLiteral("操 作 员：") + input.czy};
    const FigureTexts &f = input.figures;
    c.payment = {ReceiptSeparator,
                 QStringLiteral("现金消费：") + f.xjxf,
                 QStringLiteral("储值卡消费：") + f.czkxf,
                 QStringLiteral("合计消费：") + f.hjxf,
                 ReceiptSeparator,
                 QStringLiteral("会员充值：") + f.hycz,
                 ReceiptSeparator,
                 QStringLiteral("其它收入：") + f.qtsr,
                 QStringLiteral("其它支出：") + f.qtzc,
                 ReceiptSeparator,
                 QStringLiteral("营业收入：") + f.shouru,
                 QStringLiteral("实收现金：") + f.money,
                 ReceiptSeparator};
    c.trailer = {QStringLiteral("打印时间：") + input.printedAt.toString(StampFormat)};
    return c;
}

QString MomentPeriodText(const QDateTime &from, const QDateTime &to)
{
    return from.toString(StampFormat) + QStringLiteral(" 到 ") + to.toString(StampFormat);
}

QString DayPeriodText(const QDate &from, const QDate &to)
{
    return from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 到 ") +
           to.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace zv::reports
