/*
 * Drives the shift statistics window Tfrmjbtj through its own widgets and checks the lists, the
 * summary figures, the printed reports and the bytes sent to the printer port. The fixture freezes
 * the clock, loads a known day of records and points LPT1 at a file. A test then sets the date and
 * time boxes, queries by button or by changing the tab, and compares labels, grids or that file
 * with fixed values. Settings are written before the window is built, and Msg::Recorder and
 * ModalScript are set up before the click whose messages or dialogs they catch.
 */
#include "gui/reports/jbtj.h"

#include "../../core/reports/statsfixture.h"
#include "core/util/clock.h"
#include "core/util/comport.h"
#include "core/util/settings.h"
#include "gui/util/commandregistry.h"
#include "gui/util/datebox.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/report.h"
#include "gui/util/reportpages.h"
#include "printedrules.h"
#include "widgettest.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimeEdit>

namespace jbtj_test
{

using namespace zv;
using namespace zv::reports;
using zv::test::child;

namespace
{

// The same bytes as the kzf setting below spells out: 27, 'p', 0, 60 ('<') and 255. The length is
// given because the array holds a zero byte, at which a constructor without a length would stop.
const QByteArray Kick("\x1bp\x00<\xff", 5);

class ShiftWindow : public zv::test::StatsTest
{
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        // Fixed before a window exists, because the window takes its opening period from this time
        // and the summary report prints it.
        Clock::setFixed(QDateTime(QDate(2024, 3, 10), QTime(20, 5, 30)));
        addDay();
        m_port = QDir(folder()).filePath(QStringLiteral("lpt1"));
        // The file has to exist beforehand: opening a port does not create it, as the test with
        // the missing path checks. ASSERT_TRUE leaves SetUp at once if it cannot be made.
        QFile touch(m_port);
        ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
        touch.close();
        setPortOverride(QStringLiteral("LPT1"), m_port);
        // These are the defaults for every test here: no ticket and no drawer after printing.
        // Tests that need either one write the setting again before they build their window.
        WriteBaseSet(db(), {{"dk", 0},
                            {"printtype", 1},
                            {"ismoneybox", false},
                            {"isprintxiaopiao", false},
                            {"kzf", QStringLiteral("Chr(27)+'p'+Chr(0)+Chr(60)+Chr(255)")},
                            {"gs_name", QStringLiteral("本店")},
                            {"printtitle", QStringLiteral("欢迎光临")},
                            {"printend1", QStringLiteral("谢谢惠顾")},
                            {"printend2", QStringLiteral("欢迎再次光临")}});
    }
    void TearDown() override
    {
        // The override is set by a free function and does not end with the fixture, so it is
        // cleared here before the next test can send bytes to this one's file.
        clearPortOverrides();
        StatsTest::TearDown();
    }
    // Returns the whole content of the file standing in for the port. A file that cannot be opened
    // reads as empty, just like one nothing was written to.
    QByteArray written() const
    {
        QFile f(m_port);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Fills the boxes with 08:00:00 to 20:00:00 on the fixed day but starts no query; the caller
    // has to click BtnSearch or change the tab before lists and labels follow.
    static void setShift(Tfrmjbtj &w)
    {
        child<QDateEdit>(w, "DatePicker1")->setDate(QDate(2024, 3, 10));
        child<QTimeEdit>(w, "TimePicker1")->setTime(QTime(8, 0, 0));
        child<QDateEdit>(w, "DatePicker2")->setDate(QDate(2024, 3, 10));
        child<QTimeEdit>(w, "TimePicker2")->setTime(QTime(20, 0, 0));
    }
    static QString label(QWidget &w, const char *name) { return child<QLabel>(w, name)->text(); }
    static DBGridEh *grid(QWidget &w, const char *name) { return child<DBGridEh>(w, name); }
    // Changes the page without a mouse event. Use clickTab where it matters that a box still holds
    // focus and half-finished input.
    static void showTab(QWidget &w, int tab) { child<QTabWidget>(w, "PageControl1")->setCurrentIndex(tab); }
    // A click on a tab, which leaves the focus where it was.
    static void clickTab(QWidget &w, int tab)
    {
        QTabBar *bar = child<QTabWidget>(w, "PageControl1")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    }
    // A click into a box's text that puts the cursor before its character at.
    static void clickInto(QAbstractSpinBox *box, int at) { zv::test::clickIntoText(box, at); }
    // Focus and typed keys need an active window. The assertion leaves only this helper, so a
    // caller carries on after a failure here, though the test is still marked as failed.
    static void activate(QWidget &w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // A snapshot of six tables as text, taken before and after using the window to show that it
    // changed none of their rows.
    QStringList everything() const
    {
        QStringList all;
        for (const char *t : {"xfxx", "chongzhi", "szjl", "rzinfo", "hyxx", "baseset"})
            all << zv::test::rowsOf(db(), QStringLiteral("select * from ") + QString::fromLatin1(t));
        return all;
    }

    QString m_port;
};

} // namespace

TEST_F(ShiftWindow, OpensOnAnEmptySpanOfNowAndListsOnlyTheActiveTab)
{
    // A bill of this very second is the only one of the span from now to now.
    add(Bill{QStringLiteral("XF202403100099"), QStringLiteral("1001"), QStringLiteral("1"),
             QStringLiteral("2024-03-10 20:05:30"), Me, QStringLiteral("1"), QString()});
    const QStringList before = everything();
    Tfrmjbtj w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("交班统计"));
    EXPECT_EQ(label(w, "Lbljbsj"), QStringLiteral("2024-03-10 20:05:30 到 2024-03-10 20:05:30"));
    EXPECT_EQ(label(w, "Lblczy"), Me);
    EXPECT_FALSE(child<QCheckBox>(w, "CheckBox1")->isChecked());
    ASSERT_TRUE(grid(w, "DBGridEh1")->isOpen());
    EXPECT_EQ(grid(w, "DBGridEh1")->rowCount(), 1);
    EXPECT_FALSE(grid(w, "DBGridEh2")->isOpen());
    EXPECT_FALSE(grid(w, "DBGridEh3")->isOpen());

    setShift(w);
    zv::test::click(w, "BtnSearch");
    DBGridEh *bills = grid(w, "DBGridEh1");
    // The bill added above at 20:05:30 lies after the end of the shift, so these seven all come
    // from the fixture's day.
    ASSERT_EQ(bills->rowCount(), 7);
    EXPECT_EQ(bills->footerText(0), QStringLiteral("消费记录合计："));
    EXPECT_EQ(bills->footerText(1), QStringLiteral("7"));
    // The count-card use adds its 2 uses to the footer of amounts and uses.
    EXPECT_EQ(bills->footerText(6), QStringLiteral("207.25"));
    EXPECT_FALSE(grid(w, "DBGridEh2")->isOpen());
    // The bill of the changed card keeps its row with empty member columns.
    EXPECT_EQ(bills->value(6, QStringLiteral("hykh")).toString(), QStringLiteral("7777"));
    EXPECT_TRUE(bills->value(6, QStringLiteral("hyxm")).toString().isEmpty());

    // Changing the tab is what queries its list, with the boxes as they stand; the grid of a tab
    // not yet visited stays closed, as the check on DBGridEh3 shows.
    showTab(w, StatisticsForm::RechargeTab);
    EXPECT_EQ(grid(w, "DBGridEh2")->rowCount(), 5);
    EXPECT_EQ(grid(w, "DBGridEh2")->footerText(5), QStringLiteral("￥420.00"));
    EXPECT_FALSE(grid(w, "DBGridEh3")->isOpen());
    showTab(w, StatisticsForm::IncomeExpenseTab);
    EXPECT_EQ(grid(w, "DBGridEh3")->rowCount(), 4);
    EXPECT_EQ(grid(w, "DBGridEh3")->footerText(3), QStringLiteral("￥35.50"));
    EXPECT_EQ(grid(w, "DBGridEh3")->footerText(4), QStringLiteral("￥40.25"));

    showTab(w, StatisticsForm::SummaryTab);
    EXPECT_EQ(label(w, "Lbljbsj"), QStringLiteral("2024-03-10 08:00:00 到 2024-03-10 20:00:00"));
    const QStringList figures = {label(w, "Lblxjxf"),   label(w, "Lblczkxf"), label(w, "Lblhjxf"),
                                 label(w, "Lblhycz"),   label(w, "Lblqtsr"),  label(w, "Lblqtzc"),
                                 label(w, "Lblshouru"), label(w, "Lblmoney")};
    // The last two build on the others: 205.25 + 420.00 + 35.50 - 40.25 = 620.50 takes all sales,
    // while 95.51 + 420.00 + 35.50 - 40.25 = 510.76 takes Lblxjxf alone. The third is compared as
    // a figure of its own, since the two shown before it add up to 205.26.
    EXPECT_EQ(figures, (QStringList{"95.51", "109.75", "205.25", "420.00", "35.50", "40.25", "620.50", "510.76"}));
    // The footers agree with the figures they stand beside.
    EXPECT_EQ(grid(w, "DBGridEh2")->footerText(5), QStringLiteral("￥") + label(w, "Lblhycz"));
    EXPECT_EQ(everything(), before);
}

// Covers input that is still being typed when a tab is clicked. The click does not take the focus
// out of the box, so the window cannot rely on a focus change to finish the entry and has to take
// over the typed text itself before it queries.
TEST_F(ShiftWindow, DigitsTypedIntoAClickedSectionCountWhenATabIsClicked)
{
    Tfrmjbtj w;
    activate(w);
    setShift(w);
    auto *start = child<QTimeEdit>(w, "TimePicker1");
    auto *end = child<QTimeEdit>(w, "TimePicker2");
    Msg::Recorder rec;
    // Into the minutes of the start, then the hour of the end.
    clickInto(start, 3);
    QTest::keyClicks(start, QStringLiteral("25"));
    EXPECT_EQ(start->text(), QStringLiteral("08:25:00"));
    clickInto(end, 0);
    QTest::keyClicks(end, QStringLiteral("19"));
    EXPECT_EQ(end->text(), QStringLiteral("19:00:00"));
    // Both boxes were changed by keys only, and the end box still has the focus at this point.
    clickTab(w, StatisticsForm::SummaryTab);
    EXPECT_EQ(label(w, "Lbljbsj"), QStringLiteral("2024-03-10 08:25:00 到 2024-03-10 19:00:00"));
    EXPECT_EQ(start->time(), QTime(8, 25, 0));
    EXPECT_EQ(end->time(), QTime(19, 0, 0));

    // Seconds typed on over the separator; then a date typed and not left.
    clickInto(end, 6);
    QTest::keyClicks(end, QStringLiteral("59"));
    auto *day = child<QDateEdit>(w, "DatePicker1");
    // Focus given as by the Tab key, after which eight digits without separators fill year, month
    // and day in turn: 20240309 becomes 2024-03-09.
    day->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(day, QStringLiteral("20240309"));
    clickTab(w, StatisticsForm::RechargeTab);
    EXPECT_EQ(child<QTabWidget>(w, "PageControl1")->currentIndex(), StatisticsForm::RechargeTab);
    // The recharge tab comes in between because a click on the summary tab while it is showing
    // would not change the page.
    clickTab(w, StatisticsForm::SummaryTab);
    EXPECT_EQ(label(w, "Lbljbsj"), QStringLiteral("2024-03-09 08:25:00 到 2024-03-10 19:00:59"));
    EXPECT_TRUE(rec.texts().isEmpty());

    // An hour of 25 is no time: refused, the tab that was showing stays.
    clickInto(start, 0);
    QTest::keyClicks(start, QStringLiteral("25"));
    clickTab(w, StatisticsForm::SalesTab);
    // The list holds exactly one entry, so the message came once and the valid entries before it
    // raised none.
    EXPECT_EQ(rec.texts(), QStringList{NotATime});
    EXPECT_EQ(child<QTabWidget>(w, "PageControl1")->currentIndex(), StatisticsForm::SummaryTab);
    EXPECT_TRUE(start->hasFocus());
    // The refused text stays in the box for correction, while time() keeps the last valid value,
    // 08:25:00. Anything reading time() alone would therefore not notice the bad entry.
    EXPECT_EQ(start->text(), QStringLiteral("25:25:00"));
    EXPECT_EQ(start->time(), QTime(8, 25, 0));
}

TEST_F(ShiftWindow, AnEndBeforeTheStartGivesEmptyListsAndZerosWithoutAMessage)
{
    Tfrmjbtj w;
    w.show();
    setShift(w);
    // The end becomes 07:00:00 against a start of 08:00:00. Such a span counts as one without
    // records, not as a wrong entry, so no message is expected.
    child<QTimeEdit>(w, "TimePicker2")->setTime(QTime(7, 0, 0));
    Msg::Recorder rec;
    zv::test::click(w, "BtnSearch");
    EXPECT_EQ(grid(w, "DBGridEh1")->rowCount(), 0);
    showTab(w, StatisticsForm::SummaryTab);
    EXPECT_EQ(label(w, "Lblshouru"), QStringLiteral("0.00"));
    EXPECT_EQ(label(w, "Lblmoney"), QStringLiteral("0.00"));
    EXPECT_TRUE(rec.texts().isEmpty());
}

TEST_F(ShiftWindow, ListsPrintWithTheirPeriodLineOrSayTheyAreEmpty)
{
    Tfrmjbtj w;
    w.show();
    Msg::Recorder rec;
    ModalScript script;
    showTab(w, StatisticsForm::RechargeTab); // now to now: no rows
    zv::test::click(w, "BtnPrint");
    // The text names the kind of list that is empty, and the print stops there without opening a
    // preview.
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("表格内没有要打印的会员充值数据！")});
    EXPECT_TRUE(script.shownDialogs().isEmpty());

    setShift(w);
    showTab(w, StatisticsForm::SummaryTab); // the period line follows the summary's period
    // Both tabs are queried with the same boxes, so the period line would read the same from
    // either; AListPrintsThePeriodItWasQueriedFor tells the two apart.
    showTab(w, StatisticsForm::IncomeExpenseTab);
    // Queued before the click because the preview is modal and the click does not return while it
    // is open. The empty handler is enough, as only the dialog's name is checked.
    script.next([](QDialog &) {});
    zv::test::click(w, "BtnPrint");
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("GridPrintPreview")});
    const StatisticsListPrint o = w.listPrintOptions(StatisticsForm::IncomeExpenseTab);
    EXPECT_EQ(o.options.title, QStringLiteral("其它收入支出数据(交班统计)"));
    const QString line = QStringLiteral("统计时间从：2024-03-10 08:00:00 到 2024-03-10 20:00:00") +
                         QString(35, QLatin1Char(' ')) + QStringLiteral("操作员：系统管理员");
    EXPECT_EQ(o.periodLine, line);
    EXPECT_TRUE(o.options.titleRule);
    const auto doc = StatisticsListReport(*grid(w, "DBGridEh3"), o).document();
    EXPECT_TRUE(doc->toPlainText().contains(line));
    EXPECT_TRUE(doc->toPlainText().contains(QStringLiteral("水电费")));
    EXPECT_EQ(w.listPrintOptions(StatisticsForm::SalesTab).options.title, QStringLiteral("会员消费信息(交班统计)"));
    EXPECT_EQ(w.listPrintOptions(StatisticsForm::RechargeTab).options.title, QStringLiteral("会员充值信息(交班统计)"));
}

// Each list remembers the period of its own last query. Otherwise a page could state a period that
// its rows do not belong to once the boxes are changed or another tab is queried.
TEST_F(ShiftWindow, AListPrintsThePeriodItWasQueriedFor)
{
    Tfrmjbtj w;
    w.show();
    // The window opens on now; the list is then queried for the shift, the summary never.
    setShift(w);
    showTab(w, StatisticsForm::IncomeExpenseTab);
    const QString shift = QStringLiteral("统计时间从：2024-03-10 08:00:00 到 2024-03-10 20:00:00") +
                          QString(35, QLatin1Char(' ')) + QStringLiteral("操作员：系统管理员");
    EXPECT_EQ(w.listPrintOptions(StatisticsForm::IncomeExpenseTab).periodLine, shift);
    // Boxes changed without a new query: the print still states the rows' period.
    child<QDateEdit>(w, "DatePicker1")->setDate(QDate(2024, 3, 1));
    EXPECT_EQ(w.listPrintOptions(StatisticsForm::IncomeExpenseTab).periodLine, shift);
    // A tab queried for another period states its own.
    showTab(w, StatisticsForm::RechargeTab);
    // This tab was queried after the start moved to 1 March, so it states the new start, while the
    // income and expense list keeps the old one.
    EXPECT_TRUE(w.listPrintOptions(StatisticsForm::RechargeTab)
                    .periodLine.startsWith(QStringLiteral("统计时间从：2024-03-01 08:00:00 到 2024-03-10 20:00:00")));
    EXPECT_EQ(w.listPrintOptions(StatisticsForm::IncomeExpenseTab).periodLine, shift);
    // And the printed page says so, under the title.
    const QStringList texts = [&] {
        ReportPages pages(
            StatisticsListReport(*grid(w, "DBGridEh3"), w.listPrintOptions(StatisticsForm::IncomeExpenseTab)));
        // A page has to be laid out before its texts can be read. The lambda keeps the pages local
        // and hands back just the texts.
        pages.layOutNext();
        return pages.pageTexts(0);
    }();
    // Stops the test before the two index accesses below if the page has fewer texts.
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("其它收入支出数据(交班统计)"));
    EXPECT_EQ(texts[1], shift);
}

// The ticket is compared byte for byte with a stored file, once for each printtype, to show that
// the tick alone decides between ticket and report. The drawer setting stays off, so no kick bytes
// may follow the ticket either.
TEST_F(ShiftWindow, TheTickedSummaryPrintsTheTicketWhateverThePrintType)
{
    QFile expectedFile(QStringLiteral(ZV_TEST_DATA_DIR "/receipts/shift_ticket.txt"));
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
    const QByteArray expected = expectedFile.readAll();
    WriteBaseSet(db(), {{"isprintxiaopiao", true}});
    for (int printtype : {0, 1}) {
        SCOPED_TRACE(printtype);
        WriteBaseSet(db(), {{"printtype", printtype}});
        // Emptied for each round, so that the second comparison cannot pass on the bytes left by
        // the first.
        QFile::resize(m_port, 0);
        Tfrmjbtj w;
        w.show();
        // The box takes its state from isprintxiaopiao when the window is built, which is why the
        // setting is written before that.
        EXPECT_TRUE(child<QCheckBox>(w, "CheckBox1")->isChecked());
        setShift(w);
        showTab(w, StatisticsForm::SummaryTab);
        Msg::Recorder rec;
        ModalScript script;
        zv::test::click(w, "BtnPrint");
        EXPECT_TRUE(rec.texts().isEmpty());
        EXPECT_TRUE(script.shownDialogs().isEmpty());
        EXPECT_EQ(written(), expected);
    }
}

TEST_F(ShiftWindow, TheDrawerFollowsTheTicketOnlyWhenItsSettingIsOn)
{
    // Both settings are needed: the first ticks the ticket box, the second lets the drawer follow
    // the print.
    WriteBaseSet(db(), {{"isprintxiaopiao", true}, {"ismoneybox", true}});
    Tfrmjbtj w;
    w.show();
    setShift(w);
    showTab(w, StatisticsForm::SummaryTab);
    zv::test::click(w, "BtnPrint");
    // The kick reaches the same port after the ticket.
    EXPECT_EQ(written(), Kick);
}

TEST_F(ShiftWindow, APortThatCannotBeOpenedIsReportedAndNothingFollows)
{
    WriteBaseSet(db(), {{"isprintxiaopiao", true}, {"ismoneybox", true}});
    // Points the port at a path where no file exists, in place of the one SetUp created, so that
    // opening it fails.
    setPortOverride(QStringLiteral("LPT1"), QDir(folder()).filePath(QStringLiteral("missing")));
    Tfrmjbtj w;
    w.show();
    showTab(w, StatisticsForm::SummaryTab);
    Msg::Recorder rec;
    zv::test::click(w, "BtnPrint");
    // The drawer setting is on, and a drawer that cannot be reached has a message of its own; a
    // single message therefore shows that the drawer was not tried after the failed ticket.
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Error);
    EXPECT_TRUE(rec.shown()[0].text.contains(QStringLiteral("LPT1")));
    // A failed open must not leave a new file behind, or the next print would seem to succeed.
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(QStringLiteral("missing"))));
}

TEST_F(ShiftWindow, WithoutTheTickTheSummaryReportIsFilledFromTheLabels)
{
    Tfrmjbtj w;
    w.show();
    setShift(w);
    showTab(w, StatisticsForm::SummaryTab);
    ModalScript script;
    script.next([](QDialog &) {});
    zv::test::click(w, "BtnPrint");
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("ReportPreview")});
    // Nothing may reach the port on this path; the print ends in the preview.
    EXPECT_TRUE(written().isEmpty());

    const ReportTemplate r = w.summaryReport();
    // Pairs of a report object and its expected text. The figures and the period equal the summary
    // labels, Meo_name comes from the gs_name setting, and Meo_PrintTime is the fixed clock's time
    // rather than the end of the shift.
    const QList<std::pair<const char *, const char *>> objects = {
        {"Meo_title", "交班综合信息"}, {"Meo_jbsjtitle", "交班时间："},
        {"Meo_name", "本店"},          {"Meo_jbsj", "2024-03-10 08:00:00 到 2024-03-10 20:00:00"},
        {"Meo_czy", "系统管理员"},     {"Meo_xjxf", "95.51"},
        {"Meo_czkxf", "109.75"},       {"Meo_hjxf", "205.25"},
        {"Meo_hycz", "420.00"},        {"Meo_qtsr", "35.50"},
        {"Meo_qtzc", "40.25"},         {"Meo_shouru", "620.50"},
        {"Meo_money", "510.76"},       {"Meo_PrintTime", "2024-03-10 20:05:30"},
    };
    for (const auto &[name, text] : objects)
        EXPECT_EQ(r.text(QString::fromLatin1(name)), QString::fromUtf8(text)) << name;
}

// The keys are sent to the grid and to a date box, not to the window, so this also shows that the
// shortcuts work wherever the focus is among these.
TEST_F(ShiftWindow, EndOpensTheDrawerAndF1TogglesTheTicket)
{
    Tfrmjbtj w;
    activate(w);
    auto *box = child<QCheckBox>(w, "CheckBox1");
    Msg::Recorder rec;
    grid(w, "DBGridEh1")->setFocus();
    QTest::keyClick(grid(w, "DBGridEh1"), Qt::Key_End);
    // The drawer opens although ismoneybox is off here; that setting governs the kick after a
    // ticket, not this key.
    EXPECT_EQ(written(), Kick);
    EXPECT_TRUE(rec.texts().isEmpty());
    QTest::keyClick(child<QDateEdit>(w, "DatePicker1"), Qt::Key_F1);
    EXPECT_TRUE(box->isChecked());
    QTest::keyClick(grid(w, "DBGridEh1"), Qt::Key_F1);
    EXPECT_FALSE(box->isChecked());

    // A drawer that cannot be reached says so.
    setPortOverride(QStringLiteral("LPT1"), QDir(folder()).filePath(QStringLiteral("missing")));
    QTest::keyClick(grid(w, "DBGridEh1"), Qt::Key_End);
    // The recorder has been listening since before the first End key, so this one entry also shows
    // that F1 and the successful kick raised no message.
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("未能打开LPT1端口，钱箱打开失败！")});
}

TEST_F(ShiftWindow, TheMenuOpensTheWindow)
{
    ModalScript script;
    QString opened;
    // The handler runs while the dialog is open and copies its name out, since openTarget returns
    // only after the dialog has ended.
    script.next([&](QDialog &d) { opened = d.objectName(); });
    ASSERT_TRUE(openTarget(QStringLiteral("Tfrmjbtj")));
    EXPECT_EQ(opened, QStringLiteral("Tfrmjbtj"));
}

// The rule under the period and the one under the figures both run across
// the page, the eight figures between them.
TEST_F(ShiftWindow, TheSummaryReportsRulesRunAcrossThePageAboveAndBelowTheFigures)
{
    Tfrmjbtj w;
    w.show();
    setShift(w);
    showTab(w, StatisticsForm::SummaryTab);
    // The shared helper checks the rules on the filled report, so the summary tab has to be shown
    // first to give the labels their figures.
    zv::test::expectRulesAcrossThePageAroundTheFigures(w.summaryReport());
}

} // namespace jbtj_test
