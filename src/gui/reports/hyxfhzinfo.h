#pragma once
#include "gui/reports/consumptionsearch.h"
#include "gui/util/queryform.h"
#include "gui/util/report.h"

class QAction;
class QMenu;
class QSplitter;

namespace zv::reports
{

// "会员消费汇总查询": every bill with its member, newest first, and the lines
// of the bill under the cursor; reprints a bill's receipt or prints all listed bills.
class Tfrmhyxfhzinfo : public QueryForm
{
    Q_OBJECT
public:
    explicit Tfrmhyxfhzinfo(QWidget *parent = nullptr);

    DBGridEh *lineGrid() const { return DBGridEh2; }
    void applySearch(const criteria::SqlText &statement) override;
    void FormShow() override;
    void TBtnPrintClick() override;
    void FormClose() override;

    // The reprint of the current bill (sale or count-card receipt), filled.
    ReportTemplate reprintReport() const;
    // "会员消费汇总总表" over the listed bills in their shown order.
    ReportTemplate summaryReport() const;
    void cgrkmanage_printClick();
    void cgrkmanage_printallClick();

protected:
    std::unique_ptr<QDialog> createSearchDialog() override;

private:
    void loadLines();

    QSplitter *Splitter1 = nullptr;
    DBGridEh *DBGridEh2 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *cgrkmanage_print = nullptr;
    QAction *cgrkmanage_printall = nullptr;
    QString m_linesOf; // the bill whose lines the line grid shows
};

// "查询" of the bill query.
class Tfrmhyxfhzinfo_search : public ConsumptionSearchDialog
{
    Q_OBJECT
public:
    explicit Tfrmhyxfhzinfo_search(Tfrmhyxfhzinfo &owner, QWidget *parent = nullptr);
};

} // namespace zv::reports
