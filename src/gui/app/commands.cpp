/*
 * Fills the command registry with the frame's own menu commands and runs commands by name.
 * registerCommands pairs each menu entry with an opener, and RunCommand later looks the entry up,
 * checks its right, carries out its step and calls the opener through its target. The toolbar
 * tables hold only names, which lead to the same commands as the menus. registerCommands has to
 * run before RunCommand can find the entries it adds. The helpers at the end start desktop
 * programs and the help file.
 */
#include "gui/app/commands.h"

#include "core/util/texts.h"
#include "gui/app/about.h"
#include "gui/app/databackup.h"
#include "gui/app/dataclearall.h"
#include "gui/app/datacompress.h"
#include "gui/app/datarestore.h"
#include "gui/app/gsxx.h"
#include "gui/app/likai.h"
#include "gui/app/relogin.h"
#include "gui/app/rzinfo.h"
#include "gui/app/setquanxian.h"
#include "gui/app/setquanxian_add.h"
#include "gui/app/setquanxian_edit.h"
#include "gui/app/systemset.h"
#include "gui/app/wnl.h"
#include "gui/app/zdsz.h"
#include "gui/util/msgbox.h"
#include "gui/util/rights.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace zv
{
namespace
{

const QString ShiftHandoverQuestion = QStringLiteral("现在交班吗？");

using S = QString;
// QStringLiteral accepts only a literal, so the shorthand must be a macro rather than a function;
// it is undefined again at the end.
#define T(x) QStringLiteral(x)

// The settings and company windows tell when the names in the caption changed;
// the main window that ran the command rebuilds it.
template <class W> void openRebuildingCaption(const CommandCall &call)
{
    // W needs a captionChanged signal. The window lives on the stack until runModal returns, and
    // as the connection's context object it takes the connection with it, so main is not called
    // through it afterwards.
    W window;
    if (MainWindowApi *main = call.main)
        QObject::connect(&window, &W::captionChanged, &window, [main] {
            // An exception must not leave a slot and pass through Qt's event loop, so a failed
            // rebuild is shown here and the settings window stays usable.
            try {
                main->RebuildCaption();
            } catch (const std::exception &e) {
                Msg::showException(e);
            }
        });
    runModal(window);
}

// A change of operator shows the new operator in the status bar of the main window that ran it.
void openRelogin(const CommandCall &call)
{
    // Shared by the change of operator and the start of a shift handover, which differ only in
    // right and step. openTarget receives just the target name, so both entries that name
    // Tfrmrelogin must register this same opener.
    Tfrmrelogin window;
    if (MainWindowApi *main = call.main)
        QObject::connect(&window, &Tfrmrelogin::operatorChanged, &window, [main] { main->ShowOperatorPanel(); });
    runModal(window);
}

} // namespace

namespace app
{

// The third argument is the right that RunCommand checks; S() leaves it empty, and the command
// then runs without a check. The last names the target handed to openTarget, which need not be a
// window: compaction, calculator and website are plain function calls.
void registerCommands()
{
    // 系统管理(&S)
    registerCommand(menuCommand("Menu_system_likai", T("暂时离开(&L)"), S(), T("Tfrmlikai")), open<Tfrmlikai>);
    registerCommand(menuCommand("Menu_system_relogin", T("更换操作员(&R)"), S(), T("Tfrmrelogin")), openRelogin);
    // Its EdtName gets CurrentOperator before showing.
    registerCommand(
        menuCommand("Menu_system_passedit", T("修改口令(&P)"), T("xtgl_modi_pass"), T("Tfrmsetquanxian_edit")),
        open<Tfrmsetquanxian_edit>);
    registerCommand(menuCommand("Menu_system_czy_add_edit", T("添加或删除操作员(&A)"), T("xtgl_add_edit_user"),
                                T("Tfrmsetquanxian_add")),
                    open<Tfrmsetquanxian_add>);
    registerCommand(
        menuCommand("Menu_system_czy_quanxian", T("设置操作员权限(&Q)"), T("xtgl_setquanxian"), T("Tfrmsetquanxian")),
        open<Tfrmsetquanxian>);
    registerCommand(menuCommand("Menu_system_xtcs_set", T("系统参数(&C)"), T("xtgl_xtcs"), T("Tfrmsystemset")),
                    openRebuildingCaption<Tfrmsystemset>);
    registerCommand(menuCommand("Menu_system_xtrz", T("系统日志(&Z)"), T("xtgl_xtrz"), T("Tfrmrzinfo")),
                    open<Tfrmrzinfo>);
    // RunCommand first checks xtgl_ksjb, then asks the handover question, and only a Yes reaches
    // the operator window.
    registerCommand(menuCommand("Menu_system_jbgl_startjb", T("开始交班(&B)"), T("xtgl_ksjb"), T("Tfrmrelogin"),
                                CommandStep::AskShiftHandover),
                    openRelogin);
    // Without a main window there is nothing to close, so the opener does nothing, although
    // RunCommand still returns true.
    registerCommand(menuCommand("Menu_system_exit", T("退出系统(&X)"), S(), T("close")), [](const CommandCall &call) {
        if (call.main)
            call.main->requestClose();
    });

    // 基础数据(&B)
    registerCommand(menuCommand("Menu_base_gsxxedit", T("公司信息修改(&E)"), T("base_gsxxedit"), T("Tfrmgsxx")),
                    openRebuildingCaption<Tfrmgsxx>);
    registerCommand(menuCommand("Menu_base_zdy", T("自定义字段设置(&C)"), T("base_zdyset"), T("Tfrmzdsz")),
                    open<Tfrmzdsz>);

    // 数据维护(&D)
    registerCommand(menuCommand("Menu_data_backup", T("数据备份(&B)"), T("sjwh_sjbf"), T("Tfrmdatabackup")),
                    open<Tfrmdatabackup>);
    registerCommand(menuCommand("Menu_data_restore", T("数据恢复(&R)"), T("sjwh_sjhf"), T("Tfrmdatarestore")),
                    open<Tfrmdatarestore>);
    registerCommand(menuCommand("Menu_data_compress", T("数据压缩和修复(&Y)"), T("sjwh_sjys"), T("compaction")),
                    [](const CommandCall &) { CompactDataFiles(); });
    registerCommand(menuCommand("Menu_data_clearall", T("数据初始化(&C)"), T("sjwh_sjcsh"), T("Tfrmdataclearall")),
                    open<Tfrmdataclearall>);

    // 实用工具(&L)
    registerCommand(menuCommand("Menu_tools_jsq", T("计算器(&C)"), S(), T("calculator")),
                    [](const CommandCall &) { StartCalculator(); });
    registerCommand(menuCommand("Menu_tools_jsb", T("记事本(&S)"), S(), T("texteditor")),
                    [](const CommandCall &) { StartTextEditor(); });
    registerCommand(menuCommand("Menu_tools_wnl", T("万年历(&W)"), S(), T("Tfrmwnl")), open<Tfrmwnl>);

    // 帮助(&H)
    Command help = menuCommand("Menu_help_shuming", T("使用说明"), S(), T("helpfile"));
    // The shortcut is set on the local entry before it is registered, since findCommand gives back
    // a const one.
    help.shortcut = QKeySequence(Qt::Key_F1);
    registerCommand(help, [](const CommandCall &) { OpenHelpFile(); });
    registerCommand(menuCommand("Menu_help_vistweb", T("访问我们网站(&V)"), S(), T("website")),
                    [](const CommandCall &) { OpenProductWebSite(); });
    registerCommand(menuCommand("Menu_help_about", T("关于(&A)"), S(), T("Tfrmabout")), open<Tfrmabout>);
}

} // namespace app

bool RunCommand(const QString &name, MainWindowApi *main)
{
    // A name that was never registered ends here with false and no message.
    const Command *c = findCommand(name);
    if (!c)
        return false;
    // Read afresh at every command, so a right revoked meanwhile refuses at once.
    if (!c->right.isEmpty() && !OperatorHasRight(c->right))
        return false;

    // Steps come after the right, so a refused operator neither sees a question nor has the view
    // changed. The two view steps are skipped when main is null and the command still goes on; the
    // handover question is asked either way, and only it can stop the command here.
    switch (c->step) {
    case CommandStep::None:
        break;
    case CommandStep::LoadMemberList:
        // The list is loaded only when it is not there yet, so repeated commands do not load it
        // again.
        if (main && !main->memberListLoaded())
            main->BtnhyglClick();
        break;
    case CommandStep::ShowCounterView:
        if (main && main->memberViewShowing())
            main->BtnhyxfClick();
        break;
    case CommandStep::AskShiftHandover:
        if (Msg::question(ShiftHandoverQuestion, texts::CaptionHint, Msg::Button::Yes) != Msg::Button::Yes)
            return false;
        break;
    }

    // The entry may be replaced while its window is open; work on a copy.
    const Command command = *c;
    // main may be null here, which is why the openers test call.main before using it.
    CommandCall call;
    call.main = main;
    openTarget(command.target, call);
    return true;
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. The empty entries are the separators. TBtn_Jbgl has a name but no command, because it
// opens the menu of toolbarMenuItems.
const std::vector<ToolButtonDef> &toolbarTable()
{
    static const std::vector<ToolButtonDef> table = {
        {},
        {T("TBtn_LiKai"), T("暂时离开"), T("暂时离开系统"), T("Menu_system_likai")},
        {T("TBtn_ReLogin"), T("重新登陆"), T("重新登陆系统"), T("Menu_system_relogin")},
        {},
        {T("TBtn_Hyxx"), T("会员资料"), T("会员资料管理"), T("Menu_Member_hygl")},
        {T("TBtn_Spzl"), T("商品资料"), T("商品资料管理"), T("Menu_base_spzl")},
        {T("TBtn_Ghs"), T("供货商"), T("供货商资料"), T("Menu_base_ghs")},
        {T("TBtn_Kcalert"), T("库存警戒"), T("库存警戒消费商品查询"), T("Menu_spgl_kcalert")},
        {},
        {T("TBtn_Hycz"), T("会员充值"), T("会员充值"), T("Menu_Member_hycz")},
        {T("TBtn_Jfdh"), T("兑换商品"), T("会员积分兑换商品"), T("Menu_Member_jfdh")},
        {T("TBtn_Jbgl"), T("交班管理"), T("操作员交班"), S()},
        {T("TBtn_Sjtx"), T("事件提醒"), T("到期事件提醒"), T("Menu_system_alert")},
        {},
        {T("TBtn_Buckup"), T("数据备份"), T("数据备份"), T("Menu_data_backup")},
        {T("TBtn_Help"), T("使用帮助"), T("使用说明"), T("Menu_help_shuming")},
        {},
        {T("TBtn_Exit"), T("退出"), T("退出系统"), T("Menu_system_exit")},
    };
    return table;
}

const std::vector<ToolMenuItemDef> &toolbarMenuItems()
{
    static const std::vector<ToolMenuItemDef> items = {
        {T("pop_jbtj"), T("交班统计"), T("Menu_system_jbgl_tongji")},
        {T("pop_ksjb"), T("开始交班"), T("Menu_system_jbgl_startjb")},
    };
    return items;
}

// The order of names decides, not the order of the search paths: with gedit and kate installed but
// not gnome-text-editor, the editor list yields gedit. An empty searchPaths makes Qt look in PATH;
// when nothing is found the result is an empty string.
QString firstInstalledProgram(const QStringList &names, const QStringList &searchPaths)
{
    for (const QString &name : names) {
        const QString path = QStandardPaths::findExecutable(name, searchPaths);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

namespace
{
// The program is started detached, so it keeps running after this one ends. When none is installed
// nothing happens.
void startFirstOf(const QStringList &names)
{
    const QString program = firstInstalledProgram(names);
    if (!program.isEmpty())
        QProcess::startDetached(program, {});
}
} // namespace

void StartCalculator()
{
    startFirstOf({T("gnome-calculator"), T("kcalc"), T("galculator"), T("mate-calc"), T("qalculate-gtk"), T("xcalc")});
}

void StartTextEditor()
{
    startFirstOf({T("gnome-text-editor"), T("gedit"), T("kate"), T("kwrite"), T("mousepad"), T("pluma"), T("xed"),
                  T("featherpad"), T("leafpad"), T("xedit")});
}

void OpenHelpFile()
{
    // The path is built from the executable's folder, so the current working directory has no
    // influence. The result of openUrl is dropped, which keeps a missing file silent.
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath()).filePath(T("help.chm"))));
}

#undef T

} // namespace zv
