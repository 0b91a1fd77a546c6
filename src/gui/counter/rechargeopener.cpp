/*
 * Leads from a counter form to a member's recharge window. The operator's right is checked first,
 * then the card; the window is opened by its registered name and given the card number.
 */
#include "gui/counter/rechargeopener.h"

#include "core/members/memberlist.h"
#include "gui/util/commandregistry.h"
#include "gui/util/refusalbox.h"
#include "gui/util/rights.h"

namespace zv::counter
{

void OpenRechargeFromCounterForm(const members::MemberRecord &member)
{
    if (!OperatorHasRight(QStringLiteral("hyyw_hychongzhi")))
        return;
    if (const std::optional<members::ListNotice> refused = members::RechargeRefusal(member)) {
        ShowRefusal(*refused);
        return;
    }
    openTarget(QStringLiteral("Tfrmhychongzhi.ForMember"), {nullptr, member.hykh});
}

} // namespace zv::counter
