#pragma once
#include "gui/reports/consumptionsearch.h"
#include "gui/util/queryform.h"
#include "gui/util/report.h"

namespace zv::reports
{

// What a line-detail window fills in.
struct DetailSetup {
    DetailList list;
    QString objectName;
    QString caption;
    QString exportQuestion;
    QString nothingToPrint;
    QString printedTemplate; // resource of the printed list
    QList<GridColumn> columns;
};

// The goods lines of bills, one row per line, newest first; printed as a
// table with a line count and the sums under their columns.
class DetailQueryForm : public QueryForm
{
    Q_OBJECT
public:
    DetailQueryForm(const DetailSetup &setup, QWidget *parent = nullptr);

    DetailList list() const { return m_setup.list; }
    void applySearch(const criteria::SqlText &statement) override;
    void TBtnPrintClick() override;
    // The printed list over the shown rows in their order, filled.
    ReportTemplate printedReport() const;

private:
    DetailSetup m_setup;
};

// The search dialog of a line-detail window.
class DetailSearchDialog : public ConsumptionSearchDialog
{
    Q_OBJECT
public:
    DetailSearchDialog(DetailQueryForm &owner, const QString &groupCaption, QWidget *parent = nullptr);
};

} // namespace zv::reports
