#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Sums kept per key beside the stored rows that the all-time rankings and
// summaries add up: per goods line key, per member's bills, per gift, per
// member's redemptions and per member's recharges. Triggers on the stored
// rows keep them, so every writer (sale, return, bill edit or deletion,
// redemption, recharge, transfer, clearing of data) changes them inside its
// own transaction. A sum of a column that may be unset is NULL while none of
// its rows sets it, as sum() is; a key's row goes when its last row goes.
namespace zv::reports
{

struct SummedColumn {
    QString name;
    bool nullable = false; // kept with a count of the rows that set it (<name>_n)
};

struct SummaryTable {
    QString table;
    QString source;
    QStringList keys;         // the source's columns summed by, same names here
    QStringList keyTypes;     // their declared types, collation included
    QString counted;          // condition on the source row ("%1" stands for its name); empty: every row
    QList<SummedColumn> sums; // the source's columns summed, same names here
    QString rankedSum;        // the sum a ranking walks down by its index; empty: none
};

const std::vector<SummaryTable> &summaryTables();

// The statements that create the tables (with their row id and counts), their indexes and the triggers.
QStringList summaryTableStatements();
QStringList summaryIndexStatements();
QStringList summaryTriggerStatements();
QStringList summaryTableNames();
// The same triggers of one table, and their names.
QStringList summaryTriggerStatements(const SummaryTable &t);
QStringList summaryTriggerNames(const SummaryTable &t);
// Every trigger's name.
QStringList summaryTriggerNames();
// The tables summing the rows of any of the stored tables sources.
std::vector<SummaryTable> summaryTablesOf(const QStringList &sources);

// Refills every summary table from its stored rows (a file of an older
// version, or one written in bulk without the triggers), in one transaction.
void RebuildSummaries(const QSqlDatabase &db);
// The statements that do it, in order; those of one table.
QStringList RebuildSummaryStatements();
QStringList RebuildSummaryStatements(const SummaryTable &t);

// For a deletion of many stored rows, where the triggers would take each row
// out of its sums one by one: drops the triggers of the tables summing the
// rows of sources, runs deletion, sums those tables afresh (calling
// tableRefilled after each) and creates their triggers again, all in one
// transaction (inside the caller's when one is open), so that a failure at
// any point leaves rows, sums and triggers as they were.
void DeleteBesideSummaries(const QSqlDatabase &db, const QStringList &sources, const std::function<void()> &deletion,
                           const std::function<void()> &tableRefilled = {});

// The statement summing a table's stored rows afresh, with the columns of the table
// (keys, n, sums and their counts) in its order.
QString FreshSummaryStatement(const SummaryTable &t);
// The table's rows with the same columns.
QString KeptSummaryStatement(const SummaryTable &t);
// The names of the summary tables that differ from a fresh sum of their rows.
QStringList SummaryMismatches(const QSqlDatabase &db);

} // namespace zv::reports
