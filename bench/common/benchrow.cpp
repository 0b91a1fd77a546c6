#include "benchrow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace zv::bench
{
namespace
{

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
    stopMs();
    m_longest = 0;
    m_running = true;
    m_thread = std::thread([this] {
        using Clock = std::chrono::steady_clock;
        Clock::time_point last = Clock::now();
        std::int64_t longest = 0;
        while (m_running.load(std::memory_order_relaxed)) {
            const Clock::time_point now = Clock::now();
            longest = std::max<std::int64_t>(longest, std::chrono::nanoseconds(now - last).count());
            last = now;
        }
        m_longest = longest;
    });
}

double StallProbe::stopMs()
{
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
    return m_longest / 1e6;
}

int benchRuns(int fallback)
{
    bool ok = false;
    const int runs = qEnvironmentVariableIntValue("ZV_BENCH_RUNS", &ok);
    return ok && runs > 0 ? runs : fallback;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double medianMs(int runs, const std::function<void()> &f)
{
    std::vector<double> times;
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

void printRow(const std::string &operation, double programMs, std::optional<double> rawMs, const std::string &goal,
              double peakMiB)
{
    std::printf("ROW\t%s\t%.1f\t%s\t%s\t%.0f\n", clean(operation).c_str(), programMs,
                rawMs ? QByteArray::number(*rawMs, 'f', *rawMs < 10 ? 2 : 1).constData() : "-",
                goal.empty() ? "-" : clean(goal).c_str(), peakMiB);
    std::fflush(stdout);
}

void printNote(const std::string &text)
{
    std::printf("NOTE\t%s\n", clean(text).c_str());
    std::fflush(stdout);
}

} // namespace zv::bench
