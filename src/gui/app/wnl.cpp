#include "app/wnl.h"

#include "app/lsscalendar.h"
#include "app/lunar.h"
#include "util/clock.h"
#include "util/modal.h"

#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zv
{

Tfrmwnl::Tfrmwnl(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("frmwnl"));
    setWindowTitle(QStringLiteral("万年历查询"));
    resize(647, 457);

    m_calendar = new TLssCalendar(this);
    m_calendar->setObjectName(QStringLiteral("LssCalendar1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_calendar);

    TLssCalColors colors = m_calendar->CalColors();
    colors.LunarTermColor = QColor(0x00, 0x00, 0x80);
    colors.TitleTextFont.font.setFamily(QStringLiteral("Arial Black"));
    colors.TitleTextFont.font.setBold(true);
    colors.TitleTextFont.color = QColor(0xFF, 0xFF, 0xFF);
    colors.WeekTextFont.font.setFamily(QStringLiteral("宋体"));
    colors.WeekTextFont.color = palette().color(QPalette::Active, QPalette::Highlight);
    colors.DayTextFont.font.setFamily(QStringLiteral("Arial Black"));
    colors.DayTextFont.font.setBold(true);
    colors.LunarTextFont.font.setFamily(QStringLiteral("宋体"));
    colors.FtvTextFont.font.setFamily(QStringLiteral("宋体"));
    colors.FtvTextFont.color = QColor(0xFF, 0x00, 0x00);
    colors.BackMonthTextFont.font.setFamily(QStringLiteral("Times New Roman"));
    colors.BackMonthTextFont.font.setBold(true);
    colors.BackMonthTextFont.font.setItalic(true);
    colors.BackMonthTextFont.color = QColor(0xC0, 0xC0, 0xC0);
    m_calendar->SetCalColors(colors);
    m_calendar->SetShowHint(true);
    m_calendar->SetVerticalScale(4);
    m_calendar->SetHorizonScale(2.5);

    // The window's own lists, without colours: their texts are drawn black.
    lunar::TFestivalList list;
    list.SetFestivals(lunar::TFestivalList::Solar, lunar::CalendarSolarFestivals());
    list.SetFestivals(lunar::TFestivalList::Lunar, lunar::CalendarLunarFestivals());
    list.SetFestivals(lunar::TFestivalList::Week, lunar::CalendarWeekFestivals());
    m_calendar->SetFtvList(list);
}

void Tfrmwnl::FormShow()
{
    m_calendar->SetDate(Clock::today());
}

void Tfrmwnl::showEvent(QShowEvent *event)
{
    // Restoring the window from the task bar is no new showing: the month
    // the user browsed to stays, and so does the window's place.
    if (!event->spontaneous())
        if (const QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
    TForm::showEvent(event);
}

void ShowCalendarWindow(QWidget *parent)
{
    Tfrmwnl window(parent);
    runModal(window);
}

} // namespace zv
