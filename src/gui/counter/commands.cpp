#include "counter/commands.h"

#include "counter/counterview.h"
#include "util/commandregistry.h"
#include "util/mainviews.h"

namespace zv::counter
{

// The entries of the main window's menus whose windows this subsystem owns.
// Their places in the menus and on the toolbar are the frame's (app/main.cpp).
// An opener stays nullptr until its window is built: the command still checks
// its right. Wiring a window is its opener here, e.g. open<Tfrmhyjb_set>,
// or a lambda that creates the window with what the menu opens it for.
void registerCommands()
{
    // 基础数据(&B) / 消费记录(&X): the counter view's own commands
    registerCommand(menuCommand("Menu_base_xiaofei_add", QStringLiteral("新增消费(&A)"), QStringLiteral("base_addxf"),
                                QStringLiteral("TfrmMain.BtnaddxfClick"), CommandStep::ShowCounterView),
                    nullptr);

    // The counter's own handlers check their rights.
    registerCommand(menuCommand("Menu_base_xiaofei_edit", QStringLiteral("编辑消费(&E)"), QString(),
                                QStringLiteral("TfrmMain.pop_editxfClick")),
                    nullptr);
    registerCommand(menuCommand("Menu_base_xiaofei_delete", QStringLiteral("删除消费(&D)"), QString(),
                                QStringLiteral("TfrmMain.pop_deletexfClick")),
                    nullptr);
    registerCommand(menuCommand("Menu_base_xiaofei_hyth", QStringLiteral("会员退货(&T)"), QString(),
                                QStringLiteral("TfrmMain.pop_hythClick")),
                    nullptr);

    registerMainView(MainView::Counter,
                     [](MainWindowApi &main, QWidget *parent) { return new CounterView(main, parent); });
}

} // namespace zv::counter
