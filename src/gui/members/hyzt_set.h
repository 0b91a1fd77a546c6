#pragma once
#include "core/members/cardstatus.h"
#include "gui/util/form.h"

#include <memory>
#include <optional>

namespace zv::members
{

namespace Ui
{
class Tfrmhyzt_set;
}

// Whether the status window works on a member list's current member: the
// card box is then read-only and the picker closed.
enum class StatusFromMemberList { No, Yes };

// "会员状态设置": sets a card's status by hand, "解除挂失" among the choices.
// No member password is asked. The window stays open, cleared, after a save.
class Tfrmhyzt_set : public TForm
{
    Q_OBJECT
public:
    // member: the member a list hands over (shown at once); none from the menu.
    explicit Tfrmhyzt_set(StatusFromMemberList origin = StatusFromMemberList::No,
                          const std::optional<MemberRecord> &member = std::nullopt, QWidget *parent = nullptr);
    ~Tfrmhyzt_set() override;

    // Whether a status was saved while the window was open.
    bool saved() const { return m_saved; }

    // Enter in the card box.
    void EdthykhEnter();
    void BtnsearchClick();
    void BtnclearhyxxClick();
    void BtnSaveClick();

protected:
    void FormShow() override;

private:
    void showMember(const MemberRecord &member);

    const std::unique_ptr<Ui::Tfrmhyzt_set> m_ui;
    const StatusFromMemberList m_origin;
    bool m_saved = false;
};

} // namespace zv::members
