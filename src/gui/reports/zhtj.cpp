/*
 * Gives the comprehensive statistics window its own controls and choices: two dates, an operator
 * box, the sales columns and the captions. The base class asks for the period, the operator and
 * the sales statement through the overrides, which read the controls afresh at each call, so a
 * changed date or operator counts from the next run on. FormShow resets the controls and must run
 * before they hold useful values, since the constructor leaves the operator box empty.
 */
#include "gui/reports/zhtj.h"

#include "core/util/clock.h"
#include "gui/util/datebox.h"
#include "gui/util/msgbox.h"
#include "gui/util/report.h"
#include "gui/util/share.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zv::reports
{
namespace
{

// Shown as entry 0 of the operator box. operatorFilter() goes by that position and not by this
// text, so the wording can change freely.
const QString AllOperators = QStringLiteral("所有操作员");

// Runs as an argument of the base constructor, before the members of Tfrmzhtj exist, so it must
// use nothing of the window.
StatisticsForm::Layout comprehensiveLayout()
{
    StatisticsForm::Layout l;
    l.salesCaption = QStringLiteral("商品消费信息");
    // The footer reads across the first two columns: the label stands under the date and the count
    // under the goods number, so these two belong side by side.
    l.salesColumns = {
        {QStringLiteral("xfrq"), QStringLiteral("消费日期"), 140, ColumnKind::DateTime, FooterKind::Label,
         QStringLiteral("消费记录笔数共：")},
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 90, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("dj"), QStringLiteral("单价"), 80, ColumnKind::Money},
        {QStringLiteral("sl"), QStringLiteral("数量"), 60, ColumnKind::Integer, FooterKind::Sum},
        {QStringLiteral("zk"), QStringLiteral("折扣"), 60, ColumnKind::Points},
        {QStringLiteral("zhdj"), QStringLiteral("折后单价"), 80, ColumnKind::Money},
        {QStringLiteral("hjje"), QStringLiteral("合计金额"), 100, ColumnKind::Money, FooterKind::Sum},
        {QStringLiteral("czy"), QStringLiteral("操作员"), 80},
    };
    l.summaryHeading = QStringLiteral("综合统计信息");
    l.periodCaption = QStringLiteral("统计时间从：");
    l.periodLabel = QStringLiteral("Lbltjsj");
    l.titleSuffix = QStringLiteral("(综合统计)");
    l.salesPrintTitle = QStringLiteral("商品消费信息(综合统计)");
    l.salesNothingToPrint = QStringLiteral("表格内没有要打印的商品消费数据！");
    return l;
}

} // namespace

Tfrmzhtj::Tfrmzhtj(QWidget *parent) : StatisticsForm(comprehensiveLayout(), parent)
{
    setObjectName(QStringLiteral("Tfrmzhtj"));
    setWindowTitle(QStringLiteral("综合统计"));
    BtnSearch->setText(QStringLiteral("统计(&S)"));

    auto datePicker = [this](const char *name) {
        DateBox *box = NewDatePicker(this, QString::fromLatin1(name));
        box->setMinimumWidth(120);
        return box;
    };
    DatePicker1 = datePicker("DatePicker1");
    DatePicker2 = datePicker("DatePicker2");
    Cmbczy = new QComboBox(this);
    Cmbczy->setObjectName(QStringLiteral("Cmbczy"));
    Cmbczy->setMinimumWidth(140);

    // The three buttons placed below are base members already used above, so the base constructor
    // must have created them before this body runs.
    QHBoxLayout *top = topPanel();
    top->addWidget(new QLabel(QStringLiteral("开始时间"), this));
    top->addWidget(DatePicker1);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("截止时间"), this));
    top->addWidget(DatePicker2);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("操作员："), this));
    top->addWidget(Cmbczy);
    top->addSpacing(12);
    top->addWidget(BtnSearch);
    top->addWidget(BtnPrint);
    top->addWidget(Btnexit);
    top->addStretch();
    summaryBox()->addStretch();
}

void Tfrmzhtj::FormShow()
{
    showFirstTab();
    const QDate today = Clock::today();
    // With today the 15th the range starts on the 8th, which makes eight calendar dates with both
    // ends counted.
    DatePicker1->setDate(today.addDays(-7));
    DatePicker2->setDate(today);
    Cmbczy->clear();
    Cmbczy->addItem(AllOperators);
    // A failed read of the names is shown but does not stop the window from opening: the entry for
    // all operators is already in the box and remains the only choice.
    try {
        Cmbczy->addItems(OperatorNames(DM->ADOC1()));
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    Cmbczy->setCurrentIndex(0);
    // Set after both dates, from which the text is made; otherwise the label would not match the
    // reset pickers.
    periodLabelWidget()->setText(periodText());
    // Nothing runs until 统计 is pressed or the tab changes.
}

Period Tfrmzhtj::period() const
{
    return DayPeriod(DatePicker1->date(), DatePicker2->date());
}

OperatorFilter Tfrmzhtj::operatorFilter() const
{
    // Index 0 is the entry for all operators and -1 an empty box; both give no filter. Index 2
    // gives the name of the second operator read.
    if (Cmbczy->currentIndex() <= 0)
        return std::nullopt;
    return Cmbczy->currentText();
}

QString Tfrmzhtj::operatorText() const
{
    // Unlike the filter, this returns the text of entry 0 as well, so a summary over all operators
    // says so.
    return Cmbczy->currentText();
}

QString Tfrmzhtj::periodText() const
{
    return DayPeriodText(DatePicker1->date(), DatePicker2->date());
}

criteria::SqlText Tfrmzhtj::salesList() const
{
    return GoodsLineList(operatorFilter(), period());
}

void Tfrmzhtj::printSummary()
{
    // Filling the report and previewing it are both inside the try, so a failure in either ends as
    // a message and not in the caller.
    try {
        summaryReport().preview(this, QStringLiteral("综合统计信息"));
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmzhtj::fillReportHeading(ReportTemplate &report) const
{
    report.setText(QStringLiteral("Meo_title"), QStringLiteral("综合统计信息"));
    report.setText(QStringLiteral("Meo_jbsjtitle"), QStringLiteral("统计时间："));
}

} // namespace zv::reports
