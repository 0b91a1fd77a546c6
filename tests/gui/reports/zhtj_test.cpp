/*
 * Checks the window that sums up a period for one operator or for all of them, on three list tabs
 * and a summary tab, and that prints the result. Dates and operator are only inputs: the figures
 * are worked out when BtnSearch is clicked or another tab comes up, and then for the tab that is
 * showing. The tests set the inputs, cause one of the two and compare grids, footers, labels and
 * report texts. Messages go to a Msg::Recorder and previews to a ModalScript, which must be in
 * place before the click.
 */
#include "gui/reports/zhtj.h"

#include "../../core/reports/statsfixture.h"
#include "core/util/clock.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "gui/util/commandregistry.h"
#include "gui/util/datebox.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/report.h"
#include "gui/util/reportpages.h"
#include "printedrules.h"
#include "printwhilereading.h"
#include "widgettest.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

namespace zhtj_test
{

using namespace zv;
using namespace zv::reports;
using zv::test::child;
using zv::test::pressPrintWhileReading;
using zv::test::PrintWhileReading;

namespace
{

// Extends the day of StatsTest, 10 March 2024, with goods lines and with a bill of the 9th, so
// that the time of a line and the day of its bill can be told apart.
class ComprehensiveWindow : public zv::test::StatsTest
{
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        // Two days after the data, so the period a new window proposes, 5 to 12 March, is known
        // and takes in the 10th.
        Clock::setFixed(QDateTime(QDate(2024, 3, 12), QTime(9, 0, 0)));
        addDay();
        WriteBaseSet(db(), {{"gs_name", QStringLiteral("本店")}});
        add(Bill{QStringLiteral("XF202403090001"), QStringLiteral("1001"), QStringLiteral("12"),
                 QStringLiteral("2024-03-09 18:00:00"), Me, QStringLiteral("12"), QString()});
        // A line stamped on the 10th of a bill of the 9th, and lines of the day's bills.
        addLine(QStringLiteral("XF202403090001"), QStringLiteral("2024-03-10 09:00:00"), QStringLiteral("0001"),
                QStringLiteral("毛巾"), 2, QStringLiteral("12"));
        addLine(QStringLiteral("XF202403100007"), QStringLiteral("2024-03-10 14:00:00"), QStringLiteral("0002"),
                QStringLiteral("香皂"), 1, QStringLiteral("999"));
        // The negative count and amount must lower the footers of the goods list, not raise them.
        addLine(QStringLiteral("XF202403100004"), QStringLiteral("2024-03-10 11:00:00"), QStringLiteral("0001"),
                QStringLiteral("毛巾"), -1, QStringLiteral("-30"));
    }
    // Only sets the boxes. The figures on show stay those of the last count until BtnSearch is
    // clicked or the tab changes.
    static void setDay(Tfrmzhtj &w, const QDate &day)
    {
        child<QDateEdit>(w, "DatePicker1")->setDate(day);
        child<QDateEdit>(w, "DatePicker2")->setDate(day);
    }
    static void chooseOperator(Tfrmzhtj &w, const QString &name)
    {
        auto *c = child<QComboBox>(w, "Cmbczy");
        c->setCurrentIndex(c->findText(name));
    }
    static QString label(QWidget &w, const char *name) { return child<QLabel>(w, name)->text(); }
    static DBGridEh *grid(QWidget &w, const char *name) { return child<DBGridEh>(w, name); }
    static void showTab(QWidget &w, int tab) { child<QTabWidget>(w, "PageControl1")->setCurrentIndex(tab); }
    // A click on a tab, which leaves the focus where it was.
    static void clickTab(QWidget &w, int tab)
    {
        QTabBar *bar = child<QTabWidget>(w, "PageControl1")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    }
    // A widget has the keyboard focus only in the active window, so tests that type have to wait
    // for it. A failed ASSERT here leaves only this helper, and the test itself runs on.
    static void activate(QWidget &w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // A date typed over the whole date of a box, the box not left.
    static void typeInto(QWidget &w, const char *name, const QString &typed)
    {
        auto *box = child<QDateEdit>(w, name);
        // The focus has to stay in the box after typing, since leaving it would make QDateEdit
        // interpret or correct the text, and the tests are about a text not yet taken over.
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClicks(box, typed);
        ASSERT_TRUE(box->hasFocus());
    }
    static QStringList column(DBGridEh *g, const char *field)
    {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->value(r, QString::fromLatin1(field)).toString();
        return out;
    }
};

} // namespace

TEST_F(ComprehensiveWindow, OpensWithEveryOperatorAndNothingRun)
{
    Tfrmzhtj w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("综合统计"));
    auto *ops = child<QComboBox>(w, "Cmbczy");
    QStringList items;
    for (int i = 0; i < ops->count(); ++i)
        items << ops->itemText(i);
    EXPECT_EQ(items, (QStringList{"所有操作员", "系统管理员", "收银员乙"}));
    EXPECT_EQ(ops->currentIndex(), 0);
    EXPECT_EQ(child<QDateEdit>(w, "DatePicker1")->date(), QDate(2024, 3, 5));
    EXPECT_EQ(child<QDateEdit>(w, "DatePicker2")->date(), QDate(2024, 3, 12));
    EXPECT_EQ(label(w, "Lbltjsj"), QStringLiteral("2024-03-05 到 2024-03-12"));
    // A closed grid differs from an open one without rows: it has not been queried at all.
    for (const char *g : {"DBGridEh1", "DBGridEh2", "DBGridEh3"})
        EXPECT_FALSE(grid(w, g)->isOpen()) << g;
}

TEST_F(ComprehensiveWindow, GoodsLinesFollowTheirOwnStampAndTheSummaryTheBills)
{
    Tfrmzhtj w;
    w.show();
    setDay(w, QDate(2024, 3, 10));
    zv::test::click(w, "BtnSearch");
    DBGridEh *lines = grid(w, "DBGridEh1");
    // Newest first, at 14:00, 11:00 and 09:00. The last belongs to the bill of the 9th and is
    // listed all the same, because the list goes by the stamp of the line.
    EXPECT_EQ(column(lines, "spmc"), (QStringList{"香皂", "毛巾", "毛巾"}));
    EXPECT_EQ(lines->footerText(0), QStringLiteral("消费记录笔数共："));
    EXPECT_EQ(lines->footerText(1), QStringLiteral("3"));
    // 2 + 1 - 1 pieces, and in the amount footer 12 + 999 - 30 = 981.00.
    EXPECT_EQ(lines->footerText(4), QStringLiteral("2"));
    EXPECT_EQ(lines->footerText(7), QStringLiteral("￥981.00"));

    chooseOperator(w, QStringLiteral("系统管理员"));
    zv::test::click(w, "BtnSearch");
    EXPECT_EQ(column(lines, "czy"), (QStringList{"系统管理员", "系统管理员"}));

    // All operators over the whole day: every row of the day, the edges included.
    chooseOperator(w, QStringLiteral("所有操作员"));
    // No click on BtnSearch: coming to the tab is enough to count with the operator just chosen.
    showTab(w, StatisticsForm::SummaryTab);
    EXPECT_EQ(label(w, "Lblczy"), QStringLiteral("所有操作员"));
    EXPECT_EQ(label(w, "Lbltjsj"), QStringLiteral("2024-03-10 到 2024-03-10"));
    // Lblshouru is consumption plus recharges plus other income less other expenses: 17869.25 +
    // 1920.00 + 1134.50 - 40.25 = 20883.50. Lblmoney is the same sum with Lblxjxf in place of
    // Lblhjxf: 17759.51 + 1920.00 + 1134.50 - 40.25 = 20773.76. The two parts of the consumption
    // as shown add up to 17869.26, one cent more than the expected Lblhjxf, so the total is not a
    // sum of the texts shown.
    const QStringList all = {label(w, "Lblxjxf"), label(w, "Lblczkxf"), label(w, "Lblhjxf"),   label(w, "Lblhycz"),
                             label(w, "Lblqtsr"), label(w, "Lblqtzc"),  label(w, "Lblshouru"), label(w, "Lblmoney")};
    EXPECT_EQ(all,
              (QStringList{"17759.51", "109.75", "17869.25", "1920.00", "1134.50", "40.25", "20883.50", "20773.76"}));
    // The bill of the 9th counts on its own day only.
    setDay(w, QDate(2024, 3, 9));
    zv::test::click(w, "BtnSearch");
    EXPECT_EQ(label(w, "Lblxjxf"), QStringLiteral("12.00"));

    setDay(w, QDate(2024, 3, 10));
    showTab(w, StatisticsForm::RechargeTab);
    EXPECT_EQ(column(grid(w, "DBGridEh2"), "czid").first(), QStringLiteral("2024-03-10 20:00:01"));
    EXPECT_EQ(grid(w, "DBGridEh2")->footerText(5), QStringLiteral("￥1920.00"));
}

TEST_F(ComprehensiveWindow, AStartAfterTheEndGivesEmptyListsAndZeros)
{
    Tfrmzhtj w;
    w.show();
    // The boxes accept the reversed period, and the window neither swaps the dates nor complains.
    child<QDateEdit>(w, "DatePicker1")->setDate(QDate(2024, 3, 11));
    child<QDateEdit>(w, "DatePicker2")->setDate(QDate(2024, 3, 10));
    Msg::Recorder rec;
    zv::test::click(w, "BtnSearch");
    EXPECT_EQ(grid(w, "DBGridEh1")->rowCount(), 0);
    showTab(w, StatisticsForm::SummaryTab);
    EXPECT_EQ(label(w, "Lblshouru"), QStringLiteral("0.00"));
    EXPECT_TRUE(rec.texts().isEmpty());
}

TEST_F(ComprehensiveWindow, ADateTypedAndNotLeftCountsWhenATabIsClicked)
{
    Tfrmzhtj w;
    activate(w);
    auto *tabs = child<QTabWidget>(w, "PageControl1");
    Msg::Recorder rec;
    // The summary over a start typed years back, the end as the box shows it.
    typeInto(w, "DatePicker1", QStringLiteral("2016-01-01"));
    clickTab(w, StatisticsForm::SummaryTab);
    EXPECT_EQ(tabs->currentIndex(), StatisticsForm::SummaryTab);
    EXPECT_EQ(label(w, "Lbltjsj"), QStringLiteral("2016-01-01 到 2024-03-12"));
    EXPECT_EQ(child<QDateEdit>(w, "DatePicker1")->date(), QDate(2016, 1, 1));

    // An end typed before the day of the recharges leaves their list empty.
    typeInto(w, "DatePicker2", QStringLiteral("20240309"));
    clickTab(w, StatisticsForm::RechargeTab);
    // An unopened grid may have no rows either, so the test first makes sure the query ran.
    ASSERT_TRUE(grid(w, "DBGridEh2")->isOpen());
    EXPECT_EQ(grid(w, "DBGridEh2")->rowCount(), 0);
    typeInto(w, "DatePicker2", QStringLiteral("2024-3-10"));
    clickTab(w, StatisticsForm::IncomeExpenseTab);
    EXPECT_GT(grid(w, "DBGridEh3")->rowCount(), 0);
    EXPECT_TRUE(rec.texts().isEmpty());

    // A text that is no date is refused: the tab that was showing stays, and the box keeps the text.
    typeInto(w, "DatePicker1", QStringLiteral("2016-13-01"));
    clickTab(w, StatisticsForm::SummaryTab);
    EXPECT_EQ(rec.texts(), QStringList{NotADate});
    EXPECT_EQ(tabs->currentIndex(), StatisticsForm::IncomeExpenseTab);
    EXPECT_TRUE(child<QDateEdit>(w, "DatePicker1")->hasFocus());
    EXPECT_EQ(child<QDateEdit>(w, "DatePicker1")->text(), QStringLiteral("2016-13-01"));
    // The label keeps the period of the last summary; the end dates typed for the two lists since
    // then have not touched it.
    EXPECT_EQ(label(w, "Lbltjsj"), QStringLiteral("2016-01-01 到 2024-03-12"));
}

// Closing runs nothing on the dates: 关闭 closes the window whatever they
// hold, while 统计 and 打印 wait for them.
TEST_F(ComprehensiveWindow, ADateTypedWrongStopsTheCountingButNotTheClosing)
{
    for (const char *button : {"BtnSearch", "BtnPrint"}) {
        SCOPED_TRACE(button);
        Tfrmzhtj w;
        activate(w);
        typeInto(w, "DatePicker1", QStringLiteral("2016-13-01"));
        Msg::Recorder rec;
        zv::test::click(w, button);
        EXPECT_EQ(rec.texts(), QStringList{NotADate});
        EXPECT_FALSE(grid(w, "DBGridEh1")->isOpen());
        EXPECT_TRUE(child<QDateEdit>(w, "DatePicker1")->hasFocus());
    }
    // Alt+X goes to the date box itself, which has the focus and must let the shortcut through.
    const struct {
        const char *name;
        std::function<void(Tfrmzhtj &)> run;
    } closings[] = {
        {"关闭(&X)", [](Tfrmzhtj &w) { zv::test::click(w, "Btnexit"); }},
        {"Alt+X", [](Tfrmzhtj &w) { QTest::keyClick(child<QDateEdit>(w, "DatePicker1"), Qt::Key_X, Qt::AltModifier); }},
    };
    for (const auto &c : closings) {
        SCOPED_TRACE(c.name);
        Tfrmzhtj w;
        activate(w);
        typeInto(w, "DatePicker1", QStringLiteral("2016-13-01"));
        Msg::Recorder rec;
        c.run(w);
        // The window may close a little after the click; the wait ends as soon as it is hidden,
        // and 30 seconds is only the limit.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 30000));
        EXPECT_TRUE(rec.texts().isEmpty()) << rec.texts().join(u'|').toStdString();
    }
}

TEST_F(ComprehensiveWindow, PrintsListsWithTheirTitlesAndTheSummaryReport)
{
    Tfrmzhtj w;
    w.show();
    Msg::Recorder rec;
    ModalScript script;
    zv::test::click(w, "BtnPrint"); // nothing queried yet
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("表格内没有要打印的商品消费数据！")});

    setDay(w, QDate(2024, 3, 10));
    chooseOperator(w, QStringLiteral("系统管理员"));
    showTab(w, StatisticsForm::SummaryTab);
    script.next([](QDialog &) {});
    zv::test::click(w, "BtnPrint");
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("ReportPreview")});
    const ReportTemplate r = w.summaryReport();
    EXPECT_EQ(r.text(QStringLiteral("Meo_title")), QStringLiteral("综合统计信息"));
    EXPECT_EQ(r.text(QStringLiteral("Meo_jbsjtitle")), QStringLiteral("统计时间："));
    EXPECT_EQ(r.text(QStringLiteral("Meo_name")), QStringLiteral("本店"));
    EXPECT_EQ(r.text(QStringLiteral("Meo_jbsj")), QStringLiteral("2024-03-10 到 2024-03-10"));
    EXPECT_EQ(r.text(QStringLiteral("Meo_czy")), QStringLiteral("系统管理员"));
    // 999.00 less than the 17759.51 for all operators: what was booked by others is left out.
    EXPECT_EQ(r.text(QStringLiteral("Meo_xjxf")), QStringLiteral("16760.51"));
    EXPECT_EQ(r.text(QStringLiteral("Meo_money")), QStringLiteral("19174.76"));

    showTab(w, StatisticsForm::SalesTab);
    script.next([](QDialog &) {});
    zv::test::click(w, "BtnPrint");
    const StatisticsListPrint o = w.listPrintOptions(StatisticsForm::SalesTab);
    EXPECT_EQ(o.options.title, QStringLiteral("商品消费信息(综合统计)"));
    EXPECT_EQ(o.periodLine, QStringLiteral("统计时间从：2024-03-10 到 2024-03-10") + QString(35, QLatin1Char(' ')) +
                                QStringLiteral("操作员：系统管理员"));
    // The options can be asked for a tab that is not showing: the current one is still the goods
    // list.
    EXPECT_EQ(w.listPrintOptions(StatisticsForm::IncomeExpenseTab).options.title,
              QStringLiteral("其它收入支出数据(综合统计)"));
}

TEST_F(ComprehensiveWindow, TheMenuOpensTheWindow)
{
    ModalScript script;
    QString opened;
    script.next([&](QDialog &d) { opened = d.objectName(); });
    ASSERT_TRUE(openTarget(QStringLiteral("Tfrmzhtj")));
    EXPECT_EQ(opened, QStringLiteral("Tfrmzhtj"));
}

// The rule under the period and the one under the figures both run across
// the page, the eight figures between them.
TEST_F(ComprehensiveWindow, TheSummaryReportsRulesRunAcrossThePageAboveAndBelowTheFigures)
{
    Tfrmzhtj w;
    w.show();
    setDay(w, QDate(2024, 3, 10));
    showTab(w, StatisticsForm::SummaryTab);
    zv::test::expectRulesAcrossThePageAroundTheFigures(w.summaryReport());
}

// 打印 pressed while a long list's keys are still arriving: the window goes
// on turning (it repaints, its clock runs) until they have all come, and the
// print then holds every line and the whole list's count.
TEST_F(ComprehensiveWindow, APrintAskedForWhileTheListIsStillReadKeepsTheWindowTurning)
{
    // More lines than a list reads at once when it opens.
    constexpr int Lines = 10100;
    {
        // Without one transaction round the loop SQLite would commit each insert by itself, which
        // is slow for 10100 rows.
        Transaction t(db());
        for (int i = 0; i < Lines; ++i)
            addLine(QStringLiteral("XF20240311%1").arg(i, 4, 10, QLatin1Char('0')),
                    QStringLiteral("2024-03-11 10:%1:%2")
                        .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                        .arg(i % 60, 2, 10, QLatin1Char('0')),
                    QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("毛巾"), 1,
                    QStringLiteral("1"));
        t.commit();
    }
    Tfrmzhtj w;
    w.show();
    setDay(w, QDate(2024, 3, 11));
    child<QPushButton>(w, "BtnSearch")->click();
    DBGridEh *lines = grid(w, "DBGridEh1");
    // If the keys had all arrived, the print would have nothing to wait for and the checks below
    // would prove nothing.
    ASSERT_TRUE(lines->isReading());

    const PrintWhileReading seen = pressPrintWhileReading(*child<QPushButton>(w, "BtnPrint"), *lines);
    EXPECT_EQ(seen.dialogs, QStringList{QStringLiteral("GridPrintPreview")});
    EXPECT_TRUE(seen.messages.isEmpty()) << seen.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_GT(seen.turnsBeforePreview, 0);
    EXPECT_TRUE(seen.readWhenShown);

    // The report is built a second time from the grid, to count its lines without going through
    // the preview.
    const ReportPages pages(StatisticsListReport(*lines, w.listPrintOptions(StatisticsForm::SalesTab)));
    EXPECT_EQ(pages.lineCount(), Lines);
    EXPECT_EQ(lines->footerText(1), QString::number(Lines));
}

} // namespace zhtj_test
