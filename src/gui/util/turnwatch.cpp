/*
 * Splits the window thread's work into turns and measures each by wall time, CPU time and time
 * waited for a core. WatchedApplication::notify brackets each event with begin and end, and the
 * dispatcher's signals pause and resume the work around the loop's waits. A stack of segments
 * holds the nested handlers, of which only the top one can be running. While counting, stopping a
 * running segment adds it to the shared figures and tells the listener. That state has no lock, so
 * it is for the window thread alone.
 */
#include "gui/util/turnwatch.h"

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace zv
{
namespace
{

struct ThreadClock {
    std::int64_t wallNs = 0, cpuNs = 0, waitNs = 0;
};

std::int64_t nsOf(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The second figure of the thread's schedstat: nanoseconds it waited on a run queue.
std::int64_t waitedNs()
{
    // Path and descriptor are made at the first call and kept, so the figures are those of the
    // thread that called first.
    static const QByteArray path = QByteArray("/proc/self/task/") + QByteArray::number(gettid()) + "/schedstat";
    static int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buffer[96];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0)
        return 0;
    buffer[n] = 0;
    // For "9000 250 7" the text after the first space gives 250.
    const char *second = std::strchr(buffer, ' ');
    return second ? std::strtoll(second + 1, nullptr, 10) : 0;
}

ThreadClock now()
{
    return {nsOf(CLOCK_MONOTONIC), nsOf(CLOCK_THREAD_CPUTIME_ID), waitedNs()};
}

struct Segment {
    bool running = false;
    ThreadClock start;
    const char *receiver = nullptr; // the class handling the event; none: the action's own code
    int eventType = -1;
};

struct Watch {
    bool installed = false;
    int counting = 0;
    // The action's own code at the bottom, then one per event being handled
    // (an event handled inside a handler, by a loop it runs, on top of it).
    std::vector<Segment> open;
    TurnFigures worst;
    TurnWatch::Listener listener = nullptr;
};

Watch &watch()
{
    static Watch w;
    return w;
}

void record(Watch &w, const Segment &segment)
{
    const ThreadClock &start = segment.start;
    const ThreadClock e = now();
    const double wall = (e.wallNs - start.wallNs) / 1e6;
    const double cpu = (e.cpuNs - start.cpuNs) / 1e6;
    ++w.worst.turns;
    // On a tie the later turn wins, which also lets a first turn of 0 ms leave its description.
    if (cpu >= w.worst.worstCpuMs) {
        w.worst.worstCpuMs = cpu;
        w.worst.wallOfWorstMs = wall;
        w.worst.waitOfWorstMs = (e.waitNs - start.waitNs) / 1e6;
        w.worst.worstWhat = segment.receiver
                                ? std::string(segment.receiver) + " handling event " + std::to_string(segment.eventType)
                                : std::string("the action's own code");
    }
    w.worst.longestWallMs = std::max(w.worst.longestWallMs, wall);
    if (w.listener)
        w.listener({cpu, wall, (e.waitNs - start.waitNs) / 1e6, segment.receiver, segment.eventType});
}

// The code below an event's handler stops running while the handler runs,
// and the loop's wait for events is no one's turn.
void pauseTop(Watch &w)
{
    if (!w.open.empty() && w.open.back().running) {
        w.open.back().running = false;
        if (w.counting > 0)
            record(w, w.open.back());
    }
}

void resumeTop(Watch &w)
{
    // A segment already running is left alone, so waking without a prior pause does not restart
    // its clock.
    if (!w.open.empty() && !w.open.back().running && w.counting > 0) {
        w.open.back().running = true;
        w.open.back().start = now();
    }
}

} // namespace

// A handler that runs 4 ms, has a nested event handled for 7 ms, then runs 3 ms more is recorded
// as three turns: 4, 7 and 3.
void TurnWatch::begin(const char *receiver, int eventType)
{
    Watch &w = watch();
    pauseTop(w);
    // Pushed even when nothing is counted, so that each end pops its own begin.
    w.open.push_back({w.counting > 0, w.counting > 0 ? now() : ThreadClock(), receiver, eventType});
}

void TurnWatch::end()
{
    Watch &w = watch();
    if (w.open.empty())
        return;
    const Segment top = w.open.back();
    w.open.pop_back();
    // A segment that was paused has been recorded already and is not recorded twice.
    if (top.running && w.counting > 0)
        record(w, top);
    resumeTop(w);
}

TurnWatch::Counting::Counting()
{
    Watch &w = watch();
    if (w.counting++ == 0)
        w.open.push_back({true, now()});
}

TurnWatch::Counting::~Counting()
{
    Watch &w = watch();
    // The last one out records what ran since the segment last started, before the count drops to
    // zero.
    if (w.counting == 1 && !w.open.empty()) {
        const Segment top = w.open.back();
        w.open.pop_back();
        if (top.running)
            record(w, top);
    }
    --w.counting;
}

void TurnWatch::blocking()
{
    pauseTop(watch());
}

void TurnWatch::awake()
{
    resumeTop(watch());
}

bool TurnWatch::installed()
{
    return watch().installed;
}

void TurnWatch::setInstalled(bool on)
{
    watch().installed = on;
}

void TurnWatch::keep(const TurnFigures &figures)
{
    TurnFigures &w = watch().worst;
    w.turns += figures.turns;
    // The worst turn's figures are taken over together, so they keep describing one turn.
    if (figures.worstCpuMs >= w.worstCpuMs) {
        w.worstCpuMs = figures.worstCpuMs;
        w.wallOfWorstMs = figures.wallOfWorstMs;
        w.waitOfWorstMs = figures.waitOfWorstMs;
        w.worstWhat = figures.worstWhat;
    }
    w.longestWallMs = std::max(w.longestWallMs, figures.longestWallMs);
}

TurnFigures TurnWatch::take()
{
    Watch &w = watch();
    // A turn still running is not in these figures; it falls to a take after it ends.
    const TurnFigures out = w.worst;
    w.worst = {};
    return out;
}

void TurnWatch::setListener(Listener listener)
{
    watch().listener = listener;
}

WatchedApplication::WatchedApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    if (QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance(thread())) {
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [] { TurnWatch::blocking(); });
        QObject::connect(d, &QAbstractEventDispatcher::awake, [] { TurnWatch::awake(); });
    }
    TurnWatch::setInstalled(true);
}

WatchedApplication::~WatchedApplication()
{
    TurnWatch::setInstalled(false);
}

bool WatchedApplication::notify(QObject *receiver, QEvent *event)
{
    // Events delivered on other threads bypass the watch, whose stack belongs to the window
    // thread.
    if (QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    // The class name is read before delivery because the handler may delete the receiver.
    TurnWatch::begin(receiver->metaObject()->className(), static_cast<int>(event->type()));
    // The destructor calls end on return and also when a handler throws.
    struct End {
        ~End() { TurnWatch::end(); }
    } ending;
    return QApplication::notify(receiver, event);
}

} // namespace zv
