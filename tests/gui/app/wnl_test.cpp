/*
 * Tests the calendar window and its grid control with real key and mouse events, and by asking the
 * control for the cells, rectangles and texts it works with. The window tests run on a fixed
 * clock, while the control tests build a bare calendar and set its date themselves. Layout tests
 * compare the text boxes with the cell rectangles and then read pixels from a grabbed image. The
 * grid has 42 cells in six rows of seven, so cells 35 to 41 form the last row.
 */
#include "core/app/lunar.h"
#include "core/util/clock.h"
#include "core/util/gbk.h"
#include "gui/app/lsscalendar.h"
#include "gui/app/wnl.h"
#include "gui/util/modal.h"
#include "qtprint.h"

#include <QFontMetrics>
#include <QImage>
#include <QShowEvent>
#include <QSignalSpy>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <ostream>

namespace wnl_test
{

using namespace zv;

namespace
{

// The window on a fixed "today" of 2024-02-10, the lunar new year.
class CalendarWindow : public ::testing::Test
{
protected:
    // The clock is set before a window exists, because showing the window moves the calendar to
    // the clock's day.
    void SetUp() override { Clock::setFixed(QDateTime(QDate(2024, 2, 10), QTime(10, 30))); }
    // The fixed time is shared by the whole process and would otherwise stay in force for later
    // tests.
    void TearDown() override { Clock::reset(); }

    // A shown window whose calendar is laid out.
    std::unique_ptr<Tfrmwnl> openWindow()
    {
        auto w = std::make_unique<Tfrmwnl>();
        w->show();
        // Cell and arrow rectangles are used for clicks, so the helper waits until the window is
        // exposed. A timeout is only recorded as a failure, and the window is returned all the
        // same.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }

    static TLssCalendar::CellInfo cellOf(const TLssCalendar &cal, const QDate &d)
    {
        // The date must lie in the grid now displayed, which may include days of the neighbouring
        // months. A negative index means that it is not shown.
        const int i = cal.CellIndexOf(d);
        EXPECT_GE(i, 0) << d.toString(Qt::ISODate).toStdString();
        return cal.Cell(i);
    }
};

} // namespace

TEST_F(CalendarWindow, OpensModallyOnTodaysMonth)
{
    ModalScript script;
    QString title, calendarTitle;
    QDate date, first;
    QSize size;
    // The values are copied out while the dialog is open, since the test holds no window of its
    // own to ask after ShowCalendarWindow has returned. accept() is what lets that call return.
    script.next([&](QDialog &dlg) {
        auto *cal = dlg.findChild<TLssCalendar *>(QStringLiteral("LssCalendar1"));
        ASSERT_NE(cal, nullptr);
        title = dlg.windowTitle();
        size = dlg.size();
        date = cal->Date();
        first = cal->FirstDisplayedDate();
        calendarTitle = cal->TitleText();
        dlg.accept();
    });
    ShowCalendarWindow(nullptr);
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("frmwnl")});
    EXPECT_EQ(title, QStringLiteral("万年历查询"));
    EXPECT_EQ(size, QSize(647, 457));
    EXPECT_EQ(date, QDate(2024, 2, 10));
    EXPECT_EQ(calendarTitle, QStringLiteral("2024年2月"));
    EXPECT_EQ(first, QDate(2024, 1, 28)); // back to Sunday
}

// The clock is moved on while the window is open, so the new date can only come from FormShow
// reading the clock again, not from a day remembered at opening.
TEST_F(CalendarWindow, FormShowMovesToTodayEvenAfterBrowsing)
{
    auto w = openWindow();
    TLssCalendar *cal = w->LssCalendar1();
    cal->SetDate(QDate(1999, 9, 9));
    Clock::setFixed(QDateTime(QDate(2030, 6, 15), QTime(8, 0)));
    w->FormShow();
    EXPECT_EQ(cal->Date(), QDate(2030, 6, 15));
    EXPECT_EQ(cal->TitleText(), QStringLiteral("2030年6月"));
}

TEST_F(CalendarWindow, RestoringTheWindowKeepsTheBrowsedMonth)
{
    auto w = openWindow();
    TLssCalendar *cal = w->LssCalendar1();
    cal->SetDate(QDate(1999, 9, 9));
    // The window is moved away from where it opened, so placing it again on the restore would show
    // as a changed position.
    const QPoint place = w->pos() + QPoint(40, 30);
    w->move(place);

    // What the window system sends when the window comes back from the task bar.
    QShowEvent restored;
    // A show event made by hand is not spontaneous, which is how Qt tells a show() call from one
    // sent by the window system. The flag makes this event look like a restore.
    QSpontaneKeyEvent::setSpontaneous(&restored);
    // The call goes through QObject because event() is public there but protected in the widget
    // classes. Being virtual, it still reaches the window's own handler.
    static_cast<QObject *>(w.get())->event(&restored);
    EXPECT_EQ(cal->Date(), QDate(1999, 9, 9));
    EXPECT_EQ(w->pos(), place);

    // Closed and opened again it starts from today.
    w->close();
    // This show event comes from the program and is not spontaneous, so the window starts from the
    // clock's day again.
    w->show();
    EXPECT_EQ(cal->Date(), QDate(2024, 2, 10));
}

TEST_F(CalendarWindow, DayCellsOfTheLunarNewYear)
{
    auto w = openWindow();
    const TLssCalendar &cal = *w->LssCalendar1();
    EXPECT_EQ(cal.WeekNames(),
              (QStringList{QStringLiteral("星期日"), QStringLiteral("星期一"), QStringLiteral("星期二"),
                           QStringLiteral("星期三"), QStringLiteral("星期四"), QStringLiteral("星期五"),
                           QStringLiteral("星期六")}));
    const TLssCalColors &colors = cal.CalColors();
    EXPECT_GE(cal.FestivalTextLimit(), 4);

    struct Case {
        QDate date;
        const char *lunar, *festival;
    };
    // The first day of a lunar month shows the month's name in place of 初一, as on 10 February. A
    // solar term replaces the day text: 4 February is 廿五 but shows 立春. The festival column holds
    // the full text, before shortening.
    const Case cases[] = {
        {QDate(2024, 2, 9), "三十", "除夕"},        {QDate(2024, 2, 10), "正月", "春节 国际气象节"},
        {QDate(2024, 2, 11), "初二", ""},           {QDate(2024, 2, 4), "立春", ""},
        {QDate(2024, 2, 19), "雨水", ""},           {QDate(2024, 2, 14), "初五", "西方情人节"},
        {QDate(2024, 1, 28), "十八", "世界麻风日"}, {QDate(2024, 3, 2), "廿二", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        const TLssCalendar::CellInfo info = cellOf(cal, c.date);
        EXPECT_EQ(info.day, QString::number(c.date.day()));
        EXPECT_EQ(info.lunar, QString::fromUtf8(c.lunar));
        // How much fits depends on the font and the cell width, so the expected text is cut by the
        // same function and limit as the cell's and not written out.
        EXPECT_EQ(info.festival, lunar::ShortenFestivalText(QString::fromUtf8(c.festival), cal.FestivalTextLimit()));
        EXPECT_LE(gbkLength(info.festival), qMax(cal.FestivalTextLimit(), 4));
    }

    // colours: selected, Sunday, Saturday, other months, the term day's lunar text
    EXPECT_TRUE(cellOf(cal, QDate(2024, 2, 10)).selected);
    EXPECT_TRUE(cellOf(cal, QDate(2024, 2, 10)).today);
    // This day is a Saturday as well, so the selection's colour must win over the weekend's.
    EXPECT_EQ(cellOf(cal, QDate(2024, 2, 10)).dayColor, colors.HightlightTextColor);
    EXPECT_EQ(cellOf(cal, QDate(2024, 2, 4)).dayColor, colors.SundayColor);
    EXPECT_EQ(cellOf(cal, QDate(2024, 2, 3)).dayColor, colors.SaturdayColor);
    EXPECT_EQ(cellOf(cal, QDate(2024, 2, 4)).lunarColor, QColor(0, 0, 0x80));
    // 28 January 2024 is a Sunday, yet it has the trailing colour: belonging to another month
    // comes before the Sunday colour, and it applies to all three texts.
    const TLssCalendar::CellInfo january = cellOf(cal, QDate(2024, 1, 28));
    EXPECT_FALSE(january.inMonth);
    EXPECT_EQ(january.dayColor, colors.TrailingTextColor);
    EXPECT_EQ(january.lunarColor, colors.TrailingTextColor);
    EXPECT_EQ(january.festivalColor, colors.TrailingTextColor);
    // the window's lists carry no colour: black
    EXPECT_EQ(cellOf(cal, QDate(2024, 2, 9)).festivalColor, QColor(Qt::black));
    EXPECT_EQ(cellOf(cal, QDate(2024, 3, 2)).festival, QString());
}

TEST_F(CalendarWindow, LeapMonthCellAndHints)
{
    auto w = openWindow();
    TLssCalendar &cal = *w->LssCalendar1();
    // This is the first day of the leap second month. The cell therefore shows the month's name
    // with its leap sign, and the next day goes back to plain 初二.
    cal.SetDate(QDate(2023, 3, 22));
    EXPECT_EQ(cellOf(cal, QDate(2023, 3, 22)).lunar, QStringLiteral("闰二月"));
    EXPECT_EQ(cellOf(cal, QDate(2023, 3, 23)).lunar, QStringLiteral("初二"));

    // The parts of the hint turn over on different days. On 4 February the month is already 丙寅
    // while the year is still 癸卯; a day later the year is 甲辰. The lunar year in the second line
    // stays 二零二三 until the new year on 10 February.
    EXPECT_EQ(cal.HintText(QDate(2024, 2, 4)), QStringLiteral("公元= 2024年2月4日 星期日  第6周\n"
                                                              "农历= 二零二三年腊月廿五\n"
                                                              "干支= 癸卯(兔)年丙寅月戊戌日"));
    EXPECT_EQ(cal.HintText(QDate(2024, 2, 5)), QStringLiteral("公元= 2024年2月5日 星期一  第6周\n"
                                                              "农历= 二零二三年腊月廿六\n"
                                                              "干支= 甲辰(龙)年丙寅月己亥日"));
    // The fourth line appears only on a day with a festival; the two hints above end after three.
    EXPECT_EQ(cal.HintText(QDate(2024, 2, 10)), QStringLiteral("公元= 2024年2月10日 星期六  第6周\n"
                                                               "农历= 二零二四年正月初一\n"
                                                               "干支= 甲辰(龙)年丙寅月甲辰日\n"
                                                               "节日= 春节 国际气象节"));
    EXPECT_EQ(cal.HintText(QDate(2023, 3, 22)).section(QLatin1Char('\n'), 1, 1),
              QStringLiteral("农历= 二零二三年闰二月初一"));
}

// Where a cell's festival text lands when drawn as the control draws it: centred on the foot of its box.
static QRect drawnFestival(const TLssCalendar &cal, int index)
{
    // The font is asked from the control, so the measure follows its present size. The rectangle
    // returned can reach beyond the box passed in when the text is too large, which is what the
    // callers look for.
    const QFontMetrics fm(cal.FittedFont(QStringLiteral("Ftv")));
    return fm.boundingRect(cal.FestivalRect(index), Qt::AlignHCenter | Qt::AlignBottom, cal.Cell(index).festival);
}

TEST_F(CalendarWindow, FestivalTextsOfTheLastRowShowWhole)
{
    // February 2024 ends its grid with 全国爱耳日 and 国际妇女节 in the last row.
    auto w = openWindow();
    TLssCalendar &cal = *w->LssCalendar1();
    int lastRowFestivals = 0;
    for (int i = 0; i < 42; ++i) {
        if (cal.Cell(i).festival.isEmpty())
            continue;
        SCOPED_TRACE(cal.Cell(i).date.toString(Qt::ISODate).toStdString());
        const QRect text = drawnFestival(cal, i);
        EXPECT_TRUE(cal.CellRect(i).contains(text)) << "cell " << i;
        EXPECT_TRUE(cal.rect().contains(text));
        // The comparison adds 1 for a cell of the last row and 0 for the others.
        lastRowFestivals += i >= 35;
    }
    // Guards against an empty pass: with no festival in the last row the checks above would say
    // nothing about it.
    ASSERT_GE(lastRowFestivals, 2);

    // The pixel row below the grid stays empty: no text foot is drawn into it.
    const QImage image = cal.grab().toImage();
    // The height is shared by eight equal strips: title, weekday names and six rows of days. A
    // remainder of 1 leaves one spare pixel row at the bottom, as in 457 = 8 × 57 + 1. The scan
    // below relies on that row being there.
    ASSERT_EQ(cal.height() % 8, 1);
    const int y = image.height() - 1;
    for (int x = 0; x < image.width(); ++x)
        ASSERT_EQ(QColor(image.pixel(x, y)), cal.CalColors().DayBackColor) << "x " << x;
}

TEST_F(CalendarWindow, KeysMoveTheSelectedDay)
{
    auto w = openWindow();
    TLssCalendar *cal = w->LssCalendar1();
    cal->setFocus();
    QSignalSpy changes(cal, &TLssCalendar::OnChange);
    QSignalSpy clicks(cal, &TLssCalendar::OnClick);

    // Each step starts from the date the one before it reached. End and Home stay within the
    // month, while Right, Left and Up cross its edge: from 1 January 2024, Up goes back seven days
    // to 25 December 2023.
    const std::pair<Qt::Key, QDate> steps[] = {
        {Qt::Key_PageDown, QDate(2024, 3, 10)}, {Qt::Key_PageUp, QDate(2024, 2, 10)},
        {Qt::Key_PageUp, QDate(2024, 1, 10)},   {Qt::Key_End, QDate(2024, 1, 31)},
        {Qt::Key_Right, QDate(2024, 2, 1)},     {Qt::Key_Left, QDate(2024, 1, 31)},
        {Qt::Key_Home, QDate(2024, 1, 1)},      {Qt::Key_Down, QDate(2024, 1, 8)},
        {Qt::Key_Up, QDate(2024, 1, 1)},        {Qt::Key_Up, QDate(2023, 12, 25)},
    };
    for (const auto &[key, expected] : steps) {
        QTest::keyClick(cal, key);
        EXPECT_EQ(cal->Date(), expected) << int(key);
    }
    // One change signal for each key, also where the month changes with the day. It is counted
    // before the keys with modifiers are tried.
    EXPECT_EQ(changes.count(), int(std::size(steps)));
    EXPECT_EQ(cal->TitleText(), QStringLiteral("2023年12月"));

    // with a modifier the keys do nothing
    QTest::keyClick(cal, Qt::Key_PageDown, Qt::ControlModifier);
    QTest::keyClick(cal, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(cal->Date(), QDate(2023, 12, 25));

    // Return counts as a click on the selected day and leaves the date alone.
    QTest::keyClick(cal, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(cal->hasFocus()); // arrows never moved the focus away
}

TEST_F(CalendarWindow, ArrowsAndClicksInTheGrid)
{
    auto w = openWindow();
    TLssCalendar *cal = w->LssCalendar1();
    // The steps build on each other and end on 10 January 2024, the month that the cell clicks
    // below need.
    const std::pair<TLssCalendar::Arrow, QDate> steps[] = {
        {TLssCalendar::NextMonth, QDate(2024, 3, 10)}, {TLssCalendar::NextYear, QDate(2025, 3, 10)},
        {TLssCalendar::PrevYear, QDate(2024, 3, 10)},  {TLssCalendar::PrevMonth, QDate(2024, 2, 10)},
        {TLssCalendar::PrevMonth, QDate(2024, 1, 10)},
    };
    for (const auto &[arrow, expected] : steps) {
        const QRect r = cal->ArrowRect(arrow);
        ASSERT_FALSE(r.isEmpty());
        // The drawn place and the hit test must agree, otherwise the click that follows would land
        // on another part of the control.
        EXPECT_EQ(cal->ArrowAt(r.center()), arrow);
        QTest::mouseClick(cal, Qt::LeftButton, {}, r.center());
        EXPECT_EQ(cal->Date(), expected);
    }
    // 2024-01-29 is shown in the grid of January; a click selects it
    const int i = cal->CellIndexOf(QDate(2024, 1, 29));
    ASSERT_GE(i, 0);
    QTest::mouseClick(cal, Qt::LeftButton, {}, cal->CellRect(i).center());
    EXPECT_EQ(cal->Date(), QDate(2024, 1, 29));
    // a trailing day of the next month moves to that month's grid
    QTest::mouseClick(cal, Qt::LeftButton, {}, cal->CellRect(41).center());
    // January's grid begins on Sunday, 31 December 2023, and cell 41 lies 41 days later: 10
    // February.
    EXPECT_EQ(cal->Date(), QDate(2024, 2, 10));
    EXPECT_EQ(cal->TitleText(), QStringLiteral("2024年2月"));
}

TEST_F(CalendarWindow, HintFollowsTheMouse)
{
    auto w = openWindow();
    TLssCalendar *cal = w->LssCalendar1();
    const int i = cal->CellIndexOf(QDate(2024, 2, 4));
    QTest::mouseMove(cal, cal->CellRect(i).center());
    ASSERT_TRUE(cal->Hint()->isVisible());
    EXPECT_EQ(cal->Hint()->Text(), cal->HintText(QDate(2024, 2, 4)));
    // This day has no festival, so its hint has three lines; the height check allows at least ten
    // pixels for each.
    const QSize hintSize = cal->Hint()->size();
    EXPECT_GT(hintSize.width(), 10);
    EXPECT_GT(hintSize.height(), 3 * 10);

    QTest::mouseMove(cal, cal->ArrowRect(TLssCalendar::PrevYear).center());
    EXPECT_EQ(cal->Hint()->Text(), QStringLiteral("上一年"));
    QTest::mouseMove(cal, cal->ArrowRect(TLssCalendar::NextMonth).center());
    EXPECT_EQ(cal->Hint()->Text(), QStringLiteral("下一月"));

    // The weekday names fill the second of eight strips, and its middle is at one and a half
    // eighths, or 3/16, of the height. No hint belongs to that strip, so the one left from the
    // arrow must go.
    QTest::mouseMove(cal, QPoint(cal->width() / 2, cal->height() * 3 / 16)); // the weekday row
    EXPECT_FALSE(cal->Hint()->isVisible());

    QTest::mouseMove(cal, cal->CellRect(i).center());
    EXPECT_TRUE(cal->Hint()->isVisible());
    // The moves above all end inside the calendar, so the leave event is sent by hand.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(cal, &leave);
    EXPECT_FALSE(cal->Hint()->isVisible());
}

TEST(CalendarControl, DatesOutsideTheTableAreIgnored)
{
    TLssCalendar cal;
    cal.resize(300, 210);
    QSignalSpy changes(&cal, &TLssCalendar::OnChange);
    // December 2100 is the last month the control accepts. The spy is in place before this call,
    // so the accepted date accounts for the single change counted below.
    cal.SetDate(QDate(2100, 12, 15));
    EXPECT_EQ(changes.count(), 1);
    // The day after the range, the day before it and an invalid date must each leave the old date
    // in place.
    for (const QDate &d : {QDate(2101, 1, 1), QDate(1899, 12, 31), QDate()}) {
        cal.SetDate(d);
        EXPECT_EQ(cal.Date(), QDate(2100, 12, 15));
    }
    // A month further would be 15 January 2101, so the key is ignored like a direct call, and
    // neither emits a change.
    QTest::keyClick(&cal, Qt::Key_PageDown);
    EXPECT_EQ(cal.Date(), QDate(2100, 12, 15));
    EXPECT_EQ(changes.count(), 1);

    // January 1900: no lunar text before the lunar table begins
    cal.SetDate(QDate(1900, 1, 15));
    // The grid may show a day that cannot be selected: 1 January 1900 is a Monday, so with weeks
    // from Sunday the first cell is 31 December 1899.
    EXPECT_EQ(cal.FirstDisplayedDate(), QDate(1899, 12, 31));
    EXPECT_EQ(cal.Cell(cal.CellIndexOf(QDate(1900, 1, 30))).lunar, QString());
    EXPECT_EQ(cal.Cell(cal.CellIndexOf(QDate(1900, 1, 31))).lunar, QStringLiteral("正月"));
    EXPECT_EQ(cal.Cell(0).lunar, QString());
}

TEST(CalendarControl, FirstRowAlwaysBelongsToThePreviousMonth)
{
    TLssCalendar cal;
    struct Case {
        QDate date;
        bool iso;
        QDate first;
    };
    // If the month starts on the first weekday, a full week of the previous month is put before
    // it: 1 October 2023 is a Sunday, so the grid begins on 24 September. With weeks from Monday
    // the same Sunday ends its row, and the grid begins six days earlier, on 25 September.
    const Case cases[] = {
        {QDate(2023, 10, 15), false, QDate(2023, 9, 24)}, // 1 October 2023 is a Sunday
        {QDate(2024, 2, 10), false, QDate(2024, 1, 28)},
        {QDate(2024, 1, 10), true, QDate(2023, 12, 25)}, // 1 January 2024 is a Monday
        {QDate(2024, 1, 10), false, QDate(2023, 12, 31)},
        {QDate(2023, 10, 15), true, QDate(2023, 9, 25)},
    };
    for (const Case &c : cases) {
        cal.SetUseISO8601(c.iso);
        cal.SetDate(c.date);
        EXPECT_EQ(cal.FirstDisplayedDate(), c.first) << c.date.toString(Qt::ISODate).toStdString() << c.iso;
    }
    cal.SetUseISO8601(true);
    EXPECT_EQ(cal.WeekNames().first(), QStringLiteral("星期一"));
    EXPECT_EQ(cal.WeekNames().last(), QStringLiteral("星期日"));
    // In ISO counting this Tuesday belongs to the first week of 2025. In the other mode the week
    // that holds 1 January is week 1, and the Sunday of this week, 29 December, is 52 weeks after
    // that week's Sunday, which makes 53.
    EXPECT_TRUE(cal.HintText(QDate(2024, 12, 31)).startsWith(QStringLiteral("公元= 2024年12月31日 星期二  第1周")));
    cal.SetUseISO8601(false);
    EXPECT_TRUE(cal.HintText(QDate(2024, 12, 31)).startsWith(QStringLiteral("公元= 2024年12月31日 星期二  第53周")));
}

TEST(CalendarControl, ChineseEarAndEnglishNames)
{
    TLssCalendar cal;
    cal.resize(600, 400);
    cal.SetDate(QDate(2024, 2, 10));
    // This mode puts the stem and branch names of year and month in the title and those of the day
    // in the cells.
    cal.SetChineseEar(true);
    EXPECT_EQ(cal.TitleText(), QStringLiteral("甲辰(龙)年丙寅月"));
    EXPECT_EQ(cal.Cell(cal.CellIndexOf(QDate(2024, 2, 10))).lunar, QStringLiteral("甲辰"));
    EXPECT_EQ(cal.Cell(cal.CellIndexOf(QDate(2024, 2, 4))).lunar, QStringLiteral("立春")); // terms still win
    cal.SetChineseEar(false);
    // The switch changes the title as well as the weekday names. The mode set above is turned off
    // first, since it has a title of its own.
    cal.SetEnWeekName(true);
    EXPECT_EQ(cal.TitleText(), QStringLiteral("February 2024"));
    EXPECT_EQ(cal.WeekNames().first(), QStringLiteral("Sun"));
}

TEST(CalendarControl, LongFestivalsAreCutToTheCellAndMarksColourTheCell)
{
    TLssCalendar cal;
    cal.resize(420, 320);
    cal.SetDate(QDate(2024, 6, 12));
    lunar::TFestivalList list;
    const QString longName = QStringLiteral("一个名字非常非常非常长的纪念日");
    // The key is month and day, so "0618" falls on 18 June of the month on display.
    ASSERT_TRUE(list.AddFestival(0, QStringLiteral("0618"), Qt::darkGreen, longName));
    ASSERT_TRUE(list.AddMark(0, QStringLiteral("0620"), QColor(0x12, 0x34, 0x56)));
    cal.SetFtvList(list);

    const int limit = cal.FestivalTextLimit();
    ASSERT_GE(limit, 4);
    // The name has 15 characters, two bytes each in GBK, so its length is 30. The limit has to be
    // lower, or there would be no cut to check.
    ASSERT_LT(limit, gbkLength(longName));
    const TLssCalendar::CellInfo c = cal.Cell(cal.CellIndexOf(QDate(2024, 6, 18)));
    EXPECT_TRUE(c.festival.endsWith(QStringLiteral("…")));
    EXPECT_LE(gbkLength(c.festival), limit);
    // chopped(1) takes off the ellipsis; what remains must be the beginning of the name.
    EXPECT_TRUE(longName.startsWith(c.festival.chopped(1)));
    EXPECT_EQ(c.festivalColor, QColor(Qt::darkGreen));

    // what is painted: the marked cell's background and the selected cell's highlight
    const QImage image = cal.grab().toImage();
    const QRect marked = cal.CellRect(cal.CellIndexOf(QDate(2024, 6, 20)));
    // The sample lies one pixel inside the lower left corner, where the background shows and not
    // the neighbouring cell.
    EXPECT_EQ(QColor(image.pixel(marked.left() + 1, marked.bottom() - 1)), QColor(0x12, 0x34, 0x56));
    const QRect selected = cal.CellRect(cal.CellIndexOf(QDate(2024, 6, 12)));
    EXPECT_EQ(QColor(image.pixel(selected.left() + 1, selected.bottom() - 1)), cal.CalColors().HightlightBackColor);
    const QRect plain = cal.CellRect(cal.CellIndexOf(QDate(2024, 6, 2))); // clear of the big month number
    EXPECT_EQ(QColor(image.pixel(plain.left() + 1, plain.bottom() - 1)), cal.CalColors().DayBackColor);
}

TEST(CalendarControl, FestivalTextsStayInsideTheirCells)
{
    // The last row of March 2024 runs from 31 March to 6 April; each of its days gets a festival.
    lunar::TFestivalList list;
    for (const char *key : {"0331", "0401", "0402", "0403", "0404", "0405", "0406"})
        ASSERT_TRUE(list.AddFestival(0, QString::fromLatin1(key), Qt::darkGreen, QStringLiteral("植树造林纪念日")));
    // Heights that leave spare pixel rows below the grid, where a text's foot would show.
    // A scale of 4 gives the festivals a low strip, so its height and not its width sets the font.
    struct Case {
        QSize size;
        double verticalScale;
    };
    // No height here is a multiple of eight: 213 is 8 × 26 + 5 and 457 is 8 × 57 + 1, so one to
    // seven pixel rows stay free below the grid.
    const Case cases[] = {
        {{300, 213}, 2.25}, {{647, 457}, 4}, {{420, 323}, 4}, {{500, 401}, 4}, {{800, 605}, 4}, {{640, 487}, 2.25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 scale %3")
                         .arg(c.size.width())
                         .arg(c.size.height())
                         .arg(c.verticalScale)
                         .toStdString());
        TLssCalendar cal;
        cal.SetVerticalScale(c.verticalScale);
        cal.SetFtvList(list);
        cal.SetDate(QDate(2024, 3, 15));
        cal.resize(c.size);
        const QImage image = cal.grab().toImage(); // delivers the resize, as showing would
        for (int i = 35; i < 42; ++i) {
            ASSERT_FALSE(cal.Cell(i).festival.isEmpty()) << i;
            const QRect text = drawnFestival(cal, i);
            EXPECT_TRUE(cal.CellRect(i).contains(text)) << "cell " << i;
        }
        const int gridBottom = cal.CellRect(41).bottom();
        // Without a free row below the last cell the pixel loop would not run, and a count of zero
        // would prove nothing.
        ASSERT_LT(gridBottom, image.height() - 1);
        // Wrong pixels are counted and checked once, so a stray text gives a single failure with
        // its size.
        int stray = 0;
        for (int y = gridBottom + 1; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                stray += QColor(image.pixel(x, y)) != cal.CalColors().DayBackColor;
        EXPECT_EQ(stray, 0);
    }
}

TEST(CalendarControl, ScalesNearZeroAreIgnored)
{
    TLssCalendar cal;
    // The small negative value shows that the distance from zero decides, not the sign. Both
    // scales must keep the values they had on construction.
    cal.SetVerticalScale(0.0005);
    cal.SetHorizonScale(-0.0009);
    EXPECT_DOUBLE_EQ(cal.VerticalScale(), 2.25);
    EXPECT_DOUBLE_EQ(cal.HorizonScale(), 2.0625);
    cal.SetVerticalScale(4);
    EXPECT_DOUBLE_EQ(cal.VerticalScale(), 4);
}

} // namespace wnl_test
