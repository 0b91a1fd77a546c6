/*
 * Builds and runs a statistics window with three list tabs (sales, recharges, other income and
 * expenses) and a fourth tab of summed figures. A click on the search button or a change of tab
 * leads to runTab, which reads the shown tab anew: a list goes through openList into its grid, the
 * summary through runSummary into its labels. openList also notes the period and operator of the
 * read, and a list's print uses these notes, while the summary report takes its texts from the
 * labels. The order in which the constructor adds the tabs has to match the tab constants.
 */
#include "gui/reports/statisticsform.h"

#include "core/util/clock.h"
#include "core/util/settings.h"
#include "gui/reports/keptreader.h"
#include "gui/util/datebox.h"
#include "gui/util/gridlistform.h"
#include "gui/util/gridreportlines.h"
#include "gui/util/msgbox.h"
#include "gui/util/progressrun.h"
#include "gui/util/report.h"
#include "gui/util/share.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <iterator>

// The summary report lives in a resource of the window library.
static void initStatisticsReports()
{
    // The macro declares a global function, so it has to be used outside any namespace. With a
    // static library the linker may drop the resource's object file unless something refers to it,
    // and the template path would then not open.
    Q_INIT_RESOURCE(statistics_reports);
}

namespace zv::reports
{
namespace
{

const QString ReportPath = QStringLiteral(":/reports/reports/jbtj.html");
// Keeps the period and the operator apart within the single line of text printed above a list.
const QString Blanks35 = QString(35, QLatin1Char(' '));

// The label shows 0.00 until the first summary run; a summary printed before that carries the same
// text.
QLabel *figureLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(QStringLiteral("0.00"), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(110);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

StatisticsForm::StatisticsForm(const Layout &layout, QWidget *parent) : TForm(parent), m_layout(layout)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    resize(960, 600);

    auto *outer = new QVBoxLayout(this);
    // The constructor leaves this row empty and gives BtnSearch no caption: the three buttons made
    // below are children of the dialog but are not placed in a layout here.
    m_top = new QHBoxLayout;
    outer->addLayout(m_top);

    BtnSearch = new QPushButton(this);
    BtnSearch->setObjectName(QStringLiteral("BtnSearch"));
    BtnPrint = new QPushButton(QStringLiteral("打印(&P)"), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    Btnexit = new QPushButton(QStringLiteral("关闭(&X)"), this);
    Btnexit->setObjectName(QStringLiteral("Btnexit"));
    // Push buttons in a QDialog are auto-default, so Enter pressed in an input box could click one
    // of them and start a search or close the window.
    for (QPushButton *b : {BtnSearch, BtnPrint, Btnexit})
        b->setAutoDefault(false);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(PageControl1, 1);

    // Each call also adds the tab, so the order of the calls fixes the tab indexes that gridOf and
    // runTab switch on. Reordering them would fill a grid that is not the one showing.
    auto makeGrid = [this](const char *name, const QString &caption, const QList<GridColumn> &columns) {
        auto *g = new DBGridEh(PageControl1);
        g->setObjectName(QString::fromLatin1(name));
        g->setColumns(columns);
        PageControl1->addTab(g, caption);
        return g;
    };
    DBGridEh1 = makeGrid("DBGridEh1", layout.salesCaption, layout.salesColumns);
    DBGridEh2 =
        makeGrid("DBGridEh2", QStringLiteral("会员充值信息"),
                 {
                     {QStringLiteral("czid"), QStringLiteral("充值时间"), 140, ColumnKind::DateTime, FooterKind::Label,
                      QStringLiteral("充值记录合计：")},
                     {QStringLiteral("hykh"), QStringLiteral("会员卡号"), 90, ColumnKind::Text, FooterKind::Count},
                     {QStringLiteral("hyxm"), QStringLiteral("会员姓名"), 80},
                     {QStringLiteral("hyklx"), QStringLiteral("会员卡类型"), 80},
                     {QStringLiteral("hykjb"), QStringLiteral("会员卡级别"), 80},
                     {QStringLiteral("czje"), QStringLiteral("充值金额"), 90, ColumnKind::Money, FooterKind::Sum},
                     {QStringLiteral("yhje"), QStringLiteral("优惠金额"), 90, ColumnKind::Money, FooterKind::Sum},
                     {QStringLiteral("czy"), QStringLiteral("操作员"), 80},
                     {QStringLiteral("bz"), QStringLiteral("备注"), 200},
                 });
    DBGridEh3 =
        makeGrid("DBGridEh3", QStringLiteral("其它收入支出"),
                 {
                     {QStringLiteral("szid"), QStringLiteral("时间"), 140, ColumnKind::DateTime, FooterKind::Label,
                      QStringLiteral("收支记录合计：")},
                     {QStringLiteral("szxm"), QStringLiteral("收支项目"), 110, ColumnKind::Text, FooterKind::Count},
                     {QStringLiteral("szlx"), QStringLiteral("收支类型"), 70},
                     {QStringLiteral("srje"), QStringLiteral("收入金额"), 90, ColumnKind::Money, FooterKind::Sum},
                     {QStringLiteral("zcje"), QStringLiteral("支出金额"), 90, ColumnKind::Money, FooterKind::Sum},
                     {QStringLiteral("czy"), QStringLiteral("操作员"), 80},
                     {QStringLiteral("bz"), QStringLiteral("备注"), 230},
                 });

    // The summary tab.
    auto *summary = new QWidget(PageControl1);
    summary->setObjectName(QStringLiteral("TabSheet4"));
    m_summaryBox = new QVBoxLayout(summary);
    auto *heading = new QLabel(layout.summaryHeading, summary);
    heading->setObjectName(QStringLiteral("LblHeading"));
    heading->setAlignment(Qt::AlignCenter);
    QFont hf = heading->font();
    hf.setPointSize(hf.pointSize() + 6);
    hf.setBold(true);
    heading->setFont(hf);
    m_summaryBox->addWidget(heading);

    auto *who = new QHBoxLayout;
    who->addWidget(new QLabel(layout.periodCaption, summary));
    m_periodLabel = new QLabel(summary);
    m_periodLabel->setObjectName(layout.periodLabel);
    who->addWidget(m_periodLabel);
    who->addSpacing(40);
    who->addWidget(new QLabel(QStringLiteral("操作员："), summary));
    Lblczy = new QLabel(summary);
    Lblczy->setObjectName(QStringLiteral("Lblczy"));
    who->addWidget(Lblczy);
    who->addStretch();
    m_summaryBox->addLayout(who);

    auto *figures = new QGridLayout;
    figures->setHorizontalSpacing(16);
    figures->setVerticalSpacing(12);
    Lblxjxf = figureLabel(summary, "Lblxjxf");
    Lblczkxf = figureLabel(summary, "Lblczkxf");
    Lblhjxf = figureLabel(summary, "Lblhjxf");
    Lblhycz = figureLabel(summary, "Lblhycz");
    Lblqtsr = figureLabel(summary, "Lblqtsr");
    Lblqtzc = figureLabel(summary, "Lblqtzc");
    Lblshouru = figureLabel(summary, "Lblshouru");
    Lblmoney = figureLabel(summary, "Lblmoney");
    const QList<std::pair<QString, QLabel *>> cells = {
        {QStringLiteral("现金消费："), Lblxjxf},   {QStringLiteral("储值卡消费："), Lblczkxf},
        {QStringLiteral("合计消费："), Lblhjxf},   {QStringLiteral("会员充值："), Lblhycz},
        {QStringLiteral("其它收入："), Lblqtsr},   {QStringLiteral("其它支出："), Lblqtzc},
        {QStringLiteral("营业收入："), Lblshouru}, {QStringLiteral("实收现金："), Lblmoney},
    };
    // Three caption and figure pairs to a row, each taking two grid columns. For i = 4 this gives
    // row 1, caption in column 2 and figure in column 3.
    for (int i = 0; i < cells.size(); ++i) {
        auto *caption = new QLabel(cells[i].first, summary);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        figures->addWidget(caption, i / 3, (i % 3) * 2);
        figures->addWidget(cells[i].second, i / 3, (i % 3) * 2 + 1);
    }
    // Columns 0 to 5 hold the pairs; the empty column 6 takes the spare width, so the pairs stay
    // together at the left.
    figures->setColumnStretch(6, 1);
    m_summaryBox->addSpacing(12);
    m_summaryBox->addLayout(figures);
    m_summaryBox->addSpacing(12);
    auto *note = new QLabel(QStringLiteral("说明：营业收入=合计消费+会员充值+其它收入-其它支出；"
                                           "实收现金=现金消费+会员充值+其它收入-其它支出"),
                            summary);
    note->setObjectName(QStringLiteral("LblNote"));
    QPalette red = note->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    note->setPalette(red);
    note->setWordWrap(true);
    m_summaryBox->addWidget(note);
    PageControl1->addTab(summary, QStringLiteral("综合信息"));

    connect(BtnSearch, &QPushButton::clicked, this, [this] { BtnSearchClick(); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(); });
    connect(Btnexit, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the tabs are added: the first addTab changes the current index from -1 to 0,
    // and an earlier connection would start a query while the form is still being built.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { PageControl1Change(index); });
}

// Gives nullptr for the summary tab and for an index outside the tabs, so a caller that may have
// either has to test the result.
DBGridEh *StatisticsForm::gridOf(int tab) const
{
    switch (tab) {
    case SalesTab:
        return DBGridEh1;
    case RechargeTab:
        return DBGridEh2;
    case IncomeExpenseTab:
        return DBGridEh3;
    default:
        return nullptr;
    }
}

void StatisticsForm::BtnSearchClick()
{
    // Only the tab showing is read again. The others keep their old rows until they are switched
    // to, when PageControl1Change reads them.
    runTab(PageControl1->currentIndex());
}

void StatisticsForm::PageControl1Change(int index)
{
    // A click on a tab leaves the focus in the date or time box typed into:
    // what it shows is taken first, as a click on a button, which takes the
    // focus, takes it. A text that is no date or time keeps the tab showing.
    if (!AcceptTypedBoxes(this)) {
        // m_shownTab still names the tab left, as it changes only once the boxes are accepted.
        // Without the blocker, going back to it would call this method again and run a query.
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(m_shownTab);
        return;
    }
    // Stored before the read, so it matches the visible tab even when the query fails.
    m_shownTab = index;
    runTab(index);
}

void StatisticsForm::showFirstTab()
{
    // The blocked signal means that no query runs here and that m_shownTab has to be set by hand.
    // Filling the sales grid is left to the caller.
    const QSignalBlocker block(PageControl1);
    PageControl1->setCurrentIndex(SalesTab);
    m_shownTab = SalesTab;
}

void StatisticsForm::openList(DBGridEh *grid, const criteria::SqlText &list)
{
    // A year of an operator's rows: the first screenful shows at once, the rest as it is read.
    grid->openKeyed(DM->ADOC1(), list.sql, QStringLiteral("id"), list.binds);
    // Its print states the period and operator its rows were read for,
    // whatever the boxes show by then.
    for (int tab = SalesTab; tab < SummaryTab; ++tab)
        if (gridOf(tab) == grid)
            m_queried[tab] = {periodText(), operatorText()};
}

void StatisticsForm::runTab(int tab)
{
    // Exceptions end here, because the callers are Qt slots and an exception must not travel
    // through the event loop. The message is shown after withBusyCursor has been left. An index
    // without a case, such as -1, does nothing.
    try {
        withBusyCursor([&] {
            switch (tab) {
            case SalesTab:
                openList(DBGridEh1, salesList());
                break;
            case RechargeTab:
                openList(DBGridEh2, RechargeList(operatorFilter(), period(), listOrder()));
                break;
            case IncomeExpenseTab:
                openList(DBGridEh3, IncomeExpenseList(operatorFilter(), period(), listOrder()));
                break;
            case SummaryTab:
                runSummary();
                break;
            default:
                break;
            }
        });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void StatisticsForm::runSummary()
{
    // summaryReport prints these two labels, so the paper names the period and operator of the
    // last run, not what the boxes have been changed to since.
    m_periodLabel->setText(periodText());
    Lblczy->setText(operatorText());
    // A year of figures sums hundreds of thousands of rows: beside the window,
    // on the connection kept for reading, whose cache still holds the last
    // sums' pages. While it reads, the page is painted with its figures blank:
    // a switch to this tab then costs the longer of the read and the painting,
    // not both.
    const OperatorFilter czy = operatorFilter();
    // Filter and period are fetched before the read starts, so the reading lambda works on these
    // locals and touches no widget.
    const Period span = period();
    StatFigures figures;
    // The lambda writes into figures by reference. figures is declared before read and so outlives
    // it, and its content may be used only after wait() has returned.
    KeptRead read([&](const QSqlDatabase &db) { figures = ShiftFigures(db, czy, span); });
    // The order here must equal that of texts below, as the two arrays are paired by index; a swap
    // would put a figure under another's caption.
    QLabel *const shown[] = {Lblxjxf, Lblczkxf, Lblhjxf, Lblhycz, Lblqtsr, Lblqtzc, Lblshouru, Lblmoney};
    // A read that has already ended skips the blanking, so the figures change straight from old to
    // new.
    if (!read.ended()) {
        for (QLabel *l : shown)
            l->clear();
        paintSummaryPage();
    }
    read.wait(this);
    m_figures = figures;
    const FigureTexts t = FigureTexts::of(m_figures);
    const QString texts[] = {t.xjxf, t.czkxf, t.hjxf, t.hycz, t.qtsr, t.qtzc, t.shouru, t.money};
    for (size_t i = 0; i < std::size(shown); ++i)
        shown[i]->setText(texts[i]);
}

void StatisticsForm::paintSummaryPage()
{
    QWidget *page = PageControl1->widget(SummaryTab);
    // A page that is missing or hidden has nothing to paint, and the figures are still set once
    // the read is done.
    if (!page || !page->isVisible())
        return;
    // Widgets just shown ask for their first paint, and changed texts for a
    // layout, by posted events: taken first, this paint is the page's only
    // whole one (the figures repaint their own labels when they come).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // A null receiver means all widgets, while the event type keeps other posted events, such as
    // input or timers, from being handled in the middle of a run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    // repaint() draws at once; update() would only queue a paint for an event loop that the caller
    // has not yet returned to.
    page->repaint();
}

StatisticsListPrint StatisticsForm::listPrintOptions(int tab) const
{
    StatisticsListPrint print;
    GridPrintOptions &o = print.options;
    switch (tab) {
    case SalesTab:
        o.title = m_layout.salesPrintTitle;
        break;
    case RechargeTab:
        o.title = QStringLiteral("会员充值信息") + m_layout.titleSuffix;
        break;
    default:
        o.title = QStringLiteral("其它收入支出数据") + m_layout.titleSuffix;
        break;
    }
    // A tab outside the lists gets an empty Queried, which the next statement treats like a list
    // not read yet.
    const Queried &queried = tab >= SalesTab && tab < SummaryTab ? m_queried[tab] : Queried{};
    // An empty stored period means no read has been noted, and the form's current values are used.
    // The operator is chosen by the same test, so both come from the same moment. If a list was
    // read for January and the boxes now say February, January is printed, with the operator of
    // that read.
    print.periodLine = QStringLiteral("统计时间从：") + (queried.period.isEmpty() ? periodText() : queried.period) +
                       Blanks35 + QStringLiteral("操作员：") +
                       (queried.period.isEmpty() ? operatorText() : queried.czy);
    o.titleRule = true;
    o.titleFont = QStringLiteral("宋体");
    o.bodyFont = QStringLiteral("宋体");
    o.fitToPageWidth = true;
    o.colour = true;
    o.stretchRows = true;
    return print;
}

void StatisticsForm::BtnPrintClick()
{
    const int tab = PageControl1->currentIndex();
    if (tab == SummaryTab) {
        printSummary();
        return;
    }
    DBGridEh *grid = gridOf(tab);
    if (!grid || !GridShowsRows(*grid)) {
        // Indexed by tab. The first entry is blank and only keeps the positions right, since the
        // sales text comes from the layout.
        static const QString notices[] = {QString(), QStringLiteral("表格内没有要打印的会员充值数据！"),
                                          QStringLiteral("表格内没有要打印的其它收入支出数据！")};
        Msg::information(tab == SalesTab ? m_layout.salesNothingToPrint : notices[tab]);
        return;
    }
    PrintPreviewStatisticsList(*grid, listPrintOptions(tab), this);
}

ReportTemplate StatisticsForm::summaryReport() const
{
    // Has to come before the template is opened, as ReportPath points into this resource.
    initStatisticsReports();
    ReportTemplate report(ReportPath);
    fillReportHeading(report);
    report.setText(QStringLiteral("Meo_name"), ReadBaseSet(DM->ADOC1()).gs_name);
    report.setText(QStringLiteral("Meo_jbsj"), m_periodLabel->text());
    report.setText(QStringLiteral("Meo_czy"), Lblczy->text());
    // The figures are taken from the label texts rather than from m_figures, so the print has the
    // same rounding and format as the screen. The names must be those of the template's fields.
    const QList<std::pair<const char *, QLabel *>> figures = {
        {"Meo_xjxf", Lblxjxf}, {"Meo_czkxf", Lblczkxf}, {"Meo_hjxf", Lblhjxf},     {"Meo_hycz", Lblhycz},
        {"Meo_qtsr", Lblqtsr}, {"Meo_qtzc", Lblqtzc},   {"Meo_shouru", Lblshouru}, {"Meo_money", Lblmoney},
    };
    for (const auto &[name, label] : figures)
        report.setText(QString::fromLatin1(name), label->text());
    // The print time is fixed when the report is filled, not when it leaves the printer.
    report.setText(QStringLiteral("Meo_PrintTime"), Clock::nowText());
    return report;
}

} // namespace zv::reports
