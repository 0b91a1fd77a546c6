/*
 * Fills a test database with suppliers, goods and unsaved purchase lines through plain SQL, and
 * reads tables back as text for comparison. The goods number ties the tables together: kcxx.bh,
 * sprkinfo.spid and the spid of a line hold the same value, and names and barcodes are built from
 * it. Since the rows do not pass through the saving code, the caller must supply figures that fit
 * together.
 */
#pragma once
#include "core/util/currency.h"
#include "core/util/numbers.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "money.h"

#include <QSqlQuery>
#include <QStringList>
#include <optional>

// A shop with suppliers and goods, and pending purchase lines typed straight
// into the line tables as the line dialogs leave them.
namespace zv::test
{

// Part of the pending key of each line below; a document header has to carry the same name in
// computerName for those lines to count as its own.
inline const QString Pc = QStringLiteral("PC-1");

class PurchaseTest : public DbTest
{
protected:
    // The defaults for lxr, dh and yhzh turn up again in the account rows tests compare, so
    // changing them changes expected texts.
    void addSupplier(const QString &name, const QString &lxr = QStringLiteral("张三"),
                     const QString &dh = QStringLiteral("8888"), const QString &yhzh = QStringLiteral("6222"))
    {
        runQuery(
            db(),
            QStringLiteral("insert into ghsxx (ghsmc, pyjm, lxr, dh, cz, yhzh, lxdz) values (?, '', ?, ?, '', ?, '')"),
            {name, lxr, dh, yhzh});
    }
    // Writes kcxx only. Stock given here has no matching count in sprkinfo; goods meant to have
    // stock go through addStockedGoods.
    void addGoods(const QString &bh, qint64 kcsl = 0, Currency cbj = {})
    {
        runQuery(db(),
                 QStringLiteral("insert into kcxx (bh, spmc, pyjm, sptm, spgg, dw, kcsl, cbj) "
                                "values (?, ?, '', ?, '规格', '个', ?, ?)"),
                 {bh, QStringLiteral("商品") + bh, QStringLiteral("69") + bh, kcsl, cbj.toDb()});
    }
    // A goods item already received: both stock counts set.
    void addStockedGoods(const QString &bh, qint64 stock, Currency cbj)
    {
        addGoods(bh, stock, cbj);
        // Name and barcode repeat the pattern of addGoods, so A is 商品A with 69A in both tables. No
        // spzhd row is written, so a check of stock against history, such as broken() in the
        // ledger tests, would report these goods.
        runQuery(
            db(),
            QStringLiteral("insert into sprkinfo (spid, spmc, spgg, sptm, dw, rksl) values (?, ?, '规格', ?, '个', ?)"),
            {bh, QStringLiteral("商品") + bh, QStringLiteral("69") + bh, stock});
    }
    // A pending line as the line dialog leaves it: price, quantity, total, discount.
    qint64 receiptLine(const QString &rkid, const QString &spid, Currency jhj, qint64 sl, Currency zje,
                       Currency zk = Currency::fromInt(1))
    {
        // The discounted price is worked out, but the total is stored as passed. A price of 3 at
        // 0.9 for 5 pieces gives 2.7, and the caller passes 13.5; a total of 4 for 3 pieces at
        // 1.3333 can be stored too.
        QSqlQuery q =
            runQuery(db(),
                     QStringLiteral("insert into rkinfo (rkid, rkid_bak, spid, spmc, sptm, spgg, dw, jhj, zk, "
                                    "zhdj, sl, zje) values (?, ?, ?, ?, ?, '规格', '个', ?, ?, ?, ?, ?)"),
                     {rkid, PendingKey(rkid, Pc), spid, QStringLiteral("商品") + spid, QStringLiteral("69") + spid,
                      jhj.toDb(), zk.toDb(), (jhj * zk).toDb(), sl, zje.toDb()});
        // The id lets a test edit this one line later.
        return q.lastInsertId().toLongLong();
    }
    // Counterpart of receiptLine for thinfo, with the price in dj instead of jhj; the total is
    // again the caller's.
    qint64 returnLine(const QString &thid, const QString &spid, Currency dj, qint64 sl, Currency zje,
                      Currency zk = Currency::fromInt(1))
    {
        QSqlQuery q = runQuery(db(),
                               QStringLiteral("insert into thinfo (thid, thid_bak, spid, spmc, sptm, spgg, dw, dj, zk, "
                                              "zhdj, sl, zje) values (?, ?, ?, ?, ?, '规格', '个', ?, ?, ?, ?, ?)"),
                               {thid, PendingKey(thid, Pc), spid, QStringLiteral("商品") + spid,
                                QStringLiteral("69") + spid, dj.toDb(), zk.toDb(), (dj * zk).toDb(), sl, zje.toDb()});
        return q.lastInsertId().toLongLong();
    }

    // An account row from before the document: both sides with amounts
    // (5|2|3 payable, 7|1|6 refunds) and contact details of its own.
    void addOldAccount(const QString &ghs)
    {
        // The amounts are raw stored units, not passed through toDb. Contact fields of 旧 differ
        // from the supplier's own, so a test can tell whether a save replaced them.
        runQuery(db(),
                 QStringLiteral("insert into ghsyfyt (ghs, lxr, dh, yhzh, yfje, yf, wfje, ytje, yt, wtje) "
                                "values (?, '旧', '旧', '旧', 5, 2, 3, 7, 1, 6)"),
                 {ghs});
    }
    // After the supplier and its contact fields come three amounts for receipts, then three for
    // returns.
    QStringList accountRows() const
    {
        return rowsOf(db(), QStringLiteral("select ghs, lxr, dh, yhzh, yfje, yf, wfje, ytje, yt, wtje from ghsyfyt"));
    }

    Currency moneyOf(const QString &sql, std::initializer_list<QVariant> values = {}) const
    {
        return Currency::fromDb(value(sql, values));
    }
    // Uses the shortest text, so a cost of 4.00 compares equal to "4".
    QString cost(const QString &bh) const
    {
        return moneyOf(QStringLiteral("select cbj from kcxx where bh=?"), {bh}).toShortest();
    }

    // Back to a shop without goods or purchases (suppliers stay).
    void clearPurchases()
    {
        // Names the same tables as snapshot(); a table added to one list belongs in the other.
        // Table names cannot be bound as values, hence the arg().
        for (const char *t : {"kcxx", "sprkinfo", "spzhd", "rkd", "rkinfo", "thd", "thinfo", "ghsyfyt", "ghsyfkinfo",
                              "ghsytkinfo", "rzinfo"})
            runQuery(db(), QStringLiteral("delete from %1").arg(QLatin1String(t)));
    }

    // Every row of the goods, stock, purchase and log tables.
    QStringList snapshot() const
    {
        QStringList all;
        for (const char *t : {"kcxx", "sprkinfo", "spzhd", "rkd", "rkinfo", "thd", "thinfo", "ghsyfyt", "ghsyfkinfo",
                              "ghsytkinfo", "rzinfo"}) {
            // The table name goes in as a heading, so equal rows in different tables still give
            // different snapshots.
            all << QString::fromLatin1(t);
            // Sorted by the first column, so that two snapshots of unchanged tables can be
            // compared as lists.
            all << rowsOf(db(), QStringLiteral("select * from %1 order by 1").arg(QLatin1String(t)));
        }
        return all;
    }
};

} // namespace zv::test
