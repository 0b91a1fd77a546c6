/*
 * Runs the quantity dialogs for a gift line. The draft given at construction stays constant and
 * fills the labels; the one input is the quantity box, and each change of its text recomputes the
 * points of the line. A derived BtnokClick first completes the box, then hands the raw text to a
 * core operation. finish() turns the outcome into either a message with the dialog left open, or a
 * recorded line id and an accepted dialog.
 */
#include "gui/points/jf_to_lp_select_add.h"

#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"

#include "ui_jf_to_lp_select_add.h"

namespace zv::points
{

GiftLineDialog::GiftLineDialog(const GiftLineDraft &draft, const QString &caption, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmjf_to_lp_select_add>()), m_draft(draft)
{
    m_ui->setupUi(this);
    setWindowTitle(caption);
    // Digits only; empty or "0" becomes "1" when the box is left.
    AttachInput(m_ui->Edtsl, BoxKind::Quantity, [this] { EdtslChange(); });
    EnterMovesFocus(m_ui->Edtsl, m_ui->Btnok);
    connect(m_ui->Edtsl, &QLineEdit::textChanged, this, [this] { EdtslChange(); });
    connect(m_ui->Btnok, &QPushButton::clicked, this, [this] { BtnokClick(); });
    connect(m_ui->Btnclose, &QPushButton::clicked, this, &QDialog::reject);
}

GiftLineDialog::~GiftLineDialog() = default;

void GiftLineDialog::FormShow()
{
    m_ui->Lblspmc->setText(m_draft.spmc);
    m_ui->Lblspid->setText(m_draft.spid);
    m_ui->Lblbarcode->setText(m_draft.sptm);
    m_ui->Lbldqkc->setText(QString::number(m_draft.available));
    m_ui->Lbldhjf->setText(QString::number(m_draft.dhjf));
    m_ui->Lblhyjf->setText(m_draft.remaining.toShortest());
    m_ui->Lbloldjf->setText(m_draft.oldPoints.toShortest());
    m_ui->Edtsl->setText(QString::number(m_draft.quantity));
    // setText emits textChanged only when the text differs, so this call fills in the points even
    // if the box already held the same quantity.
    EdtslChange();
    m_ui->Edtsl->setFocus();
    m_ui->Edtsl->selectAll();
}

void GiftLineDialog::EdtslChange()
{
    const QString points = LinePointsText(m_ui->Edtsl->text(), m_draft.dhjf);
    // A text that is no quantity leaves the points shown.
    if (!points.isEmpty())
        m_ui->Lblzjf->setText(points);
}

QString GiftLineDialog::quantityText() const
{
    return m_ui->Edtsl->text();
}

bool GiftLineDialog::quantityAccepted()
{
    return !m_ui->Edtsl->hasFocus() || CheckInput(m_ui->Edtsl);
}

void GiftLineDialog::finish(const GiftLineResult &result)
{
    // A refusal leaves m_lineId as it was and the dialog open, so another quantity can be tried.
    if (result.refusal) {
        ShowRefusal(*result.refusal);
        if (result.refusal->field == GiftLineField::Quantity)
            m_ui->Edtsl->setFocus();
        return;
    }
    // Set before accept(), so whatever reacts to the closing already sees written() as true.
    m_lineId = result.id;
    accept();
}

Tfrmjf_to_lp_select_add::Tfrmjf_to_lp_select_add(const GiftLineDraft &draft, QWidget *parent)
    : GiftLineDialog(draft, QStringLiteral("选择商品"), parent)
{
    setObjectName(QStringLiteral("frmjf_to_lp_select_add"));
}

void Tfrmjf_to_lp_select_add::BtnokClick()
{
    if (!quantityAccepted())
        return;
    // Qt does not support exceptions leaving a slot, so they end here; finish() is skipped and the
    // dialog stays open.
    try {
        finish(AddChosenGift(DM->ADOC1(), m_draft, quantityText()));
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

} // namespace zv::points
