// Printing every bill of the bill query (会员消费汇总查询, 打印所有会员消费单)
// on the generated shop: the print menu's command runs on the whole list, and
// the preview is timed until its first page has been painted, and until every
// page has been laid out. The raw side reads on the sqlite3 C API the rows
// those pages show, turned into values: the first page's against the first
// page, every row of the list against the whole document.
#include "benchrow.h"
#include "benchshop.h"
#include "sqlitewriter.h"

#include "reports/hyxfhzinfo.h"
#include "util/dbgrideh.h"
#include "util/modal.h"
#include "util/reportpages.h"
#include "util/reportpreview.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

using namespace zv;
using namespace zv::bench;
using namespace zv::reports;

namespace
{

void bindAll(Statement &st, const QVariantList &binds)
{
    int i = 1;
    for (const QVariant &v : binds) {
        if (v.typeId() == QMetaType::QString)
            st.bind(i, v.toString().toStdString());
        else
            st.bind(i, static_cast<std::int64_t>(v.toLongLong()));
        ++i;
    }
}

// The first rows of the list in its order (all of them when rows is below 0), turned into values.
void rawRows(SqliteFile &db, const std::string &sql, const QVariantList &binds, std::int64_t rows)
{
    Statement st = db.prepare(rows < 0 ? sql : "SELECT * FROM (" + sql + ") LIMIT " + std::to_string(rows));
    bindAll(st, binds);
    st.readRows();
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

} // namespace

int main(int argc, char **argv)
{
    const BenchApp bench(argc, argv);
    const int runs = bench.runs;
    // The whole document of a decade's bills is laid out this many times (once unless given).
    int wholeRuns = 1;
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--whole-runs"))
            wholeRuns = QString::fromLocal8Bit(argv[i + 1]).toInt();
    BenchShop shop(bench.folder);
    SqliteFile raw(shopMainFile(bench.folder).toStdString(), SQLITE_OPEN_READONLY);

    Tfrmhyxfhzinfo w;
    w.show();
    // The list read to its end, its count and sums in the footer, as the user sees it before printing.
    untilListRead(*w.grid());
    QAction *printAll = w.findChild<QAction *>(QStringLiteral("cgrkmanage_printall"));
    const int bills = w.grid()->rowCount();
    const std::string sql = w.grid()->dataSet().statement().toStdString();
    const QVariantList binds = w.grid()->dataSet().binds();

    // How many bills the first page holds, for the raw side.
    qsizetype firstLines = 0;
    {
        ReportTemplate report = w.summaryReport();
        report.setPage(QPageSize(QPageSize::A4), QPageLayout::Landscape);
        ReportPages pages(report);
        pages.layOutNext();
        firstLines = pages.linesLaidOut();
    }

    // Prints every bill; stops at the first page painted or at the last page laid out.
    const auto print = [&](bool whole, double *firstMs, double *wholeMs, int *pageCount) {
        ModalScript script;
        QElapsedTimer t;
        script.next([&](QDialog &d) {
            auto &preview = static_cast<ReportPreview &>(d);
            bool shown = false;
            QObject::connect(&preview, &ReportPreview::pageShown, &preview, [&](int page) { shown |= page == 0; });
            turnUntil([&] { return shown; });
            QApplication::processEvents(); // the page painted
            *firstMs = t.nsecsElapsed() / 1e6;
            if (whole) {
                turnUntil([&] { return preview.isLaidOut(); });
                *wholeMs = t.nsecsElapsed() / 1e6;
            }
            *pageCount = preview.pageCount();
            d.reject();
        });
        TurnWatch::Counting counting;
        t.start();
        printAll->trigger();
    };

    std::vector<double> first;
    int pages = 0;
    resetPeakResident();
    for (int i = 0; i < runs; ++i) {
        double f = 0, all = 0;
        print(false, &f, &all, &pages);
        first.push_back(f);
    }
    double peak = peakResidentMiB();
    printRow("bill query: print every bill (打印所有会员消费单, " + std::to_string(bills) +
                 " bills): the preview's first page painted",
             median(first), medianMs(runs, [&] { rawRows(raw, sql, binds, firstLines); }), "< 1000 ms; <= 50 ms a turn",
             peak);

    std::vector<double> whole;
    resetPeakResident();
    for (int i = 0; i < wholeRuns; ++i) {
        double f = 0, all = 0;
        print(true, &f, &all, &pages);
        whole.push_back(all);
    }
    peak = peakResidentMiB();
    printRow("bill query: print every bill: every page laid out (" + std::to_string(pages) + " pages)", median(whole),
             medianMs(wholeRuns, [&] { rawRows(raw, sql, binds, -1); }), "<= 50 ms a turn", peak);
    printNote("print every bill: the first page holds " + std::to_string(firstLines) +
              " bills; the pages are laid out on a thread beside the window, the pages after the next guessed ahead on "
              "the cores left free");
    return 0;
}
