#include "points/commands.h"

#include "util/commandregistry.h"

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
                    nullptr);
    registerCommand(menuCommand("Menu_base_czjckset", QStringLiteral("储值计次设置(&Z)"),
                                QStringLiteral("base_czjcset"), QStringLiteral("Tfrmczjc_set")),
                    nullptr);
    registerCommand(menuCommand("Menu_base_jfset", QStringLiteral("消费金额积分(&J)"), QStringLiteral("base_xfjfset"),
                                QStringLiteral("Tfrmxfjf_set")),
                    nullptr);
    registerCommand(menuCommand("Menu_base_xfcsjfset", QStringLiteral("消费次数积分(&Y)"),
                                QStringLiteral("base_csjfset"), QStringLiteral("Tfrmjfcs_set")),
                    nullptr);

    // 会员业务(&M)
    registerCommand(menuCommand("Menu_Member_hycz", QStringLiteral("会员充值(&C)"), QStringLiteral("hyyw_hychongzhi"),
                                QStringLiteral("Tfrmhychongzhi")),
                    nullptr);
    registerCommand(menuCommand("Menu_Member_jfdh", QStringLiteral("积分兑换(&L)"), QStringLiteral("hyyw_hyjfdh"),
                                QStringLiteral("Tfrmjf_to_lp")),
                    nullptr);

    // 统计查询(&T)
    registerCommand(menuCommand("Menu_tj_chongzhiinfo", QStringLiteral("会员充值记录查询(&C)"),
                                QStringLiteral("tjcx_hyczinfo"), QStringLiteral("Tfrmhychongzhi_info")),
                    nullptr);
    registerCommand(menuCommand("Menu_tj_spdhinfo", QStringLiteral("商品兑换明细查询(&D)"),
                                QStringLiteral("tjcx_spdhmx"), QStringLiteral("Tfrmjf_to_lp_search")),
                    nullptr);
}

} // namespace zv::points
