/*
 * Holds the calendar functions against references that do not come from them: ICU's Chinese
 * calendar, published term times and formulas written out in the tests. IcuChinese supplies lunar
 * dates and cycle years, and show() turns dates into text so that a mismatch can be read. Months
 * listed in KnownDifferences are left out of the comparison with ICU and checked against the
 * recorded calendar in a test of their own. The festival tests fill lists of three kinds and ask
 * for a day's text or colour, where lunar comes before solar and solar before week.
 */
#include "core/app/lunar.h"
#include "qtprint.h"

#include <gtest/gtest.h>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>
#include <ostream>

namespace lunar_test
{

using namespace zv::lunar;

namespace
{

// ICU's Chinese calendar, computed astronomically: an independent reference
// for the table the program carries.
class IcuChinese
{
public:
    IcuChinese()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_cal.reset(icu::Calendar::createInstance(icu::TimeZone::createTimeZone("GMT"),
                                                  icu::Locale("zh@calendar=chinese"), status));
        // A calendar that could not be made is dropped, and ok() then reports false. The other two
        // methods use the pointer unchecked, so a test has to assert ok() first.
        if (U_FAILURE(status))
            m_cal.reset();
    }
    bool ok() const { return m_cal != nullptr; }

    LunarDate at(const QDate &d)
    {
        UErrorCode status = U_ZERO_ERROR;
        // ICU takes milliseconds since 1970-01-01 in GMT. Twelve hours are added so that the
        // moment lies at noon, well away from either edge of the day: 1970-01-02 becomes 86400000
        // + 43200000 = 129600000.
        m_cal->setTime(double(QDate(1970, 1, 1).daysTo(d)) * 86400000.0 + 12 * 3600000.0, status);
        LunarDate r;
        // Extended years count from 2637 BCE.
        r.year = m_cal->get(UCAL_EXTENDED_YEAR, status) - 2637;
        // ICU counts months from 0, LunarDate from 1.
        r.month = m_cal->get(UCAL_MONTH, status) + 1;
        r.day = m_cal->get(UCAL_DATE, status);
        r.leap = m_cal->get(UCAL_IS_LEAP_MONTH, status) != 0;
        // ICU functions do nothing once status holds an error, so a single test at the end covers
        // the whole chain of calls. A failure yields the empty date, which matches no day inside
        // the table.
        return U_FAILURE(status) ? LunarDate{} : r;
    }
    // Year of the sixty-year cycle, 1 = 甲子.
    int cycleYear(const QDate &d)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_cal->setTime(double(QDate(1970, 1, 1).daysTo(d)) * 86400000.0 + 12 * 3600000.0, status);
        // The result runs from 1 to 60, while GanZhiName counts from 0, so callers subtract 1. For
        // 2024 this is 41, and index 40 is 甲辰.
        return m_cal->get(UCAL_YEAR, status);
    }

private:
    std::unique_ptr<icu::Calendar> m_cal;
};

// Writes a date as year, month and day with 闰 before a leap month: 2023-闰2-1 against 2023-2-1.
// Comparing these texts therefore covers the leap flag too.
std::string show(const LunarDate &d)
{
    return QStringLiteral("%1-%2%3-%4")
        .arg(d.year)
        .arg(d.leap ? QStringLiteral("闰") : QString())
        .arg(d.month)
        .arg(d.day)
        .toStdString();
}

// Lunar months where ICU and the table disagree, each checked against the
// historical record. Inside them the table is right and ICU is not.
struct KnownDifference {
    // Both ends are included. The rows about a leap month cover 59 days, two lunar months: when
    // ICU puts the leap month one later, the table's leap month and the ordinary month after it
    // both carry a different name. The rows about a new moon cover 30 days.
    QDate first, last; // the whole lunar month that differs
    QDate day;         // the deciding day and what the table rightly gives for it
    LunarDate table;
    const char *why;
};

const KnownDifference KnownDifferences[] = {
    // Before 1929 the calendar was reckoned at Beijing's meridian, not at
    // 120°E as ICU does; the leap months of the published calendars of the
    // time were 闰二月 in 1917 and 闰五月 in 1922, ICU moves them a month on.
    {QDate(1917, 3, 23), QDate(1917, 5, 20), QDate(1917, 3, 23), {1917, 2, 1, true}, "1917 leap month, old meridian"},
    {QDate(1922, 6, 25), QDate(1922, 8, 22), QDate(1922, 6, 25), {1922, 5, 1, true}, "1922 leap month, old meridian"},
    // The official calendar of 1987 has 闰六月; ICU's solar terms put it a month later.
    {QDate(1987, 7, 26), QDate(1987, 9, 22), QDate(1987, 7, 26), {1987, 6, 1, true}, "1987 闰六月"},
    // New moons within a quarter of an hour of midnight, China time, that
    // ICU's approximate lunar theory places on the wrong side of it
    // (1954-02-03 23:55, 1955-02-22 23:54, 1999-01-17 23:46, 2012-08-17 23:54,
    // 2018-11-08 00:02, 2027-02-06 23:56, 2030-02-03 00:07, 2070-03-12 23:52).
    {QDate(1954, 2, 3), QDate(1954, 3, 4), QDate(1954, 2, 3), {1954, 1, 1, false}, "new moon 23:55"},
    {QDate(1955, 2, 22), QDate(1955, 3, 23), QDate(1955, 2, 22), {1955, 2, 1, false}, "new moon 23:54"},
    {QDate(1999, 1, 17), QDate(1999, 2, 15), QDate(1999, 1, 17), {1998, 12, 1, false}, "new moon 23:46"},
    {QDate(2012, 8, 17), QDate(2012, 9, 15), QDate(2012, 8, 17), {2012, 7, 1, false}, "new moon 23:54"},
    {QDate(2018, 11, 7), QDate(2018, 12, 6), QDate(2018, 11, 7), {2018, 9, 30, false}, "new moon 00:02 next day"},
    {QDate(2027, 2, 6), QDate(2027, 3, 7), QDate(2027, 2, 6), {2027, 1, 1, false}, "new moon 23:56"},
    {QDate(2030, 2, 2), QDate(2030, 3, 3), QDate(2030, 2, 2), {2029, 12, 30, false}, "new moon 00:07 next day"},
    {QDate(2070, 3, 12), QDate(2070, 4, 10), QDate(2070, 3, 12), {2070, 2, 1, false}, "new moon 23:52"},
};

// Returns the row whose range contains the day, or null when ICU can be used as the reference for
// it. The pointer refers to the static array and stays valid.
const KnownDifference *knownDifference(const QDate &d)
{
    for (const KnownDifference &k : KnownDifferences)
        if (d >= k.first && d <= k.last)
            return &k;
    return nullptr;
}

} // namespace

TEST(LunarCalendar, AgreesWithIcuOnEveryDayFrom1900To2100)
{
    IcuChinese icu;
    ASSERT_TRUE(icu.ok());
    int compared = 0;
    QStringList disagreements;
    for (QDate d = FirstLunarDate(); d <= LastLunarDate(); d = d.addDays(1)) {
        if (knownDifference(d))
            continue;
        const LunarDate mine = SolarToLunar(d);
        const LunarDate ref = icu.at(d);
        // Only the first 20 disagreements are collected, so a shifted table gives a readable
        // message instead of thousands of lines. The days are still counted.
        if (!(mine == ref) && disagreements.size() < 20)
            disagreements << QStringLiteral("%1: table %2, ICU %3")
                                 .arg(d.toString(Qt::ISODate), QString::fromStdString(show(mine)),
                                      QString::fromStdString(show(ref)));
        ++compared;
    }
    EXPECT_TRUE(disagreements.isEmpty()) << disagreements.join(QLatin1Char('\n')).toStdString();
    // Guards against a loop that skips too much. From 1900-01-31 to 2100-12-31 there are 73384
    // days, and the known differences take out 3 * 59 + 8 * 30 = 417, which leaves 72967.
    EXPECT_GT(compared, 72900); // all but the eleven months below
}

TEST(LunarCalendar, KnownDifferencesFromIcuFollowTheHistoricalCalendar)
{
    for (const KnownDifference &k : KnownDifferences) {
        SCOPED_TRACE(k.why);
        // The chosen day is the first of its range, where the two calendars part. On 2018-11-07,
        // for instance, the new moon is still two minutes into the next day, so the table must
        // give day 30 of month 9.
        EXPECT_EQ(show(SolarToLunar(k.day)), show(k.table)) << k.day.toString(Qt::ISODate).toStdString();
    }
}

TEST(LunarCalendar, OutsideTheTableEverythingIsZero)
{
    // The table starts with a lunar new year, so the first thirty days of January 1900, which
    // belong to the lunar year before, are outside it although their solar year is not. An invalid
    // QDate is treated the same way.
    for (const QDate &d : {QDate(1899, 12, 31), QDate(1900, 1, 1), QDate(1900, 1, 30), QDate(2101, 1, 1), QDate()}) {
        const LunarDate l = SolarToLunar(d);
        EXPECT_EQ(l.year, 0);
        EXPECT_EQ(l.month, 0);
        EXPECT_EQ(l.day, 0);
        EXPECT_FALSE(l.leap);
    }
    EXPECT_EQ(show(SolarToLunar(QDate(1900, 1, 31))), show({1900, 1, 1, false}));
    // The upper end is a solar date: the last day covered falls on the first of the twelfth month,
    // so lunar year 2100 is not finished within the range.
    EXPECT_EQ(show(SolarToLunar(QDate(2100, 12, 31))), show({2100, 12, 1, false}));
}

TEST(LunarCalendar, LeapMonthsAndTheirLengths)
{
    struct Case {
        QDate date;
        LunarDate lunar;
    };
    // The dates sit on the edges of the months, where an error in a length shows. In 2023 the
    // ordinary second month ends with day 30 on March 21, its leap month runs for 29 days from
    // March 22 to April 19, and the third month begins the day after.
    const Case cases[] = {
        // 2023: 闰二月 of 29 days
        {QDate(2023, 3, 21), {2023, 2, 30, false}},
        {QDate(2023, 3, 22), {2023, 2, 1, true}},
        {QDate(2023, 4, 19), {2023, 2, 29, true}},
        {QDate(2023, 4, 20), {2023, 3, 1, false}},
        // 1906: 闰四月 of 30 days, and month 3 has 30 days so 四月 starts on the 24th
        {QDate(1906, 4, 23), {1906, 3, 30, false}},
        {QDate(1906, 4, 24), {1906, 4, 1, false}},
        {QDate(1906, 5, 23), {1906, 4, 1, true}},
        {QDate(1906, 6, 21), {1906, 4, 30, true}},
        {QDate(1906, 6, 22), {1906, 5, 1, false}},
        // 2033: 闰十一月
        {QDate(2033, 12, 22), {2033, 11, 1, true}},
        {QDate(2034, 1, 20), {2033, 12, 1, false}},
        // 1900: 闰八月
        {QDate(1900, 9, 24), {1900, 8, 1, true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(show(SolarToLunar(c.date)), show(c.lunar)) << c.date.toString(Qt::ISODate).toStdString();

    EXPECT_EQ(LeapMonth(2023), 2);
    EXPECT_EQ(LeapMonthDays(2023), 29);
    EXPECT_EQ(LeapMonth(1906), 4);
    EXPECT_EQ(LeapMonthDays(1906), 30);
    // A year without a leap month gives 0 for both the month and its length.
    EXPECT_EQ(LeapMonth(2024), 0);
    EXPECT_EQ(LeapMonthDays(2024), 0);
    EXPECT_EQ(LeapMonth(2100), 0);
    EXPECT_EQ(LunarTableEntry(1906), 0x6554);
    EXPECT_EQ(LunarTableEntry(1907), 0x56af);
    // The table reaches one year further than the dates do: 2101 still has an entry, although
    // SolarToLunar returns zeros from 2101-01-01 on. Beyond that the entry is 0.
    EXPECT_EQ(LunarTableEntry(2101), 0xc08b);
    EXPECT_EQ(LunarTableEntry(2102), 0);
}

TEST(LunarCalendar, YearsFitTogetherWithoutGaps)
{
    // Each lunar year starts where the one before ended, on its own 正月初一.
    QDate newYear = FirstLunarDate();
    // Each pass checks the new year of y + 1, so the loop stops one short of LastYear. The first
    // step adds the 384 days of 1900, a year with a leap month, and goes from 1900-01-31 to
    // 1901-02-19.
    for (int y = FirstYear; y < LastYear; ++y) {
        newYear = newYear.addDays(LunarYearDays(y));
        ASSERT_EQ(show(SolarToLunar(newYear)), show({y + 1, 1, 1, false})) << y;
        // The day before must still belong to the old year. Its month and day vary, so only the
        // four digits of the year are compared.
        ASSERT_EQ(show(SolarToLunar(newYear.addDays(-1))).substr(0, 4), std::to_string(y));
    }
}

// The names are not formed by one plain rule: months 1 and 12 have names of their own, 20 is 二十
// but 21 to 29 begin with 廿, and a year is spelled digit by digit. The cases stand on both sides
// of these changes.
TEST(LunarTexts, MonthDayAndYearNames)
{
    const std::pair<std::pair<int, bool>, const char *> months[] = {
        {{1, false}, "正月"},    {{2, false}, "二月"},     {{2, true}, "闰二月"}, {{10, false}, "十月"},
        {{11, false}, "十一月"}, {{11, true}, "闰十一月"}, {{12, false}, "腊月"},
    };
    for (const auto &[m, text] : months)
        EXPECT_EQ(LunarMonthName(m.first, m.second), QString::fromUtf8(text));

    const std::pair<int, const char *> days[] = {
        {1, "初一"},  {9, "初九"},  {10, "初十"}, {11, "十一"}, {19, "十九"},
        {20, "二十"}, {21, "廿一"}, {29, "廿九"}, {30, "三十"},
    };
    for (const auto &[d, text] : days)
        EXPECT_EQ(LunarDayName(d), QString::fromUtf8(text));

    EXPECT_EQ(LunarYearName(2024), QStringLiteral("二零二四年"));
    EXPECT_EQ(LunarYearName(1900), QStringLiteral("一九零零年"));
    EXPECT_EQ(LunarYearName(2100), QStringLiteral("二一零零年"));
}

TEST(GanZhi, AroundTheBeginningOfSpring2024)
{
    struct Case {
        QDate date;
        const char *year, *animal, *month;
    };
    // Month and year do not turn together. The month changes on the day of its first term, whereas
    // the year changes on the day after 立春: on 2024-02-04 the month is already 丙寅 and the year
    // still 癸卯. The hour of the term makes no difference, as 2013 shows, where it falls at 00:13.
    // The lunar new year on February 10 changes neither.
    const Case cases[] = {
        {QDate(2024, 1, 5), "癸卯", "兔", "甲子"},
        {QDate(2024, 1, 6), "癸卯", "兔", "乙丑"}, // 小寒
        {QDate(2024, 2, 3), "癸卯", "兔", "乙丑"},
        {QDate(2024, 2, 4), "癸卯", "兔", "丙寅"}, // 立春 at 16:27: the day is still the old year
        {QDate(2024, 2, 5), "甲辰", "龙", "丙寅"},
        {QDate(2024, 2, 10), "甲辰", "龙", "丙寅"}, // 春节
        {QDate(2024, 3, 4), "甲辰", "龙", "丙寅"},
        {QDate(2024, 3, 5), "甲辰", "龙", "丁卯"}, // 惊蛰
        {QDate(2024, 12, 31), "甲辰", "龙", "丙子"},
        {QDate(2013, 2, 4), "壬辰", "龙", "甲寅"}, // 立春 at 00:13
        {QDate(2013, 2, 5), "癸巳", "蛇", "甲寅"},
    };
    for (const Case &c : cases) {
        const GanZhi g = GanZhiIndexes(c.date);
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(GanZhiName(g.year), QString::fromUtf8(c.year));
        // The animal is taken from the year's index in the sixty-year cycle: 甲辰 is 40, and 40 % 12
        // = 4 is the dragon.
        EXPECT_EQ(AnimalName(g.year), QString::fromUtf8(c.animal));
        EXPECT_EQ(GanZhiName(g.month), QString::fromUtf8(c.month));
    }
}

TEST(GanZhi, DaysOfKnownDates)
{
    // The day cycle does not depend on the lunar table: 1900-01-01 has a name here although
    // SolarToLunar gives zeros for it. The difference of 1 checked at the end holds because 甲辰 is
    // index 40, in the middle of the cycle. Between 癸亥 and 甲子 it would be -59.
    const std::pair<QDate, const char *> cases[] = {
        {QDate(1900, 1, 1), "甲戌"},
        {QDate(1949, 10, 1), "甲子"},
        {QDate(2000, 1, 1), "戊午"},
        {QDate(2024, 2, 10), "甲辰"},
    };
    for (const auto &[d, name] : cases)
        EXPECT_EQ(GanZhiName(GanZhiIndexes(d).day), QString::fromUtf8(name)) << d.toString(Qt::ISODate).toStdString();
    // sixty days make one cycle, day by day
    EXPECT_EQ(GanZhiIndexes(QDate(2024, 2, 10)).day - GanZhiIndexes(QDate(2024, 2, 9)).day, 1);
}

TEST(GanZhi, YearsFollowIcusCycleAndMonthsFollowTheSolarTerms)
{
    IcuChinese icu;
    ASSERT_TRUE(icu.ok());
    for (int y = FirstYear; y <= LastYear; ++y) {
        SCOPED_TRACE(y);
        // In midsummer both the lunar new year and 立春 are behind us.
        const QDate summer(y, 7, 1);
        EXPECT_EQ(GanZhiName(GanZhiIndexes(summer).year), GanZhiName(icu.cycleYear(summer) - 1));

        // The month's branch turns on the day of each month's first term;
        // the stem of 寅 month follows the year's stem (甲己之年丙作首).
        for (int m = 1; m <= 12; ++m) {
            // Terms are numbered from 0 with two to a month, so 2 * m - 2 is the first one of
            // month m: 0 is 小寒 in January and 2 is 立春 in February.
            const QDate termDay = SolarTermMoment(y, 2 * m - 2).date();
            ASSERT_EQ(termDay.month(), m);
            // Branches count from 子 as 0, which puts January's 丑 at 1 and lets m serve as the
            // index. In December m is 12, so BranchName has to wrap round to 子.
            EXPECT_EQ(BranchName(GanZhiIndexes(termDay).month), BranchName(m));
            EXPECT_EQ(BranchName(GanZhiIndexes(termDay.addDays(-1)).month), BranchName(m - 1));
        }
        // One day is added because the year's index does not move on until the day after 立春. On
        // the day itself g.year would still be the old year and the stem rule would fail.
        const QDate afterSpring = SolarTermMoment(y, 2).date().addDays(1);
        const GanZhi g = GanZhiIndexes(afterSpring);
        // For 2024 the year index is 40, and 40 % 5 * 2 + 2 = 2 is 丙, as in 丙寅. For 2013 it is 29,
        // which gives 4 * 2 + 2 = 10 and has to wrap to 0, 甲, as in 甲寅.
        EXPECT_EQ(StemName(g.month), StemName((g.year % 5) * 2 + 2));
    }
}

TEST(SolarTerms, DatesAndMomentsOf2024)
{
    // China Standard Time, as published for 2024.
    const char *published[24] = {
        "2024-01-06 04:49", "2024-01-20 22:07", "2024-02-04 16:27", "2024-02-19 12:13", "2024-03-05 10:23",
        "2024-03-20 11:06", "2024-04-04 15:02", "2024-04-19 21:59", "2024-05-05 08:10", "2024-05-20 20:59",
        "2024-06-05 12:10", "2024-06-21 04:51", "2024-07-06 22:20", "2024-07-22 15:44", "2024-08-07 08:09",
        "2024-08-22 22:55", "2024-09-07 11:11", "2024-09-22 20:44", "2024-10-08 03:00", "2024-10-23 06:15",
        "2024-11-07 06:20", "2024-11-22 03:56", "2024-12-06 23:17", "2024-12-21 17:21",
    };
    for (int n = 0; n < 24; ++n) {
        const QDateTime expected =
            QDateTime::fromString(QString::fromLatin1(published[n]), QStringLiteral("yyyy-MM-dd HH:mm"));
        const QDateTime got = SolarTermMoment(2024, n);
        SCOPED_TRACE(SolarTermName(n).toStdString());
        EXPECT_EQ(got.date(), expected.date());
        // The published times are given to the minute, and the computed moment may differ by up to
        // two minutes. Only the times of day are subtracted, which is valid because the dates were
        // compared just before.
        EXPECT_LE(std::abs(got.time().secsTo(expected.time())), 120) << got.toString().toStdString();
        EXPECT_EQ(SolarTermOfDay(expected.date()), n);
        // A day without a term gives -1, since 0 is already the index of 小寒.
        EXPECT_EQ(SolarTermOfDay(expected.date().addDays(1)), -1);
    }
}

TEST(SolarTerms, TermsCloseToMidnightLandOnTheirPublishedDay)
{
    // A mean-year estimate puts each of these on the neighbouring day.
    const std::pair<QDate, const char *> cases[] = {
        {QDate(2012, 1, 21), "大寒"},  {QDate(2013, 2, 4), "立春"},  {QDate(2013, 12, 22), "冬至"},
        {QDate(2020, 7, 6), "小暑"},   {QDate(2020, 12, 7), "大雪"}, {QDate(2023, 6, 21), "夏至"},
        {QDate(2023, 10, 24), "霜降"}, {QDate(2023, 11, 8), "立冬"}, {QDate(2024, 8, 22), "处暑"},
    };
    // The days on both sides are checked as well, so a term that slipped by one day is caught
    // twice: missing on its own day and present on a neighbour's.
    for (const auto &[d, name] : cases) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(SolarTermName(SolarTermOfDay(d)), QString::fromUtf8(name));
        EXPECT_EQ(SolarTermOfDay(d.addDays(-1)), -1);
        EXPECT_EQ(SolarTermOfDay(d.addDays(1)), -1);
    }
}

TEST(SolarTerms, EveryYearHasTwoTermsAMonthInOrder)
{
    for (int y = FirstYear; y <= LastYear; ++y) {
        for (int n = 0; n < 24; ++n) {
            const QDateTime t = SolarTermMoment(y, n);
            ASSERT_EQ(t.date().year(), y) << y << " " << n;
            // Terms 0 and 1 belong to January, 2 and 3 to February, and 22 and 23 to December.
            ASSERT_EQ(t.date().month(), n / 2 + 1) << y << " " << n;
            if (n > 0) {
                // Neighbouring terms lie between 14 and 16 days apart, in seconds from 1209600 to
                // 1382400. Two terms out of order would give a negative gap. The step from
                // December to January is not measured, as n starts again at 0 for each year.
                const qint64 gap = SolarTermMoment(y, n - 1).secsTo(t);
                ASSERT_GT(gap, 14 * 86400) << y << " " << n;
                ASSERT_LT(gap, 16 * 86400) << y << " " << n;
            }
        }
    }
}

TEST(WeekNumbers, SundayWeeksWithWeekOneHoldingJanuaryFirst)
{
    // Weeks start on Sunday; week 1 is the one that holds January 1.
    for (QDate d(1900, 1, 1); d <= QDate(2100, 12, 31); d = d.addDays(1)) {
        // Qt numbers the days from Monday as 1 to Sunday as 7, and the remainder turns Sunday into
        // 0, the first day of the week here.
        const int jan1Weekday = QDate(d.year(), 1, 1).dayOfWeek() % 7;
        // Shifts the day of the year by the days of week 1 that lie before January 1. For
        // 2024-12-31 that day was a Monday, so (365 + 1) / 7 + 1 = 53. For 2000-12-31 it was a
        // Saturday, so (365 + 6) / 7 + 1 = 54, the highest number possible.
        const int expected = (d.dayOfYear() - 1 + jan1Weekday) / 7 + 1;
        ASSERT_EQ(CalendarWeekNumber(d), expected) << d.toString(Qt::ISODate).toStdString();
    }
}

TEST(WeekNumbers, YearEndsBothWays)
{
    struct Case {
        QDate date;
        int sundayWeeks, iso;
    };
    // With true as second argument the weeks are those of ISO 8601, which start on Monday and may
    // belong to the neighbouring year: 2021-01-01 is in week 53 of 2020, and 2024-12-31 in week 1
    // of 2025. The number alone does not tell which year it counts in.
    const Case cases[] = {
        {QDate(2023, 12, 30), 52, 52}, {QDate(2023, 12, 31), 53, 52}, {QDate(2024, 1, 1), 1, 1},
        {QDate(2024, 12, 31), 53, 1},  {QDate(2025, 1, 1), 1, 1},     {QDate(2025, 1, 5), 2, 1},
        {QDate(2020, 12, 31), 53, 53}, {QDate(2021, 1, 1), 1, 53},    {QDate(2021, 1, 3), 2, 53},
        {QDate(2017, 1, 1), 1, 52},    {QDate(2017, 1, 8), 2, 1},     {QDate(2018, 12, 31), 53, 1},
        {QDate(2000, 12, 31), 54, 52},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CalendarWeekNumber(c.date), c.sundayWeeks) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(CalendarWeekNumber(c.date, true), c.iso) << c.date.toString(Qt::ISODate).toStdString();
    }
}

namespace
{
// Builds the list as the calendar window has it, kind by kind. It differs from
// TFestivalList::builtIn(), which has 102 solar entries instead of 99 and a colour for each kind.
TFestivalList windowLists()
{
    TFestivalList list;
    list.SetFestivals(TFestivalList::Solar, CalendarSolarFestivals());
    list.SetFestivals(TFestivalList::Lunar, CalendarLunarFestivals());
    list.SetFestivals(TFestivalList::Week, CalendarWeekFestivals());
    return list;
}
} // namespace

TEST(Festivals, TheCalendarWindowsLists)
{
    const TFestivalList list = windowLists();
    EXPECT_EQ(list.Festivals(TFestivalList::Solar).size(), 99);
    EXPECT_EQ(list.Festivals(TFestivalList::Lunar).size(), 13);
    EXPECT_EQ(list.Festivals(TFestivalList::Week).size(), 12);

    // A day's text joins what the three kinds have for it with a space, in the order lunar, solar,
    // week. 除夕 is found on 2024-02-09 and on 2025-01-28, although the twelfth month has 30 days in
    // one year and 29 in the other.
    const std::pair<QDate, const char *> cases[] = {
        {QDate(2024, 2, 9), "除夕"},             // last day of 腊月
        {QDate(2024, 2, 10), "春节 国际气象节"}, // lunar, then solar
        {QDate(2025, 1, 29), "春节"},
        {QDate(2024, 2, 24), "元宵节 中国情人节"},
        {QDate(2024, 5, 12), "国际护士节 国际母亲节"}, // solar, then week (2nd Sunday of May)
        {QDate(2024, 1, 28), "世界麻风日"},            // last Sunday of January
        {QDate(2024, 11, 28), "感恩节"},               // 4th Thursday of November
        {QDate(2024, 1, 1), "新年元旦"},
        {QDate(2024, 12, 25), "圣诞节"},
        {QDate(2024, 9, 10), "教师节"},
        {QDate(2025, 1, 28), "除夕"}, // 腊月 of 29 days
        {QDate(2024, 2, 11), ""},
    };
    for (const auto &[d, text] : cases) {
        const FestivalText f = DayFestivalText(list, d);
        EXPECT_EQ(f.text, QString::fromUtf8(text)) << d.toString(Qt::ISODate).toStdString();
        // An empty expected text stands for a day without a festival, on which found() must be
        // false.
        EXPECT_EQ(f.found(), *text != 0);
        if (f.found()) {
            // The window's entries are black whatever their kind.
            EXPECT_EQ(f.color, QColor(Qt::black));
        }
    }
    EXPECT_EQ(list.Festival(TFestivalList::Solar, QStringLiteral("0214"))->name, QStringLiteral("西方情人节"));
    EXPECT_EQ(list.Festival(TFestivalList::Solar, QStringLiteral("0308"))->name, QStringLiteral("国际妇女节"));
    EXPECT_EQ(list.Festival(TFestivalList::Solar, QStringLiteral("1001"))->name, QStringLiteral("国际音乐日"));
}

TEST(Festivals, BuiltInListsAreColouredByKind)
{
    const TFestivalList list = TFestivalList::builtIn();
    EXPECT_EQ(list.Festivals(TFestivalList::Solar).size(), 102);
    EXPECT_EQ(list.Festivals(TFestivalList::Lunar).size(), 13);
    EXPECT_EQ(list.Festivals(TFestivalList::Week).size(), 12);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(list.Marks(TFestivalList::Kind(k)).isEmpty());
    // The first part found gives the colour: lunar (purple) before solar (red).
    const FestivalText f = DayFestivalText(list, QDate(2024, 5, 12));
    // This day has a solar and a week festival, and the solar one decides the colour. The day in
    // February below has a lunar and a solar one and takes the lunar colour, and the day in
    // November has a week festival alone.
    EXPECT_EQ(f.color, QColor(0xFF, 0, 0));
    EXPECT_EQ(DayFestivalText(list, QDate(2024, 2, 10)).color, QColor(0x80, 0, 0x80));
    EXPECT_EQ(DayFestivalText(list, QDate(2024, 11, 28)).color, QColor(0, 0, 0x80));
}

TEST(Festivals, AddingReplacingAndRefusing)
{
    // The first argument is the kind: 0 solar, 1 lunar, 2 week. Other numbers, an empty key and a
    // text of nothing but spaces are refused with false, and the list stays empty.
    TFestivalList list;
    EXPECT_FALSE(list.AddFestival(3, QStringLiteral("0101"), Qt::red, QStringLiteral("x")));
    EXPECT_FALSE(list.AddFestival(-1, QStringLiteral("0101"), Qt::red, QStringLiteral("x")));
    EXPECT_FALSE(list.AddFestival(0, QString(), Qt::red, QStringLiteral("x")));
    EXPECT_FALSE(list.AddFestival(0, QStringLiteral("0101"), Qt::red, QStringLiteral("   ")));
    EXPECT_TRUE(list.Festivals(TFestivalList::Solar).isEmpty());

    EXPECT_TRUE(list.AddFestival(0, QStringLiteral("0101"), Qt::red, QStringLiteral("  元旦 ")));
    // A second entry under the same kind and key replaces the first, colour included, so the size
    // stays 1.
    EXPECT_TRUE(list.AddFestival(0, QStringLiteral("0101"), Qt::blue, QStringLiteral("新年")));
    ASSERT_EQ(list.Festivals(TFestivalList::Solar).size(), 1);
    EXPECT_EQ(list.Festival(TFestivalList::Solar, QStringLiteral("0101"))->name, QStringLiteral("新年"));
    EXPECT_EQ(DayFestivalText(list, QDate(2030, 1, 1)).color, QColor(Qt::blue));

    // The last occurrence replaces the n-th when the day is in the month's last week.
    EXPECT_TRUE(list.AddFestival(2, QStringLiteral("0340"), Qt::green, QStringLiteral("第四个星期日")));
    // A week key is made of the month, the occurrence and the weekday with Sunday as 0, and 5
    // stands for the last occurrence. March 2024 has Sundays on 3, 10, 17, 24 and 31, so the 24th
    // is the fourth but not the last. In March 2023 they end with the 26th, which is both, and the
    // entry for the last one is shown.
    EXPECT_TRUE(list.AddFestival(2, QStringLiteral("0350"), Qt::green, QStringLiteral("最后一个星期日")));
    EXPECT_EQ(DayFestivalText(list, QDate(2024, 3, 24)).text, QStringLiteral("第四个星期日")); // 4th, not last
    EXPECT_EQ(DayFestivalText(list, QDate(2024, 3, 31)).text, QStringLiteral("最后一个星期日"));
    EXPECT_EQ(DayFestivalText(list, QDate(2023, 3, 26)).text, QStringLiteral("最后一个星期日")); // 4th and last

    // Day 00 of a lunar month falls on the last day of the month before, a leap month uses its number.
    EXPECT_TRUE(list.AddFestival(1, QStringLiteral("0500"), Qt::red, QStringLiteral("四月末")));
    EXPECT_TRUE(list.AddFestival(1, QStringLiteral("0201"), Qt::red, QStringLiteral("二月初一")));
    // The fourth month has 29 days in this year. Written as day 00 of the fifth, the festival
    // finds its end without knowing that length.
    EXPECT_EQ(DayFestivalText(list, QDate(2024, 6, 5)).text, QStringLiteral("四月末")); // 四月廿九
    EXPECT_EQ(DayFestivalText(list, QDate(2023, 2, 20)).text, QStringLiteral("二月初一"));
    EXPECT_EQ(DayFestivalText(list, QDate(2023, 3, 22)).text, QStringLiteral("二月初一")); // 闰二月初一
}

TEST(Festivals, MarksLunarThenSolarThenWeek)
{
    TFestivalList list;
    // Without any mark the colour is invalid rather than black, so callers can tell the two apart.
    EXPECT_FALSE(DayMarkColor(list, QDate(2024, 2, 10)).isValid());
    EXPECT_TRUE(list.AddMark(2, QStringLiteral("0226"), Qt::yellow)); // 2nd Saturday of February
    EXPECT_EQ(DayMarkColor(list, QDate(2024, 2, 10)), QColor(Qt::yellow));
    // The marks for this one day are added from the weakest kind to the strongest, and the colour
    // has to change each time. The 10th is the second Saturday, a solar date and the lunar new
    // year all at once.
    EXPECT_TRUE(list.AddMark(0, QStringLiteral("0210"), Qt::green));
    EXPECT_EQ(DayMarkColor(list, QDate(2024, 2, 10)), QColor(Qt::green));
    EXPECT_TRUE(list.AddMark(1, QStringLiteral("0101"), Qt::cyan));
    EXPECT_EQ(DayMarkColor(list, QDate(2024, 2, 10)), QColor(Qt::cyan));
    EXPECT_FALSE(list.AddMark(0, QString(), Qt::cyan));
    // n-th and last occurrence both marked: the last one wins
    EXPECT_TRUE(list.AddMark(2, QStringLiteral("0346"), Qt::red));
    EXPECT_TRUE(list.AddMark(2, QStringLiteral("0356"), Qt::blue));
    // March 2024 has five Saturdays. The 23rd is the fourth and not the last, so it keeps the
    // first mark, and the 30th gets the one for the last.
    EXPECT_EQ(DayMarkColor(list, QDate(2024, 3, 23)), QColor(Qt::red));
    EXPECT_EQ(DayMarkColor(list, QDate(2024, 3, 30)), QColor(Qt::blue));
}

TEST(Festivals, LongTextsAreCutWithoutSplittingACharacter)
{
    struct Case {
        const char *text;
        int limit;
        const char *shown;
    };
    // The limit counts bytes, two for a Chinese character, two for the ellipsis and one for an
    // ASCII character. The full text has 26 bytes and fits a limit of 26 unchanged. With 21, 19
    // remain beside the ellipsis: nine characters and the bracket. With 4, "a国际" has 2 left, which
    // hold the a but not a whole character after it.
    const Case cases[] = {
        {"国际减轻自然灾害日(减灾日)", 8, "国际减…"},
        {"国际减轻自然灾害日(减灾日)", 9, "国际减…"}, // 7 bytes would split 轻
        {"国际减轻自然灾害日(减灾日)", 26, "国际减轻自然灾害日(减灾日)"},
        {"国际减轻自然灾害日(减灾日)", 15, "国际减轻自然…"},
        {"国际减轻自然灾害日(减灾日)", 21, "国际减轻自然灾害日(…"}, // the "(" takes one byte
        {"a国际", 4, "a…"},
        {"春节", 4, "春节"},
        {"", 6, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShortenFestivalText(QString::fromUtf8(c.text), c.limit), QString::fromUtf8(c.shown))
            << c.text << " " << c.limit;
}

} // namespace lunar_test
