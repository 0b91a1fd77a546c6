/*
 * Presents the supplier table as a maintenance list and supplies what the general list form lacks:
 * the columns and texts, the edit and search dialogs, the delete question and the deletion itself.
 * Adding or modifying runs in a dialog that reports back by signal, upon which the list appends or
 * refreshes just the row concerned. Two further buttons open the supply and accounts query on the
 * current supplier, after a shared check of the operator's right and of the current row.
 */
#include "gui/goods/ghsxx.h"

#include "core/goods/suppliers.h"
#include "core/util/errors.h"
#include "gui/goods/ghsgh_bill_info.h"
#include "gui/goods/ghsxx_add.h"
#include "gui/goods/ghsxx_search.h"
#include "gui/util/gridprint.h"
#include "gui/util/gridreportlines.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/rights.h"
#include "gui/util/share.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

namespace zv::goods
{

Tfrmghsxx::Tfrmghsxx(QWidget *parent) : MaintenanceListForm(parent)
{
    setObjectName(QStringLiteral("frmghsxx"));
    setWindowTitle(QStringLiteral("供货商设置"));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(880, 480);
    setTable(QStringLiteral("ghsxx"));
    setColumns({
        {QStringLiteral("ghsmc"), QStringLiteral("供货商名称"), 130, ColumnKind::Text, FooterKind::Label,
         QStringLiteral("合计：")},
        {QStringLiteral("pyjm"), QStringLiteral("拼音简码"), 80, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("lxr"), QStringLiteral("联系人"), 90},
        {QStringLiteral("dh"), QStringLiteral("电话"), 100},
        {QStringLiteral("cz"), QStringLiteral("传真"), 100},
        {QStringLiteral("yhzh"), QStringLiteral("银行帐号"), 120},
        {QStringLiteral("lxdz"), QStringLiteral("联系地址"), 200},
    });
    DBGridEh1->setToolTip(QStringLiteral("双击供货商所在栏进行修改，单击列表头进行排序！"));
    setNothingToModify(QStringLiteral("没有要修改的供货商数据！"));
    setNothingToDelete(QStringLiteral("没有要删除的供货商数据！"));
    setNothingToExport(QStringLiteral("表格内没有要导出的供货商数据！"));

    toolButton(QStringLiteral("TBtnExport"))->setText(QStringLiteral("导出EXCEL(&E)"));
    QToolButton *close = toolButton(QStringLiteral("TBtnClose"));
    // insertSeparator() wants the QAction that stands for a widget on the toolbar, not the widget,
    // so the actions are searched for the one showing the close button. Were none found,
    // closeAction would stay null and the separators would land at the end of the bar.
    QAction *closeAction = nullptr;
    for (QAction *a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == close)
            closeAction = a;
    connect(addToolButton(QStringLiteral("TBtnPrint"), QStringLiteral("打印(&P)"), close), &QToolButton::clicked, this,
            &Tfrmghsxx::TBtnPrintClick);
    // Goes directly before the close button and so after whatever has been inserted there already;
    // the order of these calls decides how the buttons are grouped.
    ToolBar1->insertSeparator(closeAction);
    connect(addToolButton(QStringLiteral("TBtnGhinfo"), QStringLiteral("供货情况(&I)"), close), &QToolButton::clicked,
            this, &Tfrmghsxx::TBtnGhinfoClick);
    connect(addToolButton(QStringLiteral("TBtnBill"), QStringLiteral("往来帐务(&B)"), close), &QToolButton::clicked,
            this, &Tfrmghsxx::TBtnBillClick);
    ToolBar1->insertSeparator(closeAction);
}

void Tfrmghsxx::FormShow()
{
    try {
        // No criteria are passed, so the list opens unfiltered.
        withBusyCursor([this] { applyList(criteria::compose(listStatement(), {})); });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

std::unique_ptr<QDialog> Tfrmghsxx::createEditDialog(EditMode mode)
{
    // Adding keeps these defaults: id -1 and empty fields.
    qint64 id = -1;
    SupplierFields current;
    if (mode == EditMode::Modify) {
        const QSqlRecord row = DBGridEh1->currentRecord();
        // The id is not a displayed column, yet the record has to carry it: a missing field would
        // read as 0, and the save would go to the wrong key.
        id = row.value(QStringLiteral("id")).toLongLong();
        // Filled by position, so the order must stay that of the members of SupplierFields. The
        // values are all strings, and swapping two would compile and put, say, the fax into the
        // telephone box.
        current = {row.value(QStringLiteral("ghsmc")).toString(), row.value(QStringLiteral("pyjm")).toString(),
                   row.value(QStringLiteral("lxr")).toString(),   row.value(QStringLiteral("dh")).toString(),
                   row.value(QStringLiteral("cz")).toString(),    row.value(QStringLiteral("yhzh")).toString(),
                   row.value(QStringLiteral("lxdz")).toString()};
    }
    auto dialog = std::make_unique<Tfrmghsxx_add>(mode, id, current, this);
    // The supplier is already stored when this runs. Errors are caught inside the slot because Qt
    // does not support exceptions thrown through a signal.
    connect(dialog.get(), &Tfrmghsxx_add::supplierAdded, this, [this](qint64 added) {
        try {
            appendRowByKey(added);
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
    });
    // The id sent with the signal is not used: the refresh takes the grid's current row, which
    // must still be the one the dialog was opened on.
    connect(dialog.get(), &Tfrmghsxx_add::supplierModified, this, [this] {
        try {
            refreshCurrentRow();
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
    });
    return dialog;
}

std::unique_ptr<QDialog> Tfrmghsxx::createSearchDialog()
{
    return std::make_unique<Tfrmghsxx_search>(*this);
}

QString Tfrmghsxx::deleteQuestion(const QSqlRecord &row) const
{
    return QStringLiteral("删除该供货商，会同时删除其帐务信息，确实要删除\n\n供货商〖%1〗吗？")
        .arg(row.value(QStringLiteral("ghsmc")).toString());
}

// DeleteSupplier returns a refusal as a value, but this override returns nothing, so an exception
// is the way to tell the caller that the row was not deleted.
void Tfrmghsxx::deleteRecord(const QSqlRecord &row)
{
    const qint64 id = row.value(QStringLiteral("id")).toLongLong();
    std::optional<SupplierRefusal> refused;
    withBusyCursor([&] { refused = DeleteSupplier(DM->ADOC1(), id); });
    // The supplier was there at the question: gone since, it is shown as a failed deletion.
    if (refused)
        throw UserError(refused->text);
}

void Tfrmghsxx::TBtnPrintClick()
{
    if (!GridShowsRows(*DBGridEh1)) {
        Msg::information(QStringLiteral("表格内没有要打印的供货商信息数据！"));
        return;
    }
    GridPrintOptions options;
    options.title = QStringLiteral("供货商信息一览");
    PrintPreviewGrid(*DBGridEh1, options, this);
}

bool Tfrmghsxx::mayOpenQuery()
{
    if (!OperatorHasRight(QStringLiteral("tjcx_ghsbill")))
        return false;
    // Having rows is not enough: one of them must be current, because the callers read the
    // supplier's name from it.
    if (!gridHasRows() || DBGridEh1->currentRow() < 0) {
        Msg::information(QStringLiteral("没有要查询供货商数据！"));
        return false;
    }
    return true;
}

void Tfrmghsxx::TBtnGhinfoClick()
{
    if (!mayOpenQuery())
        return;
    // The supplier is handed over by name, not by id. The form lives on the stack and is destroyed
    // when the modal run ends.
    Tfrmghsgh_bill_info query(SupplierBillPage::Supply, DBGridEh1->currentValue(QStringLiteral("ghsmc")).toString());
    runModal(query);
}

void Tfrmghsxx::TBtnBillClick()
{
    if (!mayOpenQuery())
        return;
    Tfrmghsgh_bill_info query(SupplierBillPage::Accounts, DBGridEh1->currentValue(QStringLiteral("ghsmc")).toString());
    runModal(query);
}

} // namespace zv::goods
