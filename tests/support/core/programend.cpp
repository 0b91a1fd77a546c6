#include "programend.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <cstdio>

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

void endTestProgram()
{
    waitForPoolThreadsToEnd();
#if defined(__SANITIZE_ADDRESS__)
    // Ends the program with the sanitizer's report when there are leaks, and
    // is not repeated at exit.
    __lsan_do_leak_check();
#endif
}

} // namespace zv::test
