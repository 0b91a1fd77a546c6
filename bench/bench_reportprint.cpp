// Printing long lists on the generated shop, each as a user prints it: the
// window opened, its list queried as the user queries it and read to its
// end, then 打印 pressed. The preview is timed until its first page has been
// painted (several runs, the preview closed after each), and until every
// page has been laid out. The raw side reads on the sqlite3 C API the rows
// those pages show, turned into values: the first page's against the first
// page, every row of the list against every page.
//
//   - the bill query (会员消费汇总查询): 打印所有会员消费单, every bill;
//   - the comprehensive statistics (综合统计): the goods tab over the shop's
//     whole decade, every operator;
//   - the shift statistics (交班统计): the bills tab of the busiest operator's year;
//   - the goods purchases (商品采购情况查询): the detail of every receipt;
//   - the recharge records (会员充值记录): every recharge.
//
// The first print of the run has a row of its own: the print copies of the
// fonts are made then, or taken from the cache folder an earlier run kept
// them in.
//
// --only TEXT runs the rows whose operation holds TEXT; --whole-runs N lays
// every page out N times (once unless given).
#include "benchrow.h"
#include "benchshop.h"
#include "rawlist.h"
#include "sqlitewriter.h"

#include "core/util/clock.h"
#include "core/util/printfont.h"
#include "gui/points/hychongzhi_info.h"
#include "gui/reports/hyxfhzinfo.h"
#include "gui/reports/jbtj.h"
#include "gui/reports/listprint.h"
#include "gui/reports/reportcolumns.h"
#include "gui/reports/sprkinfo.h"
#include "gui/reports/zhtj.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/gridprint.h"
#include "gui/util/modal.h"
#include "gui/util/reportpages.h"
#include "gui/util/reportpreview.h"
#include "gui/util/share.h"
#include "gui/util/textorder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <cctype>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace zv;
using namespace zv::bench;
using namespace zv::reports;

namespace
{

// The first rows of the list in its order (all of them when rows is below 0), turned into values.
void rawRows(SqliteFile &db, const std::string &sql, const QVariantList &binds, std::int64_t rows)
{
    Statement st = db.prepare(rows < 0 ? sql : "SELECT * FROM (" + sql + ") LIMIT " + std::to_string(rows));
    bindAll(st, binds);
    st.readRows();
}

// Every key of the list, in its order.
void rawKeys(SqliteFile &db, const std::string &sql, const QVariantList &binds)
{
    Statement st = db.prepare("SELECT id FROM (" + sql + ")");
    bindAll(st, binds);
    std::vector<std::int64_t> keys;
    while (st.step())
        keys.push_back(st.columnInt(0));
}

// The list's count and the sums its footer shows.
void rawTotals(SqliteFile &db, const std::string &sql, const QVariantList &binds, const std::vector<std::string> &sums)
{
    std::string totals = "SELECT count(*)";
    for (const std::string &f : sums)
        totals += ", sum(\"" + f + "\")";
    Statement st = db.prepare(totals + " FROM (" + withoutOrder(sql) + ")");
    bindAll(st, binds);
    st.readRows();
}

// The CPU time the calling thread has used, in milliseconds.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Turns the event loop until done() holds.
void turnUntil(const std::function<bool()> &done)
{
    while (!done()) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

template <typename T> T *child(QObject &o, const char *name)
{
    return o.findChild<T *>(QString::fromLatin1(name));
}

std::string thousands(qint64 n)
{
    return QLocale(QLocale::English).toString(n).toStdString();
}

// One print as the user makes it: press() presses 打印 and the preview opens
// modally. Timed from the press until the preview painted its first page
// and, when whole, until every page was laid out; the preview is closed then.
struct PreviewRun {
    double firstMs = 0;
    double wholeMs = 0;
    double windowCpuMs = 0; // the window thread's own CPU until every page was laid out
    int pages = 0;
};

PreviewRun previewOnce(const std::function<void()> &press, bool whole)
{
    PreviewRun run;
    ModalScript script;
    QElapsedTimer t;
    const double cpuBefore = threadCpuMs();
    script.next([&](QDialog &d) {
        auto &preview = static_cast<ReportPreview &>(d);
        bool shown = false;
        QObject::connect(&preview, &ReportPreview::pageShown, &preview, [&](int page) { shown |= page == 0; });
        turnUntil([&] { return shown; });
        QApplication::processEvents(); // the page painted
        run.firstMs = t.nsecsElapsed() / 1e6;
        if (whole) {
            turnUntil([&] { return preview.isLaidOut(); });
            run.wholeMs = t.nsecsElapsed() / 1e6;
            run.windowCpuMs = threadCpuMs() - cpuBefore;
        }
        run.pages = preview.pageCount();
        d.reject();
    });
    TurnWatch::Counting counting;
    t.start();
    press();
    return run;
}

// One list printed as its window prints it.
struct PrintedList {
    std::string name;     // the operation's name in the table
    const DBGridEh *grid; // the list printed, read to its end
    // The same printed form, for the lines of its first page: made once the
    // first print of the run has been timed, which it would otherwise precede.
    std::function<ReportTemplate()> report;
    std::function<void()> press; // presses 打印
};

// How many lines the form's first page holds.
qsizetype firstPageLines(const ReportTemplate &report)
{
    ReportPages pages(report);
    pages.layOutNext();
    return pages.linesLaidOut();
}

// Times the list's print: `runs` times until the preview painted its first
// page, `wholeRuns` times until every page was laid out. Prints both rows.
void timePrint(const PrintedList &list, SqliteFile &raw, int runs, int wholeRuns)
{
    const std::string sql = list.grid->dataSet().statement().toStdString();
    const QVariantList binds = list.grid->dataSet().binds();
    const int rows = list.grid->rowCount();
    static bool firstOfRun = true;
    if (firstOfRun) {
        // The first print of the run, before anything else is printed: the
        // print copies of the fonts are made (or taken from the cache) meanwhile.
        firstOfRun = false;
        const QString folder = PrintCopyFolder();
        const bool kept = !folder.isEmpty() && !QDir(folder).entryList(QDir::Files).isEmpty();
        TurnWatch::take();
        resetPeakResident();
        const double firstMs = previewOnce(list.press, false).firstMs;
        printRow(list.name + ": the first print of the run (the fonts' print copies " +
                     (kept ? "kept from an earlier run" : "made anew") + "): the preview's first page painted",
                 firstMs, std::nullopt, "< 1000 ms; <= 50 ms a turn", peakResidentMiB());
    }
    const qsizetype firstLines = firstPageLines(list.report());

    std::vector<double> first;
    resetPeakResident();
    for (int i = 0; i < runs; ++i)
        first.push_back(previewOnce(list.press, false).firstMs);
    double peak = peakResidentMiB();
    printRow(list.name + " (" + thousands(rows) + " lines): the preview's first page painted", median(first),
             medianMs(runs, [&] { rawRows(raw, sql, binds, firstLines); }), "< 1000 ms; <= 50 ms a turn", peak);

    if (wholeRuns <= 0)
        return;
    std::vector<double> whole;
    double windowCpuMs = 0;
    double wallMs = 0;
    int pages = 0;
    resetPeakResident();
    for (int i = 0; i < wholeRuns; ++i) {
        const PreviewRun run = previewOnce(list.press, true);
        whole.push_back(run.wholeMs);
        windowCpuMs += run.windowCpuMs;
        wallMs += run.wholeMs;
        pages = run.pages;
    }
    peak = peakResidentMiB();
    printRow(list.name + ": every page laid out (" + thousands(pages) + " pages)", median(whole),
             medianMs(wholeRuns, [&] { rawRows(raw, sql, binds, -1); }), "<= 50 ms a turn", peak);
    printNote(list.name + ": the first page holds " + std::to_string(firstLines) +
              " lines; while the pages were laid out the window thread used " +
              std::to_string(qRound(windowCpuMs * 100 / std::max(1.0, wallMs))) + " % of a core");
}

// Shows a window as its menu command does.
void showWindow(QWidget &w)
{
    w.resize(1024, 768);
    w.show();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp bench(argc, argv);
    const int runs = bench.runs;
    int wholeRuns = 1;
    QString only;
    for (int i = 1; i + 1 < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--whole-runs"))
            wholeRuns = QString::fromLocal8Bit(argv[i + 1]).toInt();
        else if (arg == QLatin1String("--only"))
            only = QString::fromLocal8Bit(argv[i + 1]);
    }
    const auto wanted = [&](const char *operation) {
        return only.isEmpty() || QString::fromUtf8(operation).contains(only);
    };
    BenchShop shop(bench.folder);
    SqliteFile raw(shopMainFile(bench.folder).toStdString(), SQLITE_OPEN_READONLY);
    registerListTextCollation(raw.handle());
    fixTodayAtLastLog(raw);
    const QDate today = Clock::today();
    const QString administrator = share::CurrentOperator;

    // ---- The bill query: 打印所有会员消费单 of every bill ----------------------------
    if (wanted("bill query: print every bill (打印所有会员消费单)")) {
        Tfrmhyxfhzinfo w;
        w.show();
        // The list read to its end, its count and sums in the footer, as the user sees it before printing.
        untilListRead(*w.grid());
        QAction *printAll = w.findChild<QAction *>(QStringLiteral("cgrkmanage_printall"));
        const auto report = [&] {
            ReportTemplate summary = w.summaryReport();
            summary.setPage(QPageSize(QPageSize::A4), QPageLayout::Landscape);
            return summary;
        };
        timePrint({"bill query: print every bill (打印所有会员消费单)", w.grid(), report, [&] { printAll->trigger(); }},
                  raw, runs, wholeRuns);
    }

    // ---- The comprehensive statistics: the goods tab over the whole decade ---------
    if (wanted("comprehensive statistics (综合统计): the goods tab over the whole decade")) {
        const QDate first = [&] {
            Statement st = raw.prepare("SELECT min(xfrq) FROM xfsp");
            return st.step() ? QDate::fromString(QString::fromStdString(st.columnText(0)).left(10), Qt::ISODate)
                             : today.addYears(-10);
        }();
        Tfrmzhtj w;
        showWindow(w);
        child<QComboBox>(w, "Cmbczy")->setCurrentIndex(0);
        child<QDateEdit>(w, "DatePicker1")->setDate(first);
        child<QDateEdit>(w, "DatePicker2")->setDate(today);
        QElapsedTimer read;
        read.start();
        child<QPushButton>(w, "BtnSearch")->click();
        auto *goods = child<DBGridEh>(w, "DBGridEh1");
        untilListRead(*goods);
        printNote("comprehensive statistics: the goods tab from " + first.toString(Qt::ISODate).toStdString() + " to " +
                  today.toString(Qt::ISODate).toStdString() + " read its " + thousands(goods->rowCount()) +
                  " keys and footer in " + std::to_string(qRound(read.nsecsElapsed() / 1e6)) +
                  " ms after 统计 (a print asked for before waits for them)");
        TurnWatch::take();
        const auto press = [&] { child<QPushButton>(w, "BtnPrint")->click(); };
        const auto report = [&] { return StatisticsListReport(*goods, w.listPrintOptions(StatisticsForm::SalesTab)); };
        timePrint({"comprehensive statistics (综合统计): the goods tab over the whole decade", goods, report, press},
                  raw, runs, wholeRuns);

        // 打印 pressed as soon as 统计 has shown the first screen: the print
        // states the footer's count and sums, and waits for the list's keys.
        const std::string sql = goods->dataSet().statement().toStdString();
        const QVariantList binds = goods->dataSet().binds();
        std::vector<std::string> sums;
        for (const GridColumn &c : goods->gridColumns())
            if (c.footer == FooterKind::Sum)
                sums.push_back(c.field.toStdString());
        const qsizetype firstLines = firstPageLines(report());
        std::vector<double> early;
        resetPeakResident();
        for (int i = 0; i < runs; ++i) {
            child<QPushButton>(w, "BtnSearch")->click();
            QApplication::processEvents(); // the first screen
            early.push_back(previewOnce(press, false).firstMs);
        }
        const double peak = peakResidentMiB();
        printRow("comprehensive statistics: the goods tab over the whole decade, 打印 pressed as soon as 统计 showed "
                 "the first screen: the preview's first page painted",
                 median(early),
                 medianMs(runs,
                          [&] {
                              rawKeys(raw, sql, binds);
                              rawTotals(raw, sql, binds, sums);
                              rawRows(raw, sql, binds, firstLines);
                          }),
                 "< 1000 ms; <= 50 ms a turn", peak);
    }

    // ---- The shift statistics: the busiest operator's year of bills ----------------
    if (wanted("shift statistics (交班统计): the bills of a year")) {
        const QString busiest = [&] {
            Statement st =
                raw.prepare("SELECT czy FROM xfxx WHERE xfrq>=? GROUP BY czy ORDER BY count(*) DESC LIMIT 1");
            st.bind(1, (today.addDays(-364).toString(Qt::ISODate) + QStringLiteral(" 00:00:00")).toStdString());
            return st.step() ? QString::fromStdString(st.columnText(0)) : administrator;
        }();
        share::CurrentOperator = busiest;
        {
            Tfrmjbtj w;
            showWindow(w);
            child<QDateEdit>(w, "DatePicker1")->setDate(today.addDays(-364));
            child<QTimeEdit>(w, "TimePicker1")->setTime(QTime(0, 0, 0));
            child<QDateEdit>(w, "DatePicker2")->setDate(today);
            child<QTimeEdit>(w, "TimePicker2")->setTime(QTime(23, 59, 59));
            child<QPushButton>(w, "BtnSearch")->click();
            auto *bills = child<DBGridEh>(w, "DBGridEh1");
            untilListRead(*bills);
            TurnWatch::take();
            timePrint({"shift statistics (交班统计): the bills of a year of " + busiest.toStdString(), bills,
                       [&] { return StatisticsListReport(*bills, w.listPrintOptions(StatisticsForm::SalesTab)); },
                       [&] { child<QPushButton>(w, "BtnPrint")->click(); }},
                      raw, runs, wholeRuns);
        }
        share::CurrentOperator = administrator;
    }

    // ---- The goods purchases: the detail of every receipt --------------------------
    if (wanted("goods purchases (商品采购情况查询): the detail of every receipt")) {
        Tfrmsprkinfo w;
        showWindow(w);
        untilListRead(*w.grid());
        TurnWatch::take();
        timePrint({"goods purchases (商品采购情况查询): the detail of every receipt", w.grid(),
                   [&] { return GridReport(*w.grid(), printed(QStringLiteral("商品采购明细情况一览"))); },
                   [&] { child<QToolButton>(w, "TBtnPrint")->click(); }},
                  raw, runs, wholeRuns);
    }

    // ---- The recharge records: every recharge --------------------------------------
    if (wanted("recharge records (会员充值记录): every recharge")) {
        points::Tfrmhychongzhi_info w(points::RechargeHistoryOfMember::No);
        showWindow(w);
        untilListRead(*w.grid());
        TurnWatch::take();
        GridPrintOptions options;
        options.title = QStringLiteral("会员充值记录");
        options.titleRule = true;
        timePrint({"recharge records (会员充值记录): every recharge", w.grid(),
                   [&] { return GridReport(*w.grid(), options); },
                   [&] { child<QToolButton>(w, "TBtnPrint")->click(); }},
                  raw, runs, wholeRuns);
    }

    printNote("printed lists: the pages are laid out on a thread beside the window, the pages after the next guessed "
              "ahead on the cores left free");
    return 0;
}
