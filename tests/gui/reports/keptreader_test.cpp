#include "dbfixture.h"
#include "reports/keptreader.h"
#include "util/errors.h"
#include "util/sql.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <gtest/gtest.h>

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

TEST_F(KeptReader, NeverWrites)
{
    EXPECT_THROW(
        RunReadBesideWindow(&m_owner, [](const QSqlDatabase &db) { runQuery(db, QStringLiteral("delete from szjl")); }),
        DbError);
    EXPECT_EQ(count(QStringLiteral("szjl")), 1);
}

TEST_F(KeptReader, ThrowsWhatTheReadThrowsAndReadsOnAfterwards)
{
    EXPECT_THROW(
        RunReadBesideWindow(
            &m_owner, [](const QSqlDatabase &db) { runQuery(db, QStringLiteral("select nothing from nowhere")); }),
        DbError);
    EXPECT_EQ(readSum(), 150000);
}

TEST_F(KeptReader, ReadsTheFileNowAtThePathAfterAnotherWasPutThere)
{
    EXPECT_EQ(readSum(), 150000);
    const int openings = keptReaderOpenings();
    // As a restore does: the program lets go of its file, another file takes
    // the path, and the program opens that one.
    const QString mainFile = dm().mainPath();
    const QString other = QDir(folder()).filePath(QStringLiteral("other.db"));
    dm().disconnect();
    ASSERT_TRUE(QFile::copy(mainFile, other));
    {
        const QString name = QStringLiteral("kept_reader_other");
        {
            QSqlDatabase o = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            o.setDatabaseName(other);
            ASSERT_TRUE(o.open());
            runQuery(o, QStringLiteral("update szjl set srje=777"));
            o.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(mainFile).constData()), 0);
    dm().connect();

    EXPECT_EQ(readSum(), 777);
    EXPECT_EQ(keptReaderOpenings(), openings + 1);
}

TEST_F(KeptReader, LetsGoOfTheFileAfterAWhileWithoutReads)
{
    setKeptReaderIdleMs(30);
    EXPECT_EQ(readSum(), 150000);
    QElapsedTimer t;
    t.start();
    while (keptReaderOpen() && t.elapsed() < 5000)
        QThread::msleep(10);
    EXPECT_FALSE(keptReaderOpen());
    // and opens it again for the next read.
    EXPECT_EQ(readSum(), 150000);
    EXPECT_TRUE(keptReaderOpen());
}

TEST_F(KeptReader, TheWindowThreadTurnsWhileALongReadRuns)
{
    bool turned = false;
    QTimer::singleShot(0, &m_owner, [&] { turned = true; });
    qint64 sum = -1;
    RunReadBesideWindow(&m_owner, [&](const QSqlDatabase &db) {
        QThread::msleep(150);
        sum = scalar(db, QStringLiteral("select sum(srje) from szjl")).toLongLong();
    });
    EXPECT_EQ(sum, 150000);
    EXPECT_TRUE(turned);
}

} // namespace
