/*
 * Lists the offers of the czjcset table and supplies what the general maintenance list leaves
 * open: the edit dialog, the checks before a change or a deletion, and the deletion itself. The
 * two checks go by the offer's name and answer with false after showing the reason, while the
 * deletion goes by id.
 */
#include "gui/points/czjc_set.h"

#include "core/points/offers.h"
#include "core/util/errors.h"
#include "gui/points/czjc_set_add.h"
#include "gui/points/toolbuttons.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"

#include <QSqlRecord>

namespace zv::points
{

Tfrmczjc_set::Tfrmczjc_set(QWidget *parent) : MaintenanceListForm(parent)
{
    setObjectName(QStringLiteral("frmczjc_set"));
    setWindowTitle(QStringLiteral("储值(计次)优惠设置"));
    resize(640, 400);
    HideToolButton(ToolBar1, toolButton(QStringLiteral("TBtnSearch")));
    HideToolButton(ToolBar1, toolButton(QStringLiteral("TBtnRefresh")));
    setListStatement({QStringLiteral("select * from czjcset"), QString(), {}, QStringLiteral("order by id")});
    setTable(QStringLiteral("czjcset"));
    setColumns({
        {QStringLiteral("yhmc"), QStringLiteral("优惠名称"), 150, ColumnKind::Text, FooterKind::Code},
        {QStringLiteral("yhzl"), QStringLiteral("优惠种类"), 110},
        {QStringLiteral("yhsm"), QStringLiteral("优惠说明"), 330},
    });
    DBGridEh1->setToolTip(QStringLiteral("双击修改，单击列表头进行排序！"));
    setKind(QStringLiteral("储值计次优惠"), QStringLiteral("yhmc"));
    setNothingToModify(QStringLiteral("表格内没有要修改的数据！"));
    setNothingToDelete(QStringLiteral("表格内没有要删除的数据！"));
    setNothingToExport(QStringLiteral("表格内没有要导出的数据！"));
    setCountFooter(true);
}

std::unique_ptr<QDialog> Tfrmczjc_set::createEditDialog(EditMode mode)
{
    // The dialog gets the list itself: it reads the current row's id from the grid and has the
    // saved row shown there.
    return std::make_unique<Tfrmczjc_set_add>(*this, mode);
}

bool Tfrmczjc_set::allowModify(const QSqlRecord &row)
{
    if (const auto refused = CheckOfferModification(row.value(QStringLiteral("yhmc")).toString())) {
        ShowRefusal(*refused);
        return false;
    }
    return true;
}

bool Tfrmczjc_set::allowDelete(const QSqlRecord &row)
{
    // A check that fails with an error counts as a no, so nothing is deleted on an unanswered
    // question.
    try {
        if (const auto refused = CheckOfferDeletion(DM->ADOC1(), row.value(QStringLiteral("yhmc")).toString())) {
            ShowRefusal(*refused);
            return false;
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
        return false;
    }
    return true;
}

// There is no return value to refuse with, so a refusal leaves as an exception carrying its text.
// Database errors are not caught here either; the caller has to handle both.
void Tfrmczjc_set::deleteRecord(const QSqlRecord &row)
{
    // Checked again as it is deleted: a member may have taken the offer since the question.
    if (const auto refused = DeleteOffer(DM->ADOC1(), row.value(QStringLiteral("id")).toLongLong()))
        throw UserError(refused->text);
}

} // namespace zv::points
