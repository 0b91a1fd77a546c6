#include "benchshop.h"

#include "benchrow.h"

#include "util/clock.h"
#include "util/share.h"
#include "util/shopfont.h"
#include "util/texts.h"
#include "util/zvdata.h"

#include <QAbstractEventDispatcher>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <vector>

namespace zv::bench
{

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
    if (QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    TurnWatch::begin();
    struct End {
        ~End() { TurnWatch::end(); }
    } ending;
    return QApplication::notify(receiver, event);
}

BenchApp::BenchApp(int &argc, char **argv, int fallbackRuns) : folder(shopFolder(argc, argv))
{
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
    if (last.isValid())
        Clock::setFixed(last);
}

Timing medianOfSteps(int runs, const std::function<void()> &prepare, const std::function<void()> &step, double *peak)
{
    std::vector<double> times;
    resetPeakResident();
    for (int i = 0; i < runs; ++i) {
        prepare();
        TurnWatch::Counting counting;
        QElapsedTimer t;
        t.start();
        step();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    *peak = peakResidentMiB();
    return median(times);
}

} // namespace zv::bench
