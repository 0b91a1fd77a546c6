#include "core/util/logfile.h"

#include "core/util/clock.h"

#include <QDir>
#include <QFile>
#include <QGlobalStatic>
#include <algorithm>
#include <cstdio>
#include <mutex>

namespace zv
{
namespace
{
struct LogState {
    std::mutex mutex;
    QFile file;
    QString path; // empty: standard error only
    qint64 size = 0;
    qint64 limit = LogFile::DefaultLimit;
    int kept = LogFile::DefaultKept;
};
Q_GLOBAL_STATIC(LogState, logState)

// Set while this thread writes the file: a message raised on the way (by Qt's
// own file code) must not take the lock again.
thread_local bool writingFile = false;

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "message";
}

void toStandardError(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

QByteArray lineBytes(QtMsgType type, const char *category, const QString &text)
{
    return LogFile::formatLine(type, category, text, Clock::now()).toUtf8() + '\n';
}

// From now on the lines reach standard error only; says so there once.
void giveUpFile(LogState &s, const QString &why)
{
    const QString path = s.path;
    s.file.close();
    s.path.clear();
    toStandardError(lineBytes(QtWarningMsg, "zv.util",
                              QStringLiteral("log file %1 %2; messages go to standard error only").arg(path, why)));
}

bool openFile(LogState &s, QIODevice::OpenMode mode)
{
    s.file.setFileName(s.path);
    // Unbuffered: every line is on disk before the next statement, even when a
    // fatal message aborts the program right after it.
    if (!s.file.open(mode | QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        giveUpFile(s, QStringLiteral("cannot be opened (%1)").arg(s.file.errorString()));
        return false;
    }
    // Messages can quote members' data: readable by the owner only, like the database.
    s.file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    s.size = s.file.size();
    return true;
}

QString numbered(const QString &path, int n)
{
    return path + QLatin1Char('.') + QString::number(n);
}

void rotate(LogState &s)
{
    s.file.close();
    QFile::remove(numbered(s.path, std::max(s.kept, 1)));
    for (int n = s.kept - 1; n >= 1; --n) {
        if (QFile::exists(numbered(s.path, n)))
            QFile::rename(numbered(s.path, n), numbered(s.path, n + 1));
    }
    const bool movedAside = s.kept > 0 && QFile::rename(s.path, numbered(s.path, 1));
    // A full file that can't be moved aside starts afresh rather than grow without end.
    openFile(s, movedAside ? QIODevice::Append : QIODevice::Truncate);
}

void toFile(LogState &s, const QByteArray &line)
{
    if (s.path.isEmpty())
        return;
    if (s.size > 0 && s.size + line.size() > s.limit)
        rotate(s);
    if (s.path.isEmpty())
        return;
    if (s.file.write(line) != line.size()) {
        // A full disk or a vanished folder fails the same way on every line.
        giveUpFile(s, QStringLiteral("cannot be written (%1)").arg(s.file.errorString()));
        return;
    }
    s.size += line.size();
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    try {
        const QByteArray line = lineBytes(type, context.category, message);
        toStandardError(line);
        if (writingFile)
            return;
        LogState *s = logState();
        if (!s)
            return;
        writingFile = true;
        {
            const std::lock_guard lock(s->mutex);
            toFile(*s, line);
        }
        writingFile = false;
    } catch (...) {
        // Logging never takes the program down.
        writingFile = false;
    }
}
} // namespace

QString LogFile::formatLine(QtMsgType type, const char *category, const QString &text, const QDateTime &when)
{
    return momentText(when) + QLatin1Char(' ') + QLatin1String(levelName(type)) + QLatin1Char(' ') +
           QLatin1String(category && *category ? category : "default") + QStringLiteral(": ") + text;
}

QtMessageHandler LogFile::install(const QString &folder, qint64 limit, int kept)
{
    if (LogState *s = logState()) {
        const std::lock_guard lock(s->mutex);
        s->file.close();
        s->limit = limit > 0 ? limit : DefaultLimit;
        s->kept = std::max(kept, 0);
        s->path = QDir(folder).filePath(QLatin1String(FileName));
        openFile(*s, QIODevice::Append);
    }
    return qInstallMessageHandler(handler);
}

void LogFile::restore(QtMessageHandler previous)
{
    qInstallMessageHandler(previous);
    if (LogState *s = logState()) {
        const std::lock_guard lock(s->mutex);
        s->file.close();
        s->path.clear();
    }
}

QString LogFile::currentPath()
{
    LogState *s = logState();
    if (!s)
        return {};
    const std::lock_guard lock(s->mutex);
    return s->path;
}

} // namespace zv
