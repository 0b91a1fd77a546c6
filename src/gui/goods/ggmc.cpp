/*
 * Configures the shared maintenance list for the size names in table ggdw. The constructor sets
 * the table, column and messages, and the base form asks for the edit and search dialogs through
 * the two overrides. Both dialogs work on the single column ggmc, so a change of that column must
 * be made in all three places.
 */
#include "gui/goods/ggmc.h"

#include "core/util/texts.h"
#include "gui/util/textlimit.h"

#include <QLineEdit>
#include <QToolBar>
#include <algorithm>

namespace zv::goods
{

Tfrmggmc::Tfrmggmc(QWidget *parent) : MaintenanceListForm(parent)
{
    setObjectName(QStringLiteral("frmggmc"));
    setWindowTitle(QStringLiteral("商品规格名称设置"));
    setTable(QStringLiteral("ggdw"));
    setColumns({{QStringLiteral("ggmc"), QStringLiteral("商品规格名称"), 150, ColumnKind::Text, FooterKind::Code}});
    DBGridEh1->setToolTip(QStringLiteral("双击商品规格所在栏进行修改，单击列表头进行排序！"));
    setKind(QStringLiteral("商品规格"), QStringLiteral("ggmc"));
    setNothingToModify(QStringLiteral("没有要修改的商品规格数据！"));
    setNothingToDelete(QStringLiteral("没有要删除的商品规格数据！"));
    setNothingToExport(QStringLiteral("表格内没有要导出的商品规格数据！"));
    // The footer counts the rows; the column above is set up with FooterKind::Code for it.
    setCountFooter(true);
    // Fixed border, wide enough for the whole toolbar.
    setFixedSize(std::max(360, ToolBar1->sizeHint().width() + 8), 380);
}

std::unique_ptr<QDialog> Tfrmggmc::createEditDialog(EditMode mode)
{
    SingleNameSpec spec;
    spec.kind = QStringLiteral("商品规格");
    spec.column = QStringLiteral("ggmc");
    spec.editName = QStringLiteral("Edtggmc");
    spec.label = QStringLiteral("规格名称：");
    spec.addDuplicate = QStringLiteral("商品规格名称重复！请检查。");
    // Adding and renaming give the same message when the name already exists.
    spec.modifyDuplicate = spec.addDuplicate;
    spec.duplicateCaption = texts::CaptionHint;
    spec.duplicateIcon = Msg::Icon::Error;
    auto dialog = std::make_unique<SingleNameDialog>(*this, spec, mode);
    dialog->setObjectName(QStringLiteral("frmggmc_add"));
    // The box is found by the object name given in the spec, so the lookup must come after the
    // dialog has been built with it.
    LimitToColumn(dialog->findChild<QLineEdit *>(spec.editName), spec.column);
    return dialog;
}

// One box gives one criterion: its label for the operator and the column ggmc it is matched
// against.
std::unique_ptr<QDialog> Tfrmggmc::createSearchDialog()
{
    const QList<SearchBox> boxes = {
        {QStringLiteral("规格名称："), QStringLiteral("Edtggmc"),
         criteria::Criterion{QStringLiteral("规格名称"), QStringLiteral("ggmc")}},
    };
    auto dialog = std::make_unique<FixedFieldSearchDialog>(*this, boxes);
    dialog->setObjectName(QStringLiteral("frmggmc_search"));
    return dialog;
}

} // namespace zv::goods
