// Failures a cashier can act on are told in Chinese, naming the file or port;
// the driver's or system's own words stay only as the detail.
#include "core/util/comport.h"
#include "core/util/errors.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace readablefailures_test
{

using namespace zv;
using zv::test::DbTest;

namespace
{

QStringList &loggedWarnings()
{
    static QStringList list;
    return list;
}

void recordWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        loggedWarnings() << text;
}

// Collects what is logged while it lives.
class WarningLog
{
public:
    WarningLog() : m_previous(qInstallMessageHandler(recordWarning)) { loggedWarnings().clear(); }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    WarningLog(const WarningLog &) = delete;
    WarningLog &operator=(const WarningLog &) = delete;
    QStringList warnings() const { return loggedWarnings(); }

private:
    QtMessageHandler m_previous;
};

} // namespace

TEST(ReadableFailures, SqliteCodesBecomeSentencesNamingTheFile)
{
    const QString file = QStringLiteral("/data/shop/zvmember.db");
    struct Case {
        int code;
        const char *driver;
        QString text; // empty: the driver's text is shown as it is
    };
    const Case cases[] = {
        {SQLITE_FULL, "database or disk is full Unable to fetch row",
         QStringLiteral(
             "磁盘空间已满，数据库文件“/data/shop/zvmember.db”无法写入。本次操作没有保存，请清理磁盘空间后再试。")},
        {SQLITE_IOERR_WRITE, "disk I/O error Unable to commit transaction",
         QStringLiteral("读写数据库文件“/data/shop/zvmember.db”时出错（磁盘空间已满、文件超过允许的大小或磁盘故障）。"
                        "本次操作没有保存。")},
        {SQLITE_READONLY, "attempt to write a readonly database Unable to fetch row",
         QStringLiteral("数据库文件“/data/shop/zvmember.db”是只读的，无法写入。本次操作没有保存，"
                        "请检查该文件及其所在文件夹的写入权限。")},
        {SQLITE_BUSY, "database is locked Unable to fetch row",
         QStringLiteral("数据库文件“/data/shop/zvmember.db”正被其他程序或窗口使用，等待后仍未空闲。本次操作没有保存，"
                        "请稍后再试。")},
        {SQLITE_LOCKED, "database table is locked",
         QStringLiteral("数据库文件“/data/shop/zvmember.db”正被其他程序或窗口使用，等待后仍未空闲。本次操作没有保存，"
                        "请稍后再试。")},
        {SQLITE_CANTOPEN, "unable to open database file",
         QStringLiteral("无法打开数据库文件“/data/shop/zvmember.db”，请检查该文件及其所在文件夹是否存在、能否读写。")},
        {SQLITE_CORRUPT, "database disk image is malformed",
         QStringLiteral("数据库文件“/data/shop/zvmember.db”已损坏，或不是本程序的数据库。")},
        {SQLITE_NOTADB, "file is not a database",
         QStringLiteral("数据库文件“/data/shop/zvmember.db”已损坏，或不是本程序的数据库。")},
        {SQLITE_CONSTRAINT, "UNIQUE constraint failed: xfxx.xfid", QString()},
        {SQLITE_ERROR, "no such table: nothing", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.driver);
        const DbError e = databaseError(file, c.code, QString::fromLatin1(c.driver));
        if (c.text.isEmpty()) {
            EXPECT_EQ(e.text(), QString::fromLatin1(c.driver));
            EXPECT_EQ(e.detail(), QString());
        } else {
            EXPECT_EQ(e.text(), c.text);
            EXPECT_EQ(e.detail(), QString::fromLatin1(c.driver));
        }
    }
}

using ReadableDbFailures = DbTest;

// A statement refused by the file reaches the caller as the sentence, with
// the file's own path; the driver's words are kept as the detail.
TEST_F(ReadableDbFailures, AFailedStatementNamesTheFileOfItsConnection)
{
    const QString main = dm().mainPath();
    execSql(db(), QStringLiteral("PRAGMA query_only=ON"));
    try {
        runQuery(db(), QStringLiteral("insert into rzinfo (rzsx) values (?)"), {QStringLiteral("x")});
        ADD_FAILURE() << "written on a read-only connection";
    } catch (const DbError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("数据库文件“%1”是只读的，无法写入。本次操作没有保存，"
                                           "请检查该文件及其所在文件夹的写入权限。")
                                .arg(QDir::toNativeSeparators(main)));
        EXPECT_TRUE(e.detail().contains(QStringLiteral("readonly"))) << e.detail().toStdString();
    }
    execSql(db(), QStringLiteral("PRAGMA query_only=OFF"));
}

// A transaction takes the write lock when it begins, so that another writer
// waits for it instead of failing when it first writes.
TEST_F(ReadableDbFailures, ATransactionHoldsTheWriteLockFromItsStart)
{
    Transaction t(db());
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dm().mainPath()).constData(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_BUSY);
    t.commit();
    EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
}

// A commit that fails leaves no warning about the rollback behind, whether
// the transaction was still open (a deferred check) or SQLite had ended it.
TEST_F(ReadableDbFailures, AFailedCommitLogsNoRollbackWarning)
{
    execSql(db(), QStringLiteral("PRAGMA foreign_keys=ON"));
    execSql(db(), QStringLiteral("create table fparent (id integer primary key)"));
    execSql(db(), QStringLiteral("create table fchild (pid integer references fparent(id) deferrable initially "
                                 "deferred)"));
    WarningLog log;
    {
        Transaction t(db());
        runQuery(db(), QStringLiteral("insert into fchild (pid) values (42)"));
        EXPECT_THROW(t.commit(), DbError);
    }
    {
        Transaction t(db());
        runQuery(db(), QStringLiteral("insert into rzinfo (rzsx) values ('x')"));
        execSql(db(), QStringLiteral("ROLLBACK")); // as SQLite does by itself after a full disk
        EXPECT_THROW(t.commit(), DbError);
    }
    EXPECT_EQ(log.warnings(), QStringList());
    EXPECT_EQ(count(QStringLiteral("fchild")), 0);
    execSql(db(), QStringLiteral("PRAGMA foreign_keys=OFF"));
}

// A receipt printer or drawer port that cannot be opened: the port, its
// device and the cause in Chinese, the system's words as the detail.
TEST(ReadableFailures, APortThatCannotBeOpenedIsNamedInChinese)
{
    const QString missing = QDir::temp().filePath(QStringLiteral("zv-no-such-printer-device"));
    QFile::remove(missing);
    setPortOverride(QStringLiteral("LPT1"), missing);
    try {
        WritePortFile(QStringLiteral("LPT1"), QByteArray("x"));
        ADD_FAILURE() << "written to a missing device";
    } catch (const PortError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("无法打开LPT1端口（设备 %1）：设备不存在。"
                                           "请检查打印机是否已连接、已开机，以及系统设置中的端口是否正确。")
                                .arg(missing));
        EXPECT_EQ(e.detail(), QStringLiteral("No such file or directory"));
    }
    clearPortOverrides();
    EXPECT_FALSE(QFile::exists(missing));
}

} // namespace readablefailures_test
