/*
 * Sets the status of one card: a member is shown, a status chosen, the change confirmed and saved.
 * The member comes from the caller, the card box or the picker, and showMember copies it into the
 * labels. From then on the labels are the window's state: BtnSaveClick takes the card number and
 * the old status from them, so a number typed but not looked up has no effect on a save. After a
 * successful save the window is cleared for the next card.
 */
#include "gui/members/hyzt_set.h"

#include "core/members/membertexts.h"
#include "gui/members/cardlookup.h"
#include "gui/members/jf_to_lp_hyselect.h"
#include "gui/util/gridlistform.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_hyzt_set.h"

namespace zv::members
{

Tfrmhyzt_set::Tfrmhyzt_set(StatusFromMemberList origin, const std::optional<MemberRecord> &member, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmhyzt_set>()), m_origin(origin)
{
    m_ui->setupUi(this);
    m_ui->Cmbzhuangtai->addItems(StatusChoices());
    // Qt selects the first entry when items are added to an empty combo box. Going back to -1
    // leaves no choice made, so a save cannot carry a status nobody picked.
    m_ui->Cmbzhuangtai->setCurrentIndex(-1);
    LimitToColumn(m_ui->Edthykh, QStringLiteral("hykh"));
    EnterRunsCommand(m_ui->Edthykh, [this] { EdthykhEnter(); });
    EnterMovesFocus(m_ui->Cmbzhuangtai, m_ui->BtnSave);
    connect(m_ui->Btnsearch, &QToolButton::clicked, this, [this] { BtnsearchClick(); });
    connect(m_ui->Btnclearhyxx, &QToolButton::clicked, this, [this] { BtnclearhyxxClick(); });
    connect(m_ui->BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(m_ui->Btnclose, &QPushButton::clicked, this, &QDialog::reject);
    if (member)
        showMember(*member);
}

Tfrmhyzt_set::~Tfrmhyzt_set() = default;

void Tfrmhyzt_set::FormShow()
{
    const bool fromList = m_origin == StatusFromMemberList::Yes;
    m_ui->Edthykh->setReadOnly(fromList);
    m_ui->Btnsearch->setEnabled(!fromList);
    // The card label has text only once a member is shown, so a member handed to the constructor
    // sends the focus straight to the status, and otherwise the card is asked for first.
    if (!m_ui->Lblhykh->text().isEmpty())
        m_ui->Cmbzhuangtai->setFocus();
    else
        m_ui->Edthykh->setFocus();
}

void Tfrmhyzt_set::showMember(const MemberRecord &m)
{
    MemberLabels{m_ui->Lblhykh, m_ui->Lblhyname, m_ui->Lblsex, m_ui->Lblhyklx, m_ui->Lblhykjb, m_ui->Lblhyzt}.fill(m);
    m_ui->Lblhyfz->setText(m.hyfz);
    const CardValueLabel value = CardValueFor(m);
    m_ui->Label3->setText(value.caption);
    m_ui->Lblhyjf->setText(value.value);
    m_ui->Lblljxf->setText(m.ljxf.toFixed2());
}

void Tfrmhyzt_set::EdthykhEnter()
{
    // A read-only box still receives Enter; without this return the key would start a lookup in
    // place of the member the list handed over.
    if (m_ui->Edthykh->isReadOnly())
        return;
    const std::optional<MemberRecord> found = LookUpCardBox(m_ui->Edthykh);
    if (!found)
        return;
    showMember(*found);
    // The labels are already filled at this point, so a refused walk-in has to be cleared again
    // after the warning; otherwise its card number would stay in the label that BtnSaveClick
    // reads.
    if (IsWalkInMember(found->hyxm)) {
        Msg::warning(refusals::WalkInStatus);
        BtnclearhyxxClick();
        return;
    }
    m_ui->Cmbzhuangtai->setFocus();
}

void Tfrmhyzt_set::BtnsearchClick()
{
    const std::optional<MemberRecord> picked = PickMemberFor(MemberPickPurpose::PickMemberForStatus, this);
    if (!picked)
        return;
    showMember(*picked);
    m_ui->Cmbzhuangtai->setFocus();
}

void Tfrmhyzt_set::BtnclearhyxxClick()
{
    m_ui->Edthykh->clear();
    MemberLabels{m_ui->Lblhykh, m_ui->Lblhyname, m_ui->Lblsex, m_ui->Lblhyklx, m_ui->Lblhykjb, m_ui->Lblhyzt}.clear();
    for (QLabel *l : {m_ui->Lblhyfz, m_ui->Lblhyjf, m_ui->Lblljxf})
        l->clear();
    m_ui->Cmbzhuangtai->clear();
    m_ui->Cmbzhuangtai->addItems(StatusChoices());
    m_ui->Cmbzhuangtai->setCurrentIndex(-1);
    m_ui->Edthykh->setFocus();
}

void Tfrmhyzt_set::BtnSaveClick()
{
    const QString card = m_ui->Lblhykh->text();
    const QString selection = m_ui->Cmbzhuangtai->currentText();
    const auto focus = [this](CardField field) {
        if (field == CardField::Card)
            m_ui->Edthykh->setFocus();
        else
            m_ui->Cmbzhuangtai->setFocus();
    };
    // This check uses only what is on screen. SetMemberStatus can refuse as well, so both refusals
    // go through the same focus helper.
    if (const auto refused = CheckStatusChange(card, m_ui->Lblhyzt->text(), selection)) {
        ShowRefusal(*refused);
        focus(refused->field);
        return;
    }
    if (Msg::question(StatusQuestion(m_ui->Lblhyname->text(), selection), StatusQuestionCaption) != Msg::Button::Yes)
        return;
    StatusResult result;
    try {
        withBusyCursor([&] { result = SetMemberStatus(DM->ADOC1(), card, selection, share::CurrentOperator); });
    } catch (const std::exception &e) {
        // Rolled back: the labels keep the old status.
        Msg::showException(e);
        return;
    }
    if (result.refusal) {
        ShowRefusal(*result.refusal);
        focus(result.refusal->field);
        return;
    }
    // Reached only past the exception and the refusal, and not set back by clearing: one
    // successful save among several attempts is enough for saved().
    m_saved = true;
    // The stored status stands in the label for the message that follows; the clearing afterwards
    // empties it.
    m_ui->Lblhyzt->setText(result.stored);
    Msg::information(StatusSavedText);
    BtnclearhyxxClick();
}

} // namespace zv::members
