/*
 * Exercises Transaction against a real SQLite file: commit, rollback when a scope is left without
 * commit, nesting, and the cases that must be refused. Tests write through the fixture's
 * connection and mostly judge the result through a second, short-lived connection, which cannot
 * see uncommitted work. Reading through the fixture's own connection shows uncommitted rows as
 * well. The outermost transaction has depth 0, while openDepth counts how many are open on one
 * connection, so it reads 1 at that point.
 */
#include "core/util/errors.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QDir>
#include <QSqlDatabase>
#include <QUuid>
#include <optional>

namespace transaction_test
{

using namespace zv;
using zv::test::DbTest;
using zv::test::rowsOf;

namespace
{

// A connection of its own, closed and removed with the object.
class OtherConnection
{
public:
    // The random part of the name keeps connections apart, because Qt replaces an existing
    // connection when a name is added twice.
    explicit OtherConnection(const QString &path)
        : m_name(QStringLiteral("txtest_") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        d.setDatabaseName(path);
        d.open();
    }
    ~OtherConnection()
    {
        // The handle is a temporary that is gone before the next statement. Qt wants no
        // QSqlDatabase handle left in use when the connection is removed. Passing false fetches
        // the handle without reopening a closed connection.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

class Transactions : public DbTest
{
protected:
    // The base class sets up first because the table is created through db().
    void SetUp() override
    {
        DbTest::SetUp();
        execSql(db(), QStringLiteral("create table txrows (v text)"));
    }
    void add(const QString &v) { runQuery(db(), QStringLiteral("insert into txrows (v) values (?)"), {v}); }
    QStringList rows() const { return rowsOf(db(), QStringLiteral("select v from txrows order by rowid")); }
    // What another connection to the file sees: only what has been committed.
    QStringList committedRows() const
    {
        // A new connection is made for each call, and the rows are fully read into the list before
        // the reader is destroyed on return.
        OtherConnection reader(m_dm->mainPath());
        return rowsOf(reader.db(), QStringLiteral("select v from txrows order by rowid"));
    }
};

// A type of its own, so that the catch blocks swallow only the planned failure and a DbError still
// fails the test.
struct Failure : std::runtime_error {
    Failure() : std::runtime_error("failure") {}
};

} // namespace

TEST_F(Transactions, ASingleOneCommitsOrLeavesNothing)
{
    {
        Transaction t(db());
        EXPECT_EQ(t.depth(), 0);
        add(QStringLiteral("a"));
        t.commit();
        t.commit(); // a second commit changes nothing
    }
    {
        // Leaving the block without commit has to roll back, here by plain exit and in the next
        // case while an exception unwinds.
        Transaction t(db());
        add(QStringLiteral("not committed"));
    }
    try {
        Transaction t(db());
        add(QStringLiteral("thrown"));
        throw Failure();
    } catch (const Failure &) {
    }
    EXPECT_EQ(committedRows(), QStringList{QStringLiteral("a")});
    EXPECT_EQ(Transaction::openDepth(db()), 0);
}

TEST_F(Transactions, NestedWorkReachesTheFileOnlyWhenTheOutermostCommits)
{
    Transaction outer(db());
    add(QStringLiteral("outer"));
    {
        Transaction inner(db());
        EXPECT_EQ(inner.depth(), 1);
        EXPECT_EQ(Transaction::openDepth(db()), 2);
        add(QStringLiteral("inner"));
        inner.commit();
    }
    EXPECT_EQ(Transaction::openDepth(db()), 1);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("outer"), QStringLiteral("inner")}));
    // The inner commit has already run, yet it only merged its row into the outer transaction; the
    // file is still unchanged.
    EXPECT_EQ(committedRows(), QStringList());
    outer.commit();
    EXPECT_EQ(committedRows(), (QStringList{QStringLiteral("outer"), QStringLiteral("inner")}));
    EXPECT_EQ(Transaction::openDepth(db()), 0);
}

TEST_F(Transactions, AFailedInnerScopeUndoesOnlyItsOwnWork)
{
    Transaction outer(db());
    add(QStringLiteral("before"));
    try {
        Transaction inner(db());
        add(QStringLiteral("inner"));
        throw Failure();
    } catch (const Failure &) {
    }
    // The outer transaction must stay usable after the inner rollback, so a further row is written
    // before it commits.
    add(QStringLiteral("after"));
    outer.commit();
    EXPECT_EQ(committedRows(), (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
}

TEST_F(Transactions, AnInnerCommitIsUndoneWhenTheOuterFails)
{
    try {
        Transaction outer(db());
        add(QStringLiteral("outer"));
        {
            Transaction inner(db());
            add(QStringLiteral("inner"));
            inner.commit();
        }
        throw Failure();
    } catch (const Failure &) {
    }
    EXPECT_EQ(committedRows(), QStringList());
    EXPECT_EQ(Transaction::openDepth(db()), 0);
}

TEST_F(Transactions, ThreeLevelsKeepWhatLiesOutsideTheFailedOne)
{
    struct Case {
        int failing; // 0: none
        QStringList kept;
    };
    // With failing 2, level 3 commits into level 2, level 2 then throws and takes rows 2 and 3
    // with it, and level 1 catches that and commits row 1. With failing 1 nothing catches inside
    // the nest, so the outer try below does and no row is left.
    const Case cases[] = {
        {0, {"1", "2", "3"}},
        {3, {"1", "2"}},
        {2, {"1"}},
        {1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing);
        execSql(db(), QStringLiteral("delete from txrows"));
        // Each level adds its row, lets the one inside it run, commits or
        // throws; a failure is caught by the level around it.
        const auto level = [&](int n, const auto &self) -> void {
            // The lambda receives itself as an argument because a lambda held in an auto variable
            // cannot name itself in its own body. Level 1 is the outermost, hence depth n - 1.
            Transaction t(db());
            EXPECT_EQ(t.depth(), n - 1);
            add(QString::number(n));
            if (n < 3) {
                try {
                    self(n + 1, self);
                } catch (const Failure &) {
                }
            }
            if (n == c.failing)
                throw Failure();
            t.commit();
        };
        try {
            level(1, level);
        } catch (const Failure &) {
        }
        EXPECT_EQ(committedRows(), c.kept);
        EXPECT_EQ(Transaction::openDepth(db()), 0);
    }
}

TEST_F(Transactions, CommittingAnOuterWhileAnInnerIsOpenIsRefused)
{
    Transaction outer(db());
    add(QStringLiteral("outer"));
    {
        Transaction inner(db());
        add(QStringLiteral("inner"));
        EXPECT_THROW(outer.commit(), DbError);
        EXPECT_EQ(committedRows(), QStringList());
        // The refusal changed nothing: both can still finish in order.
        inner.commit();
    }
    outer.commit();
    EXPECT_EQ(committedRows(), (QStringList{QStringLiteral("outer"), QStringLiteral("inner")}));
}

TEST_F(Transactions, AnInnerOutlivingItsRolledBackOuterCannotCommit)
{
    // The optional lets inner be created inside the block but live past it, which ordinary scoping
    // would not allow. Outer is therefore destroyed first, the reverse of the usual order.
    std::optional<Transaction> inner;
    {
        Transaction outer(db());
        add(QStringLiteral("outer"));
        inner.emplace(db());
        add(QStringLiteral("inner"));
    }
    // Rolling back outer ended inner's savepoint too, so the count drops from 2 to 0 although the
    // inner object still exists.
    EXPECT_EQ(Transaction::openDepth(db()), 0);
    EXPECT_THROW(inner->commit(), DbError);
    // Its destructor now runs with no transaction open and must not disturb the connection, which
    // the next transaction checks.
    inner.reset();
    EXPECT_EQ(committedRows(), QStringList());
    // The connection is free for the next operation.
    Transaction next(db());
    EXPECT_EQ(next.depth(), 0);
    add(QStringLiteral("next"));
    next.commit();
    EXPECT_EQ(committedRows(), QStringList{QStringLiteral("next")});
}

TEST_F(Transactions, AFailedOuterCommitRollsBackWholeAndSaysWhy)
{
    // A deferred foreign key is checked only by the outermost COMMIT.
    execSql(db(), QStringLiteral("PRAGMA foreign_keys=ON"));
    execSql(db(), QStringLiteral("create table txparent (id integer primary key)"));
    execSql(db(), QStringLiteral("create table txchild (pid integer references txparent(id) deferrable initially "
                                 "deferred)"));
    Transaction outer(db());
    add(QStringLiteral("outer"));
    {
        Transaction inner(db());
        // No parent 42 exists, but the insert and the inner commit both succeed because the check
        // is put off.
        runQuery(db(), QStringLiteral("insert into txchild (pid) values (42)"));
        inner.commit();
    }
    try {
        outer.commit();
        FAIL() << "the commit was reported as done";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("FOREIGN KEY"), Qt::CaseInsensitive)) << e.text().toStdString();
    }
    EXPECT_THROW(outer.commit(), DbError); // never reported as done afterwards
    EXPECT_EQ(Transaction::openDepth(db()), 0);
    // Read through the same connection, so an empty list means the rollback really took place.
    // SQLite itself keeps the transaction open when COMMIT fails on a deferred key.
    EXPECT_EQ(rows(), QStringList());
    EXPECT_EQ(count(QStringLiteral("txchild")), 0);
    Transaction next(db()); // nothing is left open on the connection
    next.commit();
}

TEST_F(Transactions, AnOuterEndedBehindItsBackIsNotContinuedByASavepoint)
{
    Transaction outer(db());
    add(QStringLiteral("outer"));
    execSql(db(), QStringLiteral("ROLLBACK")); // as SQLite does by itself after some failures
    // In SQLite a SAVEPOINT outside a transaction starts a new one, and releasing it would commit.
    // Nested work would then reach the file without its outer part, so the constructor has to
    // throw.
    EXPECT_THROW(Transaction inner(db()), DbError);
    EXPECT_THROW(outer.commit(), DbError);
    EXPECT_EQ(committedRows(), QStringList());
}

TEST_F(Transactions, ATransactionBegunByOtherMeansIsNotJoined)
{
    // Started through Qt directly, so no Transaction object has counted it. ASSERT is used because
    // the rest proves nothing unless it really began.
    ASSERT_TRUE(db().transaction());
    add(QStringLiteral("foreign"));
    EXPECT_THROW(Transaction t(db()), DbError);
    EXPECT_EQ(Transaction::openDepth(db()), 0);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("foreign")}); // the refusal undid nothing
    // No Transaction owns this one, so the test ends it itself.
    db().rollback();
}

TEST_F(Transactions, ConnectionsCountTheirNestingApart)
{
    // A separate file is needed because both connections write at the same time, and SQLite allows
    // one writer per file.
    OtherConnection other(QDir(folder()).filePath(QStringLiteral("other.db")));
    execSql(other.db(), QStringLiteral("create table txrows (v text)"));

    {
        Transaction outer(db());
        add(QStringLiteral("main"));
        {
            Transaction elsewhere(other.db());
            EXPECT_EQ(elsewhere.depth(), 0); // a transaction of its own, not a savepoint of outer
            EXPECT_EQ(Transaction::openDepth(db()), 1);
            EXPECT_EQ(Transaction::openDepth(other.db()), 1);
            runQuery(other.db(), QStringLiteral("insert into txrows (v) values ('other')"));
            elsewhere.commit();
        }
        // Only the main connection's nesting counts here, giving depth 1. Neither inner nor outer
        // commits, so both roll back at the end of the block, inner first.
        Transaction inner(db());
        EXPECT_EQ(inner.depth(), 1);
        EXPECT_EQ(Transaction::openDepth(other.db()), 0);
    }
    // Rolling back the main connection leaves the other one's commit standing.
    EXPECT_EQ(committedRows(), QStringList());
    EXPECT_EQ(rowsOf(other.db(), QStringLiteral("select v from txrows")), QStringList{QStringLiteral("other")});
}

} // namespace transaction_test
