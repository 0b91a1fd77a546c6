// Every right of the operator table, proven on every place that runs its
// command: menu items, tool buttons, hot keys, pop-up items and the buttons of
// the windows. A right revoked alone refuses exactly its own commands with the
// one refusal, writes nothing and opens nothing; every other command still
// runs; the administrator keeps them all.
#include "../../core/members/memberlistfixture.h"
#include "core/counter/countermember.h"
#include "core/members/memberrecord.h"
#include "core/util/permissions.h"
#include "core/util/texts.h"
#include "gui/app/main.h"
#include "gui/counter/counterview.h"
#include "gui/counter/hyxf.h"
#include "gui/counter/hyxf_jck.h"
#include "gui/goods/cgrk_manage.h"
#include "gui/goods/cgth_manage.h"
#include "gui/goods/ghsxx.h"
#include "gui/goods/ghsyfk.h"
#include "gui/goods/ghsysk.h"
#include "gui/goods/kctj.h"
#include "gui/goods/spzl.h"
#include "gui/goods/spzl_alert.h"
#include "gui/members/hygl.h"
#include "gui/members/hygl_add.h"
#include "gui/members/memberview.h"
#include "gui/points/hychongzhi.h"
#include "gui/reports/shouru_zhichu_info.h"
#include "gui/util/commandregistry.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/mainviews.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "repeats.h"
#include "systemtest.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QSet>
#include <QTest>

#include <functional>
#include <iostream>
#include <memory>
#include <vector>

namespace rights_test
{

using namespace zv;

namespace
{

// blocked() looks for this exact wording among the messages a run shows. If the program words its
// refusal differently, refused places count as running, and the tests that expect a refusal fail.
const QString NoRight = QStringLiteral("对不起，您没有这个权限！");
// The operator logged in for the tests and the one whose rights m_rights changes.
const QString Clerk = QStringLiteral("收银员");

// Fixture that turns each guarded place into a run that can be repeated under different rights. A
// test sets the clerk's rights through m_rights, hands a row of sources() to runSource(), and
// reads the Outcome: the messages shown, the dialogs opened, the commands only recorded, and
// whether a box was found disabled. The rows act on one main window made in SetUp() or on windows
// they build themselves. Member rows rely on the cards A001 and A005 of the base fixture's data.
class Rights : public zv::test::MemberListData
{
protected:
    void SetUp() override
    {
        // The base sets up first, since the lines below already write through db().
        MemberListData::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 10), QTime(12, 0, 0)));
        runQuery(db(), QStringLiteral("insert into czjcset (yhmc, yhzl, yhzl_type, yhsm, yhl, ljxf, yhje_cs) values "
                                      "('存款优惠', '存款优惠', 0, '原价', 10000, 0, 0)"));
        // Windows are shown through ModalScript and closed at once; what is
        // no window (compaction, the exit sequence, outside programs) is only recorded.
        m_saved = commandOpeners();
        // The opener table was copied to m_saved just before, so these replacements can be undone.
        // The lambda takes name by value because the loop variable is gone by the time a command
        // runs, and it writes to m_opened through this.
        for (const char *target : {"compaction", "close", "calculator", "texteditor", "helpfile", "website"}) {
            const QString name = QString::fromLatin1(target);
            commandOpeners()[name] = [this, name](const CommandCall &) { m_opened << name; };
        }
        // Later changes of rights go through this object, while the login and the main window made
        // here stay for the whole test.
        m_rights = std::make_unique<zv::test::RightsOf>(db(), Clerk);
        loginAs(Clerk);
        m_main = std::make_unique<TfrmMain>();
    }
    void TearDown() override
    {
        // The main window goes first, while the database and the openers it may use still stand.
        // The opener table must be put back before the fixture dies, because the replaced entries
        // hold a pointer to it.
        m_main.reset();
        commandOpeners() = m_saved;
        Clock::reset();
        MemberListData::TearDown();
    }

    // One place that runs a guarded command. A silent right enables a box
    // instead of refusing: its run reports a disabled box through blockSilently().
    struct Source {
        // Column name of the right in the operator table; EveryRightGuardsAtLeastOnePlace checks
        // each one with isPermissionColumn().
        const char *right;
        // Label for failure traces and for the printed list of blocked places; it plays no part in
        // the run.
        const char *where;
        // Gets the fixture as an argument instead of capturing it, because the table of sources is
        // static and outlives the fixture object of a single test.
        std::function<void(Rights &)> run;
    };
    // What one run left behind, copied out so that it stays valid after the recorders are gone and
    // the next run has cleared the members.
    struct Outcome {
        QList<Msg::Shown> shown;
        QStringList dialogs;
        QStringList opened;
        bool silentlyBlocked = false;
        QStringList texts() const
        {
            QStringList out;
            for (const Msg::Shown &s : shown)
                out << s.text;
            return out;
        }
        // Either sign is enough: a box reported as disabled, or the refusal among the messages.
        // Other messages beside it do not matter here; the refusal test checks separately that it
        // was the only one.
        bool blocked() const { return silentlyBlocked || texts().contains(NoRight); }
    };

    // Runs one place with its windows and messages under script and gathers the result. It neither
    // sets nor checks rights; the caller grants them beforehand.
    Outcome runSource(const Source &s)
    {
        // Both members are filled from inside the run, by the recording openers and by
        // blockSilently(), so what the previous place left must be cleared first.
        m_opened.clear();
        m_silentlyBlocked = false;
        Outcome out;
        {
            // The three helpers live only in this block. They must exist before the command runs,
            // so that no window or question waits for a user, and their lists have to be read
            // before the block ends.
            ModalScript script;
            FileDialogs::Script files;
            Msg::Recorder rec;
            // Questions a command asks once it runs are answered No.
            for (int i = 0; i < 8; ++i)
                rec.answer(Msg::Button::No);
            s.run(*this);
            out.shown = rec.shown();
            out.dialogs = script.shownDialogs();
        }
        out.opened = m_opened;
        out.silentlyBlocked = m_silentlyBlocked;
        return out;
    }

    // ---- the places
    static void press(QWidget &w, const char *name)
    {
        // Looks for an action of that object name first and for a button second, so one call
        // serves menu items, pop-up items and tool buttons. Qt ignores trigger() and click() on a
        // disabled control, so a place that only disables its control would show no refusal here.
        const QString n = QString::fromLatin1(name);
        if (QAction *a = w.findChild<QAction *>(n)) {
            a->trigger();
            return;
        }
        if (auto *b = w.findChild<QAbstractButton *>(n)) {
            b->click();
            return;
        }
        // A missing control is a failure that does not stop the test, so the remaining places are
        // still tried. The run itself then shows no refusal.
        ADD_FAILURE() << "no control " << name;
    }
    // Also used for tool buttons, as press() finds either kind below the main window.
    void menu(const char *name) { press(*m_main, name); }
    // Brings up the wanted view by its own button before the key is sent, because the same key can
    // belong to different views: F8 is tried on both the counter and the member view.
    void mainKey(Qt::Key key, MainView view)
    {
        if (view == MainView::Members)
            m_main->BtnhyglClick();
        else
            m_main->BtnhyxfClick();
        // Keys other than Del go to the main window itself, whatever child has the focus.
        QWidget *target = m_main.get();
        if (key == Qt::Key_Delete) {
            // Del reaches the member view from its list, never from a text box.
            target = memberView().grid();
            target->setFocus();
        }
        QTest::keyClick(target, key);
    }
    // The cast is dereferenced unchecked, so the member view must already be the content.
    // viewItem() and the Del key both switch to it through BtnhyglClick() first.
    members::MemberView &memberView()
    {
        return *qobject_cast<members::MemberView *>(m_main->viewContent(MainView::Members));
    }
    // The counter view with the usable stored-value member A001 on its panel.
    counter::CounterView &counterLookup()
    {
        // The member is fetched as an operator would do it, by typing the card number and pressing
        // Return. This happens anew on each call, so a place does not depend on which member an
        // earlier one left on the panel.
        m_main->BtnhyxfClick();
        auto *view = qobject_cast<counter::CounterView *>(m_main->viewContent(MainView::Counter));
        auto *lookup = view->findChild<QLineEdit *>(QStringLiteral("Edthykh"));
        lookup->setText(QStringLiteral("A001"));
        lookup->setFocus();
        QTest::keyClick(lookup, Qt::Key_Return);
        return *view;
    }
    void counterItem(const char *name) { press(counterLookup(), name); }
    // Matches the card number as text. Without a match the current row stays as it was, so a card
    // missing from the grid gives no failure at this point.
    static void selectCard(DBGridEh &grid, const char *card)
    {
        for (int r = 0; r < grid.rowCount(); ++r)
            if (grid.value(r, QStringLiteral("hykh")).toString() == QString::fromLatin1(card))
                grid.setCurrentRow(r);
    }
    // The member view with A001 as its current row.
    void viewItem(const char *name)
    {
        // The view is shown before the row is chosen, and the row before the item is pressed, so
        // the command finds A001 as the current member.
        m_main->BtnhyglClick();
        selectCard(*memberView().grid(), "A001");
        press(memberView(), name);
    }
    // The member list window with A001 as its current row.
    static void listItem(const char *name)
    {
        // The window is built directly and not through its menu item. With only the right of the
        // button granted, the menu item would be refused for want of its own right, and the button
        // would not be reached.
        members::Tfrmhygl w;
        w.show();
        selectCard(*w.grid(), "A001");
        press(w, name);
    }
    // Builds the window itself for the same reason as listItem(): spgl_kctj_cbj can be tried
    // alone, without spgl_kctj, which guards the menu item that opens the window.
    template <class W> static void windowButton(const char *name)
    {
        W w;
        w.show();
        press(w, name);
    }
    // Called from within a run; runSource() copies the value into the Outcome afterwards. Passing
    // false states that the box was enabled, which counts as not blocked.
    void blockSilently(bool blocked) { m_silentlyBlocked = blocked; }
    // Every window a command opens by name is only recorded; the main
    // window's own handlers stay, they are where the counter and the member
    // view check their rights.
    void recordWindowsOpenedByName()
    {
        // Replaces the entries in place, keeping the keys, and TearDown() restores them from
        // m_saved. An opener under a name such as "TfrmMain.x" is kept and really runs. The target
        // is captured by value since the loop moves on.
        for (auto it = commandOpeners().begin(); it != commandOpeners().end(); ++it) {
            const QString target = it.key();
            if (!target.startsWith(QLatin1String("TfrmMain.")))
                it.value() = [this, target](const CommandCall &) { m_opened << target; };
        }
    }
    // The loaded row is dereferenced without a check, so the card must exist in the fixture's
    // data. The discount is looked up from the member's own level.
    counter::SaleMember saleMember(const char *card)
    {
        const auto m = members::LoadMember(db(), QString::fromLatin1(card));
        return counter::SaleMemberFromRow(*m, counter::LevelDiscount(db(), m->hykjb));
    }

    static const std::vector<Source> &sources();

    // The opener table as it was before SetUp() changed it.
    QHash<QString, Opener> m_saved;
    QStringList m_opened;
    bool m_silentlyBlocked = false;
    std::unique_ptr<zv::test::RightsOf> m_rights;
    std::unique_ptr<TfrmMain> m_main;
};

// The label is joined from adjacent literals, so item has to be a string literal and not a
// variable. MENU("sjwh_sjbf", "Menu_data_backup") gives a row labelled "menu Menu_data_backup"
// whose run presses that item.
#define MENU(right, item)                                                                                              \
    {                                                                                                                  \
        right, "menu " item, [](Rights &t) { t.menu(item); }                                                           \
    }
// Takes the same path as MENU; only the label differs, so that a failure tells the button from the
// menu item.
#define TOOL(right, button)                                                                                            \
    {                                                                                                                  \
        right, "tool button " button, [](Rights &t) { t.menu(button); }                                                \
    }
#define COUNTER(right, item)                                                                                           \
    {                                                                                                                  \
        right, "counter " item, [](Rights &t) { t.counterItem(item); }                                                 \
    }
#define VIEW(right, item)                                                                                              \
    {                                                                                                                  \
        right, "member view " item, [](Rights &t) { t.viewItem(item); }                                                \
    }
#define LIST(right, item)                                                                                              \
    {                                                                                                                  \
        right, "member list window " item, [](Rights &) { listItem(item); }                                            \
    }
// #W turns the type into text just as it is written, so a qualified name keeps its namespace in
// the label. The lambda leaves the fixture unused because the window is built on its own.
#define WINDOW(right, W, button)                                                                                       \
    {                                                                                                                  \
        right, #W " " button, [](Rights &) { windowButton<W>(button); }                                                \
    }

// Every place of every right, as the operators' rights and the windows
// describe them.
const std::vector<Rights::Source> &Rights::sources()
{
    using namespace zv::goods;
    // Built once, on the first call, and shared by all tests. A right has one row for each place
    // that checks it: base_deletehy has four, the menu item, the member view's pop-up item, the
    // list window's button and the Del key. A new guarded command needs its row here, or the tests
    // do not see it.
    static const std::vector<Source> table = {
        // 系统管理
        MENU("xtgl_modi_pass", "Menu_system_passedit"),
        MENU("xtgl_add_edit_user", "Menu_system_czy_add_edit"),
        MENU("xtgl_setquanxian", "Menu_system_czy_quanxian"),
        MENU("xtgl_xtcs", "Menu_system_xtcs_set"),
        MENU("xtgl_xtrz", "Menu_system_xtrz"),
        MENU("xtgl_jbtj", "Menu_system_jbgl_tongji"),
        TOOL("xtgl_jbtj", "pop_jbtj"),
        MENU("xtgl_ksjb", "Menu_system_jbgl_startjb"),
        TOOL("xtgl_ksjb", "pop_ksjb"),
        MENU("xtgl_sjtx", "Menu_system_alert"),
        TOOL("xtgl_sjtx", "TBtn_Sjtx"),
        MENU("xtgl_mrtx", "Menu_system_todayalert"),
        // 基础数据
        MENU("base_addhy", "Menu_base_member_add"),
        VIEW("base_addhy", "pop4_member_add"),
        LIST("base_addhy", "TBtnAdd"),
        COUNTER("base_addhy", "Btnaddmember"),
        {"base_addhy", "key F5", [](Rights &t) { t.mainKey(Qt::Key_F5, MainView::Counter); }},
        MENU("base_edithy", "Menu_base_member_edit"),
        VIEW("base_edithy", "pop4_member_edit"),
        LIST("base_edithy", "TBtnModify"),
        MENU("base_deletehy", "Menu_base_member_delete"),
        VIEW("base_deletehy", "pop4_member_delete"),
        LIST("base_deletehy", "TBtnDelete"),
        {"base_deletehy", "key Del in the member view",
         [](Rights &t) { t.mainKey(Qt::Key_Delete, MainView::Members); }},
        MENU("base_addxf", "Menu_base_xiaofei_add"),
        COUNTER("base_addxf", "Btnaddxf"),
        COUNTER("base_addxf", "pop_addxf"),
        {"base_addxf", "key F2", [](Rights &t) { t.mainKey(Qt::Key_F2, MainView::Counter); }},
        COUNTER("base_editxf", "pop_editxf"),
        {"base_editxf", "menu Menu_base_xiaofei_edit",
         [](Rights &t) {
             // The lookup comes first so that the menu item runs with A001 on the counter panel,
             // just as the pop-up item does through counterItem().
             t.counterLookup();
             t.menu("Menu_base_xiaofei_edit");
         }},
        COUNTER("base_deletexf", "pop_deletexf"),
        {"base_deletexf", "menu Menu_base_xiaofei_delete",
         [](Rights &t) {
             t.counterLookup();
             t.menu("Menu_base_xiaofei_delete");
         }},
        COUNTER("base_hyth", "pop_hyth"),
        {"base_hyth", "menu Menu_base_xiaofei_hyth",
         [](Rights &t) {
             t.counterLookup();
             t.menu("Menu_base_xiaofei_hyth");
         }},
        {"base_hyxfjf_edit", "sale form Edtxfjetojf enabled",
         [](Rights &t) {
             // There is no command to press here: the right decides whether the box can be edited.
             // The form must be built after the rights are set, and the disabled state is passed
             // on as a silent block.
             counter::Tfrmhyxf form(t.saleMember("A001"));
             form.show();
             t.blockSilently(!form.findChild<QWidget *>(QStringLiteral("Edtxfjetojf"))->isEnabled());
         }},
        {"base_hyxfjf_edit", "count-card form Edtjfcs enabled",
         [](Rights &t) {
             // Uses A005 where the sale form uses A001, and takes the loaded member row itself
             // instead of a SaleMember.
             counter::Tfrmhyxf_jck form(*members::LoadMember(t.db(), QStringLiteral("A005")));
             form.show();
             t.blockSilently(!form.findChild<QWidget *>(QStringLiteral("Edtjfcs"))->isEnabled());
         }},
        MENU("base_spzlgl", "Menu_base_spzl"),
        MENU("base_spzlgl", "Menu_spgl_spzl"),
        TOOL("base_spzlgl", "TBtn_Spzl"),
        WINDOW("base_spzlgl_add", Tfrmspzl, "TBtnAdd"),
        WINDOW("base_spzlgl_edit", Tfrmspzl, "TBtnModify"),
        WINDOW("base_spzlgl_delete", Tfrmspzl, "TBtnDelete"),
        MENU("base_dhzlgl", "Menu_base_dhsp"),
        MENU("base_hykjbset", "Menu_base_hykjb"),
        MENU("base_hyfzset", "Menu_base_hyfz"),
        {"base_hyfzset", "member editor BtnEdthyfz",
         [](Rights &) {
             // Opened directly in Add mode, so the run does not depend on base_addhy, the right
             // that guards adding a member from the menu.
             members::Tfrmhygl_add editor(members::MemberEditMode::Add);
             editor.show();
             press(editor, "BtnEdthyfz");
         }},
        MENU("base_czjcset", "Menu_base_czjckset"),
        MENU("base_xfjfset", "Menu_base_jfset"),
        MENU("base_csjfset", "Menu_base_xfcsjfset"),
        MENU("base_splbset", "Menu_base_splb"),
        MENU("base_spggset", "Menu_base_spgg"),
        MENU("base_jldwset", "Menu_base_jldw"),
        MENU("base_ghsset", "Menu_base_ghs"),
        TOOL("base_ghsset", "TBtn_Ghs"),
        MENU("base_gsxxedit", "Menu_base_gsxxedit"),
        MENU("base_zdyset", "Menu_base_zdy"),
        {"base_zdyset", "member editor Btnzdyzdset",
         [](Rights &) {
             members::Tfrmhygl_add editor(members::MemberEditMode::Add);
             editor.show();
             press(editor, "Btnzdyzdset");
         }},
        // 商品管理
        MENU("spgl_spcgrk", "Menu_spgl_cgrk"),
        MENU("spgl_spcgrkmanage", "Menu_spgl_cgrkmanage"),
        WINDOW("spgl_spcgrkmanage_fk", Tfrmcgrk_manage, "TBtnFukuan"),
        WINDOW("spgl_spcgrkmanage_delete", Tfrmcgrk_manage, "TBtnDelete"),
        MENU("spgl_spcgth", "Menu_spgl_cgth"),
        MENU("spgl_spcgthmanage", "Menu_spgl_cgthmanage"),
        WINDOW("spgl_spcgthmanage_tk", Tfrmcgth_manage, "TBtnTuikuan"),
        WINDOW("spgl_spcgthmanage_delete", Tfrmcgth_manage, "TBtnDelete"),
        MENU("spgl_kctj", "Menu_spgl_kctj"),
        WINDOW("spgl_kctj_cbj", Tfrmkctj, "TBtnModify"),
        MENU("spgl_kcalert", "Menu_spgl_kcalert"),
        TOOL("spgl_kcalert", "TBtn_Kcalert"),
        WINDOW("spgl_kcalert_edit", Tfrmspzl_alert, "TBtnModify"),
        // 会员业务
        MENU("hyyw_hyxx", "Menu_Member_hygl"),
        TOOL("hyyw_hyxx", "TBtn_Hyxx"),
        MENU("hyyw_hychongzhi", "Menu_Member_hycz"),
        TOOL("hyyw_hychongzhi", "TBtn_Hycz"),
        LIST("hyyw_hychongzhi", "TBtnChongzhi"),
        VIEW("hyyw_hychongzhi", "Btnchongzhi"),
        {"hyyw_hychongzhi", "key F8 on the counter", [](Rights &t) { t.mainKey(Qt::Key_F8, MainView::Counter); }},
        {"hyyw_hychongzhi", "key F8 in the member view", [](Rights &t) { t.mainKey(Qt::Key_F8, MainView::Members); }},
        {"hyyw_hychongzhi", "sale form Btnchongzhi",
         [](Rights &t) {
             counter::Tfrmhyxf form(t.saleMember("A001"));
             form.show();
             press(form, "Btnchongzhi");
         }},
        {"hyyw_hychongzhi", "sale form key F9",
         [](Rights &t) {
             counter::Tfrmhyxf form(t.saleMember("A001"));
             form.show();
             // The key goes to the child that holds the form's focus, as a real key press would,
             // and to the form itself if no child has it; focusWidget() is null in that case.
             QTest::keyClick(form.focusWidget() ? form.focusWidget() : &form, Qt::Key_F9);
         }},
        {"hyyw_hychongzhi", "count-card form Btnchongzhi",
         [](Rights &t) {
             counter::Tfrmhyxf_jck form(*members::LoadMember(t.db(), QStringLiteral("A005")));
             form.show();
             press(form, "Btnchongzhi");
         }},
        {"hyyw_hychongzhi", "count-card form key F8",
         [](Rights &t) {
             // The same recharge right as on the sale form, but this form is tried with F8 and not
             // F9.
             counter::Tfrmhyxf_jck form(*members::LoadMember(t.db(), QStringLiteral("A005")));
             form.show();
             QTest::keyClick(form.focusWidget() ? form.focusWidget() : &form, Qt::Key_F8);
         }},
        {"hyyw_hychongzhi_jfedit", "recharge form Edtczjetojf enabled",
         [](Rights &t) {
             points::Tfrmhychongzhi form(points::RechargeFromMemberList::No, QStringLiteral("A001"));
             form.show();
             t.blockSilently(!form.findChild<QWidget *>(QStringLiteral("Edtczjetojf"))->isEnabled());
         }},
        MENU("hyyw_hyztset", "Menu_Member_hyzt"),
        LIST("hyyw_hyztset", "popmenu_hyztset"),
        VIEW("hyyw_hyztset", "pop_hyztset"),
        MENU("hyyw_hyhk_bk", "Menu_Member_hyhkbk"),
        LIST("hyyw_hyhk_bk", "popmenu_idchange"),
        VIEW("hyyw_hyhk_bk", "pop_hyhk_bk"),
        MENU("hyyw_hyjfdh", "Menu_Member_jfdh"),
        TOOL("hyyw_hyjfdh", "TBtn_Jfdh"),
        LIST("hyyw_hyjfdh", "popmenu_hyjfchange"),
        COUNTER("hyyw_hyjfdh", "Btndhsp"),
        COUNTER("hyyw_hyjfdh", "pop_dhsp"),
        {"hyyw_hyjfdh", "key F4", [](Rights &t) { t.mainKey(Qt::Key_F4, MainView::Counter); }},
        MENU("hyyw_hyzz", "Menu_Member_hyzz"),
        LIST("hyyw_hyzz", "popmenu_hymoney_inorout"),
        VIEW("hyyw_hyzz", "pop_hyzz"),
        LIST("hyyw_exportmobile", "popmenu_exportmobile"),
        VIEW("hyyw_exportmobile", "pop_exportmobile"),
        VIEW("hyyw_hygs", "pop_hykgs"),
        VIEW("hyyw_unhygs", "pop_unguashi"),
        LIST("hyyw_hyjfinfo", "popmenu_hyjfinfo"),
        VIEW("hyyw_hyjfinfo", "pop_hyjfinfo"),
        LIST("hyyw_dqhyjfql", "popmenu_hyjftozero_currentmember"),
        VIEW("hyyw_dqhyjfql", "pop_dqhyjfql"),
        LIST("hyyw_syhyjfql", "popmenu_hyjftozero_allmember"),
        VIEW("hyyw_syhyjfql", "pop_syhyjfql"),
        LIST("hyyw_dqhyknyecsql", "popmenu_knyetozero_currentmember"),
        VIEW("hyyw_dqhyknyecsql", "pop_dqhyknyeql"),
        LIST("hyyw_syhyknyecsql", "popmenu_knyetozero_allmember"),
        VIEW("hyyw_syhyknyecsql", "pop_syhyknyeql"),
        LIST("hyyw_dqhyljxfje_cs_ql", "popmenu_ljxftozero_currentmember"),
        VIEW("hyyw_dqhyljxfje_cs_ql", "pop_dqhyljxfql"),
        LIST("hyyw_syhyljxfje_cs_ql", "popmenu_ljxftozero_allmember"),
        VIEW("hyyw_syhyljxfje_cs_ql", "pop_syhyljxfql"),
        LIST("hyyw_dqhyljczje_cs_ql", "popmenu_ljcztozero_currentmember"),
        VIEW("hyyw_dqhyljczje_cs_ql", "pop_dqhyljczql"),
        LIST("hyyw_syhyljczje_cs_ql", "popmenu_ljcztozero_allmember"),
        VIEW("hyyw_syhyljczje_cs_ql", "pop_syhyljczql"),
        // 财务管理
        MENU("cwgl_ghsyfk", "Menu_Bill_ghsyfk"),
        WINDOW("cwgl_ghsyfk_fk", Tfrmghsyfk, "TBtnFukuan"),
        MENU("cwgl_ghsytk", "Menu_Bill_ghsytk"),
        WINDOW("cwgl_ghsytk_tk", Tfrmghsysk, "TBtnShouKuan"),
        MENU("cwgl_szlx", "Menu_Bill_szlx"),
        MENU("cwgl_qtsr_zc", "Menu_Bill_qtshouru_zhichu"),
        MENU("cwgl_qtsr_zc_search", "Menu_Bill_qtshouru_zhichu_info"),
        WINDOW("cwgl_qtsr_zc_search_delete", reports::Tfrmshouru_zhichu_info, "TBtnDelete"),
        // 统计查询
        MENU("tjcx_ghsbill", "Menu_tj_ghsbill"),
        WINDOW("tjcx_ghsbill", Tfrmghsxx, "TBtnGhinfo"),
        WINDOW("tjcx_ghsbill", Tfrmghsxx, "TBtnBill"),
        MENU("tjcx_spcginfo", "Menu_tj_spcgqk"),
        MENU("tjcx_hyinfo", "Menu_tj_memberinfo"),
        MENU("tjcx_hyxfhz", "Menu_tj_hyxfhz"),
        MENU("tjcx_hyxfmx", "Menu_tj_hyxfmx"),
        MENU("tjcx_hyczinfo", "Menu_tj_chongzhiinfo"),
        {"tjcx_hyczinfo", "recharge form Btnchongzhiinfo",
         [](Rights &) {
             // The right checked here belongs to another group than the one for recharging.
             // Building the form directly lets tjcx_hyczinfo be tried alone, without
             // hyyw_hychongzhi.
             points::Tfrmhychongzhi form(points::RechargeFromMemberList::No, QStringLiteral("A001"));
             form.show();
             press(form, "Btnchongzhiinfo");
         }},
        MENU("tjcx_hygbfinfo", "Menu_tj_hyhk_bk"),
        MENU("tjcx_spxfhz", "Menu_tj_spxfhz"),
        MENU("tjcx_spxfmx", "Menu_tj_spxfmx"),
        MENU("tjcx_splbxfhz", "Menu_tj_splbhz"),
        MENU("tjcx_spdhmx", "Menu_tj_spdhinfo"),
        MENU("tjcx_spxfsl_index", "Menu_tj_spxfslindex"),
        MENU("tjcx_hyxfje_index", "Menu_tj_hyxfjeindex"),
        MENU("tjcx_spdhsl_index", "Menu_tj_spdhslindex"),
        MENU("tjcx_hyjfdh_index", "Menu_tj_hyjfdhindex"),
        MENU("tjcx_hyljcz_index", "Menu_tj_hyljczindex"),
        MENU("tjcx_zhtj", "Menu_tj_zhtj"),
        // 数据维护
        MENU("sjwh_sjbf", "Menu_data_backup"),
        TOOL("sjwh_sjbf", "TBtn_Buckup"),
        MENU("sjwh_sjhf", "Menu_data_restore"),
        MENU("sjwh_sjys", "Menu_data_compress"),
        MENU("sjwh_sjcsh", "Menu_data_clearall"),
    };
    return table;
}

#undef MENU
#undef TOOL
#undef COUNTER
#undef VIEW
#undef LIST
#undef WINDOW

// Rights whose commands come with windows not built yet.
const QSet<QString> Pending = {};

} // namespace

// Compares the table of places with the program's list of rights in both directions: a row may not
// name an unknown right, and a right may not be left without a row unless it is listed in Pending.
TEST_F(Rights, EveryRightGuardsAtLeastOnePlace)
{
    QSet<QString> covered;
    for (const Source &s : sources()) {
        EXPECT_TRUE(isPermissionColumn(QString::fromLatin1(s.right))) << s.right;
        covered << QString::fromLatin1(s.right);
    }
    for (const QString &column : permissionColumns())
        EXPECT_TRUE(covered.contains(column) || Pending.contains(column)) << column.toStdString();
    // Catches what the two loops let through, a right that is both covered and still in Pending.
    // With three rights all covered and one of them left in Pending, the sum is 4 and not 3.
    EXPECT_EQ(covered.size() + Pending.size(), permissionColumns().size());
}

// Runs each place twice, once with all rights but its own and once with its own alone. The first
// run shows that no other right opens it, the second that it needs no other right.
TEST_F(Rights, EachPlaceRefusesWithoutItsRightAndRunsWithItAlone)
{
    for (const Source &s : sources()) {
        SCOPED_TRACE(s.where);
        const QString right = QString::fromLatin1(s.right);

        // Every right but its own: the one refusal, nothing opened or written.
        m_rights->grantAllBut(right);
        // Taken after the rights are set, so that whatever the grant changes is not counted as
        // written by the command.
        const auto before = zv::test::tableDigest(db());
        const Outcome refused = runSource(s);
        EXPECT_TRUE(refused.blocked());
        if (!refused.silentlyBlocked) {
            // Stricter than blocked(): the list must hold the refusal and nothing else, so a
            // question asked before the check or a second refusal fails as well.
            EXPECT_EQ(refused.texts(), QStringList{NoRight});
            if (!refused.shown.isEmpty()) {
                EXPECT_EQ(refused.shown[0].caption, QStringLiteral("提示"));
                EXPECT_EQ(refused.shown[0].icon, Msg::Icon::Information);
            }
            // The check has to come before a window opens or an opener is called; a refusal shown
            // on top of an opened window fails here.
            EXPECT_TRUE(refused.dialogs.isEmpty()) << refused.dialogs.join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(refused.opened.isEmpty());
        }
        // Stands outside the condition above, so the forms with a disabled box must leave the
        // tables unchanged too.
        EXPECT_EQ(zv::test::changedTables(before, zv::test::tableDigest(db())), QStringList());

        // Its own right alone: it runs past the check.
        m_rights->grantOnly(right);
        // What this run writes stays in the database for the places after it, which is why the
        // digest is taken afresh for each place.
        const Outcome granted = runSource(s);
        EXPECT_FALSE(granted.blocked()) << granted.texts().join(QLatin1Char('|')).toStdString();
    }
}

// The rights of one group of the rights tree, each revoked alone, against
// every place; the groups run as separate tests.
class RightsOfAGroup : public Rights, public ::testing::WithParamInterface<const char *>
{
};

// Each right of the group is taken away alone and the places are run against it. A place that
// checks the wrong right shows up twice: it runs when its own right is missing, and it is refused
// when the other one is.
TEST_P(RightsOfAGroup, EachRevokedAloneBlocksExactlyItsOwnPlaces)
{
    // The group whose first right this is.
    QString group;
    // The tree is searched for the parameter's column, and its group then selects the rights to
    // try. A parameter that names no column leaves group empty, and the assertion stops the test
    // instead of letting it pass with nothing tried.
    for (const PermissionNode &node : permissionTree())
        if (node.column == QLatin1String(GetParam()))
            group = node.group;
    ASSERT_FALSE(group.isEmpty());

    // Only the refusal matters in this test, so the windows need not really be built for every
    // pair of right and place.
    recordWindowsOpenedByName();
    QStringList wrong;
    int turn = 0;
    for (const PermissionNode &node : permissionTree()) {
        if (node.isGroup() || node.group != group)
            continue;
        const QString &right = node.column;
        m_rights->grantAllBut(right);
        QStringList blocked;
        // Counts only places of other rights, and only in a sampled run, because the increment
        // sits last in the condition below.
        int place = 0;
        // Shifts the sample from one right to the next. Counting other rights' places from 0, turn
        // 1 runs places 2, 5, 8, turn 2 runs 1, 4, 7 and turn 3 runs 0, 3, 6.
        ++turn;
        for (const Source &s : sources()) {
            const bool own = right == QLatin1String(s.right);
            // A sampled run tries each right against its own places and a
            // third of the others, another third for the next right, so that
            // every place still runs.
            if (zv::test::sampledRun() && !own && (place++ + turn) % 3 != 0)
                continue;
            const bool refused = runSource(s).blocked();
            if (refused)
                blocked << QString::fromLatin1(s.where);
            // Reports both kinds of error, an own place that still runs and another right's place
            // that is refused. They are collected so that one failure at the end lists them all.
            if (refused != own)
                wrong << right + QStringLiteral(": ") + QString::fromLatin1(s.where) +
                             (own ? QStringLiteral(" runs") : QStringLiteral(" refused"));
        }
        // Printed whether or not the test passes, which gives a readable list of what each right
        // blocks. In a sampled run the own places are still complete, as they are not skipped.
        std::cout << right.toStdString() << " blocks " << blocked.join(QStringLiteral(", ")).toStdString() << std::endl;
    }
    EXPECT_EQ(wrong, QStringList());
}

// One right stands for each group. A group added to the permission tree needs a value here, or its
// rights are not revoked one by one.
INSTANTIATE_TEST_SUITE_P(Groups, RightsOfAGroup,
                         ::testing::Values("xtgl_modi_pass", "base_addhy", "spgl_spcgrk", "hyyw_hyxx", "cwgl_ghsyfk",
                                           "tjcx_ghsbill", "sjwh_sjbf"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             // The first four characters name the test, "xtgl_modi_pass" giving
                             // "xtgl". They must differ between the parameters, since GoogleTest
                             // does not accept two instances of the same name.
                             return std::string(info.param).substr(0, 4);
                         });

// The main window was made while the clerk was logged in; the administrator logs in afterwards and
// uses that same window.
TEST_F(Rights, AdministratorKeepsEveryCommand)
{
    loginAs(texts::Administrator);
    // The stored row is checked as well as the behaviour. The column name is put into the text
    // because SQL cannot bind an identifier, while the operator's name is bound.
    for (const QString &column : permissionColumns())
        EXPECT_EQ(
            value(QStringLiteral("select %1 from operator where czy=?").arg(column), {texts::Administrator}).toInt(), 1)
            << column.toStdString();
    // The places run one after another on the same data, with the openers as SetUp() left them, so
    // the windows really open here under the script.
    for (const Source &s : sources()) {
        SCOPED_TRACE(s.where);
        EXPECT_FALSE(runSource(s).blocked());
    }
}

} // namespace rights_test
