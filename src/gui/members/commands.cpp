#include "members/commands.h"

#include "members/hyfz.h"
#include "members/hyjb_set.h"
#include "members/memberview.h"
#include "util/commandregistry.h"
#include "util/mainviews.h"

namespace zv::members
{

// The entries of the main window's menus whose windows this subsystem owns.
// Their places in the menus and on the toolbar are the frame's (app/main.cpp).
// An opener stays nullptr until its window is built: the command still checks
// its right. Wiring a window is its opener here, e.g. open<Tfrmhyjb_set>,
// or a lambda that creates the window with what the menu opens it for.
void registerCommands()
{
    // 系统管理(&S)
    registerCommand(menuCommand("Menu_system_alert", QStringLiteral("事件提醒(&T)"), QStringLiteral("xtgl_sjtx"),
                                QStringLiteral("Tfrmsjtx")),
                    nullptr);
    // The main window's start-up task opens the daily reminder through this opener too.
    registerCommand(menuCommand("Menu_system_todayalert", QStringLiteral("每日提醒(&D)"), QStringLiteral("xtgl_mrtx"),
                                QStringLiteral("Tfrmmrsjtx_alert")),
                    nullptr);

    // 基础数据(&B): the member view's own commands, after the member list is loaded
    registerCommand(menuCommand("Menu_base_member_add", QStringLiteral("新增会员(&A)"), QStringLiteral("base_addhy"),
                                QStringLiteral("TfrmMain.pop4_member_addClick"), CommandStep::LoadMemberList),
                    nullptr);
    registerCommand(menuCommand("Menu_base_member_edit", QStringLiteral("编辑会员(&E)"), QStringLiteral("base_edithy"),
                                QStringLiteral("TfrmMain.pop4_member_editClick"), CommandStep::LoadMemberList),
                    nullptr);
    registerCommand(menuCommand("Menu_base_member_delete", QStringLiteral("删除会员(&D)"),
                                QStringLiteral("base_deletehy"), QStringLiteral("TfrmMain.pop4_member_deleteClick"),
                                CommandStep::LoadMemberList),
                    nullptr);
    registerCommand(menuCommand("Menu_base_hykjb", QStringLiteral("会员卡级别设置(&D)"),
                                QStringLiteral("base_hykjbset"), QStringLiteral("Tfrmhyjb_set")),
                    open<Tfrmhyjb_set>);
    registerCommand(menuCommand("Menu_base_hyfz", QStringLiteral("会员分组设置(&F)"), QStringLiteral("base_hyfzset"),
                                QStringLiteral("Tfrmhyfz")),
                    open<Tfrmhyfz>);

    // 会员业务(&M)
    registerCommand(menuCommand("Menu_Member_hygl", QStringLiteral("会员资料管理(&M)"), QStringLiteral("hyyw_hyxx"),
                                QStringLiteral("Tfrmhygl")),
                    nullptr);
    registerCommand(menuCommand("Menu_Member_hyzt", QStringLiteral("会员状态设置(&T)"), QStringLiteral("hyyw_hyztset"),
                                QStringLiteral("Tfrmhyzt_set")),
                    nullptr);
    registerCommand(menuCommand("Menu_Member_hyhkbk", QStringLiteral("会员换卡、补卡(&H)"),
                                QStringLiteral("hyyw_hyhk_bk"), QStringLiteral("Tfrmhyhk_bk")),
                    nullptr);
    registerCommand(menuCommand("Menu_Member_hyzz", QStringLiteral("会员转帐(&Z)"), QStringLiteral("hyyw_hyzz"),
                                QStringLiteral("Tfrminputpass")),
                    nullptr);

    // 统计查询(&T)
    registerCommand(menuCommand("Menu_tj_memberinfo", QStringLiteral("会员情况查询(&I)"), QStringLiteral("tjcx_hyinfo"),
                                QStringLiteral("Tfrmhyxxinfo")),
                    nullptr);
    registerCommand(menuCommand("Menu_tj_hyhk_bk", QStringLiteral("会员卡工本费查询(&K)"),
                                QStringLiteral("tjcx_hygbfinfo"), QStringLiteral("Tfrmhygbfinfo")),
                    nullptr);

    registerMainView(MainView::Members,
                     [](MainWindowApi &main, QWidget *parent) { return new MemberView(main, parent); });
}

} // namespace zv::members
