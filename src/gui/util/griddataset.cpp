#include "gui/util/griddataset.h"

#include "core/util/errors.h"
#include "core/util/logging.h"
#include "core/util/sql.h"
#include "core/util/sqlitehandle.h"
#include "gui/util/gridreader.h"
#include "gui/util/textorder.h"

#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <numeric>

namespace zv
{

namespace
{

// Rows read at a time: a screenful and some scrolling either way. The one
// statement that reads them is prepared once per list and run again for
// each block, its key list padded by repeating a key.
constexpr int KeyBlock = 256;
constexpr int BulkBlock = 2048;
// Keys read when a keyed list opens; a longer list reads the others beside
// the program's connection while its first rows are shown.
constexpr int FirstKeys = 10000;
// The first keys of a new order, read by a statement of their own: they
// show while the database is still ordering the whole list.
constexpr int FirstSortedKeys = 256;
// A keyed list of at most this many rows, every key known, is sorted in
// memory: its rows come by key sooner than the database could go through the
// list's condition again. Reading them takes the window thread about 4 ms per
// thousand rows, so a longer list is sorted by the database beside it.
constexpr int MemorySortLimit = 2000;
// Keys taken into the list at one turn of the event loop: a whole new order
// arrives at once, and taking in a million keys would hold the window up.
constexpr std::size_t IntakeBlock = 65536;
// How long a list's first keys are read on the program's own connection
// before the read is left to a connection beside the window, and how long
// they are then waited for before the event loop turns (ms; together the
// time a list's first keys are given). Most take a few milliseconds there,
// where the cache holds the pages the rows are then read from; a search whose
// matches are few walks the whole table first.
constexpr int InPlaceKeysMs = 12;
constexpr int BesideKeysWaitedMs = 8;

// Stops a statement on a connection once a moment has passed: the connection's
// progress handler, set for one read and taken away after it.
class ReadDeadline
{
public:
    ReadDeadline(sqlite3 *db, int ms) : m_db(db), m_at(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms))
    {
        sqlite3_progress_handler(m_db, 1000, &ReadDeadline::check, this);
    }
    ~ReadDeadline() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    ReadDeadline(const ReadDeadline &) = delete;
    ReadDeadline &operator=(const ReadDeadline &) = delete;

private:
    static int check(void *p)
    {
        auto *d = static_cast<ReadDeadline *>(p);
        d->m_passed = d->m_passed || std::chrono::steady_clock::now() >= d->m_at;
        return d->m_passed ? 1 : 0;
    }

    sqlite3 *m_db;
    std::chrono::steady_clock::time_point m_at;
    bool m_passed = false;
};

// The first keys of a list read on the program's own connection; false when
// the read took longer than ms or failed (it is then read beside the window).
bool readKeysInPlace(const QSqlDatabase &db, const QString &sql, const QVariantList &binds, int ms,
                     std::vector<qint64> &keys)
{
    try {
        if (sql.contains(QLatin1String(ListTextCollation), Qt::CaseInsensitive) && !ensureListTextCollation(db))
            return false;
        sqlite3 *h = sqliteHandleOf(db);
        if (!h)
            return false;
        ReadDeadline deadline(h, ms);
        InPlaceStatement st(db, sql.toUtf8());
        for (int i = 0; i < binds.size(); ++i)
            st.bind(i + 1, binds[i]);
        while (st.next())
            keys.push_back(st.int64(0));
        return true;
    } catch (const DbError &) {
        keys.clear();
        return false;
    }
}

// A list read whole in steps shows the rows of its first step at once; the
// grid reads the others at later turns of the event loop (see readMore).
constexpr int FirstStepRows = 256;
constexpr qint64 FirstStepMs = 15;

// Rows kept once read; beyond that they are read again when shown.
constexpr int CacheLimit = 65536;

QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

bool isIntegral(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

void bindAll(QSqlQuery &q, const QVariantList &binds)
{
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
}

} // namespace

int compareGridValues(ColumnKind kind, const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull ? 0 : aNull ? -1 : 1;
    switch (kind) {
    case ColumnKind::Integer:
    case ColumnKind::Money:
    case ColumnKind::Points:
        if (isIntegral(a) && isIntegral(b)) {
            const qlonglong x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : x > y ? 1 : 0;
        } else {
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : x > y ? 1 : 0;
        }
    case ColumnKind::Date:
    case ColumnKind::DateTime: {
        const int c = QString::compare(a.toString(), b.toString());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    case ColumnKind::Text:
        break;
    }
    return compareListText(a.toString(), b.toString());
}

// ---------------------------------------------------------------- data set

GridDataSet::Job::Job() = default;
GridDataSet::Job::~Job() = default;
GridDataSet::Job::Job(const Job &) {}
GridDataSet::Job::Job(Job &&other) noexcept
{
    other.reset();
}
GridDataSet::Job &GridDataSet::Job::operator=(const Job &)
{
    reset();
    return *this;
}
GridDataSet::Job &GridDataSet::Job::operator=(Job &&other) noexcept
{
    reset();
    other.reset();
    return *this;
}
GridDataSet::Job &GridDataSet::Job::operator=(std::unique_ptr<BackgroundQuery> q)
{
    reset();
    query = std::move(q);
    return *this;
}
void GridDataSet::Job::reset()
{
    query.reset();
    later.reset(); // a piece still to come is called off
}

GridDataSet::GridDataSet() = default;
GridDataSet::GridDataSet(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
    : m_db(db), m_sql(sql), m_binds(binds)
{
}
GridDataSet::~GridDataSet() = default;
GridDataSet::GridDataSet(const GridDataSet &other) = default;
GridDataSet &GridDataSet::operator=(const GridDataSet &other) = default;
GridDataSet::GridDataSet(GridDataSet &&other) noexcept = default;
GridDataSet &GridDataSet::operator=(GridDataSet &&other) noexcept = default;

void GridDataSet::open(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    QSqlRecord fields;
    QVector<QVariantList> rows = readAll(db, sql, binds, fields);
    openRows(db, fields, std::move(rows), sql, binds);
}

QVector<QVariantList> GridDataSet::readAll(const QSqlDatabase &db, const QString &sql, const QVariantList &binds,
                                           QSqlRecord &fields)
{
    QSqlQuery q = prepareQuery(db, sql);
    q.setForwardOnly(true);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    execQuery(q);

    fields = q.record();
    const int n = fields.count();
    QVector<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(q.value(i));
        rows.append(std::move(row));
    }
    return rows;
}

void GridDataSet::openRows(const QSqlDatabase &db, const QSqlRecord &fields, QVector<QVariantList> rows,
                           const QString &sql, const QVariantList &binds)
{
    GridDataSet next(db, sql, binds);
    const int n = fields.count();
    for (QVariantList &row : rows)
        row.resize(n); // a row always holds every field
    next.m_rows = std::move(rows);
    next.m_template = fields;
    for (int i = 0; i < n; ++i)
        next.m_fields << fields.fieldName(i);
    next.m_open = true;
    next.m_rowsRead = next.m_rows.size();
    *this = std::move(next);
}

GridDataSet::Steps::Steps() = default;
GridDataSet::Steps::~Steps() = default;
GridDataSet::Steps::Steps(Steps &&) noexcept = default;
GridDataSet::Steps::Steps(const Steps &other) : held(other.held) {}
GridDataSet::Steps &GridDataSet::Steps::operator=(const Steps &other)
{
    query.reset();
    held = other.held;
    return *this;
}
GridDataSet::Steps &GridDataSet::Steps::operator=(Steps &&) noexcept = default;

void GridDataSet::openInSteps(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    // Read on the connection's own handle: bound values, text as UTF-8,
    // rows as the program's connection gives them.
    auto st = std::make_unique<InPlaceStatement>(db, sql.toUtf8());
    for (int i = 0; i < binds.size(); ++i)
        st->bind(i + 1, binds[i]);

    GridDataSet next(db, sql, binds);
    next.setFields(st->columnNames());
    next.m_open = true;
    next.m_inSteps = true;
    next.m_steps.query = std::move(st);
    // A statement that fails at its first rows is refused here, as one that fails to start.
    next.readRows(FirstStepRows, FirstStepMs, true);
    *this = std::move(next);
}

bool GridDataSet::readMore(int rows)
{
    return readRows(rows, -1, false);
}

bool GridDataSet::readMore(int rows, qint64 ms, bool hold)
{
    return readRows(rows, ms, false, hold);
}

void GridDataSet::takeHeld()
{
    if (m_steps.held.isEmpty())
        return;
    QVector<QVariantList> held = std::exchange(m_steps.held, {});
    const int first = rowCount();
    change(Listener::Change::Insert, first, first + static_cast<int>(held.size()) - 1,
           [&] { m_rows.append(std::move(held)); });
}

bool GridDataSet::readRows(int rows, qint64 ms, bool throwing, bool hold)
{
    if (!m_steps.query) {
        // A copy of a list still being read: what had been read comes into its list.
        if (!m_steps.held.isEmpty()) {
            takeHeld();
            endedIfIdle();
        }
        return false;
    }
    InPlaceStatement &st = *m_steps.query;
    const int n = static_cast<int>(m_fields.size());
    QVector<QVariantList> more;
    bool ended = false;
    QElapsedTimer spent;
    if (ms >= 0)
        spent.start();
    try {
        // The statement stays on the connection between turns of the event
        // loop: a connection closed meanwhile ends the list with what it has.
        if (!m_db.isOpen())
            throw DbError(QStringLiteral("数据库没有打开"));
        while (static_cast<int>(more.size()) < rows) {
            // The clock is looked at every few rows: a row alone takes microseconds.
            if (ms >= 0 && (more.size() & 15) == 15 && spent.elapsed() >= ms)
                break;
            if (!st.next()) {
                ended = true;
                break;
            }
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row.append(st.value(i));
            more.append(std::move(row));
        }
    } catch (const std::exception &e) {
        if (throwing)
            throw;
        // Reached from the event loop, where nothing can be shown: the list keeps the rows read.
        qCWarning(lcUtil) << "grid: the list could not be read to its end:" << e.what();
        ended = true;
    }
    if (ended)
        m_steps.query.reset(); // no statement stays open once its rows are in
    m_rowsRead += more.size();
    if (m_steps.held.isEmpty())
        m_steps.held = std::move(more);
    else
        m_steps.held.append(std::move(more));
    // The last rows read put every row held into the list.
    if (!hold || ended)
        takeHeld();
    if (ended)
        endedIfIdle();
    return !ended;
}

void GridDataSet::openKeyed(const QSqlDatabase &db, const QString &statement, const QString &keyColumn,
                            const QVariantList &binds)
{
    GridDataSet next(db, statement, binds);
    next.m_keyed = true;
    next.m_givenStatement = true;
    next.m_keyName = keyColumn;
    next.m_baseSql = withoutOrder(statement);
    next.m_orderSql =
        QStringLiteral("select ") + quoted(keyColumn) + QStringLiteral(" from (") + statement + QLatin1Char(')');
    next.m_rowsPrefix = QStringLiteral("select * from (") + next.m_baseSql + QStringLiteral(") where ") +
                        quoted(keyColumn) + QStringLiteral(" in (");
    next.m_rowsSuffix = QStringLiteral(")");
    next.m_rowsBinds = binds;
    next.readFirstKeys();
    *this = std::move(next);
}

void GridDataSet::openKeyed(const QSqlDatabase &db, const QString &keysSql, const QVariantList &binds,
                            const QString &rowsSql)
{
    GridDataSet next(db, keysSql, binds);
    next.m_keyed = true;
    next.m_givenRowsSql = rowsSql;
    next.m_orderSql = keysSql;
    // The rows statement takes the keys where it says %1.
    const QChar mark(0xFFFF);
    const QString marked = rowsSql.arg(mark);
    const qsizetype at = marked.indexOf(mark);
    next.m_rowsPrefix = at < 0 ? marked : marked.left(at);
    next.m_rowsSuffix = at < 0 ? QString() : marked.mid(at + 1);
    // Every row of the list: the rows statement over the keys statement.
    next.m_baseSql = next.m_rowsPrefix + withoutOrder(keysSql) + next.m_rowsSuffix;
    next.readFirstKeys();
    *this = std::move(next);
}

void GridDataSet::setFields(const QStringList &names)
{
    m_fields = names;
    m_template = QSqlRecord();
    for (const QString &name : names)
        m_template.append(QSqlField(name));
}

void GridDataSet::readFirstKeys()
{
    const QString firstKeys =
        QStringLiteral("select * from (") + m_orderSql + QStringLiteral(") limit ") + QString::number(FirstKeys + 1);
    if (BackgroundQuery::possible(m_db)) {
        std::vector<qint64> keys;
        if (readKeysInPlace(m_db, firstKeys, m_binds, InPlaceKeysMs, keys)) {
            m_keys.append(keys.data(), keys.data() + keys.size());
        } else {
            // A search whose matches are few walks the whole table before its
            // first keys are known: beside the window, which paints meanwhile.
            const KeysRead read = ReadKeysBeside(m_db, firstKeys, m_binds, BesideKeysWaitedMs);
            if (!read.error.isEmpty()) {
                // A statement refused fails as it would on the program's connection.
                (void)prepareQuery(m_db, firstKeys);
                throw DbError(read.error);
            }
            m_keys.append(read.keys.data(), read.keys.data() + read.keys.size());
        }
    } else {
        QSqlQuery q = prepareQuery(m_db, firstKeys);
        q.setForwardOnly(true);
        bindAll(q, m_binds);
        execQuery(q);
        while (q.next())
            m_keys.append(q.value(0).toLongLong());
        q.finish();
    }
    m_complete = m_keys.size() <= FirstKeys;
    m_sortKeeps = 0;
    if (!m_complete)
        m_keys.resize(FirstKeys);
    // Lists come newest or oldest first: ties of a sort keep that order.
    qsizetype falling = 0;
    for (qsizetype i = 1; i < m_keys.size(); ++i)
        falling += m_keys[i] < m_keys[i - 1] ? 1 : -1;
    m_keysDescending = falling > 0;
    m_open = true;

    // The first block also tells the fields, even of an empty list.
    const int shown = static_cast<int>(std::min<qsizetype>(m_keys.size(), KeyBlock));
    QSet<qint64> wanted;
    const std::unique_ptr<InPlaceStatement> rows = rowsStatement(0, shown, wanted);
    setFields(rows->columnNames());
    m_keyField = m_givenStatement ? fieldIndex(m_keyName) : 0;
    if (m_keyField < 0 || m_keyField >= m_fields.size())
        throw DbError(QStringLiteral("no key column %1 in the list").arg(m_keyName));
    if (!m_givenStatement)
        m_keyName = m_fields.value(0);
    takeRows(*rows, wanted);
}

QString GridDataSet::rowsByKeysSql(int keys) const
{
    QString sql = m_rowsPrefix;
    sql.reserve(sql.size() + 2 * keys + m_rowsSuffix.size());
    for (int i = 0; i < keys; ++i)
        sql += i ? QLatin1String(",?") : QLatin1String("?");
    return sql + m_rowsSuffix;
}

std::unique_ptr<InPlaceStatement> GridDataSet::rowsStatement(int first, int last, QSet<qint64> &wanted) const
{
    const bool bulk = last - first > KeyBlock;
    const int size = bulk ? BulkBlock : KeyBlock;
    QByteArray &sql = bulk ? m_bulkByKeysSql : m_byKeysSql;
    if (sql.isEmpty())
        sql = rowsByKeysSql(size).toUtf8();
    std::vector<qint64> keys;
    keys.reserve(size);
    for (int r = first; r < last; ++r) {
        const qint64 key = m_keys[r];
        if (key == NotYetRead || m_cache.contains(key))
            continue;
        wanted.insert(key);
        if (static_cast<int>(keys.size()) < size)
            keys.push_back(key);
    }
    // Read on the connection's own handle: through Qt's driver, the
    // statement's hundreds of marks cost more than reading the rows.
    auto st = std::make_unique<InPlaceStatement>(m_db, sql);
    int at = 1;
    for (const QVariant &v : m_rowsBinds)
        st->bind(at++, v);
    // An empty block still runs, for the fields; whatever it finds is not wanted.
    const qint64 pad = keys.empty() ? 0 : keys.front();
    for (int i = 0; i < size; ++i)
        st->bind(at++, i < static_cast<int>(keys.size()) ? keys[i] : pad);
    return st;
}

void GridDataSet::takeRows(InPlaceStatement &st, QSet<qint64> &wanted) const
{
    const int n = static_cast<int>(m_fields.size());
    const int columns = std::min(n, st.columnCount());
    while (!wanted.isEmpty() && st.next()) {
        const qint64 key = st.int64(m_keyField);
        if (!wanted.remove(key))
            continue;
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < columns; ++i)
            row.append(st.value(i));
        row.resize(n); // a row always holds every field
        m_cache.insert(key, std::move(row));
        ++m_rowsRead;
    }
    blankRows(wanted);
}

void GridDataSet::blankRows(const QSet<qint64> &keys) const
{
    // A row deleted since the keys were read shows blank.
    const int n = static_cast<int>(m_fields.size());
    for (const qint64 key : keys) {
        QVariantList row(n);
        if (m_keyField >= 0 && m_keyField < n)
            row[m_keyField] = key;
        m_cache.insert(key, std::move(row));
    }
}

void GridDataSet::load(int first, int last) const
{
    bool missing = false;
    for (int r = first; r < last && !missing; ++r)
        missing = m_keys[r] != NotYetRead && !m_cache.contains(m_keys[r]);
    if (!missing)
        return;
    if (m_cache.size() + (last - first) > CacheLimit)
        m_cache.clear();
    QSet<qint64> wanted;
    try {
        const std::unique_ptr<InPlaceStatement> rows = rowsStatement(first, last, wanted);
        takeRows(*rows, wanted);
    } catch (const std::exception &e) {
        // Reached from painting, where nothing can be shown: the rows stay
        // blank rather than being read again at every repaint.
        qCWarning(lcUtil) << "grid: rows" << first << "to" << last - 1 << "of the list could not be read:" << e.what();
        for (int r = first; r < last; ++r)
            if (m_keys[r] != NotYetRead && !m_cache.contains(m_keys[r]))
                wanted.insert(m_keys[r]);
        blankRows(wanted);
    }
}

const QVariantList &GridDataSet::row(int r) const
{
    if (!m_keyed)
        return m_rows[r];
    if (m_keys[r] == NotYetRead) {
        if (m_blankRow.size() != m_fields.size())
            m_blankRow = QVariantList(m_fields.size());
        return m_blankRow;
    }
    auto at = m_cache.constFind(m_keys[r]);
    if (at == m_cache.cend()) {
        const int first = r - r % KeyBlock;
        load(first, std::min(rowCount(), first + KeyBlock));
        at = m_cache.constFind(m_keys[r]);
    }
    return *at;
}

int GridDataSet::rowCount() const
{
    return static_cast<int>(m_keyed ? m_keys.size() : m_rows.size());
}

bool GridDataSet::isReading() const
{
    return m_keysJob || m_pageJob || m_totalsJob || m_steps.query || !m_steps.held.isEmpty();
}

bool GridDataSet::keysReadToEnd() const
{
    return m_keysJob && m_keysJob->isFinished();
}

void GridDataSet::fetchAll() const
{
    settle();
    if (!m_keyed)
        return;
    for (int first = 0; first < rowCount(); first += BulkBlock)
        load(first, std::min(rowCount(), first + BulkBlock));
}

void GridDataSet::settle() const
{
    // Waiting changes what is known, not what the list is.
    const_cast<GridDataSet *>(this)->settleNow();
}

void GridDataSet::settleNow()
{
    if ((m_steps.query || !m_steps.held.isEmpty()) && !m_settling) {
        const QScopedValueRollback settling(m_settling, true);
        while (readMore(BulkBlock)) {
        }
        return;
    }
    if (m_settling || !m_keyed || !m_open || (!isReading() && m_complete && (!m_totalsWanted || m_totals.known)))
        return;
    const QScopedValueRollback settling(m_settling, true);
    if (m_pageJob) {
        // Whoever waits wants the whole order, not its first page.
        m_pageJob.reset();
        m_pageKeys.clear();
        readWholeOrder();
    }
    if (m_keysJob) {
        m_keysJob->wait();
        keysArrived(std::numeric_limits<std::size_t>::max());
    }
    if (!m_complete) {
        try {
            readAllKeysNow();
        } catch (const std::exception &e) {
            qCWarning(lcUtil) << "grid: the keys of the list could not be read:" << e.what();
            m_complete = true;
            m_streamReplaces = false;
            dropRowsNotRead();
        }
    }
    if (m_totalsJob) {
        m_totalsJob->wait();
        totalsDone();
    }
    if (m_totalsWanted && !m_totals.known)
        computeTotalsNow();
    endedIfIdle();
}

void GridDataSet::startReading()
{
    if (!m_keyed || !m_open || m_complete || m_keysJob)
        return;
    m_streamReplaces = false;
    m_streamAt = 0;
    if (m_listener.p && BackgroundQuery::possible(m_db)) {
        m_keysJob = std::make_unique<BackgroundQuery>(
            m_db, m_orderSql, m_binds, BackgroundQuery::Result::Keys, [this] { keysArrived(IntakeBlock); },
            BackgroundQuery::ReadAhead(), BackgroundQuery::Pace::Behind);
        return;
    }
    try {
        readAllKeysNow();
    } catch (const std::exception &e) {
        qCWarning(lcUtil) << "grid: the keys of the list could not be read:" << e.what();
        m_complete = true;
    }
}

void GridDataSet::readAllKeysNow()
{
    // A new order may name the list text order, which this connection may not know yet.
    ensureListTextCollation(m_db);
    QSqlQuery q = prepareQuery(m_db, m_orderSql);
    q.setForwardOnly(true);
    bindAll(q, m_binds);
    execQuery(q);
    std::vector<qint64> keys;
    while (q.next())
        keys.push_back(q.value(0).toLongLong());
    q.finish();
    m_streamAt = 0;
    acceptKeys(keys);
    endOfKeys();
    m_complete = true;
}

void GridDataSet::change(Listener::Change kind, int first, int last, const std::function<void()> &apply)
{
    if (m_listener.p)
        m_listener.p->rowsChanging(kind, first, last, apply);
    else
        apply();
}

void GridDataSet::acceptKeys(const std::vector<qint64> &keys)
{
    if (m_streamReplaces) {
        m_streamReplaces = false;
        GridKeys fresh;
        fresh.append(keys.data(), keys.data() + keys.size());
        m_streamAt = static_cast<int>(fresh.size());
        // The whole list keeps its length while the rest of the new order is
        // read: the scroll bar stays put, and rows come as their keys arrive
        // (their places cost nothing until then).
        if (fresh.size() < m_sortKeeps)
            fresh.resize(m_sortKeeps);
        change(Listener::Change::Reset, 0, static_cast<int>(fresh.size()) - 1, [&] { m_keys = std::move(fresh); });
        return;
    }
    const int n = static_cast<int>(keys.size());
    const int at = m_streamAt;
    const int overlap = std::clamp(rowCount() - at, 0, n);
    // Moved on first: a listener may ask for the rest while it follows this change.
    m_streamAt += n;
    const qint64 *piece = keys.data();
    if (!m_keys.holds(at, piece, piece + overlap))
        change(Listener::Change::Update, at, at + overlap - 1, [&] { m_keys.assign(at, piece, piece + overlap); });
    if (overlap < n) {
        // Kept in blocks: the list grows without copying the millions of keys it holds.
        const int from = rowCount();
        change(Listener::Change::Insert, from, from + n - overlap - 1,
               [&] { m_keys.append(piece + overlap, piece + n); });
    }
}

void GridDataSet::endOfKeys()
{
    m_sortKeeps = 0;
    if (m_streamReplaces) {
        // The new order found no rows at all.
        m_streamReplaces = false;
        change(Listener::Change::Reset, 0, -1, [&] { m_keys.clear(); });
    } else if (m_streamAt < rowCount()) {
        change(Listener::Change::Remove, m_streamAt, rowCount() - 1, [&] { m_keys.resize(m_streamAt); });
    }
}

void GridDataSet::dropRowsNotRead()
{
    m_sortKeeps = 0;
    const int from = static_cast<int>(m_keys.knownEnd());
    if (from < rowCount())
        change(Listener::Change::Remove, from, rowCount() - 1, [&] { m_keys.resize(from); });
    m_streamAt = std::min(m_streamAt, from);
}

void GridDataSet::keysArrived(std::size_t limit)
{
    if (!m_keysJob)
        return;
    Job &job = m_keysJob;
    // A piece is already due at a later turn: keys reported meanwhile wait
    // for it, so that no turn takes in more than one piece.
    if (job.later && limit != std::numeric_limits<std::size_t>::max())
        return;
    // The keys not taken yet stay with the reading thread: a turn copies its piece alone.
    BackgroundQuery::Taken t = job->take(limit);
    const bool failed = t.finished && !t.error.isEmpty();
    if (!failed) {
        if (!t.keys.empty()) {
            // The whole order has begun to arrive: its first keys need no statement of their own.
            m_pageJob.reset();
            m_pageKeys.clear();
            acceptKeys(t.keys);
            if (!m_keysJob)
                return; // taken to its end meanwhile
        }
        if (t.more) {
            if (!m_keysJob.later) {
                m_keysJob.later = std::make_unique<QObject>();
                QTimer::singleShot(0, m_keysJob.later.get(), [this] {
                    m_keysJob.later.release()->deleteLater();
                    keysArrived(IntakeBlock);
                });
            }
            return;
        }
    }
    if (!t.finished)
        return;
    m_keysJob.reset();
    if (t.error.isEmpty()) {
        endOfKeys();
        m_complete = true;
    } else {
        qCWarning(lcUtil) << "grid: the keys of the list could not be read beside the program's connection:" << t.error;
        m_pageJob.reset();
        try {
            readAllKeysNow();
        } catch (const std::exception &e) {
            qCWarning(lcUtil) << "grid: the keys of the list could not be read:" << e.what();
            m_streamReplaces = false;
            m_complete = true;
            dropRowsNotRead();
        }
    }
    endedIfIdle();
}

void GridDataSet::pageArrived()
{
    if (!m_pageJob)
        return;
    BackgroundQuery::Taken t = m_pageJob->take();
    m_pageKeys.insert(m_pageKeys.end(), t.keys.begin(), t.keys.end());
    if (!t.finished)
        return;
    m_rowsReadAhead += t.readAhead;
    m_pageJob.reset();
    std::vector<qint64> page;
    page.swap(m_pageKeys);
    if (!t.error.isEmpty())
        qCWarning(lcUtil) << "grid: the first rows of the new order could not be read:" << t.error;
    else if (m_streamReplaces) {
        // Shown now; the whole order then arrives over them from its start.
        acceptKeys(page);
        m_streamAt = 0;
    }
    readWholeOrder();
}

void GridDataSet::readWholeOrder()
{
    if (m_keysJob || m_complete)
        return;
    m_keysJob = std::make_unique<BackgroundQuery>(
        m_db, m_orderSql, m_binds, BackgroundQuery::Result::Keys, [this] { keysArrived(IntakeBlock); },
        BackgroundQuery::ReadAhead(), BackgroundQuery::Pace::Behind);
}

void GridDataSet::endedIfIdle()
{
    if (!isReading() && m_listener.p)
        m_listener.p->readingEnded();
}

void GridDataSet::stopReading()
{
    m_keysJob.reset();
    m_pageJob.reset();
    m_totalsJob.reset();
    m_pageKeys.clear();
}

void GridDataSet::reopen()
{
    if (m_sql.isEmpty())
        return;
    if (m_inSteps)
        openInSteps(m_db, m_sql, m_binds);
    else if (!m_keyed)
        open(m_db, m_sql, m_binds);
    else if (m_givenStatement)
        openKeyed(m_db, m_sql, m_keyName, m_binds);
    else
        openKeyed(m_db, m_sql, m_binds, m_givenRowsSql);
}

void GridDataSet::close()
{
    stopReading();
    m_steps.query.reset();
    m_steps.held.clear();
    m_rows.clear();
    m_keys.clear();
    m_cache.clear();
    m_byKeysSql.clear();
    m_bulkByKeysSql.clear();
    m_totals = {};
    m_totalsWanted = false;
    m_complete = true;
    m_sortKeeps = 0;
    m_open = false;
}

int GridDataSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant GridDataSet::value(int row, int field) const
{
    if (row < 0 || row >= rowCount() || field < 0)
        return {};
    const QVariantList &values = this->row(row);
    return field < values.size() ? values[field] : QVariant();
}

QSqlRecord GridDataSet::record(int row) const
{
    QSqlRecord r = m_template;
    if (row < 0 || row >= rowCount())
        return r;
    const QVariantList &values = this->row(row);
    for (int i = 0; i < r.count() && i < values.size(); ++i)
        r.setValue(i, values[i]);
    return r;
}

void GridDataSet::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    if (!m_keyed) {
        m_rows.remove(row);
        return;
    }
    adjustTotals(this->row(row), -1);
    m_keys.remove(row);
    if (m_streamAt > row)
        --m_streamAt;
}

void GridDataSet::replaceRow(int row, const QVariantList &values)
{
    if (row < 0 || row >= rowCount())
        return;
    if (!m_keyed) {
        m_rows[row] = values;
        return;
    }
    adjustTotals(this->row(row), -1);
    adjustTotals(values, 1);
    const qint64 key = values.value(m_keyField).toLongLong();
    m_keys.set(row, key);
    m_cache.insert(key, values);
}

void GridDataSet::appendRow(const QVariantList &values)
{
    if (!m_keyed) {
        m_rows.append(values);
        return;
    }
    const qint64 key = values.value(m_keyField).toLongLong();
    m_keys.append(key);
    m_cache.insert(key, values);
    adjustTotals(values, 1);
}

// ---------------------------------------------------------------- totals

QString GridDataSet::totalsStatement() const
{
    QStringList parts{QStringLiteral("count(*)")};
    for (const QString &f : m_sumFields)
        parts << QStringLiteral("sum(") + quoted(f) + QLatin1Char(')');
    return QStringLiteral("select ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" from (") + m_baseSql +
           QLatin1Char(')');
}

void GridDataSet::requestTotals(const QStringList &sumFields, bool count)
{
    if (!m_keyed || !m_open)
        return;
    QStringList fields;
    for (const QString &f : sumFields) {
        const int i = fieldIndex(f);
        if (i >= 0 && !fields.contains(m_fields[i]))
            fields << m_fields[i];
    }
    if (m_totalsWanted && fields == m_sumFields && (m_totals.known || m_totalsJob))
        return;
    m_totalsJob.reset();
    m_sumFields = fields;
    m_totals = {};
    // A list whose every key is known counts its keys.
    if (fields.isEmpty() && (m_complete || !count)) {
        m_totalsWanted = false;
        return;
    }
    m_totalsWanted = true;
    if (m_listener.p && BackgroundQuery::possible(m_db)) {
        m_totalsJob = std::make_unique<BackgroundQuery>(
            m_db, totalsStatement(), m_binds, BackgroundQuery::Result::OneRow, [this] { totalsDone(); },
            BackgroundQuery::ReadAhead(), BackgroundQuery::Pace::Behind);
        return;
    }
    computeTotalsNow();
}

void GridDataSet::totalsFromRow(const QVariantList &row)
{
    m_totals.known = true;
    m_totals.count = row.value(0).toLongLong();
    m_totals.sums.clear();
    for (int i = 0; i < m_sumFields.size(); ++i) {
        const QVariant v = row.value(i + 1);
        // sum() of no rows is null: nothing to add up is zero.
        m_totals.sums.insert(m_sumFields[i].toLower(), v.isNull() ? QVariant(qlonglong(0)) : v);
    }
}

void GridDataSet::computeTotalsNow()
{
    try {
        QSqlQuery q = prepareQuery(m_db, totalsStatement());
        q.setForwardOnly(true);
        bindAll(q, m_binds);
        execQuery(q);
        QVariantList row;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
        q.finish();
        totalsFromRow(row);
    } catch (const std::exception &e) {
        qCWarning(lcUtil) << "grid: the totals of the list could not be read:" << e.what();
        // Shown as unknown rather than asked again at every repaint.
        m_totals.known = true;
        m_totals.count = rowCount();
        m_totals.sums.clear();
    }
}

void GridDataSet::totalsDone()
{
    if (!m_totalsJob)
        return;
    BackgroundQuery::Taken t = m_totalsJob->take();
    if (!t.finished)
        return;
    m_totalsJob.reset();
    if (t.error.isEmpty()) {
        totalsFromRow(t.row);
    } else {
        qCWarning(lcUtil) << "grid: the totals of the list could not be read beside the program's connection:"
                          << t.error;
        computeTotalsNow();
    }
    if (m_listener.p)
        m_listener.p->totalsArrived();
    endedIfIdle();
}

void GridDataSet::adjustTotals(const QVariantList &values, int sign)
{
    if (!m_totals.known)
        return;
    m_totals.count += sign;
    for (const QString &f : std::as_const(m_sumFields)) {
        const QVariant v = values.value(fieldIndex(f));
        if (v.isNull())
            continue;
        QVariant &sum = m_totals.sums[f.toLower()];
        if (isIntegral(sum) && isIntegral(v))
            sum = QVariant(sum.toLongLong() + sign * v.toLongLong());
        else
            sum = QVariant(sum.toDouble() + sign * v.toDouble());
    }
}

// ---------------------------------------------------------------- sort of a keyed list

void GridDataSet::sortBy(const QString &field, ColumnKind kind, Qt::SortOrder order)
{
    if (!m_keyed || !m_open)
        return;
    const int f = fieldIndex(field);
    if (f < 0)
        return;
    if (m_complete && rowCount() <= MemorySortLimit) {
        sortInMemory(f, kind, order);
        return;
    }
    // Ties keep the list's own order of keys: one order, and the same as sorting the rows in memory gives.
    const QString way = order == Qt::AscendingOrder ? QStringLiteral(" asc") : QStringLiteral(" desc");
    const QString keyWay = m_keysDescending ? QStringLiteral(" desc") : QStringLiteral(" asc");
    const QString byText =
        kind == ColumnKind::Text ? QStringLiteral(" collate ") + QString::fromLatin1(ListTextCollation) : QString();
    m_orderSql = QStringLiteral("select ") + quoted(m_keyName) + QStringLiteral(" from (") + m_baseSql +
                 QStringLiteral(") order by ") + quoted(m_fields[f]) + byText + way + QStringLiteral(", ") +
                 quoted(m_keyName) + keyWay;
    m_keysJob.reset();
    m_pageJob.reset();
    m_pageKeys.clear();
    // A click while an earlier new order is read: the length known then still holds.
    if (m_complete)
        m_sortKeeps = rowCount();
    m_complete = false;
    m_streamReplaces = true;
    m_streamAt = 0;
    if (m_listener.p && BackgroundQuery::possible(m_db)) {
        // The first page alone first: the whole order, read after it, would
        // only slow it down. Its rows are read there too, so that the window,
        // reading them to show them, finds their pages in memory and does not
        // wait for the disk.
        m_pageJob = std::make_unique<BackgroundQuery>(
            m_db, m_orderSql + QStringLiteral(" limit ") + QString::number(FirstSortedKeys), m_binds,
            BackgroundQuery::Result::Keys, [this] { pageArrived(); },
            BackgroundQuery::ReadAhead{rowsByKeysSql(KeyBlock), m_rowsBinds, KeyBlock});
        return;
    }
    try {
        readAllKeysNow();
    } catch (const std::exception &e) {
        qCWarning(lcUtil) << "grid: the list could not be sorted:" << e.what();
        m_streamReplaces = false;
        m_complete = true;
        m_sortKeeps = 0;
    }
}

void GridDataSet::sortInMemory(int field, ColumnKind kind, Qt::SortOrder order)
{
    const int n = rowCount();
    QVector<QVariant> values(n);
    for (int first = 0; first < n; first += BulkBlock) {
        const int last = std::min(n, first + BulkBlock);
        load(first, last);
        for (int r = first; r < last; ++r)
            values[r] = row(r).value(field);
    }
    QVector<int> at(n);
    std::iota(at.begin(), at.end(), 0);
    std::sort(at.begin(), at.end(), [&](int a, int b) {
        const int c = compareGridValues(kind, values[a], values[b]);
        if (c != 0)
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        return m_keysDescending ? m_keys[a] > m_keys[b] : m_keys[a] < m_keys[b];
    });
    GridKeys keys;
    for (int i = 0; i < n; ++i)
        keys.append(m_keys[at[i]]);
    change(Listener::Change::Reset, 0, n - 1, [&] { m_keys = std::move(keys); });
}

} // namespace zv
