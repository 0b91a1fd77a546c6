// The shared list grid on the shop: the log viewer's first page over the
// whole log, and title sorts on the million members and the million log rows.
// For each: the time to the first rows shown, the time until the whole list
// (or the whole new order) and its footers have been read beside the window,
// and the longest time the window's event loop went without turning, beside
// the longest time a thread doing nothing at all went without running in the
// same runs (what the machine itself takes). The raw side runs the same
// statements on the sqlite3 C API on the same file, with the same indexes,
// collation and sorter settings.
#include "benchrow.h"
#include "benchshop.h"
#include "sqlitewriter.h"

#include "core/app/oplogview.h"
#include "core/util/clock.h"
#include "core/util/zvdata.h"
#include "gui/app/rzinfo.h"
#include "gui/members/hygl.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/share.h"
#include "gui/util/textorder.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <sstream>

#include <unistd.h>

using namespace zv;
using namespace zv::bench;

namespace
{

constexpr int ScreenRows = 50;
constexpr int FirstSortedKeys = 256;

std::string fixed(double v, int decimals = 1)
{
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(decimals);
    s << v;
    return s.str();
}

// Milliseconds in which the calling thread got to run: a timer signals the
// thread every millisecond, and a signal not yet taken is not signalled again,
// so a thread the machine holds up takes one signal when it runs again, not
// one per millisecond missed. A thread waiting for a lock still takes them.
class RunClock
{
public:
    RunClock()
    {
        struct sigaction action = {};
        action.sa_handler = [](int) { s_ticks.fetch_add(1, std::memory_order_relaxed); };
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGPROF, &action, nullptr);
        sigevent event = {};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGPROF;
        event._sigev_un._tid = gettid(); // sigev_notify_thread_id, where the C library names it
        m_armed = timer_create(CLOCK_MONOTONIC, &event, &m_timer) == 0;
    }
    ~RunClock()
    {
        if (m_armed)
            timer_delete(m_timer);
    }
    void start()
    {
        itimerspec every = {};
        every.it_interval.tv_nsec = 1000000;
        every.it_value.tv_nsec = 1000000;
        if (m_armed)
            timer_settime(m_timer, 0, &every, nullptr);
    }
    void stop()
    {
        const itimerspec never = {};
        if (m_armed)
            timer_settime(m_timer, 0, &never, nullptr);
    }
    static std::int64_t ticks() { return s_ticks.load(std::memory_order_relaxed); }

private:
    static inline std::atomic<std::int64_t> s_ticks{0};
    timer_t m_timer{};
    bool m_armed = false;
};

// The longest time the event loop went without turning, from start() on, and
// how long the window's thread ran or waited on a lock in it.
class LoopWatch
{
public:
    LoopWatch()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_longest = 0;
        m_longestRan = 0;
        m_mostRan = 0;
        m_clock.start();
        m_last = 0;
        m_run.start();
        m_lastTicks = RunClock::ticks();
        m_timer.start();
    }
    void stop()
    {
        tick();
        m_timer.stop();
        m_run.stop();
    }
    double longestMs() const { return m_longest / 1e6; }
    // How long the thread ran (or waited on a lock) in the longest pause, and in the pause it ran longest.
    double ranInLongestMs() const { return static_cast<double>(m_longestRan); }
    double mostRanMs() const { return static_cast<double>(m_mostRan); }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const std::int64_t ticks = RunClock::ticks();
        const std::int64_t ran = std::min<std::int64_t>(ticks - m_lastTicks, (now - m_last) / 1000000 + 1);
        if (now - m_last > m_longest) {
            m_longest = now - m_last;
            m_longestRan = ran;
        }
        m_mostRan = std::max(m_mostRan, ran);
        m_last = now;
        m_lastTicks = ticks;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    RunClock m_run;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    std::int64_t m_lastTicks = 0;
    std::int64_t m_longestRan = 0;
    std::int64_t m_mostRan = 0;
};

// Turns the event loop, waiting for events as the window's loop does, until
// the grid has read its list to the end.
void untilRead(DBGridEh &grid)
{
    untilListRead(grid);
}

// The raw side's connection, set up as the grid sets up its own for reading beside the program.
void rawSettings(SqliteFile &raw)
{
    raw.exec("PRAGMA temp_store=MEMORY");
    raw.exec("PRAGMA cache_size=-65536");
    raw.exec("PRAGMA threads=4");
    registerListTextCollation(raw.handle());
}

// Steps a statement to its end, reading the first column; returns the rows.
std::int64_t stepAll(SqliteFile &raw, const std::string &sql, const std::vector<std::string> &binds = {})
{
    Statement st = raw.prepare(sql);
    for (size_t i = 0; i < binds.size(); ++i)
        st.bind(static_cast<int>(i) + 1, binds[i]);
    std::int64_t n = 0;
    while (st.step()) {
        (void)st.columnInt(0);
        ++n;
    }
    st.reset();
    return n;
}

// A screenful of rows by their keys, as the grid reads what it shows.
void rowsByKeys(SqliteFile &raw, const std::string &table, const std::vector<std::int64_t> &keys, int columns)
{
    std::string marks;
    for (size_t i = 0; i < keys.size(); ++i)
        marks += i ? ",?" : "?";
    Statement st = raw.prepare("SELECT * FROM " + table + " WHERE id IN (" + marks + ")");
    for (size_t i = 0; i < keys.size(); ++i)
        st.bind(static_cast<int>(i) + 1, keys[i]);
    while (st.step())
        for (int c = 0; c < columns; ++c)
            (void)st.columnText(c);
    st.reset();
}

std::vector<std::int64_t> firstKeys(SqliteFile &raw, const std::string &sql, int n,
                                    const std::vector<std::string> &binds = {})
{
    Statement st = raw.prepare(sql + " LIMIT " + std::to_string(n));
    for (size_t i = 0; i < binds.size(); ++i)
        st.bind(static_cast<int>(i) + 1, binds[i]);
    std::vector<std::int64_t> keys;
    while (st.step())
        keys.push_back(st.columnInt(0));
    st.reset();
    return keys;
}

// The event loop's pauses over several runs, with the machine's own.
struct Pauses {
    std::vector<double> gaps; // the longest pause of each run
    double ranInLongest = 0;  // how long the window's thread ran or waited on a lock in the longest pause
    double mostRan = 0;       // the longest it ran or waited on a lock in one pause
    double machine = 0;       // the longest a thread doing nothing went without running
    LoopWatch watch;
    StallProbe probe;

    void start()
    {
        probe.start();
        watch.start();
    }
    void stop()
    {
        watch.stop();
        if (gaps.empty() || watch.longestMs() > *std::max_element(gaps.begin(), gaps.end()))
            ranInLongest = watch.ranInLongestMs();
        gaps.push_back(watch.longestMs());
        mostRan = std::max(mostRan, watch.mostRanMs());
        machine = std::max(machine, probe.stopMs());
    }
    std::string note(const std::string &what) const
    {
        return what + ": longest time without the event loop turning " +
               fixed(*std::max_element(gaps.begin(), gaps.end())) +
               " ms, the window's thread running or waiting on a lock for " + fixed(ranInLongest, 0) + " ms of it; " +
               fixed(median(gaps)) +
               " ms in the median run; the longest the window's thread ran or waited on a lock without the loop "
               "turning " +
               fixed(mostRan, 0) + " ms (goal < 100 ms); a thread doing nothing went up to " + fixed(machine) +
               " ms without running in the same runs";
    }
};

struct SortFigures {
    Timing firstPage; // click to the first rows of the new order shown
    Timing whole;     // click to the whole order read
    std::string pauses;
    double peak = 0;
    TurnFigures turns; // the window thread's turns in the runs timed
};

// Title clicks on a column of an open keyed list: each run reopens the list
// in its own order (untimed), then clicks the title once. The times come from
// runs of their own: the pause watch keeps the window's thread turning and a
// probe thread spinning, which would take the cores the sort runs on, and the
// raw side runs without them.
SortFigures timeSort(DBGridEh &grid, int column, int runs, const std::function<void()> &reopen, const std::string &what)
{
    std::vector<double> first, whole;
    Pauses pauses;
    TurnFigures turns;
    resetPeakResident();
    for (int i = 0; i < 2 * runs; ++i) {
        const bool watched = i >= runs;
        reopen();
        untilRead(grid);
        QApplication::processEvents();
        TurnWatch::reset();
        std::optional<TurnWatch::Counting> counting;
        if (!watched)
            counting.emplace();
        QEventLoop firstPage;
        const QMetaObject::Connection arrived =
            QObject::connect(&grid, &DBGridEh::rowsChanged, &firstPage, &QEventLoop::quit);
        QElapsedTimer t;
        if (watched)
            pauses.start();
        t.start();
        TurnWatch::turn([&] { grid.titleClick(column); });
        if (grid.isReading())
            firstPage.exec();
        grid.viewport()->repaint(); // the first page painted, its rows read
        const double shown = t.nsecsElapsed() / 1e6;
        untilRead(grid);
        const double done = t.nsecsElapsed() / 1e6;
        QObject::disconnect(arrived);
        counting.reset();
        if (watched) {
            pauses.stop();
        } else {
            first.push_back(shown);
            whole.push_back(done);
            const TurnFigures run = TurnWatch::take();
            TurnWatch::keep(turns);
            TurnWatch::keep(run);
            turns = TurnWatch::take();
        }
    }
    TurnWatch::reset();
    return {median(first), median(whole), pauses.note(what), peakResidentMiB(), turns};
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp bench(argc, argv);
    const QString &folder = bench.folder;
    const int runs = bench.runs;
    // --only TEXT: only the lists whose rows hold TEXT ("log viewer" or "member list").
    QString only;
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--only"))
            only = QString::fromLocal8Bit(argv[i + 1]);
    const auto wanted = [&](const QString &rows) { return only.isEmpty() || rows.contains(only); };

    const BenchShop shop(folder);
    SqliteFile raw(shopMainFile(folder).toStdString(), SQLITE_OPEN_READONLY);
    rawSettings(raw);
    prepareListTextOrder();

    fixTodayAtLastLog(raw);
    const DateRange all = logPresetRange(LogPreset::AllTime, Clock::today());
    const std::vector<std::string> allBinds = {all.from.toString(Qt::ISODate).toStdString(),
                                               all.to.toString(Qt::ISODate).toStdString()};
    const std::int64_t logRows = raw.scalar("SELECT count(*) FROM rzinfo");
    const std::int64_t members = raw.scalar("SELECT count(*) FROM hyxx");

    // ---- the log viewer over the whole log
    if (wanted(QStringLiteral("grid: log viewer, log, title sort"))) {
        auto w = std::make_unique<Tfrmrzinfo>();
        DBGridEh &grid = *w->grid();
        auto *preset = w->findChild<QComboBox *>(QStringLiteral("Cmbrq"));
        w->resize(900, 700);
        w->show();
        QApplication::processEvents();
        auto choose = [&](LogPreset p) {
            preset->setCurrentIndex(static_cast<int>(p));
            w->CmbrqChange();
        };
        std::vector<double> first, whole;
        Pauses pauses;
        resetPeakResident();
        TurnFigures logTurns;
        for (int i = 0; i < runs; ++i) {
            choose(LogPreset::Today);
            untilRead(grid);
            QApplication::processEvents();
            TurnWatch::reset();
            pauses.start();
            QElapsedTimer t;
            {
                TurnWatch::Counting counting;
                t.start();
                TurnWatch::turn([&] {
                    choose(LogPreset::AllTime);
                    grid.viewport()->repaint(); // the first page painted, its rows read
                });
                first.push_back(t.nsecsElapsed() / 1e6);
                untilRead(grid);
                whole.push_back(t.nsecsElapsed() / 1e6);
            }
            pauses.stop();
            const TurnFigures run = TurnWatch::take();
            TurnWatch::keep(logTurns);
            TurnWatch::keep(run);
            logTurns = TurnWatch::take();
        }
        const double peak = peakResidentMiB();
        const std::string where = " WHERE sj_date BETWEEN ? AND ?";
        // The first screen, by the better of the two plans the planner could take
        // (the table from its end is the one the program's statement asks for).
        const Timing rawFirst =
            better(medianMs(runs,
                            [&] {
                                rowsByKeys(raw, "rzinfo",
                                           firstKeys(raw, "SELECT id FROM rzinfo" + where + " ORDER BY id DESC",
                                                     ScreenRows, allBinds),
                                           5);
                            }),
                   medianMs(runs, [&] {
                       rowsByKeys(raw, "rzinfo",
                                  firstKeys(raw, "SELECT id FROM rzinfo NOT INDEXED" + where + " ORDER BY id DESC",
                                            ScreenRows, allBinds),
                                  5);
                   }));
        const Timing rawWhole = medianMs(runs, [&] {
            stepAll(raw, "SELECT count(*) FROM rzinfo" + where, allBinds);
            stepAll(raw, "SELECT id FROM rzinfo NOT INDEXED" + where + " ORDER BY id DESC", allBinds);
        });
        TurnWatch::keep(logTurns);
        printRow("grid: log viewer, all time (" + std::to_string(logRows) + " rows), first page shown", median(first),
                 rawFirst, "< 200 ms", peak);
        TurnWatch::keep(logTurns);
        printRow("grid: log viewer, all time, every key and the count read beside the window", median(whole), rawWhole,
                 "window thread <= 50 ms a turn", peak);
        printNote(pauses.note("grid: log viewer all time"));

        struct LogSort {
            int column;
            const char *name;
            std::string order;
        };
        for (const LogSort &s : {LogSort{1, "operator (text, by reading)", "czy COLLATE zvtext DESC, id DESC"},
                                 LogSort{0, "time", "rzsj DESC, id DESC"}}) {
            const SortFigures f = timeSort(
                grid, s.column, runs, [&] { choose(LogPreset::AllTime); }, std::string("grid: log sort by ") + s.name);
            // The best of the plans: through the date index, through the sorted
            // column's index (the date test on each row), or the whole table.
            Timing rawFirstSorted = 1e9;
            Timing rawAll = 1e9;
            for (const std::string &from :
                 {std::string(" FROM rzinfo WHERE sj_date"), std::string(" FROM rzinfo WHERE +sj_date"),
                  std::string(" FROM rzinfo NOT INDEXED WHERE sj_date")}) {
                const std::string sql = "SELECT id" + from + " BETWEEN ? AND ? ORDER BY " + s.order;
                rawFirstSorted =
                    better(rawFirstSorted, medianMs(runs, [&] {
                               rowsByKeys(raw, "rzinfo", firstKeys(raw, sql, FirstSortedKeys, allBinds), 5);
                           }));
                rawAll = better(rawAll, medianMs(runs, [&] { stepAll(raw, sql, allBinds); }));
            }
            TurnWatch::keep(f.turns);
            printRow(std::string("grid: log, title sort by ") + s.name + ", first sorted page", f.firstPage,
                     rawFirstSorted, paintedGoal(rawFirstSorted), f.peak);
            TurnWatch::keep(f.turns);
            printRow(std::string("grid: log, title sort by ") + s.name + ", whole order", f.whole, rawAll,
                     "window thread <= 50 ms a turn", f.peak);
            printNote(f.pauses);
        }
        w.reset();
    }

    // ---- the member list window: a million members, keyed, with its sums
    if (wanted(QStringLiteral("grid: member list window, member list, scroll bar, members, title sort"))) {
        auto window = std::make_unique<members::Tfrmhygl>();
        window->resize(1024, 768);
        window->show();
        QApplication::processEvents();
        untilRead(*window->grid());
        DBGridEh &grid = *window->grid();
        // The window's 刷新: the list of every member read again.
        auto reopen = [&] { window->TBtnRefreshClick(); };

        std::vector<double> first, whole;
        resetPeakResident();
        TurnWatch::reset();
        for (int i = 0; i < runs; ++i) {
            QApplication::processEvents();
            TurnWatch::Counting counting;
            QElapsedTimer t;
            t.start();
            TurnWatch::turn([&] {
                reopen();
                grid.viewport()->repaint();
            });
            first.push_back(t.nsecsElapsed() / 1e6);
            untilRead(grid);
            whole.push_back(t.nsecsElapsed() / 1e6);
        }
        const double peak = peakResidentMiB();
        const TurnFigures readTurns = TurnWatch::take();
        const Timing rawFirst = medianMs(
            runs, [&] { rowsByKeys(raw, "hyxx", firstKeys(raw, "SELECT id FROM hyxx ORDER BY id", ScreenRows), 37); });
        const Timing rawWhole = medianMs(runs, [&] {
            stepAll(raw, "SELECT count(*), sum(hyjf), sum(ljczje), sum(czcs), sum(ljxf), sum(xfcs), sum(knye_cs) "
                         "FROM hyxx");
            stepAll(raw, "SELECT id FROM hyxx ORDER BY id");
        });
        TurnWatch::keep(readTurns);
        printRow("grid: member list window (" + std::to_string(members) + " members), first page shown", median(first),
                 rawFirst, "< 200 ms", peak);
        TurnWatch::keep(readTurns);
        printRow("grid: member list window, every key, the count and six sums read beside the window", median(whole),
                 rawWhole, "window thread <= 50 ms a turn", peak);

        // Dragging the scroll bar from the top to the bottom in 200 steps:
        // each step one turn of the event loop that paints the rows now shown.
        {
            constexpr int Steps = 200;
            QScrollBar *bar = grid.verticalScrollBar();
            std::vector<double> scrolls;
            resetPeakResident();
            TurnWatch::reset();
            for (int i = 0; i < runs; ++i) {
                bar->setValue(0);
                QApplication::processEvents();
                TurnWatch::Counting counting;
                QElapsedTimer t;
                t.start();
                for (int step = 1; step <= Steps; ++step)
                    TurnWatch::turn([&] {
                        bar->setValue(static_cast<int>(qint64(bar->maximum()) * step / Steps));
                        grid.viewport()->repaint();
                    });
                scrolls.push_back(t.nsecsElapsed() / 1e6);
            }
            const double scrollPeak = peakResidentMiB();
            const TurnFigures turns = TurnWatch::take();
            // The raw side knows every key, as the grid does, and reads a screenful at each step.
            std::vector<std::int64_t> keys;
            {
                Statement st = raw.prepare("SELECT id FROM hyxx ORDER BY id");
                while (st.step())
                    keys.push_back(st.columnInt(0));
                st.reset();
            }
            const Timing rawScroll = medianMs(runs, [&] {
                for (int step = 1; step <= Steps; ++step) {
                    const size_t at = std::min(keys.size() - std::min<size_t>(keys.size(), ScreenRows),
                                               keys.size() * static_cast<size_t>(step) / Steps);
                    const auto from = keys.begin() + static_cast<std::ptrdiff_t>(at);
                    rowsByKeys(raw, "hyxx", std::vector<std::int64_t>(from, std::min(keys.end(), from + ScreenRows)),
                               37);
                }
            });
            TurnWatch::keep(turns);
            printRow("grid: member list, scroll bar dragged from top to bottom in 200 steps, each painted",
                     median(scrolls), rawScroll, "window thread <= 50 ms a turn", scrollPeak);
        }

        struct MemberSort {
            int column;
            const char *name;
            std::string order;
        };
        // Members of equal values stay in the list's order, oldest first.
        for (const MemberSort &s :
             {MemberSort{grid.columnOfField(QStringLiteral("hyxm")), "name (text, by reading)",
                         "hyxm COLLATE zvtext DESC, id ASC"},
              MemberSort{grid.columnOfField(QStringLiteral("ljxf")), "spending (money)", "ljxf DESC, id ASC"}}) {
            const SortFigures f = timeSort(grid, s.column, runs, reopen, std::string("grid: member sort by ") + s.name);
            const std::string sql = "SELECT id FROM hyxx ORDER BY " + s.order;
            const Timing rawFirstSorted =
                medianMs(runs, [&] { rowsByKeys(raw, "hyxx", firstKeys(raw, sql, FirstSortedKeys), 37); });
            const Timing rawAll = medianMs(runs, [&] { stepAll(raw, sql); });
            TurnWatch::keep(f.turns);
            printRow(std::string("grid: members, title sort by ") + s.name + ", first sorted page", f.firstPage,
                     rawFirstSorted, paintedGoal(rawFirstSorted), f.peak);
            TurnWatch::keep(f.turns);
            printRow(std::string("grid: members, title sort by ") + s.name + ", whole order", f.whole, rawAll,
                     "window thread <= 50 ms a turn", f.peak);
            printNote(f.pauses);
        }
        // What the order by reading costs over the byte order a name index gives for nothing.
        const Timing binary = medianMs(runs, [&] {
            rowsByKeys(raw, "hyxx", firstKeys(raw, "SELECT id FROM hyxx ORDER BY hyxm DESC, id DESC", FirstSortedKeys),
                       37);
        });
        printNote("grid: members by name in byte order (the index, no reading order): first page " + fixed(binary, 2) +
                  " ms raw");
    }

    return 0;
}
