/*
 * Runs long work while the window shows how far it has come. The work runs either on the calling
 * thread, where its own progress calls move the bar, or on a second thread while a local event
 * loop keeps the windows painting. The database variants choose between the two: a second thread
 * with its own connection when the program's connection is idle, else the calling thread on the
 * program's connection. Each call returns only when the work has ended, and an exception from the
 * work reaches the caller either way.
 */
#include "gui/util/progressrun.h"

#include "core/util/logging.h"
#include "core/util/sideconnection.h"
#include "core/util/zvdata.h"
#include "gui/util/busycursor.h"
#include "gui/util/gridreader.h"
#include "gui/util/share.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <vector>

namespace zv
{
namespace
{

// Milliseconds a run without a bar of its own waits before its panel appears; work that ends
// sooner shows none.
int panelDelay = 1000;

// Refuses every request to close a window while work runs beside them: the
// work still uses what the window handed it.
class CloseRefuser : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && watched->isWidgetType()) {
            // A close event starts out accepted, so swallowing it is not enough: ignoring it is
            // what tells Qt that the window stays open.
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

RefuseClosing::RefuseClosing() : m_filter(new CloseRefuser)
{
    qApp->installEventFilter(m_filter);
}

RefuseClosing::~RefuseClosing()
{
    qApp->removeEventFilter(m_filter);
    delete m_filter;
}

int besidePanelDelay()
{
    return panelDelay;
}

void setBesidePanelDelay(int ms)
{
    panelDelay = std::max(0, ms);
}

// The bar moves only when the work calls its progress function. After success it stays visible at
// 100; after an exception it is hidden again.
void RunWithProgress(QProgressBar *bar, std::initializer_list<QWidget *> disabled, ProgressRefresh refresh,
                     const std::function<void(const std::function<void(int)> &)> &work)
{
    const std::vector<QWidget *> controls(disabled);
    for (QWidget *w : controls)
        w->setEnabled(false);
    bar->setValue(0);
    bar->setVisible(true);
    const auto enable = [&] {
        for (QWidget *w : controls)
            w->setEnabled(true);
    };
    try {
        const BusyCursor busy;
        work([bar, refresh](int percent) {
            bar->setValue(percent);
            // PaintEvents also lets timers and other queued events run inside the work's progress
            // call; the other choice repaints the bar alone.
            if (refresh == ProgressRefresh::PaintEvents)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            else
                bar->repaint();
        });
    } catch (...) {
        enable();
        bar->setVisible(false);
        throw;
    }
    bar->setValue(100);
    enable();
}

namespace
{

// RunBeside's loop; with ownBar the percent shows there at once, without a panel of its own.
void runBeside(QWidget *owner, const BesideWork &work, QProgressBar *ownBar)
{
    // The percent is atomic because the worker writes it while the timer reads it; -1 means
    // nothing reported yet. The error needs no lock: it is read only after the thread has been
    // waited for.
    struct Shared {
        std::atomic<int> percent{-1};
        std::exception_ptr error;
    };
    auto shared = std::make_shared<Shared>();
    std::unique_ptr<QThread> thread(QThread::create([shared, &work] {
        try {
            work([shared](int percent) { shared->percent = std::clamp(percent, 0, 100); });
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it is carried
            // over and thrown again on the calling thread.
            shared->error = std::current_exception();
        }
    }));
    thread->setObjectName(QStringLiteral("zv-beside"));

    QEventLoop loop;
    // Emitted from the worker, this arrives as a queued call, so work that ends before the loop
    // starts still ends the loop.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    RefuseClosing refuse;
    const BusyCursor busy;

    // The panel is a child of the owner's window and dies with it; the guarded pointers then turn
    // null, so neither the tick nor the delete below touches a dead widget.
    QPointer<QWidget> panel;
    QPointer<QProgressBar> bar(ownBar);
    QPointer<QWidget> over(owner ? owner->window() : nullptr);
    QTimer show;
    show.setSingleShot(true);
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const int percent = shared->percent;
        if (bar && percent >= 0) {
            bar->setRange(0, 100);
            bar->setValue(percent);
        }
    });
    QObject::connect(&show, &QTimer::timeout, [&] {
        panel = new QWidget(over, Qt::Tool | Qt::FramelessWindowHint);
        panel->setObjectName(QStringLiteral("BesideProgress"));
        panel->setFixedSize(200, 30);
        bar = new QProgressBar(panel);
        bar->setObjectName(QStringLiteral("BesideProgressBar"));
        bar->setGeometry(10, 10, 180, 10);
        bar->setTextVisible(false);
        bar->setRange(0, 0); // moves until the work tells its percent
        if (over) {
            const QPoint centre = over->mapToGlobal(over->rect().center());
            panel->move(centre - QPoint(panel->width() / 2, panel->height() / 2));
        }
        panel->show();
        tick.start();
    });
    if (ownBar)
        tick.start();
    else
        show.start(panelDelay);

    thread->start();
    // Keys and clicks stay queued until the work has ended, as they would
    // while the thread was busy, but the windows paint and the clock runs.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The finished signal comes shortly before the thread has really ended, and a QThread must not
    // be destroyed while running.
    thread->wait();

    tick.stop();
    show.stop();
    delete panel;
    if (shared->error)
        std::rethrow_exception(shared->error);
}

} // namespace

void RunBeside(QWidget *owner, const BesideWork &work)
{
    runBeside(owner, work, nullptr);
}

void RunBesideWindow(QWidget *owner, const std::function<void(const QSqlDatabase &db)> &work)
{
    if (!DM || !DM->isConnected() || !BackgroundQuery::possible(DM->ADOC1()) || !ConnectionIdle(DM->ADOC1())) {
        if (DM && DM->isConnected())
            qCInfo(lcUtil) << "work runs on the program's connection: it is still reading or holds a transaction";
        work(DM ? DM->ADOC1() : QSqlDatabase());
        return;
    }
    // The path is read here, on the calling thread; the side connection is opened inside the work,
    // since Qt allows a connection to be used only in the thread that created it.
    const QString mainFile = DM->mainPath();
    RunBeside(owner, [&](const auto &) {
        SideConnection side(mainFile);
        work(side.db());
    });
}

} // namespace zv

namespace zv
{

void RunBesideWindowWithBar(QProgressBar *bar, std::initializer_list<QWidget *> disabled,
                            const std::function<void(const QSqlDatabase &db, const BesideProgress &progress)> &work)
{
    if (!DM || !DM->isConnected() || !BackgroundQuery::possible(DM->ADOC1()) || !ConnectionIdle(DM->ADOC1())) {
        // The bar still moves here, but only as often as the work reports.
        RunWithProgress(bar, disabled, ProgressRefresh::PaintEvents,
                        [&](const BesideProgress &progress) { work(DM ? DM->ADOC1() : QSqlDatabase(), progress); });
        return;
    }
    const std::vector<QWidget *> controls(disabled);
    for (QWidget *w : controls)
        w->setEnabled(false);
    bar->setValue(0);
    bar->setVisible(true);
    const QString mainFile = DM->mainPath();
    try {
        runBeside(
            bar,
            [&](const BesideProgress &progress) {
                SideConnection side(mainFile);
                work(side.db(), progress);
            },
            bar);
    } catch (...) {
        for (QWidget *w : controls)
            w->setEnabled(true);
        bar->setVisible(false);
        throw;
    }
    bar->setValue(100);
    for (QWidget *w : controls)
        w->setEnabled(true);
}

} // namespace zv
