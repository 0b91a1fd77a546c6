/*
 * Enters new suppliers one after another: a successful save empties the boxes and leaves the
 * window open for the next. On exit the opener's callback runs, so its supplier list can take in
 * what was added.
 */
#include "gui/goods/addghs.h"

#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include "ui_addghs.h"

#include <QKeyEvent>

namespace zv::goods
{

Tfrmaddghs::Tfrmaddghs(std::function<void()> refillSuppliers, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmaddghs>()), m_refill(std::move(refillSuppliers))
{
    m_ui->setupUi(this);
    m_boxes = SupplierBoxes::of(*m_ui);
    m_boxes.setUp(this);
    EnterToNextControl(this);
    connect(m_ui->BtnSave, &QPushButton::clicked, this, &Tfrmaddghs::BtnSaveClick);
    connect(m_ui->BtnExit, &QPushButton::clicked, this, &Tfrmaddghs::BtnExitClick);
}

// Defined here because destroying the unique_ptr needs the complete Ui type, which the header
// ui_addghs.h brings in.
Tfrmaddghs::~Tfrmaddghs() = default;

void Tfrmaddghs::FormShow()
{
    m_ui->Edtkhmc->setFocus();
}

void Tfrmaddghs::keyPressEvent(QKeyEvent *event)
{
    // Esc is the exit button, with its refill.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BtnExitClick();
        return;
    }
    TForm::keyPressEvent(event);
}

// A refusal or an exception returns early with the typed text still in the boxes, ready to be
// corrected.
void Tfrmaddghs::BtnSaveClick()
{
    const SupplierFields typed = m_boxes.fields();
    try {
        if (const std::optional<SupplierRefusal> refused = AddSupplier(DM->ADOC1(), typed).refusal) {
            ShowSupplierRefusal(*refused, m_ui->Edtkhmc);
            return;
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    Msg::information(QStringLiteral("供货商〖%1〗信息录入成功！").arg(typed.ghsmc.trimmed()));
    m_boxes.clear();
    m_ui->Edtkhmc->setFocus();
}

void Tfrmaddghs::BtnExitClick()
{
    close();
    // Calling an empty std::function throws, so an opener without a callback is allowed for.
    if (m_refill)
        m_refill();
}

} // namespace zv::goods
