/*
 * Drives the real main window in-process and checks what an operator would meet: login, caption,
 * status panels, timers, menus, tool bar, views and the drawer key. One group of tests builds the
 * window on a test database, queues an answer for the login dialog, shows the window and reads
 * back its panels and named child widgets. The other runs the whole program start on a temporary
 * folder and watches it through callbacks. Settings, the clock, the command openers and the view
 * factories are shared outside the window, so a test sets them before the start-up reads them, and
 * replaced openers and factories are put back afterwards.
 */
#include "core/util/clock.h"
#include "core/util/comport.h"
#include "core/util/logfile.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "dbfixture.h"
#include "gui/app/appexit.h"
#include "gui/app/commands.h"
#include "gui/app/main.h"
#include "gui/app/singleinstance.h"
#include "gui/util/mainviews.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <limits>

namespace main_test
{

using namespace zv;
using zv::test::DbTest;

namespace
{

// Base for the tests that build the window directly. Each test creates its own TfrmMain, usually
// after writing settings, because caption, date panels and timers are filled during the first show
// and not when a setting changes later.
class Shell : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // commandOpeners() hands out the shared table itself, so tests replace entries in place.
        // The copy is taken before the test body can touch it.
        m_savedOpeners = commandOpeners();
    }
    void TearDown() override
    {
        // Openers set by tests capture local counters by reference. Left in the table, they would
        // refer to variables that are gone once the test has returned.
        commandOpeners() = m_savedOpeners;
        DbTest::TearDown();
    }

    // Shows the window and lets its first show run, answering the login. After
    // a login the one-time start-up task waits until waitForStartUpTask makes
    // it due at once, so that what a test leaves in the log first is there when
    // it runs, however slowly the machine turns; after a cancelled login it is
    // due at once, and must still never run.
    void startUp(TfrmMain &w, ModalScript &script, bool loginSucceeds = true)
    {
        // Set before show, since the start-up starts this timer. 60000 ms is twice the 30 s limit
        // of the waits here, so the task stays pending while a test prepares its data; 1 ms makes
        // a wrongly started task show itself quickly.
        timer(w, "Timer3")->setInterval(loginSucceeds ? 60000 : 1);
        // Queued before show so that the answer is ready when the login opens. The dialog is
        // accepted or rejected directly, without a name or password, so tests that need a certain
        // operator set share::CurrentOperator themselves.
        script.next([loginSucceeds](QDialog &d) {
            if (loginSucceeds)
                d.accept();
            else
                d.reject();
        });
        w.show();
        // Callers read panels and timers right after this returns, so they count on the start-up
        // being through once the login has been answered. ASSERT macros need a function returning
        // void; a failure leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !script.shownDialogs().isEmpty(); }, 30000));
    }

    static QTimer *timer(TfrmMain &w, const char *name) { return w.findChild<QTimer *>(QString::fromLatin1(name)); }
    static bool hidden(TfrmMain &w, const char *name)
    {
        // isHidden looks at the widget's own flag, so it also works while the window itself is not
        // on screen. isVisible would be false for every child of a window that was never shown.
        return w.findChild<QWidget *>(QString::fromLatin1(name))->isHidden();
    }

    // Leaves exactly n rows in the operation log.
    void logRows(int n)
    {
        // Rows already in the log would spoil the count, so they go first. The new rows are
        // identical because the tests depend only on their number.
        execSql(db(), QStringLiteral("delete from rzinfo"));
        for (int i = 0; i < n; ++i)
            runQuery(db(), QStringLiteral("insert into rzinfo (rzsj, sj_date, czy, rzsx) values (?, ?, ?, ?)"),
                     {QStringLiteral("2024-01-01 08:00:00"), QStringLiteral("2024-01-01"), QStringLiteral("系统管理员"),
                      QStringLiteral("登陆系统")});
    }

    // Waits until the one-time start-up task has run (it stops its own timer first).
    static void waitForStartUpTask(TfrmMain &w)
    {
        QTimer *t3 = timer(w, "Timer3");
        // Without this check a timer that never started, or had already fired, would satisfy the
        // wait below at once and hide that the task did not run when it should.
        ASSERT_TRUE(t3->isActive());
        t3->setInterval(1); // restarts it, due at once
        // The condition is looked at between turns of the event loop. When it sees the timer
        // stopped, the task's handler has returned as well, so callers can check its effects
        // straight away.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !t3->isActive(); }, 30000));
    }

    QHash<QString, Opener> m_savedOpeners;
};

} // namespace

TEST_F(Shell, LoginThenCaptionStatusPanelsAndCounterView)
{
    // The apostrophe and the ampersand show that a shop name passes through the database and into
    // the caption unchanged. Written before the start-up, which composes the caption from these
    // two settings.
    WriteBaseSet(db(), {{"softname", QStringLiteral("金店会员")}, {"gs_name", QStringLiteral("O'Neil & 张")}});
    // 3 March 2024 is a Sunday, which gives panel 2 the text 2024-03-03 and panel 3 the text 星期日.
    Clock::setFixed(QDateTime(QDate(2024, 3, 3), QTime(10, 20, 30)));
    share::CurrentOperator = QStringLiteral("夜班");

    // Created before the window so that a message box shown at any point of the start-up is
    // recorded; the test expects none.
    Msg::Recorder rec;
    ModalScript script;
    TfrmMain w;
    startUp(w, script);

    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("frmlogin")});
    EXPECT_EQ(w.windowTitle(), QStringLiteral("金店会员    [O'Neil & 张]"));
    EXPECT_EQ(w.operatorPanelText(), QStringLiteral("当前操作员：夜班"));
    EXPECT_EQ(w.panelText(2), QStringLiteral("2024-03-03"));
    EXPECT_EQ(w.panelText(3), QStringLiteral("星期日"));
    EXPECT_EQ(w.panelText(5), QStringLiteral("按“End”键开钱箱；按“Home”键用无卡会员消费"));
    EXPECT_FALSE(hidden(w, "Panel2"));
    EXPECT_TRUE(hidden(w, "Panel7"));
    EXPECT_TRUE(hidden(w, "Btnphoto"));
    EXPECT_TRUE(w.isMaximized());
    EXPECT_TRUE(timer(w, "Timer3")->isActive());
    EXPECT_TRUE(rec.shown().isEmpty());

    // A change of operator rewrites panel 0 only.
    share::CurrentOperator = QStringLiteral("早班");
    w.ShowOperatorPanel();
    EXPECT_EQ(w.operatorPanelText(), QStringLiteral("当前操作员：早班"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("金店会员    [O'Neil & 张]"));
    EXPECT_EQ(w.panelText(2), QStringLiteral("2024-03-03"));
    EXPECT_EQ(w.panelText(3), QStringLiteral("星期日"));
}

TEST_F(Shell, BeforeTheLoginTheCounterViewShowsWithoutThePhotoButton)
{
    ModalScript script;
    TfrmMain w;
    // Supplies its own answer in place of startUp, because these checks have to run while the
    // login is still open, before accept lets the start-up go on.
    script.next([&](QDialog &d) {
        // The window is on screen behind the login: no member is looked up yet.
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(hidden(w, "Panel2"));
        EXPECT_TRUE(hidden(w, "Panel7"));
        EXPECT_TRUE(hidden(w, "Btnphoto"));
        // No command is offered before someone has logged in.
        EXPECT_TRUE(hidden(w, "MainMenu1"));
        EXPECT_TRUE(hidden(w, "ToolBar1"));
        d.accept();
    });
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !script.shownDialogs().isEmpty(); }, 30000));
    // The login brings up the menu and the tool bar but not the photo button, which stays hidden
    // as it was behind the dialog.
    EXPECT_TRUE(hidden(w, "Btnphoto"));
    EXPECT_FALSE(hidden(w, "MainMenu1"));
    EXPECT_FALSE(hidden(w, "ToolBar1"));
}

TEST_F(Shell, EmptyNamesStillComposeTheCaption)
{
    WriteBaseSet(db(), {{"softname", QStringLiteral("")}, {"gs_name", QStringLiteral("")}});
    ModalScript script;
    TfrmMain w;
    startUp(w, script);
    // The fixed parts of the caption remain when both names are empty: four spaces, then a pair of
    // brackets with nothing between them.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("    []"));
}

TEST_F(Shell, WeekdayPanelNamesEveryDay)
{
    // Covers the seven weekdays, plus 29 February 2024, a Thursday, so that the leap day is
    // checked too.
    const struct {
        QDate day;
        const char *name;
    } cases[] = {
        {QDate(2024, 3, 3), "星期日"},  {QDate(2024, 3, 4), "星期一"}, {QDate(2024, 3, 5), "星期二"},
        {QDate(2024, 3, 6), "星期三"},  {QDate(2024, 3, 7), "星期四"}, {QDate(2024, 3, 8), "星期五"},
        {QDate(2024, 2, 29), "星期四"}, {QDate(2024, 3, 9), "星期六"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        // The last second of the day: if the date were taken with any time added, panels 2 and 3
        // would already show the next day.
        Clock::setFixed(QDateTime(c.day, QTime(23, 59, 59)));
        // A new script for each case starts with an empty list of shown dialogs. startUp waits for
        // that list to fill, so a script kept from the previous case would end the wait too early.
        ModalScript script;
        TfrmMain w;
        startUp(w, script);
        EXPECT_EQ(w.panelText(2), dateText(c.day));
        EXPECT_EQ(w.panelText(3), QString::fromUtf8(c.name));
    }
}

TEST_F(Shell, CancelledLoginEndsTheStartUpThere)
{
    // Chosen so that each later step of the start-up would leave a trace if it ran: a new caption,
    // a log warning (5 rows against a limit of 0), a reminder, and a backup timer changed by its
    // zero hours.
    WriteBaseSet(db(), {{"softname", QStringLiteral("金店会员")},
                        {"rz_alert", 1},
                        {"rz_alert_num", 0},
                        {"mrsjtx_alert", 1},
                        {"zdbf_hours", 0}});
    logRows(5);
    int reminders = 0;
    commandOpeners()[QStringLiteral("Tfrmmrsjtx_alert")] = [&](const CommandCall &) { ++reminders; };

    int ends = 0;
    // Counts the requests to end the program, so that the test can tell one request from none or
    // from several.
    setTerminateHook([&] { ++ends; });
    Msg::Recorder rec;
    ModalScript script;
    TfrmMain w;
    startUp(w, script, false);

    EXPECT_EQ(ends, 1);
    // Still the title the window was built with; the caption made from softname and gs_name is
    // composed only after a successful login.
    EXPECT_EQ(w.windowTitle(), texts::AppTitle);
    EXPECT_TRUE(w.operatorPanelText().isEmpty());
    EXPECT_TRUE(w.panelText(2).isEmpty());
    EXPECT_TRUE(w.panelText(3).isEmpty());
    EXPECT_FALSE(timer(w, "Timer3")->isActive());
    // The one hour set at construction. The start-up stopped before it applied zdbf_hours.
    EXPECT_EQ(timer(w, "Timer2")->interval(), 3600000);
    EXPECT_TRUE(hidden(w, "MainMenu1"));
    EXPECT_TRUE(hidden(w, "ToolBar1"));
    // The start-up task never runs, although it would be due at once. Its
    // timer is off; a while of turns of the loop shows that nothing runs it
    // later (no condition marks that nothing happened).
    QTest::qWait(50);
    EXPECT_TRUE(rec.shown().isEmpty());
    EXPECT_EQ(reminders, 0);
}

TEST_F(Shell, BackupTimerFollowsTheHoursAndNeverRunsAtZeroInterval)
{
    // The interval is hours × 3600000 ms, so 2 hours give 7200000. An int of 32 bits holds at most
    // 2147483647, which is enough for 596 hours (2145600000) but not for 597; 1000 hours would
    // need 3600000000 and get the cap. A QTimer with interval 0 fires on every turn of the event
    // loop, which is why 0 and negative hours must stop it.
    const struct {
        int hours;
        bool active;
        int interval;
    } cases[] = {
        {0, false, 0},
        {-3, false, 0},
        {1, true, 3600000},
        {2, true, 7200000},
        // More hours than a timer can hold: the longest interval it can.
        {1000, true, std::numeric_limits<int>::max()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hours);
        WriteBaseSet(db(), {{"zdbf", 1}, {"zdbf_hours", c.hours}});
        ModalScript script;
        TfrmMain w;
        QTimer *t2 = timer(w, "Timer2");
        // Until the start-up has read the settings: one hour.
        EXPECT_TRUE(t2->isActive());
        EXPECT_EQ(t2->interval(), 3600000);
        startUp(w, script);
        EXPECT_EQ(t2->isActive(), c.active);
        // For a stopped timer the interval has no effect and is not checked; the zeros in the
        // table only fill the column.
        if (c.active) {
            EXPECT_EQ(t2->interval(), c.interval);
        }
    }
}

TEST_F(Shell, StartUpTaskShowsTheReminderWindowThenTheLogWarningOnce)
{
    WriteBaseSet(db(), {{"mrsjtx_alert", 1}, {"rz_alert", 1}, {"rz_alert_num", 100}});
    QStringList events;
    Msg::Recorder rec;
    // The message box and the reminder window report through different channels. Both callbacks
    // append to the same list, so their order can be compared.
    rec.onShown([&](const Msg::Shown &) { events << QStringLiteral("warning"); });
    commandOpeners()[QStringLiteral("Tfrmmrsjtx_alert")] = [&](const CommandCall &) {
        events << QStringLiteral("reminder");
    };

    ModalScript script;
    TfrmMain w;
    startUp(w, script);
    // Filled after the login and before the task is let go. The task counts the log when it runs,
    // so rows added by the start-up cannot shift the 101 that the message quotes.
    logRows(101);
    waitForStartUpTask(w);

    EXPECT_EQ(events, (QStringList{QStringLiteral("reminder"), QStringLiteral("warning")}));
    // Must stop the test on failure, since first() below needs a list that is not empty.
    ASSERT_EQ(rec.shown().size(), 1);
    const Msg::Shown &box = rec.shown().first();
    EXPECT_EQ(box.text, QStringLiteral("系统日志记录数现在：101条，已超过预设的报警值：100条！请注意及时清理。"));
    EXPECT_EQ(box.caption, QStringLiteral("提醒"));
    EXPECT_EQ(box.icon, Msg::Icon::Warning);
    EXPECT_EQ(box.buttons, QList<Msg::Button>{Msg::Button::Ok});

    // It runs once only, although it would be due again at once: a while of
    // turns of the loop shows that it does not come back (no condition marks
    // that nothing happened).
    QTest::qWait(50);
    EXPECT_EQ(events.size(), 2);
    EXPECT_FALSE(timer(w, "Timer3")->isActive());
}

TEST_F(Shell, LogWarningOnlyAboveTheThresholdAndOnlyWhenAsked)
{
    // The limit is 100 and the comparison is strict: 100 rows give no warning, 101 rows do. The
    // third case shows that the two settings are independent: the reminder opens although the
    // warning is off, even with 101 rows. The last case checks that an empty log stays silent.
    const struct {
        bool reminder;
        bool rzAlert;
        int rows;
        bool warned;
        int reminders;
    } cases[] = {
        {false, true, 100, false, 0},
        {false, true, 101, true, 0},
        {true, false, 101, false, 1},
        {false, true, 0, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "rz_alert " << c.rzAlert << ", rows " << c.rows);
        WriteBaseSet(db(), {{"mrsjtx_alert", c.reminder}, {"rz_alert", c.rzAlert}, {"rz_alert_num", 100}});
        int reminders = 0;
        // Replaced in each round because the counter it captures lives only for that round.
        commandOpeners()[QStringLiteral("Tfrmmrsjtx_alert")] = [&](const CommandCall &) { ++reminders; };
        Msg::Recorder rec;
        ModalScript script;
        TfrmMain w;
        startUp(w, script);
        logRows(c.rows);
        waitForStartUpTask(w);
        EXPECT_EQ(rec.shown().size(), c.warned ? 1 : 0);
        EXPECT_EQ(reminders, c.reminders);
    }
}

TEST_F(Shell, ClockPanelFollowsTheClockEverySecond)
{
    Clock::setFixed(QDateTime(QDate(2024, 2, 29), QTime(8, 0, 1)));
    TfrmMain w;
    // Ticks every few milliseconds here; what it shows comes from the clock, not the tick.
    timer(w, "Timer1")->setInterval(5);
    // Runs from creation, before and without any login.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.panelText(4) == QStringLiteral("08:00:01"); }, 30000));
    // The clock is changed under a running window, with no login and no show; the next tick has to
    // pick the new time up by itself.
    Clock::setFixed(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.panelText(4) == QStringLiteral("23:59:59"); }, 30000));
    // Midnight after a leap day: the hour goes back to 00 and is shown with two digits.
    Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(0, 0, 0)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.panelText(4) == QStringLiteral("00:00:00"); }, 30000));
}

TEST_F(Shell, ViewButtonsShowExactlyOneView)
{
    TfrmMain w;
    // Building the window does not load the member list; it is loaded when the member view is
    // first shown, as the check after the click proves.
    EXPECT_FALSE(w.memberListLoaded());
    w.findChild<QPushButton *>(QStringLiteral("Btnhygl"))->click();
    EXPECT_TRUE(hidden(w, "Panel2"));
    EXPECT_FALSE(hidden(w, "Panel7"));
    EXPECT_TRUE(w.memberViewShowing());
    EXPECT_TRUE(w.memberListLoaded());

    w.findChild<QPushButton *>(QStringLiteral("Btnhyxf"))->click();
    EXPECT_FALSE(hidden(w, "Panel2"));
    EXPECT_TRUE(hidden(w, "Panel7"));
    EXPECT_FALSE(w.memberViewShowing());
    // The buttons keep their captions whichever view is showing; only the panels change places.
    EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("Btnhyxf"))->text(), QStringLiteral("会员消费"));
    EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("Btnhygl"))->text(), QStringLiteral("会员管理"));
}

namespace
{

// Items of a menu as "name" for commands, "-" for separators and
// "name(caption){...}" for submenus.
QString describe(const QMenu *menu)
{
    // Calls itself for submenus, so nesting of any depth ends up in one string that can be
    // compared whole. Captions may contain brackets of their own, as in 操作员管理(&M), so the result
    // is meant for comparing and not for parsing. The menu must not be null; one without items
    // gives an empty string.
    QStringList parts;
    for (const QAction *a : menu->actions()) {
        if (a->isSeparator())
            parts << QStringLiteral("-");
        else if (a->menu())
            parts << a->objectName() + QLatin1Char('(') + a->text() + QStringLiteral("){") + describe(a->menu()) +
                         QLatin1Char('}');
        else
            parts << a->objectName();
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

TEST_F(Shell, MainMenuTreeInOrder)
{
    TfrmMain w;
    // Pairs each top-level caption with the text describe makes of its menu. Names, order,
    // separators and submenu captions are all fixed here, so moving or adding an item means
    // changing this table. Captions of single commands do not appear in it.
    const QList<QPair<QString, QString>> expected = {
        {QStringLiteral("系统管理(&S)"),
         QStringLiteral("Menu_system_likai Menu_system_relogin - Menu_system_passedit "
                        "Menu_system_czy(操作员管理(&M)){Menu_system_czy_add_edit Menu_system_czy_quanxian} - "
                        "Menu_system_xtcs_set Menu_system_xtrz - "
                        "Menu_system_jbgl(交班管理(&Y)){Menu_system_jbgl_tongji Menu_system_jbgl_startjb} "
                        "Menu_system_alert Menu_system_todayalert - Menu_system_exit")},
        {QStringLiteral("基础数据(&B)"),
         QStringLiteral("Menu_base_member(会员资料(&M)){Menu_base_member_add Menu_base_member_edit "
                        "Menu_base_member_delete} "
                        "Menu_base_xiaofei(消费记录(&X)){Menu_base_xiaofei_add Menu_base_xiaofei_edit "
                        "Menu_base_xiaofei_delete - Menu_base_xiaofei_hyth} - "
                        "Menu_base_spzl Menu_base_dhsp - Menu_base_hykjb Menu_base_hyfz - Menu_base_czjckset "
                        "Menu_base_jfset Menu_base_xfcsjfset - Menu_base_splb Menu_base_spgg Menu_base_jldw "
                        "Menu_base_ghs - Menu_base_gsxxedit Menu_base_zdy")},
        {QStringLiteral("商品管理(&P)"),
         QStringLiteral("Menu_spgl_spzl - Menu_spgl_cgrk Menu_spgl_cgrkmanage - Menu_spgl_cgth "
                        "Menu_spgl_cgthmanage - Menu_spgl_kctj Menu_spgl_kcalert")},
        {QStringLiteral("会员业务(&M)"),
         QStringLiteral("Menu_Member_hygl - Menu_Member_hyzt Menu_Member_hyhkbk Menu_Member_hycz Menu_Member_hyzz "
                        "Menu_Member_jfdh")},
        {QStringLiteral("财务管理(&C)"),
         QStringLiteral("Menu_Bill_ghsyfk Menu_Bill_ghsytk - Menu_Bill_szlx Menu_Bill_qtshouru_zhichu "
                        "Menu_Bill_qtshouru_zhichu_info")},
        {QStringLiteral("统计查询(&T)"),
         QStringLiteral("Menu_tj_ghsbill Menu_tj_spcgqk - Menu_tj_memberinfo Menu_tj_hyxfhz Menu_tj_hyxfmx "
                        "Menu_tj_chongzhiinfo Menu_tj_hyhk_bk - Menu_tj_spxfhz Menu_tj_spxfmx Menu_tj_splbhz "
                        "Menu_tj_spdhinfo - Menu_tj_spxfslindex Menu_tj_hyxfjeindex Menu_tj_spdhslindex "
                        "Menu_tj_hyjfdhindex Menu_tj_hyljczindex - Menu_tj_zhtj")},
        {QStringLiteral("数据维护(&D)"),
         QStringLiteral("Menu_data_backup Menu_data_restore Menu_data_compress - Menu_data_clearall")},
        {QStringLiteral("实用工具(&L)"), QStringLiteral("Menu_tools_jsq Menu_tools_jsb Menu_tools_wnl")},
        {QStringLiteral("帮助(&H)"), QStringLiteral("Menu_help_shuming - Menu_help_vistweb Menu_help_about")},
    };
    const QList<QAction *> tops = w.menuBar()->actions();
    // Stops on a different number of menus, because the loop indexes expected by the position in
    // the menu bar.
    ASSERT_EQ(tops.size(), expected.size());
    for (int i = 0; i < tops.size(); ++i) {
        SCOPED_TRACE(expected[i].first.toStdString());
        EXPECT_EQ(tops[i]->text(), expected[i].first);
        // describe follows the pointer without a check, so an entry without a menu has to end the
        // test here.
        ASSERT_TRUE(tops[i]->menu());
        EXPECT_EQ(describe(tops[i]->menu()), expected[i].second);
    }
}

TEST_F(Shell, MenuItemsCarryTheirCaptionsAndStayEnabledWithoutRights)
{
    // An operator with no right granted, made current before the window is built, so that a window
    // which disabled or hid items by rights would be caught below.
    runQuery(db(), QStringLiteral("insert into operator (czy, pass) values (?, '')"), {QStringLiteral("新手")});
    share::CurrentOperator = QStringLiteral("新手");
    TfrmMain w;
    const struct {
        const char *name;
        const char *caption;
    } samples[] = {
        {"Menu_system_likai", "暂时离开(&L)"},
        {"Menu_Member_hyhkbk", "会员换卡、补卡(&H)"},
        {"Menu_Bill_qtshouru_zhichu_info", "其它收入/支出查询(&C)"},
        {"Menu_tj_hyxfjeindex", "会员消费金额(次数)排行榜(&B)"},
        {"Menu_tj_hyljczindex", "会员累计充值排行榜(&Y)"},
        {"Menu_help_shuming", "使用说明"},
    };
    for (const auto &s : samples) {
        SCOPED_TRACE(s.name);
        QAction *a = w.findChild<QAction *>(QString::fromLatin1(s.name));
        ASSERT_TRUE(a);
        EXPECT_EQ(a->text(), QString::fromUtf8(s.caption));
    }
    EXPECT_EQ(w.findChild<QAction *>(QStringLiteral("Menu_help_shuming"))->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(w.findChild<QAction *>(QStringLiteral("Menu_Bill_ghsyfk"))->toolTip(),
              QStringLiteral("我公司应该付给供货商的款项"));
    EXPECT_EQ(w.findChild<QAction *>(QStringLiteral("Menu_Bill_ghsytk"))->toolTip(),
              QStringLiteral("供货商应退还我公司的款项"));
    // An operator without any right still sees every item, enabled.
    for (const Command &c : commandTable()) {
        // Goes through the whole command table, so a command without a menu action of the same
        // name fails here. Both flags belong to the action itself and hold although this window is
        // never shown.
        QAction *a = w.findChild<QAction *>(c.name);
        ASSERT_TRUE(a) << c.name.toStdString();
        EXPECT_TRUE(a->isEnabled() && a->isVisible()) << c.name.toStdString();
    }
}

TEST_F(Shell, ToolBarButtonsInOrderWithCaptionsAndHints)
{
    TfrmMain w;
    auto *bar = w.findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // Turns each button into name:caption:hint and each separator into a dash, so that one
    // comparison covers order, grouping and texts. A hint that fell back to the caption would show
    // up for most buttons.
    QStringList shown;
    for (QAction *a : bar->actions())
        shown << (a->isSeparator() ? QStringLiteral("-")
                                   : a->objectName() + QLatin1Char(':') + a->text() + QLatin1Char(':') + a->toolTip());
    EXPECT_EQ(shown.join(QLatin1Char(' ')),
              QStringLiteral("- TBtn_LiKai:暂时离开:暂时离开系统 TBtn_ReLogin:重新登陆:重新登陆系统 - "
                             "TBtn_Hyxx:会员资料:会员资料管理 TBtn_Spzl:商品资料:商品资料管理 "
                             "TBtn_Ghs:供货商:供货商资料 TBtn_Kcalert:库存警戒:库存警戒消费商品查询 - "
                             "TBtn_Hycz:会员充值:会员充值 TBtn_Jfdh:兑换商品:会员积分兑换商品 "
                             "TBtn_Jbgl:交班管理:操作员交班 TBtn_Sjtx:事件提醒:到期事件提醒 - "
                             "TBtn_Buckup:数据备份:数据备份 TBtn_Help:使用帮助:使用说明 - TBtn_Exit:退出:退出系统"));
    // This button also carries a pop-up menu, whose entries the loop above does not reach.
    QAction *jbgl = w.findChild<QAction *>(QStringLiteral("TBtn_Jbgl"));
    ASSERT_TRUE(jbgl->menu());
    EXPECT_EQ(jbgl->menu()->objectName(), QStringLiteral("PopupMenu5"));
    QStringList items;
    for (QAction *a : jbgl->menu()->actions())
        items << a->objectName() + QLatin1Char(':') + a->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("pop_jbtj:交班统计"), QStringLiteral("pop_ksjb:开始交班")}));
}

TEST_F(Shell, EndKeyOpensTheDrawerBeforeTheFocusedBoxSeesIt)
{
    const QString port = QDir(folder()).filePath(QStringLiteral("lpt1"));
    QFile device(port);
    // The file stands in for the printer port and has to exist beforehand: the last part of the
    // test shows that a path without a file counts as a port that cannot be opened.
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    device.close();
    setPortOverride(QStringLiteral("LPT1"), port);
    // No drawer after receipts: the End key opens it all the same.
    WriteBaseSet(db(), {{"dk", 0}, {"ismoneybox", 0}, {"kzf", QStringLiteral("Chr(27)+'p'+Chr(7)")}});

    TfrmMain w;
    auto *lookup = w.findChild<QLineEdit *>(QStringLiteral("Edthykh"));
    ASSERT_TRUE(lookup);
    lookup->setText(QStringLiteral("1001"));
    // With the cursor at the start, the box itself tells whether it received the End key: the key
    // would move the cursor to 4, behind 1001.
    lookup->setCursorPosition(0);
    Msg::Recorder rec;
    QTest::keyClick(lookup, Qt::Key_End);

    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    // The setting is an expression, and its value is what gets written: Chr(27) is byte 1B, then
    // the letter p, then byte 07. In the literal the escape \x1b ends before p because p is not a
    // hexadecimal digit.
    EXPECT_EQ(device.readAll(), QByteArray("\x1bp\x07", 3));
    device.close();
    EXPECT_TRUE(rec.shown().isEmpty());
    // The key went to the drawer, not to the box; other keys still reach the box.
    EXPECT_EQ(lookup->cursorPosition(), 0);
    QTest::keyClick(lookup, Qt::Key_9);
    // The 9 lands in front of 1001, which confirms both that typing still works and that the
    // cursor never moved.
    EXPECT_EQ(lookup->text(), QStringLiteral("91001"));

    // A port that cannot be written: the drawer's own message.
    setPortOverride(QStringLiteral("LPT1"), QDir(folder()).filePath(QStringLiteral("absent")));
    QTest::keyClick(lookup, Qt::Key_End);
    // The recorder has been listening since before the first key press, so a list of one text also
    // means that the successful opening showed nothing.
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("未能打开LPT1端口，钱箱打开失败！")});
    clearPortOverrides();
}

namespace
{

// Stands in for a subsystem's view: counts how often the frame shows it.
class RecordingView : public MainViewContent
{
public:
    RecordingView(MainWindowApi &main, QWidget *parent) : MainViewContent(main, parent) {}
    void viewShown() override { ++shown; }
    // The window passes its question about the member list on to its content, so this answer lets
    // the test see memberListLoaded change from false to true with the first showing.
    bool listLoaded() const override { return shown > 0; }
    int shown = 0;
};

} // namespace

TEST_F(Shell, SubsystemViewsFillThePanelsAndHearWhenShown)
{
    // The factories are registered for the whole process, so the real ones are kept and put back
    // for the tests that follow.
    const MainViewFactory savedMembers = mainViewFactory(MainView::Members);
    const MainViewFactory savedCounter = mainViewFactory(MainView::Counter);
    MainWindowApi *seenBy = nullptr;
    registerMainView(MainView::Members, [&](MainWindowApi &main, QWidget *parent) {
        seenBy = &main;
        // Owned by the panel passed as parent, and deleted with it as usual for Qt widgets.
        return new RecordingView(main, parent);
    });
    // An empty factory stands for a view that no subsystem provides.
    registerMainView(MainView::Counter, {});
    {
        TfrmMain w;
        EXPECT_EQ(seenBy, static_cast<MainWindowApi *>(&w));
        auto *members = dynamic_cast<RecordingView *>(w.viewContent(MainView::Members));
        ASSERT_TRUE(members);
        EXPECT_EQ(members->parentWidget(), w.findChild<QWidget *>(QStringLiteral("Panel7")));
        // A view no subsystem fills stays an empty panel.
        EXPECT_EQ(w.viewContent(MainView::Counter), nullptr);
        EXPECT_FALSE(w.memberListLoaded());

        // Members, counter, members: two showings for the recording view. The middle click
        // switches to a view without content, which has to work although there is nothing to
        // notify.
        w.BtnhyglClick();
        w.BtnhyxfClick();
        w.BtnhyglClick();
        EXPECT_EQ(members->shown, 2);
        EXPECT_TRUE(w.memberListLoaded());
    }
    // Done after the block above has destroyed the window, so the replaced factories are no longer
    // in use. The first one captures a local variable and must not stay registered.
    registerMainView(MainView::Members, savedMembers);
    registerMainView(MainView::Counter, savedCounter);
}

namespace
{

// What a user meets of the commands once logged in: the menus, the tool bar
// and its pop-up menu, the view buttons' icons.
QString commandsOf(TfrmMain &w)
{
    // Missing icons add a mark and present ones add nothing, so two windows give equal texts only
    // if they also agree on which icons are missing. The caller compares the result with that of
    // another window and needs no list of its own.
    QStringList out;
    for (const QAction *a : w.menuBar()->actions())
        out << a->objectName() + QLatin1Char('(') + a->text() + QStringLiteral("){") + describe(a->menu()) +
                   QLatin1Char('}');
    auto *bar = w.findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    // Without a tool bar the result is just the menus, which makes the comparison fail instead of
    // following a null pointer.
    if (!bar)
        return out.join(QLatin1Char(' '));
    for (QAction *a : bar->actions())
        out << (a->isSeparator()
                    ? QStringLiteral("-")
                    : a->objectName() + QLatin1Char(':') + a->text() + QLatin1Char(':') + a->toolTip() +
                          (a->icon().isNull() ? QStringLiteral(":no icon") : QString()) +
                          (a->menu() ? QStringLiteral("{") + describe(a->menu()) + QLatin1Char('}') : QString()));
    for (const char *button : {"Btnhyxf", "Btnhygl"})
        if (w.findChild<QPushButton *>(QString::fromLatin1(button))->icon().isNull())
            out << QString::fromLatin1(button) + QStringLiteral(":no icon");
    return out.join(QLatin1Char(' '));
}

} // namespace

// Built after a login, the window's first show asks for no other login: it
// shows the commands, the counter view and the operator at once.
TEST_F(Shell, BuiltAfterTheLoginItsFirstShowGoesStraightOn)
{
    // The text from a normally built window is the yardstick. That window is never shown or logged
    // in: its commands exist from construction and are merely hidden until the login.
    QString whole;
    {
        TfrmMain w;
        whole = commandsOf(w);
    }
    ASSERT_FALSE(whole.isEmpty());

    ModalScript script;
    TfrmMain w(nullptr, TfrmMain::Build::LoggedIn);
    // Started, the start-up task waits: a task run at once would stop its timer
    // before the wait could see it going.
    timer(w, "Timer3")->setInterval(60000);
    w.show();
    // The start-up starts Timer3, so seeing it active is the sign that the checks below may begin.
    // There is no login whose answer could be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return timer(w, "Timer3")->isActive(); }, 30000));
    // No answer was queued; the script is here to record a login dialog if one opened after all.
    EXPECT_TRUE(script.shownDialogs().isEmpty());
    EXPECT_FALSE(w.menuBar()->isHidden());
    EXPECT_FALSE(hidden(w, "ToolBar1"));
    EXPECT_EQ(commandsOf(w), whole);
    EXPECT_EQ(w.operatorPanelText(), QStringLiteral("当前操作员：") + share::CurrentOperator);
    EXPECT_FALSE(w.memberViewShowing());
    auto *counter = w.viewContent(MainView::Counter);
    ASSERT_TRUE(counter);
    EXPECT_TRUE(counter->isVisible());
    EXPECT_EQ(counter->parentWidget(), w.findChild<QWidget *>(QStringLiteral("Panel2")));
    auto *members = w.viewContent(MainView::Members);
    ASSERT_TRUE(members);
    EXPECT_EQ(members->parentWidget(), w.findChild<QWidget *>(QStringLiteral("Panel7")));
    // One content for each panel. More would mean that the first show had built the views a second
    // time.
    EXPECT_EQ(w.findChildren<MainViewContent *>().size(), 2);
    w.BtnhyglClick();
    EXPECT_TRUE(w.memberViewShowing());
    EXPECT_TRUE(w.memberListLoaded());
    EXPECT_FALSE(counter->isVisible());
}

// The program's whole start, in this process, on a shop of its own.
class ProgramStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedOpeners = commandOpeners();
        // The start sends the log to a file in the shop's folder: put back afterwards.
        m_handler = qInstallMessageHandler(nullptr);
        // Qt offers no way to ask for the current message handler, but installing one returns the
        // one before. The default is therefore put in for a moment and the old handler goes
        // straight back.
        qInstallMessageHandler(m_handler);
        m_applicationName = QCoreApplication::applicationName();
    }
    void TearDown() override
    {
        QCoreApplication::setApplicationName(m_applicationName);
        // The log has to leave the shop's folder before the folder goes: m_dir is removed with the
        // fixture object, after TearDown.
        LogFile::restore(m_handler);
        commandOpeners() = m_savedOpeners;
        // Clears the global pointer so that the next test does not find anything from a start that
        // is over.
        DM = nullptr;
    }

    int run(const StartWatch &watch)
    {
        // The process number keeps test runs going on side by side from taking each other for an
        // instance already running. Process 4242, for example, uses the name zvstarttest4242.
        SingleInstance instance(QStringLiteral("zvstarttest%1").arg(QCoreApplication::applicationPid()));
        return RunProgram(instance, m_dir.path(), watch);
    }

    static QTimer *timer(TfrmMain &w, const char *name) { return w.findChild<QTimer *>(QString::fromLatin1(name)); }
    static bool hidden(TfrmMain &w, const char *name)
    {
        return w.findChild<QWidget *>(QString::fromLatin1(name))->isHidden();
    }
    // Object names of the windows on screen.
    static QStringList visibleWindows()
    {
        QStringList names;
        // A window without an object name is listed by its class, so an unexpected one can still
        // be recognised in a failure. Qt promises no order here; the tests compare with lists of
        // at most one name, so order does not matter.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                names << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                    : w->objectName());
        return names;
    }

    QTemporaryDir m_dir;

private:
    QHash<QString, Opener> m_savedOpeners;
    QtMessageHandler m_handler = nullptr;
    QString m_applicationName;
};

// A shop's user meets the login alone: no main window, menus or tool bar
// behind it. The main window is made while the login waits, hidden, and
// shows once someone has logged in, with the same commands as ever.
TEST_F(ProgramStart, TheLoginShowsAloneAndTheMainWindowAfterIt)
{
    QString whole;
    {
        TfrmMain w;
        whole = commandsOf(w);
    }
    // Valid only while run is working, since the window belongs to the start. For that reason the
    // results are copied into the flags and strings below and checked after run has returned.
    TfrmMain *made = nullptr;
    QStringList shownWithLogin;
    bool madeWhileWaiting = false;
    bool hiddenWhileWaiting = false;
    bool commandsShown = false;
    QString commands;
    QString operatorPanel;
    StartWatch watch;
    watch.windowMade = [&](TfrmMain &w) {
        made = &w;
        // Set as soon as the window is made, before it can start the timer. With a short interval
        // the task could stop Timer3 between two polls, and the poll below would never see it
        // active.
        timer(w, "Timer3")->setInterval(60000);
    };
    ModalScript script;
    script.next([&](QDialog &login) {
        // Taken first, before the wait lets the event loop turn and the main window come into
        // being.
        shownWithLogin = visibleWindows();
        // Turns the event loop inside the open login, which gives the program the chance to build
        // the main window while the dialog is still waiting.
        madeWhileWaiting = QTest::qWaitFor([&] { return made != nullptr; }, 30000);
        hiddenWhileWaiting = made && !made->isVisible() && visibleWindows() == QStringList{QStringLiteral("frmlogin")};
        // Goes through the real controls instead of accept, so the login itself checks the
        // password, sets the operator and writes the log row that is counted at the end.
        login.findChild<QComboBox *>(QStringLiteral("UserCmb"))->setCurrentText(texts::Administrator);
        login.findChild<QLineEdit *>(QStringLiteral("PasswordEdt"))->setText(texts::InitialAdminPassword);
        login.findChild<QPushButton *>(QStringLiteral("SureBtn"))->click();
        // Once the main window has finished its start, the program is left.
        auto *poll = new QTimer(qApp);
        // The timer belongs to the application because it has to outlive this handler. The pointer
        // is captured by value, as the local variable ends with the handler; the other captures
        // refer to the test body, which is still waiting in run.
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
            if (!made || !made->isVisible() || !timer(*made, "Timer3")->isActive())
                return;
            commandsShown = !made->menuBar()->isHidden() && !hidden(*made, "ToolBar1");
            commands = commandsOf(*made);
            operatorPanel = made->operatorPanelText();
            // Deleted later and not at once, because this code is running inside the timer's own
            // signal.
            poll->deleteLater();
            // Ends the program's event loop with code 0, which is the value run is expected to
            // return.
            QCoreApplication::exit(0);
        });
        poll->start(5);
    });
    EXPECT_EQ(run(watch), 0);

    EXPECT_EQ(shownWithLogin, QStringList{QStringLiteral("frmlogin")});
    EXPECT_TRUE(madeWhileWaiting);
    EXPECT_TRUE(hiddenWhileWaiting);
    EXPECT_TRUE(commandsShown);
    EXPECT_EQ(commands, whole);
    EXPECT_EQ(operatorPanel, QStringLiteral("当前操作员：") + texts::Administrator);
    // One login in all: the main window, built ahead and shown later, did not ask again.
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("frmlogin")});
    // The login was logged in the shop's own file.
    TDM shop(m_dir.path());
    // Opens the shop's database anew after the program has ended, so the row must really have been
    // stored. Exactly one is expected, for the single login made above.
    EXPECT_EQ(scalar(shop.ADOC1(), QStringLiteral("select count(*) from rzinfo where czy = ? and rzsx = ?"),
                     {texts::Administrator, QStringLiteral("登陆系统")})
                  .toInt(),
              1);
}

// A login refused at once ends the start: no main window is made or shown.
TEST_F(ProgramStart, ARefusedLoginEndsTheStartWithoutAMainWindow)
{
    int ends = 0;
    // A refusal asks for the end of the program exactly once and still returns 0, so it does not
    // count as a failed start.
    setTerminateHook([&] { ++ends; });
    bool made = false;
    StartWatch watch;
    watch.windowMade = [&](TfrmMain &) { made = true; };
    ModalScript script;
    script.next([](QDialog &login) { login.reject(); });
    EXPECT_EQ(run(watch), 0);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(made);
    EXPECT_TRUE(visibleWindows().isEmpty());
    // visibleWindows sees only what is on screen. This loop also covers hidden windows and so
    // catches a main window that was made and never shown.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TfrmMain *>(w));
}

} // namespace main_test
