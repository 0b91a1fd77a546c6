#include "counter/rechargeopener.h"

#include "members/memberlist.h"
#include "util/commandregistry.h"
#include "util/msgbox.h"
#include "util/rights.h"

namespace zv::counter
{

void OpenRechargeFromCounterForm(const members::MemberRecord &member)
{
    if (!OperatorHasRight(QStringLiteral("hyyw_hychongzhi")))
        return;
    if (const std::optional<members::ListNotice> refused = members::RechargeRefusal(member)) {
        Msg::warning(refused->text);
        return;
    }
    openTarget(QStringLiteral("Tfrmhychongzhi.ForMember"), {nullptr, member.hykh});
}

} // namespace zv::counter
