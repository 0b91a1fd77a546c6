#include "activity.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <optional>

namespace zv::e2e
{
namespace
{

struct Totals {
    long cpuTicks = 0;
    qint64 waitedNs = 0;
};

std::optional<Totals> totals(pid_t pid)
{
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    QFile stat(proc + QStringLiteral("/stat"));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    // Fields 14 and 15 of the line; the first after the name is field 3.
    Totals t{fields[11].toLong() + fields[12].toLong(), 0};
    // Per thread, the second figure: nanoseconds spent runnable on a run queue.
    for (const QString &tid : QDir(proc + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(proc + QStringLiteral("/task/") + tid + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> figures = schedstat.readAll().trimmed().split(' ');
            if (figures.size() >= 2)
                t.waitedNs += figures[1].toLongLong();
        }
    }
    return t;
}

// Whether one of the process's threads is ready to run (or running) just now.
bool anyRunnable(pid_t pid)
{
    const QString proc = QStringLiteral("/proc/%1/task/").arg(pid);
    for (const QString &tid : QDir(proc).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(proc + tid + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close >= 0 && close + 2 < line.size() && line[close + 2] == 'R')
            return true;
    }
    return false;
}

} // namespace

Activity activityOver(pid_t pid, int ms)
{
    const std::optional<Totals> before = totals(pid);
    // The wait for a processor is counted only when the thread gets one: a
    // thread starved all through the spell shows none. Its state does show it.
    constexpr int Step = 10;
    int looked = 0;
    int runnable = 0;
    for (int spent = 0; spent < ms; spent += Step) {
        QThread::msleep(static_cast<unsigned long>(std::min(Step, ms - spent)));
        ++looked;
        if (anyRunnable(pid))
            ++runnable;
    }
    const std::optional<Totals> after = totals(pid);
    if (!before || !after)
        return {};
    // A thread that ended meanwhile takes its wait with it.
    const double waited = std::max<qint64>(0, after->waitedNs - before->waitedNs) / 1e6;
    return {true, after->cpuTicks - before->cpuTicks, waited, looked > 0 ? double(runnable) / looked : 0};
}

} // namespace zv::e2e
