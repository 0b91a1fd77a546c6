#pragma once
#include "core/reports/statistics.h"
#include "gui/reports/listprint.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/form.h"

#include <QList>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace zv
{
class ReportTemplate;
}

namespace zv::reports
{

// What the shift and the comprehensive statistics share: a period and
// operator above four tabs (a list of sales, the recharges, the other income
// and expense, and the summary of money figures). Only the active tab's
// statement runs, when asked for and when the tab is changed; nothing is written.
class StatisticsForm : public TForm
{
    Q_OBJECT
public:
    enum Tab { SalesTab = 0, RechargeTab = 1, IncomeExpenseTab = 2, SummaryTab = 3 };

    // What the two windows show differently.
    struct Layout {
        QString salesCaption; // caption of the first tab
        QList<GridColumn> salesColumns;
        QString summaryHeading;      // "交班综合信息"
        QString periodCaption;       // "交班时间从："
        QString periodLabel;         // object name of the period label
        QString titleSuffix;         // "(交班统计)"
        QString salesPrintTitle;     // page header of the first list
        QString salesNothingToPrint; // notice of an empty first list
    };

    // Runs the statement of the active tab.
    virtual void BtnSearchClick();
    virtual void BtnPrintClick();
    virtual void PageControl1Change(int index);

    // The figures last shown on the summary tab.
    const StatFigures &figures() const { return m_figures; }
    // How a list tab goes onto paper.
    StatisticsListPrint listPrintOptions(int tab) const;
    // The summary report filled from what the summary tab shows.
    ReportTemplate summaryReport() const;

protected:
    StatisticsForm(const Layout &layout, QWidget *parent);

    // The window's own choices.
    virtual Period period() const = 0;
    virtual OperatorFilter operatorFilter() const = 0;
    virtual QString operatorText() const = 0; // as the summary and the printed titles show it
    virtual QString periodText() const = 0;   // as the period label shows it
    virtual criteria::SqlText salesList() const = 0;
    virtual ListOrder listOrder() const = 0;
    // The summary's print: a ticket or the report.
    virtual void printSummary() = 0;
    // The report's heading and period caption objects.
    virtual void fillReportHeading(ReportTemplate &report) const = 0;

    // The first tab, as the window opens: nothing runs.
    void showFirstTab();
    // Sets the period and operator labels, then the eight figures.
    void runSummary();
    // Paints the summary page now, while its figures are read beside the window.
    void paintSummaryPage();
    QHBoxLayout *topPanel() const { return m_top; }
    QVBoxLayout *summaryBox() const { return m_summaryBox; }
    QLabel *periodLabelWidget() const { return m_periodLabel; }

    QTabWidget *PageControl1 = nullptr;
    DBGridEh *DBGridEh1 = nullptr;
    DBGridEh *DBGridEh2 = nullptr;
    DBGridEh *DBGridEh3 = nullptr;
    QPushButton *BtnSearch = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *Btnexit = nullptr;
    QLabel *Lblczy = nullptr;
    QLabel *Lblxjxf = nullptr;
    QLabel *Lblczkxf = nullptr;
    QLabel *Lblhjxf = nullptr;
    QLabel *Lblhycz = nullptr;
    QLabel *Lblqtsr = nullptr;
    QLabel *Lblqtzc = nullptr;
    QLabel *Lblshouru = nullptr;
    QLabel *Lblmoney = nullptr;

private:
    void runTab(int tab);
    void openList(DBGridEh *grid, const criteria::SqlText &list);
    DBGridEh *gridOf(int tab) const;

    Layout m_layout;
    QHBoxLayout *m_top = nullptr;
    QVBoxLayout *m_summaryBox = nullptr;
    QLabel *m_periodLabel = nullptr;
    StatFigures m_figures;
    int m_shownTab = SalesTab;
    // What each list tab was last read for, as its print states it.
    struct Queried {
        QString period;
        QString czy;
    };
    Queried m_queried[SummaryTab];
};

} // namespace zv::reports
