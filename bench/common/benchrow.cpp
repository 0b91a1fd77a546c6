/*
 * Turns measured times into the tab-separated ROW and NOTE lines on standard output, and supplies
 * what surrounds them: the shop folder, the run count, memory figures and a probe for stalls.
 * medianMs() collects milliseconds in a vector and median() reduces them to a Timing, which
 * printRow() formats together with the turn figures it takes from TurnWatch. A figure that is not
 * known travels as a negative number or a flag and becomes "-" only when it is printed. Errors and
 * the worst-turn detail go to standard error.
 */
#include "benchrow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zv::bench
{
namespace
{

// The name must include its colon, because the number is read from right after it. The kernel
// gives kB, so "VmRSS:  204800 kB" becomes 200.0 MiB. Without the file or the field the result is
// 0.
double statusField(const char *name)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key(name);
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// A tab or newline inside a text would add a field or a line to the output, so each becomes one
// space.
std::string clean(std::string text)
{
    std::replace(text.begin(), text.end(), '\t', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

QString shopMainFile(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("zvmember.db"));
}

QString shopFolder(int argc, char **argv)
{
    QString given;
    // Stopping one short of the end keeps argv[i + 1] a real argument: a trailing --shop is
    // ignored, and of several the last wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--shop"))
            given = QString::fromLocal8Bit(argv[i + 1]);
    if (given.isEmpty())
        given = qEnvironmentVariable("ZV_SHOP");
    if (given.isEmpty()) {
        std::fprintf(stderr, "no shop: give --shop FOLDER (or its zvmember.db), or set ZV_SHOP; "
                             "bench/run generates one with gen_shop\n");
        std::exit(2);
    }
    QFileInfo info(given);
    // Whatever is not an existing directory counts as a file, and its parent becomes the folder;
    // the check below then decides.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (!QFileInfo::exists(shopMainFile(folder))) {
        std::fprintf(stderr, "no zvmember.db in %s\n", qPrintable(folder));
        std::exit(2);
    }
    return folder;
}

StallProbe::~StallProbe()
{
    stopMs();
}

void StallProbe::start()
{
    // Assigning to a std::thread that is still joinable ends the process, so an earlier run is
    // joined first. That also leaves no thread writing m_longest while it is reset.
    stopMs();
    m_longest = 0;
    // Set before the thread exists; otherwise its loop could find false and end at once.
    m_running = true;
    m_thread = std::thread([this] {
        using Clock = std::chrono::steady_clock;
        Clock::time_point last = Clock::now();
        std::int64_t longest = 0;
        while (m_running.load(std::memory_order_relaxed)) {
            const Clock::time_point now = Clock::now();
            // A thread held up for 12 ms between two readings shows as one gap of 12 ms.
            longest = std::max<std::int64_t>(longest, std::chrono::nanoseconds(now - last).count());
            last = now;
        }
        m_longest = longest;
    });
}

double StallProbe::stopMs()
{
    // The join makes the thread's last write to m_longest visible here. A second call finds
    // nothing to join and returns the same figure; before any start() it is 0.
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
    return m_longest / 1e6;
}

int benchRuns(int fallback)
{
    bool ok = false;
    const int runs = qEnvironmentVariableIntValue("ZV_BENCH_RUNS", &ok);
    // Unset, not a number, zero and negative all give the fallback.
    return ok && runs > 0 ? runs : fallback;
}

Timing median(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // Sorted times 1, 2, 4, 9 give (2 + 4) / 2 = 3 with 9 as the worst; 1, 2, 9 give 2.
    Timing t(n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
    t.worst = values.back();
    return t;
}

Timing better(const Timing &a, const Timing &b)
{
    return b.median < a.median ? b : a;
}

Timing medianMs(int runs, const std::function<void()> &f)
{
    std::vector<double> times;
    // At least one run, so that median() has a value to work on.
    for (int i = 0; i < std::max(1, runs); ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(times);
}

double residentMiB()
{
    return statusField("VmRSS:");
}

double peakResidentMiB()
{
    return statusField("VmHWM:");
}

void resetPeakResident()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

namespace
{
QByteArray figure(double ms, bool known = true)
{
    // Two decimals below 10 and one from there on: 3.14159 prints as 3.14 and 12.34 as 12.3.
    if (!known || ms < 0)
        return "-";
    return QByteArray::number(ms, 'f', ms < 10 ? 2 : 1);
}
} // namespace

std::string paintedGoal(const Timing &raw, const std::string &ratio)
{
    return raw.median < 1.0 ? "< 200 ms" : ratio;
}

void printRow(const std::string &operation, Timing program, std::optional<Timing> raw, const std::string &goal,
              double peakMiB)
{
    const TurnFigures turns = TurnWatch::take();
    const bool watched = turns.turns > 0;
    // Where a row's worst turn went, for whoever looks into it.
    if (watched && qEnvironmentVariableIsSet("ZV_BENCH_WORST_TURN"))
        std::fprintf(stderr, "worst turn of \"%s\": %.1f ms CPU in %s\n", operation.c_str(), turns.worstCpuMs,
                     turns.worstWhat.c_str());
    // ROW, operation, program median, worst, raw median, worst, goal, peak MiB,
    // the window thread's turn of most CPU: its CPU, its wall, its wait for a core.
    std::printf("ROW\t%s\t%s\t%s\t%s\t%s\t%s\t%.0f\t%s\t%s\t%s\n", clean(operation).c_str(),
                figure(program.median).constData(), figure(program.worst).constData(),
                raw ? figure(raw->median).constData() : "-", raw ? figure(raw->worst).constData() : "-",
                goal.empty() ? "-" : clean(goal).c_str(), peakMiB, figure(turns.worstCpuMs, watched).constData(),
                figure(turns.wallOfWorstMs, watched).constData(), figure(turns.waitOfWorstMs, watched).constData());
    // Output into a pipe is buffered in blocks; flushing hands over each row before the next
    // operation starts.
    std::fflush(stdout);
}

void printNote(const std::string &text)
{
    std::printf("NOTE\t%s\n", clean(text).c_str());
    std::fflush(stdout);
}

} // namespace zv::bench
