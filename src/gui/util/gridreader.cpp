#include "gui/util/gridreader.h"

#include "core/util/errors.h"
#include "core/util/sql.h"
#include "core/util/sqlitehandle.h"
#include "gui/util/progressrun.h"
#include "gui/util/textorder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QMetaObject>
#include <QSqlDriver>
#include <QThread>

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace zv
{

struct BackgroundQuery::State {
    // Given at the start, read by the thread only.
    QByteArray mainFile;
    QList<QPair<QByteArray, QByteArray>> attached; // schema name, file
    QByteArray sql;
    QVariantList binds;
    Result result = Result::Keys;
    QByteArray aheadSql;
    QVariantList aheadBinds;
    int aheadKeys = 0;
    bool behind = false; // yields the cores (see Pace)

    // Shared with the thread.
    std::mutex m;
    std::condition_variable ended;
    std::vector<qint64> keys;
    std::size_t keysTaken = 0; // keys[0, keysTaken) have been taken
    QVariantList row;
    bool finished = false;
    QString error;
    int readAhead = 0;
    bool posted = false;
    bool stopped = false;
    sqlite3 *db = nullptr;

    // The caller's thread only.
    std::function<void()> notify;
};

namespace
{

// The statements still running, so that the program's end can stop them
// before the objects they report to are gone, and their threads, so that it
// can wait until each has ended: a thread still on its way out while the
// program ends may be caught halfway by what runs last.
struct Registry {
    std::mutex m;
    std::condition_variable idle;
    std::map<std::shared_ptr<BackgroundQuery::State>, std::thread> *running = nullptr;
    // Threads whose statement has ended, to be joined by the next thread to end or at the program's end.
    std::vector<std::thread> *ended = nullptr;
    bool closing = false;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// How long the window thread waits for keys read beside it before it turns
// its event loop meanwhile: no paint is missed.
constexpr int KeysWaitedMs = 20;

// Rows handed over in the first report: a screenful, as soon as it is there.
constexpr size_t FirstReport = 256;
constexpr size_t LaterReport = 65536;

bool bindValue(sqlite3_stmt *st, int index, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(st, index) == SQLITE_OK;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return sqlite3_bind_int64(st, index, v.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, index, v.toDouble()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob64(st, index, b.constData(), static_cast<sqlite3_uint64>(b.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    case QMetaType::QDateTime: {
        // As the program's connection binds it.
        const QByteArray t = v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
        return sqlite3_bind_text64(st, index, t.constData(), static_cast<sqlite3_uint64>(t.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8) == SQLITE_OK;
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        return sqlite3_bind_text64(st, index, t.constData(), static_cast<sqlite3_uint64>(t.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8) == SQLITE_OK;
    }
    }
}

QVariant columnValue(sqlite3_stmt *st, int column)
{
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, column)),
                                          sqlite3_column_bytes(st, column)));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char *>(sqlite3_column_blob(st, column)), sqlite3_column_bytes(st, column)));
    default:
        return QVariant();
    }
}

// Connections to the program's files kept open between statements, so that
// a list's keys, its totals and the next list's keys neither open the file
// nor read its schema again, and find the pages they read last in their
// cache. Each runs one statement at a time on whichever reading thread has
// taken it; one left unused for a while is closed.
class BesidePool
{
public:
    struct Files {
        QByteArray main;
        QList<QPair<QByteArray, QByteArray>> attached; // schema name, file
        bool operator==(const Files &) const = default;
    };

    // A connection to files, kept or newly opened; null with error set when it cannot be opened.
    sqlite3 *take(const Files &files, QString &error)
    {
        {
            std::lock_guard lock(m_m);
            // The one used last first: its cache holds what was read last.
            for (auto it = m_idle.rbegin(); it != m_idle.rend(); ++it) {
                if (!(it->files == files))
                    continue;
                sqlite3 *db = it->db;
                m_idle.erase(std::next(it).base());
                if (!moved(db, files))
                    return db;
                // Another file is at the path now: the connection would go on reading the old one.
                closeConnection(db);
                break;
            }
        }
        return open(files, error);
    }

    // Gives back a connection taken; it is closed instead when the program is ending.
    void give(sqlite3 *db, const Files &files, bool closing)
    {
        if (!db)
            return;
        // Nothing may stay open on a connection kept for others.
        bool clean = sqlite3_get_autocommit(db) != 0;
        for (sqlite3_stmt *st = sqlite3_next_stmt(db, nullptr); st && clean; st = sqlite3_next_stmt(db, st))
            clean = false;
        std::vector<Kept> surplus;
        {
            std::lock_guard lock(m_m);
            if (!closing && clean && !m_stopping) {
                m_idle.push_back({db, files, Clock::now()});
                db = nullptr;
                while (m_idle.size() > MaxKept) {
                    surplus.push_back(std::move(m_idle.front()));
                    m_idle.erase(m_idle.begin());
                }
                if (!m_reaper.joinable())
                    m_reaper = std::thread([this] { reap(); });
            }
        }
        m_wake.notify_all();
        if (db)
            closeConnection(db);
        for (const Kept &k : surplus)
            closeConnection(k.db);
    }

    // The program's end: every kept connection is closed and the reaper stops.
    void closeAll()
    {
        std::vector<Kept> all;
        {
            std::lock_guard lock(m_m);
            m_stopping = true;
            all.swap(m_idle);
        }
        m_wake.notify_all();
        if (m_reaper.joinable())
            m_reaper.join();
        for (const Kept &k : all)
            closeConnection(k.db);
    }

    // The reaper counts a new while from the moments the kept connections were last used.
    void idleChanged() { m_wake.notify_all(); }

    int kept()
    {
        std::lock_guard lock(m_m);
        return static_cast<int>(m_idle.size());
    }

    BesidePool() = default;
    // Where the program ends without its post routines.
    ~BesidePool() { closeAll(); }
    BesidePool(const BesidePool &) = delete;
    BesidePool &operator=(const BesidePool &) = delete;

    std::atomic<int> idleMs{60000};
    std::atomic<int> openings{0};

private:
    using Clock = std::chrono::steady_clock;
    struct Kept {
        sqlite3 *db = nullptr;
        Files files;
        Clock::time_point since;
    };
    // Enough for a window's lists read at once: keys, a new order and totals of each.
    static constexpr std::size_t MaxKept = 4;

    static bool moved(sqlite3 *db, const Files &files)
    {
        const auto hasMoved = [db](const char *schema) {
            int moved = 0;
            return sqlite3_file_control(db, schema, SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
        };
        if (hasMoved("main"))
            return true;
        for (const auto &a : files.attached)
            if (hasMoved(a.first.constData()))
                return true;
        return false;
    }

    // SQLite itself leaves the write-ahead log at the path alone when the
    // file it had open is no longer there (it belongs to the file there now).
    static void closeConnection(sqlite3 *db) { sqlite3_close_v2(db); }

    sqlite3 *open(const Files &files, QString &error)
    {
        sqlite3 *db = nullptr;
        const auto failed = [&](const char *what) {
            error = QStringLiteral("%1: %2").arg(QString::fromLatin1(what),
                                                 QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"));
            if (db)
                sqlite3_close_v2(db);
            return nullptr;
        };
        // Never a new file in place of a missing one. Not opened read-only all
        // the same (its statements cannot write: query_only): where it is the
        // last connection to close, as when the program has let go of the file
        // first at its end, it folds the write-ahead log into the file and
        // removes it, so that the file is whole.
        if (sqlite3_open_v2(files.main.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return failed("open");
        sqlite3_busy_timeout(db, 5000);
        // A sort of a million rows: in memory, on several cores. The page
        // cache keeps its default size: a scan or a sort read once gains
        // nothing from a large one, and filling it costs (measured five to ten
        // times slower on a fresh connection).
        sqlite3_exec(db, "PRAGMA temp_store=MEMORY; PRAGMA threads=4", nullptr, nullptr, nullptr);
        registerListTextCollation(db);
        for (const auto &[name, file] : files.attached) {
            sqlite3_stmt *attach = nullptr;
            const QByteArray sql = "ATTACH DATABASE ? AS \"" + QByteArray(name).replace('"', "\"\"") + '"';
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &attach, nullptr) != SQLITE_OK)
                return failed("attach");
            sqlite3_bind_text(attach, 1, file.constData(), -1, SQLITE_TRANSIENT);
            const int rc = sqlite3_step(attach);
            sqlite3_finalize(attach);
            if (rc != SQLITE_DONE)
                return failed("attach");
        }
        if (sqlite3_exec(db, "PRAGMA query_only=ON", nullptr, nullptr, nullptr) != SQLITE_OK)
            return failed("open");
        openings.fetch_add(1);
        return db;
    }

    void reap()
    {
        std::unique_lock lock(m_m);
        while (!m_stopping) {
            if (m_idle.empty()) {
                m_wake.wait(lock);
                continue;
            }
            const auto idle = std::chrono::milliseconds(idleMs.load());
            auto oldest = std::min_element(m_idle.begin(), m_idle.end(),
                                           [](const Kept &a, const Kept &b) { return a.since < b.since; });
            if (Clock::now() - oldest->since < idle) {
                m_wake.wait_until(lock, oldest->since + idle);
                continue;
            }
            const Kept k = *oldest;
            m_idle.erase(oldest);
            lock.unlock();
            closeConnection(k.db);
            lock.lock();
        }
    }

    std::mutex m_m;
    std::condition_variable m_wake;
    std::vector<Kept> m_idle; // oldest first
    bool m_stopping = false;
    std::thread m_reaper;
};

BesidePool &pool()
{
    static BesidePool p;
    return p;
}

void deliver(const std::weak_ptr<BackgroundQuery::State> &weak)
{
    const std::shared_ptr<BackgroundQuery::State> s = weak.lock();
    if (!s)
        return;
    {
        std::lock_guard lock(s->m);
        s->posted = false;
        if (s->stopped)
            return;
    }
    // A copy: the call may stop the query, which lets go of its function.
    const std::function<void()> notify = s->notify;
    if (notify)
        notify();
}

void post(const std::shared_ptr<BackgroundQuery::State> &s)
{
    {
        std::lock_guard lock(s->m);
        if (s->posted || s->stopped)
            return;
        s->posted = true;
    }
    Registry &r = registry();
    std::lock_guard lock(r.m);
    QCoreApplication *app = QCoreApplication::instance();
    if (r.closing || !app)
        return;
    std::weak_ptr<BackgroundQuery::State> weak = s;
    QMetaObject::invokeMethod(
        app, [weak] { deliver(weak); }, Qt::QueuedConnection);
}

void finish(const std::shared_ptr<BackgroundQuery::State> &s, const QString &error)
{
    {
        std::lock_guard lock(s->m);
        s->finished = true;
        s->error = s->stopped ? QString() : error;
    }
    s->ended.notify_all();
    post(s);
}

// Reads the rows of the first keys to their last column, so that their
// pages (overflow pages too) are in memory; returns the rows read.
int readRowsAhead(sqlite3 *db, const BackgroundQuery::State &s, const std::vector<qint64> &keys)
{
    if (s.aheadSql.isEmpty() || keys.empty() || s.aheadKeys <= 0)
        return 0;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, s.aheadSql.constData(), static_cast<int>(s.aheadSql.size()), &st, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(st);
        return 0;
    }
    int index = 1;
    for (const QVariant &v : s.aheadBinds)
        bindValue(st, index++, v);
    for (int i = 0; i < s.aheadKeys; ++i)
        sqlite3_bind_int64(st, index++, keys[std::min<size_t>(static_cast<size_t>(i), keys.size() - 1)]);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            (void)sqlite3_column_bytes(st, c);
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

// The niceness of a thread reading behind the window: the threads SQLite
// starts for its sorts inherit it.
constexpr int BehindNice = 10;

void run(const std::shared_ptr<BackgroundQuery::State> &s)
{
    if (s->behind)
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), BehindNice);
    const BesidePool::Files files{s->mainFile, s->attached};
    sqlite3 *db = nullptr;
    sqlite3_stmt *st = nullptr;
    QString error;
    auto failed = [&](const char *what) {
        error = QStringLiteral("%1: %2").arg(QString::fromLatin1(what),
                                             QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory"));
        return false;
    };
    auto work = [&]() -> bool {
        db = pool().take(files, error);
        if (!db)
            return false;
        {
            std::lock_guard lock(s->m);
            if (s->stopped)
                return true;
            s->db = db;
        }
        if (sqlite3_prepare_v2(db, s->sql.constData(), static_cast<int>(s->sql.size()), &st, nullptr) != SQLITE_OK)
            return failed("prepare");
        for (int i = 0; i < s->binds.size(); ++i)
            if (!bindValue(st, i + 1, s->binds[i]))
                return failed("bind");

        std::vector<qint64> batch;
        std::vector<qint64> first; // the keys to read ahead
        size_t reportAt = FirstReport;
        int rc = SQLITE_ROW;
        if (s->result == BackgroundQuery::Result::OneRow) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                QVariantList row;
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    row << columnValue(st, c);
                std::lock_guard lock(s->m);
                s->row = std::move(row);
                rc = SQLITE_DONE;
            }
        } else {
            batch.reserve(FirstReport);
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                batch.push_back(sqlite3_column_int64(st, 0));
                if (first.size() < static_cast<size_t>(s->aheadKeys))
                    first.push_back(batch.back());
                if (batch.size() >= reportAt) {
                    {
                        std::lock_guard lock(s->m);
                        s->keys.insert(s->keys.end(), batch.begin(), batch.end());
                    }
                    post(s);
                    batch.clear();
                    reportAt = LaterReport;
                }
            }
            std::lock_guard lock(s->m);
            s->keys.insert(s->keys.end(), batch.begin(), batch.end());
        }
        if (rc != SQLITE_DONE)
            return failed("step");
        const int ahead = readRowsAhead(db, *s, first);
        std::lock_guard lock(s->m);
        s->readAhead = ahead;
        return true;
    };
    work();
    if (st)
        sqlite3_finalize(st);
    {
        std::lock_guard lock(s->m);
        s->db = nullptr;
    }
    Registry &r = registry();
    bool closing = false;
    {
        std::lock_guard lock(r.m);
        closing = r.closing;
    }
    // Given back before the end is told: a statement started on being told finds it there.
    pool().give(db, files, closing);
    finish(s, error);

    // The threads that ended before this one are joined here, beside the window.
    std::vector<std::thread> before;
    {
        std::lock_guard lock(r.m);
        before.swap(*r.ended);
    }
    for (std::thread &t : before)
        t.join();
    {
        std::lock_guard lock(r.m);
        const auto it = r.running->find(s);
        r.ended->push_back(std::move(it->second));
        r.running->erase(it);
    }
    r.idle.notify_all();
}

} // namespace

bool ensureListTextCollation(const QSqlDatabase &db)
{
    sqlite3 *h = sqliteHandleOf(db);
    if (!h)
        return false;
    // Registering it again would make every statement prepared on the connection be prepared again.
    sqlite3_stmt *probe = nullptr;
    const QByteArray sql = QByteArray("SELECT '' COLLATE ") + ListTextCollation;
    const bool known = sqlite3_prepare_v2(h, sql.constData(), -1, &probe, nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    return known || registerListTextCollation(h);
}

InPlaceStatement::InPlaceStatement(const QSqlDatabase &db, const QByteArray &sql) : m_db(sqliteHandleOf(db))
{
    if (!m_db)
        throw DbError(QStringLiteral("数据库没有打开"));
    if (sqlite3_prepare_v2(m_db, sql.constData(), static_cast<int>(sql.size()), &m_st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_st);
        m_st = nullptr;
        fail("Unable to prepare statement");
    }
    holdStatement(m_db, &m_st);
}

InPlaceStatement::~InPlaceStatement()
{
    releaseStatement(&m_st);
    sqlite3_finalize(m_st);
}

void InPlaceStatement::fail(const char *what) const
{
    const char *file = sqlite3_db_filename(m_db, "main");
    throw databaseError(file ? QString::fromUtf8(file) : QString(), sqlite3_extended_errcode(m_db),
                        QString::fromUtf8(sqlite3_errmsg(m_db)) + QLatin1Char(' ') + QString::fromLatin1(what));
}

void InPlaceStatement::bind(int index, const QVariant &value)
{
    if (!bindValue(m_st, index, value))
        fail("Unable to bind parameters");
}

void InPlaceStatement::bind(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_st, index, value) != SQLITE_OK)
        fail("Unable to bind parameters");
}

int InPlaceStatement::columnCount() const
{
    return sqlite3_column_count(m_st);
}

QStringList InPlaceStatement::columnNames() const
{
    QStringList names;
    for (int c = 0; c < columnCount(); ++c)
        names << QString::fromUtf8(sqlite3_column_name(m_st, c));
    return names;
}

bool InPlaceStatement::next()
{
    // Finalized when its connection was closed.
    if (!m_st)
        throw connectionNotOpen();
    const int rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail("Unable to fetch row");
    return false;
}

qint64 InPlaceStatement::int64(int column) const
{
    return sqlite3_column_int64(m_st, column);
}

QVariant InPlaceStatement::value(int column) const
{
    // A null is a null text, as the program's connection reads it.
    if (sqlite3_column_type(m_st, column) == SQLITE_NULL)
        return QVariant(QMetaType::fromType<QString>());
    return columnValue(m_st, column);
}

bool ConnectionIdle(const QSqlDatabase &db)
{
    sqlite3 *h = sqliteHandleOf(db);
    if (!h || !sqlite3_get_autocommit(h))
        return false;
    for (sqlite3_stmt *st = sqlite3_next_stmt(h, nullptr); st; st = sqlite3_next_stmt(h, st))
        if (sqlite3_stmt_busy(st))
            return false;
    return true;
}

KeysRead ReadKeysBeside(const QSqlDatabase &db, const QString &sql, const QVariantList &binds, int waitedMs)
{
    KeysRead read;
    QEventLoop loop;
    bool done = false;
    std::unique_ptr<BackgroundQuery> query;
    const auto takeAll = [&] {
        BackgroundQuery::Taken t = query->take();
        read.keys.insert(read.keys.end(), t.keys.begin(), t.keys.end());
        if (t.finished && !done) {
            done = true;
            read.error = t.error;
            loop.quit();
        }
    };
    query = std::make_unique<BackgroundQuery>(db, sql, binds, BackgroundQuery::Result::Keys, takeAll);
    // Most first keys take a few milliseconds: waited for here, without a
    // turn of the event loop for each piece reported.
    query->waitFor(waitedMs < 0 ? KeysWaitedMs : waitedMs);
    takeAll();
    if (!done) {
        RefuseClosing refuse;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return read;
}

bool BackgroundQuery::possible(const QSqlDatabase &db)
{
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return false;
    sqlite3 *h = sqliteHandleOf(db);
    if (!h || !sqlite3_get_autocommit(h))
        return false;
    const char *file = sqlite3_db_filename(h, "main");
    return file && *file;
}

BackgroundQuery::BackgroundQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &binds, Result result,
                                 std::function<void()> notify)
    : BackgroundQuery(db, sql, binds, result, std::move(notify), ReadAhead())
{
}

BackgroundQuery::BackgroundQuery(const QSqlDatabase &db, const QString &sql, const QVariantList &binds, Result result,
                                 std::function<void()> notify, const ReadAhead &ahead, Pace pace)
    : m_state(std::make_shared<State>())
{
    State &s = *m_state;
    s.behind = pace == Pace::Behind;
    sqlite3 *h = sqliteHandleOf(db);
    if (h) {
        s.mainFile = sqlite3_db_filename(h, "main");
        for (int i = 2; const char *name = sqlite3_db_name(h, i); ++i) {
            const char *file = sqlite3_db_filename(h, name);
            if (file && *file)
                s.attached.append({QByteArray(name), QByteArray(file)});
        }
    }
    s.sql = sql.toUtf8();
    s.binds = binds;
    s.result = result;
    s.notify = std::move(notify);
    if (result == Result::Keys) {
        s.aheadSql = ahead.sql.toUtf8();
        s.aheadBinds = ahead.binds;
        s.aheadKeys = ahead.keys;
    }

    Registry &r = registry();
    std::lock_guard lock(r.m);
    if (!r.running) {
        r.running = new std::map<std::shared_ptr<State>, std::thread>;
        r.ended = new std::vector<std::thread>;
        qAddPostRoutine(&BackgroundQuery::stopAll);
    }
    if (r.closing || !h) {
        s.finished = true;
        s.error = QStringLiteral("no connection to read beside");
        return;
    }
    // Started under the lock: the thread finds itself registered when it ends.
    std::thread thread([state = m_state] { run(state); });
    r.running->emplace(m_state, std::move(thread));
}

BackgroundQuery::~BackgroundQuery()
{
    stop();
}

void BackgroundQuery::stop()
{
    std::lock_guard lock(m_state->m);
    m_state->stopped = true;
    m_state->notify = nullptr;
    if (m_state->db)
        sqlite3_interrupt(m_state->db);
}

BackgroundQuery::Taken BackgroundQuery::take(std::size_t limit)
{
    Taken t;
    std::lock_guard lock(m_state->m);
    State &s = *m_state;
    // Copied, not handed over: the reading thread keeps and frees what it
    // allocated, so freeing the keys here never waits on that thread's
    // allocator, which its sort keeps busy.
    const std::size_t n = std::min(limit, s.keys.size() - s.keysTaken);
    const auto from = s.keys.begin() + static_cast<std::ptrdiff_t>(s.keysTaken);
    t.keys.assign(from, from + static_cast<std::ptrdiff_t>(n));
    s.keysTaken += n;
    if (s.keysTaken == s.keys.size()) {
        s.keys.clear();
        s.keysTaken = 0;
    }
    t.more = s.keysTaken < s.keys.size();
    t.finished = s.finished && !t.more;
    if (s.finished) {
        t.row = s.row;
        t.error = s.error;
        t.readAhead = s.readAhead;
    }
    return t;
}

void BackgroundQuery::wait()
{
    std::unique_lock lock(m_state->m);
    m_state->ended.wait(lock, [this] { return m_state->finished; });
}

bool BackgroundQuery::waitFor(int ms)
{
    std::unique_lock lock(m_state->m);
    return m_state->ended.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_state->finished; });
}

bool BackgroundQuery::isFinished() const
{
    std::lock_guard lock(m_state->m);
    return m_state->finished;
}

void BackgroundQuery::stopAll()
{
    Registry &r = registry();
    std::unique_lock lock(r.m);
    r.closing = true;
    if (!r.running)
        return;
    for (const auto &[s, thread] : *r.running) {
        std::lock_guard stateLock(s->m);
        s->stopped = true;
        if (s->db)
            sqlite3_interrupt(s->db);
    }
    r.idle.wait(lock, [&] { return r.running->empty(); });
    std::vector<std::thread> ended;
    ended.swap(*r.ended);
    lock.unlock();
    for (std::thread &t : ended)
        t.join();
    pool().closeAll();
}

int besideConnectionIdleMs()
{
    return pool().idleMs;
}

void setBesideConnectionIdleMs(int ms)
{
    pool().idleMs = std::max(1, ms);
    pool().idleChanged();
}

int besideConnectionsKept()
{
    return pool().kept();
}

int besideConnectionOpenings()
{
    return pool().openings;
}

} // namespace zv
