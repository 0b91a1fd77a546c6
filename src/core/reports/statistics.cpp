#include "reports/statistics.h"

#include "util/sql.h"

#include <QSqlQuery>

namespace zv::reports
{
namespace
{

const QString StampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The figure as the summary shows it, read back: the derived figures add what is shown.
Currency shown(Currency value)
{
    return Currency::parse(value.toFixed2()).value_or(Currency());
}

// "stamp between ? and ? [and czy=?]" with its values.
criteria::SqlText periodCondition(const QString &stamp, const QString &czyColumn, const OperatorFilter &czy,
                                  const Period &period)
{
    criteria::SqlText c{stamp + QStringLiteral(" between ? and ?"), {period.from, period.to}};
    if (czy) {
        c.sql += QStringLiteral(" and ") + czyColumn + QStringLiteral("=?");
        c.binds << *czy;
    }
    return c;
}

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

Currency StatFigures::money() const
{
    return shown(xjxf) + shown(hycz) + shown(qtsr) - shown(qtzc);
}

FigureTexts FigureTexts::of(const StatFigures &f)
{
    return {f.xjxf.toFixed2(), f.czkxf.toFixed2(), f.hjxf.toFixed2(),     f.hycz.toFixed2(),
            f.qtsr.toFixed2(), f.qtzc.toFixed2(),  f.shouru().toFixed2(), f.money().toFixed2()};
}

StatFigures ShiftFigures(const QSqlDatabase &db, const OperatorFilter &czy, const Period &period)
{
    StatFigures f;
    {
        const criteria::SqlText where = periodCondition(QStringLiteral("xfrq"), QStringLiteral("czy"), czy, period);
        QSqlQuery q = runText(db, {QStringLiteral("select coalesce(sum(xj),0), coalesce(sum(czk),0), "
                                                  "coalesce(sum(coalesce(xj,0)+coalesce(czk,0)),0) from xfxx where ") +
                                       where.sql,
                                   where.binds});
        if (q.next()) {
            f.xjxf = Currency::fromDb(q.value(0));
            f.czkxf = Currency::fromDb(q.value(1));
            f.hjxf = Currency::fromDb(q.value(2));
        }
    }
    {
        const criteria::SqlText where = periodCondition(QStringLiteral("czid"), QStringLiteral("czy"), czy, period);
        QSqlQuery q =
            runText(db, {QStringLiteral("select coalesce(sum(czje),0) from chongzhi where ") + where.sql, where.binds});
        if (q.next())
            f.hycz = Currency::fromDb(q.value(0));
    }
    {
        const criteria::SqlText where = periodCondition(QStringLiteral("szid"), QStringLiteral("czy"), czy, period);
        QSqlQuery q = runText(
            db, {QStringLiteral("select coalesce(sum(srje),0), coalesce(sum(zcje),0) from szjl where ") + where.sql,
                 where.binds});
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

criteria::SqlText GoodsLineList(const OperatorFilter &czy, const Period &period)
{
    return list(QStringLiteral("select xfsp.*, xfxx.czy from xfsp join xfxx on xfsp.xfid=xfxx.xfid"),
                periodCondition(QStringLiteral("xfsp.xfrq"), QStringLiteral("xfxx.czy"), czy, period),
                QStringLiteral("order by xfsp.xfrq desc, xfsp.id desc"));
}

QStringList OperatorNames(const QSqlDatabase &db)
{
    QStringList names;
    QSqlQuery q = runQuery(db, QStringLiteral("select czy from operator order by id"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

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
