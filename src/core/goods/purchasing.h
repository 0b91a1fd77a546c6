#pragma once
#include "core/util/currency.h"
#include "core/util/errors.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// What purchase receipts and purchase returns share: how much of a document
// is settled when it is saved, the refusals of their saves and the moving
// average cost of received goods.
namespace zv::goods
{

namespace purchasetexts
{
// Payment kind of a receipt, refund kind of a return.
inline const QString AtOnce = QStringLiteral("现付");    // settled at once
inline const QString OnAccount = QStringLiteral("挂帐"); // owed
} // namespace purchasetexts

// Why a receipt or return cannot be saved as it stands. The text of the
// refusal is the message the window shows.
enum class PurchaseRefusal {
    NoSupplier,               // no supplier chosen (receipts need one)
    UnknownSupplier,          // the supplier typed is not among the suppliers
    OnAccountWithoutSupplier, // a return owed by nobody
    NoLines,                  // nothing to save
    UnknownKind,              // a kind other than 现付 and 挂帐
    GoodsMissing,             // a line's goods record is gone
    AboveStock,               // a return takes more of a goods item than is in stock
    PaidAboveTotal,           // the amount settled at once exceeds the total
};

class PurchaseError : public UserError
{
public:
    PurchaseError(PurchaseRefusal refusal, const QString &text) : UserError(text), m_refusal(refusal) {}
    PurchaseRefusal refusal() const { return m_refusal; }

private:
    PurchaseRefusal m_refusal;
};

// How a document is settled at its save.
struct Settlement {
    QString kind;   // 现付 or 挂帐, as stored
    Currency paid;  // settled at once (yf / yt, and the payment or refund row when above 0 or 现付)
    Currency owed;  // still open (wfje / wtje)
    bool writesRow; // whether a payment or refund row is written
};

// The settlement of a document of total T. Without an amount confirmed in
// the payment (refund) dialog the chosen kind decides: 现付 settles T, 挂帐
// nothing. With a confirmed amount P exactly P is settled, whatever was added
// to the document since, and the kind is 现付 only when P equals T. Returns
// nothing for a kind other than 现付 and 挂帐 or a P above T.
std::optional<Settlement> Settle(const QString &kind, const std::optional<Currency> &confirmed, Currency total);

// The goods item's average cost after sl pieces worth zje (discounted unit
// price zhdj) were received into a stock of q pieces at cost c:
// (zje + q × c) ÷ (q + sl) as one exact quotient rounded once to 0.0001, an
// exact half to the even digit. A goods item without stock, or with a
// negative stock (the average of a negative stock means nothing, and q + sl
// may be 0), takes zhdj; so does a result below 0.
Currency MovingAverageCost(qint64 q, Currency c, qint64 sl, Currency zje, Currency zhdj);

// Whether the typed text (trimmed) names a supplier of the supplier list.
bool IsSupplierName(const QSqlDatabase &db, const QString &typed);
// The first supplier whose initials contain the typed text, for the
// supplier boxes of the document windows; empty when none does.
QString SupplierByInitials(const QSqlDatabase &db, const QString &typed);

} // namespace zv::goods
