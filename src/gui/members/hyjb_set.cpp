/*
 * Lists the card levels in a grid and supplies the rules for changing and deleting them. The base
 * class drives the window; the constructor configures it, and the overrides create the dialogs,
 * allow or refuse an action and carry out the deletion. Refusals come from the core level
 * functions, and this class only shows them or passes them on.
 */
#include "gui/members/hyjb_set.h"

#include "core/members/levels.h"
#include "core/util/errors.h"
#include "gui/members/hyjb_set_add.h"
#include "gui/members/hyjb_set_search.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"

#include <QSqlRecord>

namespace zv::members
{

Tfrmhyjb_set::Tfrmhyjb_set(QWidget *parent) : MaintenanceListForm(parent)
{
    setObjectName(QStringLiteral("frmhyjb_set"));
    setWindowTitle(QStringLiteral("会员卡级别设置"));
    resize(520, 400);
    // All columns are selected although the grid shows four: the hidden id is what deleteRecord
    // and the edit dialog use to find the row.
    setListStatement({QStringLiteral("select * from hyjb"), QString(), {}, QStringLiteral("order by id")});
    setTable(QStringLiteral("hyjb"));
    setColumns({
        {QStringLiteral("hyjb"), QStringLiteral("会员卡级别"), 150, ColumnKind::Text, FooterKind::Code},
        {QStringLiteral("zk"), QStringLiteral("享受折扣"), 90, ColumnKind::Points},
        {QStringLiteral("sjjf1"), QStringLiteral("升级积分(从)"), 110, ColumnKind::Points},
        {QStringLiteral("sjjf2"), QStringLiteral("升级积分(之间)"), 110, ColumnKind::Points},
    });
    DBGridEh1->setToolTip(QStringLiteral("双击会员卡级别所在栏进行修改，单击列表头进行排序！"));
    setKind(QStringLiteral("会员卡级别"), QStringLiteral("hyjb"));
    setNothingToModify(QStringLiteral("没有要修改的会员级别数据！"));
    setNothingToDelete(QStringLiteral("没有要删除的会员卡级别数据！"));
    setNothingToExport(QStringLiteral("表格内没有要导出的会员等级名称数据！"));
    setCountFooter(true);
}

std::unique_ptr<QDialog> Tfrmhyjb_set::createEditDialog(EditMode mode)
{
    // The dialog gets the list itself so that it can read the current row and update the grid
    // after a save. The list also becomes its Qt parent, which is compatible with the unique_ptr:
    // a child deleted first removes itself from its parent.
    return std::make_unique<Tfrmhyjb_set_add>(*this, mode);
}

std::unique_ptr<QDialog> Tfrmhyjb_set::createSearchDialog()
{
    return std::make_unique<Tfrmhyjb_set_search>(*this);
}

bool Tfrmhyjb_set::allowModify(const QSqlRecord &row)
{
    if (const auto refused = CheckLevelModification(row.value(QStringLiteral("hyjb")).toString())) {
        ShowRefusal(*refused);
        return false;
    }
    return true;
}

bool Tfrmhyjb_set::allowDelete(const QSqlRecord &row)
{
    // Unlike the check for modifying, this one queries the database. An error there counts as a
    // no, so nothing is deleted on an unanswered check.
    try {
        if (const auto refused = CheckLevelDeletion(DM->ADOC1(), row.value(QStringLiteral("hyjb")).toString())) {
            ShowRefusal(*refused);
            return false;
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
        return false;
    }
    return true;
}

void Tfrmhyjb_set::deleteRecord(const QSqlRecord &row)
{
    // Checked again as it is deleted: a member may have taken the level since the question.
    if (const auto refused = DeleteLevel(DM->ADOC1(), row.value(QStringLiteral("id")).toLongLong()))
        throw UserError(refused->text);
}

} // namespace zv::members
