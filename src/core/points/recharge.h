#pragma once
#include "core/members/memberrecord.h"
#include "core/points/offers.h"
#include "core/util/currency.h"
#include "core/util/receipt.h"
#include "core/util/refusal.h"
#include "core/util/settings.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// A recharge puts money on a stored-value card, or buys uses on a count card,
// under the member's offer, and may earn points by an amount per point. The
// member row, the points history, the recharge row, the log and the receipt
// are one transaction.
namespace zv::points
{

// The boxes of the recharge form a refusal sends the focus back to.
enum class RechargeField { None, Card, Amount, Standard };
using RechargeRefusal = Refusal<RechargeField>;

// A member as the recharge form shows it, with the offer the member names.
struct RechargeMember {
    members::MemberRecord member;
    Offer offer;
    // A count package buys uses: the form and the receipt speak of uses, not money.
    bool countPackage() const { return offer.yhzl_type == static_cast<int>(OfferKind::CountPackage); }
};

struct RechargeLookup {
    std::optional<RechargeRefusal> refusal;
    std::optional<RechargeMember> found;
    bool noSuchMember = false; // refused because no member has that card or those initials
};

// Enter in the card box: the member whose card number or pinyin initials
// equal the trimmed text (the first in table order), refused when there is
// none, when it is the walk-in member, a discount card, a lost or a stopped
// card (in that order; expiry is not looked at), or when its offer is missing
// or cannot compute a credit. Throws DbError.
RechargeLookup FindRechargeMember(const QSqlDatabase &db, const QString &text);
// The member an opener hands over, by card number, with the same refusals.
RechargeLookup LoadRechargeMember(const QSqlDatabase &db, const QString &hykh);

// Why a member cannot be recharged under the offer it names (missing, of no
// known kind, or with a spend threshold or package price of 0); nothing when it can.
std::optional<RechargeRefusal> CheckRechargeOffer(const QString &czjcyhms, const std::optional<Offer> &offer);

// What the amount paid puts on the card: kind 0 amount × yhl, kind 1 the
// amount, kind 2 amount × yhje_cs ÷ ljxf uses (may be fractional); computed
// exactly and rounded once to four decimals, halves to even. A refusal when
// the offer cannot compute one or the result would be out of range.
struct CreditResult {
    std::optional<RechargeRefusal> refusal;
    Currency credit;
};
CreditResult RechargeCredit(const Offer &offer, Currency amount);

// The credit box while the amount is typed: "0" for an amount that is no
// money value (or empty, or an offer that cannot compute), the amount as
// typed for kind 1, otherwise the credit in its shortest decimal form.
QString RechargeCreditText(const Offer &offer, const QString &amountText);

// The form at the moment of saving.
struct RechargeInput {
    QString hykh;     // the member shown
    QString amount;   // as typed
    QString standard; // the points-standard box: an amount per point or "不积分"
    QString remark;
    bool printReceipt = false;
};

// The checks of the form before its question, in their order; nothing when they pass.
std::optional<RechargeRefusal> CheckRechargeInput(const RechargeInput &input);

// What the receipt shows: the member as stored before the recharge, and the recharge.
struct RechargeReceipt {
    QString hykh;
    QString hyxm;
    QString hyxb;
    QString hyklx;
    QString hykjb;
    QString hyzt;
    Currency knye_cs; // balance or uses before
    Currency ljczje;  // total recharged before
    qint64 czcs = 0;  // recharges before
    QString yhsm;
    bool countPackage = false;
    Currency amount;
    Currency credit;
    QString czy;
    QString moment; // "yyyy-MM-dd HH:mm:ss"
};

// The lines of the plain-text receipt inside the common frame.
ReceiptContent RechargeReceiptContent(const RechargeReceipt &receipt);
// The printed form "会员充值缴费单": its text objects by name, in template order.
QList<QPair<QString, QString>> RechargeTemplateTexts(const RechargeReceipt &receipt, const QString &gs_name);

// How the receipt leaves the save, which calls these inside its transaction.
struct RechargePrinter {
    // After a plain-text receipt when the settings open the drawer; reports its own failure, never throws.
    std::function<void()> drawer;
    // The printed form (printtype other than 0), previewed before the commit.
    std::function<void(const RechargeReceipt &, const BaseSet &)> preview;
};

struct RechargeResult {
    std::optional<RechargeRefusal> refusal;
    QString hyxm;
    Currency amount;
    Currency credit;
    Currency points;
    bool saved() const { return !refusal.has_value(); }
};

// Saves a recharge for operator czy: the checks of the form again, then, in
// one transaction, the member read afresh with its refusals and its offer
// (the credit comes from the offer the member names now, not from what the
// form showed), the member's balance or uses, total recharged, recharge count
// (also for an amount of 0) and points raised relative to what is stored, a
// points-history row when points were earned, the recharge row, the log row
// and, when asked, the receipt: plain text to the port, then the drawer when
// the settings say so, or the printed form's preview. A port that cannot be
// written (PortError) or any failure leaves every table as it was. Throws
// DbError, PortError.
RechargeResult SaveRecharge(const QSqlDatabase &db, const RechargeInput &input, const QString &czy,
                            const RechargePrinter &printer = {});

// "会员【{name}】充值金额〖{amount}〗元，确认吗？"
QString RechargeQuestion(const QString &hyxm, const QString &amountText);
inline const QString RechargeQuestionCaption = QStringLiteral("会员充值提示");
// "会员【{name}】充值成功！"
QString RechargeSavedText(const QString &hyxm);

} // namespace zv::points
