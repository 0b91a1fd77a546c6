#pragma once
#include "gui/reports/statisticsform.h"

class QComboBox;
class QDateEdit;

namespace zv::reports
{

// "综合统计": the goods sold, recharges, other income and expense and the
// money figures of one operator or of all, over whole days.
class Tfrmzhtj : public StatisticsForm
{
    Q_OBJECT
public:
    explicit Tfrmzhtj(QWidget *parent = nullptr);

    void FormShow() override;

protected:
    Period period() const override;
    OperatorFilter operatorFilter() const override;
    QString operatorText() const override;
    QString periodText() const override;
    criteria::SqlText salesList() const override;
    ListOrder listOrder() const override { return ListOrder::NewestFirst; }
    void printSummary() override;
    void fillReportHeading(ReportTemplate &report) const override;

    QDateEdit *DatePicker1 = nullptr;
    QDateEdit *DatePicker2 = nullptr;
    QComboBox *Cmbczy = nullptr;
};

} // namespace zv::reports
