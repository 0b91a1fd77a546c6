#include "util/datebox.h"

#include "util/clock.h"
#include "util/msgbox.h"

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

TEST_F(DateBoxTest, DigitsTypedAfterAClickIntoTheYearWriteOverIt)
{
    auto *line = box->findChild<QLineEdit *>();
    box->setDate(QDate(2000, 12, 13));
    // A click into the year leaves the cursor before its third digit.
    box->setFocus(Qt::MouseFocusReason);
    line->deselect();
    line->setCursorPosition(2);
    QTest::keyClicks(box, QStringLiteral("27"));
    EXPECT_EQ(shown(), QStringLiteral("2027-12-13"));
    // Typing on runs over the separator.
    QTest::keyClicks(box, QStringLiteral("0105"));
    EXPECT_EQ(shown(), QStringLiteral("2027-01-05"));
    Msg::Recorder rec;
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(rec.texts().isEmpty());
    EXPECT_EQ(box->date(), QDate(2027, 1, 5));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }, 2000));
    QTest::qWait(20);
    EXPECT_EQ(calendar->yearShown(), 1996);
    EXPECT_EQ(calendar->monthShown(), 12);
    calendar->window()->hide();

    // With a date, the calendar shows the date's month.
    box->setDate(QDate(2025, 6, 30));
    openCalendar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }, 2000));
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

} // namespace datebox_test
