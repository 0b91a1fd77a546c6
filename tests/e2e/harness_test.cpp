// The end-to-end run's own screen, measures and reports: a window a program
// maps as soon as the screen is ready comes to the front, a busy program is
// told from an idle one on a loaded machine, and a program that shows nothing
// is reported with what it is doing.

#include "activity.h"
#include "diagnosis.h"
#include "xsession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sched.h>

// After Qt's headers: Xlib's names (None, Bool, Status) would clash with them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace harness_test
{

using namespace zv::e2e;

namespace
{

std::string s(const QString &text)
{
    return text.toStdString();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return QDir().mkpath(QFileInfo(path).path()) && f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// A window of a program of its own, with a title.
class ProbeWindow
{
public:
    explicit ProbeWindow(const QByteArray &display) : m_display(XOpenDisplay(display.constData())) {}
    ~ProbeWindow()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    ProbeWindow(const ProbeWindow &) = delete;
    ProbeWindow &operator=(const ProbeWindow &) = delete;

    bool show(const QByteArray &title)
    {
        if (!m_display)
            return false;
        const Window w = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 200, 100, 0, 0, 0);
        XChangeProperty(m_display, w, XInternAtom(m_display, "_NET_WM_NAME", False),
                        XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(title.constData()), int(title.size()));
        XMapWindow(m_display, w);
        XSync(m_display, False);
        return true;
    }

private:
    Display *m_display;
};

// Waits for the window of that title to be in front.
bool inFront(XSession &x, const QString &title, int limitMs)
{
    QElapsedTimer waited;
    waited.start();
    while (x.activeTitle() != title) {
        if (waited.elapsed() > limitMs)
            return false;
        QThread::msleep(30);
    }
    return true;
}

QByteArray waitsIn(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/wchan").arg(pid));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

char stateOf(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    const qsizetype close = stat.lastIndexOf(')');
    return close >= 0 && close + 2 < stat.size() ? stat[close + 2] : 0;
}

} // namespace

TEST(Screen, ShowsAWindowMappedWhileTheWindowManagerStartsUp)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Many settings to read make the window manager's start-up long enough
    // for the window below to be mapped in the middle of it on any machine.
    QByteArray settings =
        "<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\"><applications>\n";
    for (int i = 0; i < 15000; ++i)
        settings += "<application name=\"other" + QByteArray::number(i) + "\"><decor>yes</decor></application>\n";
    settings += "</applications></openbox_config>\n";
    ASSERT_TRUE(writeFile(QDir(dir.path()).filePath(QStringLiteral("home/.config/openbox/rc.xml")), settings));

    XSession x;
    QString error;
    ASSERT_TRUE(x.start(QSize(640, 480), dir.path(), &error)) << s(error);
    ProbeWindow program(x.displayName());
    // A program's own start-up before its first window.
    QThread::msleep(100);
    ASSERT_TRUE(program.show("probe"));
    EXPECT_TRUE(inFront(x, QStringLiteral("probe"), 20000)) << s(x.windowsReport());
}

// Busy or idle, on a processor of its own or one it shares.
TEST(Activity, TellsABusyProgramThatGetsLittleCpuFromAnIdleOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int last = -1;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed))
            last = c;
    const QString processor = QString::number(last);
    const QString spin = QStringLiteral("while :; do :; done");
    const QString taskset = QStandardPaths::findExecutable(QStringLiteral("taskset"));
    ASSERT_FALSE(taskset.isEmpty());
    // Beside a process of normal priority on one processor, one of the lowest
    // gets about a seventieth of it: busy all the time, hardly any CPU.
    ChildProcess competitor;
    ASSERT_TRUE(competitor.start(taskset,
                                 {QStringLiteral("-c"), processor, QStringLiteral("sh"), QStringLiteral("-c"), spin},
                                 {QStringLiteral("PATH=") + qEnvironmentVariable("PATH")}, dir.path(),
                                 QDir(dir.path()).filePath(QStringLiteral("competitor.log"))));
    const struct {
        const char *what;
        QStringList command;
        bool idle;
    } cases[] = {
        {"sleeping", {QStringLiteral("sleep"), QStringLiteral("600")}, true},
        {"spinning", {QStringLiteral("sh"), QStringLiteral("-c"), spin}, false},
        {"spinning at the lowest priority beside another on its processor",
         {taskset, QStringLiteral("-c"), processor, QStringLiteral("nice"), QStringLiteral("-n"), QStringLiteral("19"),
          QStringLiteral("sh"), QStringLiteral("-c"), spin},
         false},
    };
    for (const auto &c : cases) {
        ChildProcess program;
        ASSERT_TRUE(program.start(QStandardPaths::findExecutable(c.command.first()), c.command.mid(1),
                                  {QStringLiteral("PATH=") + qEnvironmentVariable("PATH")}, dir.path(),
                                  QDir(dir.path()).filePath(QStringLiteral("program.log"))))
            << c.what;
        // Past its start.
        activityOver(program.pid(), 100);
        const Activity a = activityOver(program.pid(), 300);
        EXPECT_EQ(looksIdle(a), c.idle) << c.what << ": " << a.cpuTicks << " ticks, waited " << a.waitedMs
                                        << " ms, ready to run at " << a.runnableShare * 100 << " % of the looks";
    }
}

TEST(Diagnosis, SaysWhatAProgramThatShowsNothingIsDoing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    XSession x;
    QString error;
    ASSERT_TRUE(x.start(QSize(640, 480), dir.path(), &error)) << s(error);

    const QString log = QDir(dir.path()).filePath(QStringLiteral("program.log"));
    ASSERT_TRUE(writeFile(log, "the program's first words\n"));
    const QString turns = QDir(dir.path()).filePath(QStringLiteral("turns.txt"));
    ASSERT_TRUE(writeFile(turns, "24.7 252.6 - -1\n12.5 13.0 QWidget 12\n"));
    // A program that never shows a window, stopped where it stands.
    ChildProcess program;
    ASSERT_TRUE(program.start(QStandardPaths::findExecutable(QStringLiteral("sleep")), {QStringLiteral("600")},
                              {QStringLiteral("PATH=") + qEnvironmentVariable("PATH")}, dir.path(), log));
    // Once it sleeps (not while the system still loads it).
    QElapsedTimer waited;
    waited.start();
    while (!waitsIn(program.pid()).contains("nanosleep") && waited.elapsed() < 20000)
        QThread::msleep(10);
    ASSERT_EQ(::kill(program.pid(), SIGSTOP), 0);
    while (stateOf(program.pid()) != 'T' && waited.elapsed() < 40000)
        QThread::msleep(10);
    ASSERT_EQ(stateOf(program.pid()), 'T');

    Scene scene;
    scene.screen = &x;
    scene.program = program.pid();
    scene.programName = QStringLiteral("the stopped program");
    scene.logs = {log};
    scene.turns = turns;
    scene.screenshot = QDir(dir.path()).filePath(QStringLiteral("screen.png"));
    ASSERT_TRUE(x.grab(QRect(0, 0, 640, 480)).save(scene.screenshot));
    const QString file = QDir(dir.path()).filePath(QStringLiteral("why.txt"));
    const QString report = diagnose(scene, file);
    // Without a tool to trace it (as where the system does not let a process
    // be traced): the threads' states and waits.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()));
    const QString untraced = processReport(program.pid(), QStringLiteral("the stopped program"));
    qputenv("PATH", path);
    ::kill(program.pid(), SIGCONT);
    program.stop();

    const QString pid = QString::number(scene.program);
    for (const QString &part : {
             QStringLiteral("the machine: load average "),
             QStringLiteral("the screen (%1):").arg(scene.screenshot),
             QStringLiteral("windows the window manager shows: 0"),
             QStringLiteral("the stopped program (pid %1):\n  state T (stopped), 1 thread(s)").arg(pid),
             QStringLiteral("thread %1 \"sleep\": T,").arg(pid),
             QStringLiteral("open files:\n    0 -> /dev/null\n    1 -> %1").arg(log),
             QStringLiteral("the window manager (openbox) (pid %1):").arg(x.managerPid()),
             QStringLiteral("the X server (Xvfb) (pid %1):").arg(x.serverPid()),
             QStringLiteral("the last lines of %1:\n  the program's first words").arg(log),
             QStringLiteral("last turns in %1 (CPU ms, wall ms, receiver, event):\n  24.7 252.6 - -1\n  12.5 13.0 "
                            "QWidget 12")
                 .arg(turns),
             QStringLiteral("(kept in %1)").arg(file),
         })
        EXPECT_TRUE(report.contains(part)) << "missing: " << s(part) << "\nin:\n" << s(report);

    // The stacks of the stopped program's thread where the system lets it be
    // traced, or why there are none.
    const qsizetype stacks = report.indexOf(QLatin1String("  stacks ("));
    const qsizetype managerPart = report.indexOf(QLatin1String("the window manager (openbox)"));
    if (stacks >= 0 && stacks < managerPart)
        EXPECT_TRUE(report.mid(stacks, managerPart - stacks).contains(QLatin1String("nanosleep"))) << s(report);
    else
        EXPECT_TRUE(report.contains(QLatin1String("  no stacks: "))) << s(report);

    EXPECT_TRUE(untraced.contains(QStringLiteral("thread %1 \"sleep\": T,").arg(pid))) << s(untraced);
    EXPECT_TRUE(untraced.contains(QLatin1String("  no stacks: ")) &&
                untraced.contains(QLatin1String("neither eu-stack nor gdb is installed")))
        << s(untraced);

    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.startsWith(QString::fromUtf8(kept.readAll())));
}

TEST(Diagnosis, SaysWhenTheProgramHasEnded)
{
    EXPECT_EQ(processReport(-1, QStringLiteral("the program")), QStringLiteral("the program: not running\n"));
    EXPECT_EQ(lastLines(QStringLiteral("/nonexistent/program.log"), 5),
              QStringLiteral("  (no file /nonexistent/program.log)\n"));
}

} // namespace harness_test

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
