/*
 * Lets the user pick goods for a purchase return, supplying the return-specific parts of
 * ScratchPickerForm: texts, columns, list statements and the two line dialogs. Choosing a row
 * checks the stock afresh, works out how much may be returned and opens the add dialog; a written
 * line then appears in the picked list. The return number and the computer name together form the
 * key under which the return's pending lines are counted. The check box switches the goods list
 * between two variants of the same statement.
 */
#include "gui/goods/thsp_select.h"

#include "core/util/numbers.h"
#include "core/util/texts.h"
#include "gui/goods/thsp_select_add.h"
#include "gui/goods/thsp_select_edit.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include "ui_scratchpickerform.h"

#include <QSignalBlocker>

namespace zv::goods
{

Tfrmthsp_select::Tfrmthsp_select(const QString &returnNo, QWidget *parent)
    : ScratchPickerForm(PickedLineTarget::Return, returnNo,
                        {QStringLiteral("选择退货商品      (双击第一个表格选取要退货的商品)"),
                         QStringLiteral("确实要删除当前明细商品？"), QStringLiteral("确实要删除所有明细商品？"),
                         QStringLiteral("还没有选择明细商品，请在第一个表格内双击选取！"),
                         QStringLiteral("没有要修改退货明细商品！"), QStringLiteral("表格内所选退货商品是否要保存？"),
                         QStringLiteral("条形码"), QStringLiteral("退货单价")},
                        parent)
{
    setObjectName(QStringLiteral("frmthsp_select"));
    ui().DBGridEh1->setColumns({
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("sptm"), QStringLiteral("条码"), 110},
        {QStringLiteral("spgg"), QStringLiteral("商品规格"), 80},
        {QStringLiteral("dw"), QStringLiteral("单位"), 50},
        {QStringLiteral("rksl"), QStringLiteral("库存数量"), 70, ColumnKind::Integer},
        {QStringLiteral("cbj"), QStringLiteral("平均进价"), 80, ColumnKind::Money},
        {QStringLiteral("zjjhrq"), QStringLiteral("最近进货日期"), 90, ColumnKind::Date},
        {QStringLiteral("kcxx"), QStringLiteral("库存下限"), 70, ColumnKind::Integer},
    });
    ui().CheckBox1->show();
    // CheckBox1Click lets database errors through, and Qt does not support exceptions leaving a
    // slot, so they are caught and shown here.
    connect(ui().CheckBox1, &QCheckBox::toggled, this, [this] {
        try {
            CheckBox1Click();
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
    });
}

Tfrmthsp_select::~Tfrmthsp_select() = default;

criteria::SqlText Tfrmthsp_select::allStatement()
{
    // The false argument matches an unticked CheckBox1; showAll relies on this when it resets the
    // box.
    return ReturnPickerAll(false);
}

criteria::SqlText Tfrmthsp_select::searchStatement(const PickerCriteria &c)
{
    return ReturnPickerSearch(DM->ADOC1(), c);
}

void Tfrmthsp_select::showAll()
{
    {
        // Unticking a ticked box would emit toggled and load the list through CheckBox1Click, and
        // openGoods below would load it a second time. The inner scope ends the block before that
        // call.
        const QSignalBlocker block(ui().CheckBox1);
        ui().CheckBox1->setChecked(false);
    }
    openGoods(allStatement());
}

void Tfrmthsp_select::CheckBox1Click()
{
    openGoods(ReturnPickerAll(ui().CheckBox1->isChecked()));
}

void Tfrmthsp_select::chooseGoods()
{
    DBGridEh *grid = goodsGrid();
    // Both tests are needed, because a grid with rows may still have no current one.
    if (grid->rowCount() == 0 || grid->currentRow() < 0) {
        Msg::information(picktexts::NothingToChoose);
        return;
    }
    const QSqlDatabase db = DM->ADOC1();
    const QString spid = grid->currentValue(QStringLiteral("spid")).toString();
    // The stock as it is now: sales since the list was read count too.
    if (ReturnStock(db, spid) <= 0) {
        Msg::warning(QStringLiteral("该商品没有库存了，不能再退货！"), texts::CaptionRemind);
        return;
    }
    // Positive stock does not imply a positive result here, since the quantity is worked out for
    // this return's key. The add dialog opens either way and is given the number as its limit.
    const qint64 returnable = ReturnableQuantity(db, spid, PendingKey(documentNo(), LoadComputerName()));
    PurchaseLine line;
    line.goods = {spid, grid->currentValue(QStringLiteral("spmc")).toString(),
                  grid->currentValue(QStringLiteral("sptm")).toString(),
                  grid->currentValue(QStringLiteral("spgg")).toString(),
                  grid->currentValue(QStringLiteral("dw")).toString()};
    // The average cost column becomes the preset price, which the user can change in the dialog.
    line.values = LineValues::preset(Currency::fromDb(grid->currentValue(QStringLiteral("cbj"))));
    Tfrmthsp_select_add dialog(line, returnable, this);
    runModal(dialog);
    // The picked list is reloaded when a line was really added, judged by written() and not by the
    // modal result. The new ID is passed along so that reloadPicked can tell which line it was.
    if (dialog.written())
        reloadPicked(dialog.lineId());
}

void Tfrmthsp_select::editPickedLine(const PurchaseLine &line)
{
    // The dialog forms the pending key from the return number and reads its stock limit while it
    // is constructed, so a new one is made for each edit.
    Tfrmthsp_select_edit dialog(ReturnLineMode::ReturnLineEditPicked, line, documentNo(), this);
    runModal(dialog);
}

} // namespace zv::goods
