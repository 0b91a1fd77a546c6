#include "gui/counter/commands.h"

#include "core/members/memberrecord.h"
#include "gui/counter/counterview.h"
#include "gui/counter/hyth.h"
#include "gui/counter/hyxf_jck.h"
#include "gui/util/commandregistry.h"
#include "gui/util/mainviews.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

namespace zv::counter
{

namespace
{

// The counter view of the main window a command runs in; null when there is none.
CounterView *counterView(const CommandCall &call)
{
    return call.main ? qobject_cast<CounterView *>(call.main->viewContent(MainView::Counter)) : nullptr;
}

// The counter's commands work on the member its panel shows, with the counter view showing.
Opener onCounterView(void (CounterView::*command)())
{
    return [command](const CommandCall &call) {
        if (CounterView *view = counterView(call)) {
            call.main->BtnhyxfClick();
            (view->*command)();
        }
    };
}

} // namespace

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
                    onCounterView(&CounterView::BtnaddxfClick));

    // The counter's own handlers check their rights.
    registerCommand(menuCommand("Menu_base_xiaofei_edit", QStringLiteral("编辑消费(&E)"), QString(),
                                QStringLiteral("TfrmMain.pop_editxfClick")),
                    onCounterView(&CounterView::pop_editxfClick));
    registerCommand(menuCommand("Menu_base_xiaofei_delete", QStringLiteral("删除消费(&D)"), QString(),
                                QStringLiteral("TfrmMain.pop_deletexfClick")),
                    onCounterView(&CounterView::pop_deletexfClick));
    registerCommand(menuCommand("Menu_base_xiaofei_hyth", QStringLiteral("会员退货(&T)"), QString(),
                                QStringLiteral("TfrmMain.pop_hythClick")),
                    onCounterView(&CounterView::pop_hythClick));

    // The main window's keys that belong to the counter: F2, F4, F9 and Home
    // show the counter view first; F6 acts only while it shows (the frame decides).
    registerOpener(QStringLiteral("TfrmMain.BtndhspClick"), onCounterView(&CounterView::BtndhspClick));
    registerOpener(QStringLiteral("TfrmMain.BtnliulanClick"), onCounterView(&CounterView::BtnliulanClick));
    registerOpener(QStringLiteral("TfrmMain.BtnclearClick"), onCounterView(&CounterView::BtnclearClick));
    registerOpener(QStringLiteral("TfrmMain.WalkInMember"), onCounterView(&CounterView::walkInMember));

    // The count-card form and the return form, opened by the counter for the
    // member its panel shows (CommandCall::key), directly or after the
    // member's password; the panel follows what they saved.
    registerOpener(QStringLiteral("Tfrmhyxf_jck"), [](const CommandCall &call) {
        if (const std::optional<CountCardBill> used = RunCountCardForm(call.key))
            if (CounterView *view = counterView(call))
                view->applyMemberFigures(call.key, used->member, CounterView::FiguresFrom::CountCardUse);
    });
    registerOpener(QStringLiteral("Tfrmhyth"), [](const CommandCall &call) {
        const std::optional<members::MemberRecord> m = members::LoadMember(DM->ADOC1(), call.key);
        if (!m)
            return;
        if (const std::optional<ReturnBill> returned =
                RunReturnForm(SaleMemberFromRow(*m, LevelDiscount(DM->ADOC1(), m->hykjb))))
            if (CounterView *view = counterView(call))
                view->applyMemberFigures(call.key, returned->member,
                                         returned->toCard ? CounterView::FiguresFrom::CardReturn
                                                          : CounterView::FiguresFrom::CashReturn);
    });

    registerMainView(MainView::Counter,
                     [](MainWindowApi &main, QWidget *parent) { return new CounterView(main, parent); });
}

} // namespace zv::counter
