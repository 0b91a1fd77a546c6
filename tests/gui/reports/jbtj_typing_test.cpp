// The shift statistics' start typed section by section, as a cashier corrects
// it before asking for the shift's figures.
#include "gui/reports/jbtj.h"

#include "../../core/reports/statsfixture.h"
#include "core/util/clock.h"
#include "gui/util/datebox.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>

namespace jbtj_typing_test
{

using namespace zv;
using namespace zv::reports;
using zv::test::child;

namespace
{

class ShiftTyping : public zv::test::StatsTest
{
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 10), QTime(20, 5, 30)));
        addDay();
    }
    // A click into a box's text that puts the cursor before its character at.
    static void clickInto(QAbstractSpinBox *box, int at) { zv::test::clickIntoText(box, at); }
    // 查询 by its Alt+letter, the focus staying in the box: the bills listed,
    // or -1 when 查询 did not run.
    static int searched(Tfrmjbtj &w, QWidget *box, bool runs = true)
    {
        DBGridEh *bills = child<DBGridEh>(w, "DBGridEh1");
        bills->close();
        QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
        // A button's key presses it for a moment before it clicks.
        if (runs)
            (void)QTest::qWaitFor([&] { return bills->isOpen(); }, 30000);
        else
            EXPECT_TRUE(zv::test::buttonReleased(child<QPushButton>(w, "BtnSearch")));
        return bills->isOpen() ? bills->rowCount() : -1;
    }
};

} // namespace

TEST_F(ShiftTyping, TheStartTypedIntoItsSectionsIsTheShiftSearched)
{
    Tfrmjbtj w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto *day = child<QDateEdit>(w, "DatePicker1");
    auto *start = child<QTimeEdit>(w, "TimePicker1");
    day->setDate(QDate(2024, 3, 10));
    start->setTime(QTime(12, 35, 11));
    child<QDateEdit>(w, "DatePicker2")->setDate(QDate(2024, 3, 10));
    child<QTimeEdit>(w, "TimePicker2")->setTime(QTime(20, 0, 0));
    Msg::Recorder rec;

    // From 12:35:11: the count-card use of 13:00 and the bill of 20:00.
    clickInto(start, 1);
    QTest::keyClicks(start, QStringLiteral("12"));
    EXPECT_EQ(searched(w, start), 2);
    // "08" typed after a click in the hour: from 08:35:11, six bills.
    clickInto(start, 1);
    QTest::keyClicks(start, QStringLiteral("08"));
    EXPECT_EQ(start->text(), QStringLiteral("08:35:11"));
    EXPECT_EQ(searched(w, start), 6);
    EXPECT_EQ(start->time(), QTime(8, 35, 11));
    // The day before, typed into the day: the bill of 07:59:59 too.
    clickInto(day, 10);
    QTest::keyClicks(day, QStringLiteral("09"));
    EXPECT_EQ(day->text(), QStringLiteral("2024-03-09"));
    EXPECT_EQ(searched(w, day), 8);
    EXPECT_TRUE(rec.texts().isEmpty());
    child<QTabWidget>(w, "PageControl1")->setCurrentIndex(StatisticsForm::SummaryTab);
    EXPECT_EQ(child<QLabel>(w, "Lbljbsj")->text(), QStringLiteral("2024-03-09 08:35:11 到 2024-03-10 20:00:00"));

    // A minute of 89 is no time: refused at 查询, the start as it was.
    child<QTabWidget>(w, "PageControl1")->setCurrentIndex(StatisticsForm::SalesTab);
    clickInto(start, 5);
    QTest::keyClicks(start, QStringLiteral("89"));
    EXPECT_EQ(start->text(), QStringLiteral("08:89:11"));
    EXPECT_EQ(searched(w, start, false), -1);
    EXPECT_EQ(rec.texts(), QStringList{NotATime});
    EXPECT_EQ(start->time(), QTime(8, 35, 11));
    EXPECT_TRUE(start->hasFocus());
}

} // namespace jbtj_typing_test
