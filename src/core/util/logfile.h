#pragma once
#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace zv
{

// The program's log. Every Qt message, with its time, level and category, goes
// to standard error and, once a folder is given, to zvmember.log in it as well,
// so that a failure caught without being shown can still be found afterwards on
// a shop's machine that has no console. The file is kept small: when the next
// line would take it past the limit it becomes zvmember.log.1 (the older ones
// moving to .2, .3, ...; only `kept` of them stay). A log that can't be written
// never stops the program: its lines still reach standard error.
class LogFile
{
public:
    static constexpr const char *FileName = "zvmember.log";
    static constexpr qint64 DefaultLimit = 1024 * 1024;
    static constexpr int DefaultKept = 3;

    // Sends every message to standard error and to FileName in folder from now
    // on; returns the handler it replaced, for restore().
    static QtMessageHandler install(const QString &folder, qint64 limit = DefaultLimit, int kept = DefaultKept);
    // Closes the file and puts previous back.
    static void restore(QtMessageHandler previous);
    // The file being written, or empty when the lines reach standard error only.
    static QString currentPath();

    // One line as written, without its end: "yyyy-MM-dd HH:mm:ss level category: text".
    static QString formatLine(QtMsgType type, const char *category, const QString &text, const QDateTime &when);
};

} // namespace zv
