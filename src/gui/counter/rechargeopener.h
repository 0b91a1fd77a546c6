#pragma once
#include "core/members/memberrecord.h"

namespace zv::counter
{

// 会员充值(F8) of the consumption and count-card forms: the recharge window
// for the member, after the right and the refusals of a card that cannot be
// recharged (the walk-in customer, a discount card, a lost or stopped card).
void OpenRechargeFromCounterForm(const members::MemberRecord &member);

} // namespace zv::counter
