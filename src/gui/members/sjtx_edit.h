#pragma once
#include "core/members/reminders.h"
#include "gui/members/sjtx_add.h"
#include "gui/util/form.h"

#include <memory>

namespace zv::members
{

namespace Ui
{
class Tfrmsjtx_edit;
}

// "提醒修改": the reminder it is opened for, its timing, content, whether the
// member was contacted and the result. The member stays; a birthday reminder
// keeps its kind. Accepted once the change is saved.
class Tfrmsjtx_edit : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmsjtx_edit(const StoredReminder &reminder, QWidget *parent = nullptr);
    ~Tfrmsjtx_edit() override;

    void BtnOKClick();

protected:
    void FormShow() override;

private:
    const std::unique_ptr<Ui::Tfrmsjtx_edit> m_ui;
    ReminderPanels m_panels;
    StoredReminder m_reminder;
};

} // namespace zv::members
