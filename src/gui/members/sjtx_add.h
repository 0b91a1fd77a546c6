#pragma once
#include "core/members/reminders.h"
#include "gui/util/form.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QWidget;

namespace zv::members
{

namespace Ui
{
class Tfrmsjtx_add;
}

// The kind box and the five panels the add and edit dialogs share: one
// panel shows at a time, the one of the chosen kind.
struct ReminderPanels {
    QComboBox *Cmbtxfs = nullptr;
    QStackedWidget *Panels = nullptr;
    QWidget *Pan_one = nullptr;
    QWidget *Pan_birthday = nullptr;
    QWidget *Pan_meiweek = nullptr;
    QWidget *Pan_meimonth = nullptr;
    QWidget *Pan_meiyear = nullptr;
    QDateEdit *Pan_ycxtx_DTDate = nullptr;
    QLabel *Pan_birthday_birthday = nullptr;
    QLineEdit *Pan_birthday_day = nullptr;
    std::array<QCheckBox *, 7> weekdays{}; // CheckBox1..CheckBox7: Monday..Sunday
    QComboBox *Pan_meiyuetx_Cmbday = nullptr;
    QComboBox *Pan_meiyear_month = nullptr;
    QComboBox *Pan_meiyear_day = nullptr;
    QLineEdit *Edttxmemo = nullptr;

    template <class Form> static ReminderPanels of(Form &ui)
    {
        return {ui.Cmbtxfs,
                ui.Panels,
                ui.Pan_one,
                ui.Pan_birthday,
                ui.Pan_meiweek,
                ui.Pan_meimonth,
                ui.Pan_meiyear,
                ui.Pan_ycxtx_DTDate,
                ui.Pan_birthday_birthday,
                ui.Pan_birthday_day,
                {ui.CheckBox1, ui.CheckBox2, ui.CheckBox3, ui.CheckBox4, ui.CheckBox5, ui.CheckBox6, ui.CheckBox7},
                ui.Pan_meiyuetx_Cmbday,
                ui.Pan_meiyear_month,
                ui.Pan_meiyear_day,
                ui.Edttxmemo};
    }

    // Key filters of the number boxes; a kind chosen shows its panel.
    void setUp(QWidget *window);
    // Shows the panel of a kind (none for -1).
    void showKind(int kind);
    // Fills the panels from a reminder (the member's card and birthday included).
    void fill(const ReminderInput &input);
    // What the boxes hold, with the member given.
    ReminderInput read(const QString &hykh) const;
    // Puts the focus on the box a refusal names.
    void focus(ReminderField field) const;
};

// "新增提醒": a reminder for a member found by card number, name or initials.
// Accepted once the reminder is saved.
class Tfrmsjtx_add : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmsjtx_add(QWidget *parent = nullptr);
    ~Tfrmsjtx_add() override;

    // The key of the reminder saved; 0 before.
    qint64 savedId() const { return m_savedId; }

    void EdthykhKeyPress();
    void BitBtn1Click();
    void BitBtn2Click();
    void CmbtxfsChange();
    void BtnOKClick();

protected:
    void FormShow() override;

private:
    // Takes a found member into the dialog.
    void chooseMember(const ReminderMember &member);
    void clearMember();
    // The look-up's picker below the box, for several members.
    void pickMember(const QString &text);

    const std::unique_ptr<Ui::Tfrmsjtx_add> m_ui;
    ReminderPanels m_panels;
    QString m_hykh; // the member chosen
    qint64 m_savedId = 0;
};

} // namespace zv::members
