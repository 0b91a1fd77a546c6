#pragma once
#include "core/members/cardtransfer.h"
#include "gui/util/form.h"

#include <memory>
#include <optional>

namespace zv::members
{

namespace Ui
{
class Tfrminputpass;
}

// "请输入准备转帐的会员密码": chooses the paying member of a transfer and
// checks its password (or the logged-in administrator's own), then opens the
// transfer window; it closes when that window has closed.
class Tfrminputpass : public TForm
{
    Q_OBJECT
public:
    // member: the member a list hands over (shown at once, the card box stays
    // editable); none from the menu.
    explicit Tfrminputpass(const std::optional<MemberRecord> &member = std::nullopt, QWidget *parent = nullptr);
    ~Tfrminputpass() override;

    // Whether a transfer was booked.
    bool transferred() const { return m_transferred; }

    // Enter in the card box.
    void EdthykhEnter();
    void BtnsearchClick();
    void BtnclearhyxxClick();
    void BtnSaveClick();

protected:
    void FormShow() override;

private:
    void showMember(const MemberRecord &member);
    void OpenTransferForm();

    const std::unique_ptr<Ui::Tfrminputpass> m_ui;
    bool m_transferred = false;
};

} // namespace zv::members
