#pragma once
#include "core/util/errors.h"

#include <QSqlDatabase>

class QSqlDriver;
struct sqlite3;
struct sqlite3_stmt;

namespace zv
{

// The SQLite handle of an open Qt connection (the system libsqlite3 that the
// Qt driver also uses), or null when the connection is not open: for the
// SQLite calls Qt SQL does not reach (the online backup, a progress handler,
// statements read on the handle itself). The same of a driver, for a failed
// statement, which knows its driver and not its connection.
sqlite3 *sqliteHandleOf(const QSqlDatabase &db);
sqlite3 *sqliteHandleOf(const QSqlDriver *driver);

// What work that needs the handle of a connection is refused with when the
// connection is not open, or was closed under its statement.
DbError connectionNotOpen();

// A statement prepared on a connection's own handle and kept open between
// turns of the event loop (a list read in steps) is held here while it is
// open. SQLite refuses to close a handle that still has a statement, and Qt's
// driver then lets go of the handle without closing it: the file would stay
// open and the statement would go on reading it after the program reopened
// its connection. closeHeldStatements() finalizes them before the connection
// is closed and sets their slots to null, which their owner takes as the
// connection closed. Slots are held and released on the thread of the connection.
void holdStatement(sqlite3 *db, sqlite3_stmt **slot);
void releaseStatement(sqlite3_stmt **slot);
void closeHeldStatements(sqlite3 *db);

} // namespace zv
