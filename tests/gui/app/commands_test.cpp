/*
 * Tests the main window's commands: which right of the logged-in clerk a command checks, what it
 * shows when refused and what it opens when allowed. The fixture swaps the functions in
 * commandOpeners() for recorders, so triggering an action normally leaves only a target name in
 * m_opened, while Msg::Recorder collects the message boxes. Rights are written straight into the
 * clerk's operator row between triggers. Tests that need a real window, link or exit put the saved
 * opener back first, and script the dialog before they trigger the command, because the trigger
 * does not return until the dialog closes. A last test, outside the fixture, covers the choice of
 * an external program from a list.
 */
#include "core/util/permissions.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/app/about.h"
#include "gui/app/commands.h"
#include "gui/app/main.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QUrlQuery>

namespace commands_test
{

using namespace zv;
using zv::test::DbTest;

namespace
{

// Compared as a whole string, so a change of wording or punctuation in the refusal message fails
// these tests.
const QString NoRight = QStringLiteral("对不起，您没有这个权限！");

// Every command runs in front of a main window whose openers only record
// what they would open.
class Commands : public DbTest
{
protected:
    // The order matters: the base class provides the database, the clerk's row must exist before
    // loginAs(), and the window is built last, when the login and the recording openers are in
    // place.
    void SetUp() override
    {
        DbTest::SetUp();
        // Taken before the loop below overwrites the openers. TearDown() needs the originals, and
        // some tests put single ones back.
        m_saved = commandOpeners();
        for (auto it = commandOpeners().begin(); it != commandOpeners().end(); ++it) {
            // Copied into a local because the lambda runs long after the iterator is gone. The
            // lambda also captures this, so it must not stay in commandOpeners() beyond the life
            // of the fixture.
            const QString target = it.key();
            it.value() = [this, target](const CommandCall &) { m_opened << target; };
        }
        // Names only czy and pass, so a test that depends on rights has to set them itself before
        // it triggers anything.
        runQuery(db(), QStringLiteral("insert into operator (czy, pass) values (?, '')"), {Clerk});
        loginAs(Clerk);
        m_main = std::make_unique<TfrmMain>();
    }
    void TearDown() override
    {
        // Undoes SetUp() in reverse: the window goes while the openers and the database are still
        // there.
        m_main.reset();
        commandOpeners() = m_saved;
        DbTest::TearDown();
    }

    // Writes the same value to each column that permissionColumns() names. With value 0 the
    // statement begins like "update operator set a=0,b=0" for columns a and b, so a right added to
    // that list is covered without a change here.
    void setAllRights(int value)
    {
        QStringList sets;
        for (const QString &column : permissionColumns())
            sets << column + QStringLiteral("=") + QString::number(value);
        // Column names cannot be bound as SQL parameters, so they are put into the text. The
        // clerk's name is bound.
        runQuery(db(), QStringLiteral("update operator set %1 where czy=?").arg(sets.join(QLatin1Char(','))), {Clerk});
    }
    // The column goes into the SQL as it stands and has to be a column of operator. The bound
    // values follow the order of the question marks: value first, then the clerk.
    void setRight(const QString &column, int value)
    {
        runQuery(db(), QStringLiteral("update operator set %1=? where czy=?").arg(column), {value, Clerk});
    }
    void grantOnly(const QString &column)
    {
        // Clearing comes first; the other way round it would wipe the right just granted.
        setAllRights(0);
        setRight(column, 1);
    }
    // The counterpart of grantOnly(). A command that checks a neighbouring column by mistake would
    // pass here when it should be refused, and so shows up.
    void grantAllBut(const QString &column)
    {
        setAllRights(1);
        setRight(column, 0);
    }

    // Finds the action by object name, so it serves menu items and tool bar buttons alike. The
    // assertion leaves only this helper: on an unknown name the failure is recorded and the
    // calling test carries on.
    void trigger(const QString &objectName)
    {
        QAction *a = m_main->findChild<QAction *>(objectName);
        ASSERT_TRUE(a) << objectName.toStdString();
        a->trigger();
    }

    // Key of the operator row that the tests log in with and whose rights they change.
    const QString Clerk = QStringLiteral("收银员");
    // The real openers by target name, as they were before SetUp() replaced them.
    QHash<QString, Opener> m_saved;
    // Targets in the order they were opened. trigger() does not clear it, so a test that triggers
    // several commands must clear it or count on.
    QStringList m_opened;
    // Held by pointer so that TearDown() can destroy the window before the base class takes the
    // database down.
    std::unique_ptr<TfrmMain> m_main;
};

// One expected pairing of command, right and window. A right may appear in several rows:
// base_spzlgl guards both Menu_base_spzl and Menu_spgl_spzl.
struct Guarded {
    // Both the action's object name and the command's name in commandTable().
    const char *item;
    // Column of operator that must be set for the command to run.
    const char *right;
    // Key in commandOpeners(), which is also what the recorder adds to m_opened.
    const char *opens;
};

// Every menu command that checks a right itself, with the window it opens.
const Guarded guarded[] = {
    {"Menu_system_passedit", "xtgl_modi_pass", "Tfrmsetquanxian_edit"},
    {"Menu_system_czy_add_edit", "xtgl_add_edit_user", "Tfrmsetquanxian_add"},
    {"Menu_system_czy_quanxian", "xtgl_setquanxian", "Tfrmsetquanxian"},
    {"Menu_system_xtcs_set", "xtgl_xtcs", "Tfrmsystemset"},
    {"Menu_system_xtrz", "xtgl_xtrz", "Tfrmrzinfo"},
    {"Menu_system_jbgl_tongji", "xtgl_jbtj", "Tfrmjbtj"},
    {"Menu_system_alert", "xtgl_sjtx", "Tfrmsjtx"},
    {"Menu_system_todayalert", "xtgl_mrtx", "Tfrmmrsjtx_alert"},
    {"Menu_base_member_add", "base_addhy", "TfrmMain.pop4_member_addClick"},
    {"Menu_base_member_edit", "base_edithy", "TfrmMain.pop4_member_editClick"},
    {"Menu_base_member_delete", "base_deletehy", "TfrmMain.pop4_member_deleteClick"},
    {"Menu_base_xiaofei_add", "base_addxf", "TfrmMain.BtnaddxfClick"},
    {"Menu_base_spzl", "base_spzlgl", "Tfrmspzl"},
    {"Menu_base_dhsp", "base_dhzlgl", "Tfrmlpset"},
    {"Menu_base_hykjb", "base_hykjbset", "Tfrmhyjb_set"},
    {"Menu_base_hyfz", "base_hyfzset", "Tfrmhyfz"},
    {"Menu_base_czjckset", "base_czjcset", "Tfrmczjc_set"},
    {"Menu_base_jfset", "base_xfjfset", "Tfrmxfjf_set"},
    {"Menu_base_xfcsjfset", "base_csjfset", "Tfrmjfcs_set"},
    {"Menu_base_splb", "base_splbset", "Tfrmsplb"},
    {"Menu_base_spgg", "base_spggset", "Tfrmggmc"},
    {"Menu_base_jldw", "base_jldwset", "Tfrmjldw"},
    {"Menu_base_ghs", "base_ghsset", "Tfrmghsxx"},
    {"Menu_base_gsxxedit", "base_gsxxedit", "Tfrmgsxx"},
    {"Menu_base_zdy", "base_zdyset", "Tfrmzdsz"},
    {"Menu_spgl_spzl", "base_spzlgl", "Tfrmspzl"},
    {"Menu_spgl_cgrk", "spgl_spcgrk", "Tfrmcgrk"},
    {"Menu_spgl_cgrkmanage", "spgl_spcgrkmanage", "Tfrmcgrk_manage"},
    {"Menu_spgl_cgth", "spgl_spcgth", "Tfrmcgth"},
    {"Menu_spgl_cgthmanage", "spgl_spcgthmanage", "Tfrmcgth_manage"},
    {"Menu_spgl_kctj", "spgl_kctj", "Tfrmkctj"},
    {"Menu_spgl_kcalert", "spgl_kcalert", "Tfrmspzl_alert"},
    {"Menu_Member_hygl", "hyyw_hyxx", "Tfrmhygl"},
    {"Menu_Member_hyzt", "hyyw_hyztset", "Tfrmhyzt_set"},
    {"Menu_Member_hyhkbk", "hyyw_hyhk_bk", "Tfrmhyhk_bk"},
    {"Menu_Member_hycz", "hyyw_hychongzhi", "Tfrmhychongzhi"},
    {"Menu_Member_hyzz", "hyyw_hyzz", "Tfrminputpass"},
    {"Menu_Member_jfdh", "hyyw_hyjfdh", "Tfrmjf_to_lp"},
    {"Menu_Bill_ghsyfk", "cwgl_ghsyfk", "Tfrmghsyfk"},
    {"Menu_Bill_ghsytk", "cwgl_ghsytk", "Tfrmghsysk"},
    {"Menu_Bill_szlx", "cwgl_szlx", "Tfrmszlx_set"},
    {"Menu_Bill_qtshouru_zhichu", "cwgl_qtsr_zc", "Tfrmshouru_zhichu"},
    {"Menu_Bill_qtshouru_zhichu_info", "cwgl_qtsr_zc_search", "Tfrmshouru_zhichu_info"},
    {"Menu_tj_ghsbill", "tjcx_ghsbill", "Tfrmghsgh_bill_info"},
    {"Menu_tj_spcgqk", "tjcx_spcginfo", "Tfrmsprkinfo"},
    {"Menu_tj_memberinfo", "tjcx_hyinfo", "Tfrmhyxxinfo"},
    {"Menu_tj_hyxfhz", "tjcx_hyxfhz", "Tfrmhyxfhzinfo"},
    {"Menu_tj_hyxfmx", "tjcx_hyxfmx", "Tfrmhyxfmxinfo"},
    {"Menu_tj_chongzhiinfo", "tjcx_hyczinfo", "Tfrmhychongzhi_info"},
    {"Menu_tj_hyhk_bk", "tjcx_hygbfinfo", "Tfrmhygbfinfo"},
    {"Menu_tj_spxfhz", "tjcx_spxfhz", "Tfrmspxfhzinfo"},
    {"Menu_tj_spxfmx", "tjcx_spxfmx", "Tfrmspxfmxinfo"},
    {"Menu_tj_splbhz", "tjcx_splbxfhz", "Tfrmsplbxfhz"},
    {"Menu_tj_spdhinfo", "tjcx_spdhmx", "Tfrmjf_to_lp_search"},
    {"Menu_tj_spxfslindex", "tjcx_spxfsl_index", "Tfrmspxfsl_index"},
    {"Menu_tj_hyxfjeindex", "tjcx_hyxfje_index", "Tfrmhyxfje_index"},
    {"Menu_tj_spdhslindex", "tjcx_spdhsl_index", "Tfrmspdhsl_index"},
    {"Menu_tj_hyjfdhindex", "tjcx_hyjfdh_index", "Tfrmhyjfdh_index"},
    {"Menu_tj_hyljczindex", "tjcx_hyljcz_index", "Tfrmhyljcz_index"},
    {"Menu_tj_zhtj", "tjcx_zhtj", "Tfrmzhtj"},
    {"Menu_data_backup", "sjwh_sjbf", "Tfrmdatabackup"},
    {"Menu_data_restore", "sjwh_sjhf", "Tfrmdatarestore"},
    {"Menu_data_compress", "sjwh_sjys", "compaction"},
    {"Menu_data_clearall", "sjwh_sjcsh", "Tfrmdataclearall"},
};

} // namespace

// Tries each row from both sides. Refusal with all other rights set shows that no other right is
// enough, and success with just this one shows that no other is needed.
TEST_F(Commands, EachGuardedCommandChecksItsOwnRightOnly)
{
    for (const Guarded &g : guarded) {
        SCOPED_TRACE(g.item);
        const QString right = QString::fromLatin1(g.right);

        // Every right but its own: refused, nothing written, nothing opened.
        grantAllBut(right);
        // The previous row's successful half left its target in the list.
        m_opened.clear();
        {
            // Each half has its own recorder, so the refusal box cannot count against the second
            // half.
            Msg::Recorder rec;
            trigger(QString::fromLatin1(g.item));
            EXPECT_EQ(rec.texts(), QStringList{NoRight});
            // EXPECT_EQ does not stop the test, so the first box may be read only if there is one.
            if (!rec.shown().isEmpty()) {
                EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提示"));
                EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
            }
        }
        EXPECT_TRUE(m_opened.isEmpty());

        // Its own right only: no message, its window opened.
        grantOnly(right);
        {
            Msg::Recorder rec;
            trigger(QString::fromLatin1(g.item));
            EXPECT_TRUE(rec.shown().isEmpty()) << rec.texts().join(QLatin1Char('|')).toStdString();
        }
        // Compares the whole list, so a second window, or one wrongly opened in the refused half,
        // fails as well.
        EXPECT_EQ(m_opened, QStringList{QString::fromLatin1(g.opens)});
    }
}

// Works from commandTable() back to the rows above, so a new command that names a right fails here
// until it gets a row.
TEST_F(Commands, GuardedCommandsAreExactlyTheTableRows)
{
    // A command not listed above must be one that checks nothing itself.
    for (const Command &c : commandTable()) {
        bool listed = false;
        for (const Guarded &g : guarded)
            listed = listed || c.name == QLatin1String(g.item);
        // The shift handover has a right but asks a question before it opens anything, so it has
        // no row above. Its right is compared here and the remaining checks are skipped.
        if (c.name == QLatin1String("Menu_system_jbgl_startjb")) {
            EXPECT_EQ(c.right, QStringLiteral("xtgl_ksjb"));
            continue;
        }
        // Both sides must agree: Menu_base_ghs is listed and has a right, giving false and false;
        // Menu_help_about is unlisted and has none, giving true and true. Whether the right is the
        // correct one is settled by triggering the command in the test above.
        EXPECT_EQ(c.right.isEmpty(), !listed) << c.name.toStdString();
        // A target no opener is registered for could never be wired.
        EXPECT_TRUE(commandOpeners().contains(c.target)) << c.target.toStdString();
    }
}

TEST_F(Commands, UnguardedCommandsReadNoRight)
{
    const struct {
        const char *item;
        const char *opens;
    } cases[] = {
        {"Menu_system_likai", "Tfrmlikai"},
        {"Menu_system_relogin", "Tfrmrelogin"},
        {"Menu_system_exit", "close"},
        {"Menu_base_xiaofei_edit", "TfrmMain.pop_editxfClick"},
        {"Menu_base_xiaofei_delete", "TfrmMain.pop_deletexfClick"},
        {"Menu_base_xiaofei_hyth", "TfrmMain.pop_hythClick"},
        {"Menu_tools_jsq", "calculator"},
        {"Menu_tools_jsb", "texteditor"},
        {"Menu_tools_wnl", "Tfrmwnl"},
        {"Menu_help_shuming", "helpfile"},
        {"Menu_help_vistweb", "website"},
        {"Menu_help_about", "Tfrmabout"},
    };
    // Any read of a right would now fail with an error box.
    execSql(db(), QStringLiteral("alter table operator rename to operator_away"));
    // Runs after the rename, which in turn had to wait for SetUp(), as that inserts the clerk into
    // operator under its usual name.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        m_opened.clear();
        Msg::Recorder rec;
        trigger(QString::fromLatin1(c.item));
        EXPECT_TRUE(rec.shown().isEmpty()) << rec.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(m_opened, QStringList{QString::fromLatin1(c.opens)});
    }
}

// Shows that a right is looked up at each command and not remembered from the login or from an
// earlier success.
TEST_F(Commands, RightRevokedWhileRunningRefusesAtTheNextCommand)
{
    grantOnly(QStringLiteral("tjcx_hyljcz_index"));
    // One recorder spans all three attempts, so the counts add up: windows opened go 1, 1, 2 and
    // boxes shown go 0, 1, 1.
    Msg::Recorder rec;
    trigger(QStringLiteral("Menu_tj_hyljczindex"));
    EXPECT_EQ(m_opened, QStringList{QStringLiteral("Tfrmhyljcz_index")});
    EXPECT_TRUE(rec.shown().isEmpty());

    setRight(QStringLiteral("tjcx_hyljcz_index"), 0);
    trigger(QStringLiteral("Menu_tj_hyljczindex"));
    EXPECT_EQ(m_opened.size(), 1);
    EXPECT_EQ(rec.texts(), QStringList{NoRight});

    setRight(QStringLiteral("tjcx_hyljcz_index"), 1);
    trigger(QStringLiteral("Menu_tj_hyljczindex"));
    EXPECT_EQ(m_opened.size(), 2);
    EXPECT_EQ(rec.shown().size(), 1);
}

// Runs each button and its menu item under the same rights and compares what they leave behind,
// then checks that this common result is the expected one. Without the second step, two equally
// wrong commands would pass.
TEST_F(Commands, ToolBarButtonsRefuseExactlyWhenTheirMenuItemsRefuse)
{
    const struct {
        const char *button;
        const char *item;
        const char *right; // empty: none
        const char *opens;
    } cases[] = {
        {"TBtn_LiKai", "Menu_system_likai", "", "Tfrmlikai"},
        {"TBtn_ReLogin", "Menu_system_relogin", "", "Tfrmrelogin"},
        {"TBtn_Hyxx", "Menu_Member_hygl", "hyyw_hyxx", "Tfrmhygl"},
        {"TBtn_Spzl", "Menu_base_spzl", "base_spzlgl", "Tfrmspzl"},
        {"TBtn_Ghs", "Menu_base_ghs", "base_ghsset", "Tfrmghsxx"},
        {"TBtn_Kcalert", "Menu_spgl_kcalert", "spgl_kcalert", "Tfrmspzl_alert"},
        {"TBtn_Hycz", "Menu_Member_hycz", "hyyw_hychongzhi", "Tfrmhychongzhi"},
        {"TBtn_Jfdh", "Menu_Member_jfdh", "hyyw_hyjfdh", "Tfrmjf_to_lp"},
        {"pop_jbtj", "Menu_system_jbgl_tongji", "xtgl_jbtj", "Tfrmjbtj"},
        {"pop_ksjb", "Menu_system_jbgl_startjb", "xtgl_ksjb", "Tfrmrelogin"},
        {"TBtn_Sjtx", "Menu_system_alert", "xtgl_sjtx", "Tfrmsjtx"},
        {"TBtn_Buckup", "Menu_data_backup", "sjwh_sjbf", "Tfrmdatabackup"},
        {"TBtn_Help", "Menu_help_shuming", "", "helpfile"},
        {"TBtn_Exit", "Menu_system_exit", "", "close"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        const QString right = QString::fromLatin1(c.right);
        for (bool granted : {false, true}) {
            // With no right of its own, a command is tried with all rights off and then all on,
            // and must open both times.
            if (right.isEmpty())
                setAllRights(granted ? 1 : 0);
            else if (granted)
                grantOnly(right);
            else
                grantAllBut(right);

            QStringList seen[2];
            const QString sources[2] = {QString::fromLatin1(c.button), QString::fromLatin1(c.item)};
            for (int i = 0; i < 2; ++i) {
                m_opened.clear();
                Msg::Recorder rec;
                trigger(sources[i]);
                // Messages first, then targets, in one list. A refused TBtn_Hyxx gives just the
                // refusal text, an allowed one just Tfrmhygl.
                seen[i] = rec.texts() + m_opened;
            }
            EXPECT_EQ(seen[0], seen[1]) << "granted " << granted;
            const bool opens = granted || right.isEmpty();
            // Looks for the target inside the list instead of comparing the whole, because
            // pop_ksjb also leaves the text of its question there.
            EXPECT_EQ(seen[0].contains(QString::fromLatin1(c.opens)), opens) << "granted " << granted;
            EXPECT_EQ(seen[0].contains(NoRight), !opens) << "granted " << granted;
        }
    }
}

// Covers the three ways through the handover: no right, right but answered No, right and answered
// Yes. The question must not appear in the first case.
TEST_F(Commands, ShiftHandoverAsksOnlyAfterTheRight)
{
    grantAllBut(QStringLiteral("xtgl_ksjb"));
    {
        Msg::Recorder rec;
        trigger(QStringLiteral("Menu_system_jbgl_startjb"));
        EXPECT_EQ(rec.texts(), QStringList{NoRight});
        EXPECT_TRUE(m_opened.isEmpty());
    }

    grantOnly(QStringLiteral("xtgl_ksjb"));
    {
        Msg::Recorder rec;
        // Set before the trigger, since the question is asked and answered while trigger() is
        // still running.
        rec.answer(Msg::Button::No);
        trigger(QStringLiteral("Menu_system_jbgl_startjb"));
        // Stops the test here if no box came up, as the next line reads the first one.
        ASSERT_EQ(rec.shown().size(), 1);
        const Msg::Shown &box = rec.shown()[0];
        EXPECT_EQ(box.text, QStringLiteral("现在交班吗？"));
        EXPECT_EQ(box.caption, QStringLiteral("提示"));
        EXPECT_EQ(box.icon, Msg::Icon::Question);
        // The outer parentheses are needed: the preprocessor would otherwise take the comma
        // between the braces as a separator of macro arguments.
        EXPECT_EQ(box.buttons, (QList<Msg::Button>{Msg::Button::Yes, Msg::Button::No}));
        EXPECT_EQ(box.defaultButton, Msg::Button::Yes);
        EXPECT_TRUE(m_opened.isEmpty());
    }
    {
        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        trigger(QStringLiteral("Menu_system_jbgl_startjb"));
        EXPECT_EQ(m_opened, QStringList{QStringLiteral("Tfrmrelogin")});
    }
}

// What decides the switch to the member view is whether the list is loaded, not which view is
// showing.
TEST_F(Commands, MemberCommandsLoadTheMemberListOnlyWhenNotLoaded)
{
    setAllRights(1);
    // The rest means something only from this starting point, so the test stops if the window
    // opens in another state.
    ASSERT_FALSE(m_main->memberViewShowing());
    ASSERT_FALSE(m_main->memberListLoaded());

    // From the counter view with no list loaded: switch, load, then the command.
    trigger(QStringLiteral("Menu_base_member_add"));
    EXPECT_TRUE(m_main->memberViewShowing());
    EXPECT_TRUE(m_main->memberListLoaded());
    EXPECT_EQ(m_opened, QStringList{QStringLiteral("TfrmMain.pop4_member_addClick")});

    // Back on the counter with the list still loaded: no switch.
    m_main->BtnhyxfClick();
    // All three commands now run from the counter view and must stay there, each still opening
    // exactly one target.
    for (const char *item : {"Menu_base_member_add", "Menu_base_member_edit", "Menu_base_member_delete"}) {
        SCOPED_TRACE(item);
        m_opened.clear();
        trigger(QString::fromLatin1(item));
        EXPECT_FALSE(m_main->memberViewShowing());
        EXPECT_EQ(m_opened.size(), 1);
    }
}

// The right has to be checked before the view is switched and the list loaded; otherwise a refused
// clerk would still end up in the member view.
TEST_F(Commands, RefusedMemberCommandLeavesTheViewAlone)
{
    grantAllBut(QStringLiteral("base_edithy"));
    Msg::Recorder rec;
    trigger(QStringLiteral("Menu_base_member_edit"));
    EXPECT_FALSE(m_main->memberViewShowing());
    EXPECT_FALSE(m_main->memberListLoaded());
    EXPECT_TRUE(m_opened.isEmpty());
}

// The switch goes the other way here, from the member view to the counter, and again only once the
// right has been checked.
TEST_F(Commands, NewBillSwitchesBackToTheCounterView)
{
    m_main->BtnhyglClick();
    grantAllBut(QStringLiteral("base_addxf"));
    {
        Msg::Recorder rec;
        trigger(QStringLiteral("Menu_base_xiaofei_add"));
        // Refused, so the view set at the start of the test must still be there.
        EXPECT_TRUE(m_main->memberViewShowing());
        EXPECT_TRUE(m_opened.isEmpty());
    }
    grantOnly(QStringLiteral("base_addxf"));
    trigger(QStringLiteral("Menu_base_xiaofei_add"));
    EXPECT_FALSE(m_main->memberViewShowing());
    // The refused attempt added nothing, so the list holds just this one target without being
    // cleared.
    EXPECT_EQ(m_opened, QStringList{QStringLiteral("TfrmMain.BtnaddxfClick")});
    // Already on the counter: stays there.
    m_opened.clear();
    trigger(QStringLiteral("Menu_base_xiaofei_add"));
    EXPECT_FALSE(m_main->memberViewShowing());
    EXPECT_EQ(m_opened.size(), 1);
}

TEST_F(Commands, ExitCommandRunsTheExitSequence)
{
    // The real opener is needed because the recorder would never ask the question. SetUp() had
    // replaced it.
    commandOpeners()[QStringLiteral("close")] = m_saved.value(QStringLiteral("close"));
    for (const char *source : {"Menu_system_exit", "TBtn_Exit"}) {
        SCOPED_TRACE(source);
        Msg::Recorder rec;
        // Answering No keeps the program open, which lets the second source be tried in the same
        // window.
        rec.answer(Msg::Button::No);
        trigger(QString::fromLatin1(source));
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("确定要退出Zelvan会员管理系统 单机版吗？")});
    }
    // After two declined exits the database must still be connected and rzinfo must have no rows,
    // so nothing beyond the question may have run.
    EXPECT_TRUE(dm().isConnected());
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

TEST_F(Commands, UnwiredWindowStillChecksItsRight)
{
    // A window not built yet: the command checks its right and opens nothing.
    commandOpeners()[QStringLiteral("Tfrmhyfz")] = nullptr;
    // The target's key stays in the table with an empty function, so the right is tested apart
    // from any opening.
    grantAllBut(QStringLiteral("base_hyfzset"));
    {
        Msg::Recorder rec;
        // Called directly and not through the action, because the return value is wanted: false
        // when refused.
        EXPECT_FALSE(RunCommand(QStringLiteral("Menu_base_hyfz")));
        EXPECT_EQ(rec.texts(), QStringList{NoRight});
    }
    grantOnly(QStringLiteral("base_hyfzset"));
    Msg::Recorder rec;
    // True means that the right was granted, even though there was no function to call.
    EXPECT_TRUE(RunCommand(QStringLiteral("Menu_base_hyfz")));
    EXPECT_TRUE(rec.shown().isEmpty());
}

// Runs the real about window. The script's callback acts while the dialog is open, so what is
// checked afterwards is copied into locals.
TEST_F(Commands, AboutWindowOpensModallyAndCloses)
{
    commandOpeners()[QStringLiteral("Tfrmabout")] = m_saved.value(QStringLiteral("Tfrmabout"));
    ModalScript script;
    QString title;
    QStringList labels;
    // Neither Accepted (1) nor Rejected (0), so the last check fails if the callback never gets as
    // far as the click.
    int result = -1;
    // Registered before the trigger, which blocks until the dialog has been closed from in here.
    script.next([&](QDialog &d) {
        title = d.windowTitle();
        for (QLabel *l : d.findChildren<QLabel *>())
            labels << l->text();
        auto *close = d.findChild<QPushButton *>(QStringLiteral("BitBtn1"));
        ASSERT_TRUE(close);
        EXPECT_EQ(close->text(), QStringLiteral("关  闭(&X)"));
        close->click();
        // Read after the click, when the button has already ended the dialog and set its result.
        result = d.result();
        EXPECT_FALSE(d.isVisible());
    });
    trigger(QStringLiteral("Menu_help_about"));
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("frmabout")});
    EXPECT_EQ(title, QStringLiteral("关于本软件"));
    EXPECT_TRUE(labels.contains(QStringLiteral("Zelvan会员管理系统 (单机版) V2.1")));
    EXPECT_EQ(result, QDialog::Accepted);
}

namespace
{

// Stands in for the browser and the mail program: records every address opened.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    // The handler is found by the slot's name at run time, so the class needs Q_OBJECT and the
    // name given here must match the slot below.
    OpenedUrls()
    {
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // The handlers are global to the process and hold a pointer to this object, so they must be
    // removed before it goes.
    ~OpenedUrls() override
    {
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // In the order opened, which lets a test match an address to the click that caused it.
    QList<QUrl> urls;

public Q_SLOTS:
    // Has to stay a slot taking one QUrl, the form in which QDesktopServices calls a handler.
    void open(const QUrl &url) { urls << url; }
};

} // namespace

TEST_F(Commands, TheAboutWindowsLinksAndTheWebCommandOpenTheProductsAddresses)
{
    commandOpeners()[QStringLiteral("Tfrmabout")] = m_saved.value(QStringLiteral("Tfrmabout"));
    commandOpeners()[QStringLiteral("website")] = m_saved.value(QStringLiteral("website"));
    const QString subject = QStringLiteral("咨询有关“Zelvan会员管理系统软件”事项！");
    // Must exist before the first click, or the address would go to the desktop's real programs.
    OpenedUrls opened;
    ModalScript script;
    QStringList captions;
    QStringList shown; // the addresses as the links show them
    script.next([&](QDialog &d) {
        for (QLabel *l : d.findChildren<QLabel *>())
            captions << l->text();
        // Key presses and focus need an active window, so the callback waits for it before using
        // the links.
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        // Each link opens on a click on its text, the second mail address from the keyboard.
        for (const char *name : {"LblWebSite", "LblMail1", "LblMail2"}) {
            auto *link = d.findChild<QLabel *>(QString::fromLatin1(name));
            ASSERT_TRUE(link) << name;
            EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor) << name;
            // The label holds markup; turning it into plain text leaves what the user reads, to
            // compare with the address that opens.
            shown << QTextDocumentFragment::fromHtml(link->text()).toPlainText();
            if (qstrcmp(name, "LblMail2") == 0) {
                // Tab goes to whichever widget has the focus after the click on LblMail1, so this
                // relies on LblMail2 coming next in the tab order. The assertion below catches a
                // changed order before Return is pressed.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                ASSERT_TRUE(link->hasFocus());
                QTest::keyClick(link, Qt::Key_Return);
            } else {
                // Aims near the left edge at half height, where the text starts. The middle of a
                // label wider than its text could miss the link.
                QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(4, link->height() / 2));
            }
        }
        // Ends the modal dialog, so that the trigger below returns.
        d.accept();
    });
    Msg::Recorder rec;
    trigger(QStringLiteral("Menu_help_about"));
    for (const char *caption : {"网    址：", "电子邮件：", "电    话："})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
    // Stops here on a wrong count, since the entries are read by position below: 0 is the site, 1
    // and 2 are the mail addresses, in the order of the loop.
    ASSERT_EQ(opened.urls.size(), 3) << captions.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(shown.size(), 3);

    // The site opens in the browser at the address shown.
    const QUrl site = opened.urls.at(0);
    EXPECT_EQ(site.scheme(), QStringLiteral("https"));
    EXPECT_FALSE(site.host().isEmpty());
    EXPECT_EQ(site.toString(), shown.at(0));
    // Each mail address opens a new mail to it with the subject, percent-encoded as UTF-8.
    for (int i = 1; i <= 2; ++i) {
        const QUrl mail = opened.urls.at(i);
        EXPECT_EQ(mail.scheme(), QStringLiteral("mailto")) << i;
        EXPECT_EQ(mail.path(), shown.at(i)) << i;
        // Compares the exact bytes, so the first character of the subject, 咨, must be sent as
        // %E5%92%A8. The check after it decodes the query again and must get the readable subject
        // back.
        EXPECT_EQ(mail.toEncoded(),
                  QByteArray("mailto:") + shown.at(i).toUtf8() + "?subject=" + QUrl::toPercentEncoding(subject))
            << i;
        EXPECT_EQ(QUrlQuery(mail).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject) << i;
    }
    // Both addresses could pass the checks above if the two labels showed the same one.
    EXPECT_NE(shown.at(1), shown.at(2));

    // 访问我们网站 opens the same site.
    opened.urls.clear();
    trigger(QStringLiteral("Menu_help_vistweb"));
    // The list was emptied before the trigger, so the menu command alone must have opened this one
    // address.
    EXPECT_EQ(opened.urls, QList<QUrl>{site});
    EXPECT_TRUE(rec.shown().isEmpty());
}

TEST_F(Commands, F1OpensTheHelpLikeItsMenuItem)
{
    // The first show runs the login; let it pass.
    ModalScript script;
    // Queued before show(), because the login dialog would otherwise wait for a user.
    script.next([](QDialog &d) { d.accept(); });
    m_main->show();
    // The login need not have come up by the time show() returns, so the test waits for it, for at
    // most 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !script.shownDialogs().isEmpty(); }, 30000));
    m_main->activateWindow();
    // A shortcut such as F1 reaches its action only in the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
    m_opened.clear();
    Msg::Recorder rec;
    QTest::keyClick(m_main.get(), Qt::Key_F1);
    EXPECT_EQ(m_opened, QStringList{QStringLiteral("helpfile")});
    EXPECT_TRUE(rec.shown().isEmpty());
}

// Builds a directory step by step to show that the order of the list decides, and that a file
// counts only if it can be executed.
TEST(ExternalPrograms, FirstInstalledOfTheListIsChosen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes a small script and adds the owner's execute permission only on request. A failed open
    // leaves just this lambda, with the failure recorded.
    auto make = [&](const QString &name, bool executable) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    const QStringList list{QStringLiteral("zv-first-calc"), QStringLiteral("zv-second-calc"),
                           QStringLiteral("zv-third-calc")};
    // With none of the names present the result is an empty string, not an error.
    EXPECT_TRUE(firstInstalledProgram(list, {dir.path()}).isEmpty());

    make(QStringLiteral("zv-third-calc"), true);
    make(QStringLiteral("zv-first-calc"), false); // present but not a program
    // The first name exists but cannot be run and the second is missing, so the third is chosen.
    EXPECT_EQ(firstInstalledProgram(list, {dir.path()}), dir.filePath(QStringLiteral("zv-third-calc")));

    make(QStringLiteral("zv-second-calc"), true);
    // The second now wins over the third although it was created later: the place in the list
    // counts.
    EXPECT_EQ(firstInstalledProgram(list, {dir.path()}), dir.filePath(QStringLiteral("zv-second-calc")));
}

} // namespace commands_test

#include "commands_test.moc"
