#include "core/util/errors.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/reports/keptreader.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace keptreader_test
{

using namespace zv;
using namespace zv::reports;

namespace
{

class KeptReader : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        runQuery(db(), QStringLiteral("insert into szjl (szid, szxm, szlx, srje, zcje, czy, bz) values "
                                      "('2024-03-01 09:00:00', '房租', '收入', 150000, null, 'a', '')"));
    }
    void TearDown() override
    {
        setKeptReaderIdleMs(m_idle);
        DbTest::TearDown();
    }

    qint64 readSum()
    {
        qint64 sum = -1;
        RunReadBesideWindow(&m_owner, [&](const QSqlDatabase &db) {
            sum = scalar(db, QStringLiteral("select coalesce(sum(srje),0) from szjl")).toLongLong();
        });
        return sum;
    }

    QWidget m_owner;
    const int m_idle = keptReaderIdleMs();
};

TEST_F(KeptReader, ReadsWhatTheProgramCommittedOnOneConnectionKeptBetweenReads)
{
    EXPECT_EQ(readSum(), 150000);
    ASSERT_TRUE(keptReaderOpen());
    const int openings = keptReaderOpenings();
    runQuery(db(), QStringLiteral("insert into szjl (szid, szxm, szlx, srje, czy) values "
                                  "('2024-03-02 09:00:00', '租金', '收入', 2500, 'a')"));
    EXPECT_EQ(readSum(), 152500);
    runQuery(db(), QStringLiteral("delete from szjl where szxm='房租'"));
    EXPECT_EQ(readSum(), 2500);
    EXPECT_EQ(keptReaderOpenings(), openings);
}

TEST_F(KeptReader, ReadsInPlaceWhatTheProgramHoldsUncommitted)
{
    EXPECT_EQ(readSum(), 150000);
    Transaction tx(db());
    runQuery(db(), QStringLiteral("insert into szjl (szid, szxm, szlx, srje, czy) values "
                                  "('2024-03-02 09:00:00', '租金', '收入', 2500, 'a')"));
    EXPECT_EQ(readSum(), 152500);
}

TEST_F(KeptReader, ThrowsWhatTheReadThrowsAndReadsOnAfterwards)
{
    EXPECT_THROW(
        RunReadBesideWindow(
            &m_owner, [](const QSqlDatabase &db) { runQuery(db, QStringLiteral("select nothing from nowhere")); }),
        DbError);
    EXPECT_EQ(readSum(), 150000);
}

TEST_F(KeptReader, SeesABackupRestoredIntoTheProgramsFile)
{
    EXPECT_EQ(readSum(), 150000);
    const int openings = keptReaderOpenings();
    // Another shop's file, copied into the program's own as a restore copies it.
    QTemporaryDir otherDir;
    ASSERT_TRUE(otherDir.isValid());
    QString otherFile;
    {
        TDM other(otherDir.path());
        runQuery(other.ADOC1(), QStringLiteral("insert into szjl (szid, szxm, szlx, srje, czy) values "
                                               "('2024-05-01 09:00:00', '租金', '收入', 777, 'a')"));
        otherFile = other.mainPath();
        other.disconnect();
    }
    sqlite3 *src = nullptr;
    sqlite3 *dst = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(otherFile).constData(), &src, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(dm().mainPath()).constData(), &dst, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    sqlite3_busy_timeout(dst, 5000);
    sqlite3_backup *copy = sqlite3_backup_init(dst, "main", src, "main");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(sqlite3_backup_step(copy, -1), SQLITE_DONE);
    EXPECT_EQ(sqlite3_backup_finish(copy), SQLITE_OK);
    sqlite3_close(dst);
    sqlite3_close(src);

    EXPECT_EQ(readSum(), 777);
    EXPECT_EQ(keptReaderOpenings(), openings);
}

TEST_F(KeptReader, NeverChangesTheFileAndLeavesItWholeWhenItClosesLast)
{
    EXPECT_EQ(readSum(), 150000);
    // Its statements cannot write.
    EXPECT_THROW(
        RunReadBesideWindow(&m_owner, [](const QSqlDatabase &db) { runQuery(db, QStringLiteral("delete from szjl")); }),
        DbError);
    EXPECT_EQ(count(QStringLiteral("szjl")), 1);
    // The program lets go of its file first, as it does when it ends; the kept
    // connection, closing last, folds the write-ahead log into the file.
    EXPECT_EQ(readSum(), 150000);
    const QString mainFile = dm().mainPath();
    dm().disconnect();
    // Only now idle for a moment: a slow machine could otherwise find it idle
    // before the program had let go.
    ASSERT_TRUE(keptReaderOpen());
    setKeptReaderIdleMs(30);
    ASSERT_TRUE(QTest::qWaitFor([] { return !keptReaderOpen(); }, 30000));
    EXPECT_FALSE(QFile::exists(mainFile + QStringLiteral("-wal")));
    dm().connect();
    EXPECT_EQ(count(QStringLiteral("szjl")), 1);
}

TEST_F(KeptReader, ClosedUnusedAfterAnotherFileWasPutAtThePathItLeavesThatFilesLogAlone)
{
    EXPECT_EQ(readSum(), 150000);
    // The program's file moved aside and a copy put at its path, the kept
    // connection still open on the old one.
    const QString mainFile = dm().mainPath();
    putCopyAtItsPath();
    runQuery(db(), QStringLiteral("insert into szjl (szid, szxm, szlx, srje, czy) values "
                                  "('2024-03-02 09:00:00', '租金', '收入', 2500, 'a')"));
    ASSERT_TRUE(QFile::exists(mainFile + QStringLiteral("-wal")));
    setKeptReaderIdleMs(30);
    ASSERT_TRUE(QTest::qWaitFor([] { return !keptReaderOpen(); }, 30000));
    // What the program committed is still in the log beside its file.
    EXPECT_TRUE(QFile::exists(mainFile + QStringLiteral("-wal")));
    EXPECT_EQ(zv::test::readFreshly(mainFile, "select coalesce(sum(srje),0) from szjl"), 152500);
}

TEST_F(KeptReader, LetsGoOfTheFileAfterAWhileWithoutReads)
{
    setKeptReaderIdleMs(30);
    EXPECT_EQ(readSum(), 150000);
    EXPECT_TRUE(QTest::qWaitFor([] { return !keptReaderOpen(); }, 30000));
    // and opens it again for the next read.
    EXPECT_EQ(readSum(), 150000);
    EXPECT_TRUE(keptReaderOpen());
}

TEST_F(KeptReader, TheWindowThreadTurnsWhileALongReadRuns)
{
    std::atomic<bool> turned{false};
    QTimer::singleShot(0, &m_owner, [&] { turned = true; });
    qint64 sum = -1;
    RunReadBesideWindow(&m_owner, [&](const QSqlDatabase &db) {
        // The read lasts until the window thread has turned.
        QDeadlineTimer limit(30000);
        while (!turned && !limit.hasExpired())
            QThread::msleep(1);
        sum = scalar(db, QStringLiteral("select sum(srje) from szjl")).toLongLong();
    });
    EXPECT_EQ(sum, 150000);
    EXPECT_TRUE(turned);
}

TEST_F(KeptReader, AStartedReadRunsWhileTheWindowWorksAndIsThereAfterTheWait)
{
    EXPECT_EQ(readSum(), 150000);
    // The work waits for the window thread's signal: it must run beside it.
    std::promise<void> windowWorked;
    std::shared_future<void> worked = windowWorked.get_future().share();
    qint64 sum = -1;
    KeptRead read([&](const QSqlDatabase &db) {
        worked.wait();
        sum = scalar(db, QStringLiteral("select sum(srje) from szjl")).toLongLong();
    });
    EXPECT_FALSE(read.ended());
    windowWorked.set_value();
    read.wait(&m_owner);
    EXPECT_TRUE(read.ended());
    EXPECT_EQ(sum, 150000);
}

TEST_F(KeptReader, AStartedReadThrowsAtTheWaitAndIsWaitedForWhenLeft)
{
    {
        KeptRead read([](const QSqlDatabase &db) { runQuery(db, QStringLiteral("select nothing from nowhere")); });
        EXPECT_THROW(read.wait(&m_owner), DbError);
    }
    // A read never waited for has ended before what it writes to goes. The
    // read is slow so that a leaving that did not wait would find it running.
    std::atomic<bool> finished{false};
    {
        KeptRead read([&](const QSqlDatabase &) {
            QThread::msleep(50);
            finished = true;
        });
    }
    EXPECT_TRUE(finished);
    EXPECT_EQ(readSum(), 150000);
}

TEST_F(KeptReader, AStartedReadRunsInPlaceOnWhatTheProgramHoldsUncommitted)
{
    EXPECT_EQ(readSum(), 150000);
    Transaction tx(db());
    runQuery(db(), QStringLiteral("insert into szjl (szid, szxm, szlx, srje, czy) values "
                                  "('2024-03-02 09:00:00', '租金', '收入', 2500, 'a')"));
    qint64 sum = -1;
    KeptRead read(
        [&](const QSqlDatabase &db) { sum = scalar(db, QStringLiteral("select sum(srje) from szjl")).toLongLong(); });
    EXPECT_TRUE(read.ended());
    EXPECT_EQ(sum, 152500);
    read.wait(&m_owner);
    EXPECT_EQ(sum, 152500);
}

TEST_F(KeptReader, KeepsAPageCacheLargeEnoughForAYearsFigures)
{
    qint64 kib = 0;
    RunReadBesideWindow(
        &m_owner, [&](const QSqlDatabase &db) { kib = -scalar(db, QStringLiteral("pragma cache_size")).toLongLong(); });
    EXPECT_GE(kib, 16384);
}

} // namespace

} // namespace keptreader_test
