#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zv
{

// One statement run to its end on a thread of its own, so that reading or
// sorting a list of a million rows never holds the window up. It reads the
// same files as the program's connection, on a connection kept open beside it
// between statements, and sees what that connection has committed; another
// file put at the program's path is opened anew.
class BackgroundQuery
{
public:
    enum class Result {
        Keys,   // the integer first column of every row, in order
        OneRow, // the values of the first row (an aggregate)
    };

    // Whether a statement can run beside db: a database file, nothing
    // uncommitted on db, and an event loop to report to.
    static bool possible(const QSqlDatabase &db);

    // Rows read once the keys are in, only for the disk pages they lie on to be
    // in memory when the window reads them: sql ends in `keys` marks for the
    // first keys read, after binds.
    struct ReadAhead {
        QString sql;
        QVariantList binds;
        int keys = 0;
    };

    // Whether someone waits for the statement (the first keys of a list, the
    // first page of a new order), or it reads on while the window shows what
    // it has (every key of a long list, its totals): such a statement's
    // thread yields the cores to the window and to the statements waited for,
    // so that a list left reading does not slow down the next one asked for.
    enum class Pace { Waited, Behind };

    // Starts at once. notify runs in the calling thread, from its event loop,
    // whenever take() has something new; never after stop() or destruction.
    BackgroundQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &binds, Result result,
                    std::function<void()> notify);
    BackgroundQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &binds, Result result,
                    std::function<void()> notify, const ReadAhead &ahead, Pace pace = Pace::Waited);
    // Stops the statement; the thread ends by itself.
    ~BackgroundQuery();
    BackgroundQuery(const BackgroundQuery &) = delete;
    BackgroundQuery &operator=(const BackgroundQuery &) = delete;

    struct Taken {
        std::vector<qint64> keys; // read since the last take, in order
        bool more = false;        // keys read are still waiting to be taken
        QVariantList row;         // OneRow, once finished
        bool finished = false;    // the statement has ended (failed or not) and every key has been taken
        QString error;            // why it failed; empty when it did not
        int readAhead = 0;        // rows read ahead, once finished
    };
    // At most limit of the keys read so far, oldest first: the others wait
    // where the reading thread keeps them, so that taking a piece costs the
    // caller the piece alone, however far the statement has run ahead.
    Taken take(std::size_t limit = std::numeric_limits<std::size_t>::max());
    // Blocks until the statement has ended.
    void wait();
    // The same for at most ms milliseconds; whether it has ended.
    bool waitFor(int ms);
    void stop();
    bool isFinished() const;

    // Stops every statement still running and waits for their threads (the program's end).
    static void stopAll();

    struct State; // shared with the thread

private:
    std::shared_ptr<State> m_state;
};

// Whether work on another connection would be seen by db at its next read:
// db holds no transaction and no statement of it is still being read (an
// unfinished statement keeps db reading the moment it began).
bool ConnectionIdle(const QSqlDatabase &db);

// Runs a statement of integer keys beside db to its end while the calling
// (window) thread keeps turning its event loop: it paints and runs its
// timers, the operator's keys and clicks wait, and no window closes
// meanwhile. error is empty when the statement succeeded.
struct KeysRead {
    std::vector<qint64> keys;
    QString error;
};
// waitedMs: how long the keys are waited for before the event loop turns
// (by default the time a list's first keys are given).
KeysRead ReadKeysBeside(const QSqlDatabase &db, const QString &sql, const QVariantList &binds, int waitedMs = -1);

// The statements run beside the program's connection share a few
// connections kept open between them (see BackgroundQuery): how long one stays
// open unused (tests shorten it), how many are open and unused now, and how
// often one has been opened.
int besideConnectionIdleMs();
void setBesideConnectionIdleMs(int ms);
int besideConnectionsKept();
int besideConnectionOpenings();

// A statement read on a connection's own SQLite handle, for the rows a list
// shows by their keys: Qt's driver renames every "?" mark, which SQLite then
// looks up by name at a cost that grows with the square of the marks, and it
// reads every text as UTF-16 converted by SQLite. Finalized on destruction,
// or when its connection is closed first (see holdStatement), after which
// next() throws. Values come as the program's connection gives them (a null
// as a null text).
class InPlaceStatement
{
public:
    // Throws DbError when db has no SQLite handle or refuses the statement.
    InPlaceStatement(const QSqlDatabase &db, const QByteArray &sql);
    ~InPlaceStatement();
    InPlaceStatement(const InPlaceStatement &) = delete;
    InPlaceStatement &operator=(const InPlaceStatement &) = delete;

    // Values bound by position, from 1; throws DbError when refused.
    void bind(int index, const QVariant &value);
    void bind(int index, qint64 value);
    int columnCount() const;
    QStringList columnNames() const;
    // The next row; false at the end. Throws DbError when the read fails.
    bool next();
    qint64 int64(int column) const;
    QVariant value(int column) const;

private:
    [[noreturn]] void fail(const char *what) const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_st = nullptr;
};

// Makes the list text order ("collate zvtext") known to the program's own
// connection, for the statements that cannot run beside it; false when refused.
bool ensureListTextCollation(const QSqlDatabase &db);

} // namespace zv
