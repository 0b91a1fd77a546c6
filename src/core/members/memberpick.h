#pragma once
#include "core/members/memberlist.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The member picker: a search over three boxes and the refusals of the
// window that opened it.
namespace zv::members
{

// What the picker picks a member for: the window that opened it.
enum class MemberPickPurpose {
    PickMemberForStatus,      // the status window
    PickMemberForCardChange,  // card change or replacement
    PickMemberForRecharge,    // recharge
    PickMemberForTransferOut, // the paying member of a transfer
    PickMemberForTransferIn,  // the receiving member of a transfer
    PickMemberForRedemption,  // points redemption
};

// The picker's search: the card number and the pinyin initials must equal the
// trimmed boxes, the name must contain its box; every filled box must match.
// With all three empty every member is listed.
MemberListQuery SearchPickerList(const QString &hykh, const QString &hyxm, const QString &pyjm);

// Why a member cannot be picked for the purpose (caption "提示"), in the
// purpose's order; nothing when it can. `now` decides expiry.
std::optional<ListNotice> CheckMemberPick(MemberPickPurpose purpose, const MemberRecord &member, const QDateTime &now);
std::optional<ListNotice> CheckMemberPick(MemberPickPurpose purpose, const MemberRecord &member);

} // namespace zv::members
