/*
 * Settles which card a transfer is paid from, checks a password for it and hands over to the
 * transfer window. The card comes from the constructor, from Enter in the card box or from the
 * picker, and each way ends in showMember(), whose labels then hold the choice. BtnSaveClick()
 * reads the card back from its label, checks the password and calls OpenTransferForm(), which
 * keeps the outcome in m_transferred for the opener to read.
 */
#include "gui/members/inputpass.h"

#include "gui/members/cardlookup.h"
#include "gui/members/hyzz.h"
#include "gui/members/jf_to_lp_hyselect.h"
#include "gui/util/inputrules.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_inputpass.h"

namespace zv::members
{

Tfrminputpass::Tfrminputpass(const std::optional<MemberRecord> &member, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrminputpass>())
{
    m_ui->setupUi(this);
    LimitToColumn(m_ui->Edthykh, QStringLiteral("hykh"));
    LimitToColumn(m_ui->Edtpass, QStringLiteral("hypass"));
    EnterRunsCommand(m_ui->Edthykh, [this] { EdthykhEnter(); });
    EnterToNextControl(this);
    connect(m_ui->Btnsearch, &QToolButton::clicked, this, [this] { BtnsearchClick(); });
    connect(m_ui->Btnclearhyxx, &QToolButton::clicked, this, [this] { BtnclearhyxxClick(); });
    connect(m_ui->BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(m_ui->Btnclose, &QPushButton::clicked, this, &QDialog::reject);
    if (member)
        showMember(*member);
}

Tfrminputpass::~Tfrminputpass() = default;

void Tfrminputpass::FormShow()
{
    // A filled card label means a member is already chosen, so typing starts at the password.
    if (!m_ui->Lblhykh->text().isEmpty())
        m_ui->Edtpass->setFocus();
    else
        m_ui->Edthykh->setFocus();
}

void Tfrminputpass::showMember(const MemberRecord &m)
{
    MemberLabels{m_ui->Lblhykh, m_ui->Lblhyname, m_ui->Lblsex, m_ui->Lblhyklx, m_ui->Lblhykjb, m_ui->Lblhyzt}.fill(m);
}

void Tfrminputpass::EdthykhEnter()
{
    const std::optional<MemberRecord> found = LookUpCardBox(m_ui->Edthykh);
    if (!found)
        return;
    showMember(*found);
    // The member is shown before the check, so the refusal appears beside the data it concerns.
    // Clearing afterwards leaves no refused card in the label for BtnSaveClick() to use.
    if (const auto refused = CheckTransferPayer(*found)) {
        ShowRefusal(*refused);
        BtnclearhyxxClick();
        return;
    }
    m_ui->Edtpass->setFocus();
}

void Tfrminputpass::BtnsearchClick()
{
    // CheckTransferPayer() is not called here: the picker has already held the member against this
    // purpose and returns only one it allows.
    const std::optional<MemberRecord> picked = PickMemberFor(MemberPickPurpose::PickMemberForTransferOut, this);
    if (!picked)
        return;
    showMember(*picked);
    m_ui->Edtpass->setFocus();
}

void Tfrminputpass::BtnclearhyxxClick()
{
    m_ui->Edthykh->clear();
    MemberLabels{m_ui->Lblhykh, m_ui->Lblhyname, m_ui->Lblsex, m_ui->Lblhyklx, m_ui->Lblhykjb, m_ui->Lblhyzt}.clear();
    m_ui->Edtpass->clear();
    m_ui->Edthykh->setFocus();
}

void Tfrminputpass::BtnSaveClick()
{
    // The label counts, not the card box: a number typed without Enter has not been looked up, so
    // it is not the card being checked.
    const QString card = m_ui->Lblhykh->text();
    if (card.isEmpty()) {
        Msg::information(QStringLiteral("请先选择要转帐的会员资料！"));
        m_ui->Edthykh->setFocus();
        return;
    }
    TransferPasswordCheck check = TransferPasswordCheck::Refused;
    try {
        check = CheckTransferPassword(DM->ADOC1(), card, m_ui->Edtpass->text(), share::CurrentOperator);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    if (check == TransferPasswordCheck::Refused) {
        Msg::warning(TransferWrongPassword, TransferWrongPasswordCaption);
        m_ui->Edtpass->setFocus();
        m_ui->Edtpass->selectAll();
        return;
    }
    OpenTransferForm();
}

void Tfrminputpass::OpenTransferForm()
{
    // The paying member afresh: its balance now is what the transfer may move.
    std::optional<MemberRecord> payer;
    try {
        payer = LoadMember(DM->ADOC1(), m_ui->Lblhykh->text());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    if (!payer) {
        Msg::information(QStringLiteral("没有该会员资料！请检查。"));
        BtnclearhyxxClick();
        return;
    }
    {
        // The inner block destroys the transfer window before accept() or reject() closes this
        // one, its parent, so booked() has to be read inside it.
        Tfrmhyzz transfer(*payer, this);
        runModal(transfer);
        m_transferred = transfer.booked();
    }
    if (m_transferred)
        accept();
    else
        reject();
}

} // namespace zv::members
