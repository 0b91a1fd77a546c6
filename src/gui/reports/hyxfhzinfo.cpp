/*
 * Lists members' consumption bills in an upper grid with the goods lines of the current bill
 * below, and prints a single bill or the whole list. FormShow hands the starting list to
 * applySearch, which opens the bills in portions. A change of the current row or of the rows then
 * calls loadLines, which remembers in m_linesOf the bill whose lines were last asked for, to avoid
 * reading them again. The print button opens a menu whose actions build a report, from a bill read
 * anew or from the grid's rows, and preview it.
 */
#include "gui/reports/hyxfhzinfo.h"
#include "gui/reports/reportcolumns.h"

#include "core/util/clock.h"
#include "core/util/currency.h"
#include "gui/reports/querycommands.h"
#include "gui/util/gridreportlines.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include <QAction>
#include <QCursor>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace zv::reports
{
namespace
{

const QString NothingToPrint = QStringLiteral("没有要打印的会员消费汇总数据！");

} // namespace

Tfrmhyxfhzinfo::Tfrmhyxfhzinfo(QWidget *parent) : QueryForm(parent)
{
    loadQueryReports();
    setObjectName(QStringLiteral("frmhyxfhzinfo"));
    setWindowTitle(QStringLiteral("会员消费汇总查询"));
    resize(1000, 640);
    // Other methods use these fields by name: loadLines and reprintReport read xfid, and
    // summaryReport prints the sums of xfje, sdjf, xj and czk, the four columns with a Sum footer.
    setColumns({
        col("xfid", "消费单号", 130, ColumnKind::Text, FooterKind::Label, QStringLiteral("单据合计：")),
        col("xfrq", "消费日期", 140, ColumnKind::DateTime, FooterKind::Count),
        col("hykh", "会员卡号", 90),
        col("hyxm", "会员姓名", 80),
        col("hyklx", "会员卡类型", 80),
        col("hykjb", "会员卡级别", 80),
        col("xfje", "消费金额/次数", 100, ColumnKind::Points, FooterKind::Sum),
        col("sdjf", "所得积分", 80, ColumnKind::Points, FooterKind::Sum),
        col("xj", "现金支付", 90, ColumnKind::Money, FooterKind::Sum),
        col("czk", "充值卡支付", 90, ColumnKind::Money, FooterKind::Sum),
        col("czy", "操作员", 80),
        col("bz", "备注", 150),
    });
    setNothingToExport(QStringLiteral("表格内没有要导出的会员消费汇总数据！"));
    setExportQuestion(QStringLiteral("确实要导出会员消费汇总数据到EXCEL文件吗？"));
    setNothingToPrint(NothingToPrint);

    // The bill grid above, the lines of the current bill under a splitter.
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // The base form has already laid out DBGridEh1; it is taken out so that the splitter can hold
    // it and fill its place.
    layout()->removeWidget(DBGridEh1);
    Splitter1->addWidget(DBGridEh1);
    DBGridEh2 = new DBGridEh(Splitter1);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setColumns({
        col("xfid", "消费单号", 130, ColumnKind::Text, FooterKind::Label, QStringLiteral("商品合计：")),
        col("spid", "商品编号", 90, ColumnKind::Text, FooterKind::Count),
        col("spmc", "商品名称", 150),
        col("lb_name", "商品类别", 90),
        col("dj", "单价", 80, ColumnKind::Money),
        col("sl", "数量", 60, ColumnKind::Integer, FooterKind::Sum),
        col("zk", "折扣", 60, ColumnKind::Points),
        col("zhdj", "折后单价", 80, ColumnKind::Money),
        col("hjje", "合计金额", 90, ColumnKind::Money, FooterKind::Sum),
        col("sdjf", "所得积分", 80, ColumnKind::Points, FooterKind::Sum),
        col("mxbz", "明细备注", 150),
    });
    Splitter1->addWidget(DBGridEh2);
    // Index 0 is the bill grid and 1 the lines. Spare height is shared 3 to 2: of 100 more pixels
    // about 60 go to the bills.
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 2);
    // The cast is unchecked, so the base form's layout must remain a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->addWidget(Splitter1, 1);

    PopupMenu1 = new QMenu(this);
    cgrkmanage_print = PopupMenu1->addAction(QStringLiteral("打印单个会员消费单"));
    cgrkmanage_print->setObjectName(QStringLiteral("cgrkmanage_print"));
    cgrkmanage_printall = PopupMenu1->addAction(QStringLiteral("打印所有会员消费单"));
    cgrkmanage_printall->setObjectName(QStringLiteral("cgrkmanage_printall"));
    connect(cgrkmanage_print, &QAction::triggered, this, [this] { cgrkmanage_printClick(); });
    connect(cgrkmanage_printall, &QAction::triggered, this, [this] { cgrkmanage_printallClick(); });

    // Both signals are needed, as rows can be replaced without the current row moving. This
    // connection belongs to the present selection model: giving the grid another model would mean
    // connecting again.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { loadLines(); });
    connect(DBGridEh1, &DBGridEh::rowsChanged, this, [this] { loadLines(); });
}

void Tfrmhyxfhzinfo::FormShow()
{
    try {
        withBusyCursor([this] { applySearch(BillListStatement()); });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmhyxfhzinfo::applySearch(const criteria::SqlText &statement)
{
    // Years of bills: the first rows show at once, the others as the list scrolls.
    DBGridEh1->openKeyed(DM->ADOC1(), statement.sql, QStringLiteral("id"), statement.binds);
    // Without this, a bill that is current both before and after the search would keep its old
    // lines.
    m_linesOf.clear();
    if (DBGridEh1->dataSet().rowCount() > 0)
        DBGridEh1->setCurrentRow(0);
    // If setCurrentRow has already loaded the lines through the signal, this call finds the same
    // bill and returns at once. It matters when the row did not change or the list is empty.
    loadLines();
}

void Tfrmhyxfhzinfo::loadLines()
{
    // With no current bill the lower grid is closed rather than left showing the lines of an
    // earlier one. m_linesOf keeps its value, which is why the test below also asks whether
    // DBGridEh2 is open.
    if (!DBGridEh1->isOpen() || DBGridEh1->currentRow() < 0) {
        DBGridEh2->close();
        return;
    }
    const QString xfid = DBGridEh1->currentValue(QStringLiteral("xfid")).toString();
    // Rows arriving further down leave the current bill's lines as they are.
    if (DBGridEh2->isOpen() && xfid == m_linesOf)
        return;
    // Set before the read, yet a failure does not block a retry: the handler closes DBGridEh2, so
    // the next call for the same bill reads again.
    m_linesOf = xfid;
    try {
        withBusyCursor([&] {
            const criteria::SqlText lines = BillLinesStatement(xfid);
            DBGridEh2->open(DM->ADOC1(), lines.sql, lines.binds);
        });
    } catch (const std::exception &e) {
        DBGridEh2->close();
        Msg::showException(e);
    }
}

void Tfrmhyxfhzinfo::TBtnPrintClick()
{
    // The menu drops from the button's lower left corner; without a button it opens at the mouse.
    if (auto *b = toolButton(QStringLiteral("TBtnPrint")))
        PopupMenu1->popup(b->mapToGlobal(QPoint(0, b->height())));
    else
        PopupMenu1->popup(QCursor::pos());
}

// Only the bill number comes from the grid; the contents are read from the database at the time of
// printing. The caller must make sure that there is a current row.
ReportTemplate Tfrmhyxfhzinfo::reprintReport() const
{
    const BillReprintForm bill = BillReprint(DM->ADOC1(), DBGridEh1->currentValue(QStringLiteral("xfid")).toString());
    // A count-card bill has its own template. The loop below fills either one, since the keys of
    // bill.form.objects name the template's fields.
    ReportTemplate report(bill.countCard ? QStringLiteral(":/reports/queries/hyxfhzinfo_jcxf.html")
                                         : QStringLiteral(":/reports/queries/hyxfhzinfo_xfd.html"));
    for (auto it = bill.form.objects.cbegin(); it != bill.form.objects.cend(); ++it)
        report.setText(it.key(), it.value());
    report.setLines(QStringLiteral("Band_lines"), bill.form.lines);
    return report;
}

// The count and sums are complete only once the grid has read all its rows, so a caller must wait
// for that first, as cgrkmanage_printallClick does.
ReportTemplate Tfrmhyxfhzinfo::summaryReport() const
{
    ReportTemplate report(QStringLiteral(":/reports/queries/hyxfhzinfo_all.html"));
    // Every bill listed makes a line: read as the pages are laid out, beside the window.
    report.setLineSource(QStringLiteral("Band_lines"), GridReportLines(*DBGridEh1, [](const GridRowValue &value) {
                             // The lambda captures nothing and takes all it needs from value,
                             // because it still runs after this method has returned.
                             QMap<QString, QString> line;
                             for (const char *field : {"xfrq", "hykh", "hyxm", "czy"})
                                 line[QLatin1String(field)] = value(QLatin1String(field)).toString();
                             // The column holds an amount or a number of uses, so decimals are not
                             // forced on it; cash and card payments below get two.
                             line[QStringLiteral("xfje")] =
                                 Currency::fromDb(value(QStringLiteral("xfje"))).toShortest();
                             line[QStringLiteral("sdjf")] =
                                 Currency::fromDb(value(QStringLiteral("sdjf"))).toShortest();
                             line[QStringLiteral("xj")] = Currency::fromDb(value(QStringLiteral("xj"))).toFixed2();
                             line[QStringLiteral("czk")] = Currency::fromDb(value(QStringLiteral("czk"))).toFixed2();
                             return line;
                         }));
    // The sums are those of the list's footer.
    const int rows = DBGridEh1->rowCount();
    const auto sum = [this](const char *field) {
        return Currency::fromDb(GridSum(*DBGridEh1, QString::fromLatin1(field)));
    };
    const Currency xfje = sum("xfje"), sdjf = sum("sdjf"), xj = sum("xj"), czk = sum("czk");
    report.setText(QStringLiteral("Meo_hj"), QStringLiteral("单据总数：") + QString::number(rows));
    report.setText(QStringLiteral("Meo_sumxfje"), xfje.toShortest());
    report.setText(QStringLiteral("Meo_sumsdjf"), sdjf.toShortest());
    report.setText(QStringLiteral("Meo_sumxj"), xj.toFixed2());
    report.setText(QStringLiteral("Meo_sumczk"), czk.toFixed2());
    report.setText(QStringLiteral("Meo_PrintTime"), Clock::nowText());
    return report;
}

void Tfrmhyxfhzinfo::cgrkmanage_printClick()
{
    // A list with rows may still have no current one, and reprintReport needs it.
    if (!gridHasRows() || DBGridEh1->currentRow() < 0) {
        Msg::information(NothingToPrint);
        return;
    }
    try {
        reprintReport().preview(this);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmhyxfhzinfo::cgrkmanage_printallClick()
{
    if (!GridShowsRows(*DBGridEh1)) {
        Msg::information(NothingToPrint);
        return;
    }
    try {
        // The count and the sums are those of the whole list.
        WaitForGridReading(*DBGridEh1);
        ReportTemplate report = summaryReport();
        // The page is set here, not in summaryReport, so another user of that report has to choose
        // its own.
        report.setPage(QPageSize(QPageSize::A4), QPageLayout::Landscape);
        report.preview(this);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmhyxfhzinfo::FormClose()
{
    // DBGridEh2 is this window's own addition, so it is closed here before the base form does its
    // part.
    DBGridEh2->close();
    QueryForm::FormClose();
}

std::unique_ptr<QDialog> Tfrmhyxfhzinfo::createSearchDialog()
{
    return std::make_unique<Tfrmhyxfhzinfo_search>(*this);
}

// The criteria offered and the statement built come from two functions, BillCriteria and
// BillSearchStatement, which have to agree on the criteria.
Tfrmhyxfhzinfo_search::Tfrmhyxfhzinfo_search(Tfrmhyxfhzinfo &owner, QWidget *parent)
    : ConsumptionSearchDialog(
          owner, QStringLiteral("会员消费汇总数据查询"), BillCriteria(),
          [](const criteria::SearchInput &in) { return BillSearchStatement(in); }, parent)
{
    setObjectName(QStringLiteral("frmhyxfhzinfo_search"));
    setChoiceObjectName(QStringLiteral("Cmbfkfs"));
}

} // namespace zv::reports
