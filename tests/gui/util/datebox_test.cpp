#include "gui/util/datebox.h"

#include "core/util/clock.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace datebox_test
{

using namespace zv;

namespace
{

// A window with a date box between two other controls, as the editors have them.
class DateBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        auto *layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        box = new DateBox(&window);
        box->setCalendarPopup(true);
        box->setDate(QDate(2025, 6, 30));
        after = new QLineEdit(&window);
        save = new QPushButton(QStringLiteral("保存"), &window);
        for (QWidget *w : {static_cast<QWidget *>(before), static_cast<QWidget *>(box), static_cast<QWidget *>(after),
                           static_cast<QWidget *>(save)})
            layout->addWidget(w);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override { Clock::reset(); }

    // Into the box with Tab, as a user goes from box to box.
    void tabIn()
    {
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_TRUE(box->hasFocus());
    }
    QString shown() const { return box->findChild<QLineEdit *>()->text(); }
    // A click on the box's arrow opens its calendar.
    void openCalendar() { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2)); }
    // Types into the box and leaves it with Tab.
    void typeAndLeave(const QString &text)
    {
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }

    QDialog window;
    QLineEdit *before = nullptr;
    DateBox *box = nullptr;
    QLineEdit *after = nullptr;
    QPushButton *save = nullptr;
};

} // namespace

TEST(DateBoxParse, TheUsualFormsAndNothingElse)
{
    const struct {
        const char *typed;
        QDate date;
    } cases[] = {
        {"2024-03-05", QDate(2024, 3, 5)},
        {"20240305", QDate(2024, 3, 5)},
        {"2024-3-5", QDate(2024, 3, 5)},
        {"2024/3/5", QDate(2024, 3, 5)},
        {"2024.03.05", QDate(2024, 3, 5)},
        {" 1990-01-03 ", QDate(1990, 1, 3)},
        {"2024-02-29", QDate(2024, 2, 29)},
        {"2023-02-29", QDate()},
        {"2024-13-01", QDate()},
        {"2024035", QDate()},
        {"2024-03/05", QDate()},
        {"19900103x", QDate()},
        {"", QDate()},
        {"24-03-05", QDate()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateBox::parseTyped(QString::fromUtf8(c.typed)), c.date) << c.typed;
}

TEST_F(DateBoxTest, ATypedDateInEitherFormIsTakenAndShownInTheUsualForm)
{
    for (const char *typed : {"2024-03-05", "20240305", "2024/3/5"}) {
        Msg::Recorder rec;
        tabIn();
        typeAndLeave(QString::fromLatin1(typed));
        EXPECT_TRUE(rec.texts().isEmpty()) << typed;
        EXPECT_EQ(box->date(), QDate(2024, 3, 5)) << typed;
        EXPECT_EQ(shown(), QStringLiteral("2024-03-05")) << typed;
        EXPECT_TRUE(after->hasFocus()) << typed;
        box->setDate(QDate(2025, 6, 30));
    }
}

TEST_F(DateBoxTest, ATextThatIsNoDateIsRefusedAndKeptNeverDropped)
{
    for (const char *typed : {"2024-13-05", "2023-02-29", "202403"}) {
        Msg::Recorder rec;
        tabIn();
        QTest::keyClicks(box, QString::fromLatin1(typed));
        // What was typed stands in the box as typed.
        ASSERT_EQ(shown().toStdString(), std::string(typed));
        QTest::keyClick(box, Qt::Key_Tab);
        ASSERT_EQ(rec.texts(), QStringList{NotADate}) << typed;
        EXPECT_EQ(rec.shown().front().icon, Msg::Icon::Error);
        // The box keeps the focus and the text for correction; the date is untouched.
        EXPECT_TRUE(box->hasFocus()) << typed;
        EXPECT_EQ(shown(), QString::fromLatin1(typed));
        EXPECT_EQ(box->date(), QDate(2025, 6, 30));
        // A save started from the box refuses too.
        rec.clear();
        EXPECT_FALSE(box->acceptTyped());
        EXPECT_EQ(rec.texts(), QStringList{NotADate});
        // Corrected, it is taken.
        rec.clear();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        typeAndLeave(QStringLiteral("20270101"));
        EXPECT_TRUE(rec.texts().isEmpty());
        EXPECT_EQ(box->date(), QDate(2027, 1, 1));
        box->setDate(QDate(2025, 6, 30));
    }
}

TEST_F(DateBoxTest, DigitsTypedAfterAClickIntoTheYearReplaceIt)
{
    auto *line = box->findChild<QLineEdit *>();
    box->setDate(QDate(2000, 12, 13));
    // A click into the year leaves the cursor before its third digit.
    box->setFocus(Qt::MouseFocusReason);
    line->deselect();
    line->setCursorPosition(2);
    QTest::keyClicks(box, QStringLiteral("27"));
    EXPECT_EQ(shown(), QStringLiteral("27-12-13"));
    QTest::keyClicks(box, QStringLiteral("27"));
    EXPECT_EQ(shown(), QStringLiteral("2727-12-13"));
    // Typing on goes into the month and then the day.
    QTest::keyClicks(box, QStringLiteral("0105"));
    EXPECT_EQ(shown(), QStringLiteral("2727-01-05"));
    Msg::Recorder rec;
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(rec.texts().isEmpty());
    EXPECT_EQ(box->date(), QDate(2727, 1, 5));
}

// A button's Alt+letter runs it without taking the focus from the box: the
// date typed counts, and one that is no date keeps the button from running.
TEST_F(DateBoxTest, AButtonsKeyRunsItOnTheDateTyped)
{
    auto *search = new QPushButton(QStringLiteral("查询(&S)"), &window);
    window.layout()->addWidget(search);
    search->show();
    QList<QDate> read;
    QObject::connect(search, &QPushButton::clicked, [&] { read << box->date(); });
    Msg::Recorder rec;
    tabIn();
    QTest::keyClicks(box, QStringLiteral("20240305"));
    QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
    // A button's key presses it for a moment before it clicks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !read.isEmpty(); }, 30000));
    EXPECT_EQ(read, QList<QDate>{QDate(2024, 3, 5)});
    EXPECT_TRUE(box->hasFocus());
    EXPECT_TRUE(rec.texts().isEmpty());

    read.clear();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("2024-02-30"));
    QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(zv::test::buttonReleased(search));
    EXPECT_TRUE(read.isEmpty());
    EXPECT_EQ(rec.texts(), QStringList{NotADate});
    EXPECT_EQ(shown(), QStringLiteral("2024-02-30"));
    // Keys of the box itself, and a modifier alone, are no command of the window.
    rec.clear();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(rec.texts().isEmpty());
    EXPECT_EQ(box->date(), QDate(2024, 3, 5));
}

TEST_F(DateBoxTest, TheArrowsStepThePartTheCursorIsIn)
{
    auto *line = box->findChild<QLineEdit *>();
    box->setFocus(Qt::MouseFocusReason);
    line->deselect();
    line->setCursorPosition(9); // in the day
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->date(), QDate(2025, 7, 1));
    line->deselect();
    line->setCursorPosition(5); // in the month
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->date(), QDate(2025, 6, 1));
}

TEST_F(DateBoxTest, AnEmptyBoxTakesATypedDateAndAnEmptiedOneStaysEmpty)
{
    // The birthday's empty value: the lowest date shown as a blank.
    box->setMinimumDate(QDate(1900, 1, 1));
    box->setSpecialValueText(QStringLiteral(" "));
    box->setDate(QDate(1900, 1, 1));
    Msg::Recorder rec;
    tabIn();
    typeAndLeave(QStringLiteral("1990-01-03"));
    EXPECT_TRUE(rec.texts().isEmpty());
    EXPECT_EQ(box->date(), QDate(1990, 1, 3));
    EXPECT_EQ(shown(), QStringLiteral("1990-01-03"));

    tabIn();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(rec.texts().isEmpty());
    EXPECT_EQ(box->date(), QDate(1900, 1, 1));
    EXPECT_TRUE(box->acceptTyped());
}

TEST_F(DateBoxTest, TheCalendarOfAnEmptyBoxOpensNearAPlausibleDate)
{
    box->setMinimumDate(QDate(1900, 1, 1));
    box->setSpecialValueText(QStringLiteral(" "));
    box->setDate(QDate(1900, 1, 1));
    box->setEmptyPage(QDate(1996, 12, 1));
    tabIn();
    QCalendarWidget *calendar = box->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    openCalendar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }, 30000));
    // The page is chosen as the calendar shows; a while of turns of the loop,
    // here and below, shows that nothing moves it afterwards (no condition
    // marks that nothing happened).
    QTest::qWait(20);
    EXPECT_EQ(calendar->yearShown(), 1996);
    EXPECT_EQ(calendar->monthShown(), 12);
    calendar->window()->hide();

    // With a date, the calendar shows the date's month.
    box->setDate(QDate(2025, 6, 30));
    openCalendar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }, 30000));
    QTest::qWait(20);
    EXPECT_EQ(calendar->yearShown(), 2025);
    EXPECT_EQ(calendar->monthShown(), 6);
    calendar->window()->hide();
}

// Whatever the system's locale, Qt's own texts are Chinese: the calendar's month and day names.
TEST_F(DateBoxTest, TheCalendarSpeaksChinese)
{
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    QCalendarWidget *calendar = box->calendarWidget();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->locale().language(), QLocale::Chinese);
    EXPECT_EQ(calendar->locale().monthName(3), QStringLiteral("三月"));
    EXPECT_EQ(calendar->locale().dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
    // Qt's own dialogs are translated too.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
}

TEST(TimeBoxParse, TheUsualFormsAndNothingElse)
{
    const struct {
        const char *typed;
        QTime time;
    } cases[] = {
        {"09:30:00", QTime(9, 30, 0)},
        {"9:30:05", QTime(9, 30, 5)},
        {"9:30", QTime(9, 30, 0)},
        {"093005", QTime(9, 30, 5)},
        {"0930", QTime(9, 30, 0)},
        {" 23:59:59 ", QTime(23, 59, 59)},
        {"00:00:00", QTime(0, 0, 0)},
        {"24:00:00", QTime()},
        {"25:00:00", QTime()},
        {"12:60:00", QTime()},
        {"12:00:60", QTime()},
        {"930", QTime()},
        {"09-30-00", QTime()},
        {"", QTime()},
        {"9:30:", QTime()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TimeBox::parseTyped(QString::fromUtf8(c.typed)), c.time) << c.typed;
}

// A window with a time box between two other controls, as the shift statistics has them.
class TimeBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        box = NewTimePicker(&window, QStringLiteral("TimePicker1"));
        box->setTime(QTime(20, 5, 30));
        after = new QLineEdit(&window);
        for (QWidget *w : {static_cast<QWidget *>(before), static_cast<QWidget *>(box), static_cast<QWidget *>(after)})
            layout->addWidget(w);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QLineEdit *line() const { return box->findChild<QLineEdit *>(); }
    // A click into the text that puts the cursor before its character at.
    void clickInto(int at) { zv::test::clickIntoText(box, at); }

    QDialog window;
    QLineEdit *before = nullptr;
    TimeBox *box = nullptr;
    QLineEdit *after = nullptr;
};

TEST_F(TimeBoxTest, DigitsTypedIntoTheClickedSectionReplaceIt)
{
    const struct {
        int at;
        const char *typed;
        const char *shown;
        QTime taken;
    } cases[] = {
        {0, "09", "09:05:30", QTime(9, 5, 30)},       // the hour
        {3, "00", "20:00:30", QTime(20, 0, 30)},      // the minutes
        {6, "25", "20:05:25", QTime(20, 5, 25)},      // the seconds
        {4, "7", "20:7:30", QTime(20, 7, 30)},        // a click after the minutes' first digit
        {3, "4500", "20:45:00", QTime(20, 45, 0)},    // on from the full minutes to the seconds
        {2, ":1", "20:1:30", QTime(20, 1, 30)},       // a separator typed moves on to the minutes
        {0, "235959", "23:59:59", QTime(23, 59, 59)}, // the last second of a day
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        box->setTime(QTime(20, 5, 30));
        before->setFocus();
        Msg::Recorder rec;
        clickInto(c.at);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(line()->text(), QString::fromLatin1(c.shown));
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_TRUE(rec.texts().isEmpty());
        EXPECT_EQ(box->time(), c.taken);
        EXPECT_TRUE(after->hasFocus());
    }
}

TEST_F(TimeBoxTest, TheArrowsStepThePartTheCursorIsIn)
{
    before->setFocus();
    clickInto(4);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->time(), QTime(20, 6, 30));
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->time(), QTime(20, 4, 30));
    // Typed, then stepped: the step starts from what was typed.
    before->setFocus();
    clickInto(6);
    QTest::keyClicks(box, QStringLiteral("58"));
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->time(), QTime(20, 4, 59));
    EXPECT_EQ(line()->text(), QStringLiteral("20:04:59"));
    before->setFocus();
    clickInto(1);
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->time(), QTime(21, 4, 59));
}

TEST_F(TimeBoxTest, ATimeTypedWholeIsTakenAndOneThatIsNoTimeIsRefusedAndKept)
{
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(box->hasFocus());
    // Reached with Tab, the whole time is selected and what is typed replaces it.
    QTest::keyClicks(box, QStringLiteral("9:30"));
    Msg::Recorder rec;
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(rec.texts().isEmpty());
    EXPECT_EQ(box->time(), QTime(9, 30, 0));
    EXPECT_EQ(line()->text(), QStringLiteral("09:30:00"));

    // An hour of 25: refused when the box is left, and when the window asks for its boxes.
    before->setFocus();
    clickInto(0);
    QTest::keyClicks(box, QStringLiteral("25"));
    EXPECT_EQ(line()->text(), QStringLiteral("25:30:00"));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(rec.texts(), QStringList{NotATime});
    EXPECT_EQ(rec.shown().front().icon, Msg::Icon::Error);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(line()->text(), QStringLiteral("25:30:00"));
    EXPECT_EQ(box->time(), QTime(9, 30, 0));
    rec.clear();
    EXPECT_FALSE(AcceptTypedBoxes(&window));
    EXPECT_EQ(rec.texts(), QStringList{NotATime});

    // Corrected, it is taken, by Enter as by leaving.
    rec.clear();
    QTest::keyClicks(box, QStringLiteral("235959"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(rec.texts().isEmpty());
    EXPECT_EQ(box->time(), QTime(23, 59, 59));
    EXPECT_TRUE(AcceptTypedBoxes(&window));
}

} // namespace datebox_test
