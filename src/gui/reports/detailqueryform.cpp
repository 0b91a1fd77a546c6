#include "reports/detailqueryform.h"

#include "reports/querycommands.h"
#include "util/clock.h"
#include "util/currency.h"
#include "util/msgbox.h"
#include "util/share.h"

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
    const int rows = DBGridEh1->rowCount();
    QList<QMap<QString, QString>> lines;
    lines.reserve(rows);
    qint64 sl = 0;
    Currency hjje, sdjf;
    for (int r = 0; r < rows; ++r) {
        const QSqlRecord rec = DBGridEh1->record(r);
        QMap<QString, QString> line;
        for (const char *f : {"xfrq", "hykh", "hyxm", "spid", "spmc", "czy"})
            line[QString::fromLatin1(f)] = rec.value(QString::fromLatin1(f)).toString();
        line[QStringLiteral("dj")] = Currency::fromDb(rec.value(QStringLiteral("dj"))).toFixed2();
        line[QStringLiteral("zhdj")] = Currency::fromDb(rec.value(QStringLiteral("zhdj"))).toFixed2();
        line[QStringLiteral("zk")] = Currency::fromDb(rec.value(QStringLiteral("zk"))).toShortest();
        const Currency amount = Currency::fromDb(rec.value(QStringLiteral("hjje")));
        const Currency points = Currency::fromDb(rec.value(QStringLiteral("sdjf")));
        line[QStringLiteral("hjje")] = amount.toFixed2();
        line[QStringLiteral("sdjf")] = points.toShortest();
        const qint64 n = rec.value(QStringLiteral("sl")).toLongLong();
        line[QStringLiteral("sl")] = QString::number(n);
        sl += n;
        hjje += amount;
        sdjf += points;
        lines << line;
    }
    report.setLines(QStringLiteral("Band_lines"), lines);
    // Rows are goods lines: a bill of three lines counts three.
    report.setText(QStringLiteral("Meo_hj"), QStringLiteral("单据总数：") + QString::number(rows));
    report.setText(QStringLiteral("Meo_sumsl"), QString::number(sl));
    report.setText(QStringLiteral("Meo_sumhjje"), hjje.toFixed2());
    report.setText(QStringLiteral("Meo_sumsdjf"), sdjf.toShortest());
    report.setText(QStringLiteral("Meo_PrintTime"), Clock::nowText());
    report.setPage(QPageSize(QPageSize::A4), QPageLayout::Landscape);
    return report;
}

void DetailQueryForm::TBtnPrintClick()
{
    if (!gridHasRows()) {
        Msg::information(m_setup.nothingToPrint);
        return;
    }
    try {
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
