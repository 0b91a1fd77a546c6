/*
 * Sets up two summary windows for consumption, one with a row per goods item and one with a row
 * per category, and a search dialog for each. A window and its dialog are tied together by one
 * SummaryList value, which picks the starting statement, the criteria and the search statement. A
 * statement handed to applySearch is opened in the window's own grid through OpenGridBeside.
 */
#include "gui/reports/spxfhzinfo.h"
#include "gui/reports/reportcolumns.h"

#include "gui/reports/besidegrid.h"
#include "gui/util/share.h"

namespace zv::reports
{
Tfrmspxfhzinfo::Tfrmspxfhzinfo(QWidget *parent) : QueryForm(parent)
{
    setObjectName(QStringLiteral("frmspxfhzinfo"));
    setWindowTitle(QStringLiteral("商品消费汇总查询"));
    resize(820, 560);
    setListStatement(SummaryListStatement(SummaryList::Goods));
    // The first column's footer carries the caption and the second's the row count, so the label
    // stands directly before its number. Quantity, amount and points are summed.
    setColumns({
        col("spid", "商品编号", 100, ColumnKind::Text, FooterKind::Label, QStringLiteral("商品合计：")),
        col("spmc", "商品名称", 180, ColumnKind::Text, FooterKind::Count),
        col("lb_name", "商品类别", 120),
        col("zsl", "消费数量", 90, ColumnKind::Integer, FooterKind::Sum),
        col("xfzje", "合计金额", 110, ColumnKind::Money, FooterKind::Sum),
        col("sdzjf", "所得积分", 90, ColumnKind::Points, FooterKind::Sum),
    });
    setNothingToExport(QStringLiteral("表格内没有要导出的商品消费汇总数据！"));
    setExportQuestion(QStringLiteral("确实要导出商品消费汇总数据到EXCEL文件吗？"));
    setNothingToPrint(QStringLiteral("没有要打印的商品消费汇总数据！"));
    setPrintOptions(printed(QStringLiteral("商品消费汇总")));
}

void Tfrmspxfhzinfo::applySearch(const criteria::SqlText &statement)
{
    OpenGridBeside(*grid(), this, statement);
}

std::unique_ptr<QDialog> Tfrmspxfhzinfo::createSearchDialog()
{
    // No parent is passed, so the unique_ptr is the only owner. The dialog gets this window by
    // reference and must not outlive it.
    return std::make_unique<Tfrmspxfhzinfo_search>(*this);
}

// The lambda captures nothing and looks up DM->ADOC1() when it is called, not when the dialog is
// built.
Tfrmspxfhzinfo_search::Tfrmspxfhzinfo_search(Tfrmspxfhzinfo &owner, QWidget *parent)
    : ConsumptionSearchDialog(
          owner, QStringLiteral("商品消费汇总查询"), SummaryCriteria(SummaryList::Goods),
          [](const criteria::SearchInput &in) { return SummarySearchStatement(DM->ADOC1(), SummaryList::Goods, in); },
          parent)
{
    setObjectName(QStringLiteral("frmspxfhzinfo_search"));
}

Tfrmsplbxfhz::Tfrmsplbxfhz(QWidget *parent) : QueryForm(parent)
{
    setObjectName(QStringLiteral("frmsplbxfhz"));
    setWindowTitle(QStringLiteral("商品类别消费汇总"));
    resize(720, 520);
    setListStatement(SummaryListStatement(SummaryList::Categories));
    // There is no row count here, unlike in the goods list: the only text column holds the footer
    // label.
    setColumns({
        col("lb_name", "商品类别", 160, ColumnKind::Text, FooterKind::Label, QStringLiteral("合计：")),
        col("hjzsl", "消费总数量", 110, ColumnKind::Integer, FooterKind::Sum),
        col("hjzje", "合计总金额", 130, ColumnKind::Money, FooterKind::Sum),
        col("hjzjf", "合计总积分", 110, ColumnKind::Points, FooterKind::Sum),
    });
    setNothingToExport(QStringLiteral("表格内没有要导出的数据！"));
    setExportQuestion(QStringLiteral("确实要导出商品类别消费汇总数据到EXCEL文件吗？"));
    setNothingToPrint(QStringLiteral("没有要打印的商品类别消费汇总数据！"));
    setPrintOptions(printed(QStringLiteral("商品类别消费汇总")));
}

void Tfrmsplbxfhz::applySearch(const criteria::SqlText &statement)
{
    OpenGridBeside(*grid(), this, statement);
}

std::unique_ptr<QDialog> Tfrmsplbxfhz::createSearchDialog()
{
    return std::make_unique<Tfrmsplbxfhz_search>(*this);
}

Tfrmsplbxfhz_search::Tfrmsplbxfhz_search(Tfrmsplbxfhz &owner, QWidget *parent)
    : ConsumptionSearchDialog(
          owner, QStringLiteral("商品类别消费汇总查询"), SummaryCriteria(SummaryList::Categories),
          [](const criteria::SearchInput &in) {
              return SummarySearchStatement(DM->ADOC1(), SummaryList::Categories, in);
          },
          parent)
{
    setObjectName(QStringLiteral("frmsplbxfhz_search"));
}

} // namespace zv::reports
