/*
 * Shows what the logged-in operator booked between two moments and prints the summary as a slip or
 * a report. FormShow sets both moments to the present and then starts the search; the period,
 * operator and list overrides give the base form its conditions. The slip takes its figures from
 * the labels, so they must be filled before it is printed. An application-wide event filter gives
 * the window End for the cash drawer and F1 for the slip's check box.
 */
#include "gui/reports/jbtj.h"

#include "core/util/clock.h"
#include "core/util/comport.h"
#include "core/util/settings.h"
#include "gui/util/datebox.h"
#include "gui/util/gridlistform.h"
#include "gui/util/msgbox.h"
#include "gui/util/receiptprint.h"
#include "gui/util/report.h"
#include "gui/util/share.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace zv::reports
{
namespace
{

// The footer labels the bill number column, counts under the date and sums amount and points. The
// amount column holds money or a number of uses, as its caption says, so its kind is Points and
// not Money.
StatisticsForm::Layout shiftLayout()
{
    StatisticsForm::Layout l;
    l.salesCaption = QStringLiteral("会员消费信息");
    l.salesColumns = {
        {QStringLiteral("xfid"), QStringLiteral("消费单号"), 130, ColumnKind::Text, FooterKind::Label,
         QStringLiteral("消费记录合计：")},
        {QStringLiteral("xfrq"), QStringLiteral("消费日期"), 140, ColumnKind::DateTime, FooterKind::Count},
        {QStringLiteral("hykh"), QStringLiteral("会员卡号"), 90},
        {QStringLiteral("hyxm"), QStringLiteral("会员姓名"), 80},
        {QStringLiteral("hyklx"), QStringLiteral("会员卡类型"), 80},
        {QStringLiteral("hykjb"), QStringLiteral("会员卡级别"), 80},
        {QStringLiteral("xfje"), QStringLiteral("消费金额/次数"), 100, ColumnKind::Points, FooterKind::Sum},
        {QStringLiteral("sdjf"), QStringLiteral("所得积分"), 80, ColumnKind::Points, FooterKind::Sum},
        {QStringLiteral("czy"), QStringLiteral("操作员"), 80},
    };
    l.summaryHeading = QStringLiteral("交班综合信息");
    l.periodCaption = QStringLiteral("交班时间从：");
    l.periodLabel = QStringLiteral("Lbljbsj");
    l.titleSuffix = QStringLiteral("(交班统计)");
    l.salesPrintTitle = QStringLiteral("会员消费信息(交班统计)");
    l.salesNothingToPrint = QStringLiteral("表格内没有要打印的会员消费数据！");
    return l;
}

QDateTime momentOf(const QDateEdit *date, const QTimeEdit *time)
{
    // Drops the milliseconds: 14:05:09.730 becomes 14:05:09.000, so both ends of the period fall
    // on whole seconds.
    const QTime t = time->time();
    return QDateTime(date->date(), QTime(t.hour(), t.minute(), t.second()));
}

} // namespace

Tfrmjbtj::Tfrmjbtj(QWidget *parent) : StatisticsForm(shiftLayout(), parent)
{
    setObjectName(QStringLiteral("Tfrmjbtj"));
    setWindowTitle(QStringLiteral("交班统计"));
    BtnSearch->setText(QStringLiteral("查询(&S)"));

    auto datePicker = [this](const char *name) {
        DateBox *box = NewDatePicker(this, QString::fromLatin1(name));
        box->setMinimumWidth(120);
        return box;
    };
    auto timePicker = [this](const char *name) { return NewTimePicker(this, QString::fromLatin1(name)); };
    DatePicker1 = datePicker("DatePicker1");
    TimePicker1 = timePicker("TimePicker1");
    DatePicker2 = datePicker("DatePicker2");
    TimePicker2 = timePicker("TimePicker2");

    QHBoxLayout *top = topPanel();
    top->addWidget(new QLabel(QStringLiteral("开始时间"), this));
    top->addWidget(DatePicker1);
    top->addWidget(TimePicker1);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("截止时间"), this));
    top->addWidget(DatePicker2);
    top->addWidget(TimePicker2);
    top->addSpacing(12);
    top->addWidget(BtnSearch);
    top->addWidget(BtnPrint);
    top->addWidget(Btnexit);
    top->addStretch();

    CheckBox1 = new QCheckBox(QStringLiteral("F1--打印交班综合信息小票"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Without a focus policy the box does not take the keyboard from the pickers or the grid; F1
    // toggles it through eventFilter, and the mouse still works.
    CheckBox1->setFocusPolicy(Qt::NoFocus);
    auto *hint = new QLabel(QStringLiteral("End键--开钱箱"), this);
    hint->setObjectName(QStringLiteral("LblEnd"));
    auto *ticket = new QHBoxLayout;
    ticket->addWidget(CheckBox1);
    ticket->addSpacing(30);
    ticket->addWidget(hint);
    ticket->addStretch();
    summaryBox()->addLayout(ticket);
    summaryBox()->addStretch();
    // On the application the filter sees the keys of every widget, also of children made later, so
    // eventFilter has to check the window itself. Qt drops the filter when this object is
    // destroyed.
    qApp->installEventFilter(this);
}

Tfrmjbtj::~Tfrmjbtj() = default;

void Tfrmjbtj::FormShow()
{
    showFirstTab();
    // One clock reading serves both ends, so they start out equal; the operator moves the start
    // back to cover the shift.
    const QDateTime now = Clock::now();
    DatePicker1->setDate(now.date());
    TimePicker1->setTime(now.time());
    DatePicker2->setDate(now.date());
    TimePicker2->setTime(now.time());
    periodLabelWidget()->setText(periodText());
    Lblczy->setText(share::CurrentOperator);
    // A failed settings read is reported and leaves the box as it was; the search below still
    // runs.
    try {
        CheckBox1->setChecked(ReadBaseSet(DM->ADOC1()).isprintxiaopiao);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    BtnSearchClick();
}

QDateTime Tfrmjbtj::start() const
{
    return momentOf(DatePicker1, TimePicker1);
}

QDateTime Tfrmjbtj::end() const
{
    return momentOf(DatePicker2, TimePicker2);
}

Period Tfrmjbtj::period() const
{
    return MomentPeriod(start(), end());
}

// The window offers no choice of operator: the filter and operatorText both take the logged-in
// one, so list and heading agree.
OperatorFilter Tfrmjbtj::operatorFilter() const
{
    return share::CurrentOperator;
}

QString Tfrmjbtj::operatorText() const
{
    return share::CurrentOperator;
}

QString Tfrmjbtj::periodText() const
{
    return MomentPeriodText(start(), end());
}

criteria::SqlText Tfrmjbtj::salesList() const
{
    return BillList(operatorFilter(), period());
}

bool Tfrmjbtj::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees End and F1 before its controls do (a grid or a picker would take End for itself).
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        // Null when the watched object is not a widget, such as the window handle that Qt also
        // sends keys to; those events go on to the base.
        auto *w = qobject_cast<QWidget *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool ours = w && w->window() == this && key->modifiers() == Qt::NoModifier &&
                          (key->key() == Qt::Key_End || key->key() == Qt::Key_F1);
        if (ours) {
            // Accepting the override makes Qt deliver the key as an ordinary press instead of
            // matching it to a shortcut. The action waits for that press, so one keystroke does
            // not act twice.
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            if (key->key() == Qt::Key_End)
                // The drawer opens whatever the settings say about opening it after a receipt.
                OpenCashDrawer();
            else
                CheckBox1->toggle();
            return true;
        }
    }
    return StatisticsForm::eventFilter(watched, event);
}

void Tfrmjbtj::printSummary()
{
    // The box chooses between the receipt printer and the page preview. printTicket catches its
    // own errors, so the call can stand outside the try.
    if (CheckBox1->isChecked()) {
        printTicket();
        return;
    }
    try {
        summaryReport().preview(this, QStringLiteral("交班综合信息"));
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmjbtj::printTicket()
{
    // What the labels show: the ticket does not run the statements again.
    const FigureTexts shown{Lblxjxf->text(), Lblczkxf->text(), Lblhjxf->text(),   Lblhycz->text(),
                            Lblqtsr->text(), Lblqtzc->text(),  Lblshouru->text(), Lblmoney->text()};
    try {
        withBusyCursor([&] {
            PrintReceipt(ShiftTicketContent({start(), end(), Lblczy->text(), shown, Clock::now()}), true);
        });
    } catch (const std::exception &e) {
        // A printer that cannot be reached: no ticket and no drawer.
        Msg::showException(e);
    }
}

void Tfrmjbtj::fillReportHeading(ReportTemplate &report) const
{
    report.setText(QStringLiteral("Meo_title"), QStringLiteral("交班综合信息"));
    report.setText(QStringLiteral("Meo_jbsjtitle"), QStringLiteral("交班时间："));
}

void Tfrmjbtj::done(int result)
{
    // The drawer's serial port is this window's while it is open.
    com_rest();
    // Accepting and rejecting the dialog both end in done(), so com_rest runs on either way out.
    StatisticsForm::done(result);
}

} // namespace zv::reports
