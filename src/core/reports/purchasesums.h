#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The net purchases of each goods item (number, name, barcode and
// size), kept beside the purchase goods ledger: triggers on the
// ledger add every receipt and return line to its item's row, so every
// writer (receipt, return, their deletion, clearing of data) changes it inside
// its own transaction. The purchase summary reads these rows instead of
// summing the whole ledger.
namespace zv::reports
{

// The kept table's name.
QString PurchaseSumsTable();

// The statements that create the table, its index and its triggers.
QStringList PurchaseSumsTableStatements();
QStringList PurchaseSumsIndexStatements();
QStringList PurchaseSumsTriggerStatements();

// Refills the table from the ledger (a file of an older version, or one
// written in bulk without the triggers), in one transaction.
void RebuildPurchaseSums(const QSqlDatabase &db);
// The statements that do it, in order.
QStringList RebuildPurchaseSumsStatements();

// The ledger's receipt and return lines summed afresh, and the kept rows,
// each as (spid, spmc, sptm, spgg, n, sl, zje).
QString FreshPurchaseSumsStatement();
QString KeptPurchaseSumsStatement();
// True when the kept rows equal a fresh sum of the ledger.
bool PurchaseSumsMatch(const QSqlDatabase &db);

} // namespace zv::reports
