/*
 * Fills a read-only list window with redemption lines, of one member or of all, on top of
 * MemberRecordsForm. The constructor passes the base its key and row statements and then sets
 * columns, messages and the print title; the search dialog is created on request with this window
 * as its owner.
 */
#include "gui/points/jf_to_lp_search.h"

#include "core/points/redemptionrecords.h"
#include "gui/points/jf_to_lp_search_search.h"

namespace zv::points
{

// The flag tells the base whether the list is limited to one member. The statement for one member
// is built regardless, with an empty card when none was given.
Tfrmjf_to_lp_search::Tfrmjf_to_lp_search(RedemptionHistoryOfMember history, const QString &hykh, QWidget *parent)
    : MemberRecordsForm(history == RedemptionHistoryOfMember::Yes,
                        {RedemptionRecordKeys(), RedemptionRecordKeysOfMember(hykh), RedemptionRecordRowsByKey()},
                        parent)
{
    setObjectName(QStringLiteral("frmjf_to_lp_search"));
    setWindowTitle(QStringLiteral("商品兑换查询"));
    resize(980, 520);
    // Quantities and total points are summed in the footer. The points of a single piece have no
    // sum, since adding unit values of different gifts would say nothing about the points spent.
    setColumns({
        {QStringLiteral("jfid"), QStringLiteral("兑换时间"), 140, ColumnKind::DateTime, FooterKind::Label,
         QStringLiteral("合计：")},
        {QStringLiteral("hykh"), QStringLiteral("会员卡号"), 90, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("hyxm"), QStringLiteral("会员姓名"), 80},
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 140},
        {QStringLiteral("sptm"), QStringLiteral("条形码"), 110},
        {QStringLiteral("jf"), QStringLiteral("单件积分"), 70, ColumnKind::Points},
        {QStringLiteral("sl"), QStringLiteral("兑换数量"), 70, ColumnKind::Integer, FooterKind::Sum},
        {QStringLiteral("zjf"), QStringLiteral("总兑换积分"), 90, ColumnKind::Points, FooterKind::Sum},
        {QStringLiteral("czy"), QStringLiteral("操作员"), 80},
    });
    setNothingToExport(QStringLiteral("表格内没有要导出的数据！"));
    setExportQuestion(QStringLiteral("确实要导出会员积分兑换商品数据到EXCEL文件吗？"));
    setNothingToPrint(QStringLiteral("表格内没有要打印的数据！"));
    GridPrintOptions print;
    print.title = QStringLiteral("商品兑换情况");
    setPrintOptions(print);
}

// The dialog holds a reference to this window, so it must not outlive it.
std::unique_ptr<QDialog> Tfrmjf_to_lp_search::createSearchDialog()
{
    return std::make_unique<Tfrmjf_to_lp_search_search>(*this);
}

} // namespace zv::points
