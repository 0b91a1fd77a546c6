/*
 * Reaches the raw sqlite3 pointer beneath a Qt connection or driver, and keeps one mutex-guarded
 * list, shared by all threads, that pairs handles with the addresses of statement pointers, so
 * they can be finalized by handle.
 */
#include "core/util/sqlitehandle.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace zv
{

sqlite3 *sqliteHandleOf(const QSqlDatabase &db)
{
    return db.isOpen() ? sqliteHandleOf(db.driver()) : nullptr;
}

sqlite3 *sqliteHandleOf(const QSqlDriver *driver)
{
    if (!driver)
        return nullptr;
    const QVariant v = driver->handle();
    // The cast below checks nothing itself, so a driver whose handle has another type must be
    // turned away here.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

DbError connectionNotOpen()
{
    return DbError(QStringLiteral("数据库连接没有打开。"));
}

namespace
{

struct Held {
    std::mutex lock;
    // Holds the address of the owner's pointer, which must therefore stay valid until its entry is
    // removed.
    std::vector<std::pair<sqlite3 *, sqlite3_stmt **>> slots;
};

Held &held()
{
    static Held h;
    return h;
}

} // namespace

void holdStatement(sqlite3 *db, sqlite3_stmt **slot)
{
    Held &h = held();
    const std::lock_guard guard(h.lock);
    h.slots.emplace_back(db, slot);
}

void releaseStatement(sqlite3_stmt **slot)
{
    Held &h = held();
    const std::lock_guard guard(h.lock);
    // Only forgets the slot; the statement is not finalized here.
    std::erase_if(h.slots, [slot](const auto &s) { return s.second == slot; });
}

void closeHeldStatements(sqlite3 *db)
{
    if (!db)
        return;
    Held &h = held();
    const std::lock_guard guard(h.lock);
    std::erase_if(h.slots, [db](const auto &s) {
        if (s.first != db)
            return false;
        // Finalizing null does nothing, so a slot already set to null is simply dropped.
        sqlite3_finalize(*s.second);
        *s.second = nullptr;
        return true;
    });
}

} // namespace zv
