/*
 * Fills a read-only list window with recharge rows, of one member or of all, on top of
 * MemberRecordsForm. The constructor hands the base its key and row statements, then sets columns,
 * messages and print options; the search dialog is built when the base asks for it.
 */
#include "gui/points/hychongzhi_info.h"

#include "core/points/rechargerecords.h"
#include "gui/points/hychongzhi_info_search.h"

namespace zv::points
{

// The one-member key statement is built in either case, with an empty card when the window is
// opened for all rows; the flag beside it tells the base which kind of list this is.
Tfrmhychongzhi_info::Tfrmhychongzhi_info(RechargeHistoryOfMember history, const QString &hykh, QWidget *parent)
    : MemberRecordsForm(history == RechargeHistoryOfMember::Yes,
                        {RechargeRecordKeys(), RechargeRecordKeysOfMember(hykh), RechargeRecordRowsByKey()}, parent)
{
    setObjectName(QStringLiteral("frmhychongzhi_info"));
    setWindowTitle(QStringLiteral("会员充值记录查询"));
    resize(900, 520);
    // The footer label under the time column captions the row count that the card column shows
    // beside it.
    setColumns({
        {QStringLiteral("czid"), QStringLiteral("充值时间"), 140, ColumnKind::DateTime, FooterKind::Label,
         QStringLiteral("充值笔数：")},
        {QStringLiteral("hykh"), QStringLiteral("会员卡号"), 90, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("hyxm"), QStringLiteral("会员姓名"), 80},
        {QStringLiteral("hyklx"), QStringLiteral("会员卡类型"), 80},
        {QStringLiteral("hykjb"), QStringLiteral("会员卡级别"), 80},
        {QStringLiteral("czje"), QStringLiteral("充值金额"), 90, ColumnKind::Money, FooterKind::Sum},
        {QStringLiteral("sjczje"), QStringLiteral("实际金额或次数"), 100, ColumnKind::Money, FooterKind::Sum},
        {QStringLiteral("czy"), QStringLiteral("操作员"), 80},
        {QStringLiteral("bz"), QStringLiteral("备注"), 200},
    });
    setNothingToExport(QStringLiteral("表格内没有要导出的数据！"));
    setExportQuestion(QStringLiteral("确实要导出会员充值记录到EXCEL文件吗？"));
    setNothingToPrint(QStringLiteral("表格内没有要打印的会员充值记录！"));
    GridPrintOptions print;
    print.title = QStringLiteral("会员充值记录");
    print.titleRule = true;
    setPrintOptions(print);
}

std::unique_ptr<QDialog> Tfrmhychongzhi_info::createSearchDialog()
{
    return std::make_unique<Tfrmhychongzhi_info_search>(*this);
}

} // namespace zv::points
