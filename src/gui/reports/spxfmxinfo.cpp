/*
 * Describes the goods consumption detail window to DetailQueryForm, which gets the list kind,
 * texts, query resource and columns as one braced value, and adds the matching search dialog.
 */
#include "gui/reports/spxfmxinfo.h"
#include "gui/reports/reportcolumns.h"

namespace zv::reports
{
// The five strings after the list kind are matched by position and share one type, so two swapped
// texts would still compile. Unit price, discount and discounted price have no footer, since their
// sums would mean nothing.
Tfrmspxfmxinfo::Tfrmspxfmxinfo(QWidget *parent)
    : DetailQueryForm(
          {DetailList::Goods,
           QStringLiteral("frmspxfmxinfo"),
           QStringLiteral("商品消费明细查询"),
           QStringLiteral("确实要导出商品消费明细数据到EXCEL文件吗？"),
           QStringLiteral("没有要打印的商品消费明细数据！"),
           QStringLiteral(":/reports/queries/spxfmxinfo.html"),
           {
               col("xfrq", "消费日期", 140, ColumnKind::DateTime, FooterKind::Label, QStringLiteral("消费记录合计：")),
               col("spid", "商品编号", 90, ColumnKind::Text, FooterKind::Count),
               col("spmc", "商品名称", 140),
               col("lb_name", "商品类别", 90),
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

std::unique_ptr<QDialog> Tfrmspxfmxinfo::createSearchDialog()
{
    return std::make_unique<Tfrmspxfmxinfo_search>(*this);
}

Tfrmspxfmxinfo_search::Tfrmspxfmxinfo_search(Tfrmspxfmxinfo &owner, QWidget *parent)
    : DetailSearchDialog(owner, QStringLiteral("商品消费明细记录查询"), parent)
{
    setObjectName(QStringLiteral("frmspxfmxinfo_search"));
    // Set after the base constructor has run, so this short title replaces one set there.
    setWindowTitle(QStringLiteral("查询"));
}

} // namespace zv::reports
