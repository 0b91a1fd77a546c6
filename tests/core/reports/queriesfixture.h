/*
 * Gives test classes short writers for the shop's tables and two readers that return query results
 * as text. The writers run plain inserts and calculate almost nothing, so a test decides each
 * stored value itself, including rows that contradict each other. Amounts are passed as decimal
 * text and stored as whole ten-thousandths, so "5.5" becomes 55000, which is the form the expected
 * rows show.
 */
#pragma once
// A small shop of members, categories, bills, lines, redemptions, recharges
// and purchase ledger lines, written straight into the tables, for the tests
// of the queries and rankings.
#include "core/util/currency.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QSqlRecord>

#include <QString>
#include <QStringList>

namespace zv::test
{

class QueriesTest : public DbTest
{
protected:
    // The text must be a valid amount, because the parse result is dereferenced at once.
    static QVariant money(const char *text) { return Currency::parse(QString::fromUtf8(text))->toDb(); }
    // A null pointer is bound as SQL NULL, which lets a test tell an unset amount from a stored
    // zero.
    static QVariant orNull(const char *text) { return text ? money(text) : QVariant(); }

    void addLevel(const QString &name, const char *zk)
    {
        runQuery(db(), QStringLiteral("insert into hyjb (hyjb, zk) values (?, ?)"), {name, money(zk)});
    }
    void addMember(const QString &hykh, const QString &hyxm, const QString &hyklx = QStringLiteral("储值卡"),
                   const QString &hykjb = QStringLiteral("无卡客户"), const char *balance = "0",
                   const char *total = "0", qint64 visits = 0)
    {
        runQuery(db(),
                 QStringLiteral("insert into hyxx (hykh, hyxm, hyzt, hyklx, hykjb, knye_cs, ljxf, xfcs) "
                                "values (?, ?, '可用', ?, ?, ?, ?, ?)"),
                 {hykh, hyxm, hyklx, hykjb, money(balance), money(total), visits});
    }
    // The new id is looked up by name afterwards, so use each name once or the id may belong to an
    // earlier category.
    qint64 addCategory(const QString &name, qint64 pid = 1)
    {
        runQuery(db(), QStringLiteral("insert into splb (pid, lb_name) values (?, ?)"), {pid, name});
        return scalar(db(), QStringLiteral("select id from splb where lb_name=?"), {name}).toLongLong();
    }
    // A bill; amounts as text, nullptr for an unset part.
    void addBill(const QString &xfid, const QString &hykh, const QString &xfrq, const char *xfje, const char *xj,
                 const char *czk, const char *sdjf = "0", const QString &czy = QStringLiteral("系统管理员"),
                 const QString &bz = QString(), const char *ysje = nullptr)
    {
        // When ysje is not given it takes the value of xfje. Only xj and czk can be left unset;
        // xfje and sdjf need text. Nothing checks that xj and czk add up to xfje.
        runQuery(db(),
                 QStringLiteral("insert into xfxx (xfid, hykh, xfje, ysje, sdjf, xfrq, czy, bz, xj, czk) "
                                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {xfid, hykh, money(xfje), ysje ? money(ysje) : money(xfje), money(sdjf), xfrq, czy, bz, orNull(xj),
                  orNull(czk)});
    }
    // The price goes into both dj and zhdj whatever zk says, and hjje is stored as given rather
    // than worked out from price and quantity. lbid may name a category that doesn't exist, which
    // the rankings tests use.
    void addLine(const QString &xfid, const QString &hykh, const QString &xfrq, const QString &spid,
                 const QString &spmc, qint64 lbid, const char *dj, qint64 sl, const char *hjje, const char *sdjf = "0",
                 const char *zk = "1")
    {
        runQuery(db(),
                 QStringLiteral("insert into xfsp (xfid, xfrq, hykh, spid, spmc, lbid, dj, sl, zk, zhdj, hjje, sdjf) "
                                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {xfid, xfrq, hykh, spid, spmc, lbid, money(dj), sl, money(zk), money(dj), money(hjje), money(sdjf)});
    }
    // A redemption line; an empty jfid is one of a batch never completed.
    void addRedemption(const QString &jfid, const QString &hykh, const QString &spid, const QString &spmc, qint64 sl,
                       const char *zjf)
    {
        runQuery(db(), QStringLiteral("insert into jifen (jfid, hykh, spid, spmc, sl, zjf) values (?, ?, ?, ?, ?, ?)"),
                 {jfid, hykh, spid, spmc, sl, money(zjf)});
    }
    // sjczje is stored equal to czje; a null yhje stays unset.
    void addRecharge(const QString &czid, const QString &hykh, const char *czje, const char *yhje)
    {
        runQuery(db(), QStringLiteral("insert into chongzhi (czid, hykh, czje, yhje, sjczje) values (?, ?, ?, ?, ?)"),
                 {czid, hykh, money(czje), orNull(yhje), money(czje)});
    }
    // Unlike the other writers this one works out the amount: the raw price times the quantity, in
    // whole numbers and so without rounding. A price of 5.5 and a quantity of -10 give 55000 * -10
    // = -550000, so a return needs a negative sl and a positive dj.
    void addLedger(const QString &bj, const QString &djh, const QString &kdrq, const QString &ghs, const QString &spid,
                   const QString &spmc, qint64 sl, const char *dj, const QString &spgg = QString(),
                   const QString &sptm = QString())
    {
        const Currency price = *Currency::parse(QString::fromUtf8(dj));
        // Any bj other than exactly "rk" gets the label of a return.
        const QString djlx = bj == QLatin1String("rk") ? QStringLiteral("采购入库") : QStringLiteral("采购退货");
        runQuery(db(),
                 QStringLiteral("insert into spzhd (bj, djh, djlx, kdrq, ghs, spid, spmc, sptm, spgg, dw, dj, zk, "
                                "zhdj, sl, zje, czy) values (?, ?, ?, ?, ?, ?, ?, ?, ?, '个', ?, 10000, ?, ?, ?, "
                                "'系统管理员')"),
                 {bj, djh, djlx, kdrq, ghs, spid, spmc, sptm, spgg, price.toDb(), price.toDb(), sl,
                  QVariant::fromValue<qlonglong>(price.raw() * sl)});
    }

    // Every row of a statement as "cell|cell" text.
    QStringList rows(const QString &sql, const QVariantList &binds) { return zv::test::rowsOf(db(), sql, binds); }
    // One column of a statement's rows.
    QStringList column(const QString &sql, const QVariantList &binds, const QString &field)
    {
        // The column is found by its name in the result, and the values keep the order of the
        // statement's rows. An SQL NULL turns into an empty text here, while rows() shows it as
        // "<null>".
        QSqlQuery q = prepareQuery(db(), sql);
        // Values are bound by position, so binds must follow the order of the placeholders in sql.
        for (const QVariant &v : binds)
            q.addBindValue(v);
        execQuery(q);
        QStringList out;
        while (q.next())
            out << q.value(field).toString();
        return out;
    }
};

} // namespace zv::test
