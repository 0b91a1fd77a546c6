/*
 * Shows one of the two points-standard tables as a list with a value column and a default mark.
 * The constructor sets the texts, statement and columns by the StandardTable it is given, and the
 * overrides supply the base form with the matching edit dialog, the delete question and the
 * deletion itself. The rule that a last row stays is checked twice: against the grid in
 * allowDelete and in the database in deleteRecord.
 */
#include "gui/points/standardlist.h"

#include "core/util/errors.h"
#include "gui/points/standarddialog.h"
#include "gui/points/toolbuttons.h"
#include "gui/util/centreddelegate.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"

#include <QSqlRecord>
#include <QStyledItemDelegate>

namespace zv::points
{
namespace
{

// The default mark shows as a check box in the middle of its cell.
class CheckMarkDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call must come first, as it fills option->text from the model. The text is then
    // turned into a check state and cleared, so only the box is painted.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QString shown = option->text;
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        // "0" and an empty cell give an empty box, "1" a ticked one.
        option->checkState = shown == QLatin1String("0") || shown.isEmpty() ? Qt::Unchecked : Qt::Checked;
        option->text.clear();
        option->displayAlignment = Qt::AlignCenter;
    }
};

} // namespace

PointsStandardList::PointsStandardList(StandardTable table, QWidget *parent)
    : MaintenanceListForm(parent), m_table(table)
{
    const bool amount = table == StandardTable::AmountPerPoint;
    setObjectName(amount ? QStringLiteral("frmxfjf_set") : QStringLiteral("frmjfcs_set"));
    setWindowTitle(amount ? QStringLiteral("消费金额积分设置") : QStringLiteral("消费次数积分设置"));
    setFixedSize(420, 320);
    HideToolButton(ToolBar1, toolButton(QStringLiteral("TBtnSearch")));
    HideToolButton(ToolBar1, toolButton(QStringLiteral("TBtnRefresh")));
    // One name serves as both the table and its value column: amounts are column jfmoney of table
    // jfmoney. valueOf relies on this when it reads row.value(table()).
    const QString name = amount ? QStringLiteral("jfmoney") : QStringLiteral("jfcs");
    setListStatement({QStringLiteral("select * from ") + name, QString(), {}, QStringLiteral("order by id")});
    setTable(name);
    setColumns({
        {name, amount ? QStringLiteral("每消费X元，积1分") : QStringLiteral("每消费1次，积X分"), 180,
         amount ? ColumnKind::Money : ColumnKind::Integer, FooterKind::Code},
        {QStringLiteral("isselect"), QStringLiteral("是否为默认积分标准"), 150},
    });
    // The numbers follow the order in setColumns above. A view does not own its delegates, so the
    // grid is made their parent.
    DBGridEh1->setItemDelegateForColumn(0, new CentredDelegate(DBGridEh1));
    DBGridEh1->setItemDelegateForColumn(1, new CheckMarkDelegate(DBGridEh1));
    DBGridEh1->setToolTip(QStringLiteral("双击表格进行修改，单击列表头进行排序！"));
    setNothingToModify(amount ? QStringLiteral("没有要修改的金额标准数据！")
                              : QStringLiteral("没有要修改的积分标准数据！"));
    setNothingToDelete(QStringLiteral("表格内没有要删除的数据！"));
    setNothingToExport(QStringLiteral("表格内没有要导出的数据！"));
    setCountFooter(true);
}

std::unique_ptr<QDialog> PointsStandardList::createEditDialog(EditMode mode)
{
    if (m_table == StandardTable::AmountPerPoint)
        return std::make_unique<Tfrmxfjf_set_add>(*this, mode);
    return std::make_unique<Tfrmjfcs_set_add>(*this, mode);
}

// Amounts keep their decimals through fromDb; points are read as whole numbers, and a null becomes
// 0.
Currency PointsStandardList::valueOf(const QSqlRecord &row) const
{
    const QVariant v = row.value(table());
    return m_table == StandardTable::AmountPerPoint ? Currency::fromDb(v) : Currency::fromInt(v.toLongLong());
}

bool PointsStandardList::allowDelete(const QSqlRecord &)
{
    if (const auto refused = CheckStandardDeletion(DBGridEh1->rowCount())) {
        ShowRefusal(*refused);
        return false;
    }
    return true;
}

QString PointsStandardList::deleteQuestion(const QSqlRecord &row) const
{
    return StandardDeleteQuestion(m_table, valueOf(row));
}

// The method returns nothing, so a refusal can reach the base form only as an exception.
void PointsStandardList::deleteRecord(const QSqlRecord &row)
{
    // The table is counted again as the row goes: its last row always stays.
    if (const auto refused = DeleteStandard(DM->ADOC1(), m_table, row.value(QStringLiteral("id")).toLongLong()))
        throw UserError(refused->text);
}

} // namespace zv::points
