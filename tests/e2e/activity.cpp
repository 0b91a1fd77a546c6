#include "activity.h"

#include <QDir>
#include <QFile>
#include <QThread>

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

} // namespace

Activity activityOver(pid_t pid, int ms)
{
    const std::optional<Totals> before = totals(pid);
    QThread::msleep(static_cast<unsigned long>(ms));
    const std::optional<Totals> after = totals(pid);
    if (!before || !after)
        return {};
    // A thread that ended meanwhile takes its wait with it.
    return {true, after->cpuTicks - before->cpuTicks, std::max<qint64>(0, after->waitedNs - before->waitedNs) / 1e6};
}

} // namespace zv::e2e
