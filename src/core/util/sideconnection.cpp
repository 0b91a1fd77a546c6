/*
 * Opens named SQLite connections and takes them out of Qt's registry again. A SideConnection holds
 * only the name: its constructor registers the connection through OpenFileConnection, db() looks
 * it up, and the destructor closes and removes it.
 */
#include "core/util/sideconnection.h"

#include "core/util/errors.h"
#include "core/util/sql.h"
#include "core/util/zvdata.h"

#include <QFileInfo>
#include <QSqlError>
#include <atomic>

namespace zv
{
namespace
{
// Atomic, so that objects made on different threads get different names; addDatabase would replace
// a connection whose name is in use.
std::atomic<int> sideCounter{0};
} // namespace

SideConnection::SideConnection(const TDM &dm) : SideConnection(dm.mainPath()) {}

QSqlDatabase OpenFileConnection(const QString &name, const QString &file, const QStringList &pragmas)
{
    // Only a file the program has made: a missing one is an error, not a new empty file.
    if (!QFileInfo(file).isFile())
        throw DbError(QStringLiteral("找不到数据库文件“%1”。").arg(file));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    if (!db.open()) {
        const QString text = db.lastError().text();
        // The handle is let go before removeDatabase, which expects no copy in use; the error text
        // was taken first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DbError(text);
    }
    try {
        for (const QString &pragma : pragmas)
            execSql(db, pragma);
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw;
    }
    return db;
}

SideConnection::SideConnection(const QString &mainFile) : m_name(QStringLiteral("zv_side_%1").arg(sideCounter++))
{
    OpenFileConnection(m_name, mainFile,
                       {QStringLiteral("PRAGMA synchronous=FULL"), QStringLiteral("PRAGMA foreign_keys=OFF"),
                        QStringLiteral("PRAGMA busy_timeout=5000")});
}

SideConnection::~SideConnection()
{
    {
        // False keeps the lookup from opening a closed connection. The inner block ends the
        // handle's life before the removal below.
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
