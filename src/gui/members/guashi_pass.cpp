/*
 * Takes a member's password and reports the card lost or cancels the loss, depending on the mode
 * fixed at construction. The button and Enter both run BtnokClick, which leaves the decision to
 * ChangeLossState and turns its result into a retry, a rejected dialog or a saved change.
 */
#include "gui/members/guashi_pass.h"

#include "gui/members/cardlookup.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_guashi_pass.h"

namespace zv::members
{

Tfrmguashi_pass::Tfrmguashi_pass(ReportLossMode mode, const QString &hykh, const QString &hyxm, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmguashi_pass>()), m_mode(mode)
{
    m_ui->setupUi(this);
    m_ui->Edthykh->setText(hykh);
    m_ui->Edthyname->setText(hyxm);
    LimitToColumn(m_ui->Edtpass, QStringLiteral("hypass"));
    EnterRunsCommand(m_ui->Edtpass, [this] { BtnokClick(); });
    connect(m_ui->Btnok, &QPushButton::clicked, this, [this] { BtnokClick(); });
    connect(m_ui->Btnclose, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmguashi_pass::~Tfrmguashi_pass() = default;

void Tfrmguashi_pass::FormShow()
{
    setWindowTitle(LossCaption(m_mode));
    m_ui->Edtpass->setFocus();
}

void Tfrmguashi_pass::BtnokClick()
{
    LossResult result;
    try {
        result =
            ChangeLossState(DM->ADOC1(), m_mode, m_ui->Edthykh->text(), m_ui->Edtpass->text(), share::CurrentOperator);
    } catch (const std::exception &e) {
        // The window stays open with its input, so the user can try again after a failed call.
        Msg::showException(e);
        return;
    }
    if (result.refusal) {
        ShowRefusal(*result.refusal);
        // A password refusal is the one the user can correct here, so the text is selected for
        // retyping; other refusals close the window with saved() still false.
        if (result.refusal->field == CardField::Password) {
            m_ui->Edtpass->setFocus();
            m_ui->Edtpass->selectAll();
            return;
        }
        // The member's state changed meanwhile: nothing is left to do here.
        reject();
        return;
    }
    // Set before accept() closes the window, so a caller finds saved() true once the dialog
    // returns.
    m_saved = true;
    Msg::information(LossSavedText(m_mode), texts::CaptionRemind);
    accept();
}

} // namespace zv::members
