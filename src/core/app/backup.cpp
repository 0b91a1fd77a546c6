#include "core/app/backup.h"

#include "core/app/backup_sqlite.h"
#include "core/app/schema.h"
#include "core/app/schema_tables.h"
#include "core/util/clock.h"
#include "core/util/errors.h"
#include "core/util/oplog.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "core/util/sqlitehandle.h"
#include "core/util/texts.h"
#include "core/util/zvdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <system_error>
#include <unistd.h>

namespace zv
{
namespace detail
{

RawConnection::RawConnection(const QString &path, int flags)
{
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqliteError(rc, text);
    }
}

RawConnection::~RawConnection()
{
    if (m_db)
        sqlite3_close(m_db);
}

void RawConnection::exec(const char *sql)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(message);
        throw SqliteError(rc, text);
    }
}

void RawConnection::close()
{
    if (!m_db)
        return;
    const int rc = sqlite3_close(m_db);
    if (rc != SQLITE_OK)
        throw SqliteError(rc, QString::fromUtf8(sqlite3_errmsg(m_db)));
    m_db = nullptr;
}

void onlineCopy(sqlite3 *src, const char *srcSchema, sqlite3 *dst, const CopyProgress &progress, int pagesPerStep)
{
    sqlite3_backup *backup = sqlite3_backup_init(dst, "main", src, srcSchema);
    if (!backup)
        throw SqliteError(sqlite3_errcode(dst), QString::fromUtf8(sqlite3_errmsg(dst)));
    // Finishing an unfinished backup rolls its write transaction on dst back.
    struct Finish {
        sqlite3_backup *b;
        ~Finish()
        {
            if (b)
                sqlite3_backup_finish(b);
        }
    } guard{backup};

    int rc = SQLITE_OK;
    int waits = 0;
    while (rc == SQLITE_OK) {
        rc = sqlite3_backup_step(backup, pagesPerStep > 0 ? pagesPerStep : -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            // Another connection holds the file for a moment; give up after about five seconds.
            if (++waits > 200)
                break;
            sqlite3_sleep(25);
            rc = SQLITE_OK;
            continue;
        }
        // Once done the copy is committed and can no longer be stopped, so
        // progress is reported only between steps.
        if (rc == SQLITE_OK && progress) {
            const int total = sqlite3_backup_pagecount(backup);
            const int remaining = sqlite3_backup_remaining(backup);
            progress(total > 0 ? static_cast<int>((qint64(total - remaining) * 100) / total) : 100);
        }
    }
    guard.b = nullptr;
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        const int code = finished != SQLITE_OK ? finished : rc;
        throw SqliteError(code, QString::fromUtf8(sqlite3_errstr(code)) + QStringLiteral("（") +
                                    QString::fromUtf8(sqlite3_errmsg(dst)) + QStringLiteral("）"));
    }
    if (finished != SQLITE_OK)
        throw SqliteError(finished, QString::fromUtf8(sqlite3_errmsg(dst)));
}

} // namespace detail

namespace
{

std::atomic<int> connectionCounter{0};

const QString NotOurDatabase = QStringLiteral("所选文件不是本程序的数据库文件。");

// Removes a database file together with the side files SQLite may leave.
void removeDatabaseFiles(const QString &path)
{
    if (path.isEmpty())
        return;
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// Reading a WAL-mode file, even read-only, makes SQLite create its -wal and
// -shm files beside it; those it created are taken away again on leaving, so a
// chosen file is left exactly as it was found.
class SideFilesGuard
{
public:
    explicit SideFilesGuard(const QString &path)
    {
        for (const char *suffix : {"-wal", "-shm"}) {
            const QString side = path + QLatin1String(suffix);
            if (!QFileInfo::exists(side))
                m_created << side;
        }
    }
    ~SideFilesGuard()
    {
        for (const QString &side : m_created)
            QFile::remove(side);
    }
    SideFilesGuard(const SideFilesGuard &) = delete;
    SideFilesGuard &operator=(const SideFilesGuard &) = delete;

private:
    QStringList m_created;
};

// A file name created fresh in folder, readable by its owner only.
QString createPrivateFile(const QString &pattern)
{
    QTemporaryFile f(pattern);
    f.setAutoRemove(false);
    if (!f.open())
        throw DbError(QStringLiteral("无法建立文件“%1”：%2").arg(QFileInfo(pattern).path(), f.errorString()));
    const QString name = f.fileName();
    f.close();
    return name;
}

// A named QSqlDatabase connection of our own, closed and removed on leaving.
class OwnConnection
{
public:
    // A chosen file that does not open is refused as not ours; a file this
    // program wrote itself that does not open is a failure.
    enum Kind { ChosenFile, OwnFile };
    OwnConnection(const QString &path, bool readOnly, Kind kind = ChosenFile)
        : m_name(QStringLiteral("zv_backup_%1").arg(connectionCounter++))
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(path);
        if (readOnly)
            m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!m_db.open()) {
            if (kind == OwnFile)
                throw DbError(m_db.lastError().text());
            throw UserError(NotOurDatabase + QLatin1Char('\n') + m_db.lastError().text());
        }
    }
    ~OwnConnection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    OwnConnection(const OwnConnection &) = delete;
    OwnConnection &operator=(const OwnConnection &) = delete;
    const QSqlDatabase &db() const { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// Columns of every table of the main schema, as the schema code creates them.
const QHash<QString, QSet<QString>> &expectedColumns()
{
    static const QHash<QString, QSet<QString>> columns = [] {
        QHash<QString, QSet<QString>> out;
        OwnConnection mem(QStringLiteral(":memory:"), false);
        for (const QString &s : schema::mainTableStatements())
            execSql(mem.db(), s);
        for (const QString &table : schema::mainTableNames()) {
            QSqlQuery q = runQuery(mem.db(), QStringLiteral("select name from pragma_table_info(?)"), {table});
            QSet<QString> names;
            while (q.next())
                names.insert(q.value(0).toString().toLower());
            out.insert(table, names);
        }
        return out;
    }();
    return columns;
}

// The checks of a restore candidate on an open connection. displayName names
// the chosen file in messages. Leaves older versions for the caller to upgrade.
void checkCandidate(const QSqlDatabase &db, const QString &displayName)
{
    QString verdict;
    try {
        QSqlQuery q = runQuery(db, QStringLiteral("PRAGMA integrity_check"));
        verdict = q.next() ? q.value(0).toString() : QString();
    } catch (const DbError &e) {
        throw UserError(NotOurDatabase + QLatin1Char('\n') + e.text());
    }
    if (verdict != QLatin1String("ok"))
        throw UserError(QStringLiteral("所选文件已损坏（完整性检查未通过），不能用于恢复。"));

    const int version = schema::fileVersion(db);
    if (version > schema::Version)
        throw UserError(
            QStringLiteral("所选文件“%1”是较新版本的程序建立的（版本 %2，本程序只能使用到版本 %3），不能用于恢复。")
                .arg(QFileInfo(displayName).fileName())
                .arg(version)
                .arg(schema::Version));
    if (version < 1)
        throw UserError(NotOurDatabase);

    const auto &expected = expectedColumns();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QSqlQuery q = runQuery(db, QStringLiteral("select name from main.pragma_table_info(?)"), {it.key()});
        QSet<QString> present;
        while (q.next())
            present.insert(q.value(0).toString().toLower());
        if (!present.contains(it.value()))
            throw UserError(NotOurDatabase);
    }
    if (scalar(db, QStringLiteral("select count(*) from baseset")).toInt() < 1)
        throw UserError(NotOurDatabase);
}

QString replacedFileName(const TDM &dm)
{
    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString name = QDir(dm.folder()).filePath(QStringLiteral("zvmember_replaced_%1.bak").arg(stamp));
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = QDir(dm.folder()).filePath(QStringLiteral("zvmember_replaced_%1_%2.bak").arg(stamp).arg(n));
    return name;
}

// Maps the progress of one phase onto [from, to] of the whole operation.
CopyProgress phase(const CopyProgress &progress, int from, int to)
{
    if (!progress)
        return {};
    return [progress, from, to](int percent) { progress(from + (to - from) * percent / 100); };
}

} // namespace

QString WithTrailingSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString BackupFileName(const QString &folder, const QDateTime &moment)
{
    return WithTrailingSeparator(folder) + QStringLiteral("Mem") + moment.toString(QStringLiteral("yyMMdd_HHmm")) +
           QStringLiteral(".bak");
}

QString DefaultBackupFolder(const QString &dataFolder)
{
    return WithTrailingSeparator(dataFolder) + QStringLiteral("backup/");
}

namespace
{
bool folderChosen(const BaseSet &set)
{
    const QString p = set.BackPath.trimmed();
    return !p.isEmpty() && p != texts::BackPathPlaceholder;
}
} // namespace

QString ProposedBackupFolder(const BaseSet &set, const QString &dataFolder)
{
    return folderChosen(set) ? set.BackPath : DefaultBackupFolder(dataFolder);
}

QString AutomaticBackupFolder(const BaseSet &set, const QString &dataFolder)
{
    if (folderChosen(set) && QFileInfo(set.BackPath.trimmed()).isDir())
        return WithTrailingSeparator(set.BackPath.trimmed());
    return DefaultBackupFolder(dataFolder);
}

namespace
{

// Copies this process is writing now; a cleanup waits for none of them and
// leaves every file alone while one is in progress.
std::atomic<int> copiesInProgress{0};

class CopyInProgress
{
public:
    CopyInProgress() { ++copiesInProgress; }
    ~CopyInProgress() { --copiesInProgress; }
    CopyInProgress(const CopyInProgress &) = delete;
    CopyInProgress &operator=(const CopyInProgress &) = delete;
};

const QStringList &unfinishedPatterns()
{
    static const QStringList patterns = [] {
        QStringList out;
        for (const QString &base : {QStringLiteral("*.bak.??????.part"), QStringLiteral("zvmember_restore_??????.tmp")})
            for (const char *suffix : {"", "-journal", "-wal", "-shm"})
                out << base + QLatin1String(suffix);
        return out;
    }();
    return patterns;
}

} // namespace

int RemoveUnfinishedCopies(const QString &folder)
{
    if (folder.isEmpty() || copiesInProgress.load() > 0)
        return 0;
    const QDir dir(folder);
    int removed = 0;
    for (const QString &name : dir.entryList(unfinishedPatterns(), QDir::Files | QDir::Hidden | QDir::System))
        if (QFile::remove(dir.filePath(name)))
            ++removed;
    return removed;
}

int RemoveUnfinishedCopies(const TDM &dm)
{
    const BaseSet set = ReadBaseSet(dm.ADOC1());
    QStringList folders{dm.folder(), DefaultBackupFolder(dm.folder()), ProposedBackupFolder(set, dm.folder()),
                        AutomaticBackupFolder(set, dm.folder())};
    QSet<QString> seen;
    int removed = 0;
    for (const QString &folder : folders) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || seen.contains(canonical))
            continue;
        seen.insert(canonical);
        removed += RemoveUnfinishedCopies(canonical);
    }
    return removed;
}

bool TransactionOpen(const QSqlDatabase &db)
{
    sqlite3 *h = sqliteHandleOf(db);
    if (!h)
        throw connectionNotOpen();
    return sqlite3_get_autocommit(h) == 0;
}

namespace
{

// Copies the main file of the open connection into a new private file beside
// target and returns its name. The copy is complete, self-contained and on the
// disk when this returns; finish, when given, then writes into it. Any failure
// removes the file and throws.
// A snapshot connection holds a read transaction of its own over the whole
// copy, so that the copy is of one moment while other connections write.
enum class Source { Live, Snapshot };

QString stageLiveCopy(const QSqlDatabase &db, const QString &target, const CopyProgress &progress, int pagesPerStep,
                      const std::function<void(const QSqlDatabase &copy)> &finish = {}, Source source = Source::Live)
{
    sqlite3 *src = sqliteHandleOf(db);
    if (!src)
        throw connectionNotOpen();
    if (source == Source::Live && sqlite3_get_autocommit(src) == 0)
        throw DbError(QStringLiteral("有尚未完成的数据库操作，暂时不能备份。"));

    const QFileInfo info(target);
    const QString temp =
        createPrivateFile(QDir(info.absolutePath()).filePath(info.fileName() + QStringLiteral(".XXXXXX.part")));
    try {
        // The file is private and takes the backup's name only once complete,
        // flushed: until then it needs no journal and no flush of its own.
        // What is cut short is removed, here or at the next start.
        QFile written(temp);
        if (!written.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("无法打开文件“%1”：%2").arg(temp, written.errorString()));
        {
            detail::RawConnection dst(temp, SQLITE_OPEN_READWRITE);
            dst.exec("PRAGMA journal_mode=OFF");
            dst.exec("PRAGMA synchronous=OFF");
            // Each step's pages start on their way to the disk at once, without
            // waiting for them, so the flush at the end finds little left to do.
            const CopyProgress step = [&](int percent) {
                ::sync_file_range(written.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
                if (progress)
                    progress(percent);
            };
            detail::onlineCopy(src, "main", dst.get(), step, pagesPerStep);
            // A backup file stands alone: no -wal beside it, openable read-only.
            dst.exec("PRAGMA journal_mode=DELETE");
            dst.close();
        }
        if (finish) {
            OwnConnection copy(temp, false, OwnConnection::OwnFile);
            execSql(copy.db(), QStringLiteral("PRAGMA synchronous=OFF"));
            finish(copy.db());
        }
        if (::fsync(written.handle()) != 0)
            throw DbError(
                QStringLiteral("无法写入文件“%1”：%2").arg(temp, QString::fromLocal8Bit(std::strerror(errno))));
    } catch (...) {
        removeDatabaseFiles(temp);
        throw;
    }
    return temp;
}

// The same, of one moment: a read transaction on db holds the copy's source
// still while other connections write on, so the copy never starts over.
QString stageSnapshotCopy(const QSqlDatabase &db, const QString &target, const CopyProgress &progress, int pagesPerStep,
                          const std::function<void(const QSqlDatabase &copy)> &finish = {})
{
    if (TransactionOpen(db))
        throw DbError(QStringLiteral("有尚未完成的数据库操作，暂时不能备份。"));
    execSql(db, QStringLiteral("BEGIN"));
    try {
        scalar(db, QStringLiteral("select count(*) from sqlite_schema"));
        const QString staged = stageLiveCopy(db, target, progress, pagesPerStep, finish, Source::Snapshot);
        execSql(db, QStringLiteral("COMMIT"));
        return staged;
    } catch (...) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// Renames a staged copy over target, replacing a file of that name whole.
void moveIntoPlace(const QString &staged, const QString &target)
{
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(staged).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec)
        throw DbError(QStringLiteral("无法写入文件“%1”：%2").arg(target, QString::fromLocal8Bit(ec.message().c_str())));
    // The new name reaches the disk too: after a power cut the backup is there
    // under it, as the log row says.
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

} // namespace

void CopyLiveDatabase(const QSqlDatabase &db, const QString &target, const CopyProgress &progress, int pagesPerStep)
{
    const CopyInProgress writing;
    const QString staged = stageLiveCopy(db, target, progress, pagesPerStep);
    try {
        moveIntoPlace(staged, target);
    } catch (...) {
        removeDatabaseFiles(staged);
        throw;
    }
}

QString MakeManualBackup(const QSqlDatabase &db, const ManualBackupRequest &request, const CopyProgress &progress,
                         int pagesPerStep)
{
    const QDateTime moment = Clock::now();
    // The folder and the automatic-backup settings are what the operator chose
    // in the window; they stand even when the copy then fails.
    WriteBaseSet(db, {{"BackPath", request.folder}, {"zdbf", request.automatic}, {"zdbf_hours", request.hours}});

    const QString file = BackupFileName(request.folder, moment);
    const QString when = momentText(moment);
    // What an earlier backup into this folder left unfinished goes first.
    RemoveUnfinishedCopies(QFileInfo(file).absolutePath());
    const CopyInProgress writing;
    // The copy carries its own backup time: a database restored from it then
    // knows when its backup was made.
    const QString staged = stageSnapshotCopy(db, file, progress, pagesPerStep, [&](const QSqlDatabase &copy) {
        WriteBaseSet(copy, {{"LastBackDate", when}});
    });
    try {
        // The file appears under its name together with the time and the log
        // row: a rename that fails rolls them back.
        Transaction tx(db);
        WriteBaseSet(db, {{"LastBackDate", when}});
        AppendOperationLog(db, QStringLiteral("备份数据到：") + file, request.czy);
        moveIntoPlace(staged, file);
        tx.commit();
    } catch (...) {
        removeDatabaseFiles(staged);
        throw;
    }
    return file;
}

AutomaticBackupResult RunAutomaticBackup(const QSqlDatabase &db, const QString &dataFolder,
                                         const CopyProgress &progress)
{
    const BaseSet set = ReadBaseSet(db);
    if (!set.zdbf || set.zdbf_hours <= 0)
        return {};
    if (TransactionOpen(db))
        return {AutomaticBackupResult::Postponed, {}};
    const QString folder = AutomaticBackupFolder(set, dataFolder);
    QDir().mkpath(folder);
    RemoveUnfinishedCopies(folder);
    const QString file = BackupFileName(folder, Clock::now());
    CopyLiveDatabase(db, file, progress);
    return {AutomaticBackupResult::Written, file};
}

AutomaticBackupResult RunAutomaticBackupOf(const QString &mainFile, const QString &dataFolder,
                                           const CopyProgress &progress)
{
    OwnConnection c(mainFile, false, OwnConnection::OwnFile);
    execSql(c.db(), QStringLiteral("PRAGMA busy_timeout=5000"));
    const BaseSet set = ReadBaseSet(c.db());
    if (!set.zdbf || set.zdbf_hours <= 0)
        return {};
    const QString folder = AutomaticBackupFolder(set, dataFolder);
    QDir().mkpath(folder);
    const QString file = BackupFileName(folder, Clock::now());
    // The copy is of the moment its read begins: what the program's
    // connection commits meanwhile neither reaches it nor starts it again.
    const QString staged = stageSnapshotCopy(c.db(), file, progress, BackupPagesPerStep);
    try {
        moveIntoPlace(staged, file);
    } catch (...) {
        removeDatabaseFiles(staged);
        throw;
    }
    return {AutomaticBackupResult::Written, file};
}

void CheckRestoreCandidate(const QString &file)
{
    if (!QFileInfo(file).isFile())
        throw UserError(QStringLiteral("找不到文件“%1”。").arg(file));
    SideFilesGuard untouched(file);
    OwnConnection c(file, true);
    checkCandidate(c.db(), file);
}

RestoreResult RestoreDatabase(TDM &dm, const QString &chosen, const QString &czy, const CopyProgress &progress,
                              int pagesPerStep)
{
    const QFileInfo chosenInfo(chosen);
    if (!chosenInfo.isFile())
        throw UserError(QStringLiteral("找不到文件“%1”。").arg(chosen));
    if (chosenInfo.canonicalFilePath() == QFileInfo(dm.mainPath()).canonicalFilePath())
        throw UserError(QStringLiteral("不能用正在使用的数据库文件恢复数据。"));
    if (!dm.isConnected())
        dm.connect();
    RemoveUnfinishedCopies(dm.folder());
    const CopyInProgress writing;

    // Everything is prepared on a staging copy, so the chosen file is only read
    // and the main file is touched once, by one complete copy.
    const QString staging =
        createPrivateFile(QDir(dm.folder()).filePath(QStringLiteral("zvmember_restore_XXXXXX.tmp")));
    QString kept;
    try {
        {
            SideFilesGuard untouched(chosen);
            detail::RawConnection src(chosen, SQLITE_OPEN_READONLY);
            detail::RawConnection dst(staging, SQLITE_OPEN_READWRITE);
            try {
                detail::onlineCopy(src.get(), "main", dst.get(), phase(progress, 0, 30), pagesPerStep);
            } catch (const detail::SqliteError &e) {
                if (e.code() == SQLITE_NOTADB || e.code() == SQLITE_CORRUPT)
                    throw UserError(NotOurDatabase);
                throw;
            }
            dst.close();
            src.close();
        }

        const int livePageSize = scalar(dm.ADOC1(), QStringLiteral("PRAGMA main.page_size")).toInt();
        {
            OwnConnection stage(staging, false);
            checkCandidate(stage.db(), chosen);
            if (schema::fileVersion(stage.db()) < schema::Version)
                schema::checkVersion(stage.db(), chosen);
            execSql(stage.db(), QStringLiteral("PRAGMA journal_mode=DELETE"));
            // Copying into a WAL file needs equal page sizes.
            if (scalar(stage.db(), QStringLiteral("PRAGMA page_size")).toInt() != livePageSize) {
                execSql(stage.db(), QStringLiteral("PRAGMA page_size=%1").arg(livePageSize));
                execSql(stage.db(), QStringLiteral("VACUUM"));
            }
            Transaction tx(stage.db());
            WriteBaseSet(stage.db(),
                         {{"LastRestoreDate", Clock::now().toString(QStringLiteral("yyyy-MM-dd  HH:mm:ss"))}});
            AppendOperationLog(stage.db(), QStringLiteral("恢复数据，从：") + chosen, czy);
            tx.commit();
        }

        kept = replacedFileName(dm);
        CopyLiveDatabase(dm.ADOC1(), kept, phase(progress, 30, 60), pagesPerStep);

        // Closing finalizes every statement still open on the connection, so the
        // copy below gets the file to itself.
        dm.disconnect();
        {
            detail::RawConnection src(staging, SQLITE_OPEN_READONLY);
            detail::RawConnection dst(dm.mainPath(), SQLITE_OPEN_READWRITE);
            dst.exec("PRAGMA busy_timeout=5000");
            // One write transaction on the main file: it commits whole at the
            // last step or is rolled back. Closing the last connection then
            // folds the -wal file back into the main file.
            detail::onlineCopy(src.get(), "main", dst.get(), phase(progress, 60, 100), pagesPerStep);
        }
    } catch (...) {
        removeDatabaseFiles(staging);
        removeDatabaseFiles(kept);
        if (!dm.isConnected()) {
            try {
                dm.connect();
            } catch (...) {
                // The original error is the one to report.
            }
        }
        throw;
    }
    removeDatabaseFiles(staging);

    RestoreResult result;
    result.keptFile = kept;
    try {
        dm.connect();
    } catch (...) {
        result.reconnected = false;
    }
    return result;
}

} // namespace zv
