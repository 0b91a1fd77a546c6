/*
 * Draws and drives a month calendar that shows solar days with their lunar days, solar terms and
 * festivals, plus a hint window for the day under the mouse. The selected day m_date decides
 * m_first, the day in the first of 42 cells, and both painting and hit testing count from there.
 * After construction, mouse, keyboard and program alike change the day through changeDate(), which
 * ignores dates out of range. A new size, scale or colour set goes through recalcLayout(), which
 * cuts the areas and then fits the fonts to them; paintEvent() only uses the results.
 */
#include "gui/app/lsscalendar.h"

#include "core/util/clock.h"
#include "core/util/gbk.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionFocusRect>
#include <QToolTip>

#include <cmath>

namespace zv
{
using namespace zv::lunar;

namespace
{

// Indexed with Sunday as 0, the same numbering as dayOfWeek() % 7 used throughout.
const QStringList EnglishDays = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
                                 QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
                                 QStringLiteral("Sat")};
const QStringList EnglishMonths = {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                                   QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
                                   QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
                                   QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};

const QString SongTi = QStringLiteral("宋体");
const QString Nine = QStringLiteral("九");

// Both end years are included. The grid can still show days outside them, such as the December
// before FirstYear; changeDate() uses this test to refuse those cells when they are clicked.
bool inRange(const QDate &d)
{
    return d.isValid() && d.year() >= FirstYear && d.year() <= LastYear;
}

// Qt counts Monday as 1 to Sunday as 7, so the remainder turns Sunday into 0 and leaves the other
// days unchanged.
QString dayName(const QDate &d)
{
    return QStringLiteral("星期") + DigitName(d.dayOfWeek() % 7);
}

QFont makeFont(const QString &family, int pointSize, bool bold = false, bool italic = false)
{
    QFont f(family);
    f.setPointSize(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// The height compared is the font's full line height, not that of the sample's own glyphs.
bool fits(const QFont &font, const QString &text, int width, int height)
{
    const QFontMetrics fm(font);
    return fm.horizontalAdvance(text) <= width && fm.height() <= height;
}

// Largest pixel size from 5 up at which the sample fits the box.
QFont fitFont(QFont font, const QString &sample, int width, int height)
{
    // Size 5 is also the answer when not even that fits, so a tiny box still gets a usable font.
    // The upper bound of 1000 ends the search in a very large box.
    int size = 5;
    for (int s = 5; s <= 1000; ++s) {
        font.setPixelSize(s);
        if (!fits(font, sample, width, height))
            break;
        size = s;
    }
    // The loop may leave the font at the size that failed, so the last one that fitted is set
    // again.
    font.setPixelSize(size);
    return font;
}

void drawText(QPainter &p, const QRect &box, const QString &text, const QFont &font, const QColor &color, int flags)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, flags, text);
}

// A cell's lunar or festival text; none where the text or its box is empty.
void drawCellText(QPainter &p, const QRect &box, const QString &text, const QFont &font, const QColor &color, int flags)
{
    if (!text.isEmpty() && !box.isEmpty())
        drawText(p, box, text, font, color, flags);
}

} // namespace

// Backgrounds and ordinary text follow the given palette, while the weekend, term, festival and
// arrow colours are fixed. The point sizes here serve only while the cells have no size:
// fitFonts() otherwise keeps family and style and sets a pixel size for each area.
TLssCalColors TLssCalColors::defaults(const QPalette &palette)
{
    TLssCalColors c;
    const QColor activeCaption = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor window = palette.color(QPalette::Base);
    const QColor windowText = palette.color(QPalette::Text);
    c.TitleBackColor = activeCaption;
    c.WeekBackColor = window;
    c.DayBackColor = window;
    c.TrailingTextColor = palette.color(QPalette::Disabled, QPalette::Text);
    c.LunarTermColor = QColor(0x00, 0x00, 0x80);
    c.SundayColor = QColor(0xFF, 0x00, 0x00);
    c.SaturdayColor = QColor(0x80, 0x00, 0x00);
    c.HightlightBackColor = activeCaption;
    c.HightlightTextColor = QColor(0xFF, 0xFF, 0xFF);
    c.ArrowColor = QColor(0xFF, 0xFF, 0xFF);
    c.TitleTextFont = {makeFont(QStringLiteral("Arial Black"), 14, true), QColor(0xFF, 0xFF, 0xFF)};
    c.WeekTextFont = {makeFont(SongTi, 12), activeCaption};
    c.DayTextFont = {makeFont(QStringLiteral("Arial Black"), 10, true), windowText};
    c.LunarTextFont = {makeFont(SongTi, 8), windowText};
    c.FtvTextFont = {makeFont(SongTi, 8), QColor(0xFF, 0x00, 0x00)};
    c.BackMonthTextFont = {makeFont(QStringLiteral("Times New Roman"), 240, true, true), QColor(0xC0, 0xC0, 0xC0)};
    return c;
}

// ---- Hint --------------------------------------------------------------------------

TCalendarHint::TCalendarHint(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("CalendarHint"));
    // Showing the hint must not activate its window, or the calendar would lose the keyboard
    // focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setAutoFillBackground(true);
}

// Measures a text of lines in the form "label=value", split at the first "="; lines without one
// run across the full width. The widest label, with the colon that replaces the "=", sets a common
// column for the values. For "公元= 2024年" the label is drawn as "公元:" and the blank after the "="
// stays in the value as a gap.
void TCalendarHint::SetText(const QString &text)
{
    m_text = text;
    const QFontMetrics fm(font());
    const QStringList lines = text.split(QLatin1Char('\n'));
    m_labelWidth = 0;
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0)
            m_labelWidth = qMax(m_labelWidth, fm.horizontalAdvance(line.left(eq).trimmed() + QLatin1Char(':')));
    }
    int widest = 0;
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const int w = eq >= 0 ? m_labelWidth + fm.horizontalAdvance(line.mid(eq + 1)) : fm.horizontalAdvance(line);
        widest = qMax(widest, w);
    }
    // The 10 extra pixels are the margin of 5 on each side from which paintEvent() starts.
    resize(widest + 10, fm.height() * int(lines.size()) + 10);
    update();
}

void TCalendarHint::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::ToolTipText));
    // A one-pixel outline runs along the right and bottom edge of its rectangle, so it is drawn
    // one pixel smaller to stay inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QFontMetrics fm(font());
    int y = 5;
    for (const QString &line : m_text.split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QRect row(5, y, width() - 10, fm.height());
        if (eq >= 0) {
            p.setPen(QColor(0xFF, 0x00, 0x00));
            p.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, line.left(eq).trimmed() + QLatin1Char(':'));
            p.setPen(palette().color(QPalette::ToolTipText));
            // The values start at the offset measured in SetText(), so labels must be formed the
            // same way in both places.
            p.drawText(row.adjusted(m_labelWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, line.mid(eq + 1));
        } else {
            p.setPen(palette().color(QPalette::ToolTipText));
            p.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, line);
        }
        y += fm.height();
    }
}

// ---- Calendar ----------------------------------------------------------------------

TLssCalendar::TLssCalendar(QWidget *parent)
    : QWidget(parent), m_colors(TLssCalColors::defaults(palette())), m_ftv(TFestivalList::builtIn())
{
    setObjectName(QStringLiteral("LssCalendar"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a button is held, and the hover hint would
    // not appear.
    setMouseTracking(true);
    setFont(makeFont(SongTi, 9));
    resize(300, 210);
    m_hint = new TCalendarHint(this);
    m_hint->hide();
    m_date = Clock::today();
    // A clock outside the supported years, before or after them, starts the calendar on the last
    // supported day.
    if (!inRange(m_date))
        m_date = QDate(LastYear, 12, 31);
    m_first = computeFirst(m_date);
    // The first resize event of a hidden widget comes only when it is shown, so the layout is
    // computed here to make the cell methods usable before that.
    recalcLayout();
}

TLssCalendar::~TLssCalendar() = default;

// Returns the day shown in cell 0. 1 June 2024 is a Saturday: with weeks from Sunday it is 6 days
// back to 26 May, with ISO weeks 5 days back to 27 May. 1 September 2024 is a Sunday, so back is 0
// and a full week is added, giving 25 August. At most 7 leading days and 31 of the month make 38,
// so 42 cells always hold the whole month.
QDate TLssCalendar::computeFirst(const QDate &date) const
{
    const QDate monthStart(date.year(), date.month(), 1);
    // Weekday of the month's first day counted from the week's first day.
    const int back = m_iso ? monthStart.dayOfWeek() - 1 : monthStart.dayOfWeek() % 7;
    // The first row always shows days of the month before.
    return monthStart.addDays(-(back == 0 ? 7 : back));
}

void TLssCalendar::SetDate(const QDate &date)
{
    changeDate(date);
}

// Sets the selected day, moves the grid if needed and emits OnChange, for changes by code as well
// as by the user. A date that is invalid, out of range or already selected is dropped without a
// signal.
void TLssCalendar::changeDate(const QDate &date)
{
    if (!inRange(date) || date == m_date)
        return;
    const QDate old = m_date;
    const QDate oldFirst = m_first;
    m_date = date;
    m_first = computeFirst(date);
    // Emitted after m_date and m_first are both set, so a handler that reads the calendar finds
    // the day and the grid in agreement.
    Q_EMIT OnChange();
    // The first cell lies 1 to 7 days before the 1st, so two different months never share it: an
    // equal m_first means the same month, and repainting single cells is enough.
    if (m_first != oldFirst) {
        update();
        return;
    }
    // Same grid: the old and the new selected cell, also when the date was
    // set by code, and the title when it names the day's stem-branch month.
    update(CellRect(CellIndexOf(old)));
    update(CellRect(CellIndexOf(date)));
    if (m_chineseEar)
        update(m_titleRect);
}

// Qt cuts the day to the length of the target month: 31 March less one month gives 28 or 29
// February, and going forward again does not bring the 31st back. A step beyond the supported
// years is refused as a whole by changeDate().
void TLssCalendar::moveBy(int years, int months)
{
    changeDate(m_date.addYears(years).addMonths(months));
}

void TLssCalendar::SetCalColors(const TLssCalColors &colors)
{
    // The colour set also carries the fonts, so they have to be fitted anew and a repaint alone
    // would not do.
    m_colors = colors;
    recalcLayout();
}

void TLssCalendar::SetFtvList(const TFestivalList &list)
{
    m_ftv = list;
    // Nothing is cached from the list: Cell() and HintText() read it each time, so a repaint is
    // enough.
    update();
}

// The festival strip takes the cell height divided by this scale: a height of 26 and a scale of 2
// give 13 pixels. Values near zero are ignored, because recalcLayout() divides by it.
void TLssCalendar::SetVerticalScale(double scale)
{
    if (std::fabs(scale) < 0.001)
        return;
    m_vScale = scale;
    recalcLayout();
}

// The same for the lunar column at the right of a cell: a width of 42 and a scale of 3 give 14
// pixels.
void TLssCalendar::SetHorizonScale(double scale)
{
    if (std::fabs(scale) < 0.001)
        return;
    m_hScale = scale;
    recalcLayout();
}

void TLssCalendar::SetUseISO8601(bool on)
{
    m_iso = on;
    // The week now starts on another day, so cell 0 moves although the selected day stays;
    // OnChange is not emitted.
    m_first = computeFirst(m_date);
    update();
}

void TLssCalendar::SetShowHint(bool on)
{
    m_showHint = on;
    if (!on)
        m_hint->hide();
}

// Changes the caller's flag in place and only repaints: neither m_first nor the fitted fonts are
// computed again.
void TLssCalendar::setSwitch(bool &flag, bool on)
{
    flag = on;
    update();
}

// ---- Layout ------------------------------------------------------------------------

void TLssCalendar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    recalcLayout();
}

// Divides the control into seven columns and eight rows: title, weekday names and six weeks. At
// 300 by 210 a cell is 42 by 26, and the grid starts at y = 52 and measures 294 by 156. The 6
// pixels left over at the right and 2 at the bottom belong to no cell.
void TLssCalendar::recalcLayout()
{
    m_w = width() / 7;
    m_h = height() / 8;
    m_titleRect = QRect(0, 0, width(), m_h);
    m_weekRect = QRect(0, m_h, width(), m_h);
    m_gridRect = QRect(0, 2 * m_h, 7 * m_w, 6 * m_h);

    // d is the width of the lunar column and e the height of the festival strip. The three boxes
    // made from them are relative to a cell's top left corner, and users move them there with
    // translated().
    const int d = int(std::lround(m_w / m_hScale));
    const int e = int(std::lround(m_h / m_vScale));
    m_dayBox = QRect(0, 0, m_w - d, m_h - e);
    m_lunarBox = QRect(m_w - d, 0, d, m_h - e);
    m_ftvBox = QRect(0, m_h - e, m_w, e);
    // Has to follow the boxes, since each font is fitted to its own.
    fitFonts();
    update();
}

// Starts from the fonts of the colour set each time, so sizes fitted to an earlier layout do not
// carry over. With cells of no size the fonts stay as they were given.
void TLssCalendar::fitFonts()
{
    m_titleFont = m_colors.TitleTextFont.font;
    m_weekFont = m_colors.WeekTextFont.font;
    m_dayFont = m_colors.DayTextFont.font;
    m_lunarFont = m_colors.LunarTextFont.font;
    m_ftvFont = m_colors.FtvTextFont.font;
    m_backFont = m_colors.BackMonthTextFont.font;
    if (m_w > 0 && m_h > 0) {
        m_backFont = fitFont(m_backFont, QStringLiteral("9"), m_gridRect.width(), m_gridRect.height() * 9 / 10);
        // The sample always has a two-digit month, so the title keeps its size from one month to
        // the next.
        m_titleFont = fitFont(m_titleFont, m_date.toString(QStringLiteral("yyyy年MM月")), m_titleRect.width(),
                              m_titleRect.height() * 8 / 10);
        QString widestDay;
        // Compares the number of characters, not their drawn width; among equals the first name
        // stays.
        for (const QString &n : WeekNames())
            if (n.size() > widestDay.size())
                widestDay = n;
        m_weekFont = fitFont(m_weekFont, widestDay, m_w * 9 / 10, m_h);
        m_dayFont = fitFont(m_dayFont, QStringLiteral("30"), m_dayBox.width(), m_dayBox.height());
        // An empty box has nothing to fit, and drawCellText() draws nothing in it either.
        if (!m_lunarBox.isEmpty())
            m_lunarFont = fitFont(m_lunarFont, Nine.repeated(3), m_lunarBox.width(), m_lunarBox.height());
        if (!m_ftvBox.isEmpty())
            m_ftvFont = fitFont(m_ftvFont, Nine.repeated(6), m_ftvBox.width(), m_ftvBox.height());
    }
    m_arrowFont = m_titleFont;
    // A font that was not fitted still has a point size and reports its pixel size as -1, so its
    // point size is scaled instead.
    if (m_titleFont.pixelSize() > 0)
        m_arrowFont.setPixelSize(qMax(1, m_titleFont.pixelSize() * 3 / 5));
    else
        m_arrowFont.setPointSizeF(m_titleFont.pointSizeF() * 3 / 5);

    // The limit counts GBK bytes, two for a Chinese character; 6 is the value when there is no
    // festival strip.
    m_ftvLimit = 6;
    if (!m_ftvBox.isEmpty()) {
        QString sample = Nine.repeated(3);
        // Grows the sample until it no longer fits. The last character is the one too many, hence
        // the 2 bytes taken off below: if 8 characters fit, the loop stops at 9, and 18 - 2 gives
        // 16. The cap of 500 keeps the loop finite.
        while (fits(m_ftvFont, sample, m_ftvBox.width(), m_ftvBox.height()) && sample.size() < 500)
            sample += Nine;
        m_ftvLimit = gbkLength(sample) - 2;
    }
}

// Any name not listed gives the arrow font.
QFont TLssCalendar::FittedFont(const QString &which) const
{
    if (which == QLatin1String("Title"))
        return m_titleFont;
    if (which == QLatin1String("Week"))
        return m_weekFont;
    if (which == QLatin1String("Day"))
        return m_dayFont;
    if (which == QLatin1String("Lunar"))
        return m_lunarFont;
    if (which == QLatin1String("Ftv"))
        return m_ftvFont;
    if (which == QLatin1String("BackMonth"))
        return m_backFont;
    return m_arrowFont;
}

// Cells are numbered row by row from 0 to 41; another index gives an empty rectangle. With cells
// of 42 by 26, index 15 is column 1 of row 2, at x = 42 and y = 52 + 52 = 104.
QRect TLssCalendar::CellRect(int index) const
{
    if (index < 0 || index >= 42)
        return {};
    return QRect(m_gridRect.left() + (index % 7) * m_w, m_gridRect.top() + (index / 7) * m_h, m_w, m_h);
}

QRect TLssCalendar::FestivalRect(int index) const
{
    const QRect cell = CellRect(index);
    return cell.isEmpty() || m_ftvBox.isEmpty() ? QRect() : m_ftvBox.translated(cell.topLeft());
}

// The reverse of CellRect(): the point (100, 110) in the same layout is column 2 of row 2, index
// 16. Points outside the grid, including the leftover pixels at its edges, give -1, and the size
// test prevents a division by zero.
int TLssCalendar::CellIndexAt(const QPoint &pos) const
{
    if (m_w <= 0 || m_h <= 0 || !m_gridRect.contains(pos))
        return -1;
    return ((pos.y() - m_gridRect.top()) / m_h) * 7 + (pos.x() - m_gridRect.left()) / m_w;
}

// Gives -1 for a date before or after the 42 days shown.
int TLssCalendar::CellIndexOf(const QDate &date) const
{
    const qint64 i = m_first.daysTo(date);
    return i >= 0 && i < 42 ? int(i) : -1;
}

// The year arrows stand at the outer edges with the month arrows inside them. Sizes come from the
// arrow font, so the clickable area follows what is painted.
QRect TLssCalendar::ArrowRect(Arrow arrow) const
{
    if (arrow == NoArrow)
        return {};
    const QFontMetrics fm(m_arrowFont);
    const int hgt = fm.height();
    const int top = m_titleRect.top() + (m_titleRect.height() - hgt) / 2;
    const int wYear = fm.horizontalAdvance(QStringLiteral("《"));
    const int wMonth = fm.horizontalAdvance(QStringLiteral("〈"));
    switch (arrow) {
    case PrevYear:
        return QRect(5, top, wYear, hgt);
    case PrevMonth:
        return QRect(5 + wYear, top, wMonth, hgt);
    case NextYear:
        // QRect::right() is the last pixel inside, hence the + 1. At a width of 300 and an arrow
        // of 15 the left edge is 299 - 5 - 15 + 1 = 280; the arrow ends at 294 and leaves 5
        // pixels, as on the left side.
        return QRect(m_titleRect.right() - 5 - wYear + 1, top, wYear, hgt);
    case NextMonth:
        return QRect(m_titleRect.right() - 5 - wYear - wMonth + 1, top, wMonth, hgt);
    default:
        return {};
    }
}

TLssCalendar::Arrow TLssCalendar::ArrowAt(const QPoint &pos) const
{
    // Where a narrow title makes the arrows overlap, the first in this list wins.
    for (Arrow a : {PrevYear, PrevMonth, NextMonth, NextYear})
        if (ArrowRect(a).contains(pos))
            return a;
    return NoArrow;
}

// ---- Texts -------------------------------------------------------------------------

QString TLssCalendar::TitleText() const
{
    // This form goes before the English one when both are switched on. It names the stem-branch
    // month of the selected day, which can change within a calendar month.
    if (m_chineseEar) {
        const GanZhi g = GanZhiIndexes(m_date);
        return GanZhiName(g.year) + QLatin1Char('(') + AnimalName(g.year) + QLatin1Char(')') + QStringLiteral("年") +
               GanZhiName(g.month) + QStringLiteral("月");
    }
    if (m_enWeekName)
        return EnglishMonths.at(m_date.month() - 1) + QLatin1Char(' ') + QString::number(m_date.year());
    return QStringLiteral("%1年%2月").arg(m_date.year()).arg(m_date.month());
}

QStringList TLssCalendar::WeekNames() const
{
    QStringList names;
    for (int c = 0; c < 7; ++c) {
        // With ISO weeks column 0 becomes 1, Monday, and column 6 becomes 0, Sunday.
        const int weekday = m_iso ? (c + 1) % 7 : c; // 0 = Sunday
        names << (m_enWeekName ? EnglishDays.at(weekday) : QStringLiteral("星期") + DigitName(weekday));
    }
    return names;
}

// Gathers all that paintEvent() needs for one cell. An index outside 0 to 41 returns the structure
// as constructed, without a date.
TLssCalendar::CellInfo TLssCalendar::Cell(int index) const
{
    CellInfo c;
    if (index < 0 || index >= 42)
        return c;
    const QDate d = m_first.addDays(index);
    c.date = d;
    c.inMonth = d.month() == m_date.month() && d.year() == m_date.year();
    c.selected = d == m_date;
    c.today = d == Clock::today();
    c.day = QString::number(d.day());
    const int weekday = d.dayOfWeek() % 7;
    // The order decides: selection goes before the grey of the neighbouring months, and that
    // before the weekend colours.
    if (c.selected)
        c.dayColor = m_colors.HightlightTextColor;
    else if (!c.inMonth)
        c.dayColor = m_colors.TrailingTextColor;
    else if (weekday == 0)
        c.dayColor = m_colors.SundayColor;
    else if (weekday == 6)
        c.dayColor = m_colors.SaturdayColor;
    else
        c.dayColor = m_colors.DayTextFont.color;

    const LunarDate ld = SolarToLunar(d);
    // A day without a lunar date leaves the text empty, and drawCellText() then skips it.
    if (ld.isValid()) {
        const int term = SolarTermOfDay(d);
        // A solar term takes the place of the lunar day or stem-branch name. Otherwise, the first
        // day of a lunar month shows the month's name instead of its own.
        if (term >= 0) {
            c.lunar = SolarTermName(term);
            c.lunarColor = m_colors.LunarTermColor;
        } else {
            if (m_chineseEar)
                c.lunar = GanZhiName(GanZhiIndexes(d).day);
            else if (ld.day == 1)
                c.lunar = LunarMonthName(ld.month, ld.leap);
            else
                c.lunar = LunarDayName(ld.day);
            c.lunarColor = m_colors.LunarTextFont.color;
        }
        // Comes last so that it also replaces the colour of a solar term.
        if (!c.inMonth)
            c.lunarColor = m_colors.TrailingTextColor;
    }

    const FestivalText f = DayFestivalText(m_ftv, d);
    if (f.found()) {
        // Cut to what the strip holds, as measured by fitFonts(); HintText() shows the same text
        // in full.
        c.festival = ShortenFestivalText(f.text, m_ftvLimit);
        c.festivalColor = c.inMonth ? f.color : m_colors.TrailingTextColor;
    }
    c.markColor = DayMarkColor(m_ftv, d);
    return c;
}

// Each line is written as "label= value", the form TCalendarHint splits into two columns. The
// lunar line stays, with no value, for a day that has no lunar date, while the festival line
// appears only if there is one.
QString TLssCalendar::HintText(const QDate &date) const
{
    QString text = QStringLiteral("公元= ") + date.toString(QStringLiteral("yyyy年M月d日 ")) + dayName(date) +
                   QStringLiteral("  第") + QString::number(CalendarWeekNumber(date, m_iso)) + QStringLiteral("周");
    const LunarDate ld = SolarToLunar(date);
    text += QStringLiteral("\n农历= ");
    if (ld.isValid())
        text += LunarYearName(ld.year) + LunarMonthName(ld.month, ld.leap) + LunarDayName(ld.day);
    const GanZhi g = GanZhiIndexes(date);
    text += QStringLiteral("\n干支= ") + GanZhiName(g.year) + QLatin1Char('(') + AnimalName(g.year) +
            QStringLiteral(")年") + GanZhiName(g.month) + QStringLiteral("月") + GanZhiName(g.day) +
            QStringLiteral("日");
    const FestivalText f = DayFestivalText(m_ftv, date);
    if (f.found())
        text += QStringLiteral("\n节日= ") + f.text;
    return text;
}

// ---- Painting ----------------------------------------------------------------------

void TLssCalendar::paintEvent(QPaintEvent *)
{
    QPainter p(this);

    // 1. title
    p.fillRect(m_titleRect, m_colors.TitleBackColor);
    drawText(p, m_titleRect, TitleText(), m_titleFont, m_colors.TitleTextFont.color, Qt::AlignCenter);
    drawText(p, ArrowRect(PrevYear), QStringLiteral("《"), m_arrowFont, m_colors.ArrowColor, Qt::AlignCenter);
    drawText(p, ArrowRect(PrevMonth), QStringLiteral("〈"), m_arrowFont, m_colors.ArrowColor, Qt::AlignCenter);
    drawText(p, ArrowRect(NextMonth), QStringLiteral("〉"), m_arrowFont, m_colors.ArrowColor, Qt::AlignCenter);
    drawText(p, ArrowRect(NextYear), QStringLiteral("》"), m_arrowFont, m_colors.ArrowColor, Qt::AlignCenter);

    // 2. weekday row
    p.fillRect(m_weekRect, m_colors.WeekBackColor);
    const QStringList names = WeekNames();
    for (int c = 0; c < 7; ++c) {
        // Must match the mapping in WeekNames(), or the weekend colours would land on the wrong
        // names.
        const int weekday = m_iso ? (c + 1) % 7 : c;
        const QColor color = weekday == 0   ? m_colors.SundayColor
                             : weekday == 6 ? m_colors.SaturdayColor
                                            : m_colors.WeekTextFont.color;
        drawText(p, QRect(c * m_w, m_weekRect.top(), m_w, m_h), names.at(c), m_weekFont, color, Qt::AlignCenter);
    }
    p.setPen(m_colors.WeekTextFont.color);
    p.drawLine(2, m_weekRect.bottom(), width() - 3, m_weekRect.bottom());

    // 3. day grid background
    const QRect gridArea(0, m_gridRect.top(), width(), height() - m_gridRect.top());
    // Covers everything below the weekday row, including the leftover pixels that belong to no
    // cell.
    p.fillRect(gridArea, m_colors.DayBackColor);
    // The large month number goes over the background but before the days, so that their texts
    // stand on top of it.
    drawText(p, m_gridRect, QString::number(m_date.month()), m_backFont, m_colors.BackMonthTextFont.color,
             Qt::AlignCenter);

    // 4.-7. the days
    for (int i = 0; i < 42; ++i) {
        const QRect cell = CellRect(i);
        const CellInfo c = Cell(i);
        // The selected cell hides the day's mark colour. Either fill also covers the month number
        // behind the cell.
        if (c.selected) {
            p.fillRect(cell, m_colors.HightlightBackColor);
            QStyleOptionFocusRect opt;
            opt.initFrom(this);
            opt.rect = cell.adjusted(2, 2, -2, -2);
            opt.backgroundColor = m_colors.HightlightBackColor;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
        } else if (c.markColor.isValid()) {
            p.fillRect(cell, c.markColor);
        }
        drawText(p, m_dayBox.translated(cell.topLeft()), c.day, m_dayFont, c.dayColor, Qt::AlignCenter);
        drawCellText(p, m_lunarBox.translated(cell.topLeft()), c.lunar, m_lunarFont, c.lunarColor,
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip);
        // The festival stands on the cell's foot. Characters the font lacks
        // come from a fallback font whose line is often taller than the strip;
        // its extra height is then the empty top of the line, which rises into
        // the day box, instead of the glyphs' feet falling below the cell,
        // which in the last row is below the control.
        drawCellText(p, m_ftvBox.translated(cell.topLeft()), c.festival, m_ftvFont, c.festivalColor,
                     Qt::AlignHCenter | Qt::AlignBottom | Qt::TextDontClip);
        // The frame is drawn after fill and texts, so today stays marked when it is also selected.
        if (c.today) {
            p.setPen(QColor(0xFF, 0x00, 0x00));
            p.setBrush(Qt::NoBrush);
            p.drawRect(cell.adjusted(0, 0, -1, -1));
        }
    }
}

// ---- Input -------------------------------------------------------------------------

void TLssCalendar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        // Arrows are tested first and return at once. Otherwise a press on a day selects it, and a
        // day of a neighbouring month turns the grid to that month.
        switch (ArrowAt(event->position().toPoint())) {
        case PrevYear:
            moveBy(-1, 0);
            return;
        case PrevMonth:
            moveBy(0, -1);
            return;
        case NextMonth:
            moveBy(0, 1);
            return;
        case NextYear:
            moveBy(1, 0);
            return;
        case NoArrow:
            break;
        }
        const int i = CellIndexAt(event->position().toPoint());
        if (i >= 0)
            changeDate(m_first.addDays(i));
    }
    QWidget::mousePressEvent(event);
}

void TLssCalendar::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // With the left button held, the selection follows the pointer; a move that yields the date
    // already selected is dropped by changeDate().
    if (event->buttons() & Qt::LeftButton) {
        const int i = CellIndexAt(pos);
        if (i >= 0)
            changeDate(m_first.addDays(i));
    }
    updateHint(pos);
    QWidget::mouseMoveEvent(event);
}

void TLssCalendar::mouseReleaseEvent(QMouseEvent *event)
{
    // The press has already selected the day, so a handler finds the new date. A release outside
    // the control emits nothing; one on the title or an arrow counts as a click too.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT OnClick();
    QWidget::mouseReleaseEvent(event);
}

void TLssCalendar::leaveEvent(QEvent *event)
{
    m_hint->hide();
    // Forgets the last place, so that coming back to the same cell builds the hint again.
    m_hintKey = -1;
    QWidget::leaveEvent(event);
}

void TLssCalendar::updateHint(const QPoint &pos)
{
    if (!m_showHint)
        return;
    const Arrow arrow = ArrowAt(pos);
    const int cell = CellIndexAt(pos);
    // One number stands for the place under the pointer: 0 to 41 for a cell, a value from 100 up
    // for an arrow, and -1 for the rest, such as the weekday row.
    const int key = arrow != NoArrow ? 100 + arrow : cell;
    if (key < 0) {
        m_hint->hide();
        m_hintKey = -1;
        return;
    }
    // Within one place the hint stays where it first appeared and is not rebuilt on each move.
    if (key == m_hintKey && m_hint->isVisible())
        return;
    m_hintKey = key;
    switch (arrow) {
    case PrevYear:
        m_hint->SetText(QStringLiteral("上一年"));
        break;
    case PrevMonth:
        m_hint->SetText(QStringLiteral("上一月"));
        break;
    case NextMonth:
        m_hint->SetText(QStringLiteral("下一月"));
        break;
    case NextYear:
        m_hint->SetText(QStringLiteral("下一年"));
        break;
    case NoArrow:
        // The cell is valid here: without an arrow the key equals the cell, and a negative key has
        // already returned.
        m_hint->SetText(HintText(m_first.addDays(cell)));
        break;
    }
    QPoint at = mapToGlobal(pos) + QPoint(16, 16);
    if (const QScreen *screen = QApplication::screenAt(mapToGlobal(pos))) {
        const QRect area = screen->availableGeometry();
        // Keeps the hint on the screen: with a right edge of 1919 and a hint 200 wide, x is at
        // most 1719. The inner qMax() keeps the upper bound from falling below the lower one when
        // the hint is wider than the screen.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - m_hint->width())));
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - m_hint->height())));
    }
    m_hint->move(at);
    m_hint->show();
}

bool TLssCalendar::event(QEvent *event)
{
    // The arrow keys move the selected day; they never leave the control.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Handed over directly, so QWidget::event() does not see these four keys.
            keyPressEvent(key);
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void TLssCalendar::keyPressEvent(QKeyEvent *event)
{
    // Combinations with Shift, Ctrl or Alt are left to the base class. The keypad modifier is not
    // in the mask, so the arrows of the number pad work as well.
    if ((event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_PageUp:
        moveBy(0, -1);
        break;
    case Qt::Key_PageDown:
        moveBy(0, 1);
        break;
    case Qt::Key_Home:
        changeDate(QDate(m_date.year(), m_date.month(), 1));
        break;
    case Qt::Key_End:
        changeDate(QDate(m_date.year(), m_date.month(), m_date.daysInMonth()));
        break;
    case Qt::Key_Left:
        // A step past the edge of the month turns the grid through changeDate().
        changeDate(m_date.addDays(-1));
        break;
    case Qt::Key_Right:
        changeDate(m_date.addDays(1));
        break;
    case Qt::Key_Up:
        changeDate(m_date.addDays(-7));
        break;
    case Qt::Key_Down:
        changeDate(m_date.addDays(7));
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter counts as a click on the day already selected.
        Q_EMIT OnClick();
        break;
    default:
        QWidget::keyPressEvent(event);
        // Returns before accept(), so a key the calendar does not use can go on to the parent.
        return;
    }
    // Reached for each key handled above, even when changeDate() refused the new date.
    event->accept();
}

} // namespace zv
