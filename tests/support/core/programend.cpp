#include "programend.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace zv::test
{

QStringList processThreads()
{
    QStringList threads;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(id + QStringLiteral("/comm")));
        // A thread gone since the folder was listed has no name to read.
        if (comm.open(QIODevice::ReadOnly))
            threads << id + QLatin1Char(' ') + QString::fromUtf8(comm.readAll().trimmed());
    }
    return threads;
}

void waitForPoolThreadsToEnd()
{
    // The name Qt gives every thread of a pool.
    const QString pooled = QStringLiteral(" Thread (pooled)");
    const auto anyPooled = [&] {
        const QStringList threads = processThreads();
        return std::any_of(threads.begin(), threads.end(), [&](const QString &t) { return t.endsWith(pooled); });
    };
    // Never waits for ever: a pool still alive keeps its threads.
    const QDeadlineTimer deadline(10000);
    while (anyPooled()) {
        if (deadline.hasExpired()) {
            std::fprintf(stderr, "threads of a Qt pool still there at the end: %s\n",
                         qPrintable(processThreads().join(QStringLiteral("; "))));
            return;
        }
        QThread::msleep(1);
    }
}

namespace
{

std::vector<void (*)()> &leakCheckHooks()
{
    static std::vector<void (*)()> hooks;
    return hooks;
}

} // namespace

void atLeakCheck(void (*f)())
{
    leakCheckHooks().push_back(f);
}

int endTestProgram(int result)
{
    waitForPoolThreadsToEnd();
    for (void (*f)() : leakCheckHooks())
        f();
#if defined(__SANITIZE_ADDRESS__)
    // The leak check's own scan stops now and then on a fault of its tracer
    // ("Tracer caught signal 11", then "LeakSanitizer has encountered a fatal
    // error"), whatever the tests did: it was seen after every test had passed,
    // with no thread but this one left. The check runs in a copy of this
    // process, made again when the copy's scan fails, and this process ends
    // with the tests' result without the check at exit when the copy finds no
    // leak. The copy holds this thread only: what other threads still hold
    // looks leaked there, never the other way round, so a leak it finds while
    // other threads run is left to the check at exit, which sees them all.
    const QStringList threads = processThreads();
    const bool alone = threads.size() == 1;
    if (!alone)
        std::fprintf(stderr, "threads still there at the leak check: %s\n",
                     qPrintable(threads.join(QStringLiteral("; "))));
    constexpr int LeaksFound = 23;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        std::fflush(nullptr);
        const pid_t copy = fork();
        if (copy < 0)
            return result;
        if (copy == 0)
            _exit(__lsan_do_recoverable_leak_check() ? LeaksFound : 0);
        // A copy made while other threads ran could wait for ever on a lock
        // one of them held: it is given two minutes.
        int status = 0;
        const QDeadlineTimer deadline(120000);
        pid_t ended = 0;
        while ((ended = waitpid(copy, &status, WNOHANG)) == 0 && !deadline.hasExpired())
            QThread::msleep(10);
        if (ended == 0) {
            kill(copy, SIGKILL);
            waitpid(copy, &status, 0);
            std::fprintf(stderr, "the leak check's copy did not finish\n");
            return result;
        }
        if (ended == copy && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            _exit(result);
        if (ended == copy && WIFEXITED(status) && WEXITSTATUS(status) == LeaksFound) {
            if (alone)
                _exit(LeaksFound); // the copy has reported them
            std::fprintf(stderr, "the leaks above are looked at again at exit, with every thread\n");
            return result;
        }
        std::fprintf(stderr, "the leak check could not finish (attempt %d of 3)\n", attempt);
    }
#endif
    return result;
}

} // namespace zv::test
