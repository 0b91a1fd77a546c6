#pragma once
#include "benchrow.h"
#include "core/util/zvdata.h"
#include "sqlitewriter.h"

#include <QApplication>
#include <QString>

#include <functional>
#include <memory>

// The start every benchmark program that drives the windows shares: the shop
// argument, an application on the offscreen platform (unless one is named),
// the run count, and the shop opened as the program opens it.
namespace zv
{
class DBGridEh;
}

namespace zv::bench
{

// The application of every benchmark program that shows windows.
using zv::WatchedApplication;

struct BenchApp {
    // Exits with 2 when no shop is given (see shopFolder).
    BenchApp(int &argc, char **argv, int fallbackRuns = 5);

    QString folder;
    std::unique_ptr<QApplication> app;
    int runs = 0;
};

// The shop's files opened as the program's one connection (DM), with the
// administrator as the operator; DM is cleared again on destruction.
class BenchShop
{
public:
    explicit BenchShop(const QString &folder);
    ~BenchShop();
    BenchShop(const BenchShop &) = delete;
    BenchShop &operator=(const BenchShop &) = delete;

    TDM &dm() { return *m_dm; }

private:
    std::unique_ptr<TDM> m_dm;
};

// Gives the raw connection the same durability and lock wait as the program's
// connection, so that both sides pay for the same commits.
void matchProgramDurability(SqliteFile &raw);

// Fixes the program's clock at the last moment of the operations log, so that
// "today" is the shop's last day whenever the shop was generated.
void fixTodayAtLastLog(SqliteFile &raw);

// Times one step `runs` times: prepare runs untimed, then step runs timed.
// Returns the median and leaves in *peak the peak memory of the timed steps.
Timing medianOfSteps(int runs, const std::function<void()> &prepare, const std::function<void()> &step, double *peak);

// Turns the event loop, as the window's own loop does, until the grid has
// read its list to the end (keys, order, count and sums): what a user waits
// for until the footer shows, with the window taking its turns meanwhile.
// (DBGridEh::waitForReading would take every key in one turn instead.)
void untilListRead(const DBGridEh &grid);
// The same until the footer's count and sums have arrived (the keys of the
// rest of the list may still be coming).
void untilTotalsShown(const DBGridEh &grid);

} // namespace zv::bench
