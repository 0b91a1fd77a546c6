/*
 * Edits one gift in a form that serves both adding and modifying, as m_mode decides. FormShow
 * fills the boxes from m_current when modifying. BtnSaveClick gathers the raw texts into a
 * GiftInput and passes them to AddGift or ModifyGift, whose result holds a refusal or the id of
 * the gift. A refusal is shown and its field gets the focus; a success emits giftAdded or
 * giftModified, so the opener can update its rows.
 */
#include "gui/points/lpset_add.h"

#include "core/util/pinyin.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_lpset_add.h"

namespace zv::points
{

Tfrmlpset_add::Tfrmlpset_add(EditMode mode, const Gift &current, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmlpset_add>()), m_mode(mode), m_current(current)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmlpset_add"));
    LimitToColumn(m_ui->Edtspid, QStringLiteral("spid"));
    LimitToColumn(m_ui->Edtspmc, QStringLiteral("spmc"));
    LimitToColumn(m_ui->Edtpyjm, QStringLiteral("pyjm"));
    LimitToColumn(m_ui->Edtbarcode, QStringLiteral("sptm"));
    LimitToColumn(m_ui->Edtbz, QStringLiteral("bz"));
    // Whole numbers; a box left empty holds 0.
    AttachInput(m_ui->Edtkcsl, BoxKind::Limit);
    AttachInput(m_ui->Edtdhjf, BoxKind::Limit);
    EnterToNextControl(this);
    // The initials follow the name; an edit of them stays until the name changes again.
    connect(m_ui->Edtspmc, &QLineEdit::textChanged, this, [this](const QString &name) {
        if (!name.trimmed().isEmpty())
            m_ui->Edtpyjm->setText(GetPinyinCode(name.trimmed(), PinyinInitial));
    });
    connect(m_ui->BtnSave, &QPushButton::clicked, this, &Tfrmlpset_add::BtnSaveClick);
    connect(m_ui->BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmlpset_add::~Tfrmlpset_add() = default;

void Tfrmlpset_add::FormShow()
{
    if (m_mode == EditMode::Add) {
        setWindowTitle(QStringLiteral("新增兑换商品信息"));
    } else {
        setWindowTitle(QStringLiteral("修改兑换商品信息"));
        m_ui->Edtspid->setText(m_current.spid);
        m_ui->Edtspmc->setText(m_current.spmc);
        // After the name: the stored initials replace those computed from it.
        m_ui->Edtpyjm->setText(m_current.pyjm);
        m_ui->Edtbarcode->setText(m_current.sptm);
        m_ui->Edtkcsl->setText(QString::number(m_current.kcsl));
        m_ui->Edtdhjf->setText(QString::number(m_current.dhjf));
        m_ui->Edtbz->setText(m_current.bz);
    }
    m_ui->Edtspid->setFocus();
}

GiftInput Tfrmlpset_add::input() const
{
    // The texts are matched by position, and since each one is a QString, the compiler would not
    // notice two that were swapped.
    return {m_ui->Edtspid->text(), m_ui->Edtspmc->text(), m_ui->Edtpyjm->text(), m_ui->Edtbarcode->text(),
            m_ui->Edtkcsl->text(), m_ui->Edtdhjf->text(), m_ui->Edtbz->text()};
}

// Clearing the name also fires its textChanged handler, which ignores a blank name and so cannot
// fill the initials again.
void Tfrmlpset_add::clearBoxes()
{
    for (QLineEdit *box :
         {m_ui->Edtspid, m_ui->Edtspmc, m_ui->Edtpyjm, m_ui->Edtbarcode, m_ui->Edtkcsl, m_ui->Edtdhjf, m_ui->Edtbz})
        box->clear();
}

void Tfrmlpset_add::focusField(GiftField field)
{
    switch (field) {
    case GiftField::Number:
        m_ui->Edtspid->setFocus();
        break;
    case GiftField::Name:
        m_ui->Edtspmc->setFocus();
        break;
    case GiftField::Stock:
        m_ui->Edtkcsl->setFocus();
        break;
    case GiftField::Points:
        m_ui->Edtdhjf->setFocus();
        break;
    // A refusal tied to no box leaves the focus alone. With no default label, a compiler can warn
    // when a new GiftField value is not handled here.
    case GiftField::None:
        break;
    }
}

void Tfrmlpset_add::BtnSaveClick()
{
    // A save started inside a number box completes that box first, as leaving it would.
    for (QLineEdit *box : {m_ui->Edtkcsl, m_ui->Edtdhjf})
        if (box->hasFocus() && !CheckInput(box))
            return;
    // Read once, after the number boxes are completed, so the message below names the gift exactly
    // as it was passed to the save.
    const GiftInput typed = input();
    GiftSaveResult result;
    try {
        // The gift to modify is identified by the ID from the list row, because the typed spid may
        // itself have been edited.
        result = m_mode == EditMode::Add ? AddGift(DM->ADOC1(), typed) : ModifyGift(DM->ADOC1(), m_current.id, typed);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    if (result.refusal) {
        ShowRefusal(*result.refusal);
        focusField(result.refusal->field);
        return;
    }
    if (m_mode == EditMode::Add) {
        Msg::information(GiftAddedText(typed.spmc));
        Q_EMIT giftAdded(result.id);
        clearBoxes();
        m_ui->Edtspid->setFocus();
        return;
    }
    Msg::information(GiftModifiedText);
    // The list's handler runs within this emit, so its row is refreshed before the dialog closes.
    Q_EMIT giftModified(result.id);
    accept();
}

} // namespace zv::points
