/*
 * Sets up a query window over the card-fee entries and leaves listing, exporting and printing to
 * QueryForm. The constructor supplies the statement, columns and message texts; a search comes
 * back through applySearch as a statement with its binds, which reopens the grid.
 */
#include "gui/members/hygbfinfo.h"

#include "core/members/memberaccount.h"
#include "gui/members/hygbfinfo_search.h"
#include "gui/util/share.h"

namespace zv::members
{

Tfrmhygbfinfo::Tfrmhygbfinfo(QWidget *parent) : QueryForm(parent)
{
    setObjectName(QStringLiteral("Tfrmhygbfinfo"));
    setWindowTitle(QStringLiteral("会员工本费查询"));
    resize(700, 440);
    setListStatement(CardFeeList());
    // Each entry starts with a field name of the statement. The footer puts its caption under
    // szid, the count under szxm and the sum under srje.
    setColumns({
        {QStringLiteral("szid"), QStringLiteral("时间"), 140, ColumnKind::DateTime, FooterKind::Label,
         QStringLiteral("合计：")},
        {QStringLiteral("szxm"), QStringLiteral("收支项目"), 90, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("szlx"), QStringLiteral("收支类型"), 70},
        {QStringLiteral("srje"), QStringLiteral("收入金额"), 90, ColumnKind::Money, FooterKind::Sum},
        {QStringLiteral("czy"), QStringLiteral("操作员"), 80},
        {QStringLiteral("bz"), QStringLiteral("备注"), 220},
    });
    setNothingToExport(QStringLiteral("表格内没有要导出的数据！"));
    setExportQuestion(QStringLiteral("确实要导出会员工本费数据到EXCEL文件吗？"));
    setNothingToPrint(QStringLiteral("表格内没有要打印的会员卡工本费数据！"));
    GridPrintOptions print;
    print.title = QStringLiteral("会员工本费一览表");
    setPrintOptions(print);
}

void Tfrmhygbfinfo::applySearch(const criteria::SqlText &statement)
{
    DBGridEh1->openKeyed(DM->ADOC1(), statement.sql, QStringLiteral("id"), statement.binds);
}

std::unique_ptr<QDialog> Tfrmhygbfinfo::createSearchDialog()
{
    return std::make_unique<Tfrmhygbfinfo_search>(*this);
}

} // namespace zv::members
