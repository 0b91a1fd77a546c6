// Where the program's end looks for leaks, no thread it started is still on
// its way out: the sanitizer build's leak check stops and reads every thread,
// and one halfway gone can make it fail. A copy of this program leaves
// threads that read beside it and Qt's pooled threads slow to go at its end,
// and names the threads it finds where the leak check begins.
#include "dbfixture.h"
#include "gui/util/gridreader.h"
#include "programend.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace programend_test
{

using namespace zv;

namespace
{

constexpr const char *ChildVariable = "ZV_PROGRAM_END_CHILD";
const char *const LeftMark = "threads left at the end:";

// The threads there before the copy's test started.
QStringList &threadsBefore()
{
    static QStringList threads;
    return threads;
}

// Run at the end of main, where the leak check begins.
void reportThreadsLeft()
{
    QStringList left;
    for (const QString &t : zv::test::processThreads())
        if (!threadsBefore().contains(t))
            left << t;
    std::printf("%s[%s]\n", LeftMark, qPrintable(left.join(QStringLiteral("; "))));
    std::fflush(stdout);
}

using ProgramEndChild = zv::test::DbTest;

// Something a thread lets go of slowly, so that a thread not waited for
// until it has gone is still there when main has returned.
struct SlowToGo {
    SlowToGo() = default;
    SlowToGo(const SlowToGo &) = delete;
    SlowToGo &operator=(const SlowToGo &) = delete;
    ~SlowToGo() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }
};

} // namespace

TEST(ProgramEnd, NoThreadIsLeftOnItsWayOutWhereTheEndLooksForLeaks)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ProgramEndChild.ReadsAndPoolsAreBusyToTheEnd")});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(child.waitForFinished(5 * 60 * 1000));
    const QString out = QString::fromUtf8(child.readAll());
    // Passed, and not skipped or left out by the filter.
    ASSERT_TRUE(child.exitCode() == 0 && out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    const qsizetype at = out.indexOf(QString::fromLatin1(LeftMark));
    ASSERT_GE(at, 0) << out.toStdString();
    EXPECT_EQ(out.mid(at).section(QLatin1Char('\n'), 0, 0).toStdString(), std::string(LeftMark) + "[]");
}

TEST_F(ProgramEndChild, ReadsAndPoolsAreBusyToTheEnd)
{
    if (!qEnvironmentVariableIsSet(ChildVariable))
        GTEST_SKIP() << "started by ProgramEnd only";
    threadsBefore() = zv::test::processThreads();
    zv::test::atLeakCheck(reportThreadsLeft);

    // Statements given up at once, as a list closed while it is read: each
    // thread lets go of the statement's values last, on its way out.
    for (int i = 0; i < 4; ++i) {
        const QVariant slow = QVariant::fromValue(std::make_shared<SlowToGo>());
        BackgroundQuery read(db(), QStringLiteral("select ? is null"), {slow}, BackgroundQuery::Result::OneRow, [] {});
    }

    // Qt's own pool, as it converts and draws images: several threads at
    // once, each with something of its own to let go of when it ends.
    static QSemaphore started;
    static QSemaphore go;
    const int threads = std::min(4, QThreadPool::globalInstance()->maxThreadCount());
    for (int i = 0; i < threads; ++i)
        QThreadPool::globalInstance()->start([] {
            thread_local SlowToGo slow;
            (void)&slow;
            started.release();
            go.acquire();
        });
    ASSERT_TRUE(started.tryAcquire(threads, 60000));
    go.release(threads);
}

} // namespace programend_test
