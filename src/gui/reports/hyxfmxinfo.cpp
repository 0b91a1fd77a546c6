/*
 * Describes the member consumption detail query as data and leaves the work to its base classes.
 * The form's constructor passes DetailQueryForm one descriptor with the list kind, texts, print
 * template and columns; the search dialog passes its caption to DetailSearchDialog.
 */
#include "gui/reports/hyxfmxinfo.h"
#include "gui/reports/reportcolumns.h"

namespace zv::reports
{
// The footer labels the date column, counts under the card number and sums quantity, amount and
// points. Prices and the discount have no footer, as their sums would mean nothing.
Tfrmhyxfmxinfo::Tfrmhyxfmxinfo(QWidget *parent)
    : DetailQueryForm(
          {DetailList::Members,
           QStringLiteral("frmhyxfmxinfo"),
           QStringLiteral("会员消费明细查询"),
           QStringLiteral("确实要导出会员消费明细数据到EXCEL文件吗？"),
           QStringLiteral("没有要打印的会员消费明细数据！"),
           QStringLiteral(":/reports/queries/hyxfmxinfo.html"),
           {
               col("xfrq", "消费日期", 140, ColumnKind::DateTime, FooterKind::Label, QStringLiteral("消费记录合计：")),
               col("hykh", "会员卡号", 90, ColumnKind::Text, FooterKind::Count),
               col("hyxm", "会员姓名", 80),
               col("hyklx", "会员卡类型", 80),
               col("hykjb", "会员卡级别", 80),
               col("spid", "商品编号", 80),
               col("spmc", "商品名称", 130),
               col("dj", "单价", 80, ColumnKind::Money),
               col("sl", "数量", 60, ColumnKind::Integer, FooterKind::Sum),
               col("zk", "折扣", 60, ColumnKind::Points),
               col("zhdj", "折后单价", 80, ColumnKind::Money),
               col("hjje", "合计金额", 90, ColumnKind::Money, FooterKind::Sum),
               col("sdjf", "所得积分", 80, ColumnKind::Points, FooterKind::Sum),
               col("czy", "操作员", 80),
           }},
          parent)
{
}

std::unique_ptr<QDialog> Tfrmhyxfmxinfo::createSearchDialog()
{
    // No parent is passed, so the returned pointer carries the ownership.
    return std::make_unique<Tfrmhyxfmxinfo_search>(*this);
}

Tfrmhyxfmxinfo_search::Tfrmhyxfmxinfo_search(Tfrmhyxfmxinfo &owner, QWidget *parent)
    : DetailSearchDialog(owner, QStringLiteral("会员消费明细记录查询"), parent)
{
    setObjectName(QStringLiteral("frmhyxfmxinfo_search"));
    setWindowTitle(QStringLiteral("查找"));
}

} // namespace zv::reports
