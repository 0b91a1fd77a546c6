/*
 * Lets the user choose one member from a grid that three search boxes or a tree can narrow.
 * Showing the form, searching and choosing a node each make a query that m_list opens in place of
 * the one before. PickMember() holds the current row against m_purpose and keeps a copy in
 * m_picked, which PickMemberFor() returns once the picker has closed.
 */
#include "gui/members/jf_to_lp_hyselect.h"

#include "gui/members/membertreeview.h"
#include "gui/util/gridlistform.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/shownerrors.h"
#include "gui/util/textlimit.h"

#include "ui_jf_to_lp_hyselect.h"

namespace zv::members
{

Tfrmjf_to_lp_hyselect::Tfrmjf_to_lp_hyselect(MemberPickPurpose purpose, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmjf_to_lp_hyselect>()), m_purpose(purpose)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Tfrmjf_to_lp_hyselect"));
    m_list = new MemberList(m_ui->DBGridEh1, this);
    m_ui->DBGridEh1->setColumns(MemberListColumns(MemberListPlace::Picker));
    DrawMemberRow(m_ui->DBGridEh1);
    LimitToColumn(m_ui->Edthykh, QStringLiteral("hykh"));
    LimitToColumn(m_ui->Edtxm, QStringLiteral("hyxm"));
    LimitToColumn(m_ui->Edtpyjm, QStringLiteral("pyjm"));

    // "查找" is the default button, so Enter in a box searches too.
    connect(m_ui->BtnSearch, &QPushButton::clicked, this, &Tfrmjf_to_lp_hyselect::BtnSearchClick);
    // Only a data row picks; the title row sorts.
    connect(m_ui->DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            PickMember();
    });
    ConnectMemberTree(m_ui->TreeView1, this, [this] { TreeView1Change(); });
}

Tfrmjf_to_lp_hyselect::~Tfrmjf_to_lp_hyselect() = default;

DBGridEh *Tfrmjf_to_lp_hyselect::grid() const
{
    return m_ui->DBGridEh1;
}

void Tfrmjf_to_lp_hyselect::FormShow()
{
    // Cleared before loading, so a picker closed without a choice, or whose list could not be
    // read, does not report the pick of an earlier showing.
    m_picked.reset();
    shown([this] {
        withBusyCursor([this] {
            BuildMemberTree(m_ui->TreeView1, DM->ADOC1(), false);
            m_list->open(DM->ADOC1(), AllMembers());
        });
    });
}

void Tfrmjf_to_lp_hyselect::BtnSearchClick()
{
    // Built from the boxes alone: a tree node chosen earlier does not narrow the search, and
    // TreeView1Change() in turn ignores the boxes.
    const MemberListQuery query = SearchPickerList(m_ui->Edthykh->text(), m_ui->Edtxm->text(), m_ui->Edtpyjm->text());
    shown([&] { withBusyCursor([&] { m_list->open(DM->ADOC1(), query); }); });
}

void Tfrmjf_to_lp_hyselect::TreeView1Change()
{
    const auto node = ChosenMemberTreeNode(m_ui->TreeView1);
    if (!node)
        return;
    shown([&] { withBusyCursor([&] { m_list->open(DM->ADOC1(), FilterMembersByTreeNode(*node)); }); });
}

void Tfrmjf_to_lp_hyselect::PickMember()
{
    // currentMember() needs a current row: there is none in an unopened or empty list, nor while
    // currentRow() is negative.
    if (!m_list->hasRows() || m_ui->DBGridEh1->currentRow() < 0)
        return;
    const MemberRecord member = m_list->currentMember();
    if (const auto refused = CheckMemberPick(m_purpose, member)) {
        ShowRefusal(*refused);
        return;
    }
    m_picked = member;
    accept();
}

std::optional<MemberRecord> PickMemberFor(MemberPickPurpose purpose, QWidget *parent)
{
    Tfrmjf_to_lp_hyselect picker(purpose, parent);
    runModal(picker);
    // pickedMember() refers into the local picker; returning by value copies the member before the
    // picker is destroyed.
    return picker.pickedMember();
}

} // namespace zv::members
