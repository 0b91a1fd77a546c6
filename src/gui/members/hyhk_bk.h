#pragma once
#include "core/members/cardchange.h"
#include "gui/util/form.h"

#include <memory>
#include <optional>

class QLineEdit;

namespace zv::members
{

namespace Ui
{
class Tfrmhyhk_bk;
}

// Whether the card change works on a member list's current member: the card
// box is then read-only and the picker closed.
enum class CardChangeFromMemberList { No, Yes };

// "会员换卡、补卡": a new card number (or the same one for a replacement
// card), for cards that hold value a new password, and the card fee.
class Tfrmhyhk_bk : public TForm
{
    Q_OBJECT
public:
    // member: the member a list hands over (shown at once); none from the menu.
    explicit Tfrmhyhk_bk(CardChangeFromMemberList origin = CardChangeFromMemberList::No,
                         const std::optional<MemberRecord> &member = std::nullopt, QWidget *parent = nullptr);
    ~Tfrmhyhk_bk() override;

    // The card number the last save stored; empty when nothing was saved.
    QString savedCard() const { return m_savedCard; }

    // Enter in the card box.
    void EdthykhEnter();
    void BtnsearchClick();
    void BtnclearhyxxClick();
    void BtnSaveClick();

protected:
    void FormShow() override;

private:
    void showMember(const MemberRecord &member);
    // The panel of the card kind shown: the discount cards' or the one of cards that hold value.
    void showPanelOf(const QString &kind);
    bool valuePanelShown() const;
    QLineEdit *newCardBox() const;
    QLineEdit *feeBox() const;
    void focusField(CardField field);

    const std::unique_ptr<Ui::Tfrmhyhk_bk> m_ui;
    const CardChangeFromMemberList m_origin;
    QString m_savedCard;
};

} // namespace zv::members
