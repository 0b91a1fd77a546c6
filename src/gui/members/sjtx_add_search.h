#pragma once
#include "core/members/reminders.h"
#include "gui/util/form.h"

#include <memory>
#include <optional>

namespace zv::members
{

namespace Ui
{
class Tfrmsjtx_add_search;
}

// The members the reminder dialog's look-up found, to pick one from.
class Tfrmsjtx_add_search : public TForm
{
    Q_OBJECT
public:
    // statement: the look-up's members (id, hykh, hyxm, birthday, mobile).
    explicit Tfrmsjtx_add_search(const criteria::SqlText &statement, QWidget *parent = nullptr);
    ~Tfrmsjtx_add_search() override;

    // The member picked; nothing before or after a cancel.
    const std::optional<ReminderMember> &picked() const { return m_picked; }

    void BtnOKClick();

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    const std::unique_ptr<Ui::Tfrmsjtx_add_search> m_ui;
    criteria::SqlText m_statement;
    std::optional<ReminderMember> m_picked;
};

} // namespace zv::members
