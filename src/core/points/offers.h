#pragma once
#include "core/util/currency.h"
#include "core/util/refusal.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// The offers of stored-value and count cards (table czjcset). A member names
// an offer by its name (hyxx.czjcyhms); the offer says what a recharge puts
// on the card or what spending earns back.
namespace zv::points
{

// The kinds, stored as yhzl_type and as their texts in yhzl.
enum class OfferKind {
    Deposit = 0,      // "存款优惠": every 100 yuan paid puts X yuan on the card (yhl = X / 100)
    SpendToCash = 1,  // "消费金额转现金": every ljxf spent credits yhje_cs; a recharge credits what is paid
    CountPackage = 2, // "计次卡": paying ljxf buys yhje_cs uses
};

// "存款优惠", "消费金额转现金", "计次卡", in kind order (the dialog's list).
const QStringList &OfferKindTexts();
QString OfferKindText(OfferKind kind);

// The offer every member may take; it comes with the database and is never changed nor deleted.
inline const QString NoOfferName = QStringLiteral("不优惠");

struct Offer {
    qint64 id = 0;
    QString yhmc;
    QString yhzl;
    int yhzl_type = 0; // as stored; a value outside 0..2 belongs to no kind
    QString yhsm;
    Currency yhl;
    Currency ljxf;
    Currency yhje_cs;
};

// The dialog's boxes: the name, and the first and second value box of the
// kind's panel (kind 0 has only the first).
enum class OfferField { None, Name, First, Second };
using OfferRefusal = Refusal<OfferField>;

// What the dialog holds, as typed; blanks around the texts do not count.
struct OfferInput {
    QString name;
    OfferKind kind = OfferKind::Deposit;
    QString first;  // X: deposit per 100 yuan, spend threshold or package price
    QString second; // Y: cash per threshold, or N: uses per package
};

// The description shown to the cashier and printed on the recharge receipt,
// built from the trimmed texts as typed.
QString OfferDescription(OfferKind kind, const QString &first, const QString &second);

struct OfferSaveResult {
    std::optional<OfferRefusal> refusal;
    qint64 id = 0;
    bool saved() const { return !refusal.has_value(); }
};

// The offer with this key, or with this name (compared as the column does); nothing when there is none.
std::optional<Offer> LoadOffer(const QSqlDatabase &db, qint64 id);
std::optional<Offer> LoadOfferNamed(const QSqlDatabase &db, const QString &yhmc);

// Adds an offer after the checks: a name, the kind's values, each a valid
// number (uses a whole number), a spend threshold or package price above 0
// (the recharge and the sale divide by them), and a name no offer has.
OfferSaveResult AddOffer(const QSqlDatabase &db, const OfferInput &input);

// Changes the offer with this key; its kind stays as saved (the input's kind
// is not used). A new name is carried into every member that names the old
// one in the same transaction as the offer row, so a failure leaves both as
// they were. "不优惠" is refused.
OfferSaveResult ModifyOffer(const QSqlDatabase &db, qint64 id, const OfferInput &input);

// Why the offer named so may not be changed; nothing when it may.
std::optional<OfferRefusal> CheckOfferModification(const QString &yhmc);

// Why the offer may not be deleted: "不优惠", or an offer members name.
// Nothing when it may. Throws DbError.
std::optional<OfferRefusal> CheckOfferDeletion(const QSqlDatabase &db, const QString &yhmc);

// Deletes the offer after checking again inside the transaction. Returns the
// refusal, or nothing once deleted. Throws DbError.
std::optional<OfferRefusal> DeleteOffer(const QSqlDatabase &db, qint64 id);

} // namespace zv::points
