#pragma once
#include <QApplication>

#include <string>

namespace zv
{

// The window thread, measured per turn: the handling of one event (without
// the events a loop inside it handles, which are turns of their own), or the
// code of an action run directly, as a click would run it, up to its first
// event; never the loop's wait for events. Per turn: wall time, the thread's
// own CPU time (CLOCK_THREAD_CPUTIME_ID) and its wait for a core
// (/proc/self/task/<tid>/schedstat). A WatchedApplication reports the events
// and the loop's waits; take() gives the worst turn seen since the last take.
struct TurnFigures {
    int turns = 0;
    double worstCpuMs = 0;    // the most CPU one turn took
    double wallOfWorstMs = 0; // that turn's wall time
    double waitOfWorstMs = 0; // how long that turn waited for a core
    double longestWallMs = 0; // the longest turn (a wait of the machine may make it)
    std::string worstWhat;    // what the worst turn handled: an event and its receiver, or the action's own code
};
class TurnWatch
{
public:
    // Turns count only while one of these lives, so that a measurement
    // leaves out its own setting up and putting back. The outermost starts a
    // turn: the action's own code runs in it until the loop first waits.
    class Counting
    {
    public:
        Counting();
        ~Counting();
        Counting(const Counting &) = delete;
        Counting &operator=(const Counting &) = delete;
    };
    // An action called directly, as a click would run it.
    template <typename F> static auto turn(F &&f)
    {
        Counting counting;
        return f();
    }
    // From the dispatcher (the loop waits, wakes) and the application (an
    // event's handler begins, ends).
    static void blocking();
    static void awake();
    static void begin(const char *receiver = nullptr, int eventType = -1);
    static void end();
    // Whether the application reports its events (a WatchedApplication does).
    static bool installed();
    static void setInstalled(bool on);
    // The worst since the last take, and starts anew.
    static TurnFigures take();
    // Adds figures taken earlier to those of the next take.
    static void keep(const TurnFigures &figures);
    // Starts anew without reporting.
    static void reset() { (void)take(); }

    // One turn as it ends. receiver is null for the action's own code.
    struct Turn {
        double cpuMs = 0;
        double wallMs = 0;
        double waitMs = 0;
        const char *receiver = nullptr;
        int eventType = -1;
    };
    // Told of every turn counted, as it ends; null for none.
    using Listener = void (*)(const Turn &turn);
    static void setListener(Listener listener);
};

// An application whose event dispatcher reports each turn of the window
// thread to TurnWatch.
class WatchedApplication : public QApplication
{
public:
    WatchedApplication(int &argc, char **argv);
    ~WatchedApplication() override;
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace zv
