/*
 * Fills in the receipt side of the shared picker form: the goods columns, the two list statements
 * and the dialog opened for a line. A goods row becomes a PurchaseLine with preset values, the
 * dialog stores it, and the picked list is then reloaded with the new line current. The base form
 * drives these overrides from its buttons, menus and double clicks, and also handles deleting and
 * closing.
 */
#include "gui/goods/rksp_select.h"

#include "gui/goods/purchaselineboxes.h"
#include "gui/goods/rksp_select_add.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include "ui_scratchpickerform.h"

namespace zv::goods
{

// The base constructor has already built the widgets and the picked grid, so only the goods grid
// and the category box are left to set up here.
Tfrmrksp_select::Tfrmrksp_select(const QString &receiptNo, QWidget *parent)
    : ScratchPickerForm(PickedLineTarget::Receipt, receiptNo,
                        {QStringLiteral("选择入库商品      (双击第一个表格选取入库商品)"),
                         QStringLiteral("确实要删除当前入库明细商品？"), QStringLiteral("确实要删除所有入库明细商品？"),
                         QStringLiteral("还没有选择入库明细商品，请在第一个表格内双击选取！"),
                         QStringLiteral("没有要修改入库明细商品！"), QStringLiteral("表格内所选入库商品是否要保存？"),
                         QStringLiteral("条码"), QStringLiteral("进货单价")},
                        parent)
{
    setObjectName(QStringLiteral("frmrksp_select"));
    ui().DBGridEh1->setColumns({
        {QStringLiteral("bh"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("sptm"), QStringLiteral("条形码"), 110},
        {QStringLiteral("spgg"), QStringLiteral("商品规格"), 80},
        {QStringLiteral("dw"), QStringLiteral("单位"), 50},
        {QStringLiteral("kcsl"), QStringLiteral("库存数量"), 70, ColumnKind::Integer},
        {QStringLiteral("jj"), QStringLiteral("预设进价"), 80, ColumnKind::Money},
        {QStringLiteral("kcsx"), QStringLiteral("库存上限"), 70, ColumnKind::Integer},
        {QStringLiteral("kcxx"), QStringLiteral("库存下限"), 70, ColumnKind::Integer},
        {QStringLiteral("bz"), QStringLiteral("备注"), 120},
    });
    ui().Cmbsplb->setToolTip(QStringLiteral("输入商品类别首拼快速定位"));
    // Completion waits until the focus leaves the box for another control; opening the box's own
    // list does not trigger it.
    OnLeaving(ui().Cmbsplb, [this] { CmbsplbExit(); });
}

Tfrmrksp_select::~Tfrmrksp_select() = default;

criteria::SqlText Tfrmrksp_select::allStatement()
{
    return ReceiptPickerAll();
}

criteria::SqlText Tfrmrksp_select::searchStatement(const PickerCriteria &c)
{
    return ReceiptPickerSearch(DM->ADOC1(), c);
}

// Replaces the typed text with the name CompleteCategoryName() returns. Blank text is left alone,
// so the category stays unset, and text that already equals the name is not rewritten. Exceptions
// are caught here because this runs inside a Qt event filter, which they must not leave.
void Tfrmrksp_select::CmbsplbExit()
{
    const QString typed = ui().Cmbsplb->currentText();
    if (typed.trimmed().isEmpty())
        return;
    try {
        const QString name = CompleteCategoryName(DM->ADOC1(), typed);
        if (name != typed)
            ui().Cmbsplb->setEditText(name);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmrksp_select::chooseGoods()
{
    DBGridEh *grid = goodsGrid();
    if (grid->rowCount() == 0 || grid->currentRow() < 0) {
        Msg::information(picktexts::NothingToChoose);
        return;
    }
    PurchaseLine line;
    line.goods = {
        grid->currentValue(QStringLiteral("bh")).toString(), grid->currentValue(QStringLiteral("spmc")).toString(),
        grid->currentValue(QStringLiteral("sptm")).toString(), grid->currentValue(QStringLiteral("spgg")).toString(),
        grid->currentValue(QStringLiteral("dw")).toString()};
    // Only the preset purchase price comes from the goods row; the user settles the other figures
    // in the dialog.
    line.values = LineValues::preset(Currency::fromDb(grid->currentValue(QStringLiteral("jj"))));
    Tfrmrksp_select_add dialog(ReceiptLineMode::ReceiptLineAddPicked, line, this);
    runModal(dialog);
    // A cancelled dialog has written nothing, so the list and its current row stay as they were.
    // After OK, lineId() is the row just added.
    if (dialog.written())
        reloadPicked(dialog.lineId());
}

void Tfrmrksp_select::editPickedLine(const PurchaseLine &line)
{
    // The result is not looked at, because the base form reloads the picked list after this call
    // whether or not the line was changed.
    Tfrmrksp_select_add dialog(ReceiptLineMode::ReceiptLineEditPicked, line, this);
    runModal(dialog);
}

} // namespace zv::goods
