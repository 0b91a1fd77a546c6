/*
 * Finds the member to recharge, works out what a payment puts on the card under that member's
 * offer, and saves it with its points, history and receipt. Both lookups end in lookupResult,
 * which returns either a refusal or a member paired with a usable offer. SaveRecharge trusts
 * nothing computed for the form: it repeats the input checks, reloads member and offer inside its
 * transaction, and calls RechargeCredit again. Receipt output runs before the commit, so an
 * exception from it stops the recharge from being committed.
 */
#include "core/points/recharge.h"

#include "core/members/memberpick.h"
#include "core/points/standards.h"
#include "core/util/clock.h"
#include "core/util/oplog.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "core/util/texts.h"
#include "core/util/typedbox.h"

namespace zv::points
{
namespace
{

using members::MemberRecord;

// Largest credit a recharge may put on a card at once; beyond it a stored
// balance could no longer hold the sums.
constexpr qint64 MaxCreditRaw = 1'000'000'000'000LL * Currency::Scale;

// n / d rounded once to four decimals (halves to even); nothing when the
// result is beyond what a card may receive.
std::optional<Currency> quotient(__int128 n, __int128 d)
{
    // Only the range check uses the magnitudes; the signed values go to the rounding. The 128-bit
    // type holds the product of two raw 64-bit amounts.
    const __int128 absN = n < 0 ? -n : n;
    const __int128 absD = d < 0 ? -d : d;
    // The bound is tested before the result is narrowed to a raw amount. A zero divisor is caught
    // first, since the division beside it would otherwise be undefined.
    if (absD == 0 || absN / absD > MaxCreditRaw)
        return std::nullopt;
    // A tie goes to the even neighbour: 5 / 2 gives 2 and 7 / 2 gives 4, in units of the last
    // decimal.
    return Currency::fromRaw(divideHalfEven(n, d));
}

// The refusal for a credit that quotient() could not deliver; it sends the focus to the amount
// box.
RechargeRefusal tooLarge()
{
    return RechargeRefusal(QStringLiteral("充值金额过大！请检查。"), texts::CaptionHint, RefusalIcon::Warning,
                           RechargeField::Amount);
}

// The refusals run from the member to its offer: no member, a member that may not be picked, then
// an offer that cannot be used. Exactly one of refusal and found is set on return.
RechargeLookup lookupResult(const QSqlDatabase &db, const std::optional<MemberRecord> &member)
{
    RechargeLookup r;
    if (!member) {
        r.refusal = RechargeRefusal(QStringLiteral("没有该会员资料！请检查。"), texts::CaptionHint,
                                    RefusalIcon::Information, RechargeField::Card);
        r.noSuchMember = true;
        return r;
    }
    if (const auto notice = members::CheckMemberPick(members::MemberPickPurpose::PickMemberForRecharge, *member)) {
        r.refusal = notice->to(RechargeField::Card);
        return r;
    }
    // A name without a row gives an empty optional here, which CheckRechargeOffer reports as a
    // missing offer.
    const std::optional<Offer> offer = LoadOfferNamed(db, member->czjcyhms);
    if (auto refused = CheckRechargeOffer(member->czjcyhms, offer)) {
        r.refusal = refused;
        return r;
    }
    // Both optionals hold a value at this point: the first return covers a missing member, and
    // CheckRechargeOffer refuses a missing offer.
    r.found = RechargeMember{*member, *offer};
    return r;
}

QString fixed2(Currency v)
{
    return v.toFixed2();
}

} // namespace

RechargeLookup FindRechargeMember(const QSqlDatabase &db, const QString &text)
{
    const QString t = text.trimmed();
    // Stopped before the query, because an empty text would equal the pyjm of any member stored
    // with empty initials.
    if (t.isEmpty()) {
        RechargeLookup r;
        r.refusal = RechargeRefusal(QStringLiteral("请输入会员卡号或拼音简码！"), texts::CaptionHint,
                                    RefusalIcon::Information, RechargeField::Card);
        return r;
    }
    // Exact card number or exact pinyin initials; the first member in table order.
    const QVariant card =
        scalar(db, QStringLiteral("select hykh from hyxx where hykh=? or pyjm=? order by id limit 1"), {t, t});
    std::optional<MemberRecord> member;
    // With no matching card, member stays empty and lookupResult produces the no-such-member
    // refusal.
    if (card.isValid())
        member = members::LoadMember(db, card.toString());
    return lookupResult(db, member);
}

// Takes the card number as given, without trimming; SaveRecharge trims before it calls.
RechargeLookup LoadRechargeMember(const QSqlDatabase &db, const QString &hykh)
{
    return lookupResult(db, members::LoadMember(db, hykh));
}

std::optional<RechargeRefusal> CheckRechargeOffer(const QString &czjcyhms, const std::optional<Offer> &offer)
{
    const QString name = QStringLiteral("〖") + czjcyhms + QStringLiteral("〗");
    if (!offer)
        return RechargeRefusal(QStringLiteral("该会员的优惠方式") + name + QStringLiteral("不存在，不能充值！"),
                               texts::CaptionHint, RefusalIcon::Warning, RechargeField::Card);
    // Switches on the stored integer, not the enum, so that a value outside 0..2 lands in the
    // default refusal.
    switch (offer->yhzl_type) {
    // Nothing is divided for this kind, so a yhl of 0 is accepted and credits 0.
    case static_cast<int>(OfferKind::Deposit):
        break;
    case static_cast<int>(OfferKind::SpendToCash):
        // The credit of this kind does not use ljxf, yet a zero spend threshold is still refused
        // before any money is taken.
        if (offer->ljxf.isZero())
            return RechargeRefusal(QStringLiteral("该会员的优惠方式") + name +
                                       QStringLiteral("的累计消费金额为0，不能充值！"),
                                   texts::CaptionHint, RefusalIcon::Warning, RechargeField::Card);
        break;
    case static_cast<int>(OfferKind::CountPackage):
        // ljxf is the divisor in RechargeCredit, so 0 must not get past this point.
        if (offer->ljxf.isZero())
            return RechargeRefusal(QStringLiteral("该会员的优惠方式") + name +
                                       QStringLiteral("的缴费金额为0，不能充值！"),
                                   texts::CaptionHint, RefusalIcon::Warning, RechargeField::Card);
        break;
    default:
        return RechargeRefusal(QStringLiteral("该会员的优惠方式") + name +
                                   QStringLiteral("的优惠种类不正确，不能充值！"),
                               texts::CaptionHint, RefusalIcon::Warning, RechargeField::Card);
    }
    return std::nullopt;
}

CreditResult RechargeCredit(const Offer &offer, Currency amount)
{
    // Repeated here because callers may pass any offer; it makes the cast below valid and the
    // divisor non-zero.
    if (auto refused = CheckRechargeOffer(offer.yhmc, offer))
        return {refused, {}};
    std::optional<Currency> credit;
    switch (static_cast<OfferKind>(offer.yhzl_type)) {
    case OfferKind::Deposit:
        // Each raw value carries Scale once, so the product carries it twice and one division
        // takes it out. Paying 50 at yhl 1.2 is 500000 × 12000 / 10000 = 600000, which is 60.
        credit = quotient(static_cast<__int128>(amount.raw()) * offer.yhl.raw(), Currency::Scale);
        break;
    case OfferKind::SpendToCash:
        // Credited one to one and not passed through quotient(), so the MaxCreditRaw bound does
        // not apply to this kind.
        credit = amount;
        break;
    case OfferKind::CountPackage:
        // amount / price × uses, exactly: one rounding at the end.
        credit = quotient(static_cast<__int128>(amount.raw()) * offer.yhje_cs.raw(), offer.ljxf.raw());
        break;
    }
    if (!credit)
        return {tooLarge(), {}};
    return {std::nullopt, *credit};
}

QString RechargeCreditText(const Offer &offer, const QString &amountText)
{
    const QString typed = amountText.trimmed();
    const std::optional<Currency> amount = BoxValue(typed, false);
    // Half-typed amounts are normal while the box is being edited, so they show 0 instead of
    // raising a refusal.
    if (!amount)
        return QStringLiteral("0");
    const CreditResult r = RechargeCredit(offer, *amount);
    if (r.refusal)
        return QStringLiteral("0");
    // Returns the typed text, so an entry of 50.00 is echoed with its zeros instead of being
    // reformatted.
    if (offer.yhzl_type == static_cast<int>(OfferKind::SpendToCash))
        return typed;
    return r.credit.toShortest();
}

std::optional<RechargeRefusal> CheckRechargeInput(const RechargeInput &in)
{
    if (in.hykh.trimmed().isEmpty())
        return RechargeRefusal(QStringLiteral("请先选择要充值的会员资料！"), texts::CaptionHint,
                               RefusalIcon::Information, RechargeField::Card);
    if (in.amount.trimmed().isEmpty())
        return RechargeRefusal(QStringLiteral("请输入充值金额！"), texts::CaptionHint, RefusalIcon::Information,
                               RechargeField::Amount);
    const QString standard = in.standard.trimmed();
    if (standard.isEmpty())
        return RechargeRefusal(QStringLiteral("请选择消费积分标准！"), texts::CaptionRemind, RefusalIcon::Warning,
                               RechargeField::Standard);
    // Tested ahead of the general validation so that a zero gets its own message. A text that does
    // not parse as an amount falls through to the next check.
    if (const std::optional<Currency> v = Currency::parse(standard); v && v->isZero())
        return RechargeRefusal(QStringLiteral("消费积分标准不能为0！"), texts::CaptionRemind, RefusalIcon::Warning,
                               RechargeField::Standard);
    // The standards check has its own refusal type; its text, caption and icon are copied into one
    // that points at this form's standard box.
    if (auto refused = ValidatePointsStandard(standard, NoPointsWord))
        return RechargeRefusal(refused->text, refused->caption, refused->icon, RechargeField::Standard);
    // Comes last, so when both standard and amount are bad, the standard is reported first.
    if (!BoxValue(in.amount, false))
        return RechargeRefusal(texts::NotMoney, texts::CaptionHint, RefusalIcon::Error, RechargeField::Amount);
    return std::nullopt;
}

ReceiptContent RechargeReceiptContent(const RechargeReceipt &r)
{
    ReceiptContent c;
    // These figures are the ones from before the recharge; only the payment block below shows its
    // effect.
    c.head = {
        QStringLiteral("会员卡号：") + r.hykh,
        QStringLiteral("会员姓名：") + r.hyxm,
        QStringLiteral("卡的类型：") + r.hyklx,
        QStringLiteral("卡的级别：") + r.hykjb,
        QStringLiteral("累计充值：") + fixed2(r.ljczje),
        QStringLiteral("充值次数：") + QString::number(r.czcs),
        (r.countPackage ? QStringLiteral("卡内次数：") : QStringLiteral("卡内余额：")) + fixed2(r.knye_cs),
    };
    // The balance after is the stored balance plus the credit, to the last decimal.
    const Currency after = r.knye_cs + r.credit;
    c.payment = {ReceiptSeparator, QStringLiteral("本次充值：") + fixed2(r.amount)};
    // Uses are printed in shortest form because they can be fractional: 3 on the card plus 6.6667
    // prints as 9.6667, which two decimals could not show. Money keeps two decimals.
    if (r.countPackage)
        c.payment << QStringLiteral("充入次数：") + r.credit.toShortest()
                  << QStringLiteral("充值后的卡内次数：") + after.toShortest();
    else
        c.payment << QStringLiteral("实际金额：") + fixed2(r.credit)
                  << QStringLiteral("充值后的卡内余额：") + fixed2(after);
    c.closing = {ReceiptSeparator, QStringLiteral("收 银 员：") + r.czy, QStringLiteral("收银时间：") + r.moment,
                 ReceiptSeparator};
    return c;
}

// Pairs each text object's name with its value. The names are keys and must match the form's
// objects exactly; the captions among the values switch between uses and money.
QList<QPair<QString, QString>> RechargeTemplateTexts(const RechargeReceipt &r, const QString &gs_name)
{
    const Currency after = r.knye_cs + r.credit;
    return {
        {QStringLiteral("Meo_gsname"), gs_name},
        {QStringLiteral("Meo_hykh"), r.hykh},
        {QStringLiteral("Meo_hyname"), r.hyxm},
        {QStringLiteral("Meo_hyxb"), r.hyxb},
        {QStringLiteral("Meo_hyklx"), r.hyklx},
        {QStringLiteral("Meo_hykjb"), r.hykjb},
        {QStringLiteral("Meo_hyzt"), r.hyzt},
        {QStringLiteral("Meo_knrq_cs"), fixed2(r.knye_cs)},
        {QStringLiteral("Meo_czze"), fixed2(r.ljczje)},
        {QStringLiteral("Meo_czcs"), QString::number(r.czcs)},
        {QStringLiteral("Meo_yhfs"), r.yhsm},
        {QStringLiteral("Meo_czje"), fixed2(r.amount)},
        {QStringLiteral("Meo_czy"), r.czy},
        {QStringLiteral("Meo_sysj"), r.moment},
        {QStringLiteral("Meo_yecstitle"), r.countPackage ? QStringLiteral("剩余次数") : QStringLiteral("卡内余额")},
        {QStringLiteral("Meo_jecstitle"), r.countPackage ? QStringLiteral("充入次数") : QStringLiteral("实际金额")},
        {QStringLiteral("Meo_czhjecstitle"),
         r.countPackage ? QStringLiteral("充值后的卡内次数") : QStringLiteral("充值后的卡内余额")},
        {QStringLiteral("Meoczhje_cs"), r.countPackage ? after.toShortest() : fixed2(after)},
        {QStringLiteral("Meo_czje_cs"), r.countPackage ? r.credit.toShortest() : fixed2(r.credit)},
    };
}

RechargeResult SaveRecharge(const QSqlDatabase &db, const RechargeInput &input, const QString &czy,
                            const RechargePrinter &printer)
{
    RechargeResult result;
    // Everything up to the transaction depends on this call: the two dereferences below assume
    // that amount and standard have already passed.
    if (auto refused = CheckRechargeInput(input)) {
        result.refusal = refused;
        return result;
    }
    const QString amountText = input.amount.trimmed();
    const Currency amount = *BoxValue(amountText, false);
    const PointsRate rate = *ParsePointsStandard(input.standard, NoPointsWord);

    Transaction t(db);
    // The member and its offer as they are now: a sale or another recharge
    // since the form showed them counts, and so does a changed offer.
    const RechargeLookup found = LoadRechargeMember(db, input.hykh.trimmed());
    // Returning here writes nothing, as no statement has changed a table yet.
    if (found.refusal) {
        result.refusal = found.refusal;
        return result;
    }
    // References into found, which still holds the row as read. The update below does not alter
    // them, so the receipt can print the figures from before.
    const MemberRecord &m = found.found->member;
    const Offer &offer = found.found->offer;
    const CreditResult credit = RechargeCredit(offer, amount);
    if (credit.refusal) {
        result.refusal = credit.refusal;
        return result;
    }
    // Points follow the amount paid, not the credit, so an offer's bonus earns none.
    const Currency points = PointsForAmount(amount, rate);

    // The new figures are summed here from the row read inside this
    // transaction, so a sum beyond what an amount can hold is refused whole
    // instead of being stored inexact.
    const Currency balance = m.knye_cs + credit.credit;
    // The total grows by what was paid while the balance grows by the credit: paying 100 at yhl
    // 1.2 adds 100 here and 120 to knye_cs.
    const Currency recharged = m.ljczje + amount;
    const Currency memberPoints = m.hyjf + points;
    QSqlQuery update =
        runQuery(db, QStringLiteral("update hyxx set knye_cs=?, ljczje=?, czcs=czcs+1, hyjf=? where hykh=?"),
                 {balance.toDb(), recharged.toDb(), memberPoints.toDb(), m.hykh});
    // Zero rows means the card was not there to update. Throwing keeps the history, recharge and
    // log rows from being written for a balance that never changed.
    if (update.numRowsAffected() != 1)
        throw DbError(QStringLiteral("没有该会员资料！请检查。"));
    // The recharge row, its points row and its receipt carry one moment.
    const QDateTime now = Clock::now();
    // With no points earned, the history gets no row, though hyjf is still written back with its
    // unchanged sum.
    if (points > Currency())
        members::AppendPointsLog(db, now, members::PointsIncrease, points, m.hykh,
                                 QStringLiteral("会员充值，充入金额：") + amountText + QStringLiteral("，增加【") +
                                     points.toShortest() + QStringLiteral("】个积分"),
                                 czy);
    const bool countPackage = offer.yhzl_type == static_cast<int>(OfferKind::CountPackage);
    // A count package buys uses: it has no bonus in money.
    const QVariant bonus = countPackage ? QVariant() : (credit.credit - amount).toDb();
    // czje is what was paid, sjczje what went on the card, and yhje the difference: 100, 120 and
    // 20 for a deposit at yhl 1.2. SpendToCash stores a difference of 0, a count package stores
    // null.
    runQuery(
        db,
        QStringLiteral("insert into chongzhi (czid, hykh, czje, yhje, sjczje, czy, bz) values (?, ?, ?, ?, ?, ?, ?)"),
        {momentText(now), m.hykh, amount.toDb(), bonus, credit.credit.toDb(), czy,
         CutToColumn(input.remark.trimmed(), QStringLiteral("bz"))});
    // Logged with the amount as typed, inside the same transaction, so the log entry exists only
    // if the recharge does.
    AppendOperationLog(
        db, QStringLiteral("会员〖") + m.hyxm + QStringLiteral("〗充值：") + amountText + QStringLiteral("元"), czy);

    // Runs before the commit on purpose: a failed print throws past the commit.
    if (input.printReceipt) {
        // Filled by position, so the values must follow the field order of RechargeReceipt.
        // Several neighbours share a type, and a swap would still compile.
        const RechargeReceipt receipt{m.hykh,       m.hyxm,    m.hyxb,        m.hyklx, m.hykjb,
                                      m.hyzt,       m.knye_cs, m.ljczje,      m.czcs,  offer.yhsm,
                                      countPackage, amount,    credit.credit, czy,     momentText(now)};
        const BaseSet settings = ReadBaseSet(db);
        if (settings.printtype == 0) {
            // The drawer decision uses the settings that the print call returns, not the copy read
            // just before.
            const BaseSet used = PrintReceiptText(db, RechargeReceiptContent(receipt));
            // Calling an empty std::function throws, and here that would abandon the recharge, so
            // an unset callback is skipped.
            if (used.ismoneybox && printer.drawer)
                printer.drawer();
        } else if (printer.preview) {
            printer.preview(receipt, settings);
        }
    }
    // The last step that can decide the outcome: each return or exception above leaves before it.
    t.commit();

    // Filled only after the commit, so a refused result carries default values in these fields.
    result.hyxm = m.hyxm;
    result.amount = amount;
    result.credit = credit.credit;
    result.points = points;
    return result;
}

QString RechargeQuestion(const QString &hyxm, const QString &amountText)
{
    // Joined by concatenation, so a member name that contains a placeholder such as %1 appears
    // unchanged.
    return QStringLiteral("会员【") + hyxm + QStringLiteral("】充值金额〖") + amountText +
           QStringLiteral("〗元，确认吗？");
}

QString RechargeSavedText(const QString &hyxm)
{
    return QStringLiteral("会员【") + hyxm + QStringLiteral("】充值成功！");
}

} // namespace zv::points
