#include "core/util/zvdata.h"

#include "core/app/schema.h"
#include "core/util/errors.h"
#include "core/util/logging.h"
#include "core/util/sql.h"
#include "core/util/sqlitehandle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <atomic>
#include <malloc.h>
#include <mutex>

namespace zv
{

namespace
{

std::atomic<int> dataConnectionCounter{0};

void createOwnerOnlyFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw DbError(QStringLiteral("无法建立数据库文件“%1”：%2").arg(path, f.errorString()));
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void applyPragmas(const QSqlDatabase &db)
{
    execSql(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    execSql(db, QStringLiteral("PRAGMA synchronous=FULL"));
    execSql(db, QStringLiteral("PRAGMA foreign_keys=OFF"));
    // A list's first screen reads its rows by key together with the member
    // of each row: some hundreds of pages scattered over the file. SQLite's
    // default cache of 2 MiB holds fewer than that with the rest of a
    // window's reads, so every opening read them from the file again. A list
    // read whole, as the day's reminders over every reminder and the member
    // of each, goes over more than 32 MiB of pages.
    execSql(db, QStringLiteral("PRAGMA cache_size=-65536"));
    // When another connection writes (a copy beside the window, a backup put
    // back), SQLite drops this cache whole and fills it again page by page.
    // glibc would hand the freed pages back to the system at once and take
    // them again, a page fault each: the heap keeps as much as the cache.
    static std::once_flag keepFreedPages;
    std::call_once(keepFreedPages, [] { mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024); });
}

// Attaches the scratch file of an older version for the upgrade to carry its
// lines over. A file that SQLite cannot read as a database holds no lines of
// ours: it is left out, and removed with the rest.
bool attachRetiredScratch(const QSqlDatabase &db, const QString &file)
{
    if (QFileInfo(file).size() <= 0)
        return false;
    const QString schemaName = QLatin1String(schema::RetiredScratchSchema);
    bool attached = false;
    try {
        runQuery(db, QStringLiteral("ATTACH DATABASE ? AS %1").arg(schemaName), {file});
        attached = true;
        scalar(db, QStringLiteral("select count(*) from %1.sqlite_master").arg(schemaName));
        return true;
    } catch (const DbError &e) {
        qCWarning(lcUtil).noquote() << "old scratch file" << file
                                    << "is not readable, nothing carried over:" << e.text();
        if (attached)
            execSql(db, QStringLiteral("DETACH DATABASE %1").arg(schemaName));
        return false;
    }
}

// Creates or checks the main file on the connection that then serves the
// program, so the file is opened and its schema read once. A file of a
// version that kept its pending lines in the scratch file is upgraded with
// that file attached, so that its lines move into the main file in the
// upgrade's one transaction.
void prepareMainFile(const QSqlDatabase &db, bool isNew, const QString &path, const QString &retiredScratch)
{
    if (isNew) {
        applyPragmas(db);
        schema::createMainDatabase(db);
        return;
    }
    // The version is read before anything writes to the file, so a newer
    // file is refused untouched.
    const int version = schema::fileVersion(db);
    // Version 3 moved the pending lines into this file.
    const bool carryOver = version >= 1 && version < 3 && attachRetiredScratch(db, retiredScratch);
    schema::checkVersion(db, path);
    if (carryOver)
        execSql(db, QStringLiteral("DETACH DATABASE %1").arg(QLatin1String(schema::RetiredScratchSchema)));
    applyPragmas(db);
}

// The main file is of this version now: whatever an older version left in its
// scratch file has been carried over, or belongs to a file that is gone.
void removeRetiredScratch(const QString &path)
{
    for (const QString &suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        const QString file = path + suffix;
        if (QFileInfo::exists(file) && !QFile::remove(file))
            qCWarning(lcUtil).noquote() << "cannot remove the old scratch file" << file;
    }
}

} // namespace

TDM::TDM(const QString &folder)
    : m_folder(QDir(folder).absolutePath()), m_connectionName(QStringLiteral("ADOC1_%1").arg(dataConnectionCounter++))
{
    QDir().mkpath(m_folder);
    connect();
}

TDM::~TDM()
{
    disconnect();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString TDM::mainPath() const
{
    return QDir(m_folder).filePath(QLatin1String(MainFileName));
}
QString TDM::scratchPath() const
{
    return QDir(m_folder).filePath(QLatin1String(ScratchFileName));
}

QSqlDatabase TDM::ADOC1() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool TDM::isConnected() const
{
    return QSqlDatabase::contains(m_connectionName) && ADOC1().isOpen();
}

void TDM::connect()
{
    if (isConnected())
        return;
    const QString path = mainPath();
    const bool isNew = !QFileInfo::exists(path) || QFileInfo(path).size() == 0;
    if (!QFileInfo::exists(path))
        createOwnerOnlyFile(path);
    matchSideFilePermissions(path);
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(path);
    if (!db.open())
        throw databaseError(path, db.lastError().nativeErrorCode().toInt(), db.lastError().text());
    try {
        execSql(db, QStringLiteral("PRAGMA busy_timeout=5000"));
        prepareMainFile(db, isNew, path, scratchPath());
    } catch (...) {
        db.close();
        throw;
    }
    removeRetiredScratch(scratchPath());
}

void TDM::disconnect()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen()) {
        // A list still read in steps would keep SQLite from closing the file.
        closeHeldStatements(sqliteHandleOf(db));
        db.close();
    }
}

QString TDM::dataFolder()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    QFileInfo info(exeDir);
    if (info.isDir() && info.isWritable()) {
        // isWritable looks at permission bits only; make sure a file can really be created.
        QTemporaryFile probe(QDir(exeDir).filePath(QStringLiteral(".zvprobe_XXXXXX")));
        if (probe.open())
            return exeDir;
    }
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(fallback);
    return fallback;
}

} // namespace zv
