#pragma once
#include "gui/util/gridkeys.h"

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

// The rows behind a list grid, kept apart from the grid that shows them
// (DBGridEh), which follows them through GridDataSet::Listener. It uses no
// widget itself, yet it lives beside the windows rather than in the core: a
// long list reads its keys, a new order and its totals beside the window
// through gridreader, whose wait for a list's first keys turns the window
// thread's event loop with every window kept from closing meanwhile.

namespace zv
{

// How a grid column shows, sums, sorts and exports its values.
enum class ColumnKind {
    Text,
    Integer,  // quantities and counts: plain INTEGER, summed
    Money,    // INTEGER ten-thousandths shown "￥###0.00", summed
    Points,   // INTEGER ten-thousandths shown as their shortest decimal, summed
    Date,     // TEXT "yyyy-MM-dd"
    DateTime, // TEXT "yyyy-MM-dd HH:mm:ss"
};

// The order of two values of a column, as the database orders them: nulls
// first, numbers by value, dates as written, texts by the list text order.
int compareGridValues(ColumnKind kind, const QVariant &a, const QVariant &b);

class BackgroundQuery;
class InPlaceStatement;

// The count and sums of a keyed list, from one aggregate statement over the
// list's rows (not from reading them).
struct GridTotals {
    bool known = false;
    qint64 count = 0;
    // By field name in lower case: the database's sum (integer ten-thousandths for money and points).
    QHash<QString, QVariant> sums;
};

// The rows of one statement. A list read whole keeps every row, so that the
// grid can re-order them without running the statement again. A keyed list
// (millions of rows) keeps the key of each row and reads the rows themselves
// a block at a time when they are first needed. Each window owns its own.
class GridDataSet
{
public:
    GridDataSet();
    ~GridDataSet();
    // A copy or a move takes what has been read, not the reading under way
    // (which a move stops): what is missing is read when it is needed.
    GridDataSet(const GridDataSet &other);
    GridDataSet &operator=(const GridDataSet &other);
    GridDataSet(GridDataSet &&other) noexcept;
    GridDataSet &operator=(GridDataSet &&other) noexcept;

    // Runs the statement with its bound values and reads every row; throws DbError.
    void open(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
    // The same, reading its first rows now and the others a block at a time
    // (readMore), so that a statement whose rows come one by one, such as
    // sums walking an index, shows before its last row is known.
    void openInSteps(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
    // Rows a statement gave, read elsewhere (beside the window): the list is
    // what open() would make of them. fields names the statement's result
    // columns; reopen() runs the statement again.
    void openRows(const QSqlDatabase &db, const QSqlRecord &fields, QVector<QVariantList> rows, const QString &sql,
                  const QVariantList &binds = {});
    // Runs the statement with its bound values and reads every row, for
    // open() or for openRows() on a connection beside the window; fields
    // receives the statement's result columns. Throws DbError.
    static QVector<QVariantList> readAll(const QSqlDatabase &db, const QString &sql, const QVariantList &binds,
                                         QSqlRecord &fields);
    // A list opened in steps: reads up to rows more rows, reporting them to
    // the listener; false once every row is read.
    bool readMore(int rows);
    // The same, stopping early once ms milliseconds have gone by. hold: the
    // rows read are kept back from the list (and the listener) until
    // takeHeld(), or until the last row has been read.
    bool readMore(int rows, qint64 ms, bool hold = false);
    // Rows read and kept back (see readMore).
    int heldRows() const { return static_cast<int>(m_steps.held.size()); }
    // Puts the rows kept back into the list, reporting them to the listener.
    void takeHeld();
    // A list that may run to millions of rows. statement selects the list's
    // rows in their order (a plain select: no grouping, no limit); keyColumn
    // names its result column of integer keys. The first keys are read now;
    // the rest beside the program's connection once startReading() is called
    // (the grid does), or when they are needed. Throws DbError when the
    // statement is refused.
    void openKeyed(const QSqlDatabase &db, const QString &statement, const QString &keyColumn,
                   const QVariantList &binds = {});
    // The same from a statement of the keys alone, in shown order, and one
    // that reads rows by their keys, key column first, "where {key} in (%1)".
    void openKeyed(const QSqlDatabase &db, const QString &keysSql, const QVariantList &binds, const QString &rowsSql);
    bool isKeyed() const { return m_keyed; }
    // Waits for every key and reads every row not read yet.
    void fetchAll() const;
    // Waits for the reading under way (keys, sort, totals) and reads what is still missing.
    void settle() const;
    // Runs the last statement again.
    void reopen();
    void close();

    bool isOpen() const { return m_open; }
    // Rows known so far: a keyed list still being read has those whose keys
    // have arrived; a whole list sorted again keeps its length (awaitsKey).
    int rowCount() const;
    // Whether every key of the list is known (a list read whole, when its last row is in the list).
    bool isComplete() const { return m_keyed ? m_complete : !m_steps.query && m_steps.held.isEmpty(); }
    // Whether keys, a sort or totals are still being read.
    bool isReading() const;
    // Whether the keys read beside the program's connection (every key, or a
    // whole new order) have all been read there, some perhaps still waiting
    // for a turn of the event loop to be taken into the list.
    bool keysReadToEnd() const;
    const QStringList &fieldNames() const { return m_fields; }
    // Position of a field, found regardless of case; -1 when absent.
    int fieldIndex(const QString &name) const;
    QVariant value(int row, int field) const;
    QSqlRecord record(int row) const;
    QString statement() const { return m_sql; }
    QVariantList binds() const { return m_binds; }
    // A new order has been asked for and none of it has arrived yet.
    bool awaitsOrder() const { return m_streamReplaces; }
    // A list sorted again keeps its length: this row's key of the new order has not arrived yet.
    bool awaitsKey(int row) const { return m_keyed && row >= 0 && row < m_keys.size() && m_keys[row] == NotYetRead; }
    // Keyed lists: the key of a row; 0 for a row whose key has not arrived yet.
    qint64 keyAt(int row) const
    {
        return m_keyed && row >= 0 && row < m_keys.size() && m_keys[row] != NotYetRead ? m_keys[row] : 0;
    }
    // Keyed lists: the first row in [from, to) whose key has arrived and is key; -1 when none.
    int findKey(qint64 key, int from, int to) const
    {
        return m_keyed && key != NotYetRead ? static_cast<int>(m_keys.indexOf(key, from, to)) : -1;
    }
    // Keyed lists: what reading their rows on another connection (in another
    // thread) needs: the keys in shown order (a key not read yet is the
    // lowest qint64), the rows held now by key, and the statement of rows by
    // key: prefix, one mark per key, suffix, its own values bound before the
    // keys, on the list's connection. The copies share their storage with the
    // list's: cheap to take.
    struct RowsByKey {
        QSqlDatabase db;
        GridKeys keys;
        QHash<qint64, QVariantList> held;
        QString prefix;
        QString suffix;
        QVariantList binds;
        int keyField = -1;
        int fieldCount = 0;
    };
    RowsByKey rowsByKey() const
    {
        if (!m_keyed)
            return {};
        return {m_db,         m_keys,      m_cache,    m_rowsPrefix,
                m_rowsSuffix, m_rowsBinds, m_keyField, static_cast<int>(m_fields.size())};
    }
    // Rows read from the database since the list was opened (a keyed list reads them as they are shown).
    qint64 rowsRead() const { return m_rowsRead; }
    // Rows of the first page of a new order read beside the window before it showed them.
    qint64 rowsReadAhead() const { return m_rowsReadAhead; }

    void removeRow(int row);
    void replaceRow(int row, const QVariantList &values);
    void appendRow(const QVariantList &values);

    // Keyed lists: asks for the count and the sums of these fields, from one
    // statement over the list's rows; a long list has them a moment later.
    // count: the number of rows is wanted before every key has arrived.
    void requestTotals(const QStringList &sumFields, bool count = true);
    const GridTotals &totals() const { return m_totals; }
    // Keyed lists: orders the rows by a field, rows of equal values keeping
    // the list's own order of keys (newest or oldest first): in memory when
    // every key is known and the list is short, else by the database beside
    // the program's connection.
    void sortBy(const QString &field, ColumnKind kind, Qt::SortOrder order);

    // How a grid follows rows that arrive from reading beside the program's connection.
    class Listener
    {
    public:
        enum class Change {
            Reset,  // the whole list is replaced (a new order)
            Insert, // rows first..last arrive at the end
            Update, // rows first..last hold other keys
            Remove, // rows first..last are no longer in the list
        };
        // apply makes the change; the listener calls it between its notices.
        virtual void rowsChanging(Change change, int first, int last, const std::function<void()> &apply) = 0;
        virtual void totalsArrived() = 0;
        virtual void readingEnded() = 0;

    protected:
        ~Listener() = default;
    };
    void setListener(Listener *listener) { m_listener.p = listener; }
    // Reads the keys not read yet beside the program's connection, reporting
    // to the listener (synchronously when no second connection can be had).
    void startReading();

private:
    // A list of this statement, not opened yet.
    GridDataSet(const QSqlDatabase &db, const QString &sql, const QVariantList &binds);
    // Fields known by their names alone (rows read on the connection's own handle).
    void setFields(const QStringList &names);
    // Rows not read yet are absent from the cache; a read row always holds every field.
    void load(int first, int last) const;
    QString rowsByKeysSql(int keys) const;
    // The statement of the rows of first..last not read yet (at most a
    // block's), their keys put in wanted; takeRows reads them into the cache,
    // those not found (deleted since) blank.
    std::unique_ptr<InPlaceStatement> rowsStatement(int first, int last, QSet<qint64> &wanted) const;
    void takeRows(InPlaceStatement &st, QSet<qint64> &wanted) const;
    void blankRows(const QSet<qint64> &keys) const;
    const QVariantList &row(int r) const;
    void readFirstKeys();
    void change(Listener::Change change, int first, int last, const std::function<void()> &apply);
    // Takes in at most limit keys of those the keys job has read, the rest on a later turn of the event loop.
    void keysArrived(std::size_t limit);
    void pageArrived();
    void readWholeOrder();
    void totalsDone();
    void acceptKeys(const std::vector<qint64> &keys);
    void endOfKeys();
    // A new order that could not be read: the rows still waiting for their keys go.
    void dropRowsNotRead();
    void totalsFromRow(const QVariantList &row);
    void computeTotalsNow();
    void stopReading();
    void settleNow();
    void readAllKeysNow();
    void endedIfIdle();
    QString totalsStatement() const;
    void adjustTotals(const QVariantList &values, int sign);
    void sortInMemory(int field, ColumnKind kind, Qt::SortOrder order);

    QSqlDatabase m_db;
    QString m_sql;
    QVariantList m_binds;
    QStringList m_fields;
    QSqlRecord m_template;
    bool m_open = false;
    bool m_keyed = false;

    // A list read whole.
    QVector<QVariantList> m_rows;
    // A list read whole in steps: the statement still being read, on the
    // program's connection's own handle (never copied: a copy holds the rows
    // read so far).
    bool m_inSteps = false;
    struct Steps {
        std::unique_ptr<InPlaceStatement> query;
        QVector<QVariantList> held; // read, not in the list yet
        Steps();
        ~Steps();
        Steps(const Steps &);
        Steps(Steps &&) noexcept;
        Steps &operator=(const Steps &);
        Steps &operator=(Steps &&) noexcept;
    };
    Steps m_steps;
    // Reads up to rows more rows for at most ms milliseconds (-1: no limit);
    // a failed read throws when throwing, else ends the list with the rows read.
    bool readRows(int rows, qint64 ms, bool throwing, bool hold = false);

    // A keyed list: its statements, keys in shown order and the rows read.
    QString m_orderSql;   // keys in the order shown (the list's own or a sort)
    QString m_baseSql;    // the rows in no particular order (totals, sorts)
    QString m_rowsPrefix; // rows by key: prefix, the keys' marks, suffix
    QString m_rowsSuffix;
    QVariantList m_rowsBinds; // bound before the keys
    QString m_keyName;
    QString m_givenRowsSql; // the rows statement as given (reopen)
    bool m_givenStatement = false;
    int m_keyField = -1;
    GridKeys m_keys;
    // The place of a row whose key has not arrived yet: a whole list being
    // sorted again keeps its length, its rows further down showing blank
    // until their keys of the new order arrive.
    static constexpr qint64 NotYetRead = GridKeys::NotYetRead;
    int m_sortKeeps = 0; // rows the whole list had when a new order was asked for
    mutable QVariantList m_blankRow;
    bool m_complete = true;
    bool m_keysDescending = false; // the list's own order
    mutable QHash<qint64, QVariantList> m_cache;
    mutable qint64 m_rowsRead = 0;
    qint64 m_rowsReadAhead = 0;

    // Reading beside the program's connection belongs to the data set that
    // started it and reports to it alone: copying or moving the data set
    // leaves it behind (a move stops it), and so does the listener.
    struct Job {
        std::unique_ptr<BackgroundQuery> query;
        // A whole sorted list can arrive at once: it is taken from the query
        // in a piece per turn of the event loop (later owns the call of the next piece).
        std::unique_ptr<QObject> later;
        Job();
        ~Job();
        Job(const Job &);
        Job(Job &&other) noexcept;
        Job &operator=(const Job &);
        Job &operator=(Job &&other) noexcept;
        Job &operator=(std::unique_ptr<BackgroundQuery> q);
        BackgroundQuery *operator->() const { return query.get(); }
        explicit operator bool() const { return query != nullptr; }
        void reset();
    };
    struct ListenerRef {
        Listener *p = nullptr;
        ListenerRef() = default;
        ListenerRef(const ListenerRef &) {}
        ListenerRef &operator=(const ListenerRef &) { return *this; }
    };
    ListenerRef m_listener;
    Job m_keysJob;   // every key in the order shown
    Job m_pageJob;   // the first keys of a new order
    Job m_totalsJob; // count and sums
    std::vector<qint64> m_pageKeys;
    bool m_settling = false;
    int m_streamAt = 0;            // where the next key arriving goes
    bool m_streamReplaces = false; // the first keys arriving replace the list (a new order)

    QStringList m_sumFields;
    bool m_totalsWanted = false;
    GridTotals m_totals;

    // The statement of rows by key, made once per list: a screenful, and many rows at once (sorting, exporting).
    mutable QByteArray m_byKeysSql;
    mutable QByteArray m_bulkByKeysSql;
};

} // namespace zv
