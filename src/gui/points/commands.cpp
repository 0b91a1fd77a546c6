#include "gui/points/commands.h"

#include "gui/points/czjc_set.h"
#include "gui/points/hychongzhi.h"
#include "gui/points/hychongzhi_info.h"
#include "gui/points/jf_to_lp.h"
#include "gui/points/jf_to_lp_search.h"
#include "gui/points/lpset.h"
#include "gui/points/standardlist.h"
#include "gui/util/commandregistry.h"

namespace zv::points
{

// The entries of the main window's menus whose windows this subsystem owns.
// Their places in the menus and on the toolbar are the frame's (app/main.cpp).
// An opener stays nullptr until its window is built: the command still checks
// its right. Wiring a window is its opener here, e.g. open<Tfrmhyjb_set>,
// or a lambda that creates the window with what the menu opens it for.
void registerCommands()
{
    // 基础数据(&B)
    registerCommand(menuCommand("Menu_base_dhsp", QStringLiteral("兑换商品资料(&T)"), QStringLiteral("base_dhzlgl"),
                                QStringLiteral("Tfrmlpset")),
                    open<Tfrmlpset>);
    registerCommand(menuCommand("Menu_base_czjckset", QStringLiteral("储值计次设置(&Z)"),
                                QStringLiteral("base_czjcset"), QStringLiteral("Tfrmczjc_set")),
                    open<Tfrmczjc_set>);
    registerCommand(menuCommand("Menu_base_jfset", QStringLiteral("消费金额积分(&J)"), QStringLiteral("base_xfjfset"),
                                QStringLiteral("Tfrmxfjf_set")),
                    open<Tfrmxfjf_set>);
    registerCommand(menuCommand("Menu_base_xfcsjfset", QStringLiteral("消费次数积分(&Y)"),
                                QStringLiteral("base_csjfset"), QStringLiteral("Tfrmjfcs_set")),
                    open<Tfrmjfcs_set>);

    // 会员业务(&M)
    registerCommand(menuCommand("Menu_Member_hycz", QStringLiteral("会员充值(&C)"), QStringLiteral("hyyw_hychongzhi"),
                                QStringLiteral("Tfrmhychongzhi")),
                    [](const CommandCall &) {
                        Tfrmhychongzhi window(RechargeFromMemberList::No);
                        runModal(window);
                    });
    registerCommand(menuCommand("Menu_Member_jfdh", QStringLiteral("积分兑换(&L)"), QStringLiteral("hyyw_hyjfdh"),
                                QStringLiteral("Tfrmjf_to_lp")),
                    [](const CommandCall &) {
                        Tfrmjf_to_lp window(RedemptionFromMainPanel::No);
                        runModal(window);
                    });

    // 统计查询(&T)
    registerCommand(menuCommand("Menu_tj_chongzhiinfo", QStringLiteral("会员充值记录查询(&C)"),
                                QStringLiteral("tjcx_hyczinfo"), QStringLiteral("Tfrmhychongzhi_info")),
                    [](const CommandCall &) {
                        Tfrmhychongzhi_info window(RechargeHistoryOfMember::No);
                        runModal(window);
                    });
    registerCommand(menuCommand("Menu_tj_spdhinfo", QStringLiteral("商品兑换明细查询(&D)"),
                                QStringLiteral("tjcx_spdhmx"), QStringLiteral("Tfrmjf_to_lp_search")),
                    [](const CommandCall &) {
                        Tfrmjf_to_lp_search window(RedemptionHistoryOfMember::No);
                        runModal(window);
                    });

    // Openers other subsystems reach by name, with the member's card number in
    // CommandCall::key; their callers have checked the right and refused the
    // members a recharge refuses.
    // A member list's current member: the card box is read-only; the list
    // re-reads its row once the window is closed.
    registerOpener(QStringLiteral("Tfrmhychongzhi.FromMemberList"), [](const CommandCall &call) {
        Tfrmhychongzhi window(RechargeFromMemberList::Yes, call.key);
        runModal(window);
    });
    // The member of the consumption or count-card form.
    registerOpener(QStringLiteral("Tfrmhychongzhi.ForMember"), [](const CommandCall &call) {
        Tfrmhychongzhi window(RechargeFromMemberList::No, call.key);
        runModal(window);
    });
    // A member list's current member, whose expiry and status the list has checked.
    registerOpener(QStringLiteral("Tfrmjf_to_lp.ForMember"), [](const CommandCall &call) {
        Tfrmjf_to_lp window(RedemptionFromMainPanel::No, call.key);
        runModal(window);
    });
}

} // namespace zv::points
