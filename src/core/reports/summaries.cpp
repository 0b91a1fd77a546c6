/*
 * Generates the SQL that keeps running sums per key beside their source tables, and checks or
 * rebuilds those sums. One list of descriptions drives it all: tables, indexes, triggers and the
 * grouped SELECT that sums from scratch. In daily use the triggers carry each insert, update and
 * delete into the sums. A bulk deletion drops them, recomputes the sums and creates them again in
 * one transaction. Kept and fresh columns must stay in the same order, as they are inserted and
 * compared by position.
 */
#include "core/reports/summaries.h"

#include "core/util/sql.h"

#include <QSqlQuery>

namespace zv::reports
{
namespace
{

// NOCASE makes keys that differ only in the case of ASCII letters share one row: a1 and A1 are
// summed together.
const QString Text = QStringLiteral("TEXT COLLATE NOCASE");
const QString Integer = QStringLiteral("INTEGER");
// Lines of a redemption never completed have no jfid: they count nowhere.
const QString SavedRedemption = QStringLiteral("coalesce(%1.jfid, '')<>''");

QString counted(const SummaryTable &t, const QString &row)
{
    return t.counted.isEmpty() ? QString() : t.counted.arg(row);
}

// "spid IS new.spid AND ..." for the key row of the source row `row`.
QString keyMatch(const SummaryTable &t, const QString &row)
{
    // IS also matches NULL with NULL, as GROUP BY does. With = a row whose key is NULL would never
    // find its sums, and every insert would start another row.
    QStringList parts;
    for (const QString &k : t.keys)
        parts << k + QStringLiteral(" IS ") + row + QLatin1Char('.') + k;
    return parts.join(QStringLiteral(" AND "));
}

// The statements adding the source row `row` ("new") to its key's sums.
QString addRow(const SummaryTable &t, const QString &row)
{
    // The row is first created with its keys alone if it is missing, then updated in either case,
    // so the column defaults are the starting values. The unique index could not detect an
    // existing NULL key, since SQLite treats NULLs in it as distinct; hence the NOT EXISTS.
    QStringList values;
    for (const QString &k : t.keys)
        values << row + QLatin1Char('.') + k;
    QStringList set{QStringLiteral("n=n+1")};
    for (const SummedColumn &c : t.sums) {
        const QString v = row + QLatin1Char('.') + c.name;
        // A NULL leaves the sum as it is, so a key with nothing but NULLs keeps NULL, as sum()
        // gives. A first value of 5 turns NULL into 5 and the _n counter from 0 into 1.
        if (c.nullable)
            set << QStringLiteral("%1=CASE WHEN %2 IS NULL THEN %1 ELSE coalesce(%1, 0)+%2 END").arg(c.name, v)
                << QStringLiteral("%1_n=%1_n+(%2 IS NOT NULL)").arg(c.name, v);
        else
            set << QStringLiteral("%1=%1+%2").arg(c.name, v);
    }
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %4);\n"
                          "  UPDATE %1 SET %5 WHERE %4;\n")
        .arg(t.table, t.keys.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), keyMatch(t, row),
             set.join(QStringLiteral(", ")));
}

// The statements taking the source row `row` ("old") out of its key's sums.
QString removeRow(const SummaryTable &t, const QString &row)
{
    QStringList set{QStringLiteral("n=n-1")};
    for (const SummedColumn &c : t.sums) {
        const QString v = row + QLatin1Char('.') + c.name;
        // SET expressions read the row as it was before the update, so _n<=1 means the last value
        // is leaving. Example: with rows 5 and NULL the sum is 5 and _n is 1; removing the 5 gives
        // NULL and 0, not a sum of 0.
        if (c.nullable)
            set << QStringLiteral("%1=CASE WHEN %2 IS NULL THEN %1 WHEN %1_n<=1 THEN NULL ELSE %1-%2 END")
                       .arg(c.name, v)
                << QStringLiteral("%1_n=%1_n-(%2 IS NOT NULL)").arg(c.name, v);
        else
            set << QStringLiteral("%1=%1-%2").arg(c.name, v);
    }
    // A key without rows has to vanish, because the fresh GROUP BY would not list it either.
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3;\n  DELETE FROM %1 WHERE %3 AND n<=0;\n")
        .arg(t.table, set.join(QStringLiteral(", ")), keyMatch(t, row));
}

// The triggers of a table: after insert, after delete, and the two halves of an update.
constexpr const char *TriggerSuffixes[] = {"ai", "ad", "auo", "aun"};

QString trigger(const SummaryTable &t, const QString &suffix, const QString &event, const QString &row,
                const QString &body)
{
    // The condition is tested on the row named, old or new. A jifen row that gains its jfid by an
    // update is therefore passed over by the removing trigger and taken in by the adding one.
    const QString when = counted(t, row);
    return QStringLiteral("CREATE TRIGGER %1_%2 AFTER %3 ON %4%5 BEGIN\n  %6END")
        .arg(t.table, suffix, event, t.source, when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when, body);
}

// The columns of the source whose change moves a row between keys or sums.
QString watched(const SummaryTable &t)
{
    QStringList cols = t.keys;
    for (const SummedColumn &c : t.sums)
        cols << c.name;
    // jfid is the column the counted condition tests; a condition on another column needs that
    // column watched here too, or its changes would not reach the sums.
    if (!t.counted.isEmpty())
        cols << QStringLiteral("jfid");
    return cols.join(QStringLiteral(", "));
}

QStringList summedColumns(const SummaryTable &t)
{
    QStringList out = t.keys;
    out << QStringLiteral("n");
    for (const SummedColumn &c : t.sums) {
        out << c.name;
        if (c.nullable)
            out << c.name + QStringLiteral("_n");
    }
    return out;
}

} // namespace

const std::vector<SummaryTable> &summaryTables()
{
    // Keys and their types pair up by index. A sum marked true may be NULL and gets its own
    // counter; the others are declared NOT NULL, so their source columns must hold no NULL. The
    // last entry names the sum that gets a ranking index.
    static const std::vector<SummaryTable> list = {
        {QStringLiteral("xfsp_hz"),
         QStringLiteral("xfsp"),
         {QStringLiteral("spid"), QStringLiteral("spmc"), QStringLiteral("lbid")},
         {Text, Text, Integer},
         QString(),
         {{QStringLiteral("sl")}, {QStringLiteral("hjje")}, {QStringLiteral("sdjf")}},
         QStringLiteral("sl")},
        {QStringLiteral("xfxx_hz"),
         QStringLiteral("xfxx"),
         {QStringLiteral("hykh")},
         {Text},
         QString(),
         {{QStringLiteral("xfje"), true}, {QStringLiteral("xj"), true}, {QStringLiteral("czk"), true}},
         QStringLiteral("xfje")},
        {QStringLiteral("jifen_sphz"),
         QStringLiteral("jifen"),
         {QStringLiteral("spid"), QStringLiteral("spmc")},
         {Text, Text},
         SavedRedemption,
         {{QStringLiteral("sl")}, {QStringLiteral("zjf")}},
         QStringLiteral("sl")},
        {QStringLiteral("jifen_hyhz"),
         QStringLiteral("jifen"),
         {QStringLiteral("hykh")},
         {Text},
         SavedRedemption,
         {{QStringLiteral("sl")}, {QStringLiteral("zjf")}},
         QStringLiteral("zjf")},
        {QStringLiteral("chongzhi_hz"),
         QStringLiteral("chongzhi"),
         {QStringLiteral("hykh")},
         {Text},
         QString(),
         {{QStringLiteral("czje")}, {QStringLiteral("yhje"), true}},
         QStringLiteral("czje")},
    };
    return list;
}

QStringList summaryTableNames()
{
    QStringList out;
    for (const SummaryTable &t : summaryTables())
        out << t.table;
    return out;
}

QStringList summaryTableStatements()
{
    QStringList out;
    for (const SummaryTable &t : summaryTables()) {
        QStringList cols{QStringLiteral("id INTEGER PRIMARY KEY")};
        for (qsizetype i = 0; i < t.keys.size(); ++i)
            cols << t.keys[i] + QLatin1Char(' ') + t.keyTypes[i];
        cols << QStringLiteral("n INTEGER NOT NULL DEFAULT 0");
        for (const SummedColumn &c : t.sums) {
            if (c.nullable)
                cols << c.name + QStringLiteral(" INTEGER") << c.name + QStringLiteral("_n INTEGER NOT NULL DEFAULT 0");
            else
                cols << c.name + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
        }
        out << QStringLiteral("CREATE TABLE %1 (\n    %2\n)").arg(t.table, cols.join(QStringLiteral(",\n    ")));
    }
    return out;
}

QStringList summaryIndexStatements()
{
    QStringList out;
    for (const SummaryTable &t : summaryTables()) {
        out << QStringLiteral("CREATE UNIQUE INDEX uq_%1_key ON %1 (%2)")
                   .arg(t.table, t.keys.join(QStringLiteral(", ")));
        if (t.rankedSum.isEmpty())
            continue;
        // A sum that may be unset is walked with NULL below every value, as
        // a descending sort puts it.
        bool nullable = false;
        for (const SummedColumn &c : t.sums)
            nullable = nullable || (c.name == t.rankedSum && c.nullable);
        // SQLite uses an index on an expression only for a query that writes the same expression,
        // so a ranking has to sort by exactly this coalesce.
        out << QStringLiteral("CREATE INDEX ix_%1_%2 ON %1 (%3)")
                   .arg(t.table, t.rankedSum,
                        nullable ? QStringLiteral("coalesce(%1, -9223372036854775807)").arg(t.rankedSum) : t.rankedSum);
    }
    return out;
}

QStringList summaryTriggerStatements(const SummaryTable &t)
{
    QStringList out;
    out << trigger(t, QString::fromLatin1(TriggerSuffixes[0]), QStringLiteral("INSERT"), QStringLiteral("new"),
                   addRow(t, QStringLiteral("new")));
    out << trigger(t, QString::fromLatin1(TriggerSuffixes[1]), QStringLiteral("DELETE"), QStringLiteral("old"),
                   removeRow(t, QStringLiteral("old")));
    // An update takes the row out as it was and adds it as it is.
    const QString update = QStringLiteral("UPDATE OF ") + watched(t);
    // Both triggers fire after the change, and the sums come out alike whichever runs first.
    // Example: a quantity changed from 2 to 5 under a sum of 10 gives 10-2+5=13; under a changed
    // key the old key loses 2 and the new one gains 5.
    out << trigger(t, QString::fromLatin1(TriggerSuffixes[2]), update, QStringLiteral("old"),
                   removeRow(t, QStringLiteral("old")));
    out << trigger(t, QString::fromLatin1(TriggerSuffixes[3]), update, QStringLiteral("new"),
                   addRow(t, QStringLiteral("new")));
    return out;
}

QStringList summaryTriggerNames(const SummaryTable &t)
{
    // Must build the same names as trigger() does, or the drop before a bulk deletion would miss
    // them.
    QStringList out;
    for (const char *suffix : TriggerSuffixes)
        out << t.table + QLatin1Char('_') + QLatin1String(suffix);
    return out;
}

QStringList summaryTriggerStatements()
{
    QStringList out;
    for (const SummaryTable &t : summaryTables())
        out << summaryTriggerStatements(t);
    return out;
}

QStringList summaryTriggerNames()
{
    QStringList out;
    for (const SummaryTable &t : summaryTables())
        out << summaryTriggerNames(t);
    return out;
}

// One source can feed several tables: jifen gives both jifen_sphz and jifen_hyhz. A source without
// sums is ignored.
std::vector<SummaryTable> summaryTablesOf(const QStringList &sources)
{
    std::vector<SummaryTable> out;
    for (const SummaryTable &t : summaryTables())
        if (sources.contains(t.source, Qt::CaseInsensitive))
            out.push_back(t);
    return out;
}

QString FreshSummaryStatement(const SummaryTable &t)
{
    QStringList select = t.keys;
    select << QStringLiteral("count(*)");
    // count() of a column skips NULLs, which is just what the _n counter holds.
    for (const SummedColumn &c : t.sums) {
        select << QStringLiteral("sum(%1)").arg(c.name);
        if (c.nullable)
            select << QStringLiteral("count(%1)").arg(c.name);
    }
    const QString where = counted(t, t.source);
    return QStringLiteral("SELECT %1 FROM %2%3 GROUP BY %4")
        .arg(select.join(QStringLiteral(", ")), t.source,
             where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, t.keys.join(QStringLiteral(", ")));
}

// The DELETE comes first, as the old rows would collide with the new ones on the unique key. NOT
// INDEXED has to stand right behind the table name, before any WHERE, so it is set in by replacing
// the FROM text.
QStringList RebuildSummaryStatements(const SummaryTable &t)
{
    // Read in the table's own order and sorted once: walking an index of
    // the key would fetch every row of a large table from anywhere in the file.
    return {QStringLiteral("DELETE FROM %1").arg(t.table),
            QStringLiteral("INSERT INTO %1 (%2) %3")
                .arg(t.table, summedColumns(t).join(QStringLiteral(", ")),
                     FreshSummaryStatement(t).replace(QStringLiteral(" FROM %1").arg(t.source),
                                                      QStringLiteral(" FROM %1 NOT INDEXED").arg(t.source)))};
}

QStringList RebuildSummaryStatements()
{
    QStringList out;
    for (const SummaryTable &t : summaryTables())
        out << RebuildSummaryStatements(t);
    return out;
}

void RebuildSummaries(const QSqlDatabase &db)
{
    Transaction tx(db);
    for (const QString &s : RebuildSummaryStatements())
        execSql(db, s);
    tx.commit();
}

void DeleteBesideSummaries(const QSqlDatabase &db, const QStringList &sources, const std::function<void()> &deletion,
                           const std::function<void()> &tableRefilled)
{
    const std::vector<SummaryTable> tables = summaryTablesOf(sources);
    // Dropping a trigger is part of the transaction: a failure or a kill
    // before the commit leaves every trigger in place.
    Transaction tx(db);
    // With the triggers in place, each deleted row would also update its sums one by one.
    for (const SummaryTable &t : tables)
        for (const QString &name : summaryTriggerNames(t))
            execSql(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name));
    deletion();
    // Has to follow the deletion, since it sums the rows that are left. The callback runs once per
    // sum table, so twice for jifen.
    for (const SummaryTable &t : tables) {
        for (const QString &s : RebuildSummaryStatements(t))
            execSql(db, s);
        if (tableRefilled)
            tableRefilled();
    }
    // Must happen before the commit, or later writes would no longer reach the sums.
    for (const SummaryTable &t : tables)
        for (const QString &s : summaryTriggerStatements(t))
            execSql(db, s);
    tx.commit();
}

QString KeptSummaryStatement(const SummaryTable &t)
{
    return QStringLiteral("SELECT %1 FROM %2").arg(summedColumns(t).join(QStringLiteral(", ")), t.table);
}

QStringList SummaryMismatches(const QSqlDatabase &db)
{
    QStringList out;
    for (const SummaryTable &t : summaryTables()) {
        const QString kept = KeptSummaryStatement(t);
        const QString fresh = FreshSummaryStatement(t);
        // EXCEPT in both directions finds rows that only one side has: a kept 10 against a fresh
        // 12 counts once each way, giving 2. EXCEPT also merges duplicates, so the difference in
        // row counts is added to notice a key kept twice with equal sums.
        const qint64 differ =
            scalar(db, QStringLiteral("SELECT (SELECT count(*) FROM (%1 EXCEPT %2)) + (SELECT count(*) FROM (%2 EXCEPT "
                                      "%1)) + abs((SELECT count(*) FROM %3) - (SELECT count(*) FROM (%2)))")
                           .arg(kept, fresh, t.table))
                .toLongLong();
        if (differ != 0)
            out << t.table;
    }
    return out;
}

} // namespace zv::reports
