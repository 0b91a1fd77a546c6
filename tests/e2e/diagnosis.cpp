/*
 * Builds a plain-text report on a running test scene and both returns it and keeps it in a file.
 * diagnose drives it: machine load and windows first, then processReport for the program and, when
 * there is a screen, for the window manager and X server, and last the ends of the logs.
 * processReport reads /proc for states, CPU and waits before it lets a stack tool attach, as
 * attaching changes what the threads show. The helpers share no state, and a source that can't be
 * read becomes a placeholder or a reason in the text, so one missing piece doesn't end the report.
 */
#include "diagnosis.h"

#include "xsession.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <unistd.h>

#include <algorithm>
#include <climits>

namespace zv::e2e
{
namespace
{

// Empty for a file that can't be opened as well as for one without content. Callers rely on that,
// since a thread may end between being listed and being read.
QByteArray readProc(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The fields of a /proc stat line after the command's name; the first is the state.
QList<QByteArray> statFields(const QString &path)
{
    const QByteArray stat = readProc(path);
    // The name stands in parentheses and may itself hold spaces or a ')', so only the last one
    // ends it: "12 (a) b) S 1" gives "S" and "1".
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    return stat.mid(close + 2).trimmed().split(' ');
}

// CPU time, user and system, from the fields of a stat line.
QString cpuOf(const QList<QByteArray> &fields)
{
    if (fields.size() < 13)
        return QStringLiteral("?");
    // The list starts at field 3 of the line, so indexes 11 and 12 are fields 14 and 15. With 100
    // ticks a second, 150 and 50 ticks give "2.00 s".
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    return QString::number(ticks / double(sysconf(_SC_CLK_TCK)), 'f', 2) + QStringLiteral(" s");
}

QString indented(const QString &text, const QString &by = QStringLiteral("    "))
{
    // Trimming first avoids a trailing line of bare indent; an empty text still yields one such
    // line.
    QStringList lines = text.trimmed().split(QLatin1Char('\n'));
    for (QString &l : lines)
        l.prepend(by);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Runs a tool that reads another process; its output, or why there is none.
bool runTool(const QString &program, const QStringList &arguments, int limitMs, QString *output, QString *why)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The tools would otherwise ask servers on the network for debugging information.
    env.remove(QStringLiteral("DEBUGINFOD_URLS"));
    tool.setProcessEnvironment(env);
    // Error messages land in the same output, so the reason given for a failure can quote them.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    // The limit applies to the start and to the run separately, not to their sum.
    if (!tool.waitForStarted(limitMs)) {
        *why = QStringLiteral("%1 did not start: %2").arg(program, tool.errorString());
        return false;
    }
    if (!tool.waitForFinished(limitMs)) {
        tool.kill();
        // Collects the killed tool, waiting 5 s at most, before the QProcess goes out of scope.
        tool.waitForFinished(5000);
        *why = QStringLiteral("%1 did not finish within %2 s").arg(program).arg(limitMs / 1000);
        return false;
    }
    *output = QString::fromLocal8Bit(tool.readAll());
    // An exit code of 0 isn't enough: without a frame "#0" no stack was read. The output has been
    // filled in by then, so callers must go by the return value.
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0 || !output->contains(QLatin1String("#0"))) {
        *why = QStringLiteral("%1 could not read the stacks (exit code %2):\n%3")
                   .arg(program)
                   .arg(tool.exitCode())
                   .arg(indented(output->left(2000)));
        return false;
    }
    return true;
}

// The stacks of every thread, by the first tool that can read them; false
// with the reasons when none can.
bool stacks(pid_t pid, QString *out)
{
    QStringList failures;
    QString output, why;
    const QString euStack = QStandardPaths::findExecutable(QStringLiteral("eu-stack"));
    if (!euStack.isEmpty()) {
        if (runTool(euStack, {QStringLiteral("-p"), QString::number(pid)}, 30000, &output, &why)) {
            *out = QStringLiteral("  stacks (eu-stack):\n") + indented(output);
            return true;
        }
        failures << why;
    }
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (!gdb.isEmpty()) {
        // Reached when eu-stack is absent or has failed. If both tools hang until their limits,
        // one process costs a little over two minutes.
        if (runTool(gdb,
                    {QStringLiteral("-nx"), QStringLiteral("-batch"), QStringLiteral("-iex"),
                     QStringLiteral("set debuginfod enabled off"), QStringLiteral("-p"), QString::number(pid),
                     QStringLiteral("-ex"), QStringLiteral("thread apply all bt")},
                    90000, &output, &why)) {
            // Keeps the thread headings and the frames, and drops the other lines gdb prints while
            // attaching.
            QStringList frames;
            for (const QString &line : output.split(QLatin1Char('\n')))
                if (line.startsWith(QLatin1String("Thread ")) || line.startsWith(QLatin1Char('#')))
                    frames << line;
            *out = QStringLiteral("  stacks (gdb):\n") + indented(frames.join(QLatin1Char('\n')));
            return true;
        }
        failures << why;
    }
    // No tool was run in this case, so the list of reasons would otherwise be empty.
    if (euStack.isEmpty() && gdb.isEmpty())
        failures << QStringLiteral("neither eu-stack nor gdb is installed (scripts/install-deps.sh installs eu-stack)");
    *out = QStringLiteral("  no stacks: where tracing is not allowed, the threads' states and waits above say "
                          "what they do\n") +
           indented(failures.join(QLatin1Char('\n')));
    return false;
}

QString openFiles(pid_t pid)
{
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    // Without QDir::System, descriptors that lead to sockets, pipes or devices would be left out.
    QStringList names = QDir(folder).entryList(QDir::System | QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    if (names.isEmpty())
        return QStringLiteral("  open files: not readable\n");
    // Sorted as numbers, for as text "10" would come before "2".
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    QString out = QStringLiteral("  open files:\n");
    for (const QString &name : names) {
        char target[PATH_MAX];
        const QByteArray link = QFile::encodeName(folder + QLatin1Char('/') + name);
        // readlink adds no terminating null, so the length n goes along with the buffer. A
        // descriptor closed since the listing gives -1 and shows as "?".
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        out +=
            QStringLiteral("    %1 -> %2\n").arg(name, n > 0 ? QString::fromLocal8Bit(target, n) : QStringLiteral("?"));
    }
    return out;
}

} // namespace

QString processReport(pid_t pid, const QString &name)
{
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    if (pid <= 0 || !QFile::exists(proc))
        return QStringLiteral("%1: not running\n").arg(name);
    QString out = QStringLiteral("%1 (pid %2):\n").arg(name).arg(pid);
    QString state, threads;
    for (const QByteArray &line : readProc(proc + QStringLiteral("/status")).split('\n')) {
        if (line.startsWith("State:"))
            state = QString::fromLatin1(line.mid(6).trimmed());
        else if (line.startsWith("Threads:"))
            threads = QString::fromLatin1(line.mid(8).trimmed());
    }
    out += QStringLiteral("  state %1, %2 thread(s), CPU so far %3\n")
               .arg(state, threads, cpuOf(statFields(proc + QStringLiteral("/stat"))));
    QStringList tids = QDir(proc + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(tids.begin(), tids.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    // Read before the tools stop the threads to trace them.
    QStringList threadLines;
    // Runs parallel to threadLines: each pass of the loop appends to both, so index i means the
    // same thread.
    QList<QByteArray> kernelStacks;
    for (const QString &tid : tids) {
        const QString task = proc + QStringLiteral("/task/") + tid;
        // Empty if the thread has ended since the listing; its line then shows "?" for state and
        // CPU.
        const QList<QByteArray> fields = statFields(task + QStringLiteral("/stat"));
        const QByteArray wchan = readProc(task + QStringLiteral("/wchan")).trimmed();
        threadLines << QStringLiteral("  thread %1 \"%2\": %3, %4, CPU %5\n")
                           .arg(tid, QString::fromLocal8Bit(readProc(task + QStringLiteral("/comm")).trimmed()),
                                fields.isEmpty() ? QStringLiteral("?") : QString::fromLatin1(fields[0]),
                                wchan.isEmpty() || wchan == "0"
                                    ? QStringLiteral("not waiting in the kernel")
                                    : QStringLiteral("waits in ") + QString::fromLatin1(wchan),
                                cpuOf(fields));
        kernelStacks << readProc(task + QStringLiteral("/stack")).trimmed();
    }
    QString userStacks;
    const bool traced = stacks(pid, &userStacks);
    // The lines were held back until now because the kernel stacks go between them only when no
    // tool succeeded.
    for (qsizetype i = 0; i < threadLines.size(); ++i) {
        out += threadLines[i];
        // Where the threads' own stacks could not be read; readable by root only.
        if (!traced && !kernelStacks[i].isEmpty())
            out += indented(QString::fromLatin1(kernelStacks[i]), QStringLiteral("      "));
    }
    // Holds either the stacks or the reasons for having none, which refer to the thread lines
    // above, so it must follow them.
    out += userStacks;
    out += openFiles(pid);
    return out;
}

QString loadReport()
{
    const QList<QByteArray> load = readProc(QStringLiteral("/proc/loadavg")).trimmed().split(' ');
    if (load.size() < 4)
        return QStringLiteral("the machine: load not readable\n");
    return QStringLiteral("the machine: load average %1 %2 %3 (1, 5, 15 min; %4 running/all), %5 processors\n")
        .arg(QString::fromLatin1(load[0]), QString::fromLatin1(load[1]), QString::fromLatin1(load[2]),
             QString::fromLatin1(load[3]))
        .arg(sysconf(_SC_NPROCESSORS_ONLN));
}

QString lastLines(const QString &file, int lines)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("  (no file %1)\n").arg(file);
    const QString text = QString::fromUtf8(f.readAll()).trimmed();
    if (text.isEmpty())
        return QStringLiteral("  (empty)\n");
    // Blank lines at the end are trimmed already and don't count. Of 100 lines with a limit of 30,
    // the last 30 start at index 70; a shorter file is taken whole.
    const QStringList all = text.split(QLatin1Char('\n'));
    return indented(all.mid(std::max<qsizetype>(0, all.size() - lines)).join(QLatin1Char('\n')), QStringLiteral("  "));
}

QString diagnose(const Scene &scene, const QString &reportFile)
{
    // The time is that of the start; the stack tools may keep the call busy for minutes after it.
    QString out = QStringLiteral("--- what the run found at %1 ---\n")
                      .arg(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")));
    out += loadReport();
    // The screen may be null; its windows and its two processes are then left out.
    if (scene.screen) {
        out += QStringLiteral("the screen%1:\n")
                   .arg(scene.screenshot.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(scene.screenshot));
        out += indented(scene.screen->windowsReport(), QStringLiteral("  "));
    }
    out += processReport(scene.program, scene.programName);
    if (scene.screen) {
        out += processReport(scene.screen->managerPid(), QStringLiteral("the window manager (openbox)"));
        out += processReport(scene.screen->serverPid(), QStringLiteral("the X server (Xvfb)"));
    }
    for (const QString &log : scene.logs)
        out += QStringLiteral("the last lines of %1:\n").arg(log) + lastLines(log, 30);
    if (!scene.turns.isEmpty())
        out += QStringLiteral("the window thread's last turns in %1 (CPU ms, wall ms, receiver, event):\n")
                   .arg(scene.turns) +
               lastLines(scene.turns, 10);
    // Replaces an earlier report of the same name. The closing note is added after the write, so
    // it appears only in the returned text, which is complete even if the file can't be written.
    QFile file(reportFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(out.toUtf8()) >= 0)
        out += QStringLiteral("--- (kept in %1) ---\n").arg(reportFile);
    else
        out += QStringLiteral("--- (could not be kept in %1) ---\n").arg(reportFile);
    return out;
}

} // namespace zv::e2e
