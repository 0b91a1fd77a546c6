/*
 * Builds the member picker's query from its three boxes and decides whether a found member suits
 * the window that asked. SearchPickerList only composes condition text and bound values, and
 * CheckMemberPick only looks at a record already loaded. Redemption, recharge and the card kind of
 * a paying member are judged by the refusals shared with the lists; the other rules are written
 * out here.
 */
#include "core/members/memberpick.h"

#include "core/members/membertexts.h"
#include "core/util/clock.h"
#include "core/util/criteria.h"
#include "core/util/sql.h"

#include <QStringList>

namespace zv::members
{

MemberListQuery SearchPickerList(const QString &hykh, const QString &hyxm, const QString &pyjm)
{
    const QString k = hykh.trimmed();
    const QString n = hyxm.trimmed();
    const QString p = pyjm.trimmed();
    // Each clause is added together with its value, because the ? marks are filled by position.
    // Card "1001" with initials "zs" gives "hykh=? and pyjm=?" bound to "1001", "zs".
    QStringList clauses;
    MemberListQuery query;
    if (!k.isEmpty()) {
        clauses << QStringLiteral("hykh=?");
        query.binds << k;
    }
    if (!n.isEmpty()) {
        // With a card number or initials their index finds the few members;
        // a name alone reads the names' index instead of every member's row.
        const QString plain = QStringLiteral("hyxm like ? escape '\\'");
        // The name is known to be filled here, so this means it is the only condition. One column
        // is passed to ContainedInIndexedColumns, so the single bound pattern fits both that
        // condition and walkWhere.
        const bool alone = k.isEmpty() && p.isEmpty();
        clauses << (alone ? ContainedInIndexedColumns({QStringLiteral("hyxm")}) : plain);
        query.binds << criteria::containing(n);
        query.rowsByKey = alone;
        if (alone)
            query.walkWhere = plain;
    }
    if (!p.isEmpty()) {
        clauses << QStringLiteral("pyjm=?");
        query.binds << p;
    }
    // No box filled: every member (the card number is never missing).
    query.where = clauses.join(QStringLiteral(" and "));
    return query;
}

std::optional<ListNotice> CheckMemberPick(MemberPickPurpose purpose, const MemberRecord &m, const QDateTime &now)
{
    const auto warn = [](const QString &text) { return ListNotice{text, texts::CaptionHint, RefusalIcon::Warning}; };
    // Used by the status, card change and transfer-in cases, where it comes first: a walk-in
    // member with a stopped card gets the walk-in text.
    const bool walkIn = IsWalkInMember(m.hyxm);
    switch (purpose) {
    case MemberPickPurpose::PickMemberForRedemption:
        return RedemptionRefusal(m, now);
    case MemberPickPurpose::PickMemberForStatus:
        if (walkIn)
            return warn(refusals::WalkInStatus);
        break;
    case MemberPickPurpose::PickMemberForCardChange:
        if (walkIn)
            return warn(refusals::WalkInCardChange);
        // This notice gives only its text and leaves the caption and icon at their defaults,
        // unlike those made by warn.
        if (m.hyzt == cardstatus::Stopped || m.hyzt == cardstatus::Lost)
            return ListNotice{QStringLiteral("该会员已经停用或挂失，不能换卡或补卡！")};
        break;
    case MemberPickPurpose::PickMemberForRecharge:
        return RechargeRefusal(m);
    case MemberPickPurpose::PickMemberForTransferOut:
        // The card kind is judged before the status, so a lost card of a refused kind is reported
        // for its kind.
        if (auto refusal = TransferKindRefusal(m))
            return refusal;
        if (m.hyzt == cardstatus::Lost)
            return warn(QStringLiteral("该会员卡已挂失，不能转帐！"));
        if (m.hyzt == cardstatus::Stopped)
            return warn(QStringLiteral("该会员卡已停用，不能转帐！"));
        break;
    case MemberPickPurpose::PickMemberForTransferIn:
        // A stopped or lost stored-value card may receive; the paying card is compared by the transfer itself.
        if (walkIn)
            return warn(refusals::WalkInTransfer);
        // Stricter than CardHoldsValue: a count card is refused here although it carries a
        // balance.
        if (m.hyklx != cardkind::StoredValue)
            return warn(QStringLiteral("必须是储值卡才能转帐！"));
        break;
    }
    return std::nullopt;
}

std::optional<ListNotice> CheckMemberPick(MemberPickPurpose purpose, const MemberRecord &member)
{
    return CheckMemberPick(purpose, member, Clock::now());
}

} // namespace zv::members
