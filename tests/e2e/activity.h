#pragma once
#include <sys/types.h>

namespace zv::e2e
{

// What a process did over a spell: the CPU its threads used and how long they
// waited for a processor. On a loaded machine a busy process gets little CPU
// but waits; an idle one neither runs nor waits.
struct Activity {
    bool known = false; // false when the process was gone before the spell ended
    long cpuTicks = 0;  // clock ticks, user and system
    double waitedMs = 0;
    double runnableShare = 0; // of the looks at its threads, those that found one ready to run
};

Activity activityOver(pid_t pid, int ms);

// At most this much CPU, less than this much waiting for a processor, and
// found ready to run at fewer than this share of the looks.
constexpr long IdleTicks = 3;
constexpr double BusyWaitMs = 100;
constexpr double BusyRunnableShare = 0.3;

inline bool looksIdle(const Activity &a)
{
    return a.known && a.cpuTicks <= IdleTicks && a.waitedMs < BusyWaitMs && a.runnableShare < BusyRunnableShare;
}

} // namespace zv::e2e
