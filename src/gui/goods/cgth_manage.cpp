/*
 * Adapts the shared document manager to purchase returns. The base form receives the kind of
 * document and all its wording from returnTexts, and calls the three overrides when it needs the
 * search, refund or history dialog.
 */
#include "gui/goods/cgth_manage.h"

#include "gui/goods/cgth_manage_search.h"
#include "gui/goods/cgth_tk_history.h"
#include "gui/goods/ghsysk_sk.h"
#include "gui/util/modal.h"

namespace zv::goods
{
namespace
{
// An aggregate filled by position: inserting or moving an entry shifts every later text, button
// name and right to the wrong field. The delete question keeps its %1 for the return's number.
ManagerTexts returnTexts()
{
    return {
        QStringLiteral("采购退货单管理"),
        QStringLiteral("frmcgth_manage"),
        QStringLiteral("双击未退款的退货单所在行进行退款操作！"),
        "TBtnTuikuan",
        QStringLiteral("退款(&T)"),
        QStringLiteral("采购退货供货商退款"),
        QStringLiteral("spgl_spcgthmanage_tk"),
        QStringLiteral("表格内没有要退款的退货单数据！"),
        settletexts::ReturnRefunded,
        "TBtnTuikuan_History",
        QStringLiteral("退款记录(&I)"),
        QStringLiteral("查看当前选中退货单的退款历史记录"),
        QStringLiteral("没有采购退货单据！"),
        QStringLiteral("删除(&D)"),
        QStringLiteral("删除当前选中的退货单据！"),
        QStringLiteral("spgl_spcgthmanage_delete"),
        QStringLiteral("没有要删除的退货单据！"),
        QStringLiteral("如删除本退货单，将会一并删除与本单据相关联的退款记录，\n\n确实要删除退货单【%1】吗？"),
        QStringLiteral("单据删除成功！"),
        "cgthmanage_print",
        QStringLiteral("打印单个退货单"),
        "cgthmanage_printall",
        QStringLiteral("打印所有退货单"),
        QStringLiteral("表格内没有要打印的退货单数据！"),
        QStringLiteral("确实要导出采购退货单数据到EXCEL文件吗？"),
    };
}
} // namespace

Tfrmcgth_manage::Tfrmcgth_manage(QWidget *parent) : DocumentManagerForm(StoredDocument::Return, returnTexts(), parent)
{
}

std::unique_ptr<QDialog> Tfrmcgth_manage::createSearchDialog()
{
    return std::make_unique<Tfrmcgth_manage_search>(*this);
}

// Only an accepted dialog counts as a saved refund; closing it any other way returns false.
bool Tfrmcgth_manage::runSettlement(const QString &number)
{
    Tfrmghsysk_sk dialog(RefundFrom::ReturnManager, number, this);
    return runModal(dialog) == QDialog::Accepted;
}

// The history is read-only, so nothing is reported back to the caller.
void Tfrmcgth_manage::runHistory(const QString &number)
{
    Tfrmcgth_tk_history history(number, this);
    runModal(history);
}

} // namespace zv::goods
