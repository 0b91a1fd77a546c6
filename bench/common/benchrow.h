#pragma once
#include "gui/util/turnwatch.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// What the benchmark programs share. Each program measures some operations
// of the program on a generated shop and, for each, the least the same work
// needs on the sqlite3 C API, and prints one line per operation:
//
//   ROW <TAB> operation <TAB> program ms <TAB> raw ms or - <TAB> goal <TAB> peak resident MiB
//
// and any number of lines "NOTE <TAB> text". bench/run collects them into one table.
namespace zv::bench
{

// The window thread's turns are measured as the program measures them.
using zv::TurnFigures;
using zv::TurnWatch;

// The shop's folder (holding zvmember.db and temp.db): the argument after
// --shop, else $ZV_SHOP; either may name the folder or its zvmember.db.
// Prints why and exits with 2 when there is none.
QString shopFolder(int argc, char **argv);
QString shopMainFile(const QString &folder);

// How often each operation is timed: $ZV_BENCH_RUNS, else fallback.
int benchRuns(int fallback = 5);

// The runs of one operation: their median and the worst of them, in
// milliseconds. A lone figure (a median measured elsewhere) has no worst.
struct Timing {
    double median = 0;
    double worst = -1; // below 0: not known
    Timing() = default;
    Timing(double ms) : median(ms) {} // NOLINT: a lone figure is a Timing
    operator double() const { return median; }
};

// Runs f `runs` times: the median and worst time in milliseconds.
Timing medianMs(int runs, const std::function<void()> &f);
Timing median(std::vector<double> values);
// The better of two ways of doing the same raw work.
Timing better(const Timing &a, const Timing &b);

// Resident memory of this process in MiB: now, and the peak since the last reset.
double residentMiB();
double peakResidentMiB();
// Starts a new peak at the present resident size (Linux: clear_refs 5).
void resetPeakResident();

// A thread that does nothing but read the clock, from start() to stopMs().
// The longest it went without running is how long the machine itself held a
// thread up (the host of a virtual machine, another process): a pause of the
// window no program avoids, read beside the window's own pauses.
class StallProbe
{
public:
    StallProbe() = default;
    StallProbe(const StallProbe &) = delete;
    StallProbe &operator=(const StallProbe &) = delete;
    ~StallProbe();
    void start();
    // The longest time in milliseconds the thread went without running.
    double stopMs();

private:
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::int64_t m_longest = 0; // nanoseconds, written by the thread until it is joined
};

// One row: the program's runs, the raw side's runs, the goal, the peak memory,
// and the window thread's worst turn since the last row (taken here).
void printRow(const std::string &operation, Timing program, std::optional<Timing> raw, const std::string &goal,
              double peakMiB);
void printNote(const std::string &text);
// The goal of a row whose program side paints a window: a ratio to the raw
// side, unless the raw side takes well under a millisecond, when the time the
// user waits is the goal (no window paints in a fraction of a millisecond).
std::string paintedGoal(const Timing &raw, const std::string &ratio = "<= 1.5x raw");

} // namespace zv::bench
