#include "core/util/sql.h"

#include "core/util/logging.h"
#include "core/util/sqlitehandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zv
{
QString driverErrorText(const QSqlError &e)
{
    const QString text = e.text();
    return text.trimmed().isEmpty() ? QStringLiteral("数据库操作失败") : text;
}

namespace
{

QString mainFileOf(const QSqlDriver *driver)
{
    sqlite3 *h = sqliteHandleOf(driver);
    const char *name = h ? sqlite3_db_filename(h, "main") : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

DbError errorOf(const QSqlDriver *driver, const QSqlError &e)
{
    bool known = false;
    const int code = e.nativeErrorCode().toInt(&known);
    return databaseError(mainFileOf(driver), known ? code : SQLITE_ERROR, driverErrorText(e));
}

} // namespace

DbError databaseError(const QString &file, int sqliteCode, const QString &driverText)
{
    const QString name = file.isEmpty() ? QStringLiteral("数据库文件")
                                        : QStringLiteral("数据库文件“%1”").arg(QDir::toNativeSeparators(file));
    QString text;
    switch (sqliteCode & 0xff) {
    case SQLITE_FULL:
        text = QStringLiteral("磁盘空间已满，%1无法写入。本次操作没有保存，请清理磁盘空间后再试。").arg(name);
        break;
    case SQLITE_IOERR:
        text =
            QStringLiteral("读写%1时出错（磁盘空间已满、文件超过允许的大小或磁盘故障）。本次操作没有保存。").arg(name);
        break;
    case SQLITE_READONLY:
        text =
            QStringLiteral("%1是只读的，无法写入。本次操作没有保存，请检查该文件及其所在文件夹的写入权限。").arg(name);
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        text = QStringLiteral("%1正被其他程序或窗口使用，等待后仍未空闲。本次操作没有保存，请稍后再试。").arg(name);
        break;
    case SQLITE_CANTOPEN:
        text = QStringLiteral("无法打开%1，请检查该文件及其所在文件夹是否存在、能否读写。").arg(name);
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        text = QStringLiteral("%1已损坏，或不是本程序的数据库。").arg(name);
        break;
    default:
        return DbError(driverText);
    }
    return DbError(text, driverText);
}

DbError databaseError(const QSqlDatabase &db, const QSqlError &error)
{
    return errorOf(db.driver(), error);
}

DbError databaseError(const QSqlQuery &failed)
{
    return errorOf(failed.driver(), failed.lastError());
}

QSqlQuery prepareQuery(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw errorOf(q.driver(), q.lastError());
    return q;
}

void execQuery(QSqlQuery &q)
{
    if (!q.exec())
        throw errorOf(q.driver(), q.lastError());
}

QSqlQuery runQuery(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values)
{
    QSqlQuery q = prepareQuery(db, sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    execQuery(q);
    return q;
}

void runAgain(QSqlQuery &q, std::initializer_list<QVariant> values)
{
    int i = 0;
    for (const QVariant &v : values)
        q.bindValue(i++, v);
    execQuery(q);
}

QSqlQuery &keptQuery(const QSqlDatabase &db, const QString &sql)
{
    thread_local QHash<QString, QSqlQuery> kept;
    QSqlQuery &q = kept[db.connectionName() + QLatin1Char('\n') + sql];
    sqlite3 *connection = sqliteHandleOf(db);
    const QVariant v = q.result() ? q.result()->handle() : QVariant();
    sqlite3_stmt *st = v.isValid() && qstrcmp(v.typeName(), "sqlite3_stmt*") == 0
                           ? *static_cast<sqlite3_stmt *const *>(v.constData())
                           : nullptr;
    if (!connection || !st || q.driver() != db.driver() || sqlite3_db_handle(st) != connection) {
        q = prepareQuery(db, sql);
        q.setForwardOnly(true);
    }
    return q;
}

QSqlQuery &runKept(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values)
{
    QSqlQuery &q = keptQuery(db, sql);
    runAgain(q, values);
    return q;
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values)
{
    QSqlQuery q = runQuery(db, sql, values);
    if (q.next())
        return q.value(0);
    return {};
}

void execSql(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw errorOf(q.driver(), q.lastError());
}

void matchSideFilePermissions(const QString &mainFile)
{
    const QByteArray main = QFile::encodeName(mainFile);
    struct stat mainStat {
    };
    if (::stat(main.constData(), &mainStat) != 0 || ::access(main.constData(), W_OK) != 0)
        return;
    for (const char *suffix : {"-wal", "-shm"}) {
        const QByteArray side = main + suffix;
        if (::access(side.constData(), F_OK) != 0 || ::access(side.constData(), W_OK) == 0)
            continue;
        if (::chmod(side.constData(), mainStat.st_mode & 0777) != 0)
            qCWarning(lcUtil).noquote() << "cannot give" << QFile::decodeName(side) << "write access back";
    }
}

QString likeEscape(const QString &typed)
{
    QString out;
    out.reserve(typed.size());
    for (QChar c : typed) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

namespace
{

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

QString withoutOrder(const QString &sql)
{
    qsizetype orderAt = -1;
    bool limited = false;
    int depth = 0;
    QString previousWord;
    qsizetype previousStart = -1;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            for (++i; i < n; ++i)
                if (sql[i] == close) {
                    if (close != QLatin1Char(']') && i + 1 < n && sql[i + 1] == close)
                        ++i; // a doubled quote stands for itself
                    else
                        break;
                }
            ++i;
            previousWord.clear();
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(sql[i]))
                ++i;
            const QString word = sql.mid(start, i - start).toLower();
            if (depth == 0) {
                if (word == QLatin1String("by") && previousWord == QLatin1String("order")) {
                    orderAt = previousStart;
                    limited = false;
                } else if (word == QLatin1String("limit") || word == QLatin1String("offset")) {
                    limited = true;
                }
            }
            previousWord = word;
            previousStart = start;
        } else {
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')'))
                --depth;
            if (!c.isSpace())
                previousWord.clear();
            ++i;
        }
    }
    if (orderAt < 0 || limited)
        return sql;
    return sql.left(orderAt).trimmed();
}

namespace
{
// The Transactions open on each connection, outermost first. A connection is
// used by one thread only, but the table is shared by all of them.
struct OpenTransactions {
    std::mutex mutex;
    QHash<QString, std::vector<Transaction *>> byConnection;
};

OpenTransactions &openTransactions()
{
    static OpenTransactions open;
    return open;
}

int openCount(const QString &connection)
{
    OpenTransactions &o = openTransactions();
    const std::lock_guard lock(o.mutex);
    const auto it = o.byConnection.constFind(connection);
    return it == o.byConnection.constEnd() ? 0 : int(it->size());
}

Transaction *innermost(const QString &connection)
{
    OpenTransactions &o = openTransactions();
    const std::lock_guard lock(o.mutex);
    const auto it = o.byConnection.constFind(connection);
    return it == o.byConnection.constEnd() || it->empty() ? nullptr : it->back();
}

void push(const QString &connection, Transaction *t)
{
    OpenTransactions &o = openTransactions();
    const std::lock_guard lock(o.mutex);
    o.byConnection[connection].push_back(t);
}

// Takes t and every Transaction opened inside it off the connection's list;
// returns those opened inside it.
std::vector<Transaction *> takeFrom(const QString &connection, const Transaction *t)
{
    OpenTransactions &o = openTransactions();
    const std::lock_guard lock(o.mutex);
    std::vector<Transaction *> inner;
    const auto it = o.byConnection.find(connection);
    if (it == o.byConnection.end())
        return inner;
    std::vector<Transaction *> &list = *it;
    const auto at = std::find(list.begin(), list.end(), t);
    if (at != list.end()) {
        inner.assign(at + 1, list.end());
        list.erase(at, list.end());
    }
    if (list.empty())
        o.byConnection.erase(it);
    return inner;
}

// False only when the connection is known to be outside any transaction: a
// failed statement can make SQLite roll the whole transaction back by itself,
// and a savepoint begun then would be a transaction of its own that commits.
bool insideTransaction(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return false;
    sqlite3 *h = sqliteHandleOf(db);
    return h == nullptr || sqlite3_get_autocommit(h) == 0;
}

// True when the connection's main file is no longer at its path: removed,
// renamed or replaced by another file while the program had it open. Writes
// would still succeed then, into a file the next start no longer finds.
bool mainFileMoved(const QSqlDatabase &db)
{
    sqlite3 *h = sqliteHandleOf(db);
    int moved = 0;
    if (h == nullptr || sqlite3_file_control(h, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK)
        return false;
    return moved != 0;
}
// The -wal file of the connection's main file, in the form the system names
// the files a process has open (folders without symbolic links).
QByteArray walPathOf(sqlite3 *h)
{
    const char *name = sqlite3_db_filename(h, "main");
    if (name == nullptr || *name == 0)
        return {};
    const QFileInfo main(QString::fromUtf8(name));
    const QString folder = QFileInfo(main.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return {};
    return QFile::encodeName(QDir(folder).filePath(main.fileName() + QStringLiteral("-wal")));
}

bool inWalMode(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    const bool wal = q.exec(QStringLiteral("PRAGMA main.journal_mode")) && q.next() &&
                     q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    q.finish();
    return wal;
}

// Whether the process has the file at the -wal path open and no file open
// that was removed from that path; nothing when its open files cannot be
// listed.
std::optional<bool> walFileHeldInPlace(sqlite3 *h, const struct stat &atPath)
{
    DIR *open = ::opendir("/proc/self/fd");
    if (open == nullptr)
        return std::nullopt;
    // Files are told apart by device and inode, which fstat gives without the
    // system writing out each open file's path; only a file removed while open
    // has its path read, to see whether it is this -wal.
    QByteArray deleted;
    bool found = false;
    bool gone = false;
    while (const dirent *entry = ::readdir(open)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat st {
        };
        if (end == entry->d_name || *end != 0 || fd < 0 || fd > INT_MAX || ::fstat(int(fd), &st) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        if (st.st_dev == atPath.st_dev && st.st_ino == atPath.st_ino) {
            found = true;
            continue;
        }
        if (st.st_nlink != 0)
            continue;
        if (deleted.isEmpty()) {
            const QByteArray wal = walPathOf(h);
            if (wal.isEmpty())
                continue;
            deleted = wal + " (deleted)";
        }
        const QByteArray link = QByteArray("/proc/self/fd/") + entry->d_name;
        char target[PATH_MAX + 16];
        const ssize_t n = ::readlink(link.constData(), target, sizeof target);
        if (n > 0 && size_t(n) < sizeof target && QByteArrayView(target, n) == deleted)
            gone = true;
    }
    ::closedir(open);
    return found && !gone;
}

// True when the -wal file the connection writes its commits into is no longer
// the file at its path: removed, renamed, or replaced by another. SQLite keeps
// writing into the file it opened, and a commit would be reported saved while
// the next start, reading the path, never sees it. Inside a write transaction
// the connection has its -wal open, so some file of this process must be that
// path; one the system reports as deleted is the connection's old -wal.
//
// The file found in place at a connection's last commit is remembered: while
// the connection holds it open no other file can take its inode, so the same
// device, inode and time of creation at the path mean the same file again, and
// the process's open files are gone through only when they changed. (The time
// of creation tells a new file apart that took the inode of a file let go,
// where a connection closed and a new one was given the same handle.)
bool walFileMoved(const QSqlDatabase &db)
{
    struct InPlace {
        sqlite3 *connection = nullptr;
        QByteArray path;
        dev_t device = 0;
        ino_t inode = 0;
        std::pair<qint64, quint32> born;
    };
    thread_local std::vector<InPlace> inPlace;
    sqlite3 *h = sqliteHandleOf(db);
    if (h == nullptr)
        return false;
    const char *name = sqlite3_db_filename(h, "main");
    if (name == nullptr || *name == 0)
        return false;
    const QByteArray path = QByteArray(name) + "-wal";
    struct stat atPath {
    };
    const bool there = ::stat(path.constData(), &atPath) == 0;
    std::pair<qint64, quint32> born{0, 0};
    struct statx created {
    };
    if (there && ::statx(AT_FDCWD, path.constData(), 0, STATX_BTIME, &created) == 0 &&
        (created.stx_mask & STATX_BTIME) != 0)
        born = {created.stx_btime.tv_sec, created.stx_btime.tv_nsec};
    const auto known =
        std::find_if(inPlace.begin(), inPlace.end(), [h](const InPlace &w) { return w.connection == h; });
    if (known != inPlace.end()) {
        if (there && known->path == path && known->device == atPath.st_dev && known->inode == atPath.st_ino &&
            known->born == born)
            return false;
        inPlace.erase(known);
    }
    if (!inWalMode(db))
        return false;
    if (!there)
        return true;
    const std::optional<bool> held = walFileHeldInPlace(h, atPath);
    if (!held)
        return false;
    if (!*held)
        return true;
    inPlace.push_back({h, path, atPath.st_dev, atPath.st_ino, born});
    return false;
}

// A query still in the middle of its rows would lose them, unnoticed, if the
// connection were closed under it.
bool statementInProgress(sqlite3 *h)
{
    for (sqlite3_stmt *s = sqlite3_next_stmt(h, nullptr); s != nullptr; s = sqlite3_next_stmt(h, s))
        if (sqlite3_stmt_busy(s))
            return true;
    return false;
}

QString pragmaValue(const QSqlDatabase &db, const char *name)
{
    QSqlQuery q(db);
    QString value;
    if (q.exec(QStringLiteral("PRAGMA ") + QLatin1String(name)) && q.next())
        value = QString::number(q.value(0).toInt());
    q.finish();
    return value;
}

// Closes the connection and opens it on its file again, with the settings it
// had. Not while a query is reading rows, nor inside a transaction. Returns
// whether the connection is open afresh.
bool reopenConnection(QSqlDatabase &db)
{
    sqlite3 *h = sqliteHandleOf(db);
    if (h == nullptr || sqlite3_get_autocommit(h) == 0 || statementInProgress(h))
        return false;
    QList<std::pair<const char *, QString>> settings;
    for (const char *name : {"synchronous", "foreign_keys", "busy_timeout"})
        settings.append({name, pragmaValue(db, name)});
    db.close();
    matchSideFilePermissions(db.databaseName());
    if (!db.open()) {
        qCWarning(lcUtil).noquote() << "cannot open" << db.databaseName()
                                    << "again:" << driverErrorText(db.lastError());
        return false;
    }
    for (const auto &[name, value] : settings) {
        if (value.isEmpty())
            continue;
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA %1=%2").arg(QLatin1String(name), value)))
            qCWarning(lcUtil).noquote() << "cannot set" << name << "again:" << driverErrorText(q.lastError());
    }
    return true;
}

// A connection opened while its main file was read-only stays read-only
// after the file's write access is given back; it is opened again then, so
// that the save goes through without a restart. One opened read-only on
// purpose is left alone.
void reopenIfWritableAgain(QSqlDatabase &db)
{
    sqlite3 *h = sqliteHandleOf(db);
    if (h == nullptr || sqlite3_db_readonly(h, "main") != 1 ||
        db.connectOptions().contains(QLatin1String("QSQLITE_OPEN_READONLY")))
        return;
    const char *name = sqlite3_db_filename(h, "main");
    if (name == nullptr || *name == 0 || ::access(name, W_OK) != 0)
        return;
    reopenConnection(db);
}

// After the -wal file went: the commits made before are still in the file the
// connection holds open. A checkpoint copies them into the main file; the
// connection opened again then writes a -wal at its path. False when either
// could not be done.
bool keepCommitsOfLostWal(QSqlDatabase &db)
{
    QSqlQuery q(db);
    const bool copied = q.exec(QStringLiteral("PRAGMA main.wal_checkpoint(TRUNCATE)")) && q.next() &&
                        q.value(0).toInt() == 0 && q.value(1).toInt() == q.value(2).toInt();
    if (!copied)
        qCWarning(lcUtil).noquote() << "cannot copy the saves of a removed -wal file into" << db.databaseName()
                                    << q.lastError().text();
    q.finish();
    q = QSqlQuery();
    return copied && reopenConnection(db);
}
} // namespace

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db)), m_connection(m_db.connectionName())
{
    m_depth = openCount(m_connection);
    if (m_depth == 0) {
        reopenIfWritableAgain(m_db);
        // One begun on the connection by other means belongs to someone else:
        // BEGIN fails here rather than rolling back that work. IMMEDIATE takes
        // the write lock at once, waiting up to the busy timeout while another
        // connection holds it; a transaction that read first and wrote later
        // would be refused at its first write without waiting.
        execSql(m_db, QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        if (!insideTransaction(m_db))
            throw DbError(QStringLiteral("数据库事务已经意外结束，本次操作没有保存。"));
        execSql(m_db, QStringLiteral("SAVEPOINT ") + savepointName());
    }
    push(m_connection, this);
}

Transaction::~Transaction()
{
    if (m_state == State::Open)
        rollbackOpen();
}

int Transaction::openDepth(const QSqlDatabase &db)
{
    return openCount(db.connectionName());
}

QString Transaction::savepointName() const
{
    // Built from the nesting level only, never from anything typed.
    return QStringLiteral("zv_savepoint_%1").arg(m_depth);
}

void Transaction::rollbackOpen() noexcept
{
    // Whatever was opened inside this one and is still alive is undone with it
    // and can no longer commit.
    for (Transaction *inner : takeFrom(m_connection, this))
        inner->m_state = State::RolledBack;
    m_state = State::RolledBack;
    if (m_depth == 0) {
        // A failed commit (disk full, I/O error) may have rolled the
        // transaction back already: there is nothing left to undo then.
        if (!insideTransaction(m_db))
            return;
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("ROLLBACK")))
            qCWarning(lcUtil).noquote() << "rollback failed:" << driverErrorText(q.lastError());
        return;
    }
    if (!insideTransaction(m_db))
        return;
    // ROLLBACK TO keeps the savepoint open; RELEASE then ends it, leaving the
    // enclosing transaction as it was when this one began.
    const QString name = savepointName();
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name) ||
        !q.exec(QStringLiteral("RELEASE SAVEPOINT ") + name))
        qCWarning(lcUtil).noquote() << "rollback to" << name << "failed:" << driverErrorText(q.lastError());
}

void Transaction::commit()
{
    if (m_state == State::Committed)
        return;
    if (m_state == State::RolledBack)
        throw DbError(QStringLiteral("数据库操作已经撤销，不能再保存。"));
    if (innermost(m_connection) != this)
        throw DbError(QStringLiteral("内层数据库操作尚未结束，不能保存外层操作。"));

    if (m_depth == 0 && mainFileMoved(m_db)) {
        const QString file = mainFileOf(m_db.driver());
        rollbackOpen();
        throw DbError(QStringLiteral("数据库文件“%1”已被移走、改名或删除，本次操作没有保存。请把该文件放回原处后再试；"
                                     "文件已丢失时，请从备份恢复后重新启动本程序。")
                          .arg(QDir::toNativeSeparators(file)));
    }

    if (m_depth == 0 && walFileMoved(m_db)) {
        const QString file = QDir::toNativeSeparators(mainFileOf(m_db.driver()));
        rollbackOpen();
        if (keepCommitsOfLostWal(m_db))
            throw DbError(QStringLiteral("数据库文件“%1”的日志文件（%1-wal）已被删除或移走，本次操作没有保存。"
                                         "此前保存的数据都已写入数据库文件，请再保存一次。")
                              .arg(file));
        throw DbError(QStringLiteral("数据库文件“%1”的日志文件（%1-wal）已被删除或移走，本次操作没有保存。"
                                     "请立即退出并重新启动本程序后再试。")
                          .arg(file));
    }

    QSqlQuery q(m_db);
    const QString statement =
        m_depth == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT ") + savepointName();
    if (!q.exec(statement)) {
        const DbError failure = errorOf(q.driver(), q.lastError());
        q.finish();
        rollbackOpen();
        throw failure;
    }
    takeFrom(m_connection, this);
    m_state = State::Committed;
}

} // namespace zv
