// The statistics and query windows on the generated shop.
//
// Each window is opened as its menu command opens it (offscreen) and timed
// until its first result is shown, and for the long lists until their
// footer's count and sums have arrived. The raw side runs on the sqlite3 C
// API the statements the window ran (read back from its grids, so that both
// sides do the same work): a first page against a first page (the first
// keys and a screenful of rows by them), every key and the footer against
// every key and the footer, and a list read whole against the same rows read
// whole.
#include "benchrow.h"
#include "benchshop.h"
#include "rawlist.h"
#include "sqlitewriter.h"

#include "core/reports/consumptionqueries.h"
#include "core/reports/purchasequery.h"
#include "core/reports/rankings.h"
#include "core/reports/statistics.h"
#include "core/util/clock.h"
#include "core/util/zvdata.h"
#include "gui/app/subsystems.h"
#include "gui/reports/hyxfhzinfo.h"
#include "gui/reports/hyxfmxinfo.h"
#include "gui/reports/jbtj.h"
#include "gui/reports/rankingform.h"
#include "gui/reports/sprkinfo.h"
#include "gui/reports/spxfhzinfo.h"
#include "gui/reports/spxfmxinfo.h"
#include "gui/reports/zhtj.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/share.h"
#include "gui/util/textorder.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimeEdit>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace zv;
using namespace zv::bench;
using namespace zv::reports;

namespace
{

// The raw side asks for FirstKeys + 1 = 10001 keys. Both constants have to follow the grid's own
// reading, or the two sides of a first-page row no longer do the same work.
constexpr int FirstKeys = 10000; // the keys a keyed list reads when it opens, and one more
constexpr int KeyBlock = 256;    // the rows it reads by them at once

// A keyed list's first page: its first keys, then a block of rows by them.
void rawFirstPage(SqliteFile &db, const std::string &sql, const QVariantList &binds, const std::string &key = "id")
{
    // The statement is wrapped whole, with its ORDER BY inside, so the limit cuts the list in the
    // order the user sees. A list of 300 rows gives 300 keys, one of 50000 gives 10001.
    Statement keys = db.prepare("SELECT \"" + key + "\" FROM (" + sql + ") LIMIT " + std::to_string(FirstKeys + 1));
    bindAll(keys, binds);
    std::vector<std::int64_t> first;
    while (keys.step())
        first.push_back(keys.columnInt(0));
    keys.reset();
    // A list of 40 keys is fetched with 40 marks, one of 10001 keys with 256.
    const size_t shown = std::min<size_t>(first.size(), KeyBlock);
    std::string marks;
    // One mark for each key, with a comma before each but the first: three keys give ?,?,?.
    for (size_t i = 0; i < shown; ++i)
        marks += i ? ",?" : "?";
    // An empty list has no rows to fetch by key, so its raw time is that of the key read alone.
    if (shown == 0)
        return;
    // The rows are picked by key here and their order does not matter to the measurement, so the
    // list is not sorted a second time.
    Statement rows = db.prepare("SELECT * FROM (" + withoutOrder(sql) + ") WHERE \"" + key + "\" IN (" + marks + ")");
    bindAll(rows, binds);
    // Bind positions count from 1 and the list's own values come first, since its text stands
    // before the marks. With 2 list values the first key goes to position 3.
    for (size_t i = 0; i < shown; ++i)
        rows.bind(binds.size() + static_cast<int>(i) + 1, first[i]);
    rows.readRows();
}

// Every key of the list and its footer's count and sums.
void rawAllKeysAndFooter(SqliteFile &db, const std::string &sql, const QVariantList &binds,
                         const std::vector<std::string> &sums, const std::string &key = "id")
{
    // Unlike the first page there is no limit: the list is walked to its end in its order.
    Statement keys = db.prepare("SELECT \"" + key + "\" FROM (" + sql + ")");
    bindAll(keys, binds);
    // The keys are stored and not merely stepped over, so the raw time includes the memory a key
    // list needs.
    std::vector<std::int64_t> all;
    while (keys.step())
        all.push_back(keys.columnInt(0));
    keys.reset();
    // Builds one statement for the whole footer: sums of a and b give SELECT count(*), sum("a"),
    // sum("b"). Without sums the count stands alone. The quotes make each field an identifier,
    // whatever characters it holds.
    std::string totals = "SELECT count(*)";
    for (const std::string &f : sums)
        totals += ", sum(\"" + f + "\")";
    // Count and sums are the same in any order, so this second pass over the list does without the
    // sort.
    Statement t = db.prepare(totals + " FROM (" + withoutOrder(sql) + ")");
    bindAll(t, binds);
    t.readRows();
}

// Reads a statement to its end in its own order and turns each row into values. It serves the
// lists that are not read by key: period figures, rankings, summed lists and the lines of a bill.
void rawWhole(SqliteFile &db, const std::string &sql, const QVariantList &binds)
{
    Statement st = db.prepare(sql);
    bindAll(st, binds);
    st.readRows();
}

// The three sums of a period's figures, by the statements the program runs.
void rawFigureSums(SqliteFile &db, const ShiftFigureStatements &s)
{
    // The loop goes over pointers because a braced list of the statements themselves would copy
    // their texts and binds inside the measured time.
    for (const criteria::SqlText *text : {&s.bills, &s.recharges, &s.entries})
        rawWhole(db, text->sql.toStdString(), text->binds);
}

// The fields a grid sums in its footer, in column order, as rawAllKeysAndFooter takes them.
// Columns with another kind of footer are left out; the row count needs no entry, as the totals
// statement has it already.
std::vector<std::string> sumFields(const DBGridEh &grid)
{
    std::vector<std::string> out;
    for (const GridColumn &c : grid.gridColumns())
        if (c.footer == FooterKind::Sum)
            out.push_back(c.field.toStdString());
    return out;
}

// Runs the event loop until the grid has finished reading, and returns at once if it is not
// reading. Each pass sleeps until an event comes instead of spinning, so the end of the read has
// to reach this thread as an event for the loop to see it.
void settle(const DBGridEh &grid)
{
    while (grid.isReading())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Counts the paints a window's widgets get.
class PaintCount : public QObject
{
public:
    // The filter sits on the application, not on the window, because a filter on the window would
    // not see the paints of its child widgets.
    explicit PaintCount(QWidget &w) : m_window(w) { qApp->installEventFilter(this); }
    ~PaintCount() override { qApp->removeEventFilter(this); }
    PaintCount(const PaintCount &) = delete;
    PaintCount &operator=(const PaintCount &) = delete;
    int paints() const { return m_paints; }

protected:
    // Sees the events of every object in the application's main thread while the count exists, so
    // the cheap test of the type comes first and the cast is made only once the object is known to
    // be a widget. Comparing window() leaves out paints of other top-level windows.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == &m_window)
            ++m_paints;
        // False lets the event go on to its widget. True would swallow it, and the paint being
        // timed would not happen.
        return false;
    }

private:
    QWidget &m_window;
    int m_paints = 0;
};

// Until the window has painted what it shows now, as its own event loop
// paints it: the events posted meanwhile first (widgets just shown ask for
// their update by a posted event, texts changed ask for a layout), then one
// paint. A paint forced before those events would be followed by a second
// one when they arrive, which no user's window does. Where nothing asked for
// a paint, the window is painted once all the same.
void paint(QWidget &w)
{
    // Counting has to begin before the events are run, or a paint made in the first pass would be
    // missed and the window painted a second time below.
    const PaintCount count(w);
    QApplication::processEvents();
    // The second pass takes up what the handlers of the first one posted, such as the update that
    // follows a new layout.
    QApplication::processEvents();
    // repaint() paints before it returns, so the time read after this function includes the
    // drawing in either case.
    if (count.paints() == 0)
        w.repaint();
}

// Finds a widget by type and object name, at any depth below o, and gives null when none matches.
// The callers use the result unchecked, so a widget renamed in its window has to be renamed here
// as well.
template <typename T> T *child(QObject &o, const char *name)
{
    return o.findChild<T *>(QString::fromLatin1(name));
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp bench(argc, argv);
    const int runs = bench.runs;
    // --only TEXT: only the rows whose operation holds TEXT (e.g. "ranking").
    QString only;
    // The bound leaves room for a value: --only as the last argument is ignored. When it is given
    // twice, the later one counts.
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--only"))
            only = QString::fromLocal8Bit(argv[i + 1]);
    // The match is case-sensitive and tests the text each block passes, which for the two
    // statistics blocks is shorter than the rows they print. "shift" selects the shift rows, while
    // "the eight figures" selects none.
    const auto wanted = [&](const QString &operation) { return only.isEmpty() || operation.contains(only); };
    BenchShop shop(bench.folder);
    // A connection of its own beside the program's, opened read-only so that the raw side cannot
    // change the shop it measures.
    SqliteFile raw(shopMainFile(bench.folder).toStdString(), SQLITE_OPEN_READONLY);
    // SQLite refuses to prepare a statement that sorts by a collation the connection does not
    // know, so this comes before any list statement is run here.
    registerListTextCollation(raw.handle());
    // Has to come before Clock::today() is read below, since the periods are all counted back from
    // that day.
    fixTodayAtLastLog(raw);
    registerSubsystems();
    const QDate today = Clock::today();
    // Kept to be put back after the shift statistics, which run as another operator.
    const QString administrator = share::CurrentOperator;
    double peak = 0;

    // ---- Shift statistics: the operator of the most bills in the last year ----------
    const QString busiest = [&] {
        Statement st = raw.prepare("SELECT czy FROM xfxx WHERE xfrq>=? GROUP BY czy ORDER BY count(*) DESC LIMIT 1");
        // Both ends count, so 364 days back makes 365 days: for a today of 2023-12-31 this gives
        // 2023-01-01 00:00:00. Texts of this form sort by time, so the comparison in the query
        // works on them directly.
        const std::string from =
            (today.addDays(-364).toString(Qt::ISODate) + QStringLiteral(" 00:00:00")).toStdString();
        st.bind(1, from);
        // With no bill in that year the query has no row, and the operator signed in so far is
        // used.
        return st.step() ? QString::fromStdString(st.columnText(0)) : administrator;
    }();
    // Set before any shift window is made. The raw figures below name the same operator
    // explicitly, so the two have to agree.
    share::CurrentOperator = busiest;
    printNote("statistics: the shift of " + busiest.toStdString() +
              ", the operator of the most bills in the last year");
    for (const int days : {1, 365}) {
        // The text tested does not depend on the span, so one refusal ends the loop.
        if (!wanted(QStringLiteral("shift statistics")))
            break;
        const std::string span = days == 1 ? "a day" : "a year";
        std::unique_ptr<Tfrmjbtj> w;
        // Brings up a window with its period set, outside the timed part. The new window is built
        // before the assignment destroys the one of the run before.
        auto open = [&] {
            w = std::make_unique<Tfrmjbtj>();
            w->resize(1024, 768);
            w->show();
            QApplication::processEvents();
            // 1 - days counts today in: 1 gives today itself, 365 gives the day 364 days back.
            child<QDateEdit>(*w, "DatePicker1")->setDate(today.addDays(1 - days));
            child<QTimeEdit>(*w, "TimePicker1")->setTime(QTime(0, 0, 0));
            child<QDateEdit>(*w, "DatePicker2")->setDate(today);
            child<QTimeEdit>(*w, "TimePicker2")->setTime(QTime(23, 59, 59));
        };
        // The same bounds as the date and time fields get in open(). A change to one has to be
        // made to the other, or the raw side sums another period.
        const Period period =
            MomentPeriod(QDateTime(today.addDays(1 - days), QTime(0, 0, 0)), QDateTime(today, QTime(23, 59, 59)));
        // Each run gets a new window from open(), so its figures cannot be left over from an
        // earlier run. The measured step is the change to the tab and its paint.
        const Timing figures = medianOfSteps(
            runs, open,
            [&] {
                child<QTabWidget>(*w, "PageControl1")->setCurrentIndex(StatisticsForm::SummaryTab);
                paint(*w);
            },
            &peak);
        const ShiftFigureStatements figureStatements = ShiftFigureStatementsOf(busiest, period);
        const Timing rawFigures = medianMs(runs, [&] { rawFigureSums(raw, figureStatements); });
        printRow("shift statistics: the eight figures of " + span + " (综合信息 tab)", figures, rawFigures, "< 200 ms",
                 peak);

        // The sales list of the period: first page, then every key and the footer.
        DBGridEh *sales = nullptr;
        // Both series are read from one clock in the same run, so a footer time contains the
        // first-screen time: 60 ms to the first screen and 240 ms more for the rest are kept as 60
        // and 300.
        std::vector<double> firstRuns, footerRuns;
        resetPeakResident();
        for (int i = 0; i < runs; ++i) {
            open();
            sales = child<DBGridEh>(*w, "DBGridEh1");
            // QTabWidget signals a change only when the index really changes, so another tab is
            // selected first. With the grid closed as well, going back to the sales tab has to
            // read the list anew.
            child<QTabWidget>(*w, "PageControl1")->setCurrentIndex(StatisticsForm::RechargeTab);
            sales->close();
            TurnWatch::Counting counting;
            QElapsedTimer t;
            t.start();
            child<QTabWidget>(*w, "PageControl1")->setCurrentIndex(StatisticsForm::SalesTab);
            paint(*w);
            firstRuns.push_back(t.nsecsElapsed() / 1e6);
            settle(*sales);
            // Painted once more so that the time includes showing the footer that came in while
            // the keys were read.
            paint(*w);
            footerRuns.push_back(t.nsecsElapsed() / 1e6);
        }
        peak = peakResidentMiB();
        // Taken before the raw side runs, and handed back before each of the two rows below,
        // because both describe these same runs.
        const TurnFigures salesTurns = TurnWatch::take();
        // sales points into the window of the last run, which is still open. Statement, binds and
        // sums are copied out before that window is closed, and at least one run must have been
        // made.
        const std::string sql = sales->dataSet().statement().toStdString();
        const QVariantList salesBinds = sales->dataSet().binds();
        const std::vector<std::string> sums = sumFields(*sales);
        TurnWatch::keep(salesTurns);
        printRow("shift statistics: the bills of " + span + ", first screen", median(firstRuns),
                 medianMs(runs, [&] { rawFirstPage(raw, sql, salesBinds); }), "< 200 ms", peak);
        TurnWatch::keep(salesTurns);
        printRow("shift statistics: the bills of " + span + ", every row's key and the footer", median(footerRuns),
                 medianMs(runs, [&] { rawAllKeysAndFooter(raw, sql, salesBinds, sums); }), "-", peak);
        w.reset();
    }
    // The windows from here on are opened under the operator the program started with.
    share::CurrentOperator = administrator;

    // ---- Comprehensive statistics: a year of every operator, every tab ------------
    if (wanted(QStringLiteral("comprehensive statistics"))) {
        std::unique_ptr<Tfrmzhtj> w;
        std::vector<double> firstRuns, footerRuns;
        resetPeakResident();
        const char *grids[] = {"DBGridEh1", "DBGridEh2", "DBGridEh3"};
        for (int i = 0; i < runs; ++i) {
            w = std::make_unique<Tfrmzhtj>();
            w->resize(1024, 768);
            w->show();
            QApplication::processEvents();
            // The first entry has to be the one for every operator, to match the raw figures,
            // which are asked for without an operator.
            child<QComboBox>(*w, "Cmbczy")->setCurrentIndex(0);
            child<QDateEdit>(*w, "DatePicker1")->setDate(today.addDays(-364));
            child<QDateEdit>(*w, "DatePicker2")->setDate(today);
            auto *tabs = child<QTabWidget>(*w, "PageControl1");
            {
                // Moves to the summary tab without a signal, so its figures are not computed
                // before the clock starts, and the first timed step to the sales tab is a real
                // change. The block ends with this scope, since the timed changes need the signal.
                const QSignalBlocker block(tabs);
                tabs->setCurrentIndex(StatisticsForm::SummaryTab);
            }
            TurnWatch::Counting counting;
            QElapsedTimer t;
            t.start();
            double first = 0;
            // A click on each tab runs its statement (the summary tab's figures last).
            for (int tab = StatisticsForm::SalesTab; tab <= StatisticsForm::SummaryTab; ++tab) {
                // A clock for each tab beside the one for the whole run: tabs of 50, 30 and 40 ms
                // add 120 ms to first. The row prints this sum, while its target is stated for a
                // single tab.
                QElapsedTimer one;
                one.start();
                tabs->setCurrentIndex(tab);
                paint(*w);
                first += one.nsecsElapsed() / 1e6;
            }
            firstRuns.push_back(first);
            // The tabs were changed without waiting for the lists to be read to their ends, so
            // several grids may still be reading here. Waiting for them one after another ends
            // when the slowest is done.
            for (const char *g : grids)
                settle(*child<DBGridEh>(*w, g));
            paint(*w);
            footerRuns.push_back(t.nsecsElapsed() / 1e6);
        }
        peak = peakResidentMiB();
        const TurnFigures turns = TurnWatch::take();
        // What the raw side needs of one tab's list, copied so that the measured raw runs do not
        // touch the window.
        struct List {
            std::string sql;
            QVariantList binds;
            std::vector<std::string> sums;
        };
        std::vector<List> lists;
        for (const char *g : grids) {
            const DBGridEh *grid = child<DBGridEh>(*w, g);
            lists.push_back({grid->dataSet().statement().toStdString(), grid->dataSet().binds(), sumFields(*grid)});
        }
        // The same days as the two date pickers were given above.
        const Period period = DayPeriod(today.addDays(-364), today);
        // No operator given stands for all of them, as the choice in the combo box does.
        const ShiftFigureStatements figureStatements = ShiftFigureStatementsOf(std::nullopt, period);
        auto rawFigures = [&] { rawFigureSums(raw, figureStatements); };
        TurnWatch::keep(turns);
        printRow("comprehensive statistics: a year of every operator, each tab's first screen and the figures",
                 median(firstRuns),
                 medianMs(runs,
                          [&] {
                              // The raw side does in one run what the tab changes did: a first
                              // page for each list, then the figures.
                              for (const List &l : lists)
                                  rawFirstPage(raw, l.sql, l.binds);
                              rawFigures();
                          }),
                 "< 200 ms a tab", peak);
        TurnWatch::keep(turns);
        printRow("comprehensive statistics: a year of every operator, every tab read with its footer",
                 median(footerRuns),
                 medianMs(runs,
                          [&] {
                              for (const List &l : lists)
                                  rawAllKeysAndFooter(raw, l.sql, l.binds, l.sums);
                              rawFigures();
                          }),
                 "-", peak);
        w.reset();
    }

    // ---- Rankings over all time -----------------------------------------------------
    {
        struct Ranking {
            const char *operation;
            // A maker and not a finished window, because building the window belongs to the time
            // measured.
            std::function<std::unique_ptr<RankingForm>()> make;
        };
        const std::vector<Ranking> rankings = {
            {"ranking: goods by quantity sold, all time, top 10", [] { return std::make_unique<Tfrmspxfsl_index>(); }},
            {"ranking: members by spending, all time, top 10", [] { return std::make_unique<Tfrmhyxfje_index>(); }},
            {"ranking: gifts by quantity redeemed, all time, top 10",
             [] { return std::make_unique<Tfrmspdhsl_index>(); }},
            {"ranking: members by points redeemed, all time, top 10",
             [] { return std::make_unique<Tfrmhyjfdh_index>(); }},
            {"ranking: members by recharges, all time, top 10", [] { return std::make_unique<Tfrmhyljcz_index>(); }},
        };
        for (const Ranking &r : rankings) {
            if (!wanted(QString::fromUtf8(r.operation)))
                continue;
            std::unique_ptr<RankingForm> w;
            // Closing the previous window is the preparation, so its cost stays out of the
            // measured step, which goes from construction to the first paint. The last run's
            // window stays open, and its kind() is needed for the raw statement.
            const Timing program = medianOfSteps(
                runs, [&] { w.reset(); },
                [&] {
                    w = r.make();
                    w->resize(1024, 768);
                    w->show();
                    paint(*w);
                },
                &peak);
            // The window shows the ranking's rows; its statement is the core's.
            const criteria::SqlText statement = RankingStatement(w->kind(), 10);
            const std::string sql = statement.sql.toStdString();
            const QVariantList binds = statement.binds;
            printRow(r.operation, program, medianMs(runs, [&] { rawWhole(raw, sql, binds); }), "< 200 ms", peak);
        }
    }

    // ---- Query windows: first page and footer ---------------------------------------
    {
        struct Query {
            const char *operation;
            std::function<std::unique_ptr<QueryForm>()> make;
            // Decides how the list is measured: a keyed one by its first screen and again when all
            // keys and the footer are in, any other one as a whole.
            bool keyed;
            // A list computed beside the window: the statement it computes.
            std::optional<criteria::SqlText> summed;
        };
        // Keyed lists carry no statement, as theirs is read back from the grid. The two summed
        // lists bring their own, composed with no criteria, so that the raw side sums everything.
        const std::vector<Query> queries = {
            {"query: bills (会员消费汇总查询) with the newest bill's lines",
             [] { return std::make_unique<Tfrmhyxfhzinfo>(); }, true, std::nullopt},
            {"query: member consumption details (会员消费明细查询)", [] { return std::make_unique<Tfrmhyxfmxinfo>(); },
             true, std::nullopt},
            {"query: goods consumption details (商品消费明细查询)", [] { return std::make_unique<Tfrmspxfmxinfo>(); },
             true, std::nullopt},
            {"query: consumption summed by goods (商品消费汇总查询)", [] { return std::make_unique<Tfrmspxfhzinfo>(); },
             false, criteria::compose(SummaryListStatement(SummaryList::Goods), {})},
            {"query: consumption summed by category (商品类别消费汇总)",
             [] { return std::make_unique<Tfrmsplbxfhz>(); }, false,
             criteria::compose(SummaryListStatement(SummaryList::Categories), {})},
            {"query: goods purchases (采购明细)", [] { return std::make_unique<Tfrmsprkinfo>(); }, true, std::nullopt},
        };
        for (const Query &q : queries) {
            if (!wanted(QString::fromUtf8(q.operation)))
                continue;
            std::unique_ptr<QueryForm> w;
            std::vector<double> firstRuns, footerRuns;
            resetPeakResident();
            for (int i = 0; i < runs; ++i) {
                // Closed before the clock starts, so that the time of a run holds nothing of the
                // window before it.
                w.reset();
                TurnWatch::Counting counting;
                QElapsedTimer t;
                t.start();
                // The clock is already running: building the window, and whatever it reads while
                // being built, counts towards the first screen.
                w = q.make();
                w->resize(1024, 768);
                w->show();
                paint(*w);
                firstRuns.push_back(t.nsecsElapsed() / 1e6);
                settle(*w->grid());
                paint(*w);
                footerRuns.push_back(t.nsecsElapsed() / 1e6);
            }
            peak = peakResidentMiB();
            const TurnFigures turns = TurnWatch::take();
            // Refers into the window of the last run and is used by the rows below, so the window
            // may be closed only at the end of this pass.
            const DBGridEh &grid = *w->grid();
            const std::string sql = q.summed ? q.summed->sql.toStdString() : grid.dataSet().statement().toStdString();
            const QVariantList binds = q.summed ? q.summed->binds : grid.dataSet().binds();
            const std::vector<std::string> sums = sumFields(grid);
            // The bills window also lists the current bill's lines.
            std::string linesSql;
            QVariantList linesBinds;
            // The cast is null for the other windows, and the line grid may be closed when there
            // is no current bill. In both cases linesSql stays empty and rawLines does nothing.
            if (auto *bills = dynamic_cast<Tfrmhyxfhzinfo *>(w.get()); bills && bills->lineGrid()->isOpen()) {
                linesSql = bills->lineGrid()->dataSet().statement().toStdString();
                linesBinds = bills->lineGrid()->dataSet().binds();
            }
            auto rawLines = [&] {
                if (!linesSql.empty())
                    rawWhole(raw, linesSql, linesBinds);
            };
            // The turn figures belong to the window's runs. They are handed back before each row
            // that prints those runs, and again after the grid's own read below, which has been
            // measured in between.
            TurnWatch::keep(turns);
            if (q.keyed) {
                printRow(std::string(q.operation) + ", open: first screen", median(firstRuns),
                         medianMs(runs,
                                  [&] {
                                      rawFirstPage(raw, sql, binds);
                                      rawLines();
                                  }),
                         "< 200 ms", peak);
                // The window's grid reading that first page as it does when the
                // window opens, without the window around it.
                const QString listSql = grid.dataSet().statement();
                const QVariantList listBinds = grid.dataSet().binds();
                printRow(std::string(q.operation) + ", the grid's read of its first keys and rows",
                         medianMs(runs,
                                  [&] {
                                      // A new data set for each run, so that no keys or rows of
                                      // the run before are at hand. It reads over the program's
                                      // connection with the window's own statement and binds,
                                      // which leaves the window as the only difference.
                                      GridDataSet first;
                                      first.openKeyed(DM->ADOC1(), listSql, QStringLiteral("id"), listBinds);
                                  }),
                         medianMs(runs, [&] { rawFirstPage(raw, sql, binds); }), "<= 1.5x raw", peak);
                TurnWatch::keep(turns);
                printRow(std::string(q.operation) + ", open: every row's key and the footer", median(footerRuns),
                         medianMs(runs,
                                  [&] {
                                      rawAllKeysAndFooter(raw, sql, binds, sums);
                                      // The footer time began at the window's opening and so
                                      // contains the reading of the bill's lines; the raw side
                                      // reads them here too.
                                      rawLines();
                                  }),
                         "-", peak);
            } else {
                printRow(std::string(q.operation) + ", open: every row and the footer", median(firstRuns),
                         medianMs(runs, [&] { rawWhole(raw, sql, binds); }), "< 200 ms", peak);
            }
            // The purchase query's summary view.
            if (auto *purchases = dynamic_cast<Tfrmsprkinfo *>(w.get())) {
                // Clicking a radio button that is already checked changes nothing, so each run
                // first goes back to the other view, outside the measured step.
                const Timing program = medianOfSteps(
                    runs, [&] { child<QRadioButton>(*purchases, "Rdo1")->click(); },
                    [&] {
                        child<QRadioButton>(*purchases, "Rdo2")->click();
                        paint(*purchases);
                    },
                    &peak);
                // The summary's statement comes from the core function and is not read back from
                // the grid, so it has to stay the one the window runs for this view.
                const criteria::SqlText summary = PurchaseSummaryStatement();
                const std::string summarySql = summary.sql.toStdString();
                const QVariantList summaryBinds = summary.binds;
                printRow("query: goods purchases summed (采购汇总)", program,
                         medianMs(runs, [&] { rawWhole(raw, summarySql, summaryBinds); }), "< 200 ms", peak);
            }
            // Closed here so that the next query's peak memory does not include this window. The
            // grid reference above ends with it.
            w.reset();
        }
    }
    return 0;
}
