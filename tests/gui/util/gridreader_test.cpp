/*
 * Checks how a statement's rows are read beside the program's connection, and in place on it. The
 * base fixture fills szjl with 1000 rows whose srje runs from 1 to 1000, so expected keys follow
 * from the row number. The tests start a BackgroundQuery, wait for it to end or stop it, and
 * collect its keys with take() until more is false. The second fixture looks at the connections
 * such statements share: it compares besideConnectionOpenings() before and after a step to tell a
 * reused connection from a new one, and puts back the idle time that some tests shorten.
 */
#include "core/util/errors.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/gridreader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <vector>

namespace gridreader_test
{

using namespace zv;

namespace
{

class Reader : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // One transaction around the loop makes the thousand inserts a single commit.
        Transaction t(db());
        QSqlQuery q = prepareQuery(db(), QStringLiteral("insert into szjl (szid, szxm, szlx, srje, czy, bz) values "
                                                        "('2024-03-01 09:00:00', '房租', '收入', ?, 'a', '')"));
        for (int i = 1; i <= Rows; ++i) {
            // The amount is the statement's one placeholder, so rebinding position 0 is enough to
            // reuse the prepared insert for the next row.
            q.bindValue(0, i);
            execQuery(q);
        }
        t.commit();
    }
    // Waits until the statement has ended and its rows are with the reading thread.
    static void waitEnded(BackgroundQuery &query)
    {
        query.wait();
        QCoreApplication::processEvents();
    }
    static constexpr int Rows = 1000;
    // Descending, so the order of the keys differs from the order of insertion: a reader that
    // ignored the statement's order would give 1 first, not 1000.
    const QString m_keys = QStringLiteral("select srje from szjl order by srje desc");
};

TEST_F(Reader, KeysAreTakenInPiecesInTheStatementsOrderAndEndWithTheLast)
{
    BackgroundQuery query(db(), m_keys, {}, BackgroundQuery::Result::Keys, [] {});
    waitEnded(query);
    std::vector<qint64> all;
    std::vector<std::size_t> pieces;
    for (;;) {
        const BackgroundQuery::Taken t = query.take(300);
        all.insert(all.end(), t.keys.begin(), t.keys.end());
        pieces.push_back(t.keys.size());
        // The statement has ended, but not for the caller until every key has been taken.
        EXPECT_EQ(t.finished, !t.more);
        EXPECT_TRUE(t.error.isEmpty());
        if (!t.more)
            break;
    }
    // 1000 keys in pieces of at most 300: three full pieces leave 100, and the piece that empties
    // the store already says there is no more, so no empty fifth piece follows.
    EXPECT_EQ(pieces, (std::vector<std::size_t>{300, 300, 300, 100}));
    ASSERT_EQ(all.size(), std::size_t(Rows));
    for (int i = 0; i < Rows; ++i)
        EXPECT_EQ(all[std::size_t(i)], Rows - i) << "row " << i;
    // Nothing is left, and the end is told again.
    const BackgroundQuery::Taken after = query.take(300);
    EXPECT_TRUE(after.keys.empty());
    EXPECT_FALSE(after.more);
    EXPECT_TRUE(after.finished);
}

TEST_F(Reader, TakingEverythingAtOnceGivesEveryKeyAndTheEnd)
{
    BackgroundQuery query(db(), m_keys, {}, BackgroundQuery::Result::Keys, [] {});
    waitEnded(query);
    const BackgroundQuery::Taken t = query.take();
    EXPECT_EQ(t.keys.size(), std::size_t(Rows));
    EXPECT_FALSE(t.more);
    EXPECT_TRUE(t.finished);
}

TEST_F(Reader, AFailedStatementEndsWithItsErrorOnceItsKeysAreTaken)
{
    // The constructor is not expected to throw for a statement that cannot be prepared: the error
    // comes back through take(), together with finished.
    BackgroundQuery query(db(), QStringLiteral("select nothing from nowhere"), {}, BackgroundQuery::Result::Keys,
                          [] {});
    waitEnded(query);
    const BackgroundQuery::Taken t = query.take(10);
    EXPECT_TRUE(t.keys.empty());
    EXPECT_TRUE(t.finished);
    EXPECT_FALSE(t.error.isEmpty());
}

// A statement read on the program's own connection through SQLite's
// interface: values bound and read as the program's connection binds and
// reads them, refusals and failures while reading thrown as the program's
// database errors.
TEST_F(Reader, AStatementReadInPlaceBindsAsTheConnectionAndThrowsItsErrors)
{
    const QDateTime moment(QDate(2024, 3, 1), QTime(9, 0, 0));
    const QString sql = QStringLiteral("select ?, ?, ?, ?, ? is null");
    const QVariantList values = {QStringLiteral("张三"), qlonglong(7), 2.5, moment, QVariant()};
    // The same statement run through QSqlQuery gives the reference values: a text, an integer, a
    // real, a date with time, and a null tested by the statement itself.
    QSqlQuery q = prepareQuery(db(), sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    execQuery(q);
    ASSERT_TRUE(q.next());
    InPlaceStatement st(db(), sql.toUtf8());
    // Parameters are numbered from 1 and result columns from 0, hence i + 1 here and plain i in
    // the comparison below.
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values[i]);
    ASSERT_TRUE(st.next());
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ(st.value(i), q.value(i)) << "value " << i;
    EXPECT_FALSE(st.next());
    // Finished after the comparison and not earlier, as q.value() needs the query to stand on its
    // row.
    q.finish();

    EXPECT_THROW(InPlaceStatement(db(), "select nothing from nowhere"), DbError);
    // An integer out of range fails at its row, not before.
    InPlaceStatement overflow(db(), "select abs(-9223372036854775807 - 1)");
    // The argument is the lowest 64-bit integer, whose absolute value is one more than the
    // highest, so SQLite accepts the statement and reports the overflow when it is stepped.
    EXPECT_THROW(overflow.next(), DbError);
}

// The connections the statements beside the program's share, kept open between them.
class KeptConnections : public Reader
{
protected:
    void TearDown() override
    {
        // The idle time is set by a free function, not on the fixture, so a shortened one would
        // carry over into later tests.
        setBesideConnectionIdleMs(m_idle);
        Reader::TearDown();
    }
    // Every key of a statement run beside the program's connection, or its error.
    static std::vector<qint64> keysOf(const QSqlDatabase &db, const QString &sql, QString *error = nullptr)
    {
        BackgroundQuery query(db, sql, {}, BackgroundQuery::Result::Keys, [] {});
        query.wait();
        const BackgroundQuery::Taken t = query.take();
        if (error)
            *error = t.error;
        else
            EXPECT_TRUE(t.error.isEmpty()) << t.error.toStdString();
        return t.keys;
    }
    // Polls every 10 ms for up to 30 seconds. The condition is asked once more after the loop, so
    // one that takes keys takes them on that call too.
    static bool waitFor(const std::function<bool()> &ready)
    {
        QElapsedTimer t;
        t.start();
        while (!ready() && t.elapsed() < 30000)
            QThread::msleep(10);
        return ready();
    }
    // Gives a single row, so keysOf returns one key: the count itself.
    const QString m_count = QStringLiteral("select count(*) from szjl");
    // Read when the fixture is constructed, before a test body can change it.
    const int m_idle = besideConnectionIdleMs();
};

TEST_F(KeptConnections, StatementsOneAfterAnotherShareAConnectionThatSeesWhatWasCommittedMeanwhile)
{
    EXPECT_EQ(keysOf(db(), m_count), std::vector<qint64>{Rows});
    // Counted after the first statement, which may itself have had to open a connection; from here
    // on the number must stay the same.
    const int openings = besideConnectionOpenings();
    EXPECT_GE(besideConnectionsKept(), 1);
    runQuery(db(), QStringLiteral("insert into szjl (szid, szxm, szlx, srje, czy) values "
                                  "('2024-03-02 09:00:00', '租金', '收入', 5, 'a')"));
    EXPECT_EQ(keysOf(db(), m_count), std::vector<qint64>{Rows + 1});
    EXPECT_EQ(keysOf(db(), m_keys).size(), std::size_t(Rows + 1));
    EXPECT_EQ(besideConnectionOpenings(), openings);
    // Its statements only read.
    QString error;
    // With its returning clause the delete would yield keys like a select if it were let through,
    // so both the error and the unchanged row count are checked.
    keysOf(db(), QStringLiteral("delete from szjl returning srje"), &error);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(count(QStringLiteral("szjl")), Rows + 1);
}

TEST_F(KeptConnections, AStatementStoppedWhileReadingLeavesItsConnectionFitForTheNext)
{
    EXPECT_EQ(keysOf(db(), m_count), std::vector<qint64>{Rows});
    const int openings = besideConnectionOpenings();
    {
        // Long enough to be stopped while it runs, as a window closed while its list is read.
        BackgroundQuery endless(db(),
                                QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n) "
                                               "select i from n"),
                                {}, BackgroundQuery::Result::Keys, [] {});
        // A first key proves the statement is running, so the stop below interrupts reading and
        // not a statement yet to start.
        ASSERT_TRUE(waitFor([&] { return !endless.take(1).keys.empty(); }));
        // The recursion has no end of its own, so stop() has to come before wait().
        endless.stop();
        endless.wait();
    }
    EXPECT_EQ(keysOf(db(), m_count), std::vector<qint64>{Rows});
    EXPECT_EQ(keysOf(db(), m_keys).size(), std::size_t(Rows));
    EXPECT_EQ(besideConnectionOpenings(), openings);
}

TEST_F(KeptConnections, AConnectionUnusedForAWhileIsClosedAndANewOneOpenedWhenNeeded)
{
    setBesideConnectionIdleMs(30);
    EXPECT_EQ(keysOf(db(), m_count), std::vector<qint64>{Rows});
    const int openings = besideConnectionOpenings();
    // Asked without running a statement, since one would put a connection back in use.
    EXPECT_TRUE(waitFor([] { return besideConnectionsKept() == 0; }));
    EXPECT_EQ(keysOf(db(), m_count), std::vector<qint64>{Rows});
    EXPECT_EQ(besideConnectionOpenings(), openings + 1);
}

TEST_F(KeptConnections, AnotherFileAtTheProgramsPathIsReadAndItsLogLeftAlone)
{
    EXPECT_EQ(keysOf(db(), m_count), std::vector<qint64>{Rows});
    const int openings = besideConnectionOpenings();
    // Another shop's file of two rows, put at the program's path.
    QTemporaryDir otherDir;
    ASSERT_TRUE(otherDir.isValid());
    QString otherFile;
    {
        TDM other(otherDir.path());
        runQuery(other.ADOC1(), QStringLiteral("insert into szjl (szid, szxm, szlx, srje, czy) values "
                                               "('2024-05-01 09:00:00', '租金', '收入', 7, 'a'), "
                                               "('2024-05-02 09:00:00', '租金', '收入', 8, 'a')"));
        otherFile = other.mainPath();
        // Disconnected before the move because just the main file is renamed: rows still in a log
        // beside it would stay behind.
        other.disconnect();
    }
    const QString mainFile = dm().mainPath();
    dm().disconnect();
    // SQLite finds the log and its index by the database's name, so leftovers of the old file
    // would be taken as belonging to the new one. Either may be absent, so the results are not
    // checked.
    for (const char *side : {"-wal", "-shm"})
        QFile::remove(mainFile + QLatin1String(side));
    // QFile::rename does not overwrite, so the old file has to go first.
    ASSERT_TRUE(QFile::remove(mainFile));
    ASSERT_TRUE(QFile::rename(otherFile, mainFile));
    dm().connect();

    EXPECT_EQ(keysOf(db(), m_count), std::vector<qint64>{2});
    // Two rows and one more opening: the connection kept on the replaced file was not used again.
    EXPECT_EQ(besideConnectionOpenings(), openings + 1);

    // A connection still kept on the old file, closed after the program has
    // committed into the new one's log, leaves that log where it is.
    {
        // Two at once: the second cannot have the first one's connection.
        BackgroundQuery first(db(),
                              QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n) "
                                             "select i from n"),
                              {}, BackgroundQuery::Result::Keys, [] {});
        ASSERT_TRUE(waitFor([&] { return !first.take(1).keys.empty(); }));
        EXPECT_EQ(keysOf(db(), m_count), std::vector<qint64>{2});
        first.stop();
        first.wait();
    }
    ASSERT_GE(besideConnectionsKept(), 2);
    putCopyAtItsPath();
    runQuery(db(), QStringLiteral("insert into szjl (szid, szxm, szlx, srje, czy) values "
                                  "('2024-05-03 09:00:00', '租金', '收入', 9, 'a')"));
    ASSERT_TRUE(QFile::exists(mainFile + QStringLiteral("-wal")));
    // Shortened only after the commit, so that the kept connections are closed while the log
    // exists. SQLite deletes a log when a database's last connection closes, which must not happen
    // here to the new file's.
    setBesideConnectionIdleMs(30);
    ASSERT_TRUE(waitFor([] { return besideConnectionsKept() == 0; }));
    EXPECT_TRUE(QFile::exists(mainFile + QStringLiteral("-wal")));
    // The other shop's two rows and the one just committed.
    EXPECT_EQ(zv::test::readFreshly(mainFile, "select count(*) from szjl"), 3);
}

TEST_F(KeptConnections, AListReadInsideATransactionSeesWhatItHoldsUncommitted)
{
    EXPECT_EQ(keysOf(db(), m_count), std::vector<qint64>{Rows});
    Transaction t(db());
    runQuery(db(), QStringLiteral("delete from szjl where srje > 10"));
    // Another connection cannot see uncommitted changes, so reading beside this one is ruled out
    // while the transaction is open.
    EXPECT_FALSE(BackgroundQuery::possible(db()));
    GridDataSet list;
    list.openKeyed(db(), QStringLiteral("select rowid as id, srje from szjl order by srje"), QStringLiteral("id"));
    // The delete leaves amounts 1 to 10; a list read over the connection kept from the count above
    // would show all 1000 rows.
    EXPECT_EQ(list.rowCount(), 10);
}

} // namespace

} // namespace gridreader_test
