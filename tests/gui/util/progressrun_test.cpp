#include "gui/util/progressrun.h"

#include "core/util/sql.h"
#include "dbfixture.h"

#include <QApplication>
#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <chrono>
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
    int ticks = 0;
    int barShown = 0;
    int lastPercent = -1;
    QTimer clock;
    clock.setInterval(10);
    QObject::connect(&clock, &QTimer::timeout, [&] {
        ++ticks;
        if (QProgressBar *bar = besideBar()) {
            ++barShown;
            lastPercent = bar->maximum() > 0 ? bar->value() : lastPercent;
        }
    });
    clock.start();
    Qt::HANDLE workThread = nullptr;
    RunBeside(&window, [&](const auto &progress) {
        workThread = QThread::currentThreadId();
        for (int percent = 0; percent <= 100; percent += 25) {
            progress(percent);
            std::this_thread::sleep_for(100ms);
        }
    });
    EXPECT_NE(workThread, QThread::currentThreadId());
    // The thread kept turning (a tick every 10 ms of about 500) and the panel
    // showed the percent the work reported.
    EXPECT_GT(ticks, 10);
    EXPECT_GT(barShown, 0);
    EXPECT_GE(lastPercent, 50);
    EXPECT_EQ(besideBar(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(RunBeside, NoWindowClosesWhileWorkRunsAndWhatWorkThrowsReachesTheCaller)
{
    QDialog window;
    window.show();
    QTimer::singleShot(20, &window, [&] { window.close(); });
    EXPECT_THROW(RunBeside(&window,
                           [](const auto &) {
                               std::this_thread::sleep_for(150ms);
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
    int ticks = 0;
    int lastPercent = -1;
    bool disabledMeanwhile = false;
    QTimer clock;
    clock.setInterval(10);
    QObject::connect(&clock, &QTimer::timeout, [&] {
        ++ticks;
        lastPercent = bar->isVisible() ? bar->value() : lastPercent;
        disabledMeanwhile = disabledMeanwhile || !button->isEnabled();
    });
    clock.start();
    Qt::HANDLE where = nullptr;
    qint64 read = -1;
    RunBesideWindowWithBar(bar, {button}, [&](const QSqlDatabase &side, const BesideProgress &progress) {
        where = QThread::currentThreadId();
        read = scalar(side, QStringLiteral("select count(*) from rzinfo")).toLongLong();
        for (int percent = 0; percent <= 75; percent += 25) {
            progress(percent);
            std::this_thread::sleep_for(100ms);
        }
    });
    EXPECT_NE(where, QThread::currentThreadId());
    EXPECT_EQ(read, value(QStringLiteral("select count(*) from rzinfo")).toLongLong());
    // The window kept turning, its bar followed the work, and no other panel showed.
    EXPECT_GT(ticks, 10);
    EXPECT_GE(lastPercent, 50);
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
