#pragma once
#include "core/goods/purchasemanage.h"
#include "core/util/currency.h"
#include "core/util/refusal.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// Settling stored purchase documents on account: a payment to the supplier
// for a receipt, a refund from the supplier for a return. Each is one
// transaction: the payment or refund row under a re-checked number, the
// supplier's account, the document's paid and outstanding amounts and the
// log row.
namespace zv::goods
{

// A stored document's header as the dialogs show it, read by number.
struct DocumentAmounts {
    QString number;   // rkid / thid
    QString date;     // rkrq / thrq
    QString supplier; // ghs
    QString kind;     // fkfs / tkfs: "现付" or "挂帐"
    Currency due;     // yfje / ytje
    Currency done;    // yf / yt
    Currency open;    // wfje / wtje
};
std::optional<DocumentAmounts> ReadDocumentAmounts(const QSqlDatabase &db, StoredDocument kind, const QString &number);

struct SupplierSettlement {
    QString document;   // the receipt's or return's number
    QString number;     // the payment ("FK") or refund ("TK") number drawn when the dialog opened
    Currency amount;    // 0 up to the document's outstanding amount
    QString amountText; // the amount as typed, for the log row; empty: its shortest decimal text
    QString remark;     // stored trimmed
};

struct SupplierSettlementResult {
    std::optional<Refusal<>> refusal; // nothing written then
    QString number;                   // the number it was saved under (moved on when the drawn one was taken meanwhile)
    Currency done;                    // the document's paid or refunded amount now
    Currency open;                    // what is still outstanding
    bool settled = false;             // nothing is outstanding: the document turned "现付"
    bool saved() const { return !refusal.has_value(); }
};

// Pays a receipt on account. The receipt's stored amounts decide: the
// amount may not exceed what is unpaid now, and the receipt turns "现付"
// exactly when nothing is left. The supplier's account row is raised; when
// it is missing it is made from the supplier's documents (contact, telephone
// and bank account from the supplier record), so it holds their sums as
// every account row does. Refused when the receipt is gone or no longer on
// account, or the amount is negative or too large. Throws DbError, or
// UserError when the drawn number cannot be kept; nothing is written then.
SupplierSettlementResult PaySupplier(const QSqlDatabase &db, const SupplierSettlement &payment, const QString &czy);

// The mirror for a return: a refund received from its supplier.
SupplierSettlementResult ReceiveRefund(const QSqlDatabase &db, const SupplierSettlement &refund, const QString &czy);

// Texts the dialogs and the operations share.
namespace settletexts
{
inline const QString PaymentTooLarge = QStringLiteral("本次付款金额不能超过未付金额！");
inline const QString RefundTooLarge = QStringLiteral("本次退款金额不能超过未退金额！");
inline const QString ReceiptPaid = QStringLiteral("该笔入库单已经付过款了！");
inline const QString ReturnRefunded = QStringLiteral("该笔退货单已经退过款了！");
inline const QString OnAccount = QStringLiteral("挂帐");
inline const QString PaidAtOnce = QStringLiteral("现付");
} // namespace settletexts

} // namespace zv::goods
