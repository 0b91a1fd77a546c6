#pragma once
#include "core/util/criteria.h"

#include <QDate>
#include <QString>

// Statements of the supplier supply and accounts query: the purchase ledger
// (spzhd) line by line or summed per goods item, and the account totals of
// every supplier. Every typed value is bound.
namespace zv::goods
{

// What the query's search dialog was filled with.
struct SupplySearch {
    QString spid;       // goods number
    QString spmc;       // goods name
    QString spgg;       // size
    QString sptm;       // barcode
    QString ghs;        // supplier
    bool dated = false; // the document date range applies
    QDate from;
    QDate to;
    bool fuzzy = true; // "模糊查询"; false: "精确查询"
};

// The condition of a search over ledger rows (columns written spzhd.x), without
// a leading "and"; empty when nothing restricts (every ledger row).
criteria::SqlText SupplySearchCondition(const SupplySearch &search);

// The ledger rows of receipts and returns, in the order of preference of the
// window: a chosen supplier (trimmed, non-empty), else a kept search
// condition, else every row.
criteria::SqlText SupplyJournalStatement(const QString &supplier, const criteria::SqlText &kept);
// The same journal for a list read a block at a time: the keys (spzhd.id) of
// its rows in order, the statement of a block of rows by key ("%1" stands for
// the keys), and the number of rows with the sums of sl and zje.
criteria::SqlText SupplyJournalKeys(const QString &supplier, const criteria::SqlText &kept);
QString SupplyJournalRowsByKey();
criteria::SqlText SupplyJournalTotals(const QString &supplier, const criteria::SqlText &kept);
// One row per goods item (number, name, barcode, size, unit) with
// the net quantity and amount (return rows count negative), the item's current
// stock kcsl and its sold quantity xfsl; same order of preference.
criteria::SqlText SupplySummaryStatement(const QString &supplier, const criteria::SqlText &kept);
// One row per supplier with the six sums of its account (0 without an
// account row): jhzje, yfzje, wfzje, thzje, ytzje, wtzje. With a (trimmed)
// name only that supplier; a name that is no supplier gives no row.
criteria::SqlText SupplierAccountsStatement(const QString &supplier);

} // namespace zv::goods
