#pragma once
#include "core/util/errors.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <initializer_list>

namespace zv
{

// Prepares a statement; every value is bound afterwards, never pasted into the text.
QSqlQuery prepareQuery(const QSqlDatabase &db, const QString &sql);
// Executes a prepared statement; throws databaseError() on failure.
void execQuery(QSqlQuery &q);
// Prepare, bind positionally and execute in one call.
QSqlQuery runQuery(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values = {});
// Binds positionally and executes again a statement prepared once, for a
// statement run for each line of a document.
void runAgain(QSqlQuery &q, std::initializer_list<QVariant> values);
// A statement run at each Enter of a cashier (a card, a goods code), where
// preparing it cost more than running it: prepared once per connection and
// kept for this thread. A kept statement is taken again only while the
// connection that prepared it is open; closing a connection (a restore, a
// reopen once the file can be written again) finalizes its statements, and
// one of another connection, even at the same address, is never taken.
// Call finish() on it once its rows are read: a statement left in a row holds
// the file's read snapshot and keeps a restore or a checkpoint waiting.
QSqlQuery &keptQuery(const QSqlDatabase &db, const QString &sql);
// keptQuery, bound positionally and executed.
QSqlQuery &runKept(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values);
// First column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values = {});
// Runs a statement without parameters (DDL, PRAGMA).
void execSql(const QSqlDatabase &db, const QString &sql);

// The driver's text of an error, or a plain notice when the driver gave none.
QString driverErrorText(const QSqlError &error);
// The error to throw for a failed statement on db: for a full disk, a
// read-only file, a file busy beyond the wait, a file that cannot be opened or
// is damaged, a sentence in Chinese naming the file, with the driver's text as
// its detail; for any other failure the driver's text.
DbError databaseError(const QSqlDatabase &db, const QSqlError &error);
// The same for the last error of a statement that failed.
DbError databaseError(const QSqlQuery &failed);
// The same for an error of the SQLite file `file` with SQLite's result code.
DbError databaseError(const QString &file, int sqliteCode, const QString &driverText);

// SQLite creates the -wal and -shm files of mainFile with the main file's
// permissions of the moment. Created while it was read-only, they stay
// read-only after its write access is given back; they follow it here.
void matchSideFilePermissions(const QString &mainFile);

// Escapes % _ and \ of typed text for a LIKE pattern that uses ESCAPE '\'.
QString likeEscape(const QString &typed);

// The statement without the ORDER BY that ends it, for work where the order
// does not count (totals, another order); a statement ending in LIMIT or
// OFFSET keeps it, since the order decides which rows those are. An order
// inside brackets (a subquery, a window), a text, a quoted name or a comment
// is not the statement's own.
QString withoutOrder(const QString &sql);

// One business operation is one transaction: rolled back when the object
// goes away without a successful commit(). Operations call one another (a sale
// writes points, stock and the log), so a Transaction opened while another is
// open on the same connection becomes a savepoint of it: its failure undoes
// only its own work, its commit() keeps that work inside the outer one, and
// nothing reaches the file until the outermost commits. A transaction begun
// on the connection by other means still refuses a new one.
class Transaction
{
public:
    // The outermost one opens the connection again first when it was opened
    // while its file was read-only and the file can be written now.
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Throws DbError with the driver's text when the commit fails (the work of
    // this level is then rolled back), when a transaction opened inside this
    // one is still open, or when an enclosing one already rolled this back.
    // A main file removed, renamed or replaced since the connection opened it
    // is refused at the outermost commit, nothing written, as a failure; so is
    // a -wal file taken away under the connection, whose commits the next
    // start would not find. The saves committed before it went are then
    // copied into the main file and the connection opened again, so that the
    // next attempt goes through. Committing again after a success does nothing.
    void commit();

    // 0 for the outermost, 1 for a savepoint inside it, and so on.
    int depth() const { return m_depth; }
    // How many Transactions are open on the connection (0 when none).
    static int openDepth(const QSqlDatabase &db);

private:
    enum class State { Open, Committed, RolledBack };
    void rollbackOpen() noexcept;
    QString savepointName() const;

    QSqlDatabase m_db;
    QString m_connection;
    int m_depth = 0;
    State m_state = State::Open;
};

} // namespace zv
