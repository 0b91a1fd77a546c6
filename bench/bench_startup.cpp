// Start-up on the shop: from the start of a fresh process to the login
// window on screen, from the confirmed login to the main window with its
// counter view, and the switch to the member view, with the resident memory
// at each point.
//
// The program's start is run here by the program's own start function
// (fonts read ahead, single-instance guard, translator, message log file,
// data module on the shop's folder, subsystems, the login on its own, the
// main window made while the login waits and shown maximised after it),
// only the shop's folder given; every measurement is a new process started by this one,
// which stamps the moment before it starts the child.
#include "benchrow.h"
#include "sqlitewriter.h"

#include "core/members/dailyreminder.h"
#include "core/util/criteria.h"
#include "core/util/settings.h"
#include "core/util/texts.h"
#include "core/util/zvdata.h"
#include "gui/app/fontwarmup.h"
#include "gui/app/main.h"
#include "gui/app/singleinstance.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

using namespace zv;
using namespace zv::bench;

namespace
{

std::int64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The CPU time of all the process's threads so far: what the start costs,
// which the load of the machine hardly changes.
double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void step(const char *what);

// The child: the program's start, then the login typed in, then the member view.
class Probe : public QObject
{
public:
    // The main window, once the start has made it.
    void setMainWindow(TfrmMain &main) { m_main = &main; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The login dialog has been painted: it is on the screen.
        if (!m_loginShown && event->type() == QEvent::Paint && watched->objectName() == QLatin1String("frmlogin")) {
            m_loginShown = monotonicNs();
            m_loginCpu = processCpuMs();
            m_loginRss = residentMiB();
            step("login painted");
            // For a profile of the start alone.
            if (qEnvironmentVariableIsSet("ZV_BENCH_STOP_AT_LOGIN"))
                _exit(0);
            QTimer::singleShot(0, this, [this, dialog = static_cast<QWidget *>(watched)] { logIn(dialog); });
        }
        return false;
    }

private:
    void logIn(QWidget *dialog)
    {
        // A person takes longer to type a password than the program takes to
        // build its main window behind the login: the login is confirmed once
        // the main window has been made, as it is for a person.
        if (!m_main) {
            QTimer::singleShot(1, this, [this, dialog] { logIn(dialog); });
            return;
        }
        dialog->findChild<QComboBox *>(QStringLiteral("UserCmb"))->setCurrentText(texts::Administrator);
        dialog->findChild<QLineEdit *>(QStringLiteral("PasswordEdt"))->setText(texts::InitialAdminPassword);
        m_loginClicked = monotonicNs();
        QTimer::singleShot(0, this, [this] { waitForMain(); });
        dialog->findChild<QPushButton *>(QStringLiteral("SureBtn"))->click();
    }

    // The main window has finished its start once it arms its one-time start-up task.
    void waitForMain()
    {
        auto *timer3 = m_main ? m_main->findChild<QTimer *>(QStringLiteral("Timer3")) : nullptr;
        if (!timer3 || !timer3->isActive()) {
            QTimer::singleShot(0, this, [this] { waitForMain(); });
            return;
        }
        QApplication::processEvents(); // its first paint
        m_mainShown = monotonicNs();
        m_mainRss = residentMiB();
        m_mainPeak = peakResidentMiB();

        const std::int64_t before = monotonicNs();
        m_main->BtnhyglClick();
        QApplication::processEvents();
        m_memberShown = monotonicNs() - before;

        // The start-up task the main window runs once after the login: the
        // daily reminder window (closed as soon as it shows) and the log count.
        // Both parts of the task asked for, as a shop that uses them has them;
        // the settings are put back afterwards.
        const BaseSet settingsBefore = ReadBaseSet(DM->ADOC1());
        WriteBaseSet(DM->ADOC1(), {{"mrsjtx_alert", 1}, {"rz_alert", 1}, {"rz_alert_num", 1000}});
        const std::int64_t taskStart = monotonicNs();
        std::int64_t reminderShown = -1;
        {
            ModalScript script;
            script.next([&](QDialog &d) {
                reminderShown = monotonicNs() - taskStart;
                d.reject();
            });
            Msg::Recorder answered;
            m_main->Timer3Timer();
        }
        const std::int64_t taskDone = monotonicNs() - taskStart;
        WriteBaseSet(DM->ADOC1(), {{"mrsjtx_alert", settingsBefore.mrsjtx_alert ? 1 : 0},
                                   {"rz_alert", settingsBefore.rz_alert ? 1 : 0},
                                   {"rz_alert_num", settingsBefore.rz_alert_num}});
        std::printf("CHILD\t%lld\t%lld\t%lld\t%lld\t%.1f\t%.1f\t%.1f\t%.1f\t%lld\t%lld\t%.2f\n",
                    static_cast<long long>(m_loginShown), static_cast<long long>(m_loginClicked),
                    static_cast<long long>(m_mainShown), static_cast<long long>(m_memberShown), m_loginRss, m_mainRss,
                    m_mainPeak, peakResidentMiB(), static_cast<long long>(reminderShown),
                    static_cast<long long>(taskDone), m_loginCpu);
        std::fflush(stdout);
        // No exit question, no exit row: the measurement is over.
        _exit(0);
    }

    TfrmMain *m_main = nullptr;
    std::int64_t m_loginShown = 0;
    std::int64_t m_loginClicked = 0;
    std::int64_t m_mainShown = 0;
    std::int64_t m_memberShown = 0;
    double m_loginCpu = 0;
    double m_loginRss = 0;
    double m_mainRss = 0;
    double m_mainPeak = 0;
};

// With ZV_BENCH_STEPS set, the child tells how long each step of its start
// took, in wall time, in the CPU time of the process and in that of the
// window thread alone, and how many pages the process touched for the first
// time (minor page faults: each is a noticeable part of a start's CPU time
// on a virtual machine). The first step
// counts from the moment the parent started the child (ZV_BENCH_T0): the
// start of the process, its libraries and its static data.
void step(const char *what)
{
    static const bool wanted = qEnvironmentVariableIsSet("ZV_BENCH_STEPS");
    static std::int64_t last = [] {
        bool ok = false;
        const qint64 t0 = qEnvironmentVariable("ZV_BENCH_T0").toLongLong(&ok);
        return ok ? std::int64_t(t0) : monotonicNs();
    }();
    static double lastCpu = 0;
    static double lastThreadCpu = 0;
    static long lastFaults = 0;
    if (!wanted)
        return;
    const std::int64_t now = monotonicNs();
    const double cpu = processCpuMs();
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    const double threadCpu = ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "step %-28s %7.1f ms  cpu %7.1f ms  window thread %7.1f ms  page faults %5ld\n", what,
                 (now - last) / 1e6, cpu - lastCpu, threadCpu - lastThreadCpu, usage.ru_minflt - lastFaults);
    last = now;
    lastCpu = cpu;
    lastThreadCpu = threadCpu;
    lastFaults = usage.ru_minflt;
}

int child(int argc, char **argv, const QString &folder)
{
    step("before the application");
    // As the program's own main does it.
    fontwarmup::start();
    SingleInstance instance(SingleInstance::defaultTitle(SingleInstance::runningExecutable()));
    instance.startLocking();
    QApplication app(argc, argv);
    step("application");

    // Anything that waits for a person would stop the measurement for good.
    QTimer::singleShot(120000, [] {
        std::fprintf(stderr, "bench_startup: no main window after two minutes\n");
        _exit(4);
    });
    // Watching from the start: the login shows before the main window is made.
    Probe probe;
    app.installEventFilter(&probe);
    StartWatch watch;
    watch.reached = step;
    watch.windowMade = [&probe](TfrmMain &main) { probe.setMainWindow(main); };
    const int rc = RunProgram(instance, folder, watch);
    // The program ended before its main window: the single-copy check or the database refused.
    return rc == 0 ? 3 : rc;
}

// The yardstick: an empty Qt Widgets program that shows one dialog, a
// program of its own beside this one (linked with Qt Widgets alone), started
// the same way.
struct EmptyResult {
    double shownMs, rss, cpuMs;
};

std::optional<EmptyResult> runEmpty(const QString &program, const QStringList &arguments = {})
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const std::int64_t start = monotonicNs();
    p.start();
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return std::nullopt;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() == 4 && f[0] == "EMPTY")
            return EmptyResult{(f[1].toLongLong() - start) / 1e6, f[2].toDouble(), f[3].toDouble()};
    }
    return std::nullopt;
}

struct ChildResult {
    double loginMs, mainMs, memberMs, loginRss, mainRss, mainPeak, memberPeak, reminderMs, taskMs, loginCpuMs;
};

std::optional<ChildResult> runChild(const QString &program, const QString &folder)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments({QStringLiteral("--child"), QStringLiteral("--shop"), folder});
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const std::int64_t start = monotonicNs();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZV_BENCH_T0"), QString::number(start));
    p.setProcessEnvironment(env);
    p.start();
    if (!p.waitForFinished(180000) || p.exitCode() != 0) {
        std::fprintf(stderr, "bench_startup: the child failed (exit %d)\n", p.exitCode());
        return std::nullopt;
    }
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() == 12 && f[0] == "CHILD")
            return ChildResult{(f[1].toLongLong() - start) / 1e6,
                               (f[3].toLongLong() - f[2].toLongLong()) / 1e6,
                               f[4].toLongLong() / 1e6,
                               f[5].toDouble(),
                               f[6].toDouble(),
                               f[7].toDouble(),
                               f[8].toDouble(),
                               f[9].toLongLong() / 1e6,
                               f[10].toLongLong() / 1e6,
                               f[11].toDouble()};
    }
    return std::nullopt;
}

// The least the same steps need: open both files as the data module does and
// read the operators; check a password, log the login, read the settings;
// read what the member view shows first.
struct RawStartup {
    Timing openMs, loginMs, memberMs, reminderMs, taskMs;
};

RawStartup rawStartup(const QString &folder, int runs)
{
    const std::string main = shopMainFile(folder).toStdString();
    std::unique_ptr<SqliteFile> db;
    auto readAll = [](Statement &s) {
        while (s.step()) {
        }
        s.reset();
    };
    RawStartup r{};
    r.openMs = medianMs(runs, [&] {
        db = std::make_unique<SqliteFile>(main);
        db->exec("PRAGMA journal_mode=WAL");
        db->exec("PRAGMA synchronous=FULL");
        db->exec("PRAGMA busy_timeout=5000");
        Statement s = db->prepare("SELECT czy FROM operator ORDER BY id");
        readAll(s);
    });
    r.loginMs = medianMs(runs, [&] {
        Statement pass = db->prepare("SELECT pass FROM operator WHERE czy = ?");
        pass.bind(1, std::string("系统管理员"));
        readAll(pass);
        // The login row, committed durably as the program commits it; the
        // rows are taken away again after the timing.
        Statement log = db->prepare("INSERT INTO rzinfo (rzsj, sj_date, czy, rzsx) VALUES (?, ?, ?, ?)");
        log.insert("2000-01-01 00:00:00", "2000-01-01", "系统管理员", "登陆系统");
        Statement set = db->prepare("SELECT * FROM baseset");
        readAll(set);
    });
    db->exec("DELETE FROM rzinfo WHERE rzsj='2000-01-01 00:00:00' AND rzsx='登陆系统'");
    r.memberMs = medianMs(runs, [&] {
        for (const char *sql : {"SELECT hyjb FROM hyjb ORDER BY id", "SELECT id, fz_name, pid FROM hyfz ORDER BY id",
                                "SELECT yhmc, yhzl_type FROM czjcset ORDER BY id", "SELECT count(*) FROM hyxx",
                                "SELECT hykh, hyxm, hyxb, hyklx, hykjb, hyzt, knye_cs, hyjf, ljxf, xfcs, dqrq, mobile "
                                "FROM hyxx ORDER BY id LIMIT 50"}) {
            Statement s = db->prepare(sql);
            readAll(s);
        }
    });
    // The start-up task: the settings, the reminder window's first tab (its
    // first keys and a screenful of the members whose event is due today)
    // and the log's count.
    // The window's three tabs, by the program's own statements: their first
    // keys and a screenful of rows each.
    const BaseSet settings = [&] {
        TDM dm(folder);
        return ReadBaseSet(dm.ADOC1());
    }();
    const QDate day = QDate::currentDate();
    const std::vector<criteria::SqlText> tabs = {members::DailyDueReminders(day), members::ExpiredCards(day),
                                                 members::LowBalanceCards(settings.hyyetx_hyye)};
    const auto reminderPage = [&] {
        Statement set = db->prepare("SELECT * FROM baseset");
        readAll(set);
        for (const criteria::SqlText &tab : tabs) {
            Statement keys = db->prepare("SELECT * FROM (" + tab.sql.toStdString() + ") LIMIT 10001");
            int at = 1;
            for (const QVariant &v : tab.binds) {
                if (v.typeId() == QMetaType::QString)
                    keys.bind(at++, v.toString().toStdString());
                else
                    keys.bind(at++, static_cast<std::int64_t>(v.toLongLong()));
            }
            int n = 0;
            while (keys.step())
                if (n++ < 50)
                    for (int c = 0; c < sqlite3_column_count(keys.handle()); ++c)
                        (void)keys.columnText(c);
                else
                    (void)keys.columnInt(0);
            keys.reset();
        }
    };
    r.reminderMs = medianMs(runs, reminderPage);
    r.taskMs = medianMs(runs, [&] {
        reminderPage();
        Statement count = db->prepare("SELECT count(*) FROM rzinfo");
        readAll(count);
    });
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    const QString folder = shopFolder(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--child")
            return child(argc, argv, folder);

    QCoreApplication app(argc, argv);
    const int runs = benchRuns(5);
    const QString emptyProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/startup_empty");
    std::vector<double> login, main, member, loginRss, mainRss, memberPeak, empty, emptyRss, reminder, task, loginCpu,
        emptyCpu, line, lineRss, lineCpu;
    for (int i = 0; i < runs; ++i) {
        // The programs in turn, so that the machine's state is alike for each.
        const auto e = runEmpty(emptyProgram);
        const auto l = runEmpty(emptyProgram, {QStringLiteral("--chinese-line")});
        if (!e || !l) {
            std::fprintf(stderr, "bench_startup: the empty program %s failed\n", qPrintable(emptyProgram));
            return 1;
        }
        empty.push_back(e->shownMs);
        emptyRss.push_back(e->rss);
        emptyCpu.push_back(e->cpuMs);
        line.push_back(l->shownMs);
        lineRss.push_back(l->rss);
        lineCpu.push_back(l->cpuMs);
        const auto r = runChild(QCoreApplication::applicationFilePath(), folder);
        if (!r)
            return 1;
        login.push_back(r->loginMs);
        loginCpu.push_back(r->loginCpuMs);
        main.push_back(r->mainMs);
        member.push_back(r->memberMs);
        reminder.push_back(r->reminderMs);
        task.push_back(r->taskMs);
        loginRss.push_back(r->loginRss);
        mainRss.push_back(r->mainPeak);
        memberPeak.push_back(r->memberPeak);
    }
    const RawStartup raw = rawStartup(folder, runs);
    const Timing yardstick = median(empty);
    printRow("start to the login window", median(login), raw.openMs,
             "<= 1.3x an empty Qt program (" + QByteArray::number(yardstick.median * 1.3, 'f', 1).toStdString() +
                 " ms)",
             median(loginRss));
    printRow("an empty Qt Widgets program: start to one dialog shown", yardstick, std::nullopt, "-", median(emptyRss));
    const Timing emptyCpuMs = median(emptyCpu);
    printRow("start to the login window: CPU time of the process", median(loginCpu), std::nullopt,
             "<= 1.3x the empty Qt program's (" + QByteArray::number(emptyCpuMs.median * 1.3, 'f', 1).toStdString() +
                 " ms)",
             median(loginRss));
    printRow("an empty Qt Widgets program: CPU time to one dialog shown", emptyCpuMs, std::nullopt, "-",
             median(emptyRss));
    // Beside the yardstick: the same empty program whose dialog shows one line
    // of Chinese text, and the program against it.
    printRow("the empty Qt program, its dialog showing one line of Chinese: start to the dialog shown", median(line),
             std::nullopt, "-", median(lineRss));
    printRow("the empty Qt program, its dialog showing one line of Chinese: CPU time to the dialog shown",
             median(lineCpu), std::nullopt, "-", median(lineRss));
    const auto ratio = [](const std::vector<double> &a, const std::vector<double> &b) {
        return QByteArray::number(median(a).median / median(b).median, 'f', 2).toStdString();
    };
    printNote("start-up against the dialog showing one line of Chinese: " + ratio(login, line) + "x its wall time, " +
              ratio(loginCpu, lineCpu) + "x its CPU time; the empty dialog itself against it: " + ratio(empty, line) +
              "x and " + ratio(emptyCpu, lineCpu) + "x");
    printRow("login to the main window (counter view)", median(main), raw.loginMs, "< 1000 ms", median(mainRss));
    printRow("main window: switch to the member view", median(member), raw.memberMs, "-", median(memberPeak));
    printRow("start-up task after the login: until the daily reminder window shows", median(reminder), raw.reminderMs,
             "< 1000 ms", median(memberPeak));
    printRow("start-up task after the login: the reminder window and the log count done", median(task), raw.taskMs,
             "< 1000 ms", median(memberPeak));
    printNote("start-up: each run is a new process on the offscreen platform, in turn with the empty Qt program "
              "(with and without its line of Chinese); "
              "the raw side opens the files, reads the operators, checks a password, commits the login row durably "
              "(taken away afterwards), reads the settings, the member view's first screen and the reminder "
              "window's three tabs");
    return 0;
}
