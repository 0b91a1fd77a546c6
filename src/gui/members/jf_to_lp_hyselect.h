#pragma once
#include "core/members/memberpick.h"
#include "gui/members/membergrid.h"
#include "gui/util/form.h"

#include <memory>
#include <optional>

namespace zv::members
{

namespace Ui
{
class Tfrmjf_to_lp_hyselect;
}

// "会员资料选择": the member picker of the card-service windows. A
// double-click on a member picks it when the purpose allows that member
// (otherwise the refusal shows and the picker stays open) and closes the
// picker; the opener then fills its own boxes from the member picked.
class Tfrmjf_to_lp_hyselect : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmjf_to_lp_hyselect(MemberPickPurpose purpose, QWidget *parent = nullptr);
    ~Tfrmjf_to_lp_hyselect() override;

    MemberPickPurpose purpose() const { return m_purpose; }
    // The member picked; nothing when the picker was closed without a pick.
    const std::optional<MemberRecord> &pickedMember() const { return m_picked; }
    QString pickedCard() const { return m_picked ? m_picked->hykh : QString(); }

    DBGridEh *grid() const;

    // The button "查找" and Enter in any of the three boxes.
    void BtnSearchClick();
    // A double-click on a member row.
    void PickMember();
    void TreeView1Change();

protected:
    void FormShow() override;

private:
    const std::unique_ptr<Ui::Tfrmjf_to_lp_hyselect> m_ui;
    const MemberPickPurpose m_purpose;
    MemberList *m_list;
    std::optional<MemberRecord> m_picked;
};

// Runs the picker for the purpose over parent: the member picked, nothing
// when the picker was closed without a pick.
std::optional<MemberRecord> PickMemberFor(MemberPickPurpose purpose, QWidget *parent);

} // namespace zv::members
