/*
 * Sets up the maintenance list of income and expense items and supplies what its base class leaves
 * open. The constructor hands the base the statement, table, columns and notices, and the
 * overrides build the edit and search dialogs around this list. Fixed items are recognised by name
 * and turned away before a change or a deletion.
 */
#include "gui/reports/szlx_set.h"

#include "core/reports/incomeexpense.h"
#include "core/util/errors.h"
#include "gui/reports/szlx_set_add.h"
#include "gui/reports/szlx_set_search.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include <QSqlRecord>

namespace zv::reports
{

Tfrmszlx_set::Tfrmszlx_set(QWidget *parent) : MaintenanceListForm(parent)
{
    setObjectName(QStringLiteral("Tfrmszlx_set"));
    setWindowTitle(QStringLiteral("收支类型设置"));
    resize(460, 400);
    setListStatement(IncomeItemList());
    setTable(QStringLiteral("szlx"));
    setColumns({
        {QStringLiteral("szxm"), QStringLiteral("收支项目"), 220, ColumnKind::Text, FooterKind::Code},
        {QStringLiteral("lx"), QStringLiteral("收支类型"), 120},
    });
    DBGridEh1->setToolTip(QStringLiteral("双击收支类型所在栏进行修改，单击列表头进行排序！"));
    setKind(QStringLiteral("收支项目"), QStringLiteral("szxm"));
    setNothingToModify(QStringLiteral("没有要修改的收支项目数据！"));
    setNothingToDelete(QStringLiteral("没有要删除的收支项目数据！"));
    setNothingToExport(QStringLiteral("表格内没有要导出的收支项目数据！"));
    setCountFooter(true);
}

std::unique_ptr<QDialog> Tfrmszlx_set::createEditDialog(EditMode mode)
{
    return std::make_unique<Tfrmszlx_set_add>(*this, mode);
}

std::unique_ptr<QDialog> Tfrmszlx_set::createSearchDialog()
{
    return std::make_unique<Tfrmszlx_set_search>(*this);
}

bool Tfrmszlx_set::allowModify(const QSqlRecord &row)
{
    // The name in the row decides, not its id: a fixed item gets a notice and false, any other row
    // true.
    if (IsFixedIncomeItem(row.value(QStringLiteral("szxm")).toString())) {
        Msg::information(FixedItemNotModified());
        return false;
    }
    return true;
}

bool Tfrmszlx_set::allowDelete(const QSqlRecord &row)
{
    if (IsFixedIncomeItem(row.value(QStringLiteral("szxm")).toString())) {
        Msg::information(FixedItemNotDeleted());
        return false;
    }
    return true;
}

// Deletes by id through the core function. An empty result means no refusal and a normal return;
// otherwise the refusal's text leaves as a UserError for the caller to handle.
void Tfrmszlx_set::deleteRecord(const QSqlRecord &row)
{
    // Checked again as it is deleted; a refusal now shows as a failed deletion.
    if (const std::optional<ItemRefusal> refused =
            DeleteIncomeItem(DM->ADOC1(), row.value(QStringLiteral("id")).toLongLong()))
        throw UserError(refused->text);
}

} // namespace zv::reports
