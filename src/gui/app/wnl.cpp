#include "gui/app/wnl.h"

#include "core/app/lunar.h"
#include "core/util/clock.h"
#include "gui/app/lsscalendar.h"
#include "gui/util/modal.h"

#include "ui_wnl.h"

#include <QScreen>
#include <QShowEvent>

namespace zv
{

Tfrmwnl::Tfrmwnl(QWidget *parent) : TForm(parent), m_ui(std::make_unique<Ui::Tfrmwnl>())
{
    m_ui->setupUi(this);
    TLssCalendar *calendar = m_ui->LssCalendar1;

    TLssCalColors colors = calendar->CalColors();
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
    calendar->SetCalColors(colors);
    calendar->SetShowHint(true);
    calendar->SetVerticalScale(4);
    calendar->SetHorizonScale(2.5);

    // The window's own lists, without colours: their texts are drawn black.
    lunar::TFestivalList list;
    list.SetFestivals(lunar::TFestivalList::Solar, lunar::CalendarSolarFestivals());
    list.SetFestivals(lunar::TFestivalList::Lunar, lunar::CalendarLunarFestivals());
    list.SetFestivals(lunar::TFestivalList::Week, lunar::CalendarWeekFestivals());
    calendar->SetFtvList(list);
}

Tfrmwnl::~Tfrmwnl() = default;

TLssCalendar *Tfrmwnl::LssCalendar1() const
{
    return m_ui->LssCalendar1;
}

void Tfrmwnl::FormShow()
{
    m_ui->LssCalendar1->SetDate(Clock::today());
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
