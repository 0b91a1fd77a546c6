#pragma once
#include "core/reports/consumptionqueries.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// The purchase goods ledger as lists: every receipt and return line, or the
// net quantity and amount of each goods item; and the printed view of the
// whole document a line belongs to. Return lines are stored negative and are
// listed and summed as stored.
namespace zv::reports
{

// What the two search dialogs hold; every filled box must match.
struct PurchaseSearch {
    bool fuzzy = true;
    bool datesOn = false; // whole dates of kdrq, both ends included
    QDate from;
    QDate to;
    QString spid;
    QString spmc;
    QString sptm;
    QString spgg;
    // The detail dialog only.
    QString ghs;
    QString djlx;
    QString djh;
};

// Every ledger line, keyed by its "id", in the order written.
criteria::SqlText PurchaseDetailStatement();
criteria::SqlText PurchaseDetailSearch(const PurchaseSearch &search);
// One row per goods item (number, name, barcode, specification).
criteria::SqlText PurchaseSummaryStatement();
// The summary dialog has no supplier, document kind or number: those are left out.
criteria::SqlText PurchaseSummarySearch(const PurchaseSearch &search);

// The printed document: a purchase receipt ("采购入库单") or return ("采购退货单")
// over every ledger line of its number, the total in capitals (of the
// refund as a positive amount for a return). A missing header leaves its
// texts empty and its figures 0.00.
struct PurchaseDocument {
    bool isReturn = false;
    bool headerFound = false;
    FilledForm form;
};
PurchaseDocument LoadPurchaseDocument(const QSqlDatabase &db, const QString &djh);

} // namespace zv::reports
