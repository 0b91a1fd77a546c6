#pragma once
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

// The shop's folder (holding zvmember.db and temp.db): the argument after
// --shop, else $ZV_SHOP; either may name the folder or its zvmember.db.
// Prints why and exits with 2 when there is none.
QString shopFolder(int argc, char **argv);
QString shopMainFile(const QString &folder);

// How often each operation is timed: $ZV_BENCH_RUNS, else fallback.
int benchRuns(int fallback = 5);

// Runs f `runs` times and returns the median time in milliseconds.
double medianMs(int runs, const std::function<void()> &f);
double median(std::vector<double> values);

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

void printRow(const std::string &operation, double programMs, std::optional<double> rawMs, const std::string &goal,
              double peakMiB);
void printNote(const std::string &text);

} // namespace zv::bench
