#pragma once
#include "core/util/currency.h"
#include "core/util/refusal.h"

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

// Where a refused receipt or return sends the user back to.
enum class PurchaseField {
    None,
    Supplier, // the supplier box: none chosen, or one not among the suppliers
    AddLine,  // the button that adds a line: there is no line to save
    Lines,    // the lines: a goods item gone, more returned than in stock, an unknown kind
    Paid,     // the amount settled at once, above the total: its dialog opens again
    Kind,     // the settlement kind: a return owed by nobody goes back to 现付
};

// Why a receipt or return cannot be saved as it stands.
using PurchaseRefusal = Refusal<PurchaseField>;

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
