// Digits typed into a date or time box after a click go into the section
// clicked, and only there: the cashier's "2019", "03", "08".
#include "gui/util/datebox.h"

#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <optional>

namespace datebox_sections_test
{

using namespace zv;

namespace
{

// What a section of a box takes: typed after a click at any position of the
// section, the text shown before the box is left, and the value taken when it
// is left (none: the text is refused, kept as typed, the value unchanged).
struct SectionCase {
    int section;
    const char *typed;
    const char *shown;
    const char *taken; // in the box's own form; nullptr: refused
};

// Where each section's digits stand in yyyy-MM-dd and HH:mm:ss.
struct Span {
    int start;
    int width;
};
const Span DateSpans[] = {{0, 4}, {5, 2}, {8, 2}};
const Span TimeSpans[] = {{0, 2}, {3, 2}, {6, 2}};

// A box between two other controls, with a button that reads the box when
// its Alt+letter is pressed.
template <class Box> class SectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        box = new Box(&window);
        after = new QLineEdit(&window);
        search = new QPushButton(QStringLiteral("查询(&S)"), &window);
        QObject::connect(search, &QPushButton::clicked, [this] { read << box->dateTime(); });
        for (QWidget *w : {static_cast<QWidget *>(before), static_cast<QWidget *>(box), static_cast<QWidget *>(after),
                           static_cast<QWidget *>(search)})
            layout->addWidget(w);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QLineEdit *line() const { return box->template findChild<QLineEdit *>(); }
    QString shown() const { return line()->text(); }

    // A click from another control into the box's text that puts the cursor at position at.
    void clickInto(int at)
    {
        before->setFocus();
        ASSERT_FALSE(box->hasFocus());
        // The cursor stands elsewhere before the click.
        line()->setCursorPosition(at == 0 ? int(shown().size()) : 0);
        zv::test::clickIntoText(box, at);
    }

    // Each case typed after a click at every position of its section, from
    // before its first digit to just right of its last, then the box left.
    template <std::size_t N>
    void checkSections(const QDateTime &base, const SectionCase (&cases)[N], const Span *spans, const QString &refusal,
                       const QString &format)
    {
        for (const SectionCase &c : cases) {
            const Span span = spans[c.section];
            for (int at = span.start; at <= span.start + span.width; ++at) {
                SCOPED_TRACE(testing::Message() << c.typed << " at " << at);
                box->setDateTime(base);
                clickInto(at);
                QTest::keyClicks(box, QString::fromLatin1(c.typed));
                EXPECT_EQ(shown(), QString::fromLatin1(c.shown));
                Msg::Recorder rec;
                QTest::keyClick(box, Qt::Key_Tab);
                if (c.taken) {
                    EXPECT_TRUE(rec.texts().isEmpty());
                    EXPECT_TRUE(after->hasFocus());
                    EXPECT_EQ(box->dateTime().toString(format), QString::fromLatin1(c.taken));
                    EXPECT_EQ(shown(), QString::fromLatin1(c.taken));
                } else {
                    EXPECT_EQ(rec.texts(), QStringList{refusal});
                    EXPECT_TRUE(box->hasFocus());
                    EXPECT_EQ(box->dateTime(), base);
                    EXPECT_EQ(shown(), QString::fromLatin1(c.shown));
                }
            }
        }
    }

    QDialog window;
    QLineEdit *before = nullptr;
    Box *box = nullptr;
    QLineEdit *after = nullptr;
    QPushButton *search = nullptr;
    QList<QDateTime> read;
};

using DateSections = SectionTest<DateBox>;
using TimeSections = SectionTest<TimeBox>;

} // namespace

// Each position of the section clicked, from before its first digit to just
// right of its last, takes the typed digits into that section alone.
TEST_F(DateSections, DigitsGoIntoTheSectionClickedWhereverInIt)
{
    const QDate base(2026, 12, 14);
    const SectionCase cases[] = {
        {0, "2019", "2019-12-14", "2019-12-14"},
        {0, "20190308", "2019-03-08", "2019-03-08"},   // on from the full year to the month, then the day
        {0, "2019-03-08", "2019-03-08", "2019-03-08"}, // the separators typed after a full section
        {0, "1", "1-12-14", nullptr},
        {0, "99", "99-12-14", nullptr},
        {0, "00", "00-12-14", nullptr},
        {1, "03", "2026-03-14", "2026-03-14"},
        {1, "08", "2026-08-14", "2026-08-14"},
        {1, "1", "2026-1-14", "2026-01-14"},
        {1, "3-5", "2026-03-5", "2026-03-05"}, // a separator ends a section of one digit
        {1, "00", "2026-00-14", nullptr},
        {1, "99", "2026-99-14", nullptr},
        {1, "13", "2026-13-14", nullptr},
        {1, "0228", "2026-02-28", "2026-02-28"},
        {1, "0231", "2026-02-31", nullptr}, // no 31st in February: refused, not carried into March
        {2, "08", "2026-12-08", "2026-12-08"},
        {2, "1", "2026-12-1", "2026-12-01"},
        {2, "31", "2026-12-31", "2026-12-31"},
        {2, "00", "2026-12-00", nullptr},
        {2, "99", "2026-12-99", nullptr},
        {2, "2019", "2026-12-19", "2026-12-19"}, // a full last section starts over
    };
    checkSections(QDateTime(base, QTime()), cases, DateSpans, NotADate, QStringLiteral("yyyy-MM-dd"));
}

TEST_F(TimeSections, DigitsGoIntoTheSectionClickedWhereverInIt)
{
    const QTime base(14, 35, 11);
    const SectionCase cases[] = {
        {0, "00", "00:35:11", "00:35:11"},   {0, "08", "08:35:11", "08:35:11"},     {0, "1", "1:35:11", "01:35:11"},
        {0, "2019", "20:19:11", "20:19:11"}, {0, "083000", "08:30:00", "08:30:00"}, {0, "8:3:", "08:03:11", "08:03:11"},
        {0, "99", "99:35:11", nullptr},      {0, "24", "24:35:11", nullptr},        {1, "00", "14:00:11", "14:00:11"},
        {1, "08", "14:08:11", "14:08:11"},   {1, "1", "14:1:11", "14:01:11"},       {1, "5959", "14:59:59", "14:59:59"},
        {1, "89", "14:89:11", nullptr},      {1, "60", "14:60:11", nullptr},        {2, "00", "14:35:00", "14:35:00"},
        {2, "08", "14:35:08", "14:35:08"},   {2, "1", "14:35:1", "14:35:01"},       {2, "59", "14:35:59", "14:35:59"},
        {2, "99", "14:35:99", nullptr},
    };
    checkSections(QDateTime(QDate(2000, 1, 1), base), cases, TimeSpans, NotATime, QStringLiteral("HH:mm:ss"));
}

// The shift statistics' start time as the testers met it.
TEST_F(TimeSections, TheShiftStartTypedAsTheTestersDid)
{
    const struct {
        QTime was;
        int at;
        const char *typed;
        QTime taken;
    } cases[] = {
        {QTime(14, 35, 11), 1, "00", QTime(0, 35, 11)}, // a click in the hour
        {QTime(0, 34, 4), 2, "08", QTime(8, 34, 4)},    // a click at the right of the hour
        {QTime(15, 19, 21), 2, "08", QTime(8, 19, 21)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.was.toString(Qt::ISODate).toStdString());
        box->setTime(c.was);
        clickInto(c.at);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        Msg::Recorder rec;
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_TRUE(rec.texts().isEmpty());
        EXPECT_EQ(box->time(), c.taken);
    }
}

TEST_F(DateSections, TheYearThenTheMonthTypedAsTheTestersDid)
{
    box->setDate(QDate(2026, 12, 14));
    clickInto(2);
    QTest::keyClicks(box, QStringLiteral("2019"));
    EXPECT_EQ(shown(), QStringLiteral("2019-12-14"));
    // The full year moved the cursor on to the month, selected for the next digits.
    EXPECT_EQ(line()->selectedText(), QStringLiteral("12"));
    QTest::keyClicks(box, QStringLiteral("03"));
    EXPECT_EQ(shown(), QStringLiteral("2019-03-14"));
    Msg::Recorder rec;
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(rec.texts().isEmpty());
    EXPECT_EQ(box->date(), QDate(2019, 3, 14));

    // A click into the month of the date taken: the day stays.
    clickInto(6);
    QTest::keyClicks(box, QStringLiteral("08"));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(rec.texts().isEmpty());
    EXPECT_EQ(box->date(), QDate(2019, 8, 14));
}

// A button's Alt+letter acts on the value typed into a section; a section
// that makes no value keeps the button from running and the value as it was.
TEST_F(TimeSections, AButtonsKeyRunsOnTheSectionTypedOrNotAtAll)
{
    const struct {
        int at;
        const char *typed;
        std::optional<QTime> read;
    } cases[] = {
        {2, "08", QTime(8, 19, 21)},
        {4, "89", std::nullopt}, // a minute of 89
        {0, "3", QTime(3, 19, 21)},
        {8, "60", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        box->setTime(QTime(15, 19, 21));
        read.clear();
        clickInto(c.at);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        Msg::Recorder rec;
        QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
        if (c.read) {
            // A button's key presses it for a moment before it clicks.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !read.isEmpty(); }, 30000));
            EXPECT_EQ(read.front().time(), *c.read);
            EXPECT_TRUE(rec.texts().isEmpty());
        } else {
            EXPECT_EQ(rec.texts(), QStringList{NotATime});
            EXPECT_TRUE(zv::test::buttonReleased(search));
            EXPECT_TRUE(read.isEmpty());
            EXPECT_EQ(box->time(), QTime(15, 19, 21));
        }
        EXPECT_TRUE(box->hasFocus());
    }
}

TEST_F(DateSections, AButtonsKeyRunsOnTheSectionTypedOrNotAtAll)
{
    box->setDate(QDate(2026, 11, 14));
    clickInto(9);
    QTest::keyClicks(box, QStringLiteral("31")); // no 31st in November
    Msg::Recorder rec;
    QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(rec.texts(), QStringList{NotADate});
    EXPECT_EQ(shown(), QStringLiteral("2026-11-31"));
    EXPECT_EQ(box->date(), QDate(2026, 11, 14));
    EXPECT_FALSE(AcceptTypedBoxes(&window));
    EXPECT_TRUE(zv::test::buttonReleased(search));
    EXPECT_TRUE(read.isEmpty());

    rec.clear();
    box->setDate(QDate(2026, 11, 14));
    clickInto(9);
    QTest::keyClicks(box, QStringLiteral("30"));
    QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !read.isEmpty(); }, 30000));
    EXPECT_EQ(read.front().date(), QDate(2026, 11, 30));
    EXPECT_TRUE(rec.texts().isEmpty());
}

// Keys rather than clicks: the cursor put into a section by the arrow keys,
// a section stepped and then typed over, digits taken back with Backspace.
TEST_F(DateSections, TheCursorPutByKeysChoosesTheSectionToo)
{
    Msg::Recorder rec;
    box->setDate(QDate(2026, 12, 14));
    clickInto(0);
    // Right to just past the month's last digit.
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(box, Qt::Key_Right);
    ASSERT_EQ(line()->cursorPosition(), 7);
    QTest::keyClicks(box, QStringLiteral("0"));
    EXPECT_EQ(shown(), QStringLiteral("2026-0-14"));
    QTest::keyClicks(box, QStringLiteral("4"));
    EXPECT_EQ(shown(), QStringLiteral("2026-04-14"));
    // On to the day: the arrow steps it, and what is typed then replaces it.
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->date(), QDate(2026, 4, 15));
    EXPECT_EQ(line()->selectedText(), QStringLiteral("15"));
    QTest::keyClicks(box, QStringLiteral("2"));
    EXPECT_EQ(shown(), QStringLiteral("2026-04-2"));
    // Backspace takes the digit back, and the digits typed then fill the section.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(shown(), QStringLiteral("2026-04-"));
    QTest::keyClicks(box, QStringLiteral("09"));
    EXPECT_EQ(shown(), QStringLiteral("2026-04-09"));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(rec.texts().isEmpty());
    EXPECT_EQ(box->date(), QDate(2026, 4, 9));

    // Backspace at the start of a section takes the digit before the
    // separator, and what is typed then goes into that section; Delete
    // passes over a separator rather than join two sections.
    clickInto(8);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(shown(), QStringLiteral("2026-0-09"));
    EXPECT_EQ(line()->cursorPosition(), 6);
    QTest::keyClicks(box, QStringLiteral("5"));
    EXPECT_EQ(shown(), QStringLiteral("2026-05-09"));
    clickInto(7);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(shown(), QStringLiteral("2026-05-9"));
    QTest::keyClicks(box, QStringLiteral("1"));
    EXPECT_EQ(shown(), QStringLiteral("2026-05-19"));

    // A selection across a separator loses its digits only.
    QTest::keyClick(box, Qt::Key_Left);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(line()->selectedText(), QStringLiteral("5-1"));
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(shown(), QStringLiteral("2026-0-9"));
    QTest::keyClicks(box, QStringLiteral("3"));
    EXPECT_EQ(shown(), QStringLiteral("2026-03-9"));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(rec.texts().isEmpty());
    EXPECT_EQ(box->date(), QDate(2026, 3, 9));

    // At the start of the first section there is nothing before it.
    clickInto(0);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(shown(), QStringLiteral("2026-03-09"));
}

// Reached with Tab, or emptied, the box takes a whole value in its usual forms.
TEST_F(DateSections, AWholeValueIsTypedAsBefore)
{
    const struct {
        const char *typed;
        QDate taken;
    } cases[] = {
        {"20190308", QDate(2019, 3, 8)},
        {"2019-3-8", QDate(2019, 3, 8)},
        {"2019/03/08", QDate(2019, 3, 8)},
        {"2019.3.08", QDate(2019, 3, 8)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Msg::Recorder rec;
        box->setDate(QDate(2026, 12, 14));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_TRUE(box->hasFocus());
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(shown(), QString::fromLatin1(c.typed));
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_TRUE(rec.texts().isEmpty());
        EXPECT_EQ(box->date(), c.taken);

        // Emptied with Backspace after a click.
        box->setDate(QDate(2026, 12, 14));
        clickInto(10);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        ASSERT_TRUE(shown().isEmpty());
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_TRUE(rec.texts().isEmpty());
        EXPECT_EQ(box->date(), c.taken);
    }
}

} // namespace datebox_sections_test
