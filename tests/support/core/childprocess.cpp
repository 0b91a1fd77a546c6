/*
 * Runs test work in a forked child and carries its result back as text through a file in a
 * temporary folder. The functions that change the whole process, limitFileSize and giveUpRoot, are
 * meant to be called inside the body given to inChild, and outcome turns the exceptions of the
 * work into report text there. cutPoints computes the byte offsets such a size limit can take. The
 * write lock helpers instead use a thread of the calling process and hand it back to the caller,
 * who must join it.
 */
#include "childprocess.h"

#include "core/util/errors.h"
#include "repeats.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <memory>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zv::test
{
namespace
{

// A Qt message handler is a plain function pointer and can capture nothing, so it shares this list
// with inChild through a function.
QStringList &childWarnings()
{
    static QStringList list;
    return list;
}

void recordWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        childWarnings() << text;
}

} // namespace

QString inChild(const std::function<QString()> &body)
{
    QTemporaryDir reportDir;
    // The child may give up root before it reports.
    chmod(QFile::encodeName(reportDir.path()).constData(), 0777);
    const QByteArray reportFile = QFile::encodeName(QDir(reportDir.path()).filePath(QStringLiteral("report")));
    // fork copies unwritten stdio buffers, so text left in them could be printed by both
    // processes.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        // A child that hangs is ended by SIGALRM, which the parent reports as "child ended by
        // signal 14" on Linux.
        alarm(60);
        childWarnings().clear();
        qInstallMessageHandler(recordWarning);
        QString report;
        try {
            report = body();
        } catch (const std::exception &e) {
            report = QStringLiteral("exception: ") + QString::fromUtf8(e.what());
        }
        for (const QString &w : childWarnings())
            report += QStringLiteral("\nwarning: ") + w;
        // A limit set by body would cut the report too. The soft limit can be raised again because
        // limitFileSize leaves the hard one unlimited.
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &unlimited);
        const QByteArray bytes = report.toUtf8();
        const int fd = ::open(reportFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(fd, bytes.constData(), size_t(bytes.size()));
            ::close(fd);
        }
        // _exit also skips the destructor of reportDir, so the folder is still there for the
        // parent to read.
        _exit(0);
    }
    if (pid < 0)
        return QStringLiteral("fork failed");
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status))
        return QStringLiteral("child ended by signal %1").arg(WTERMSIG(status));
    QFile f(QString::fromLocal8Bit(reportFile));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("no report");
}

bool limitFileSize(qint64 bytes)
{
    const rlimit limit{rlim_t(bytes), RLIM_INFINITY};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

QString outcome(const std::function<void()> &work)
{
    // Other exceptions pass through; under inChild those derived from std::exception become an
    // "exception: " report.
    try {
        work();
        return QStringLiteral("saved");
    } catch (const DbError &e) {
        return QStringLiteral("failed: ") + e.text();
    } catch (const UserError &e) {
        return QStringLiteral("refused: ") + e.text();
    }
}

std::vector<qint64> cutPoints(qint64 walSize, int pageSize)
{
    // A -wal file has a 32-byte header, then frames of a 24-byte header and one page. With pages
    // of 4096 and walSize 8272 the frames start at 32 and 4152, giving 0, 16, 44, 2104, 4164 and
    // 6224.
    std::vector<qint64> out{0, 16};
    const qint64 frame = 24 + pageSize;
    std::vector<qint64> frames;
    for (qint64 at = 32; at < walSize; at += frame)
        frames.push_back(at);
    // A sample keeps the first, a middle and the last frame: the commit cut
    // before its first page, in its middle and in its commit frame.
    if (sampledRun() && frames.size() > 3)
        frames = {frames.front(), frames[frames.size() / 2], frames.back()};
    for (const qint64 at : frames) {
        out.push_back(at + 12);
        out.push_back(at + 24 + pageSize / 2);
    }
    return out;
}

namespace
{

// Takes the lock on a thread of its own and gives it back once held has returned.
std::thread holdWriteLockWhile(const QString &mainFile, std::function<void()> held)
{
    // The thread shares ownership of the promise, since set_value may still be finishing when this
    // function returns.
    auto taken = std::make_shared<std::promise<void>>();
    std::future<void> ready = taken->get_future();
    std::thread holder([mainFile, held = std::move(held), taken] {
        sqlite3 *raw = nullptr;
        sqlite3_open(QFile::encodeName(mainFile).constData(), &raw);
        // IMMEDIATE asks for the write lock at once; the inserted row is never committed and goes
        // with the ROLLBACK.
        sqlite3_exec(raw, "BEGIN IMMEDIATE; insert into rzinfo (rzsx) values ('other program')", nullptr, nullptr,
                     nullptr);
        taken->set_value();
        held();
        sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    });
    ready.wait();
    return holder;
}

} // namespace

std::thread holdWriteLock(const QString &mainFile, std::chrono::milliseconds hold)
{
    return holdWriteLockWhile(mainFile, [hold] { std::this_thread::sleep_for(hold); });
}

std::thread holdWriteLock(const QString &mainFile, std::shared_future<void> release)
{
    // Set release before joining the thread, or the join waits for ever.
    return holdWriteLockWhile(mainFile, [release] { release.wait(); });
}

QString giveUpRoot(const QString &folderPath)
{
    if (geteuid() != 0)
        return {};
    const uid_t nobody = 65534;
    // Owners are changed while still root, and only for files directly in the folder.
    for (const QString &path : QDir(folderPath).entryList(QDir::Files | QDir::Hidden))
        if (chown(QFile::encodeName(QDir(folderPath).filePath(path)).constData(), nobody, nobody) != 0)
            return QStringLiteral("chown failed");
    // The group goes first: after setuid the process may no longer change it.
    if (chown(QFile::encodeName(folderPath).constData(), nobody, nobody) != 0 || setgid(nobody) != 0 ||
        setuid(nobody) != 0)
        return QStringLiteral("cannot give up root");
    return {};
}

} // namespace zv::test
