/*
 * Books a transfer from a payer fixed at construction to a receiver found through the card box or
 * the picker. The receiver is held only in the labels ending in _2, and BtnokClick takes the card
 * number from there, so a number typed but not looked up is not used. A booking passes the amount
 * check, CheckTransfer, the question and SaveTransfer in that order; stopping at any of them
 * leaves the window open, and only success sets m_booked and closes it.
 */
#include "gui/members/hyzz.h"

#include "gui/members/cardlookup.h"
#include "gui/members/jf_to_lp_hyselect.h"
#include "gui/util/gridlistform.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_hyzz.h"

namespace zv::members
{

// The payer is copied into m_payer, so later changes to the opener's record do not reach this
// window.
Tfrmhyzz::Tfrmhyzz(const MemberRecord &payer, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmhyzz>()), m_payer(payer)
{
    m_ui->setupUi(this);
    MemberLabels{m_ui->Lblhykh_1,  m_ui->Lblhyname_1, m_ui->Lblsex_1,
                 m_ui->Lblhyklx_1, m_ui->Lblhykjb_1,  m_ui->Lblhyzt_1}
        .fill(payer);
    m_ui->Lblknye_1->setText(payer.knye_cs.toFixed2());
    m_ui->Lblljxf_1->setText(payer.ljxf.toFixed2());
    // The amount is proposed only here; BitBtn2Click empties the box without filling it again.
    m_ui->Edtzrje->setText(TransferDefaultAmount(payer.knye_cs));
    LimitToColumn(m_ui->Edthykh, QStringLiteral("hykh"));
    AttachInput(m_ui->Edtzrje, BoxKind::SignedAmount);
    EnterRunsCommand(m_ui->Edthykh, [this] { EdthykhEnter(); });
    EnterToNextControl(this);
    connect(m_ui->BitBtn1, &QToolButton::clicked, this, [this] { BitBtn1Click(); });
    connect(m_ui->BitBtn2, &QToolButton::clicked, this, [this] { BitBtn2Click(); });
    connect(m_ui->Btnok, &QPushButton::clicked, this, [this] { BtnokClick(); });
    connect(m_ui->Btnexit, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmhyzz::~Tfrmhyzz() = default;

void Tfrmhyzz::FormShow()
{
    m_ui->Edthykh->setFocus();
}

void Tfrmhyzz::showReceiver(const MemberRecord &m)
{
    MemberLabels{m_ui->Lblhykh_2,  m_ui->Lblhyname_2, m_ui->Lblsex_2,
                 m_ui->Lblhyklx_2, m_ui->Lblhykjb_2,  m_ui->Lblhyzt_2}
        .fill(m);
    m_ui->Lblknye_2->setText(m.knye_cs.toFixed2());
    m_ui->Lblljxf_2->setText(m.ljxf.toFixed2());
}

void Tfrmhyzz::EdthykhEnter()
{
    const std::optional<MemberRecord> found = LookUpCardBox(m_ui->Edthykh);
    if (!found)
        return;
    showReceiver(*found);
    // The receiver is already on display when it is checked. On a refusal the clearing removes its
    // card number from the label, so it cannot be booked afterwards.
    if (const auto refused = CheckTransferReceiver(m_payer.hykh, *found)) {
        ShowRefusal(*refused);
        BitBtn2Click();
        return;
    }
    m_ui->Edtzrje->setFocus();
}

void Tfrmhyzz::BitBtn1Click()
{
    const std::optional<MemberRecord> picked = PickMemberFor(MemberPickPurpose::PickMemberForTransferIn, this);
    if (!picked)
        return;
    showReceiver(*picked);
    m_ui->Edtzrje->setFocus();
}

void Tfrmhyzz::BitBtn2Click()
{
    MemberLabels{m_ui->Lblhykh_2,  m_ui->Lblhyname_2, m_ui->Lblsex_2,
                 m_ui->Lblhyklx_2, m_ui->Lblhykjb_2,  m_ui->Lblhyzt_2}
        .clear();
    m_ui->Lblknye_2->clear();
    m_ui->Lblljxf_2->clear();
    m_ui->Edtzrje->clear();
    m_ui->Edthykh->clear();
    m_ui->Edthykh->setFocus();
}

// Only an amount refusal leads to the amount box; any other field leads to the receiver's card
// box.
void Tfrmhyzz::focusField(CardField field)
{
    if (field == CardField::Amount)
        m_ui->Edtzrje->setFocus();
    else
        m_ui->Edthykh->setFocus();
}

void Tfrmhyzz::BtnokClick()
{
    // A booking that starts inside the amount box checks it first, as leaving it would.
    if (m_ui->Edtzrje->hasFocus() && !CheckInput(m_ui->Edtzrje))
        return;
    // The limit is the balance shown since the window opened, not a fresh read.
    const TransferInput input{m_payer.hykh, m_ui->Lblhykh_2->text(), m_ui->Edtzrje->text(), m_payer.knye_cs};
    // The input is captured once and serves the check, the question and the save, so the amount
    // the operator confirms is the amount passed on for booking.
    if (const auto refused = CheckTransfer(input)) {
        ShowRefusal(*refused);
        focusField(refused->field);
        return;
    }
    if (Msg::question(TransferQuestion(m_payer.hyxm, input.amount.trimmed(), m_ui->Lblhyname_2->text()),
                      TransferQuestionCaption) != Msg::Button::Yes)
        return;
    TransferResult result;
    try {
        withBusyCursor([&] { result = SaveTransfer(DM->ADOC1(), input, share::CurrentOperator); });
    } catch (const std::exception &e) {
        // Both sides rolled back: the window stays for another try.
        Msg::showException(e);
        return;
    }
    // A refusal comes back as a value, not as an exception, so it needs its own exit; without it
    // the window would report a booking that was turned down.
    if (result.refusal) {
        ShowRefusal(*result.refusal);
        focusField(result.refusal->field);
        return;
    }
    // Set only after SaveTransfer returned without a refusal, and before accept(), so the opener
    // can rely on booked() as soon as the dialog closes.
    m_booked = true;
    Msg::information(TransferSavedText);
    accept();
}

} // namespace zv::members
