#pragma once
// Stored purchase documents written straight into the tables, exactly as the
// receipt and return saves leave them: moving average cost per line in line
// order (the line's discounted price when there was no stock), both stock
// counts, one ledger row per line, saved lines, header, payment or refund made
// at once and the supplier's account. Tests of what comes after a save
// (deletions, payments, lists, printed forms) start from these rows.
#include "core/util/currency.h"
#include "core/util/sql.h"
#include "money.h"
#include "qtprint.h"

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace zv::test::stored
{

using zv::test::money;

struct LineSpec {
    QString spid;
    qint64 sl = 0;
    Currency zhdj; // discounted unit price (also the purchase price: no discount)
    Currency zje;  // line total
};

struct DocumentSpec {
    QString number; // RK... or TH...
    QString date = QStringLiteral("2024-03-01");
    QString ghs;
    QString kind = QStringLiteral("挂帐"); // "现付" or "挂帐"
    Currency paid;                         // paid (refunded) at once with "挂帐"
    QString payNumber;                     // FK/TK number of what was paid at once
    QString bz = QStringLiteral("");
    QString czy = QStringLiteral("系统管理员");
    QList<LineSpec> lines;
};

inline void addGoods(const QSqlDatabase &db, const QString &bh, const QString &name, qint64 kcsl, Currency cbj,
                     qint64 lbid = -1)
{
    runQuery(db,
             QStringLiteral("insert into kcxx (bh, spmc, pyjm, sptm, lbid, spgg, dw, kcsl, cbj) values "
                            "(?, ?, '', ?, ?, '500ml', '瓶', ?, ?)"),
             {bh, name, QStringLiteral("69") + bh, lbid, kcsl, cbj.toDb()});
    if (kcsl == 0)
        return;
    // Stock from before these tests: received once, under an opening entry of the ledger.
    runQuery(
        db,
        QStringLiteral("insert into sprkinfo (spid, spmc, spgg, sptm, dw, rksl) values (?, ?, '500ml', ?, '瓶', ?)"),
        {bh, name, QStringLiteral("69") + bh, kcsl});
    runQuery(db,
             QStringLiteral("insert into spzhd (bj, djh, djlx, kdrq, spid, spmc, sl, zje) values ('rk', '期初', "
                            "'采购入库', '2024-01-01', ?, ?, ?, ?)"),
             {bh, name, kcsl, (cbj * kcsl).toDb()});
}

inline void addSupplier(const QSqlDatabase &db, const QString &name, const QString &lxr = QStringLiteral("张三"),
                        const QString &dh = QStringLiteral("8888"), const QString &yhzh = QStringLiteral("6222"))
{
    runQuery(db, QStringLiteral("insert into ghsxx (ghsmc, pyjm, lxr, dh, yhzh) values (?, '', ?, ?, ?)"),
             {name, lxr, dh, yhzh});
}

inline Currency documentTotal(const DocumentSpec &d)
{
    Currency t;
    for (const LineSpec &l : d.lines)
        t += l.zje;
    return t;
}

// What the save books as paid (refunded) at once.
inline Currency paidAtOnce(const DocumentSpec &d)
{
    return d.kind == QStringLiteral("现付") ? documentTotal(d) : d.paid;
}

inline QString goodsName(const QSqlDatabase &db, const QString &spid)
{
    const QVariant n = scalar(db, QStringLiteral("select spmc from kcxx where bh=?"), {spid});
    return n.isValid() ? n.toString() : spid;
}

// The account side of a document: payable side for receipts, refund side for returns.
inline void raiseAccount(const QSqlDatabase &db, const QString &ghs, bool receipt, Currency due, Currency done,
                         Currency open)
{
    if (ghs.isEmpty())
        return;
    const QString cols = receipt ? QStringLiteral("yfje, yf, wfje") : QStringLiteral("ytje, yt, wtje");
    const QStringList c = cols.split(QStringLiteral(", "));
    if (scalar(db, QStringLiteral("select count(*) from ghsyfyt where ghs=?"), {ghs}).toInt() == 0) {
        QString lxr, dh, yhzh;
        QSqlQuery s = runQuery(db, QStringLiteral("select lxr, dh, yhzh from ghsxx where ghsmc=?"), {ghs});
        if (s.next()) {
            lxr = s.value(0).toString();
            dh = s.value(1).toString();
            yhzh = s.value(2).toString();
        }
        runQuery(db,
                 QStringLiteral("insert into ghsyfyt (ghs, lxr, dh, yhzh, %1) values (?, ?, ?, ?, ?, ?, ?)").arg(cols),
                 {ghs, lxr, dh, yhzh, due.toDb(), done.toDb(), open.toDb()});
    } else {
        runQuery(db, QStringLiteral("update ghsyfyt set %1=%1+?, %2=%2+?, %3=%3+? where ghs=?").arg(c[0], c[1], c[2]),
                 {due.toDb(), done.toDb(), open.toDb(), ghs});
    }
}

// The tables one kind of document is booked into, and how.
struct Booking {
    bool receipt;
    const char *mark, *djlx;  // its ledger rows
    const char *lines;        // its saved lines: table and columns up to the price
    const char *header;       // its document row: table and columns
    const char *settlement;   // what was paid (refunded) at once: table and columns
    const char *settlePrefix; // of a number made up for that
};
inline const Booking ReceiptBooking{true,
                                    "rk",
                                    "采购入库",
                                    "rkinfo (rkid, rkid_bak, rkrq, czy, ghs, spid, spmc, sptm, spgg, dw, jhj",
                                    "rkd (rkid, ghs, rkrq, fkfs, bz, czy, yfje, yf, wfje)",
                                    "ghsyfkinfo (fkid, fkrq, ghs, fkje, czy, bz, rkid)",
                                    "FK"};
inline const Booking ReturnBooking{false,
                                   "tk",
                                   "采购退货",
                                   "thinfo (thid, thid_bak, thrq, czy, ghs, spid, spmc, sptm, spgg, dw, dj",
                                   "thd (thid, ghs, thrq, tkfs, bz, czy, ytje, yt, wtje)",
                                   "ghsytkinfo (tkid, tkrq, ghs, tkje, czy, bz, djid)",
                                   "TK"};

// The ledger row and the saved line of a line whose stock is booked already.
inline void bookLine(const QSqlDatabase &db, const Booking &b, const DocumentSpec &d, const LineSpec &l)
{
    const QString key = d.number + QStringLiteral("POS1");
    const QString name = goodsName(db, l.spid);
    // The ledger counts returns negative.
    const qint64 sign = b.receipt ? 1 : -1;
    runQuery(db,
             QStringLiteral("insert into spzhd (bj, djh, djlx, kdrq, ghs, spid, spmc, sptm, spgg, dw, dj, zk, "
                            "zhdj, sl, zje, czy) values (?, ?, ?, ?, ?, ?, ?, ?, '500ml', '瓶', ?, "
                            "10000, ?, ?, ?, ?)"),
             {QString::fromUtf8(b.mark), d.number, QString::fromUtf8(b.djlx), d.date, d.ghs, l.spid, name,
              QStringLiteral("69") + l.spid, l.zhdj.toDb(), l.zhdj.toDb(), l.sl * sign,
              (b.receipt ? l.zje : -l.zje).toDb(), d.czy});
    runQuery(db,
             QStringLiteral("insert into %1, zk, zhdj, sl, zje) values (?, ?, ?, ?, ?, ?, ?, ?, '500ml', '瓶', ?, "
                            "10000, ?, ?, ?)")
                 .arg(QString::fromUtf8(b.lines)),
             {d.number, key, d.date, d.czy, d.ghs, l.spid, name, QStringLiteral("69") + l.spid, l.zhdj.toDb(),
              l.zhdj.toDb(), l.sl, l.zje.toDb()});
}

// The document row, what was paid (refunded) at once and the supplier's account.
inline void bookHeader(const QSqlDatabase &db, const Booking &b, const DocumentSpec &d)
{
    const Currency t = documentTotal(d);
    const Currency p = paidAtOnce(d);
    runQuery(db, QStringLiteral("insert into %1 values (?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(QString::fromUtf8(b.header)),
             {d.number, d.ghs, d.date, d.kind, d.bz, d.czy, t.toDb(), p.toDb(), (t - p).toDb()});
    if (p > Currency())
        runQuery(db, QStringLiteral("insert into %1 values (?, ?, ?, ?, ?, ?, ?)").arg(QString::fromUtf8(b.settlement)),
                 {d.payNumber.isEmpty() ? QString::fromUtf8(b.settlePrefix) + d.number.mid(2) : d.payNumber, d.date,
                  d.ghs, p.toDb(), d.czy, d.bz, d.number});
    raiseAccount(db, d.ghs, b.receipt, t, p, t - p);
}

inline void bookReceipt(const QSqlDatabase &db, const DocumentSpec &d)
{
    for (const LineSpec &l : d.lines) {
        QSqlQuery g = runQuery(db, QStringLiteral("select kcsl, cbj from kcxx where bh=?"), {l.spid});
        qint64 q = 0;
        Currency c;
        if (g.next()) {
            q = g.value(0).toLongLong();
            c = Currency::fromDb(g.value(1));
        }
        g.finish();
        const Currency cost =
            q == 0 ? l.zhdj
                   : Currency::fromRaw(divideHalfEven(
                         static_cast<__int128>(l.zje.raw()) + static_cast<__int128>(q) * c.raw(), q + l.sl));
        runQuery(db, QStringLiteral("update kcxx set kcsl=kcsl+?, zjjhrq=?, zjjj=?, cbj=? where bh=?"),
                 {l.sl, d.date, l.zhdj.toDb(), cost.toDb(), l.spid});
        const QString name = goodsName(db, l.spid);
        if (scalar(db, QStringLiteral("select count(*) from sprkinfo where spid=?"), {l.spid}).toInt() < 1)
            runQuery(db,
                     QStringLiteral("insert into sprkinfo (spid, spmc, spgg, sptm, dw, rksl) values (?, ?, "
                                    "'500ml', ?, '瓶', ?)"),
                     {l.spid, name, QStringLiteral("69") + l.spid, l.sl});
        else
            runQuery(db, QStringLiteral("update sprkinfo set rksl=rksl+? where spid=?"), {l.sl, l.spid});
        bookLine(db, ReceiptBooking, d, l);
    }
    bookHeader(db, ReceiptBooking, d);
}

inline void bookReturn(const QSqlDatabase &db, const DocumentSpec &d)
{
    for (const LineSpec &l : d.lines) {
        runQuery(db, QStringLiteral("update sprkinfo set rksl=rksl-? where spid=?"), {l.sl, l.spid});
        runQuery(db, QStringLiteral("update kcxx set kcsl=kcsl-? where bh=?"), {l.sl, l.spid});
        bookLine(db, ReturnBooking, d, l);
    }
    bookHeader(db, ReturnBooking, d);
}

// A receipt (number RK...) or a return (TH...).
inline void bookDocument(const QSqlDatabase &db, const DocumentSpec &d)
{
    if (d.number.startsWith(QStringLiteral("RK")))
        bookReceipt(db, d);
    else
        bookReturn(db, d);
}

// A sale as the counter books it: both stock counts down, sold quantity up.
inline void sell(const QSqlDatabase &db, const QString &spid, qint64 sl)
{
    runQuery(db, QStringLiteral("update kcxx set kcsl=kcsl-? where bh=?"), {sl, spid});
    runQuery(db, QStringLiteral("update sprkinfo set rksl=rksl-?, xfsl=xfsl+? where spid=?"), {sl, sl, spid});
}

// Every row of the purchasing tables and the goods records.
inline QStringList purchaseTables()
{
    return {QStringLiteral("kcxx"),       QStringLiteral("sprkinfo"), QStringLiteral("spzhd"),
            QStringLiteral("rkd"),        QStringLiteral("rkinfo"),   QStringLiteral("thd"),
            QStringLiteral("thinfo"),     QStringLiteral("ghsyfyt"),  QStringLiteral("ghsyfkinfo"),
            QStringLiteral("ghsytkinfo"), QStringLiteral("rzinfo")};
}

inline QStringList tableRows(const QSqlDatabase &db, const QString &table)
{
    QStringList out;
    QSqlQuery q = runQuery(db, QStringLiteral("select * from %1 order by rowid").arg(table));
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

inline QMap<QString, QStringList> snapshot(const QSqlDatabase &db)
{
    QMap<QString, QStringList> s;
    for (const QString &t : purchaseTables())
        s.insert(t, tableRows(db, t));
    return s;
}

// The rules between the purchasing tables: both stock counts agree, every
// document's amounts add up and equal its payments or refunds, every
// supplier's account holds the sums of its documents.
inline void expectInvariants(const QSqlDatabase &db, const char *where)
{
    auto none = [&](const QString &sql) {
        QSqlQuery q = runQuery(db, sql);
        QStringList bad;
        while (q.next())
            bad << q.value(0).toString();
        EXPECT_TRUE(bad.isEmpty()) << where << ": " << sql.toStdString() << " -> " << bad.join(',').toStdString();
    };
    none(QStringLiteral("select bh from kcxx k join sprkinfo s on s.spid=k.bh where k.kcsl<>s.rksl"));
    none(QStringLiteral("select rkid from rkd where yf+wfje<>yfje"));
    none(QStringLiteral("select thid from thd where yt+wtje<>ytje"));
    none(QStringLiteral("select rkid from rkd where yfje<>(select coalesce(sum(zje),0) from rkinfo where "
                        "rkinfo.rkid=rkd.rkid and rkinfo.rkrq<>'')"));
    none(QStringLiteral("select rkid from rkd where yf<>(select coalesce(sum(fkje),0) from ghsyfkinfo where "
                        "ghsyfkinfo.rkid=rkd.rkid)"));
    none(QStringLiteral("select thid from thd where yt<>(select coalesce(sum(tkje),0) from ghsytkinfo where "
                        "ghsytkinfo.djid=thd.thid)"));
    none(QStringLiteral("select ghs from ghsyfyt a where "
                        "yfje<>(select coalesce(sum(yfje),0) from rkd where rkd.ghs=a.ghs) or "
                        "yf<>(select coalesce(sum(yf),0) from rkd where rkd.ghs=a.ghs) or "
                        "wfje<>(select coalesce(sum(wfje),0) from rkd where rkd.ghs=a.ghs) or "
                        "ytje<>(select coalesce(sum(ytje),0) from thd where thd.ghs=a.ghs) or "
                        "yt<>(select coalesce(sum(yt),0) from thd where thd.ghs=a.ghs) or "
                        "wtje<>(select coalesce(sum(wtje),0) from thd where thd.ghs=a.ghs)"));
    none(QStringLiteral("select spid from sprkinfo s where rksl<>(select coalesce(sum(sl),0) from spzhd where "
                        "spzhd.spid=s.spid) - xfsl"));
}

// Aborts the next write of a kind on a table until the guard goes away.
class InjectedFailure
{
public:
    InjectedFailure(const QSqlDatabase &db, const QString &event, const QString &table) : m_db(db)
    {
        execSql(db, QStringLiteral("create temp trigger injected_failure before %1 on %2 begin "
                                   "select raise(abort, 'injected failure'); end")
                        .arg(event, table));
    }
    ~InjectedFailure() { execSql(m_db, QStringLiteral("drop trigger if exists temp.injected_failure")); }

private:
    QSqlDatabase m_db;
};

} // namespace zv::test::stored
