/*
 * Prepares the setting in which window benchmarks run, and times their steps. A BenchApp comes
 * first, since it finds the shop folder and creates the application, and a BenchShop then opens
 * that folder and publishes it through the global DM. medianOfSteps() times a step, and the two
 * until functions turn a local event loop until a grid reaches the wanted state.
 */
#include "benchshop.h"

#include "benchrow.h"

#include "core/util/clock.h"
#include "core/util/texts.h"
#include "core/util/zvdata.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/share.h"
#include "gui/util/shopfont.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <vector>

namespace zv::bench
{

BenchApp::BenchApp(int &argc, char **argv, int fallbackRuns) : folder(shopFolder(argc, argv))
{
    // Qt reads the platform when the application is constructed, so this has to come before it. A
    // platform named by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<WatchedApplication>(argc, argv);
    useShopFont();
    runs = benchRuns(fallbackRuns);
}

BenchShop::BenchShop(const QString &folder) : m_dm(std::make_unique<TDM>(folder))
{
    DM = m_dm.get();
    share::CurrentOperator = texts::Administrator;
}

BenchShop::~BenchShop()
{
    // This body runs before m_dm is destroyed, so DM does not point at a TDM that is already gone.
    DM = nullptr;
}

void matchProgramDurability(SqliteFile &raw)
{
    raw.exec("PRAGMA synchronous=FULL");
    raw.exec("PRAGMA busy_timeout=5000");
}

void fixTodayAtLastLog(SqliteFile &raw)
{
    const std::string lastMoment = [&] {
        Statement s = raw.prepare("SELECT max(rzsj) FROM rzinfo");
        return s.step() ? s.columnText(0) : std::string();
    }();
    const QDateTime last =
        QDateTime::fromString(QString::fromStdString(lastMoment), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A log without a readable last moment leaves the clock as it was.
    if (last.isValid())
        Clock::setFixed(last);
}

Timing medianOfSteps(int runs, const std::function<void()> &prepare, const std::function<void()> &step, double *peak)
{
    std::vector<double> times;
    // Reset once, before the loop: the peak covers all the runs, with what prepare() uses in them.
    resetPeakResident();
    for (int i = 0; i < runs; ++i) {
        prepare();
        // Created after prepare() and gone at the end of the pass, so its scope holds the step but
        // not the preparation.
        TurnWatch::Counting counting;
        QElapsedTimer t;
        t.start();
        step();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    *peak = peakResidentMiB();
    return median(times);
}

void untilListRead(const DBGridEh &grid)
{
    // A grid that has already finished need not signal again, so it must not enter the loop.
    if (!grid.isReading())
        return;
    QEventLoop loop;
    QObject::connect(&grid, &DBGridEh::readingFinished, &loop, &QEventLoop::quit);
    // The signal ends the wait; the check only guards against a list that
    // stopped reading without it (closed, or read to its end in place).
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (!grid.isReading())
            loop.quit();
    });
    check.start(200);
    loop.exec();
}

void untilTotalsShown(const DBGridEh &grid)
{
    // A closed grid counts as done, since waiting on it for totals could go on without end.
    const auto shown = [&] { return !grid.isOpen() || grid.dataSet().totals().known; };
    if (shown())
        return;
    QEventLoop loop;
    QObject::connect(&grid, &DBGridEh::readingFinished, &loop, &QEventLoop::quit);
    // The totals arrive in a turn of their own; a short check finds them.
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (shown())
            loop.quit();
    });
    // Here the timer is what finds the totals, so its interval bounds how late they are noticed:
    // about 5 ms, where 200 would distort a timing.
    check.start(5);
    loop.exec();
}

} // namespace zv::bench
