#pragma once
#include "gui/util/form.h"

#include <memory>

namespace zv
{

class TLssCalendar;

namespace Ui
{
class Tfrmwnl;
}

// The calendar window "万年历查询": one month with lunar dates, solar terms
// and festivals. It reads and writes no data.
class Tfrmwnl : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmwnl(QWidget *parent = nullptr);
    ~Tfrmwnl() override;

    TLssCalendar *LssCalendar1() const;
    void FormShow() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    const std::unique_ptr<Ui::Tfrmwnl> m_ui;
};

// Opens the calendar window modally and frees it when closed.
void ShowCalendarWindow(QWidget *parent);

} // namespace zv
