/*
 * Lists the income and expense journal and lets an operator with the right delete single entries.
 * The constructor gives the base form its statement, columns, and export and print texts, while
 * the overrides here supply the way rows are opened and the search dialog. The field id links the
 * parts: the grid is opened with it as key, and the delete reads it from the current row.
 */
#include "gui/reports/shouru_zhichu_info.h"

#include "core/reports/incomeexpense.h"
#include "gui/reports/shouru_zhichu_info_search.h"
#include "gui/util/msgbox.h"
#include "gui/util/rights.h"
#include "gui/util/share.h"

#include <QToolButton>

namespace zv::reports
{

Tfrmshouru_zhichu_info::Tfrmshouru_zhichu_info(QWidget *parent) : QueryForm(parent)
{
    setObjectName(QStringLiteral("Tfrmshouru_zhichu_info"));
    setWindowTitle(QStringLiteral("其它收支金额查询"));
    resize(860, 500);
    setListStatement(IncomeExpenseJournal());
    setColumns({
        {QStringLiteral("szid"), QStringLiteral("时间"), 140, ColumnKind::DateTime, FooterKind::Label,
         QStringLiteral("合计：")},
        {QStringLiteral("szxm"), QStringLiteral("收支项目"), 110, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("szlx"), QStringLiteral("收支类型"), 70},
        {QStringLiteral("srje"), QStringLiteral("收入金额"), 90, ColumnKind::Money, FooterKind::Sum},
        {QStringLiteral("zcje"), QStringLiteral("支出金额"), 90, ColumnKind::Money, FooterKind::Sum},
        {QStringLiteral("czy"), QStringLiteral("操作员"), 80},
        {QStringLiteral("bz"), QStringLiteral("备注"), 230},
    });
    connect(addToolButton(QStringLiteral("TBtnDelete"), QStringLiteral("删除(&D)"),
                          toolButton(QStringLiteral("TBtnExport"))),
            &QToolButton::clicked, this, [this] { TBtnDeleteClick(); });
    setNothingToExport(QStringLiteral("表格内没有要导出的数据！"));
    setExportQuestion(QStringLiteral("确实要导出收入收支金额数据到EXCEL文件吗？"));
    setNothingToPrint(QStringLiteral("表格内没有要打印的收支数据！"));
    GridPrintOptions print;
    print.title = QStringLiteral("收支金额一览表");
    print.titleRule = true;
    print.bodyFont = QStringLiteral("宋体");
    setPrintOptions(print);
}

// Any statement passed in has to deliver an id field, even though no column shows it: it is the
// key of the grid and the value that TBtnDeleteClick hands to the delete.
void Tfrmshouru_zhichu_info::applySearch(const criteria::SqlText &statement)
{
    DBGridEh1->openKeyed(DM->ADOC1(), statement.sql, QStringLiteral("id"), statement.binds);
}

std::unique_ptr<QDialog> Tfrmshouru_zhichu_info::createSearchDialog()
{
    return std::make_unique<Tfrmshouru_zhichu_info_search>(*this);
}

// The right is tested first, then the selection, and only then comes the question.
void Tfrmshouru_zhichu_info::TBtnDeleteClick()
{
    if (!OperatorHasRight(QStringLiteral("cwgl_qtsr_zc_search_delete")))
        return;
    if (!gridHasRows() || DBGridEh1->currentRow() < 0) {
        Msg::information(QStringLiteral("表格内没有要删除的收支数据！"));
        return;
    }
    // Read before the question is shown, so the deletion applies to the row the user was asked
    // about.
    const qint64 id = DBGridEh1->currentValue(QStringLiteral("id")).toLongLong();
    if (Msg::question(QStringLiteral("确实要删除当前选中的这条收支金额数据吗？")) != Msg::Button::Yes)
        return;
    // The row leaves the grid only after the delete has returned. If the delete throws,
    // removeCurrentRow is skipped and the entry stays visible; on success the journal need not be
    // opened again.
    try {
        DeleteIncomeExpenseEntry(DM->ADOC1(), id);
        DBGridEh1->removeCurrentRow();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

} // namespace zv::reports
