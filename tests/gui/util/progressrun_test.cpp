#include "gui/util/progressrun.h"

#include "core/util/sql.h"
#include "dbfixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

namespace progressrun_test
{

using namespace zv;

namespace
{

using namespace std::chrono_literals;

// Shortens the wait before the panel shows, for the length of a test.
class PanelDelay
{
public:
    explicit PanelDelay(int ms) : m_was(besidePanelDelay()) { setBesidePanelDelay(ms); }
    ~PanelDelay() { setBesidePanelDelay(m_was); }

private:
    int m_was;
};

// Waits on the work's thread until the window thread has done what the test
// looks for; false after 30 seconds.
bool seenByWindow(const std::function<bool()> &seen)
{
    const QDeadlineTimer limit(30000);
    while (!seen()) {
        if (limit.hasExpired())
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

QProgressBar *besideBar()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("BesideProgress") && w->isVisible())
            return w->findChild<QProgressBar *>(QStringLiteral("BesideProgressBar"));
    return nullptr;
}

} // namespace

TEST(RunBeside, TheWindowThreadTurnsAndShowsTheBarWhileWorkRuns)
{
    PanelDelay delay(100);
    QDialog window;
    window.show();
    // Read on the window thread, waited for on the work's.
    std::atomic<int> shownPercent{-1};
    QTimer clock;
    clock.setInterval(10);
    QObject::connect(&clock, &QTimer::timeout, [&] {
        if (QProgressBar *bar = besideBar(); bar && bar->maximum() > 0)
            shownPercent = bar->value();
    });
    clock.start();
    Qt::HANDLE workThread = nullptr;
    RunBeside(&window, [&](const auto &progress) {
        workThread = QThread::currentThreadId();
        // Each step lasts until the window thread has turned and its panel
        // shows the percent the work reported.
        for (int percent = 0; percent <= 100; percent += 25) {
            progress(percent);
            EXPECT_TRUE(seenByWindow([&] { return shownPercent == percent; })) << percent;
        }
    });
    EXPECT_NE(workThread, QThread::currentThreadId());
    EXPECT_EQ(shownPercent, 100);
    EXPECT_EQ(besideBar(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(RunBeside, NoWindowClosesWhileWorkRunsAndWhatWorkThrowsReachesTheCaller)
{
    QDialog window;
    window.show();
    std::atomic<bool> closeTried{false};
    QTimer::singleShot(0, &window, [&] {
        window.close();
        closeTried = true;
    });
    EXPECT_THROW(RunBeside(&window,
                           [&](const auto &) {
                               EXPECT_TRUE(seenByWindow([&] { return closeTried.load(); }));
                               throw std::runtime_error("failed");
                           }),
                 std::runtime_error);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    window.close();
    EXPECT_FALSE(window.isVisible());
}

class RunBesideWindowTest : public zv::test::DbTest
{
};

TEST_F(RunBesideWindowTest, WritesOnAConnectionOfItsOwnUnlessTheProgramsHoldsATransaction)
{
    QDialog window;
    Qt::HANDLE where = nullptr;
    RunBesideWindow(&window, [&](const QSqlDatabase &side) {
        where = QThread::currentThreadId();
        Transaction tx(side);
        runQuery(side, QStringLiteral("insert into rzinfo (rzsj, czy, rzsx) values ('2024-01-31', 'a', 'beside')"));
        tx.commit();
    });
    EXPECT_NE(where, QThread::currentThreadId());
    EXPECT_EQ(value(QStringLiteral("select count(*) from rzinfo where rzsx='beside'")).toInt(), 1);

    // A side connection would wait for the open transaction: the work runs in place.
    Transaction open(db());
    RunBesideWindow(&window, [&](const QSqlDatabase &conn) {
        where = QThread::currentThreadId();
        runQuery(conn, QStringLiteral("insert into rzinfo (rzsj, czy, rzsx) values ('2024-01-31', 'a', 'inside')"));
    });
    EXPECT_EQ(where, QThread::currentThreadId());
    open.commit();
    EXPECT_EQ(value(QStringLiteral("select count(*) from rzinfo where rzsx='inside'")).toInt(), 1);

    // A failure rolls the side connection's work back whole.
    EXPECT_THROW(RunBesideWindow(&window,
                                 [&](const QSqlDatabase &side) {
                                     Transaction tx(side);
                                     runQuery(side, QStringLiteral("insert into rzinfo (rzsj, czy, rzsx) values "
                                                                   "('2024-01-31', 'a', 'lost')"));
                                     runQuery(side, QStringLiteral("insert into no_such_table values (1)"));
                                     tx.commit();
                                 }),
                 std::exception);
    EXPECT_EQ(value(QStringLiteral("select count(*) from rzinfo where rzsx='lost'")).toInt(), 0);
}

TEST_F(RunBesideWindowTest, WithABarTheWindowsOwnBarShowsThePercentWhileTheWindowTurns)
{
    QDialog window;
    auto *bar = new QProgressBar(&window);
    auto *button = new QPushButton(&window);
    bar->setRange(0, 100);
    bar->hide();
    window.show();
    // Read on the window thread, waited for on the work's.
    std::atomic<int> shownPercent{-1};
    std::atomic<bool> disabledMeanwhile{false};
    QTimer clock;
    clock.setInterval(10);
    QObject::connect(&clock, &QTimer::timeout, [&] {
        if (bar->isVisible())
            shownPercent = bar->value();
        disabledMeanwhile = disabledMeanwhile || !button->isEnabled();
    });
    clock.start();
    Qt::HANDLE where = nullptr;
    qint64 read = -1;
    RunBesideWindowWithBar(bar, {button}, [&](const QSqlDatabase &side, const BesideProgress &progress) {
        where = QThread::currentThreadId();
        read = scalar(side, QStringLiteral("select count(*) from rzinfo")).toLongLong();
        // Each step lasts until the window thread has turned and its bar
        // shows the percent the work reported.
        for (int percent = 0; percent <= 75; percent += 25) {
            progress(percent);
            EXPECT_TRUE(seenByWindow([&] { return shownPercent == percent; })) << percent;
        }
    });
    EXPECT_NE(where, QThread::currentThreadId());
    EXPECT_EQ(read, value(QStringLiteral("select count(*) from rzinfo")).toLongLong());
    // The window kept turning, its bar followed the work, and no other panel showed.
    EXPECT_GE(shownPercent, 75);
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(besideBar(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // What the work throws reaches the caller, the controls enabled again and the bar hidden.
    EXPECT_THROW(
        RunBesideWindowWithBar(
            bar, {button}, [](const QSqlDatabase &, const BesideProgress &) { throw std::runtime_error("failed"); }),
        std::runtime_error);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(bar->isVisible());
}

} // namespace progressrun_test
