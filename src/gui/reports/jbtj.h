#pragma once
#include "gui/reports/statisticsform.h"

class QCheckBox;
class QDateEdit;
class QTimeEdit;

namespace zv::reports
{

// "交班统计": what the logged-in operator booked between two moments, with
// the shift ticket on the receipt printer and the cash drawer.
class Tfrmjbtj : public StatisticsForm
{
    Q_OBJECT
public:
    explicit Tfrmjbtj(QWidget *parent = nullptr);
    ~Tfrmjbtj() override;

    void FormShow() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    Period period() const override;
    OperatorFilter operatorFilter() const override;
    QString operatorText() const override;
    QString periodText() const override;
    criteria::SqlText salesList() const override;
    ListOrder listOrder() const override { return ListOrder::Booking; }
    void printSummary() override;
    void fillReportHeading(ReportTemplate &report) const override;

    QDateEdit *DatePicker1 = nullptr;
    QTimeEdit *TimePicker1 = nullptr;
    QDateEdit *DatePicker2 = nullptr;
    QTimeEdit *TimePicker2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;

private:
    QDateTime start() const;
    QDateTime end() const;
    void printTicket();
};

} // namespace zv::reports
