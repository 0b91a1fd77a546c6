/*
 * Converts Gregorian dates into the Chinese lunar calendar, finds the solar terms, and looks up
 * the festivals and marks of a day. Lunar dates come from counting days through a packed table
 * that starts at 1900-01-31, while solar terms come from an iterative search on the sun's computed
 * longitude. GanZhiIndexes and SolarTermOfDay share one per-year cache of term moments, filled on
 * first use and guarded for concurrent callers. Festival lookup turns a date into a lunar, a solar
 * and a weekday key and queries a TFestivalList with them. The naming functions turn plain indexes
 * into Chinese text.
 */
#include "core/app/lunar.h"

#include "core/util/gbk.h"

#include <QTimeZone>

#include <array>
#include <cmath>
#include <mutex>

namespace zv::lunar
{
namespace
{

// One entry per lunar year 1900..2101. Bits 15..4: months 1..12, 1 = 30 days.
// Bits 3..0: the leap month (0 none); 0xF = no leap month this year and the
// previous year's leap month has 30 days, any other value = it has 29.
// The 2101 entry only tells the length of 2100's leap month.
// Month lengths and leap months are those of the widely published table for
// this period (1906 is 0x6554: its third month has 30 days, the fourth 29).
constexpr std::array<quint16, 202> Table = {
    0x4bd8, 0x4ae0, 0xa570, 0x54d5, 0xd260, 0xd950, 0x6554, 0x56af, 0x9ad0, 0x55d2, // 1900
    0x4ae0, 0xa5b6, 0xa4d0, 0xd250, 0xd255, 0xb54f, 0xd6a0, 0xada2, 0x95b0, 0x4977, // 1910
    0x497f, 0xa4b0, 0xb4b5, 0x6a50, 0x6d40, 0xab54, 0x2b6f, 0x9570, 0x52f2, 0x4970, // 1920
    0x6566, 0xd4a0, 0xea50, 0x6a95, 0x5adf, 0x2b60, 0x86e3, 0x92ef, 0xc8d7, 0xc95f, // 1930
    0xd4a0, 0xd8a6, 0xb55f, 0x56a0, 0xa5b4, 0x25df, 0x92d0, 0xd2b2, 0xa950, 0xb557, // 1940
    0x6ca0, 0xb550, 0x5355, 0x4daf, 0xa5b0, 0x4573, 0x52bf, 0xa9a8, 0xe950, 0x6aa0, // 1950
    0xaea6, 0xab50, 0x4b60, 0xaae4, 0xa570, 0x5260, 0xf263, 0xd950, 0x5b57, 0x56a0, // 1960
    0x96d0, 0x4dd5, 0x4ad0, 0xa4d0, 0xd4d4, 0xd250, 0xd558, 0xb540, 0xb6a0, 0x95a6, // 1970
    0x95bf, 0x49b0, 0xa974, 0xa4b0, 0xb27a, 0x6a50, 0x6d40, 0xaf46, 0xab60, 0x9570, // 1980
    0x4af5, 0x4970, 0x64b0, 0x74a3, 0xea50, 0x6b58, 0x5ac0, 0xab60, 0x96d5, 0x92e0, // 1990
    0xc960, 0xd954, 0xd4a0, 0xda50, 0x7552, 0x56a0, 0xabb7, 0x25d0, 0x92d0, 0xcab5, // 2000
    0xa950, 0xb4a0, 0xbaa4, 0xad50, 0x55d9, 0x4ba0, 0xa5b0, 0x5176, 0x52bf, 0xa930, // 2010
    0x7954, 0x6aa0, 0xad50, 0x5b52, 0x4b60, 0xa6e6, 0xa4e0, 0xd260, 0xea65, 0xd530, // 2020
    0x5aa0, 0x76a3, 0x96d0, 0x4afb, 0x4ad0, 0xa4d0, 0xd0b6, 0xd25f, 0xd520, 0xdd45, // 2030
    0xb5a0, 0x56d0, 0x55b2, 0x49b0, 0xa577, 0xa4b0, 0xaa50, 0xb255, 0x6d2f, 0xada0, // 2040
    0x4b63, 0x937f, 0x49f8, 0x4970, 0x64b0, 0x68a6, 0xea5f, 0x6b20, 0xa6c4, 0xaaef, // 2050
    0x92e0, 0xd2e3, 0xc960, 0xd557, 0xd4a0, 0xda50, 0x5d55, 0x56a0, 0xa6d0, 0x55d4, // 2060
    0x52d0, 0xa9b8, 0xa950, 0xb4a0, 0xb6a6, 0xad50, 0x55a0, 0xaba4, 0xa5b0, 0x52b0, // 2070
    0xb273, 0x6930, 0x7337, 0x6aa0, 0xad50, 0x4b55, 0x4b6f, 0xa570, 0x54e4, 0xd160, // 2080
    0xe968, 0xd520, 0xdaa0, 0x6aa6, 0x56df, 0x4ae0, 0xa9d4, 0xa2d0, 0xd150, 0xf252, // 2090
    0xd520, 0xc08b,                                                                 // 2100
};

const QString Stems = QStringLiteral("甲乙丙丁戊己庚辛壬癸");
const QString Branches = QStringLiteral("子丑寅卯辰巳午未申酉戌亥");
const QString Animals = QStringLiteral("鼠牛虎兔龙蛇马羊猴鸡狗猪");
// Position 0 is 日 rather than a zero sign, so the same string serves weekday names; LunarYearName
// has to treat the digit 0 separately because of this.
const QString Digits = QStringLiteral("日一二三四五六七八九十");
// The order is the term index n used throughout: month m of the Gregorian year holds entries 2m-2
// and 2m-1, so February has 2 (立春) and 3 (雨水).
const QStringList TermNames = {
    QStringLiteral("小寒"), QStringLiteral("大寒"), QStringLiteral("立春"), QStringLiteral("雨水"),
    QStringLiteral("惊蛰"), QStringLiteral("春分"), QStringLiteral("清明"), QStringLiteral("谷雨"),
    QStringLiteral("立夏"), QStringLiteral("小满"), QStringLiteral("芒种"), QStringLiteral("夏至"),
    QStringLiteral("小暑"), QStringLiteral("大暑"), QStringLiteral("立秋"), QStringLiteral("处暑"),
    QStringLiteral("白露"), QStringLiteral("秋分"), QStringLiteral("寒露"), QStringLiteral("霜降"),
    QStringLiteral("立冬"), QStringLiteral("小雪"), QStringLiteral("大雪"), QStringLiteral("冬至"),
};

// Minutes of each term after the year's reference moment: a mean-motion
// estimate that is off by up to three hours over these two centuries. It only
// seeds the search for the true moment below.
constexpr std::array<qint64, 24> TermMinutes = {
    0,      21208,  42467,  63836,  85337,  107014, 128867, 150921, 173149, 195551, 218072, 240693,
    263343, 285989, 308563, 331033, 353350, 375494, 397447, 419210, 440795, 462224, 483532, 504758,
};

// The % operator keeps the sign of the dividend, so -1 % 10 is -1; adding n and reducing again
// gives 9. Stem-branch indexes do go negative for early dates, and the result is used directly as
// a string position.
int positiveMod(int a, int n)
{
    return ((a % n) + n) % n;
}

// ---- Apparent longitude of the sun -------------------------------------------
// Days on the calendar turn at midnight China Standard Time, and a term close
// to midnight must land on the right side of it, so the moment is found from
// the sun's apparent longitude (VSOP87 for the Earth, truncated, with
// nutation, aberration and the difference between TT and UT) to well within a
// minute, not from a mean year.

struct Term {
    // One periodic term a * cos(b + c * tau): amplitude in units of 1e-8 (radians or astronomical
    // units), phase in radians, and frequency in radians per Julian millennium.
    double a, b, c;
};

// L0 to L5 are the coefficients of tau^0 to tau^5 for the Earth's heliocentric longitude. Rows run
// roughly by falling amplitude, so the first ones carry nearly the whole value and the last ones
// refine it.
constexpr Term L0[] = {
    {175347046, 0, 0},
    {3341656, 4.6692568, 6283.0758500},
    {34894, 4.62610, 12566.15170},
    {3497, 2.7441, 5753.3849},
    {3418, 2.8289, 3.5231},
    {3136, 3.6277, 77713.7715},
    {2676, 4.4181, 7860.4194},
    {2343, 6.1352, 3930.2097},
    {1324, 0.7425, 11506.7698},
    {1273, 2.0371, 529.6910},
    {1199, 1.1096, 1577.3435},
    {990, 5.233, 5884.927},
    {902, 2.045, 26.298},
    {857, 3.508, 398.149},
    {780, 1.179, 5223.694},
    {753, 2.533, 5507.553},
    {505, 4.583, 18849.228},
    {492, 4.205, 775.523},
    {357, 2.920, 0.067},
    {317, 5.849, 11790.629},
    {284, 1.899, 796.298},
    {271, 0.315, 10977.079},
    {243, 0.345, 5486.778},
    {206, 4.806, 2544.314},
    {205, 1.869, 5573.143},
    {202, 2.458, 6069.777},
    {156, 0.833, 213.299},
    {132, 3.411, 2942.463},
    {126, 1.083, 20.775},
    {115, 0.645, 0.980},
    {103, 0.636, 4694.003},
    {102, 0.976, 15720.839},
    {102, 4.267, 7.114},
    {99, 6.21, 2146.17},
    {98, 0.68, 155.42},
    {86, 5.98, 161000.69},
    {85, 1.30, 6275.96},
    {85, 3.67, 71430.70},
    {80, 1.81, 17260.15},
    {79, 3.04, 12036.46},
    {75, 1.76, 5088.63},
    {74, 3.50, 3154.69},
    {74, 4.68, 801.82},
    {70, 0.83, 9437.76},
    {62, 3.98, 8827.39},
    {61, 1.82, 7084.90},
    {57, 2.78, 6286.60},
    {56, 4.39, 14143.50},
    {56, 3.47, 6279.55},
    {52, 0.19, 12139.55},
    {52, 1.33, 1748.02},
    {51, 0.28, 5856.48},
    {49, 0.49, 1194.45},
    {41, 5.37, 8429.24},
    {41, 2.40, 19651.05},
    {39, 6.17, 10447.39},
    {37, 6.04, 10213.29},
    {37, 2.57, 1059.38},
    {36, 1.71, 2352.87},
    {36, 1.78, 6812.77},
    {33, 0.59, 17789.85},
    {30, 0.44, 83996.85},
    {30, 2.74, 1349.87},
    {25, 3.16, 4690.48},
};
// The first row is the mean motion: 628331966747 / 1e8 is about 6283.32 radians, or roughly
// 1000.02 turns, per thousand Julian years.
constexpr Term L1[] = {
    {628331966747, 0, 0},       {206059, 2.678235, 6283.07585},
    {4303, 2.6351, 12566.1517}, {425, 1.590, 3.523},
    {119, 5.796, 26.298},       {109, 2.966, 1577.344},
    {93, 2.59, 18849.23},       {72, 1.14, 529.69},
    {68, 1.87, 398.15},         {67, 4.41, 5507.55},
    {59, 2.89, 5223.69},        {56, 2.17, 155.42},
    {45, 0.40, 796.30},         {36, 0.47, 775.52},
    {29, 2.65, 7.11},           {21, 5.34, 0.98},
    {19, 1.85, 5486.78},        {19, 4.97, 213.30},
    {17, 2.99, 6275.96},        {16, 0.03, 2544.31},
    {16, 1.43, 2146.17},        {15, 1.21, 10977.08},
    {12, 2.83, 1748.02},        {12, 3.26, 5088.63},
    {12, 5.27, 1194.45},        {12, 2.08, 4694.00},
    {11, 0.77, 553.57},         {10, 1.30, 6286.60},
    {10, 4.24, 1349.87},        {9, 2.70, 242.73},
    {9, 5.64, 951.72},          {8, 5.30, 2352.87},
    {6, 2.65, 9437.76},         {6, 4.67, 4690.48},
};
constexpr Term L2[] = {
    {52919, 0, 0},      {8720, 1.0721, 6283.0758}, {309, 0.867, 12566.152}, {27, 0.05, 3.52},   {16, 5.19, 26.30},
    {16, 3.68, 155.42}, {10, 0.76, 18849.23},      {9, 2.06, 77713.77},     {7, 0.83, 775.52},  {5, 4.66, 1577.34},
    {4, 1.03, 7.11},    {4, 3.44, 5573.14},        {3, 5.14, 796.30},       {3, 6.05, 5507.55}, {3, 1.19, 242.73},
    {3, 6.12, 529.69},  {3, 0.31, 398.15},         {3, 2.28, 553.57},       {2, 4.38, 5223.69}, {2, 3.75, 0.98},
};
constexpr Term L3[] = {
    {289, 5.844, 6283.076}, {35, 0, 0},          {17, 5.49, 12566.15}, {3, 5.20, 155.42},
    {1, 4.72, 3.52},        {1, 5.30, 18849.23}, {1, 5.97, 242.73},
};
constexpr Term L4[] = {{114, 3.142, 0}, {8, 4.13, 6283.08}, {1, 3.84, 12566.15}};
constexpr Term L5[] = {{1, 3.14, 0}};
// R0 to R2 give the Earth-sun distance in the same form. It serves just to scale the aberration,
// which is why far fewer rows are kept than for the longitude.
constexpr Term R0[] = {
    {100013989, 0, 0},
    {1670700, 3.0984635, 6283.0758500},
    {13956, 3.05525, 12566.15170},
    {3084, 5.1985, 77713.7715},
    {1628, 1.1739, 5753.3849},
    {1576, 2.8469, 7860.4194},
    {925, 5.453, 11506.770},
    {542, 4.564, 3930.210},
    {472, 3.661, 5884.927},
    {346, 0.964, 5507.553},
    {329, 5.900, 5223.694},
    {307, 0.299, 5573.143},
    {243, 4.273, 11790.629},
    {212, 5.847, 1577.344},
    {186, 5.022, 10977.079},
    {175, 3.012, 18849.228},
    {110, 5.055, 5486.778},
    {98, 0.89, 6069.78},
    {86, 5.69, 15720.84},
    {86, 1.27, 161000.69},
};
constexpr Term R1[] = {
    {103019, 1.107490, 6283.075850},
    {1721, 1.0644, 12566.1517},
    {702, 3.142, 0},
    {32, 1.02, 18849.23},
    {31, 2.84, 5507.55},
    {25, 1.32, 5223.69},
    {18, 1.42, 1577.34},
};
constexpr Term R2[] = {{4359, 5.7846, 6283.0758}, {124, 5.579, 12566.152}, {12, 3.14, 0}};

// The array is taken by reference so that its length N is deduced, and each table can gain or lose
// rows without a separate count.
template <std::size_t N> double series(const Term (&terms)[N], double tau)
{
    double s = 0;
    for (const Term &t : terms)
        s += t.a * std::cos(t.b + t.c * tau);
    return s;
}

constexpr double DegPerRad = 57.29577951308232;

// TT - UT in seconds (polynomial fits of the observed values, extended past today).
double deltaTSeconds(double year)
{
    // Each branch is a separate fit around its own base year, so t must be measured from the year
    // written in that branch. The year is fractional, and the tests run in ascending order, so a
    // branch covers what the earlier ones left.
    if (year < 1900) {
        const double t = year - 1860;
        return 7.62 + 0.5737 * t - 0.251754 * t * t + 0.01680668 * t * t * t - 0.0004473624 * std::pow(t, 4) +
               std::pow(t, 5) / 233174;
    }
    if (year < 1920) {
        const double t = year - 1900;
        return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t - 0.000197 * std::pow(t, 4);
    }
    if (year < 1941) {
        const double t = year - 1920;
        return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
    }
    if (year < 1961) {
        const double t = year - 1950;
        return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
    }
    if (year < 1986) {
        const double t = year - 1975;
        return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
    }
    if (year < 2005) {
        const double t = year - 2000;
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t + 0.000651814 * std::pow(t, 4) +
               0.00002373599 * std::pow(t, 5);
    }
    // For 2024.0, t is 24 and the result is 62.92 + 7.73 + 3.22, about 73.9 seconds.
    if (year < 2050) {
        const double t = year - 2000;
        return 62.92 + 0.32217 * t + 0.005589 * t * t;
    }
    // From 2050 on, a parabola in centuries since 1820 takes over. The extra linear part fades to
    // zero at 2150, where both formulas meet; for 2100, u is 2.8 and the result is 230.88 - 28.14,
    // about 202.7 seconds.
    const double u = (year - 1820) / 100;
    if (year < 2150)
        return -20 + 32 * u * u - 0.5628 * (2150 - year);
    return -20 + 32 * u * u;
}

// Apparent geocentric longitude of the sun in degrees at Julian ephemeris day jde.
double apparentSunLongitude(double jde)
{
    // tau counts Julian millennia of 365250 days from J2000.0 (JD 2451545.0), the unit the series
    // tables are written for.
    const double tau = (jde - 2451545.0) / 365250.0;
    // Nested evaluation of the polynomial in tau; the tables hold amplitudes scaled by 1e8, hence
    // the final division, which leaves radians.
    const double l =
        (series(L0, tau) +
         tau * (series(L1, tau) +
                tau * (series(L2, tau) + tau * (series(L3, tau) + tau * (series(L4, tau) + tau * series(L5, tau)))))) /
        1e8;
    const double r = (series(R0, tau) + tau * (series(R1, tau) + tau * series(R2, tau))) / 1e8;
    const double T = tau * 10;
    // The series gives the Earth as seen from the sun; the opposite direction, 180 degrees away,
    // is the sun as seen from the Earth.
    double lon = l * DegPerRad + 180.0;
    lon -= 0.09033 / 3600.0; // to the FK5 frame
    // nutation in longitude
    const double omega = (125.04452 - 1934.136261 * T) / DegPerRad;
    // ls and lm are the mean longitudes of the sun and the moon, in radians. Together with omega,
    // the moon's node, they drive the four largest nutation terms, whose factors below are in
    // arcseconds.
    const double ls = (280.4665 + 36000.7698 * T) / DegPerRad;
    const double lm = (218.3165 + 481267.8813 * T) / DegPerRad;
    lon += (-17.20 * std::sin(omega) - 1.32 * std::sin(2 * ls) - 0.23 * std::sin(2 * lm) + 0.21 * std::sin(2 * omega)) /
           3600.0;
    // The shift is 20.4898 arcseconds at one astronomical unit and grows slightly as the distance
    // r shrinks.
    lon -= 20.4898 / r / 3600.0; // aberration
    // l has accumulated many full turns and is negative for dates well before 2000. fmod keeps
    // that sign, so a negative remainder is lifted by 360 to give a value from 0 up to 360.
    lon = std::fmod(lon, 360.0);
    return lon < 0 ? lon + 360.0 : lon;
}

constexpr qint64 MsPerDay = 86400000;
// Julian day of 1970-01-01 00:00 UTC; the half comes from Julian days starting at noon.
constexpr double UnixEpochJd = 2440587.5;
// A fixed offset of eight hours with no daylight saving, so the conversions in both directions
// stay simple additions.
constexpr qint64 ChinaOffsetMs = 8LL * 3600 * 1000;

// Milliseconds since 1970-01-01 UTC of term n of a year.
qint64 computeTerm(int year, int n)
{
    // The mean estimate, read as China Standard Time, starts the search.
    const qint64 referenceUtcMs =
        QDateTime(QDate(1900, 1, 6), QTime(2, 5), Qt::UTC).toMSecsSinceEpoch() - ChinaOffsetMs;
    // 31556925974.7 ms is the tropical year of about 365.2422 days. A double holds millisecond
    // values of this size exactly and lets the search add fractional steps.
    double utcMs = double(referenceUtcMs) + 31556925974.7 * (year - 1900) + double(TermMinutes[n]) * 60000.0;
    // Term 0 lies at 285 degrees and each next one 15 degrees further: n = 2 gives 315 (立春), n = 5
    // gives 360, reduced to 0 (春分), and n = 23 gives 630, reduced to 270 (冬至).
    const double target = std::fmod(285.0 + 15.0 * n, 360.0);
    // The clock difference changes far too slowly to matter during the search, so it is taken once
    // for the approximate time of year of term n and converted to milliseconds.
    const double dt = deltaTSeconds(year + (n + 0.5) / 24.0) * 1000.0;
    for (int i = 0; i < 12; ++i) {
        // The longitude formula expects uniform dynamical time, so dt is added to the UTC
        // candidate before it becomes a Julian day.
        const double jde = (utcMs + dt) / double(MsPerDay) + UnixEpochJd;
        // Wraps the difference into -180 up to 180 so that the search takes the short way round.
        // With target 0 and longitude 359.9 this gives 0.1, not -359.9, which would send the
        // search almost a year back.
        double diff = std::fmod(target - apparentSunLongitude(jde) + 540.0, 360.0) - 180.0;
        // Converts degrees to time at the sun's mean speed, so 0.1 degree is about 2 h 26 min. The
        // true speed differs from the mean by only a few percent, so the remaining error shrinks
        // by a large factor on each pass.
        const double step = diff / 360.0 * 365.2422 * double(MsPerDay);
        utcMs += step;
        // A last step under 100 ms is well below the one-second result; the limit of 12 passes
        // guarantees an end in any case.
        if (std::fabs(step) < 100)
            break;
    }
    return std::llround(utcMs / 1000.0) * 1000;
}

// One flag and one row of 24 moments per year from FirstYear to LastYear. A row may be read only
// after its flag's call_once has returned; after that it does not change.
struct TermCache {
    std::array<std::once_flag, LastYear - FirstYear + 1> once;
    std::array<std::array<qint64, 24>, LastYear - FirstYear + 1> ms;
};
TermCache &termCache()
{
    // Built on first use, which the language makes thread-safe. It is handed out by reference
    // because once_flag cannot be copied.
    static TermCache cache;
    return cache;
}

qint64 termMs(int year, int n)
{
    // Years outside the cached range are still answered, but each call repeats the whole search. n
    // must lie in 0..23, since it indexes the arrays directly.
    if (year < FirstYear || year > LastYear)
        return computeTerm(year, n);
    TermCache &c = termCache();
    const int i = year - FirstYear;
    // The first caller for a year computes all 24 terms while others asking for the same year
    // wait; different years do not block each other. Once this returns, the row can be read
    // without a lock.
    std::call_once(c.once[i], [&] {
        for (int k = 0; k < 24; ++k)
            c.ms[i][k] = computeTerm(year, k);
    });
    return c.ms[i][n];
}

QDate chinaDate(qint64 utcMs)
{
    // Shifting by the offset first makes the day boundary fall at midnight in China. A local value
    // of -1 ms must give day -1 (1969-12-31), whereas plain integer division would round it to day
    // 0.
    const qint64 local = utcMs + ChinaOffsetMs;
    // floor division: moments before 1970 are negative
    const qint64 days = local >= 0 ? local / MsPerDay : -((-local + MsPerDay - 1) / MsPerDay);
    return QDate(1970, 1, 1).addDays(days);
}

// Inverse of chinaDate for the start of a day: 1970-01-01 gives -28800000, because midnight in
// China comes eight hours before midnight UTC.
qint64 chinaMidnightMs(const QDate &date)
{
    return QDate(1970, 1, 1).daysTo(date) * MsPerDay - ChinaOffsetMs;
}

// Builds the four-digit key of the solar and lunar lists; both parts are zero-padded, so (3, 5)
// gives 0305 and (1, 0) gives 0100. Lookups compare text, so the padding has to match the stored
// keys.
QString mmdd(int m, int d)
{
    return QStringLiteral("%1%2").arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
}

} // namespace

quint16 LunarTableEntry(int year)
{
    // The bound comes from the table size rather than LastYear, because LeapMonthDays reads one
    // year ahead and needs the 2101 entry.
    if (year < FirstYear || year > FirstYear + int(Table.size()) - 1)
        return 0;
    return Table[std::size_t(year - FirstYear)];
}

int LeapMonth(int year)
{
    // 2017 holds 0x5176, so its leap month is 6. 2018 holds 0x52bf, where 0xF speaks about 2017
    // and means that 2018 itself has no leap month.
    const int low = LunarTableEntry(year) & 0xF;
    return low == 0xF ? 0 : low;
}

int LeapMonthDays(int year)
{
    if (LeapMonth(year) == 0)
        return 0;
    // The length is stored in the following year's entry: for 2017 the entry of 2018 ends in 0xF,
    // giving 30 days, while for 2020 the entry of 2021 is 0x6aa0, giving 29.
    return (LunarTableEntry(year + 1) & 0xF) == 0xF ? 30 : 29;
}

int LunarMonthDays(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    // Month 1 tests bit 15 and month 12 tests bit 4. For 2024 (0x4b60) the first month's bit is
    // clear, giving 29 days, and the second month's is set, giving 30.
    return (LunarTableEntry(year) & (0x8000 >> (month - 1))) ? 30 : 29;
}

int LunarYearDays(int year)
{
    // Starts from twelve months of 29 days and adds one for each long month. 2023 (0x5b52) has
    // seven long months and a leap month of 29 days: 348 + 7 + 29 = 384.
    int days = 348;
    for (int m = 1; m <= 12; ++m)
        if (LunarMonthDays(year, m) == 30)
            ++days;
    return days + LeapMonthDays(year);
}

LunarDate SolarToLunar(const QDate &date)
{
    if (!date.isValid() || date < FirstLunarDate() || date > LastLunarDate())
        return {};
    // The first covered date is day 1 of month 1 of lunar year 1900, so the offset counts whole
    // days already passed. The loop strips full years: 1900 has 384 days, so 1901-02-19, at offset
    // 384, starts lunar year 1901.
    qint64 offset = FirstLunarDate().daysTo(date);
    int year = FirstYear;
    for (;;) {
        const int days = LunarYearDays(year);
        if (offset - days < 0)
            break;
        offset -= days;
        ++year;
    }
    // From here the offset lies inside the year found. That year can be one less than the
    // Gregorian year, since days before the lunar New Year still belong to the old one.
    const int leap = LeapMonth(year);
    for (int m = 1; m <= 12; ++m) {
        int days = LunarMonthDays(year, m);
        if (offset < days)
            return {year, m, int(offset) + 1, false};
        offset -= days;
        // The leap month follows the ordinary month of the same number, so its days are consumed
        // here, before m advances; it returns the same month number with the flag set.
        if (m == leap) {
            days = LeapMonthDays(year);
            if (offset < days)
                return {year, m, int(offset) + 1, true};
            offset -= days;
        }
    }
    return {}; // not reached with a consistent table
}

bool IsLastDayOfLunarMonth(const QDate &date)
{
    const LunarDate ld = SolarToLunar(date);
    if (!ld.isValid())
        return false;
    // An ordinary month and its leap month can differ in length, so the flag decides which one is
    // measured.
    const int length = ld.leap ? LeapMonthDays(ld.year) : LunarMonthDays(ld.year, ld.month);
    return ld.day == length;
}

QDateTime SolarTermMoment(int year, int n)
{
    if (n < 0 || n > 23)
        return {};
    // A fixed-offset zone is used rather than a named one, so the result does not depend on an
    // installed time zone database or on past daylight saving.
    return QDateTime::fromMSecsSinceEpoch(termMs(year, n), QTimeZone(8 * 3600));
}

int SolarTermOfDay(const QDate &date)
{
    if (!date.isValid())
        return -1;
    // Just the two terms of the date's own month can match: May gives 8 and 9. Days are compared
    // in China time, so a term shortly before midnight there belongs to the earlier day.
    const int first = 2 * date.month() - 2;
    for (int n : {first, first + 1})
        if (chinaDate(termMs(date.year(), n)) == date)
            return n;
    return -1;
}

QString SolarTermName(int n)
{
    return n >= 0 && n < 24 ? TermNames.at(n) : QString();
}

GanZhi GanZhiIndexes(const QDate &date)
{
    GanZhi g;
    const int y = date.year();
    const int m = date.month();
    // 1864 began a sixty-year cycle, so it has index 0. 2024 gives 160: stem 0 and branch 4, which
    // is 甲辰.
    g.year = y - 1864;
    // The start of the date is compared with the exact moment of 立春, so a day on which the term
    // falls later than midnight still carries the old year. 2024-02-04 therefore gets 159 (癸卯).
    if (m == 1 || (m == 2 && chinaMidnightMs(date) < termMs(y, 2)))
        --g.year;
    // The constant aligns the running month count with the cycle. February 2024 gives 24288 + 2 -
    // 22789 = 1501 (乙丑) before its first term.
    g.month = y * 12 + m - 22789;
    // Unlike the year, the month turns for the whole day of the term: 2024-02-04 becomes 1502 (丙寅)
    // although its year index has not yet moved.
    if (date >= chinaDate(termMs(y, 2 * m - 2)))
        ++g.month;
    // 1900-01-01 has index 10 (甲戌), and each day adds one; earlier dates can give negative
    // indexes, which positiveMod handles.
    g.day = int(QDate(1900, 1, 1).daysTo(date)) + 10;
    return g;
}

QString StemName(int n)
{
    return Stems.at(positiveMod(n, 10));
}
QString BranchName(int n)
{
    return Branches.at(positiveMod(n, 12));
}
QString GanZhiName(int index)
{
    // Stem and branch are taken from the same index, so the pairs repeat after 60, the least
    // common multiple of 10 and 12.
    return StemName(index) + BranchName(index);
}
QString AnimalName(int index)
{
    return Animals.at(positiveMod(index, 12));
}
QString DigitName(int n)
{
    return n >= 0 && n <= 10 ? QString(Digits.at(n)) : QString();
}

QString LunarMonthName(int month, bool leap)
{
    QString name;
    if (month == 1)
        name = QStringLiteral("正");
    else if (month >= 2 && month <= 10)
        name = DigitName(month);
    else if (month == 11)
        name = QStringLiteral("十一");
    else if (month == 12)
        name = QStringLiteral("腊");
    else
        return {};
    return (leap ? QStringLiteral("闰") : QString()) + name + QStringLiteral("月");
}

QString LunarDayName(int day)
{
    if (day >= 1 && day <= 10)
        return QStringLiteral("初") + DigitName(day);
    if (day >= 11 && day <= 19)
        return QStringLiteral("十") + DigitName(day - 10);
    // 20 and 30 need whole words of their own, because the prefix-plus-digit pattern of the
    // neighbouring ranges does not produce them.
    if (day == 20)
        return QStringLiteral("二十");
    if (day >= 21 && day <= 29)
        return QStringLiteral("廿") + DigitName(day - 20);
    if (day == 30)
        return QStringLiteral("三十");
    return {};
}

QString LunarYearName(int year)
{
    QString s;
    for (QChar c : QString::number(year))
        s += c == QLatin1Char('0') ? QStringLiteral("零") : DigitName(c.digitValue());
    return s + QStringLiteral("年");
}

int CalendarWeekNumber(const QDate &date, bool iso8601)
{
    // Qt returns the ISO week, which starts on Monday and may belong to the neighbouring year. The
    // rest of the function converts it to weeks that start on Sunday.
    const int w = date.weekNumber();
    if (iso8601)
        return w;
    const bool sunday = date.dayOfWeek() == Qt::Sunday;
    // Early January days that ISO counts in the old year's last week. They are in week 1 here,
    // except for a Sunday after January 1, which opens week 2: 2022-01-02 gives 2.
    if (date.month() == 1 && w > 50) {
        if (!sunday)
            return 1;
        return date.day() == 1 ? 1 : 2;
    }
    const QDate jan1(date.year(), 1, 1);
    int result = w;
    // When January 1 falls on a Friday or Saturday, ISO week 1 starts only after it, so the
    // numbers lag by one: 2022-01-05 is ISO week 1 but week 2 here.
    if (jan1.weekNumber() > 50 && jan1.dayOfWeek() != Qt::Sunday)
        ++result;
    // Late December days that ISO gives to week 1 of the next year. December 28 lies in the last
    // ISO week of its year, so 2024-12-30 becomes 52 + 1 = 53.
    if (result == 1 && date.month() == 12)
        return QDate(date.year(), 12, 28).weekNumber() + 1;
    // Sunday closes the ISO week but opens the next one here: 2024-01-07 is ISO week 1 and gives
    // 2.
    if (sunday)
        ++result;
    return result;
}

// ---- Festivals -----------------------------------------------------------------

namespace
{

// Several festivals on one date share a single line, separated by a space. A second line with the
// same key would replace the first when loaded, not add to it.
const QStringList SolarFestivalLines = {
    QStringLiteral("0101=新年元旦"),
    QStringLiteral("0202=世界湿地日"),
    QStringLiteral("0207=国际声援南非日"),
    QStringLiteral("0210=国际气象节"),
    QStringLiteral("0212=林肯诞辰纪念日"),
    QStringLiteral("0214=西方情人节"),
    QStringLiteral("0301=国际海豹日"),
    QStringLiteral("0303=全国爱耳日"),
    QStringLiteral("0308=国际妇女节"),
    QStringLiteral("0312=植树节 孙中山逝世纪念日"),
    QStringLiteral("0314=国际警察日"),
    QStringLiteral("0315=消费者权益日"),
    QStringLiteral("0317=中国国医节 国际航海日"),
    QStringLiteral("0321=世界森林日 世界儿歌日"),
    QStringLiteral("0322=世界水日"),
    QStringLiteral("0323=世界气象日"),
    QStringLiteral("0324=世界防治结核病日"),
    QStringLiteral("0325=全国中小学生安全教育日"),
    QStringLiteral("0330=巴勒斯坦国土日"),
    QStringLiteral("0401=愚人节"),
    QStringLiteral("0407=世界卫生日"),
    QStringLiteral("0422=世界地球日"),
    QStringLiteral("0423=世界图书和版权日"),
    QStringLiteral("0424=亚非新闻工作者日"),
    QStringLiteral("0501=国际劳动节"),
    QStringLiteral("0504=青年节"),
    QStringLiteral("0505=碘缺乏病防治日"),
    QStringLiteral("0508=世界红十字日"),
    QStringLiteral("0512=国际护士节"),
    QStringLiteral("0515=国际家庭日"),
    QStringLiteral("0517=世界电信日"),
    QStringLiteral("0518=国际博物馆日"),
    QStringLiteral("0520=全国学生营养日"),
    QStringLiteral("0523=国际牛奶日"),
    QStringLiteral("0531=世界无烟日"),
    QStringLiteral("0601=国际儿童节"),
    QStringLiteral("0605=世界环境日"),
    QStringLiteral("0606=全国爱眼日"),
    QStringLiteral("0617=世界防治荒漠化和干旱日"),
    QStringLiteral("0623=国际奥林匹克日"),
    QStringLiteral("0625=全国土地日"),
    QStringLiteral("0626=国际禁毒日"),
    QStringLiteral("0701=香港回归纪念日 建党节"),
    QStringLiteral("0702=国际体育记者日"),
    QStringLiteral("0707=抗日战争纪念日"),
    QStringLiteral("0711=世界人口日"),
    QStringLiteral("0730=非洲妇女日"),
    QStringLiteral("0801=建军节"),
    QStringLiteral("0808=中国男子节(爸爸节)"),
    QStringLiteral("0815=日本宣布无条件投降日"),
    QStringLiteral("0903=抗日战争胜利纪念日"),
    QStringLiteral("0908=国际扫盲日 国际新闻工作者日"),
    QStringLiteral("0909=毛泽东逝世纪念日"),
    QStringLiteral("0910=教师节"),
    QStringLiteral("0914=世界清洁地球日"),
    QStringLiteral("0916=国际臭氧层保护日"),
    QStringLiteral("0917=世界患者安全日"),
    QStringLiteral("0918=九一八事变纪念日"),
    QStringLiteral("0920=国际爱牙日"),
    QStringLiteral("0927=世界旅游日"),
    QStringLiteral("0928=孔子诞辰"),
    QStringLiteral("1001=国际音乐日"),
    QStringLiteral("1002=国际和平与民主自由斗争日"),
    QStringLiteral("1004=世界动物日"),
    QStringLiteral("1008=全国高血压日"),
    QStringLiteral("1009=世界邮政日"),
    QStringLiteral("1010=辛亥革命纪念日 世界精神卫生日"),
    QStringLiteral("1013=世界保健日 国际教师节"),
    QStringLiteral("1014=世界标准日"),
    QStringLiteral("1015=国际盲人节(白手杖节)"),
    QStringLiteral("1016=世界粮食日"),
    QStringLiteral("1017=世界消除贫困日"),
    QStringLiteral("1022=世界传统医药日"),
    QStringLiteral("1024=联合国日"),
    QStringLiteral("1031=世界勤俭日"),
    QStringLiteral("1107=十月社会主义革命纪念日"),
    QStringLiteral("1108=中国记者日"),
    QStringLiteral("1109=全国消防安全宣传教育日"),
    QStringLiteral("1110=世界青年节"),
    QStringLiteral("1111=国际科学与和平周"),
    QStringLiteral("1112=孙中山诞辰纪念日"),
    QStringLiteral("1114=世界糖尿病日"),
    QStringLiteral("1117=国际大学生节"),
    QStringLiteral("1121=世界问候日 世界电视日"),
    QStringLiteral("1129=国际声援巴勒斯坦人民日"),
    QStringLiteral("1201=世界艾滋病日"),
    QStringLiteral("1203=世界残疾人日"),
    QStringLiteral("1205=国际经济和社会发展志愿人员日"),
    QStringLiteral("1208=国际儿童电视日"),
    QStringLiteral("1209=世界足球日"),
    QStringLiteral("1210=世界人权日"),
    QStringLiteral("1212=西安事变纪念日"),
    QStringLiteral("1213=南京大屠杀纪念日"),
    QStringLiteral("1220=澳门回归纪念日"),
    QStringLiteral("1221=国际篮球日"),
    QStringLiteral("1224=平安夜"),
    QStringLiteral("1225=圣诞节"),
    QStringLiteral("1226=毛泽东诞辰纪念日"),
    QStringLiteral("1229=国际生物多样性日"),
};

// The control's own list has a few days more than the calendar window's.
const QStringList ExtraSolarFestivalLines = {
    QStringLiteral("1003=国庆节假日"),
    QStringLiteral("1006=老人节"),
    QStringLiteral("1120=世界儿童日"),
};

// The eve of the New Year is keyed as day 00 of month 1 because the twelfth month can have 29 or
// 30 days, so no fixed day number would fit.
const QStringList LunarFestivalLines = {
    QStringLiteral("0100=除夕"),
    QStringLiteral("0101=春节"),
    QStringLiteral("0115=元宵节 中国情人节"),
    QStringLiteral("0202=龙抬头节"),
    QStringLiteral("0323=妈祖生辰 (天上圣母诞辰)"),
    QStringLiteral("0505=端午节"),
    QStringLiteral("0707=七夕中国情人节"),
    QStringLiteral("0715=中元节"),
    QStringLiteral("0815=中秋节"),
    QStringLiteral("0909=重阳节"),
    QStringLiteral("1208=腊八节"),
    QStringLiteral("1223=灶君(祭灶)节"),
    QStringLiteral("1224=小年"),
};

// 0520 reads as May, second occurrence, Sunday; 1144 is the fourth Thursday of November; 0150 is
// the last Sunday of January.
const QStringList WeekFestivalLines = {
    QStringLiteral("0110=黑人日"),
    QStringLiteral("0150=世界麻风日"),
    QStringLiteral("0520=国际母亲节"),
    QStringLiteral("0530=全国助残日"),
    QStringLiteral("0630=父亲节"),
    QStringLiteral("0911=劳动节"),
    QStringLiteral("0932=国际和平日"),
    QStringLiteral("0940=国际聋人节 世界儿童日"),
    QStringLiteral("0950=世界海事日"),
    QStringLiteral("1011=国际住房日"),
    QStringLiteral("1013=国际减轻自然灾害日(减灾日)"),
    QStringLiteral("1144=感恩节"),
};

const QColor SolarColor(0xFF, 0x00, 0x00); // red
const QColor LunarColor(0x80, 0x00, 0x80); // purple
const QColor WeekColor(0x00, 0x00, 0x80);  // navy

// Callers may pass a plain int, and it becomes an index into arrays of three maps, so it has to be
// checked before use.
bool validKind(int kind)
{
    return kind >= TFestivalList::Solar && kind <= TFestivalList::Week;
}

} // namespace

const QStringList &CalendarSolarFestivals()
{
    return SolarFestivalLines;
}
const QStringList &CalendarLunarFestivals()
{
    return LunarFestivalLines;
}
const QStringList &CalendarWeekFestivals()
{
    return WeekFestivalLines;
}

TFestivalList TFestivalList::builtIn()
{
    TFestivalList list;
    // The extra days use keys that do not occur in the main list, so joining the two replaces
    // nothing. Marks start out empty.
    list.SetFestivals(Solar, SolarFestivalLines + ExtraSolarFestivalLines, SolarColor);
    list.SetFestivals(Lunar, LunarFestivalLines, LunarColor);
    list.SetFestivals(Week, WeekFestivalLines, WeekColor);
    return list;
}

bool TFestivalList::AddFestival(int kind, const QString &key, const QColor &color, const QString &name)
{
    // Key and name are stored trimmed, so a name of blanks counts as empty. The form of the key is
    // not checked; one that does not follow the list's pattern is kept but matches no date.
    const QString k = key.trimmed();
    const QString n = name.trimmed();
    if (!validKind(kind) || k.isEmpty() || n.isEmpty())
        return false;
    m_ftv[kind].insert(k, Entry{n, color});
    return true;
}

bool TFestivalList::AddMark(int kind, const QString &key, const QColor &color)
{
    const QString k = key.trimmed();
    if (!validKind(kind) || k.isEmpty())
        return false;
    m_mark[kind].insert(k, color);
    return true;
}

void TFestivalList::SetFestivals(Kind kind, const QStringList &lines, const QColor &color)
{
    // Clears the festivals of this kind first, even when no line turns out usable; marks stay as
    // they are.
    m_ftv[kind].clear();
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Splits at the first equals sign, so a name may contain further ones. Lines without a
        // sign or with nothing before it are skipped, and AddFestival drops those whose key or
        // name is blank.
        if (eq > 0)
            AddFestival(kind, line.left(eq), color, line.mid(eq + 1));
    }
}

// Returns a pointer into the map, or null when the key is absent. Use it before changing the list,
// because replacing or clearing entries can invalidate it. The key must match exactly, as it is
// not trimmed here.
const TFestivalList::Entry *TFestivalList::Festival(Kind kind, const QString &key) const
{
    const auto it = m_ftv[kind].constFind(key);
    return it == m_ftv[kind].constEnd() ? nullptr : &it.value();
}

const QColor *TFestivalList::Mark(Kind kind, const QString &key) const
{
    const auto it = m_mark[kind].constFind(key);
    return it == m_mark[kind].constEnd() ? nullptr : &it.value();
}

namespace
{

QString weekKey(const QDate &date, int occurrence)
{
    return QStringLiteral("%1%2%3")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(occurrence)
        .arg(date.dayOfWeek() % 7);
}

bool inLastWeekOfMonth(const QDate &date)
{
    // The last seven days contain each weekday exactly once, so this identifies the last
    // occurrence without counting: in a 31-day month it holds from the 25th on.
    return date.day() > date.daysInMonth() - 7;
}

} // namespace

FestivalText DayFestivalText(const TFestivalList &list, const QDate &date)
{
    FestivalText out;
    QStringList parts;
    auto take = [&](const TFestivalList::Entry *e) {
        if (!e)
            return;
        // The first entry found sets the colour. An entry without a valid colour falls back to
        // black, since a valid colour is what tells callers that something was found.
        if (!out.color.isValid())
            out.color = e->color.isValid() ? e->color : QColor(Qt::black);
        parts << e->name;
    };
    const LunarDate ld = SolarToLunar(date);
    if (ld.isValid()) {
        // The last day of a lunar month is looked up as day 00 of the following month; month 12
        // wraps to 1, giving 0100 for 除夕. The day's ordinary key is tried as well, so both can
        // contribute.
        if (IsLastDayOfLunarMonth(date))
            take(list.Festival(TFestivalList::Lunar, mmdd(ld.month % 12 + 1, 0)));
        take(list.Festival(TFestivalList::Lunar, mmdd(ld.month, ld.day)));
    }
    take(list.Festival(TFestivalList::Solar, mmdd(date.month(), date.day())));
    // Days 1 to 7 are the first occurrence of their weekday, 8 to 14 the second, and so on.
    const TFestivalList::Entry *week = list.Festival(TFestivalList::Week, weekKey(date, (date.day() - 1) / 7 + 1));
    // The fourth occurrence may also be the last, and then the entry for the last one wins.
    // 2025-09-28 is the fourth and final Sunday, so 0950 is shown instead of 0940.
    if (inLastWeekOfMonth(date))
        if (const TFestivalList::Entry *last = list.Festival(TFestivalList::Week, weekKey(date, 5)))
            week = last;
    take(week);
    out.text = parts.join(QLatin1Char(' ')).trimmed();
    return out;
}

// Unlike the festival text, which joins its hits, this gives one colour: a lunar mark wins over a
// solar one, and that over a week mark.
QColor DayMarkColor(const TFestivalList &list, const QDate &date)
{
    const LunarDate ld = SolarToLunar(date);
    if (ld.isValid())
        if (const QColor *c = list.Mark(TFestivalList::Lunar, mmdd(ld.month, ld.day)))
            return *c;
    if (const QColor *c = list.Mark(TFestivalList::Solar, mmdd(date.month(), date.day())))
        return *c;
    QColor found;
    if (const QColor *c = list.Mark(TFestivalList::Week, weekKey(date, (date.day() - 1) / 7 + 1)))
        found = *c;
    // Overrides a mark found by count, the same precedence DayFestivalText uses for the last week.
    if (inLastWeekOfMonth(date))
        if (const QColor *c = list.Mark(TFestivalList::Week, weekKey(date, 5)))
            found = *c;
    return found;
}

QString ShortenFestivalText(const QString &text, int limitBytes)
{
    if (gbkLength(text) <= limitBytes)
        return text;
    // Reserves two bytes for the ellipsis, its size in GBK. With a limit of 8, five Chinese
    // characters (10 bytes) are cut to three plus the ellipsis, exactly 8 bytes; with a limit of
    // 7, two fit and the result is 6.
    const int keep = limitBytes - 2;
    QString out;
    int bytes = 0;
    for (QChar c : text) {
        const int w = c.unicode() < 0x80 ? 1 : 2;
        // Stops at the first character that does not fit, even if a narrower one follows, so the
        // result stays a true beginning of the text.
        if (bytes + w > keep)
            break;
        out += c;
        bytes += w;
    }
    return out + QStringLiteral("…");
}

} // namespace zv::lunar
