/*
 * Fills a query grid with the stock alert list and edits the limits of its current row. Showing
 * the window loads the list unfiltered; the search dialog, which holds a reference to this form,
 * later replaces it through the same applySearch. The tool button and a double click share one
 * path: rights check, row check, modal editor, then a patch of the row in the grid. That path
 * reads the row by field name, so the list statements must deliver bh, spmc, spgg, sptm, dw, kcsx
 * and kcxx under these names.
 */
#include "gui/goods/spzl_alert.h"

#include "core/goods/stock.h"
#include "gui/goods/spzl_alert_edit.h"
#include "gui/goods/spzl_alert_search.h"
#include "gui/util/gridlistform.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/rights.h"

#include <QToolButton>

namespace zv::goods
{

Tfrmspzl_alert::Tfrmspzl_alert(QWidget *parent) : QueryForm(parent)
{
    setObjectName(QStringLiteral("frmspzl_alert"));
    setWindowTitle(QStringLiteral("库存警戒商品"));
    resize(840, 480);
    QToolButton *modify = addToolButton(QStringLiteral("TBtnModify"), QStringLiteral("修改警戒值(&M)"),
                                        toolButton(QStringLiteral("TBtnSearch")));
    modify->setToolTip(QStringLiteral("修改该商品的库存警戒值"));
    connect(modify, &QToolButton::clicked, this, [this] { TBtnModifyClick(); });

    setColumns({
        {QStringLiteral("bh"), QStringLiteral("商品编号"), 80},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 140, ColumnKind::Text, FooterKind::Label,
         QStringLiteral("库存超警戒商品共：")},
        {QStringLiteral("sptm"), QStringLiteral("条形码"), 110, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("spgg"), QStringLiteral("商品规格"), 80},
        {QStringLiteral("lb_name"), QStringLiteral("商品类别"), 90},
        {QStringLiteral("dw"), QStringLiteral("单位"), 50},
        {QStringLiteral("kcsl"), QStringLiteral("库存数量"), 70, ColumnKind::Integer, FooterKind::Sum},
        {QStringLiteral("kcsx"), QStringLiteral("库存上限"), 70, ColumnKind::Integer},
        {QStringLiteral("kcxx"), QStringLiteral("库存下限"), 70, ColumnKind::Integer},
    });
    DBGridEh1->setToolTip(QStringLiteral("双击修改商品库存警戒值"));
    setExportQuestion(QStringLiteral("确实要导出库存报警商品数据到EXCEL文件吗？"));
    GridPrintOptions print;
    print.title = QStringLiteral("库存警戒商品一览");
    setPrintOptions(print);
    // A double click without a valid index is dropped, so it cannot open the editor for whichever
    // row happens to be current.
    connect(DBGridEh1, &DBGridEh::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            DBGridEh1DblClick();
    });
}

void Tfrmspzl_alert::FormShow()
{
    try {
        // A failed load is reported here and does not leave FormShow.
        withBusyCursor([this] { applySearch(StockAlertStatement()); });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

// The caller owns the dialog. It keeps a reference to this form, so it must not outlive it.
std::unique_ptr<QDialog> Tfrmspzl_alert::createSearchDialog()
{
    return std::make_unique<Tfrmspzl_alert_search>(*this);
}

void Tfrmspzl_alert::TBtnModifyClick()
{
    // The check sits here and not in the button's handler, so that double clicks pass through it
    // too.
    if (!OperatorHasRight(QStringLiteral("spgl_kcalert_edit")))
        return;
    if (!gridHasRows()) {
        Msg::information(QStringLiteral("表格内没有要修改的商品！"));
        return;
    }
    // This is a copy of the row, still usable after the dialog closes. A null limit reaches the
    // dialog as 0.
    const QSqlRecord row = DBGridEh1->currentRecord();
    Tfrmspzl_alert_edit dialog(row.value(QStringLiteral("bh")).toString(), row.value(QStringLiteral("spmc")).toString(),
                               row.value(QStringLiteral("spgg")).toString(),
                               row.value(QStringLiteral("sptm")).toString(), row.value(QStringLiteral("dw")).toString(),
                               row.value(QStringLiteral("kcsx")).toLongLong(),
                               row.value(QStringLiteral("kcxx")).toLongLong(), this);
    if (runModal(dialog) != QDialog::Accepted)
        return;
    // The row keeps its place with its new limits until the list is loaded again.
    QVariantList values;
    // The replacement row is built as one value per field in field order, so the untouched fields
    // have to be copied along. With limits changed from 100 and 10 to 50 and 5, those two cells
    // change and the stock quantity stays as it was read.
    for (int i = 0; i < row.count(); ++i) {
        const QString field = row.fieldName(i);
        if (field.compare(QStringLiteral("kcsx"), Qt::CaseInsensitive) == 0)
            values << QVariant::fromValue<qlonglong>(dialog.upperLimit());
        else if (field.compare(QStringLiteral("kcxx"), Qt::CaseInsensitive) == 0)
            values << QVariant::fromValue<qlonglong>(dialog.lowerLimit());
        else
            values << row.value(i);
    }
    DBGridEh1->replaceCurrentRow(values);
}

} // namespace zv::goods
