/*
 * Asks for price, quantity and discount of a chosen goods item and appends it as a picked return
 * line. PurchaseLineBoxes runs the input boxes; OK passes their values to AddPickedReturnLine
 * together with the returnable quantity. When the line is accepted, its ID and values are kept for
 * the caller and written() turns true.
 */
#include "gui/goods/thsp_select_add.h"

#include "gui/goods/rksp_select_rkinfo.h"
#include "gui/util/inputrules.h"
#include "gui/util/share.h"

#include "ui_thsp_select_add.h"

namespace zv::goods
{

Tfrmthsp_select_add::Tfrmthsp_select_add(const PurchaseLine &line, qint64 returnable, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmthsp_select_add>()), m_line(line), m_returnable(returnable)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    m_ui->Lblspid->setText(line.goods.spid);
    m_ui->Lblspmc->setText(line.goods.spmc);
    m_ui->Lblbarcode->setText(line.goods.sptm);
    m_ui->Lblspgg->setText(line.goods.spgg);
    m_ui->Lbldw->setText(line.goods.dw);
    m_ui->Lblkcsl->setText(QString::number(returnable));
    // The boxes are not given the returnable quantity; it is checked when the line is added.
    m_boxes = PurchaseLineBoxes(m_ui->Edtthjg, m_ui->Edtthsl, m_ui->Edtzhekou, m_ui->Edtzhehoudj, m_ui->Edtsumzje);
    m_boxes.setValues(line.values);
    m_boxes.attach();
    EnterToNextControl(this);
    connect(m_ui->Btnok, &QPushButton::clicked, this, &Tfrmthsp_select_add::BtnokClick);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &Tfrmthsp_select_add::BitBtn1Click);
    connect(m_ui->Btncancel, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmthsp_select_add::~Tfrmthsp_select_add() = default;

void Tfrmthsp_select_add::FormShow()
{
    m_ui->Lblkcxx->setText(QString::number(LowerStockLimit(DM->ADOC1(), m_line.goods.spid)));
}

void Tfrmthsp_select_add::BtnokClick()
{
    // OK can be triggered while a box still has the focus, so that box is checked before anything
    // is written.
    if (!PurchaseLineBoxes::checkFocusedBox(this))
        return;
    const std::optional<LineValues> v = m_boxes.write([this](const LineValues &values) {
        const OrRefusal<qint64, LineBox> added = AddPickedReturnLine(DM->ADOC1(), m_line.goods, values, m_returnable);
        // The ID is stored even when the line is refused, so lineId() has a meaning only once
        // written() is true.
        m_line.id = added.value;
        return added.refusal;
    });
    if (!v)
        return;
    m_line.values = *v;
    m_written = true;
    accept();
}

void Tfrmthsp_select_add::BitBtn1Click()
{
    ShowPurchaseHistory(m_line.goods.spid, m_line.goods.spmc, this);
}

} // namespace zv::goods
