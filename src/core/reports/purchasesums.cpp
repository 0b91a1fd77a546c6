/*
 * Produces the SQL that keeps spzhd_hz, the sums per goods item, in step with the ledger spzhd
 * through triggers, and that refills or checks it. Triggers, fresh sum and unique index share the
 * same four key columns, and triggers and fresh sum the same kind condition; a change to one has
 * to be made in all.
 */
#include "core/reports/purchasesums.h"

#include "core/util/sql.h"

namespace zv::reports
{
namespace
{

const QString Table = QStringLiteral("spzhd_hz");
const QString Keys = QStringLiteral("spid, spmc, sptm, spgg");
// Receipt and return lines; the ledger compares its kind without regard to case.
const QString Counted = QStringLiteral("%1.bj COLLATE NOCASE IN ('rk', 'tk')");

// Uses IS because key columns may be NULL: with "=" an item without a barcode would never match
// its own row.
QString keyMatch(const QString &row)
{
    return QStringLiteral("spid IS %1.spid AND spmc IS %1.spmc AND sptm IS %1.sptm AND spgg IS %1.spgg").arg(row);
}

// Creates the item's row with zeros if it is missing, then adds the line. A first line of 5 pieces
// ends as n=1, sl=5. The NOT EXISTS test is needed because a unique index in SQLite accepts
// repeated keys that contain NULL.
QString addRow(const QString &row)
{
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3.spid, %3.spmc, %3.sptm, %3.spgg "
                          "WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %4);\n"
                          "  UPDATE %1 SET n=n+1, sl=sl+%3.sl, zje=zje+%3.zje WHERE %4;\n")
        .arg(Table, Keys, row, keyMatch(row));
}

// The line count n decides when a row goes, not the quantity. A receipt of 5 and a return of -5
// leave sl=0 with n=2, and the fresh sum lists that item too.
QString removeRow(const QString &row)
{
    return QStringLiteral("UPDATE %1 SET n=n-1, sl=sl-%2.sl, zje=zje-%2.zje WHERE %3;\n"
                          "  DELETE FROM %1 WHERE %3 AND n<=0;\n")
        .arg(Table, row, keyMatch(row));
}

QString trigger(const QString &suffix, const QString &event, const QString &row, const QString &body)
{
    return QStringLiteral("CREATE TRIGGER %1_%2 AFTER %3 ON spzhd WHEN %4 BEGIN\n  %5END")
        .arg(Table, suffix, event, Counted.arg(row), body);
}

} // namespace

QString PurchaseSumsTable()
{
    return Table;
}

QStringList PurchaseSumsTableStatements()
{
    return {QStringLiteral(R"(CREATE TABLE spzhd_hz (
    id INTEGER PRIMARY KEY,
    spid TEXT COLLATE NOCASE,
    spmc TEXT COLLATE NOCASE,
    sptm TEXT COLLATE NOCASE,
    spgg TEXT COLLATE NOCASE,
    n INTEGER NOT NULL DEFAULT 0,
    sl INTEGER NOT NULL DEFAULT 0,
    zje INTEGER NOT NULL DEFAULT 0
))")};
}

QStringList PurchaseSumsIndexStatements()
{
    return {QStringLiteral("CREATE UNIQUE INDEX uq_spzhd_hz_key ON spzhd_hz (spid, spmc, sptm, spgg)")};
}

QStringList PurchaseSumsTriggerStatements()
{
    // An update takes the line out as it was and adds it as it is.
    const QString update = QStringLiteral("UPDATE OF bj, spid, spmc, sptm, spgg, sl, zje");
    // Updates need two triggers because each tests its own side: a line whose bj changes from 'rk'
    // to another kind is taken out but not added again. The sums come out the same whichever fires
    // first.
    return {
        trigger(QStringLiteral("ai"), QStringLiteral("INSERT"), QStringLiteral("new"), addRow(QStringLiteral("new"))),
        trigger(QStringLiteral("ad"), QStringLiteral("DELETE"), QStringLiteral("old"),
                removeRow(QStringLiteral("old"))),
        trigger(QStringLiteral("auo"), update, QStringLiteral("old"), removeRow(QStringLiteral("old"))),
        trigger(QStringLiteral("aun"), update, QStringLiteral("new"), addRow(QStringLiteral("new"))),
    };
}

// GROUP BY puts NULL keys into one group, which agrees with the IS comparison in keyMatch.
QString FreshPurchaseSumsStatement()
{
    return QStringLiteral("SELECT %1, count(*), sum(sl), sum(zje) FROM spzhd WHERE %2 GROUP BY %1")
        .arg(Keys, Counted.arg(QStringLiteral("spzhd")));
}

QString KeptPurchaseSumsStatement()
{
    return QStringLiteral("SELECT %1, n, sl, zje FROM %2").arg(Keys, Table);
}

// The delete must come first, or the refill would collide with the rows already there.
QStringList RebuildPurchaseSumsStatements()
{
    return {QStringLiteral("DELETE FROM %1").arg(Table),
            QStringLiteral("INSERT INTO %1 (%2, n, sl, zje) %3").arg(Table, Keys, FreshPurchaseSumsStatement())};
}

void RebuildPurchaseSums(const QSqlDatabase &db)
{
    Transaction tx(db);
    for (const QString &s : RebuildPurchaseSumsStatements())
        execSql(db, s);
    tx.commit();
}

// EXCEPT compares sets and overlooks repeated rows, so the row counts are compared as well. Two
// identical kept rows against one fresh row give 0 + 0 + 1, which is no match.
bool PurchaseSumsMatch(const QSqlDatabase &db)
{
    const QString kept = KeptPurchaseSumsStatement();
    const QString fresh = FreshPurchaseSumsStatement();
    return scalar(db, QStringLiteral("SELECT (SELECT count(*) FROM (%1 EXCEPT %2)) + (SELECT count(*) FROM (%2 EXCEPT "
                                     "%1)) + abs((SELECT count(*) FROM %3) - (SELECT count(*) FROM (%2)))")
                          .arg(kept, fresh, Table))
               .toLongLong() == 0;
}

} // namespace zv::reports
