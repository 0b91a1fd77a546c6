/*
 * Configures the shared maintenance list for units of measure, a table with one visible column,
 * dwmc. The constructor sets the table, column and messages, and the two factory methods build the
 * edit and search dialogs on the same column. Renaming that column means changing it in all of
 * these places.
 */
#include "gui/goods/jldw.h"

#include "core/util/texts.h"
#include "gui/util/textlimit.h"

#include <QLineEdit>
#include <QToolBar>
#include <algorithm>

namespace zv::goods
{

Tfrmjldw::Tfrmjldw(QWidget *parent) : MaintenanceListForm(parent)
{
    setObjectName(QStringLiteral("frmjldw"));
    setWindowTitle(QStringLiteral("计量单位设置"));
    setTable(QStringLiteral("jldw"));
    setColumns({{QStringLiteral("dwmc"), QStringLiteral("计量单位名称"), 150, ColumnKind::Text, FooterKind::Code}});
    DBGridEh1->setToolTip(QStringLiteral("双击单位所在栏进行修改，单击列表头进行排序！"));
    setKind(QStringLiteral("计量单位"), QStringLiteral("dwmc"));
    setNothingToModify(QStringLiteral("没有要修改的计量单位数据！"));
    setNothingToDelete(QStringLiteral("没有要删除的计量单位数据！"));
    setNothingToExport(QStringLiteral("表格内没有要导出的计量单位名称数据！"));
    setCountFooter(true);
    // Fixed border, wide enough for the whole toolbar.
    setFixedSize(std::max(360, ToolBar1->sizeHint().width() + 8), 380);
}

std::unique_ptr<QDialog> Tfrmjldw::createEditDialog(EditMode mode)
{
    SingleNameSpec spec;
    spec.kind = QStringLiteral("计量单位");
    spec.column = QStringLiteral("dwmc");
    spec.editName = QStringLiteral("Edtjldw");
    spec.label = QStringLiteral("计量单位名称：");
    spec.addDuplicate = QStringLiteral("添加的计量单位名称重复！");
    spec.modifyDuplicate = QStringLiteral("所修改的计量单位名称重复！");
    spec.duplicateCaption = texts::CaptionRemind;
    spec.duplicateIcon = Msg::Icon::Information;
    // One dialog serves adding and modifying; mode tells it which, and spec carries a duplicate
    // message for either case.
    auto dialog = std::make_unique<SingleNameDialog>(*this, spec, mode);
    dialog->setObjectName(QStringLiteral("frmjldw_add"));
    // The box is looked up by the object name given in spec.editName, so the dialog must have
    // created it under that name before this call.
    LimitToColumn(dialog->findChild<QLineEdit *>(spec.editName), spec.column);
    return dialog;
}

std::unique_ptr<QDialog> Tfrmjldw::createSearchDialog()
{
    // A single keyword box, matched against the unit name.
    const QList<SearchBox> boxes = {
        {QStringLiteral("查询关键字："), QStringLiteral("EdtSearchStr"),
         criteria::Criterion{QStringLiteral("查询关键字"), QStringLiteral("dwmc")}},
    };
    auto dialog = std::make_unique<FixedFieldSearchDialog>(*this, boxes);
    dialog->setObjectName(QStringLiteral("frmjldw_search"));
    return dialog;
}

} // namespace zv::goods
