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
};

Activity activityOver(pid_t pid, int ms);

// At most this much CPU, and less than this much waiting for a processor.
constexpr long IdleTicks = 3;
constexpr double BusyWaitMs = 100;

inline bool looksIdle(const Activity &a)
{
    return a.known && a.cpuTicks <= IdleTicks && a.waitedMs < BusyWaitMs;
}

} // namespace zv::e2e
