#pragma once
#include "util/form.h"

namespace zv
{

class TLssCalendar;

// The calendar window "万年历查询": one month with lunar dates, solar terms
// and festivals. It reads and writes no data.
class Tfrmwnl : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmwnl(QWidget *parent = nullptr);

    TLssCalendar *LssCalendar1() const { return m_calendar; }
    void FormShow() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TLssCalendar *m_calendar = nullptr;
};

// Opens the calendar window modally and frees it when closed.
void ShowCalendarWindow(QWidget *parent);

} // namespace zv
