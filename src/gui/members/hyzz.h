#pragma once
#include "core/members/cardtransfer.h"
#include "gui/util/form.h"

#include <memory>

namespace zv::members
{

namespace Ui
{
class Tfrmhyzz;
}

// "会员转帐": the receiving member and the amount of a transfer from the
// paying member handed over; closes after a booking.
class Tfrmhyzz : public TForm
{
    Q_OBJECT
public:
    // payer: the paying member as stored when the window opens; its balance is
    // the most the transfer may move and the amount offered.
    explicit Tfrmhyzz(const MemberRecord &payer, QWidget *parent = nullptr);
    ~Tfrmhyzz() override;

    bool booked() const { return m_booked; }

    // Enter in the receiving card box.
    void EdthykhEnter();
    void BitBtn1Click();
    void BitBtn2Click();
    void BtnokClick();

protected:
    void FormShow() override;

private:
    void showReceiver(const MemberRecord &member);
    void focusField(CardField field);

    const std::unique_ptr<Ui::Tfrmhyzz> m_ui;
    const MemberRecord m_payer;
    bool m_booked = false;
};

} // namespace zv::members
