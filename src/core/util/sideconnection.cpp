#include "util/sideconnection.h"

#include "util/errors.h"
#include "util/sql.h"
#include "util/zvdata.h"

#include <QFileInfo>
#include <QSqlError>
#include <atomic>

namespace zv
{
namespace
{
std::atomic<int> sideCounter{0};
} // namespace

SideConnection::SideConnection(const TDM &dm) : SideConnection(dm.mainPath()) {}

SideConnection::SideConnection(const QString &mainFile) : m_name(QStringLiteral("zv_side_%1").arg(sideCounter++))
{
    // Only a file the program has made: a missing one is an error, not a new empty file.
    if (!QFileInfo(mainFile).isFile())
        throw DbError(QStringLiteral("找不到数据库文件“%1”。").arg(mainFile));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(mainFile);
    if (!db.open()) {
        const QString text = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(text);
    }
    try {
        execSql(db, QStringLiteral("PRAGMA synchronous=FULL"));
        execSql(db, QStringLiteral("PRAGMA foreign_keys=OFF"));
        execSql(db, QStringLiteral("PRAGMA busy_timeout=5000"));
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw;
    }
}

SideConnection::~SideConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase SideConnection::db() const
{
    return QSqlDatabase::database(m_name, false);
}

} // namespace zv
