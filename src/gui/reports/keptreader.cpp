#include "gui/reports/keptreader.h"

#include "core/util/errors.h"
#include "core/util/logging.h"
#include "core/util/sideconnection.h"
#include "core/util/sql.h"
#include "core/util/sqlitehandle.h"
#include "core/util/zvdata.h"
#include "gui/util/gridreader.h"
#include "gui/util/progressrun.h"
#include "gui/util/share.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDriver>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

namespace zv::reports
{
namespace
{

std::atomic<int> idleMs{60000};
// How long the window thread waits for a read before it turns its event loop again.
constexpr int ShortReadMs = 20;
// The kept connection's page cache: a year's figures of every operator read
// about 12 MiB of index pages, which a cache of SQLite's default 2 MiB reads
// from the file again each time. It fills once, as the reads need it.
constexpr int KeptCacheKiB = 32768;
std::atomic<bool> connectionOpen{false};
std::atomic<int> openings{0};

// A file as the system knows it: the same path may name another file once a
// backup has been restored over it, and the kept connection would still read the old one.
struct FileIdentity {
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity &) const = default;
};

std::optional<FileIdentity> identityOf(const QString &path)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileIdentity{path, st.st_dev, st.st_ino};
}

class KeptReader
{
public:
    using Work = std::function<void(const QSqlDatabase &db)>;

    KeptReader() : m_thread([this] { loop(); }) {}
    ~KeptReader() { stop(); }
    KeptReader(const KeptReader &) = delete;
    KeptReader &operator=(const KeptReader &) = delete;

    // Hands work to the kept connection; the future tells when it has run
    // and carries what it threw. work must live until then.
    std::future<void> submit(const QString &mainFile, const Work &work)
    {
        Job job{mainFile, &work, {}};
        std::future<void> done = job.done.get_future();
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
        return done;
    }

    // The while a connection stays unused has changed.
    void idleChanged() { m_wake.notify_one(); }

    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    struct Job {
        QString file;
        const Work *work;
        std::promise<void> done;
    };

    void loop()
    {
        std::unique_lock lock(m_mutex);
        const auto ready = [this] { return m_stopping || !m_jobs.empty(); };
        for (;;) {
            if (!ready()) {
                if (m_opened) {
                    // A connection unused for a while lets go of the file; a
                    // shorter while set meanwhile counts from the same moment.
                    const auto since = std::chrono::steady_clock::now();
                    bool expired = false;
                    while (!ready() && !expired) {
                        const auto due = since + std::chrono::milliseconds(idleMs.load());
                        expired = m_wake.wait_until(lock, due) == std::cv_status::timeout ||
                                  std::chrono::steady_clock::now() >= due;
                    }
                    if (!ready()) {
                        lock.unlock();
                        closeConnection();
                        lock.lock();
                        continue;
                    }
                } else {
                    m_wake.wait(lock, ready);
                }
            }
            if (m_jobs.empty())
                break; // stopping
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            try {
                {
                    const QSqlDatabase db = connectionFor(job.file);
                    (*job.work)(db);
                }
                job.done.set_value();
            } catch (...) {
                job.done.set_exception(std::current_exception());
            }
            lock.lock();
        }
        lock.unlock();
        closeConnection();
    }

    QSqlDatabase connectionFor(const QString &file)
    {
        const std::optional<FileIdentity> identity = identityOf(file);
        // Only a file the program has made: a missing one is an error, not a new empty file.
        if (!identity)
            throw DbError(QStringLiteral("找不到数据库文件“%1”。").arg(file));
        if (m_opened && *m_opened == *identity)
            return QSqlDatabase::database(m_name, false);
        // The write-ahead log beside the path belongs to the file there now:
        // the old file's connection neither folds it in nor removes it.
        closeConnection(m_opened.has_value());
        m_name = QStringLiteral("zv_kept_reader_%1").arg(openings.fetch_add(1));
        // Its statements never change the file. It is not opened read-only
        // all the same: where it is the last connection to close (the program
        // has let go of the file first, as it does when it ends), it folds the
        // write-ahead log into the file and removes it, so the file is whole.
        QSqlDatabase db =
            OpenFileConnection(m_name, file,
                               {QStringLiteral("PRAGMA busy_timeout=5000"), QStringLiteral("PRAGMA query_only=ON"),
                                QStringLiteral("PRAGMA cache_size=-%1").arg(KeptCacheKiB)});
        m_opened = identity;
        connectionOpen = true;
        qCDebug(lcReports) << "kept read connection opened on" << file;
        return db;
    }

    void closeConnection(bool fileReplaced = false)
    {
        if (!m_opened)
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (sqlite3 *h = fileReplaced ? sqliteHandleOf(db) : nullptr)
                sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
        m_opened.reset();
        connectionOpen = false;
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    // Used by the reader's thread only.
    QString m_name;
    std::optional<FileIdentity> m_opened;
    std::thread m_thread; // last: starts once the rest is made
};

KeptReader *keptReader = nullptr;

// Stopped while the application still stands, so that the connection is
// closed on its own thread before the database drivers go.
void stopKeptReader()
{
    delete keptReader;
    keptReader = nullptr;
}

KeptReader &reader()
{
    if (!keptReader) {
        keptReader = new KeptReader;
        qAddPostRoutine(stopKeptReader);
    }
    return *keptReader;
}

} // namespace

namespace
{

bool readsBeside()
{
    if (!DM || !DM->isConnected())
        return false;
    if (BackgroundQuery::possible(DM->ADOC1()) && ConnectionIdle(DM->ADOC1()))
        return true;
    qCInfo(lcReports) << "read runs on the program's connection: it is still reading or holds a transaction";
    return false;
}

void waitForRead(QWidget *owner, std::future<void> &done)
{
    // A read of a few milliseconds is waited for here: handing the wait to
    // RunBeside's own thread and loop would cost the window more than the read.
    // A longer one is waited for by RunBeside, which keeps the windows painting.
    if (done.wait_for(std::chrono::milliseconds(ShortReadMs)) != std::future_status::ready)
        RunBeside(owner, [&](const auto &) { done.wait(); });
    done.get();
}

} // namespace

void RunReadBesideWindow(QWidget *owner, const std::function<void(const QSqlDatabase &db)> &work)
{
    if (!readsBeside()) {
        work(DM ? DM->ADOC1() : QSqlDatabase());
        return;
    }
    std::future<void> done = reader().submit(DM->mainPath(), work);
    waitForRead(owner, done);
}

KeptRead::KeptRead(const std::function<void(const QSqlDatabase &db)> &work) : m_work(work)
{
    if (readsBeside()) {
        m_done = reader().submit(DM->mainPath(), m_work);
        return;
    }
    try {
        m_work(DM ? DM->ADOC1() : QSqlDatabase());
    } catch (...) {
        m_inPlace = std::current_exception();
    }
}

KeptRead::~KeptRead()
{
    // The work reads and writes what its caller owns: it must have ended first.
    if (m_done.valid())
        m_done.wait();
}

bool KeptRead::ended() const
{
    return !m_done.valid() || m_done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void KeptRead::wait(QWidget *owner)
{
    if (m_waited)
        return;
    m_waited = true;
    if (m_inPlace)
        std::rethrow_exception(m_inPlace);
    if (m_done.valid())
        waitForRead(owner, m_done);
}

int keptReaderIdleMs()
{
    return idleMs;
}

void setKeptReaderIdleMs(int ms)
{
    idleMs = std::max(1, ms);
    if (keptReader)
        keptReader->idleChanged();
}

bool keptReaderOpen()
{
    return connectionOpen;
}

int keptReaderOpenings()
{
    return openings;
}

} // namespace zv::reports
