#pragma once
#include <QSqlDatabase>
#include <functional>
#include <initializer_list>

class QObject;
class QProgressBar;
class QWidget;

namespace zv
{

enum class ProgressRefresh {
    BarOnly,     // only the bar repaints: no other handler may run meanwhile
    PaintEvents, // the window repaints too; the operator's input waits
};

// Runs long work under the hourglass with the bar showing its percent and the
// given controls disabled. What the work throws reaches the caller after the
// cursor and controls are restored and the bar is hidden again.
void RunWithProgress(QProgressBar *bar, std::initializer_list<QWidget *> disabled, ProgressRefresh refresh,
                     const std::function<void(const std::function<void(int)> &)> &work);

// While one lives, no window closes: work running beside the window thread
// still uses what the window handed it.
class RefuseClosing
{
public:
    RefuseClosing();
    ~RefuseClosing();
    RefuseClosing(const RefuseClosing &) = delete;
    RefuseClosing &operator=(const RefuseClosing &) = delete;

private:
    QObject *m_filter;
};

// Work that reports its percent (0..100) through the function it is given;
// a work that never reports shows a bar that only moves.
using BesideWork = std::function<void(const std::function<void(int percent)> &progress)>;

// Runs work on a thread of its own while the window thread keeps turning its
// event loop: windows repaint and timers run, the operator's keys and clicks
// wait until the work has ended, and no window closes meanwhile. Once the work
// has run for a second, a small panel over owner shows a bar until it ends.
// Returns when the work has ended; what it throws is thrown here.
void RunBeside(QWidget *owner, const BesideWork &work);

// The same for work on the program's data: work gets a connection of its own
// to the program's files, made on its thread. Where the program's connection
// holds something uncommitted, which that connection would have to wait for,
// the work runs in place on the program's connection instead.
void RunBesideWindow(QWidget *owner, const std::function<void(const QSqlDatabase &db)> &work);

// The same with the work's percent on a bar of the window, shown at once (and
// left at 100 when the work ends, hidden when it fails), the given controls
// disabled meanwhile; where the program's connection is busy, the work runs
// in place as RunWithProgress runs it. progress may be called from any thread.
using BesideProgress = std::function<void(int percent)>;
void RunBesideWindowWithBar(QProgressBar *bar, std::initializer_list<QWidget *> disabled,
                            const std::function<void(const QSqlDatabase &db, const BesideProgress &progress)> &work);

// How long work runs before RunBeside shows its panel (tests shorten it).
int besidePanelDelay();
void setBesidePanelDelay(int ms);

} // namespace zv
