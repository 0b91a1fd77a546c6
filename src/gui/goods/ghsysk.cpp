/*
 * Turns the shared settlement list into the list of refunds due from suppliers. The constructor
 * passes the Return kind and a set of texts to the base class, and the overrides supply the
 * search, refund and detail dialogs that the base asks for. The two that act on one document
 * receive its number.
 */
#include "gui/goods/ghsysk.h"

#include "gui/goods/ghsysk_search.h"
#include "gui/goods/ghsysk_sk.h"
#include "gui/goods/ghsysk_thinfo.h"
#include "gui/util/modal.h"

namespace zv::goods
{
namespace
{
// The values are matched to the fields by position, so a text added or moved here must follow the
// declaration of SettlementListTexts.
SettlementListTexts refundsDueTexts()
{
    return {
        QStringLiteral("供货商应退款——供货商应退还我公司的款项"),
        QStringLiteral("frmghsysk"),
        QStringLiteral("双击未退款的单据所在行进行退款操作！\n\n单击右键，查看退货单据详单！"),
        "TBtnShouKuan",
        QStringLiteral("退款(&T)"),
        QStringLiteral("cwgl_ghsytk_tk"),
        QStringLiteral("表格内没有要退款的单据！"),
        QStringLiteral("该笔单据已经退过款了！"),
        "TBtnSkInfo",
        QStringLiteral("退货详单(&I)"),
        QStringLiteral("查看采购退货单据明细详单"),
        "SubMenu_ViewMingxi",
        QStringLiteral("查看明细详单"),
        QStringLiteral("表格内没有相关的单据，无法查看明细！"),
        QStringLiteral("确实要导出供货商应退款数据到EXCEL文件吗？"),
        QStringLiteral("表格内没有要导出的供货商应退款数据！"),
        QStringLiteral("没有要打印的供货商应退款明细数据！"),
    };
}
} // namespace

Tfrmghsysk::Tfrmghsysk(QWidget *parent) : SettlementListForm(StoredDocument::Return, refundsDueTexts(), parent) {}

std::unique_ptr<QDialog> Tfrmghsysk::createSearchDialog()
{
    return std::make_unique<Tfrmghsysk_search>(*this);
}

bool Tfrmghsysk::runSettlement(const QString &number)
{
    Tfrmghsysk_sk dialog(RefundFrom::RefundsDue, number, this);
    // Only an accepted dialog counts as a settlement; closing it yields false.
    return runModal(dialog) == QDialog::Accepted;
}

void Tfrmghsysk::runLines(const QString &number)
{
    Tfrmghsysk_thinfo lines(number, this);
    runModal(lines);
}

} // namespace zv::goods
