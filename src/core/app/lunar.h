#pragma once
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

// Chinese lunar calendar of 1900 to 2100: lunar dates, the 24 solar terms,
// the stem-branch (GanZhi) names, festivals and week numbers shown by the
// calendar window.
namespace zv::lunar
{

// First and last Gregorian dates the lunar table covers.
inline QDate FirstLunarDate()
{
    return QDate(1900, 1, 31);
}
inline QDate LastLunarDate()
{
    return QDate(2100, 12, 31);
}
inline constexpr int FirstYear = 1900;
inline constexpr int LastYear = 2100;

// Raw table entry of a year (1900..2101), 0 outside.
quint16 LunarTableEntry(int year);
// Leap month of a lunar year (0 = none) and its length (0 when none).
int LeapMonth(int year);
int LeapMonthDays(int year);
// Length of ordinary month 1..12 of a lunar year: 29 or 30.
int LunarMonthDays(int year, int month);
// Days of a lunar year, the leap month included.
int LunarYearDays(int year);

struct LunarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool leap = false;
    bool isValid() const { return year != 0; }
    bool operator==(const LunarDate &) const = default;
};
// All zero outside 1900-01-31 .. 2100-12-31.
LunarDate SolarToLunar(const QDate &date);
// Last day of the lunar month the date lies in.
bool IsLastDayOfLunarMonth(const QDate &date);

struct GanZhi {
    int year = 0;
    int month = 0;
    int day = 0;
};
// Indexes for the stem-branch names: stem[index mod 10] + branch[index mod 12].
// The year turns at the moment of 立春, the month on the day of its first solar term.
GanZhi GanZhiIndexes(const QDate &date);
QString GanZhiName(int index);
QString AnimalName(int index);

// Moment of solar term n (0 = 小寒 .. 23 = 冬至) of a Gregorian year, in China
// Standard Time (UTC+8), to the second.
QDateTime SolarTermMoment(int year, int n);
// The solar term that falls on the date, or -1.
int SolarTermOfDay(const QDate &date);
QString SolarTermName(int n);

QString StemName(int n);
QString BranchName(int n);
// 日一二...十 by 0..10.
QString DigitName(int n);
// 正月, 二月 .. 十一月, 腊月, 闰 before a leap month.
QString LunarMonthName(int month, bool leap);
// 初一 .. 初十, 十一 .. 十九, 二十, 廿一 .. 廿九, 三十.
QString LunarDayName(int day);
// Digit by digit with 零 for zero, then 年: 2024 gives 二零二四年.
QString LunarYearName(int year);

// Week number shown in the hint: ISO 8601 when iso8601, otherwise weeks that
// start on Sunday with week 1 holding January 1.
int CalendarWeekNumber(const QDate &date, bool iso8601 = false);

// Festivals and marks by key: solar MMDD, lunar MMDD (day 00 = last day of the
// month before MM), week MMNW (N = occurrence 1..4 or 5 for the last, W = 0 Sunday..6).
class TFestivalList
{
public:
    enum Kind { Solar = 0, Lunar = 1, Week = 2 };
    struct Entry {
        QString name;
        QColor color;
    };

    // The lists a new calendar control starts with.
    static TFestivalList builtIn();

    // False for a bad kind or an empty key or name; a same key is replaced.
    bool AddFestival(int kind, const QString &key, const QColor &color, const QString &name);
    bool AddMark(int kind, const QString &key, const QColor &color);
    // Replaces a whole list with "key=name" lines, each in the given colour.
    void SetFestivals(Kind kind, const QStringList &lines, const QColor &color = QColor(Qt::black));

    const Entry *Festival(Kind kind, const QString &key) const;
    const QColor *Mark(Kind kind, const QString &key) const;
    const QMap<QString, Entry> &Festivals(Kind kind) const { return m_ftv[kind]; }
    const QMap<QString, QColor> &Marks(Kind kind) const { return m_mark[kind]; }

private:
    QMap<QString, Entry> m_ftv[3];
    QMap<QString, QColor> m_mark[3];
};

// The festival lists of the calendar window, as "key=name" lines.
const QStringList &CalendarSolarFestivals();
const QStringList &CalendarLunarFestivals();
const QStringList &CalendarWeekFestivals();

struct FestivalText {
    QString text;
    QColor color; // of the first part found; invalid when none
    bool found() const { return color.isValid(); }
};
FestivalText DayFestivalText(const TFestivalList &list, const QDate &date);
// Invalid colour when the date has no mark.
QColor DayMarkColor(const TFestivalList &list, const QDate &date);

// Cuts a festival text longer than limitBytes (GBK) to limitBytes - 2 bytes,
// never splitting a Chinese character, and ends it with "…".
QString ShortenFestivalText(const QString &text, int limitBytes);

} // namespace zv::lunar
