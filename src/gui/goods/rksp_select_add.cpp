/*
 * Edits the five figures of one receipt line and stores them in the table row that the mode
 * selects. The constructor shows the line it was given, and FormShow() adds the current stock
 * figures. OK passes through the boxes' checks into a save function, and only a successful save
 * updates m_line, sets m_written and closes the dialog. The opener reads the outcome from those
 * two members.
 */
#include "gui/goods/rksp_select_add.h"

#include "gui/goods/rksp_select_rkinfo.h"
#include "gui/util/inputrules.h"
#include "gui/util/share.h"

#include "ui_rksp_select_add.h"

namespace zv::goods
{

Tfrmrksp_select_add::Tfrmrksp_select_add(ReceiptLineMode mode, const PurchaseLine &line, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmrksp_select_add>()), m_mode(mode), m_line(line)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(mode == ReceiptLineMode::ReceiptLineAddPicked ? QStringLiteral("添加入库商品")
                                                                 : QStringLiteral("修改入库商品明细"));
    m_ui->Lblspid->setText(line.goods.spid);
    m_ui->Lblspmc->setText(line.goods.spmc);
    m_ui->Lblbarcode->setText(line.goods.sptm);
    m_ui->Lblspgg->setText(line.goods.spgg);
    m_ui->Lbldw->setText(line.goods.dw);
    // The edits exist only after setupUi(), so the member is assigned here. attach() must be
    // called on m_boxes itself, after the assignment, because its exit rules capture that object's
    // address.
    m_boxes = PurchaseLineBoxes(m_ui->Edtjhjg, m_ui->Edtjhsl, m_ui->Edtzhekou, m_ui->Edtzhehoudj, m_ui->Edtsumzje);
    m_boxes.setValues(line.values);
    m_boxes.attach();
    EnterToNextControl(this);
    connect(m_ui->Btnok, &QPushButton::clicked, this, &Tfrmrksp_select_add::BtnokClick);
    connect(m_ui->BtnJhinfo, &QPushButton::clicked, this, &Tfrmrksp_select_add::BtnJhinfoClick);
    connect(m_ui->Btncancel, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmrksp_select_add::~Tfrmrksp_select_add() = default;

void Tfrmrksp_select_add::FormShow()
{
    // The goods record's figures as they are now, whichever line is shown.
    const GoodsStockFigures f = StockFigures(DM->ADOC1(), m_line.goods.spid);
    m_ui->Lblkcsx->setText(QString::number(f.kcsx));
    m_ui->Lbldqkc->setText(QString::number(f.kcsl));
    m_ui->Lblscjj->setText(f.zjjj.toYuan());
    m_ui->Lblscjhrq->setText(f.zjjhrq);
}

void Tfrmrksp_select_add::BtnokClick()
{
    // OK can be triggered without the focus leaving a box, by a shortcut for example, so the rule
    // of that box is run first and its result reaches the other boxes before they are read.
    if (!PurchaseLineBoxes::checkFocusedBox(this))
        return;
    const std::optional<LineValues> v = m_boxes.write([this](const LineValues &values) {
        const QSqlDatabase db = DM->ADOC1();
        switch (m_mode) {
        case ReceiptLineMode::ReceiptLineEditPicked:
            ChangePickedLine(db, m_line.id, values);
            break;
        case ReceiptLineMode::ReceiptLineAddPicked:
            // The new row's id replaces the unused one, so that lineId() leads the opener to the
            // added line.
            m_line.id = AddPickedLine(db, m_line.goods, values);
            break;
        case ReceiptLineMode::ReceiptLineEditSaved:
            ChangePendingReceiptLine(db, m_line.id, values);
            break;
        }
        // These calls report failure by exception, which write() shows; reaching this point means
        // there is no refusal.
        return std::optional<LineRefusal>();
    });
    if (!v)
        return;
    // Reached only after the save succeeded. On any failure the dialog stays open with the typed
    // texts and written() stays false.
    m_line.values = *v;
    m_written = true;
    accept();
}

void Tfrmrksp_select_add::BtnJhinfoClick()
{
    ShowPurchaseHistory(m_line.goods.spid, m_line.goods.spmc, this);
}

} // namespace zv::goods
