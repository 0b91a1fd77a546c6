#include "util/zvdata.h"

#include "app/schema.h"
#include "util/errors.h"
#include "util/sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <atomic>

namespace zv
{

namespace
{

std::atomic<int> connectionCounter{0};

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
}

// Creates or checks one file on a connection of its own, before the main connection attaches it.
void prepareFile(const QString &path, bool scratch)
{
    const bool isNew = !QFileInfo::exists(path) || QFileInfo(path).size() == 0;
    if (!QFileInfo::exists(path))
        createOwnerOnlyFile(path);
    const QString name = QStringLiteral("zv_prepare_%1").arg(connectionCounter++);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            const QString text = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DbError(text);
        }
        try {
            if (isNew) {
                applyPragmas(db);
                if (scratch)
                    schema::createScratchDatabase(db);
                else
                    schema::createMainDatabase(db);
            } else {
                // The version is read before anything writes to the file, so a
                // newer file is refused untouched.
                schema::checkVersion(db, path, scratch ? schema::File::Scratch : schema::File::Main);
                applyPragmas(db);
            }
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

TDM::TDM(const QString &folder)
    : m_folder(QDir(folder).absolutePath()), m_connectionName(QStringLiteral("ADOC1_%1").arg(connectionCounter++))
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
    prepareFile(mainPath(), false);
    prepareFile(scratchPath(), true);
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(mainPath());
    if (!db.open())
        throw DbError(db.lastError().text());
    try {
        applyPragmas(db);
        execSql(db, QStringLiteral("PRAGMA busy_timeout=5000"));
        runQuery(db, QStringLiteral("ATTACH DATABASE ? AS scratch"), {scratchPath()});
    } catch (...) {
        db.close();
        throw;
    }
}

void TDM::disconnect()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.isOpen())
        db.close();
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
