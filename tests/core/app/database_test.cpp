/*
 * Checks what a freshly created database holds and which rules it keeps afterwards: tables, seed
 * rows, file permissions, the version stamp, the operation log, transactions and operator rights.
 * The DbTest fixture supplies an open database in a folder of its own, and reopen() takes it
 * through a close and a new start. Most tests write through the program's own functions and then
 * read the rows back with plain queries, so the stored form is checked and not just the return
 * values.
 */
#include "core/app/cipher.h"
#include "core/app/schema.h"
#include "core/app/schema_tables.h"
#include "core/util/clock.h"
#include "core/util/errors.h"
#include "core/util/oplog.h"
#include "core/util/permissions.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "dbfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace database_test
{

using namespace zv;
using zv::test::DbTest;

namespace
{
QStringList tablesOf(const QSqlDatabase &db, const QString &schemaName)
{
    // A schema name cannot be bound as a parameter, so it is put into the statement's text. Pass a
    // fixed name such as "main".
    QStringList out;
    QSqlQuery q = runQuery(db, QStringLiteral("select name from %1.sqlite_master where type='table'").arg(schemaName));
    while (q.next())
        out << q.value(0).toString();
    return out;
}
} // namespace

using Database = DbTest;

// The names are compared without regard to case, as SQLite itself does. The literal list repeats
// table names on purpose beside the two schema functions: a table dropped from those functions
// would otherwise drop out of the check too.
TEST_F(Database, NewFilesHoldEveryTable)
{
    const QStringList main = tablesOf(db(), QStringLiteral("main"));
    for (const QString &t : schema::mainTableNames())
        EXPECT_TRUE(main.contains(t, Qt::CaseInsensitive)) << t.toStdString();
    for (const QString &t : schema::pendingTableNames())
        EXPECT_TRUE(main.contains(t, Qt::CaseInsensitive)) << t.toStdString();
    for (const char *t :
         {"operator", "baseset",    "rzinfo",     "zdsz",  "hyxx",   "hyjfinfo", "hyjb",   "hyfz",     "sjtx",
          "kcxx",     "jldw",       "ghsxx",      "rkd",   "rkinfo", "thd",      "thinfo", "sprkinfo", "spzhd",
          "ghsyfyt",  "ghsyfkinfo", "ghsytkinfo", "splb",  "ggdw",   "xfxx",     "xfsp",   "czjcset",  "jfmoney",
          "jfcs",     "chongzhi",   "dhsp",       "jifen", "szlx",   "szjl"})
        EXPECT_TRUE(main.contains(QString::fromLatin1(t), Qt::CaseInsensitive)) << t;
    for (const char *t : {"templssp", "tempxfsp"})
        EXPECT_TRUE(main.contains(QString::fromLatin1(t), Qt::CaseInsensitive)) << t;
    EXPECT_FALSE(QFileInfo::exists(dm().scratchPath()));
    EXPECT_EQ(schema::fileVersion(db()), schema::Version);
}

TEST_F(Database, SeedRows)
{
    EXPECT_EQ(count(QStringLiteral("operator")), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from baseset")).toInt(), 1);
    EXPECT_FALSE(value(QStringLiteral("select gs_name from baseset")).toString().trimmed().isEmpty());
    EXPECT_EQ(value(QStringLiteral("select BackPath from baseset")).toString(), texts::BackPathPlaceholder);
    EXPECT_EQ(value(QStringLiteral("select count(*) from zdsz")).toInt(), 6);
    // Six rows in total and exactly one for each of zdy1 to zdy6 leave no room for a duplicate or
    // a foreign name.
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(
            value(QStringLiteral("select count(*) from zdsz where zd=?"), {QStringLiteral("zdy%1").arg(i)}).toInt(), 1)
            << i;
    EXPECT_EQ(value(QStringLiteral("select hyxm from hyxx where hykh=?"), {texts::WalkInCard}).toString(),
              texts::WalkInName);
    EXPECT_EQ(value(QStringLiteral("select hykjb from hyxx where hykh=?"), {texts::WalkInCard}).toString(),
              texts::WalkInName);
    // The walk-in member's hykjb is the same text as its name, so a level of that name has to
    // exist for it to refer to.
    EXPECT_EQ(value(QStringLiteral("select count(*) from hyjb where hyjb=?"), {texts::WalkInName}).toInt(), 1);
    // Both trees, member groups here and goods categories below, keep their root as row 1 with a
    // pid of -1. Queries for added rows rely on this when they leave out id 1.
    EXPECT_EQ(value(QStringLiteral("select pid from hyfz where id=1 and fz_name=?"), {texts::RootMemberGroup}).toInt(),
              -1);
    EXPECT_EQ(value(QStringLiteral("select pid from splb where id=1 and lb_name=?"), {texts::RootCategory}).toInt(),
              -1);
    EXPECT_EQ(value(QStringLiteral("select yhzl_type from czjcset where yhmc=?"), {texts::NoOffer}).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("jfmoney")), 1);
    EXPECT_EQ(count(QStringLiteral("jfcs")), 1);
    EXPECT_EQ(value(QStringLiteral("select lx from szlx where szxm=?"), {texts::CardFeeItem}).toString(),
              texts::Income);
}

TEST_F(Database, AdministratorHoldsEveryRightAndTheInitialPassword)
{
    // The number of rights is pinned, so a column added to or lost from the list is noticed here,
    // before the loop that asks for each of them by name.
    ASSERT_EQ(permissionColumns().size(), 93);
    for (const QString &column : permissionColumns())
        EXPECT_TRUE(ReadOperatorRight(db(), texts::Administrator, column)) << column.toStdString();
    const QString stored =
        value(QStringLiteral("select pass from operator where czy=?"), {texts::Administrator}).toString();
    // The column holds the encrypted text, so it has to be decrypted before it is compared.
    EXPECT_EQ(DecryptOperatorPassword(stored), texts::InitialAdminPassword);
}

TEST_F(Database, FilesAreReadableByOwnerOnly)
{
    const auto perms = QFileInfo(dm().mainPath()).permissions();
    EXPECT_FALSE(perms & (QFileDevice::ReadOther | QFileDevice::ReadGroup));
    EXPECT_TRUE(perms & QFileDevice::ReadOwner);
}

// The single operator shows that opening existing files does not seed them a second time, and the
// single log row that they are not created anew.
TEST_F(Database, ReopeningKeepsRows)
{
    AppendOperationLog(db(), QStringLiteral("测试"), operatorName());
    reopen();
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 1);
    EXPECT_EQ(count(QStringLiteral("operator")), 1);
}

TEST_F(Database, NewerFileIsRefusedUntouched)
{
    execSql(db(), QStringLiteral("PRAGMA user_version = %1").arg(schema::Version + 1));
    // The manager has to let go of the file before its bytes are read, so that nothing is written
    // between the two readings being compared.
    m_dm.reset();
    QFile f(QDir(folder()).filePath(QStringLiteral("zvmember.db")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    try {
        // The constructor itself must throw. If it returns, FAIL ends the test, and the comparison
        // of bytes below is not reached.
        TDM refused(folder());
        FAIL() << "a newer file was opened";
    } catch (const UserError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("新版本"))) << e.text().toStdString();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();
    // Put the version back so the fixture can close cleanly.
    {
        // Opened directly, because the program's own manager refuses this version. The block ends
        // the handle's life before removeDatabase, which Qt requires: a connection still
        // referenced by a QSqlDatabase object must not be removed.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw_fix"));
        raw.setDatabaseName(f.fileName());
        ASSERT_TRUE(raw.open());
        execSql(raw, QStringLiteral("PRAGMA user_version = %1").arg(schema::Version));
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw_fix"));
    reopen();
}

TEST_F(Database, OperationLogRow)
{
    // One second before midnight: rzsj keeps date and time, while sj_date has the day alone and
    // must not slip into the next one.
    Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59)));
    AppendOperationLog(db(), QStringLiteral("退出系统"), QStringLiteral("收银员"));
    AppendOperationLog(db(), QStringLiteral("登陆系统"), QStringLiteral("新人"));
    QSqlQuery q = runQuery(db(), QStringLiteral("select rzsj, sj_date, czy, rzsx from rzinfo order by id"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("2026-03-01 23:59:59"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2026-03-01"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("收银员"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("退出系统"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("新人"));
}

TEST_F(Database, LogRowOfARolledBackSaveIsGone)
{
    {
        // This block ends without commit(), so the destructor of the transaction takes the log row
        // back. The second block differs only by the commit.
        Transaction tx(db());
        AppendOperationLog(db(), QStringLiteral("保存"), operatorName());
    }
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
    {
        Transaction tx(db());
        AppendOperationLog(db(), QStringLiteral("保存"), operatorName());
        tx.commit();
    }
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 1);
}

TEST_F(Database, ASecondTransactionNeverUndoesTheFirst)
{
    Transaction outer(db());
    AppendOperationLog(db(), QStringLiteral("外层"), operatorName());
    {
        // A savepoint of the outer one: undoing it keeps the outer's row.
        Transaction inner(db());
        runQuery(db(), QStringLiteral("insert into rzinfo (rzsx) values ('内层')"));
    }
    outer.commit();
    // A count of 2 would mean that the inner row survived, and 0 that undoing the inner
    // transaction took the outer row with it.
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 1);
}

TEST_F(Database, RightsAreReadAfreshAndBound)
{
    // The name contains both kinds of quote and a piece of SQL. It works as an ordinary name
    // because the queries bind it.
    const QString odd = QStringLiteral("O'Brien\" or '1'='1");
    runQuery(db(), QStringLiteral("insert into operator (czy, pass) values (?, ?)"), {odd, QStringLiteral("")});
    runQuery(db(), QStringLiteral("update operator set sjwh_sjbf=1, xtgl_xtrz=0 where czy=?"), {odd});
    EXPECT_TRUE(ReadOperatorRight(db(), odd, QStringLiteral("sjwh_sjbf")));
    EXPECT_FALSE(ReadOperatorRight(db(), odd, QStringLiteral("xtgl_xtrz")));
    // The same right is read before and after this update, so a value remembered from the first
    // reading would be found out.
    runQuery(db(), QStringLiteral("update operator set sjwh_sjbf=0 where czy=?"), {odd});
    EXPECT_FALSE(ReadOperatorRight(db(), odd, QStringLiteral("sjwh_sjbf")));
    // A name that matches nobody has no right; a quote never widens the match.
    EXPECT_FALSE(ReadOperatorRight(db(), QStringLiteral("x' or '1'='1"), QStringLiteral("sjwh_sjbf")));
    EXPECT_FALSE(ReadOperatorRight(db(), QStringLiteral("不存在"), QStringLiteral("sjwh_sjbf")));
    // A column name cannot be bound, and this text would form a valid query if it were pasted into
    // the statement. It has to be refused with DbError.
    EXPECT_THROW(ReadOperatorRight(db(), odd, QStringLiteral("czy from operator --")), DbError);
}

} // namespace database_test
