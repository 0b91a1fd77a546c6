#pragma once
#include "core/util/criteria.h"
#include "core/util/currency.h"
#include "core/util/refusal.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// Stored purchase receipts and returns as their managers and the supplier
// payables and refunds-due lists see them: the lists, the saved lines of a
// document, its payments or refunds, the searches, and the deletion that
// reverses everything the document's save did. Every typed value is bound.
namespace zv::goods
{

enum class StoredDocument { Receipt, Return };

// Which window a document search belongs to: the managers also search by the
// goods on the lines and list the newest number first; the payables and
// refunds-due lists search the headers only and add no order.
enum class DocumentSearchList { Manager, Finance };

// Every stored document, newest number first.
criteria::SqlText StoredDocumentsStatement(StoredDocument kind);
// One stored document's header row (the columns of the list) by its number.
criteria::SqlText StoredDocumentStatement(StoredDocument kind, const QString &number);
// The saved lines of a document in line order. Lines still being entered in
// a document window may carry the same number (another workstation drew it,
// or a window stopped before its save); they have no date yet and are not
// part of the stored document.
criteria::SqlText DocumentLinesStatement(StoredDocument kind, const QString &number);
// The payments (receipt) or refunds (return) of a document, in order of entry.
criteria::SqlText DocumentSettlementsStatement(StoredDocument kind, const QString &number);
// The sum of the saved lines' totals (what the printed document states in capitals).
Currency DocumentLinesTotal(const QSqlDatabase &db, StoredDocument kind, const QString &number);

// The criteria of a search dialog, in the order the dialog lists them. The
// column of a goods criterion names the lines table ("rkinfo.spmc").
QList<criteria::Criterion> DocumentSearchCriteria(StoredDocument kind, DocumentSearchList list);
// The whole statement of a search. A goods criterion in fuzzy mode with an
// empty value lists every document; elsewhere an empty value matches the
// documents whose column holds any text (fuzzy) or exactly the empty text
// (exact); the payment or refund kind always compares exactly. Refused when
// no criterion is chosen.
criteria::Search DocumentSearchStatement(StoredDocument kind, DocumentSearchList list,
                                         const criteria::SearchInput &input);

// The cost a goods item keeps when a receipt line of sl pieces worth zje
// leaves a stock of q at cost c: the receipt's moving average taken back,
// (q × c − zje) ÷ (q − sl) rounded once to four decimals (half to even),
// when sl < q; 0 when the stock is not larger than the line. A negative
// result (the goods was bought dearer before than the average now says)
// is no cost: c stays.
Currency CostAfterReceiptLineRemoved(qint64 q, Currency c, qint64 sl, Currency zje);

// Deletes the stored receipt with this number and reverses its save, in one
// transaction: per saved line in line order its ledger rows, the received
// quantity of its stock record and, when the goods record still exists, its
// stock and cost (CostAfterReceiptLineRemoved on the stock and cost read
// afresh for each line); then the lines, the payments, the receipt's current
// payable, paid and unpaid amounts off its supplier's account, the log row
// "删除采购入库单，删除的入库单号：" + number and the header. Refused when
// no receipt has the number; throws DbError when a statement fails; either
// way nothing is changed.
std::optional<Refusal<>> DeletePurchaseReceipt(const QSqlDatabase &db, const QString &rkid, const QString &czy);

// Deletes the stored return with this number and reverses its save, in one
// transaction: per saved line its ledger rows, and its quantity back into
// both stock counts (the cost untouched); the lines, the refunds, the return's
// current amounts off its supplier's account (a return without supplier is
// in no account), the log row "删除采购退货单，删除的退货单号：" + number
// and the header. Refused when no return has the number; throws DbError;
// nothing is changed then.
std::optional<Refusal<>> DeletePurchaseReturn(const QSqlDatabase &db, const QString &thid, const QString &czy);

// Texts of the two deletions.
namespace managetexts
{
inline const QString ReceiptGone = QStringLiteral("入库单【%1】已经不存在！请刷新后再试。");
inline const QString ReturnGone = QStringLiteral("退货单【%1】已经不存在！请刷新后再试。");
} // namespace managetexts

} // namespace zv::goods
