/*
 * Moves a member to a new card number, with a fee and, for cards that hold value, a password
 * change. A member arrives from a list, from the card box or from the picker, and is shown in
 * labels that then serve as the source for the save. The card kind decides which of two panels is
 * visible, and the new card and fee boxes are always taken from that panel. Saving checks the
 * input, asks the user, stores the change and empties the window for the next card.
 */
#include "gui/members/hyhk_bk.h"

#include "core/members/membertexts.h"
#include "gui/members/cardlookup.h"
#include "gui/members/jf_to_lp_hyselect.h"
#include "gui/util/gridlistform.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_hyhk_bk.h"

namespace zv::members
{

Tfrmhyhk_bk::Tfrmhyhk_bk(CardChangeFromMemberList origin, const std::optional<MemberRecord> &member, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmhyhk_bk>()), m_origin(origin)
{
    m_ui->setupUi(this);
    LimitToColumn(m_ui->Edthykh, QStringLiteral("hykh"));
    for (QLineEdit *box : {m_ui->EdtNewHykh, m_ui->Edtnewhykh_czkjck})
        LimitToColumn(box, QStringLiteral("hykh"));
    for (QLineEdit *box : {m_ui->Edtoldpass, m_ui->Edtnewpass, m_ui->Edtcomfirmpass})
        LimitToColumn(box, QStringLiteral("hypass"));
    for (QLineEdit *box : {m_ui->Edtgbf, m_ui->Edtgbf_czkjck}) {
        AttachInput(box, BoxKind::Price);
        EnterMovesFocus(box, m_ui->BtnSave);
    }
    EnterRunsCommand(m_ui->Edthykh, [this] { EdthykhEnter(); });
    EnterToNextControl(this);
    connect(m_ui->Btnsearch, &QToolButton::clicked, this, [this] { BtnsearchClick(); });
    connect(m_ui->Btnclearhyxx, &QToolButton::clicked, this, [this] { BtnclearhyxxClick(); });
    connect(m_ui->BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(m_ui->Btnclose, &QPushButton::clicked, this, &QDialog::reject);
    // The window starts on the discount panel; showMember switches panels when the member's card
    // kind calls for it.
    m_ui->Panel_czkjck->hide();
    if (member)
        showMember(*member);
}

Tfrmhyhk_bk::~Tfrmhyhk_bk() = default;

void Tfrmhyhk_bk::FormShow()
{
    const bool fromList = m_origin == CardChangeFromMemberList::Yes;
    m_ui->Edthykh->setReadOnly(fromList);
    m_ui->Btnsearch->setEnabled(!fromList);
    m_ui->Edtgbf->setText(QStringLiteral("0"));
    m_ui->Edtgbf_czkjck->setText(QStringLiteral("0"));
    // The kind label was already filled if the constructor received a member, so the panel is
    // settled before newCardBox() picks the box to focus.
    showPanelOf(m_ui->Lblhyklx->text());
    if (!m_ui->Lblhykh->text().isEmpty())
        newCardBox()->setFocus();
    else
        m_ui->Edthykh->setFocus();
}

bool Tfrmhyhk_bk::valuePanelShown() const
{
    // isHidden() tells whether the panel itself was hidden, whatever its parents do. isVisible()
    // would be false for both panels until the window is on screen, and the choice of boxes would
    // then be wrong.
    return !m_ui->Panel_czkjck->isHidden();
}

QLineEdit *Tfrmhyhk_bk::newCardBox() const
{
    return valuePanelShown() ? m_ui->Edtnewhykh_czkjck : m_ui->EdtNewHykh;
}

QLineEdit *Tfrmhyhk_bk::feeBox() const
{
    return valuePanelShown() ? m_ui->Edtgbf_czkjck : m_ui->Edtgbf;
}

// Keeps exactly one of the two panels shown, which valuePanelShown() and the box getters rely on.
// The caption follows the kind as well: a count card gets "剩余次数：", a stored-value card "卡内余额：" and
// any other kind "会员积分：".
void Tfrmhyhk_bk::showPanelOf(const QString &kind)
{
    const bool holdsValue = CardHoldsValue(kind);
    m_ui->Panel_zk->setVisible(!holdsValue);
    m_ui->Panel_czkjck->setVisible(holdsValue);
    m_ui->Label18->setText(kind == cardkind::StoredValue ? QStringLiteral("卡内余额：")
                           : kind == cardkind::Count     ? QStringLiteral("剩余次数：")
                                                         : QStringLiteral("会员积分："));
}

// Fills the labels before choosing the panel. The card number and status labels are more than
// display, since BtnSaveClick reads the old card and its status from them.
void Tfrmhyhk_bk::showMember(const MemberRecord &m)
{
    MemberLabels{m_ui->Lblhykh, m_ui->Lblhyname, m_ui->Lblsex, m_ui->Lblhyklx, m_ui->Lblhykjb, m_ui->Lblhyzt}.fill(m);
    m_ui->Lblhyfz->setText(m.hyfz);
    m_ui->Lblhyjf->setText(CardValueFor(m).value);
    m_ui->Lblljxf->setText(m.ljxf.toFixed2());
    showPanelOf(m.hyklx);
}

void Tfrmhyhk_bk::EdthykhEnter()
{
    // A card handed over by a list cannot be replaced by typing, so Enter only moves on to the new
    // number.
    if (m_ui->Edthykh->isReadOnly()) {
        newCardBox()->setFocus();
        return;
    }
    const std::optional<MemberRecord> found = LookUpCardBox(m_ui->Edthykh);
    // Without a match, the member shown before stays in the labels.
    if (!found)
        return;
    showMember(*found);
    newCardBox()->setFocus();
    // The walk-in member is shown behind the warning and then cleared, which also empties the card
    // label so that it cannot serve as the old card.
    if (IsWalkInMember(found->hyxm)) {
        Msg::warning(refusals::WalkInCardChange);
        BtnclearhyxxClick();
    }
}

void Tfrmhyhk_bk::BtnsearchClick()
{
    const std::optional<MemberRecord> picked = PickMemberFor(MemberPickPurpose::PickMemberForCardChange, this);
    if (!picked)
        return;
    showMember(*picked);
    newCardBox()->setFocus();
}

void Tfrmhyhk_bk::BtnclearhyxxClick()
{
    m_ui->Edthykh->clear();
    MemberLabels{m_ui->Lblhykh, m_ui->Lblhyname, m_ui->Lblsex, m_ui->Lblhyklx, m_ui->Lblhykjb, m_ui->Lblhyzt}.clear();
    for (QLabel *l : {m_ui->Lblhyfz, m_ui->Lblhyjf, m_ui->Lblljxf})
        l->clear();
    // Only the boxes of the visible panel are emptied. Clearing the labels does not switch panels,
    // so this test still answers for the kind of the member just removed.
    if (!valuePanelShown()) {
        m_ui->EdtNewHykh->clear();
        m_ui->Edtgbf->setText(QStringLiteral("0"));
    } else {
        for (QLineEdit *box : {m_ui->Edtnewhykh_czkjck, m_ui->Edtoldpass, m_ui->Edtnewpass, m_ui->Edtcomfirmpass})
            box->clear();
        m_ui->Edtgbf_czkjck->setText(QStringLiteral("0"));
    }
    m_ui->Edthykh->setFocus();
}

void Tfrmhyhk_bk::focusField(CardField field)
{
    switch (field) {
    case CardField::Card:
        m_ui->Edthykh->setFocus();
        break;
    case CardField::NewCard:
        newCardBox()->setFocus();
        break;
    case CardField::Fee:
        feeBox()->setFocus();
        break;
    case CardField::OldPassword:
        m_ui->Edtoldpass->setFocus();
        break;
    case CardField::NewPassword:
        m_ui->Edtnewpass->setFocus();
        break;
    // A refusal about any other field leaves the focus where it is.
    default:
        break;
    }
}

void Tfrmhyhk_bk::BtnSaveClick()
{
    // A save that starts inside the fee box checks it first, as leaving it would.
    if (feeBox()->hasFocus() && !CheckInput(feeBox()))
        return;
    CardChangeInput input;
    // Taken from the label of the member looked up, not from the card box: a number typed there
    // without Enter does not count.
    input.oldCard = m_ui->Lblhykh->text();
    input.shownStatus = m_ui->Lblhyzt->text();
    input.newCard = newCardBox()->text();
    input.fee = feeBox()->text();
    // The password boxes belong to the value panel; for other cards the three fields keep their
    // defaults.
    if (valuePanelShown()) {
        input.oldPassword = m_ui->Edtoldpass->text();
        input.newPassword = m_ui->Edtnewpass->text();
        input.confirmPassword = m_ui->Edtcomfirmpass->text();
    }
    const QSqlDatabase db = DM->ADOC1();
    const QString folder = DM->folder();
    try {
        // Checked before the question, so the user is not asked to confirm a change that would be
        // refused anyway.
        if (const auto refused = CheckCardChange(db, folder, input)) {
            ShowRefusal(*refused);
            focusField(refused->field);
            return;
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    const QString name = m_ui->Lblhyname->text();
    if (Msg::question(CardChangeQuestion(name, input)) != Msg::Button::Yes)
        return;
    CardChangeResult result;
    try {
        withBusyCursor([&] { result = SaveCardChange(db, folder, input, share::CurrentOperator); });
    } catch (const std::exception &e) {
        // Rolled back whole: the window keeps what was typed.
        Msg::showException(e);
        return;
    }
    // The save can still refuse after the first check passed, because the question may have stood
    // open for a while. The boxes then keep their text for a correction.
    if (result.refusal) {
        ShowRefusal(*result.refusal);
        focusField(result.refusal->field);
        return;
    }
    // Set before the window is cleared, so savedCard() still tells the caller which card was
    // stored last.
    m_savedCard = result.card;
    Msg::information(CardChangeSavedText(result.hyxm, input));
    BtnclearhyxxClick();
}

} // namespace zv::members
