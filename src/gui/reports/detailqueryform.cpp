#include "gui/reports/detailqueryform.h"

#include "core/util/clock.h"
#include "core/util/currency.h"
#include "gui/reports/querycommands.h"
#include "gui/util/gridreportlines.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

namespace zv::reports
{

DetailQueryForm::DetailQueryForm(const DetailSetup &setup, QWidget *parent) : QueryForm(parent), m_setup(setup)
{
    loadQueryReports();
    setObjectName(setup.objectName);
    setWindowTitle(setup.caption);
    resize(1000, 600);
    setListStatement(DetailListStatement(setup.list));
    setColumns(setup.columns);
    setNothingToExport(QStringLiteral("表格内没有要导出的数据！"));
    setExportQuestion(setup.exportQuestion);
    setNothingToPrint(setup.nothingToPrint);
}

void DetailQueryForm::applySearch(const criteria::SqlText &statement)
{
    // Years of lines: the first rows show at once, the rest as the list
    // scrolls; the footer comes from one aggregate over the same rows.
    DBGridEh1->openKeyed(DM->ADOC1(), statement.sql, QStringLiteral("id"), statement.binds);
}

ReportTemplate DetailQueryForm::printedReport() const
{
    ReportTemplate report(m_setup.printedTemplate);
    // Every line listed makes a line: read as the pages are laid out, beside the window.
    report.setLineSource(QStringLiteral("Band_lines"), GridReportLines(*DBGridEh1, [](const GridRowValue &value) {
                             QMap<QString, QString> line;
                             for (const char *f : {"xfrq", "hykh", "hyxm", "spid", "spmc", "czy"})
                                 line[QString::fromLatin1(f)] = value(QString::fromLatin1(f)).toString();
                             line[QStringLiteral("dj")] = Currency::fromDb(value(QStringLiteral("dj"))).toFixed2();
                             line[QStringLiteral("zhdj")] = Currency::fromDb(value(QStringLiteral("zhdj"))).toFixed2();
                             line[QStringLiteral("zk")] = Currency::fromDb(value(QStringLiteral("zk"))).toShortest();
                             line[QStringLiteral("hjje")] = Currency::fromDb(value(QStringLiteral("hjje"))).toFixed2();
                             line[QStringLiteral("sdjf")] =
                                 Currency::fromDb(value(QStringLiteral("sdjf"))).toShortest();
                             line[QStringLiteral("sl")] = QString::number(value(QStringLiteral("sl")).toLongLong());
                             return line;
                         }));
    // Rows are goods lines: a bill of three lines counts three. The sums are the footer's.
    report.setText(QStringLiteral("Meo_hj"), QStringLiteral("单据总数：") + QString::number(DBGridEh1->rowCount()));
    report.setText(QStringLiteral("Meo_sumsl"), QString::number(GridSum(*DBGridEh1, QStringLiteral("sl"))));
    report.setText(QStringLiteral("Meo_sumhjje"),
                   Currency::fromDb(GridSum(*DBGridEh1, QStringLiteral("hjje"))).toFixed2());
    report.setText(QStringLiteral("Meo_sumsdjf"),
                   Currency::fromDb(GridSum(*DBGridEh1, QStringLiteral("sdjf"))).toShortest());
    report.setText(QStringLiteral("Meo_PrintTime"), Clock::nowText());
    report.setPage(QPageSize(QPageSize::A4), QPageLayout::Landscape);
    return report;
}

void DetailQueryForm::TBtnPrintClick()
{
    if (!GridShowsRows(*DBGridEh1)) {
        Msg::information(m_setup.nothingToPrint);
        return;
    }
    try {
        // The count and the sums are those of the whole list.
        WaitForGridReading(*DBGridEh1);
        printedReport().preview(this);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

DetailSearchDialog::DetailSearchDialog(DetailQueryForm &owner, const QString &groupCaption, QWidget *parent)
    : ConsumptionSearchDialog(
          owner, groupCaption, DetailCriteria(owner.list()),
          [list = owner.list()](const criteria::SearchInput &in) {
              return DetailSearchStatement(DM->ADOC1(), list, in);
          },
          parent)
{
}

} // namespace zv::reports
