#pragma once
#include "core/app/lunar.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QWidget>

namespace zv
{

// A font with the colour its text is drawn in.
struct TCalFont {
    QFont font;
    QColor color;
};

// Colours and fonts of the month calendar.
struct TLssCalColors {
    QColor TitleBackColor, WeekBackColor, DayBackColor, TrailingTextColor, LunarTermColor, SundayColor, SaturdayColor,
        HightlightBackColor, HightlightTextColor, ArrowColor;
    TCalFont TitleTextFont, WeekTextFont, DayTextFont, LunarTextFont, FtvTextFont, BackMonthTextFont;

    static TLssCalColors defaults(const QPalette &palette);
};

// Borderless pop-up beside the cursor; each line "label= text" shows the
// label in red in a left column.
class TCalendarHint : public QWidget
{
    Q_OBJECT
public:
    explicit TCalendarHint(QWidget *parent = nullptr);
    void SetText(const QString &text);
    QString Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_labelWidth = 0;
};

// Month calendar: one month of Gregorian days with their lunar dates, solar
// terms and festivals, and a hint with the stem-branch names of the day.
class TLssCalendar : public QWidget
{
    Q_OBJECT
public:
    explicit TLssCalendar(QWidget *parent = nullptr);
    ~TLssCalendar() override;

    QDate Date() const { return m_date; }
    // A day outside the years 1900 to 2100 is ignored.
    void SetDate(const QDate &date);
    QDate FirstDisplayedDate() const { return m_first; }

    const TLssCalColors &CalColors() const { return m_colors; }
    void SetCalColors(const TLssCalColors &colors);
    void SetFtvList(const lunar::TFestivalList &list);

    double VerticalScale() const { return m_vScale; }
    void SetVerticalScale(double scale);
    double HorizonScale() const { return m_hScale; }
    void SetHorizonScale(double scale);
    void SetUseISO8601(bool on);
    void SetChineseEar(bool on) { setSwitch(m_chineseEar, on); }
    void SetEnWeekName(bool on) { setSwitch(m_enWeekName, on); }
    void SetShowHint(bool on);

    // What the control draws, for the reader of a screen and for tests.
    QString TitleText() const;
    QStringList WeekNames() const; // in column order
    struct CellInfo {
        QDate date;
        QString day;
        QColor dayColor;
        QString lunar; // solar term, GanZhi or lunar month/day name
        QColor lunarColor;
        QString festival; // shortened to the cell's limit
        QColor festivalColor;
        QColor markColor; // invalid when none
        bool inMonth = false, selected = false, today = false;
    };
    CellInfo Cell(int index) const;           // 0..41 from the first displayed date
    int CellIndexOf(const QDate &date) const; // -1 when not shown
    QRect CellRect(int index) const;
    // The strip of a cell its festival text stands in (empty when festivals are not shown).
    QRect FestivalRect(int index) const;
    int CellIndexAt(const QPoint &pos) const;

    enum Arrow { NoArrow, PrevYear, PrevMonth, NextMonth, NextYear };
    QRect ArrowRect(Arrow arrow) const;
    Arrow ArrowAt(const QPoint &pos) const;

    // The hint of a day ("公元= ...", "农历= ...", "干支= ...", "节日= ...").
    QString HintText(const QDate &date) const;
    TCalendarHint *Hint() const { return m_hint; }
    // Greatest festival text in GBK bytes that fits a cell.
    int FestivalTextLimit() const { return m_ftvLimit; }
    // Fonts after fitting to the layout.
    QFont FittedFont(const QString &which) const;

    QSize sizeHint() const override { return {300, 210}; }

Q_SIGNALS:
    void OnChange();
    void OnClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void changeDate(const QDate &date);
    void moveBy(int years, int months);
    QDate computeFirst(const QDate &date) const;
    void setSwitch(bool &flag, bool on);
    void recalcLayout();
    void fitFonts();
    void updateHint(const QPoint &pos);

    QDate m_date;
    QDate m_first;
    TLssCalColors m_colors;
    lunar::TFestivalList m_ftv;
    double m_vScale = 2.25;
    double m_hScale = 2.0625;
    bool m_iso = false;
    bool m_chineseEar = false;
    bool m_enWeekName = false;
    bool m_showHint = false;
    TCalendarHint *m_hint = nullptr;
    int m_hintKey = -1;

    // layout
    int m_w = 0, m_h = 0;
    QRect m_titleRect, m_weekRect, m_gridRect;
    // Inside a cell at (0,0): the day's number, the lunar text in a column at
    // its right, the festival in a strip across its foot.
    QRect m_dayBox, m_lunarBox, m_ftvBox;
    int m_ftvLimit = 6;
    QFont m_titleFont, m_weekFont, m_dayFont, m_lunarFont, m_ftvFont, m_backFont, m_arrowFont;
};

} // namespace zv
