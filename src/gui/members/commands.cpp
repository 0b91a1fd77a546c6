#include "gui/members/commands.h"

#include "gui/members/hyfz.h"
#include "gui/members/hygbfinfo.h"
#include "gui/members/hygl.h"
#include "gui/members/hyhk_bk.h"
#include "gui/members/hyjb_set.h"
#include "gui/members/hyxxinfo.h"
#include "gui/members/hyzt_set.h"
#include "gui/members/inputpass.h"
#include "gui/members/memberlistcommands.h"
#include "gui/members/memberview.h"
#include "gui/members/mrsjtx_alert.h"
#include "gui/members/sjtx.h"
#include "gui/util/commandregistry.h"
#include "gui/util/mainviews.h"
#include "gui/util/msgbox.h"

namespace zv::members
{

namespace
{

// The member view of the main window a command runs in; null when there is none.
MemberView *memberView(const CommandCall &call)
{
    return call.main ? qobject_cast<MemberView *>(call.main->viewContent(MainView::Members)) : nullptr;
}

// The menus' member commands act on the member view's list and current row.
void onMemberView(const CommandCall &call, void (MemberView::*command)())
{
    if (MemberView *view = memberView(call))
        (view->*command)();
}

void openMemberListWindow(const CommandCall &call)
{
    Tfrmhygl window;
    runModal(window);
    // The member view shows the list as the window left it.
    if (MemberView *view = memberView(call); view && view->listLoaded())
        view->adoptListState(window.listState());
}

// A booked transfer changed two balances: the member view's list shows them.
void openTransfer(const CommandCall &call)
{
    Tfrminputpass window;
    runModal(window);
    if (MemberView *view = memberView(call); window.transferred() && view && view->listLoaded()) {
        try {
            view->list().reopen();
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
    }
}

} // namespace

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
                    open<Tfrmsjtx>);
    // The main window's start-up task opens the daily reminder through this opener too.
    registerCommand(menuCommand("Menu_system_todayalert", QStringLiteral("每日提醒(&D)"), QStringLiteral("xtgl_mrtx"),
                                QStringLiteral("Tfrmmrsjtx_alert")),
                    open<Tfrmmrsjtx_alert>);

    // 基础数据(&B): the member view's own commands, after the member list is loaded
    registerCommand(menuCommand("Menu_base_member_add", QStringLiteral("新增会员(&A)"), QStringLiteral("base_addhy"),
                                QStringLiteral("TfrmMain.pop4_member_addClick"), CommandStep::LoadMemberList),
                    [](const CommandCall &call) { onMemberView(call, &MemberView::pop4_member_addClick); });
    registerCommand(menuCommand("Menu_base_member_edit", QStringLiteral("编辑会员(&E)"), QStringLiteral("base_edithy"),
                                QStringLiteral("TfrmMain.pop4_member_editClick"), CommandStep::LoadMemberList),
                    [](const CommandCall &call) { onMemberView(call, &MemberView::pop4_member_editClick); });
    registerCommand(menuCommand("Menu_base_member_delete", QStringLiteral("删除会员(&D)"),
                                QStringLiteral("base_deletehy"), QStringLiteral("TfrmMain.pop4_member_deleteClick"),
                                CommandStep::LoadMemberList),
                    [](const CommandCall &call) { onMemberView(call, &MemberView::pop4_member_deleteClick); });
    registerCommand(menuCommand("Menu_base_hykjb", QStringLiteral("会员卡级别设置(&D)"),
                                QStringLiteral("base_hykjbset"), QStringLiteral("Tfrmhyjb_set")),
                    open<Tfrmhyjb_set>);
    registerCommand(menuCommand("Menu_base_hyfz", QStringLiteral("会员分组设置(&F)"), QStringLiteral("base_hyfzset"),
                                QStringLiteral("Tfrmhyfz")),
                    open<Tfrmhyfz>);

    // 会员业务(&M)
    registerCommand(menuCommand("Menu_Member_hygl", QStringLiteral("会员资料管理(&M)"), QStringLiteral("hyyw_hyxx"),
                                QStringLiteral("Tfrmhygl")),
                    openMemberListWindow);
    registerCommand(menuCommand("Menu_Member_hyzt", QStringLiteral("会员状态设置(&T)"), QStringLiteral("hyyw_hyztset"),
                                QStringLiteral("Tfrmhyzt_set")),
                    open<Tfrmhyzt_set>);
    registerCommand(menuCommand("Menu_Member_hyhkbk", QStringLiteral("会员换卡、补卡(&H)"),
                                QStringLiteral("hyyw_hyhk_bk"), QStringLiteral("Tfrmhyhk_bk")),
                    open<Tfrmhyhk_bk>);
    registerCommand(menuCommand("Menu_Member_hyzz", QStringLiteral("会员转帐(&Z)"), QStringLiteral("hyyw_hyzz"),
                                QStringLiteral("Tfrminputpass")),
                    openTransfer);

    // 统计查询(&T)
    registerCommand(menuCommand("Menu_tj_memberinfo", QStringLiteral("会员情况查询(&I)"), QStringLiteral("tjcx_hyinfo"),
                                QStringLiteral("Tfrmhyxxinfo")),
                    open<Tfrmhyxxinfo>);
    registerCommand(menuCommand("Menu_tj_hyhk_bk", QStringLiteral("会员卡工本费查询(&K)"),
                                QStringLiteral("tjcx_hygbfinfo"), QStringLiteral("Tfrmhygbfinfo")),
                    open<Tfrmhygbfinfo>);

    // The main window's keys: F5 (the counter's "新增会员(F5)") and F8 in either
    // view, Del in the member view.
    registerOpener(QStringLiteral("TfrmMain.BtnaddmemberClick"),
                   [](const CommandCall &call) { onMemberView(call, &MemberView::BtnaddmemberClick); });
    registerOpener(QStringLiteral("TfrmMain.BtnchongzhiClick"),
                   [](const CommandCall &call) { onMemberView(call, &MemberView::BtnchongzhiClick); });

    registerMainView(MainView::Members,
                     [](MainWindowApi &main, QWidget *parent) { return new MemberView(main, parent); });
}

} // namespace zv::members
