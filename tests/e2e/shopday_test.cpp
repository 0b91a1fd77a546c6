// A day at the counter on a real X server: the program, copied into a folder
// of its own with a generated shop, runs maximised at 1024x768 under a window
// manager and is driven with the keyboard as a cashier drives it. After every
// step the window thread must go idle again: the program's CPU back near zero
// (and no wait for a processor, which is how a busy program shows on a loaded
// machine) within a bounded time, no turn of the event loop over 50 ms of the thread's
// CPU once the step's work is done (the program's own figures, ZV_TURN_METER;
// the step's own turns, a first paint or a query, are noted above 50 ms and
// fail above a second), and the screen still answering (the status bar's
// clock goes on). The rows the counter's operations wrote are checked in the
// database afterwards. A step after which the program no longer answers ends
// the run: the later tests are skipped.
//
// ZV_E2E_SCREEN=WxH runs on another screen size; ZV_E2E_KEEP=1 keeps the
// folder (the shop, the logs, the screenshots of a failure) after a passing run.

#include "activity.h"
#include "diagnosis.h"
#include "xsession.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>

namespace shopday_test
{

using namespace zv::e2e;

namespace
{

// What an idle window thread keeps to: no turn of its loop over this much of its CPU.
constexpr double TurnLimitMs = 50;
// A step's own turns (a window's first paint, its first query) may take
// longer; over this the screen stands still long enough for any cashier to see.
constexpr double StepTurnLimitMs = 1000;
// Idle: at most IdleTicks clock ticks (10 ms each) of the program's CPU in a
// window of this length, and no wait for a processor (activity.h).
constexpr int IdleWindowMs = 300;
// How long a step may keep the program busy before it counts as locked up.
constexpr int SettleLimitMs = 20000;
// How long the status bar's clock may stand still.
constexpr int ClockLimitMs = 3500;
// How long a window may take to come to the front.
constexpr int WindowLimitMs = 15000;

const QString Hint = QStringLiteral("提示");
const QString Reminder = QStringLiteral("提醒");
const QString MainTitle = QStringLiteral("Zelvan会员管理系统");
const QString LoginTitle = QStringLiteral("操作员登陆");

// One money column of the shop, as stored: ten-thousandths of a yuan.
constexpr qint64 Yuan = 10000;

// Everything the run shares: its folder, the screen and the program.
struct Run {
    QTemporaryDir dir;
    XSession x;
    ChildProcess program;
    qint64 meterSeen = 0;
    unsigned long mainWindow = 0;
    bool loggedIn = false;
    QString stoppedAt; // the step after which the program no longer answered
    int shots = 0;
    bool failed = false;

    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
    QString appFolder() const { return path(QStringLiteral("app")); }
    QString database() const { return QDir(appFolder()).filePath(QStringLiteral("zvmember.db")); }
    QString meter() const { return path(QStringLiteral("turns.txt")); }
    QString programLog() const { return path(QStringLiteral("program.log")); }
};
Run *run = nullptr;

QSqlDatabase shopDb()
{
    return QSqlDatabase::database(QStringLiteral("shop"));
}

// A statement of the test's own on the shop's file, executed.
QSqlQuery executed(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(shopDb());
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        ADD_FAILURE() << "the test's own query failed: " << q.lastError().text().toStdString() << "\n"
                      << sql.toStdString();
    return q;
}

// The rows of a statement, each as a map of column name to value.
QList<QVariantMap> rows(const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q = executed(sql, binds);
    QList<QVariantMap> out;
    while (q.next()) {
        QVariantMap row;
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i), q.value(i));
        out << row;
    }
    return out;
}

// The first column of the first row; of every row.
QVariant value(const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q = executed(sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

QStringList column(const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q = executed(sql, binds);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

std::string s(const QString &text)
{
    return text.toStdString();
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// A member the counter accepts: usable and not expired (an expiry date is
// refused from its first moment).
QString acceptedMember(const QString &alias = QStringLiteral("hyxx"))
{
    return QStringLiteral("%1.hyzt='可用' and (%1.dqrq is null or %1.dqrq='' or %1.dqrq>'%2')").arg(alias, today());
}

// Saves what the screen shows, for whoever looks into a failure.
QString screenshot(const QString &what)
{
    const QImage image = run->x.grab(QRect(QPoint(0, 0), run->x.screenSize()));
    const QString file = run->path(QStringLiteral("shot-%1-%2.png").arg(++run->shots).arg(what));
    return image.save(file) ? file : QString();
}

// A failure of the program's window: what the step saw, why (what the
// program, the window manager and the X server were doing, the screen, the
// logs and the last turns, also kept in a file of the run's folder), and that
// the steps after it cannot run on this program any more.
[[nodiscard]] ::testing::AssertionResult stopped(const QString &step, const QString &what)
{
    run->stoppedAt = step;
    Scene scene;
    scene.screen = &run->x;
    scene.program = run->program.pid();
    scene.programName = QStringLiteral("the program");
    scene.logs = {run->programLog(), QDir(run->appFolder()).filePath(QStringLiteral("zvmember.log"))};
    scene.turns = run->meter();
    scene.screenshot = screenshot(QStringLiteral("failure"));
    const QString report = diagnose(scene, run->path(QStringLiteral("why-%1.txt").arg(run->shots)));
    return ::testing::AssertionFailure() << s(step) << ": " << s(what) << "\n" << s(report);
}

::testing::AssertionResult alive(const QString &step)
{
    if (run->program.running())
        return ::testing::AssertionSuccess();
    // The report below holds the last lines of its log.
    return stopped(step, QStringLiteral("the program %1").arg(run->program.exitStatus()));
}

// The turns of the window thread the program wrote into the meter since the
// last look, and up to which point of the file they were read.
struct Turn {
    double cpuMs = 0;
    QString text;
    qint64 end = 0; // where its line ends in the file
};
QList<Turn> turnsSince(qint64 &seen)
{
    QList<Turn> out;
    QFile f(run->meter());
    if (!f.open(QIODevice::ReadOnly))
        return out;
    f.seek(seen);
    while (!f.atEnd()) {
        const QByteArray line = f.readLine();
        if (!line.endsWith('\n'))
            break;
        seen = f.pos();
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() >= 4)
            out << Turn{parts[0].toDouble(),
                        QStringLiteral("%1 ms of CPU (%2 ms in all) in %3 handling event %4")
                            .arg(QString::fromLatin1(parts[0]), QString::fromLatin1(parts[1]),
                                 QString::fromLatin1(parts[2]), QString::fromLatin1(parts[3])),
                        seen};
    }
    return out;
}

qint64 meterSize()
{
    return QFileInfo(run->meter()).size();
}

// The program's CPU goes back near zero within the limit. Returns where the
// meter stood when the quiet spell began.
::testing::AssertionResult idle(const QString &step, qint64 *quietFrom)
{
    QElapsedTimer waited;
    waited.start();
    Activity last;
    while (true) {
        const ::testing::AssertionResult up = alive(step);
        if (!up)
            return up;
        *quietFrom = meterSize();
        last = activityOver(run->program.pid(), IdleWindowMs);
        if (looksIdle(last))
            return ::testing::AssertionSuccess();
        if (waited.elapsed() > SettleLimitMs)
            return stopped(step, QStringLiteral("the program did not go idle: %1 s after the step it still used %2 % "
                                                "of a core, waited %3 ms of %4 for a processor and was ready to run "
                                                "at %5 % of the looks (an idle window uses near 0, does not wait and "
                                                "sleeps)")
                                     .arg(waited.elapsed() / 1000)
                                     .arg(last.cpuTicks * 100 * 1000 / (sysconf(_SC_CLK_TCK) * IdleWindowMs))
                                     .arg(qRound(last.waitedMs))
                                     .arg(IdleWindowMs)
                                     .arg(qRound(last.runnableShare * 100)));
    }
}

// The screen still answers: the clock in the main window's status bar goes on.
::testing::AssertionResult screenAnswers(const QString &step)
{
    const QRect window = run->x.geometry(run->mainWindow);
    if (window.isEmpty())
        return stopped(step, QStringLiteral("the main window is no longer on the screen"));
    const QRect statusBar(window.left(), window.bottom() - 19, window.width(), 16);
    const QImage first = run->x.grab(statusBar);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ClockLimitMs) {
        QThread::msleep(100);
        if (run->x.grab(statusBar) != first)
            return ::testing::AssertionSuccess();
    }
    return stopped(step, QStringLiteral("the screen stopped answering: the status bar's clock stood still for %1 s")
                             .arg(ClockLimitMs / 1000.0));
}

QString listed(const QList<Turn> &turns)
{
    QStringList lines;
    for (const Turn &t : turns)
        lines << t.text;
    return lines.join(QStringLiteral("\n  "));
}

// After a step: the program idle again and, where the main window is in
// front, the screen still answering; meanwhile no turn of the window thread
// over the limit. The step's own work (a window's first paint, a query) may
// take longer turns up to StepTurnLimitMs; those over the idle limit are noted.
::testing::AssertionResult settled(const QString &step, bool lookAtScreen = false)
{
    qint64 quietFrom = 0;
    ::testing::AssertionResult r = idle(step, &quietFrom);
    if (r && lookAtScreen)
        r = screenAnswers(step);
    if (!r)
        return r;
    qint64 seen = run->meterSeen;
    const QList<Turn> turns = turnsSince(seen);
    QList<Turn> stepTurns, idleTurns, tooLong;
    for (const Turn &t : turns)
        (t.end <= quietFrom ? stepTurns : idleTurns) << t;
    run->meterSeen = seen;
    for (const Turn &t : idleTurns)
        if (t.cpuMs > TurnLimitMs)
            tooLong << t;
    for (const Turn &t : stepTurns)
        if (t.cpuMs > StepTurnLimitMs)
            tooLong << t;
    if (!tooLong.isEmpty())
        return stopped(step, QStringLiteral("the window thread held up the screen: %1 turn(s) of its event loop too "
                                            "long:\n  %2")
                                 .arg(tooLong.size())
                                 .arg(listed(tooLong)));
    QList<Turn> noted;
    for (const Turn &t : stepTurns)
        if (t.cpuMs > TurnLimitMs)
            noted << t;
    if (!noted.isEmpty())
        std::printf("note: %s: %s\n", qPrintable(step), qPrintable(listed(noted)));
    return r;
}

bool isMainTitle(const QString &title)
{
    return title.startsWith(MainTitle);
}

// Waits until a window of that title is in front (the main window: MainTitle).
::testing::AssertionResult inFront(const QString &step, const QString &title, int limitMs = WindowLimitMs)
{
    QElapsedTimer waited;
    waited.start();
    QString shown;
    while (true) {
        shown = run->x.activeTitle();
        if (shown == title || (title == MainTitle && isMainTitle(shown)))
            return ::testing::AssertionSuccess();
        const ::testing::AssertionResult up = alive(step);
        if (!up)
            return up;
        if (waited.elapsed() > limitMs)
            break;
        QThread::msleep(30);
    }
    return stopped(step, QStringLiteral("expected the window \"%1\" in front within %2 s, but \"%3\" is there")
                             .arg(title)
                             .arg(limitMs / 1000)
                             .arg(shown));
}

// Back at the main window and settled, the screen answering.
::testing::AssertionResult backAtCounter(const QString &step)
{
    ::testing::AssertionResult r = inFront(step, MainTitle);
    return r ? settled(step, true) : r;
}

// Answers Yes to the questions a save asks ("提醒", "提示") until the window
// that saves has closed and the main window is in front again.
::testing::AssertionResult confirmUntilBack(const QString &step)
{
    for (int asked = 0; asked < 4; ++asked) {
        const ::testing::AssertionResult still = settled(step);
        if (!still)
            return still;
        // On a loaded machine the window manager brings a box to the front
        // some moments after the program has shown it.
        QString shown = run->x.activeTitle();
        QElapsedTimer coming;
        coming.start();
        while (!isMainTitle(shown) && shown != Hint && shown != Reminder && coming.elapsed() < WindowLimitMs) {
            QThread::msleep(30);
            shown = run->x.activeTitle();
        }
        if (isMainTitle(shown))
            return settled(step, true);
        if (shown != Hint && shown != Reminder)
            return stopped(step,
                           QStringLiteral("expected a question or the main window, but \"%1\" is in front").arg(shown));
        run->x.key(QStringLiteral("alt+y"));
        QElapsedTimer waited;
        waited.start();
        while (run->x.activeTitle() == shown && waited.elapsed() < WindowLimitMs)
            QThread::msleep(30);
    }
    return stopped(step, QStringLiteral("the save kept asking questions"));
}

// A failure that leaves the program answering: what the step saw, and the screen.
std::string seen(const QString &step, const QString &what)
{
    return s(step) + ": " + s(what) + "\n(screen: " + s(screenshot(QStringLiteral("failure"))) + ")";
}

// Skips a test when an earlier one left the program without an answer.
#define REQUIRE_PROGRAM()                                                                                              \
    do {                                                                                                               \
        if (!run)                                                                                                      \
            GTEST_SKIP() << "the program did not start";                                                               \
        if (!run->stoppedAt.isEmpty())                                                                                 \
            GTEST_SKIP() << "the program stopped answering at: " << s(run->stoppedAt);                                 \
    } while (0)

// Copies the built program into a folder of its own with a generated shop, and
// starts it on a screen of its own with its own temporary folder.
class ShopEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        run = new Run;
        ASSERT_TRUE(run->dir.isValid());
        run->dir.setAutoRemove(false);
        std::printf("the run's folder: %s\n", qPrintable(run->dir.path()));
        const QString app = run->appFolder();
        ASSERT_TRUE(QDir().mkpath(app));
        for (const QString &name : {QStringLiteral("home"), QStringLiteral("tmp"), QStringLiteral("run")})
            ASSERT_TRUE(QDir().mkpath(run->path(name)));
        QFile::setPermissions(run->path(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // The program and the modules it loads from beside itself.
        const QFileInfo program(QStringLiteral(ZV_PROGRAM_PATH));
        ASSERT_TRUE(QFile::copy(program.filePath(), QDir(app).filePath(program.fileName())));
        for (const QFileInfo &module : program.dir().entryInfoList({QStringLiteral("*.so")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(module.filePath(), QDir(app).filePath(module.fileName())));

        QProcess gen;
        gen.setProcessChannelMode(QProcess::MergedChannels);
        // Ten years up to today: the lists that start at a recent date have rows.
        gen.start(QStringLiteral(ZV_GEN_SHOP_PATH),
                  {QStringLiteral("--scale"), QStringLiteral("0.01"), QStringLiteral("--seed"), QStringLiteral("7"),
                   QStringLiteral("--end"), today(), run->database()});
        ASSERT_TRUE(gen.waitForFinished(120000) && gen.exitCode() == 0) << gen.readAll().toStdString();

        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shop"));
        db.setDatabaseName(run->database());
        ASSERT_TRUE(db.open()) << s(db.lastError().text());
        // No receipt printer on this machine, and the first window after the
        // login is the main window: the start-up reminders are off.
        QSqlQuery settings(db);
        ASSERT_TRUE(settings.exec(QStringLiteral("update baseset set isprintxiaopiao=0, mrsjtx_alert=0, rz_alert=0")))
            << s(settings.lastError().text());

        QSize size(1024, 768);
        const QStringList wanted = qEnvironmentVariable("ZV_E2E_SCREEN").split(QLatin1Char('x'));
        if (wanted.size() == 2)
            size = QSize(wanted[0].toInt(), wanted[1].toInt());
        QString error;
        ASSERT_TRUE(run->x.start(size, run->dir.path(), &error)) << s(error);
        // Out of the way of every window, so that nothing is shown as hovered.
        run->x.movePointer(size.width() - 1, size.height() / 2);

        QStringList env = run->x.environment();
        env << QStringLiteral("PATH=") + qEnvironmentVariable("PATH") << QStringLiteral("LANG=C.UTF-8")
            << QStringLiteral("HOME=") + run->path(QStringLiteral("home"))
            << QStringLiteral("TMPDIR=") + run->path(QStringLiteral("tmp"))
            << QStringLiteral("XDG_RUNTIME_DIR=") + run->path(QStringLiteral("run"))
            // No session bus. Without an address the accessibility bridge's
            // libdbus would start one with dbus-launch where dbus-x11 is
            // installed, a daemon that outlives the run.
            << QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=") + run->path(QStringLiteral("run/bus"))
            << QStringLiteral("QT_QPA_PLATFORM=xcb") << QStringLiteral("ZV_TURN_METER=") + run->meter();
        ASSERT_TRUE(run->program.start(QDir(app).filePath(program.fileName()), {}, env, app, run->programLog()))
            << s(run->program.exitStatus());
        ASSERT_TRUE(inFront(QStringLiteral("start"), LoginTitle, 60000));
        ASSERT_TRUE(settled(QStringLiteral("start")));
    }

    void TearDown() override
    {
        if (!run)
            return;
        run->program.stop();
        QSqlDatabase::database(QStringLiteral("shop")).close();
        QSqlDatabase::removeDatabase(QStringLiteral("shop"));
        const bool keep = run->failed || !run->stoppedAt.isEmpty() || qEnvironmentVariableIntValue("ZV_E2E_KEEP");
        run->dir.setAutoRemove(!keep);
        if (keep)
            std::printf("kept the run's folder: %s\n", qPrintable(run->dir.path()));
        delete run;
        run = nullptr;
    }
};

class ShopDay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_PROGRAM();
        if (!run->loggedIn)
            logIn();
    }
    void TearDown() override
    {
        if (HasFailure() && run)
            run->failed = true;
    }

    // The delivered operator and password; the operator list starts on it.
    static void logIn()
    {
        const QString step = QStringLiteral("login as 系统管理员");
        run->x.key(QStringLiteral("Tab"));
        run->x.type(QStringLiteral("888"));
        run->x.key(QStringLiteral("Return"));
        ASSERT_TRUE(inFront(step, MainTitle, 60000));
        run->mainWindow = run->x.activeWindow();
        ASSERT_TRUE(settled(step, true));
        run->loggedIn = true;
    }

    // The counter's look-up: the panel cleared (F6), the text typed, Enter.
    // expectBox: the look-up refuses with a message box (true), shows the
    // member (false), or either (nullopt); a box is closed with Enter.
    static void lookUp(const QString &step, const QString &text, std::optional<bool> expectBox)
    {
        run->x.key(QStringLiteral("F6"));
        if (text.isEmpty()) {
            // The walk-in member.
            run->x.key(QStringLiteral("Home"));
        } else {
            run->x.type(text);
            run->x.key(QStringLiteral("Return"));
        }
        // A refusal's box stands over the main window; the clock still shows below it.
        ASSERT_TRUE(settled(step, true));
        const QString shown = run->x.activeTitle();
        const bool box = shown == Hint;
        if (!box && !isMainTitle(shown))
            FAIL() << stopped(step, QStringLiteral("\"%1\" came to the front").arg(shown)).message();
        if (expectBox && *expectBox != box)
            FAIL() << stopped(step, box ? QStringLiteral("the look-up was refused with a message box")
                                        : QStringLiteral("the look-up showed a member where none should be shown"))
                          .message();
        if (box) {
            run->x.key(QStringLiteral("Return"));
            ASSERT_TRUE(inFront(step, MainTitle));
            ASSERT_TRUE(settled(step));
        }
    }
};

struct LookUp {
    QString kind;
    QString text; // empty: the walk-in key Home
    std::optional<bool> box;
};

// Fifty look-ups of every kind the cashier makes, from the shop's own members.
QList<LookUp> lookUpPlan()
{
    const QString accepted = acceptedMember();
    QList<QList<LookUp>> kinds;
    // Exact card numbers, first of the members with the most bills.
    QList<LookUp> cards;
    for (const QString &card : column(QStringLiteral("select hykh from hyxx where hykh<>'0000' and %1 order by "
                                                     "(select count(*) from xfxx where xfxx.hykh=hyxx.hykh) desc, id "
                                                     "limit 4")
                                          .arg(accepted)))
        cards << LookUp{QStringLiteral("card number of a member with many bills"), card, false};
    for (const QString &card :
         column(QStringLiteral("select hykh from hyxx where hykh<>'0000' and %1 and id%397=3 order by id limit 8")
                    .arg(accepted)))
        cards << LookUp{QStringLiteral("card number"), card, false};
    kinds << cards;
    QList<LookUp> initials;
    for (const QString &pyjm : column(
             QStringLiteral("select pyjm from hyxx where hykh<>'0000' and pyjm<>'' and id%613=5 order by id limit 10")))
        initials << LookUp{QStringLiteral("pinyin initials"), pyjm, std::nullopt};
    kinds << initials;
    QList<LookUp> names;
    const QStringList full =
        column(QStringLiteral("select hyxm from hyxx where hykh<>'0000' and length(hyxm)>=3 and id%301=7 order by id "
                              "limit 10"));
    for (int i = 0; i < full.size(); ++i)
        names << LookUp{QStringLiteral("part of a name"), i % 2 ? full[i].right(2) : full[i].left(1), std::nullopt};
    kinds << names;
    QList<LookUp> unknown;
    for (const QString &text : {QStringLiteral("9999999"), QStringLiteral("QQQQ"), QStringLiteral("无此会员"),
                                QStringLiteral("00000000"), QStringLiteral("ZZZZZZZZ")})
        if (value(QStringLiteral("select count(*) from hyxx where hykh=? or pyjm=? or hyxm like ?"),
                  {text, text, QStringLiteral("%") + text + QStringLiteral("%")})
                .toInt() == 0)
            unknown << LookUp{QStringLiteral("unknown"), text, true};
    kinds << unknown;
    QList<LookUp> refused;
    for (const QString &card : column(QStringLiteral("select hykh from hyxx where hyzt='可用' and dqrq<>'' and "
                                                     "dqrq<='%1' order by id limit 4")
                                          .arg(today())))
        refused << LookUp{QStringLiteral("card number of an expired member"), card, true};
    for (const QString &card : column(QStringLiteral("select hykh from hyxx where hyzt<>'可用' order by id limit 3")))
        refused << LookUp{QStringLiteral("card number of a card not usable"), card, true};
    kinds << refused;
    QList<LookUp> walkIn;
    for (int i = 0; i < 3; ++i)
        walkIn << LookUp{QStringLiteral("the walk-in key Home"), QString(), false}
               << LookUp{QStringLiteral("the walk-in card"), QStringLiteral("0000"), false};
    kinds << walkIn;
    // The kinds in turn, so that each kind comes early and often.
    QList<LookUp> plan;
    for (int i = 0; plan.size() < 50; ++i) {
        bool any = false;
        for (const QList<LookUp> &kind : kinds)
            if (i < kind.size() && plan.size() < 50) {
                plan << kind[i];
                any = true;
            }
        if (!any)
            break;
    }
    return plan;
}

TEST_F(ShopDay, LogsIn)
{
    EXPECT_TRUE(run->loggedIn);
}

TEST_F(ShopDay, LooksUpFiftyMembersOfEveryKind)
{
    const QList<LookUp> plan = lookUpPlan();
    ASSERT_EQ(plan.size(), 50);
    for (int i = 0; i < plan.size(); ++i) {
        const LookUp &l = plan[i];
        const QString step = QStringLiteral("look-up %1 of 50 (%2%3)")
                                 .arg(i + 1)
                                 .arg(l.kind, l.text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(l.text));
        ASSERT_NO_FATAL_FAILURE(lookUp(step, l.text, l.box));
    }
}

// A member's figures and the stock of some goods, to compare before and after an operation.
struct Member {
    QString card;
    qint64 balance = 0, visits = 0, total = 0, points = 0;
    qint64 lastBill = 0; // the highest bill id of the member
};
Member member(const QString &card)
{
    const QList<QVariantMap> r =
        rows(QStringLiteral("select knye_cs,xfcs,ljxf,hyjf,(select coalesce(max(id),0) from xfxx where "
                            "xfxx.hykh=hyxx.hykh) last from hyxx where hykh=?"),
             {card});
    if (r.isEmpty())
        return {};
    return {card,
            r[0][QStringLiteral("knye_cs")].toLongLong(),
            r[0][QStringLiteral("xfcs")].toLongLong(),
            r[0][QStringLiteral("ljxf")].toLongLong(),
            r[0][QStringLiteral("hyjf")].toLongLong(),
            r[0][QStringLiteral("last")].toLongLong()};
}

struct Stock {
    qint64 received = 0; // sprkinfo.rksl
    qint64 onHand = 0;   // kcxx.kcsl
    bool operator==(const Stock &o) const { return received == o.received && onHand == o.onHand; }
};
void PrintTo(const Stock &stock, std::ostream *os)
{
    *os << "received " << stock.received << ", on hand " << stock.onHand;
}
QMap<QString, Stock> stock(const QStringList &goods)
{
    QMap<QString, Stock> out;
    for (const QString &g : goods)
        out[g] = {value(QStringLiteral("select rksl from sprkinfo where spid=?"), {g}).toLongLong(),
                  value(QStringLiteral("select kcsl from kcxx where bh=?"), {g}).toLongLong()};
    return out;
}

// The bills written for a member after the one it had before.
QList<QVariantMap> newBills(const Member &before)
{
    return rows(QStringLiteral("select * from xfxx where hykh=? and id>? order by id"), {before.card, before.lastBill});
}

// The stored-value member the sale and the return are made for: no
// password, a few bills, a balance that pays for the goods, and no offer that
// pays money back onto the card.
QString saleMember()
{
    return value(QStringLiteral("select hykh from hyxx where hyklx='储值卡' and hypass='' and %1 and "
                                "coalesce((select yhzl_type from czjcset where yhmc=hyxx.czjcyhms),0)<>1 and "
                                "(select count(*) from xfxx where xfxx.hykh=hyxx.hykh) between 1 and 3 "
                                "order by knye_cs desc, id limit 1")
                     .arg(acceptedMember()))
        .toString();
}

// Goods the counter finds by their number alone, with stock to sell.
QStringList saleGoods(int count)
{
    return column(QStringLiteral("select spid from sprkinfo where rksl>=3 and spid in (select bh from kcxx) and spid "
                                 "not in (select sptm from sprkinfo where sptm is not null) group by spid having "
                                 "count(*)=1 order by spid limit ?"),
                  {count});
}

QStringList billGoods(const QString &bill)
{
    return column(QStringLiteral("select spid from xfsp where xfid=? order by id"), {bill});
}

TEST_F(ShopDay, SellsThirtyLinesToAStoredValueCard)
{
    const QString card = saleMember();
    const QStringList goods = saleGoods(30);
    ASSERT_FALSE(card.isEmpty());
    ASSERT_EQ(goods.size(), 30);
    const Member before = member(card);
    const QMap<QString, Stock> stockBefore = stock(goods);

    ASSERT_NO_FATAL_FAILURE(lookUp(QStringLiteral("sale: look-up of member %1").arg(card), card, false));
    run->x.key(QStringLiteral("F2"));
    ASSERT_TRUE(inFront(QStringLiteral("sale: F2"), QStringLiteral("新增会员消费")));
    ASSERT_TRUE(settled(QStringLiteral("sale: F2")));
    for (int i = 0; i < goods.size(); ++i) {
        const QString step = QStringLiteral("sale: goods line %1 of 30 (\"%2\")").arg(i + 1).arg(goods[i]);
        run->x.type(goods[i]);
        run->x.key(QStringLiteral("Return"));
        ASSERT_TRUE(settled(step));
        ASSERT_TRUE(inFront(step, QStringLiteral("新增会员消费"), 0));
    }
    run->x.key(QStringLiteral("F5"));
    ASSERT_TRUE(confirmUntilBack(QStringLiteral("sale: F5 and its questions")));

    const QList<QVariantMap> bills = newBills(before);
    ASSERT_EQ(bills.size(), 1);
    const QVariantMap bill = bills.first();
    const QString number = bill[QStringLiteral("xfid")].toString();
    const qint64 paid = bill[QStringLiteral("xfje")].toLongLong();
    QStringList sold = billGoods(number);
    sold.sort();
    EXPECT_EQ(sold, goods) << "the bill's lines";
    EXPECT_EQ(value(QStringLiteral("select count(*) from xfsp where xfid=? and sl<>1"), {number}).toInt(), 0);
    EXPECT_EQ(bill[QStringLiteral("ysje")].toLongLong(),
              value(QStringLiteral("select sum(hjje) from xfsp where xfid=?"), {number}).toLongLong());
    const qint64 points = bill[QStringLiteral("sdjf")].toLongLong();
    EXPECT_EQ(points, value(QStringLiteral("select sum(sdjf) from xfsp where xfid=?"), {number}).toLongLong());
    // The amount received is the amount due in yuan and fen.
    EXPECT_LE(std::abs(paid - bill[QStringLiteral("ysje")].toLongLong()), Yuan / 200);
    const qint64 fromCard = std::min(paid, before.balance);
    EXPECT_EQ(bill[QStringLiteral("czk")].toLongLong(), fromCard);

    const Member after = member(card);
    EXPECT_EQ(after.balance, before.balance - fromCard);
    EXPECT_EQ(after.visits, before.visits + 1);
    EXPECT_EQ(after.total, before.total + paid);
    EXPECT_EQ(after.points, before.points + points);
    const QMap<QString, Stock> stockAfter = stock(goods);
    for (const QString &g : goods)
        EXPECT_EQ(stockAfter[g], (Stock{stockBefore[g].received - 1, stockBefore[g].onHand - 1})) << s(g);
    if (points > 0) {
        EXPECT_EQ(value(QStringLiteral("select count(*) from hyjfinfo where hykh=? and jf=? and remark like ?"),
                        {card, points, QStringLiteral("%") + number + QStringLiteral("%")})
                      .toInt(),
                  1);
    }
}

TEST_F(ShopDay, TakesAReturnOfThreeGoodsInCash)
{
    const QString card = saleMember();
    ASSERT_FALSE(card.isEmpty());
    const Member before = member(card);
    const QString lastBill =
        value(QStringLiteral("select xfid from xfxx where hykh=? and xfje>0 order by id desc limit 1"), {card})
            .toString();
    QStringList goods = billGoods(lastBill).mid(0, 3);
    goods.removeDuplicates();
    ASSERT_FALSE(goods.isEmpty());
    const QMap<QString, Stock> stockBefore = stock(goods);

    ASSERT_NO_FATAL_FAILURE(lookUp(QStringLiteral("return: look-up of member %1").arg(card), card, false));
    // 基础数据 / 消费记录 / 会员退货; a stored-value card's password first (none: an empty box).
    run->x.keys({QStringLiteral("alt+b"), QStringLiteral("x"), QStringLiteral("t")});
    ASSERT_TRUE(inFront(QStringLiteral("return: menu"), QStringLiteral("输入密码")));
    ASSERT_TRUE(settled(QStringLiteral("return: password")));
    run->x.key(QStringLiteral("Return"));
    ASSERT_TRUE(inFront(QStringLiteral("return: password"), QStringLiteral("会员退货")));
    ASSERT_TRUE(settled(QStringLiteral("return: form")));
    for (const QString &g : goods) {
        const QString step = QStringLiteral("return: goods \"%1\"").arg(g);
        run->x.type(g);
        run->x.key(QStringLiteral("Return"));
        ASSERT_TRUE(settled(step));
        ASSERT_TRUE(inFront(step, QStringLiteral("会员退货"), 0));
    }
    run->x.key(QStringLiteral("F5"));
    ASSERT_TRUE(confirmUntilBack(QStringLiteral("return: F5 and its questions")));

    const QList<QVariantMap> bills = newBills(before);
    ASSERT_EQ(bills.size(), 1);
    const QVariantMap bill = bills.first();
    const QString number = bill[QStringLiteral("xfid")].toString();
    const qint64 refund = -bill[QStringLiteral("xfje")].toLongLong();
    const qint64 points = bill[QStringLiteral("sdjf")].toLongLong();
    EXPECT_GT(refund, 0);
    EXPECT_EQ(bill[QStringLiteral("xj")].toLongLong(), -refund) << "refunded in cash";
    EXPECT_TRUE(bill[QStringLiteral("czk")].isNull());
    EXPECT_EQ(bill[QStringLiteral("ysje")].toLongLong(),
              value(QStringLiteral("select sum(hjje) from xfsp where xfid=?"), {number}).toLongLong());
    EXPECT_EQ(value(QStringLiteral("select count(*) from xfsp where xfid=? and sl=-1"), {number}).toInt(),
              goods.size());
    const Member after = member(card);
    EXPECT_EQ(after.balance, before.balance) << "a cash refund leaves the card alone";
    EXPECT_EQ(after.visits, before.visits + 1);
    EXPECT_EQ(after.total, before.total - refund);
    EXPECT_EQ(after.points, before.points + points);
    const QMap<QString, Stock> stockAfter = stock(goods);
    for (const QString &g : goods)
        EXPECT_EQ(stockAfter[g], (Stock{stockBefore[g].received + 1, stockBefore[g].onHand + 1})) << s(g);
}

TEST_F(ShopDay, UsesACountCardOnce)
{
    const QString card =
        value(QStringLiteral("select hykh from hyxx where hyklx='计次卡' and hypass='' and %1 and knye_cs>=? and "
                             "(select count(*) from xfxx where xfxx.hykh=hyxx.hykh)<=3 order by id limit 1")
                  .arg(acceptedMember()),
              {2 * Yuan})
            .toString();
    ASSERT_FALSE(card.isEmpty());
    const Member before = member(card);

    ASSERT_NO_FATAL_FAILURE(lookUp(QStringLiteral("count card: look-up of member %1").arg(card), card, false));
    run->x.key(QStringLiteral("F2"));
    ASSERT_TRUE(inFront(QStringLiteral("count card: F2"), QStringLiteral("计次卡消费")));
    ASSERT_TRUE(settled(QStringLiteral("count card: form")));
    // One use, the default points per use: 确定(&O), then the confirmation.
    run->x.key(QStringLiteral("alt+o"));
    ASSERT_TRUE(confirmUntilBack(QStringLiteral("count card: save")));

    const QList<QVariantMap> bills = newBills(before);
    ASSERT_EQ(bills.size(), 1);
    const QVariantMap bill = bills.first();
    EXPECT_EQ(bill[QStringLiteral("xfje")].toLongLong(), 1 * Yuan) << "one use";
    EXPECT_EQ(value(QStringLiteral("select count(*) from xfsp where xfid=?"), {bill[QStringLiteral("xfid")]}).toInt(),
              0);
    const Member after = member(card);
    EXPECT_EQ(after.balance, before.balance - 1 * Yuan) << "one use less";
    EXPECT_EQ(after.visits, before.visits + 1);
    EXPECT_EQ(after.total, before.total);
    EXPECT_EQ(after.points, before.points + bill[QStringLiteral("sdjf")].toLongLong());
}

TEST_F(ShopDay, DeletesAMembersNewestSale)
{
    // A member of a few bills, the newest a sale with goods, not one of the other steps' members.
    const QString card =
        value(QStringLiteral("select hykh from hyxx where hyklx in ('储值卡','折扣卡') and hykh<>'0000' and %1 and "
                             "hykh<>? and (select count(*) from xfxx where xfxx.hykh=hyxx.hykh) between 2 and 4 and "
                             "(select xfje from xfxx where xfxx.hykh=hyxx.hykh order by id desc limit 1)>0 and "
                             "(select count(*) from xfsp where xfsp.xfid=(select xfid from xfxx where "
                             "xfxx.hykh=hyxx.hykh order by id desc limit 1))>0 order by id desc limit 1")
                  .arg(acceptedMember()),
              {saleMember()})
            .toString();
    ASSERT_FALSE(card.isEmpty());
    const Member before = member(card);
    const QVariantMap bill =
        rows(QStringLiteral("select * from xfxx where hykh=? order by id desc limit 1"), {card}).value(0);
    const QString number = bill[QStringLiteral("xfid")].toString();
    QMap<QString, qint64> quantities;
    for (const QVariantMap &line : rows(QStringLiteral("select spid,sl from xfsp where xfid=?"), {number}))
        quantities[line[QStringLiteral("spid")].toString()] += line[QStringLiteral("sl")].toLongLong();
    const QMap<QString, Stock> stockBefore = stock(quantities.keys());
    const bool discountCard =
        value(QStringLiteral("select hyklx from hyxx where hykh=?"), {card}).toString() == QStringLiteral("折扣卡");

    ASSERT_NO_FATAL_FAILURE(lookUp(QStringLiteral("deletion: look-up of member %1").arg(card), card, false));
    // 基础数据 / 消费记录 / 删除消费 on the selected bill, the newest; then the question.
    run->x.keys({QStringLiteral("alt+b"), QStringLiteral("x"), QStringLiteral("d")});
    ASSERT_TRUE(inFront(QStringLiteral("deletion: menu"), Hint));
    ASSERT_TRUE(confirmUntilBack(QStringLiteral("deletion: question")));

    EXPECT_EQ(value(QStringLiteral("select count(*) from xfxx where xfid=?"), {number}).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from xfsp where xfid=?"), {number}).toInt(), 0);
    const qint64 paid = bill[QStringLiteral("xfje")].toLongLong();
    const qint64 points = bill[QStringLiteral("sdjf")].toLongLong();
    const Member after = member(card);
    EXPECT_EQ(after.balance, before.balance + (discountCard ? 0 : paid));
    EXPECT_EQ(after.visits, before.visits - 1);
    EXPECT_EQ(after.total, before.total - paid);
    EXPECT_EQ(after.points, before.points - points);
    const QMap<QString, Stock> stockAfter = stock(quantities.keys());
    for (auto it = quantities.cbegin(); it != quantities.cend(); ++it)
        EXPECT_EQ(stockAfter[it.key()],
                  (Stock{stockBefore[it.key()].received + it.value(), stockBefore[it.key()].onHand + it.value()}))
            << s(it.key());
    EXPECT_EQ(value(QStringLiteral("select count(*) from hyjfinfo where hykh=? and jf=? and remark like ?"),
                    {card, -points, QStringLiteral("%") + number + QStringLiteral("%")})
                  .toInt(),
              1);
}

// The X server sends the keys to the main window. Where nothing has them (the
// window manager gave them to a window that was closing), a click on the
// status bar gives them back, so that the later steps can run.
::testing::AssertionResult keyboardAtMainWindow(const QString &step)
{
    QElapsedTimer waited;
    waited.start();
    while (run->x.keyboardWindow() != run->mainWindow) {
        const ::testing::AssertionResult up = alive(step);
        if (!up)
            return up;
        if (waited.elapsed() > WindowLimitMs) {
            const QString report = run->x.windowsReport();
            const QString shot = screenshot(QStringLiteral("keyboard"));
            const QRect window = run->x.geometry(run->mainWindow);
            run->x.click(QPoint(window.left() + 90, window.bottom() - 10));
            return ::testing::AssertionFailure() << s(step) << ": the main window is not given the keys within "
                                                 << WindowLimitMs / 1000 << " s: typing and the hot keys go nowhere\n"
                                                 << s(report) << "(screen: " << s(shot) << ")";
        }
        QThread::msleep(30);
    }
    return ::testing::AssertionSuccess();
}

// A stored-value member without password, not the sale's: the checkout's
// sales and the transfer's payer.
QString checkoutMember()
{
    return value(QStringLiteral("select hykh from hyxx where hyklx='储值卡' and hypass='' and %1 and hykh<>? and "
                                "coalesce((select yhzl_type from czjcset where yhmc=hyxx.czjcyhms),0)<>1 "
                                "order by knye_cs desc, id limit 1")
                     .arg(acceptedMember()),
                 {saleMember()})
        .toString();
}

// Sales through the checkout (会员结帐), one after the other from the keyboard
// alone: each save closes its question, the checkout and the sale form at
// once, and the main window has the keys again for the next.
TEST_F(ShopDay, SellsThroughTheCheckoutFiveTimesFromTheKeyboard)
{
    const QString card = checkoutMember();
    const QStringList goods = saleGoods(5);
    ASSERT_FALSE(card.isEmpty());
    ASSERT_EQ(goods.size(), 5);
    const Member before = member(card);
    executed(QStringLiteral("update baseset set hyxf_money_select=1"), {});
    struct Direct {
        ~Direct() { executed(QStringLiteral("update baseset set hyxf_money_select=0"), {}); }
    } direct;
    for (int i = 0; i < goods.size(); ++i) {
        const QString step = QStringLiteral("checkout %1 of 5").arg(i + 1);
        ASSERT_NO_FATAL_FAILURE(lookUp(step + QStringLiteral(": look-up of member ") + card, card, false));
        run->x.key(QStringLiteral("F2"));
        ASSERT_TRUE(inFront(step + QStringLiteral(": F2"), QStringLiteral("新增会员消费")));
        ASSERT_TRUE(settled(step + QStringLiteral(": F2")));
        run->x.type(goods[i]);
        run->x.key(QStringLiteral("Return"));
        ASSERT_TRUE(settled(step + QStringLiteral(": goods line")));
        run->x.key(QStringLiteral("F5"));
        ASSERT_TRUE(inFront(step + QStringLiteral(": F5"), QStringLiteral("会员结帐")));
        ASSERT_TRUE(settled(step + QStringLiteral(": F5")));
        // The due stands as tendered; Enter saves, the question is answered Yes.
        run->x.key(QStringLiteral("Return"));
        ASSERT_TRUE(inFront(step + QStringLiteral(": Enter"), Hint));
        ASSERT_TRUE(settled(step + QStringLiteral(": the question")));
        run->x.key(QStringLiteral("alt+y"));
        ASSERT_TRUE(keyboardAtMainWindow(step + QStringLiteral(": saved")));
        ASSERT_TRUE(backAtCounter(step + QStringLiteral(": saved")));
    }
    const QList<QVariantMap> bills = newBills(before);
    ASSERT_EQ(bills.size(), goods.size());
    const Member after = member(card);
    qint64 paid = 0;
    for (const QVariantMap &bill : bills) {
        // The due is what is stored, paid from the card.
        EXPECT_EQ(bill[QStringLiteral("xfje")], bill[QStringLiteral("czk")]);
        paid += bill[QStringLiteral("xfje")].toLongLong();
    }
    EXPECT_EQ(after.balance, before.balance - paid);
    EXPECT_EQ(after.visits, before.visits + goods.size());
}

// The transfer left with Esc closes with its password window at once; the
// main window has the keys again each time, and nothing was booked.
TEST_F(ShopDay, LeavesTheTransferWithEscFiveTimes)
{
    const QString card = checkoutMember();
    ASSERT_FALSE(card.isEmpty());
    const QVariant recharges = value(QStringLiteral("select count(*) from chongzhi"));
    for (int i = 0; i < 5; ++i) {
        const QString step = QStringLiteral("transfer %1 of 5").arg(i + 1);
        // 会员业务 / 会员转帐, the paying member's card and its empty password.
        run->x.keys({QStringLiteral("alt+m"), QStringLiteral("z")});
        ASSERT_TRUE(inFront(step + QStringLiteral(": menu"), QStringLiteral("请输入准备转帐的会员密码")));
        ASSERT_TRUE(settled(step + QStringLiteral(": menu")));
        run->x.type(card);
        run->x.key(QStringLiteral("Return"));
        ASSERT_TRUE(settled(step + QStringLiteral(": paying member")));
        run->x.key(QStringLiteral("alt+o"));
        ASSERT_TRUE(inFront(step + QStringLiteral(": password"), QStringLiteral("会员转帐")));
        ASSERT_TRUE(settled(step + QStringLiteral(": password")));
        run->x.key(QStringLiteral("Escape"));
        ASSERT_TRUE(keyboardAtMainWindow(step + QStringLiteral(": Esc")));
        ASSERT_TRUE(backAtCounter(step + QStringLiteral(": Esc")));
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from chongzhi")), recharges);
}

// What the cashier does in a window: keys, text, or waiting for a window to
// come to the front (and settle).
struct Act {
    enum Kind { Keys, Text, TextOf, Front, Click } kind;
    QString arg; // TextOf: the statement whose first value is typed
    QPoint at;   // Click: in the window, from the top left of its inside
};
Act keys(const QString &chords)
{
    return {Act::Keys, chords, {}};
}
Act text(const QString &typed)
{
    return {Act::Text, typed, {}};
}
Act front(const QString &title)
{
    return {Act::Front, title, {}};
}
// A value of the shop, typed.
Act textOf(const QString &sql)
{
    return {Act::TextOf, sql, {}};
}
// Where a box can only be reached with the pointer (the list keeps the Tab key).
Act click(int x, int y)
{
    return {Act::Click, {}, {x, y}};
}
QString downs(int n)
{
    return QStringList(n, QStringLiteral("Down")).join(QLatin1Char(' '));
}

// The search dialog of a query list: the n-th criterion, a text to look for, 查询(&S).
QList<Act> criterion(const QString &dialog, int n, const Act &typed)
{
    return {keys(QStringLiteral("alt+s")), front(dialog), keys(downs(n) + QStringLiteral(" Tab Tab")), typed,
            keys(QStringLiteral("alt+s"))};
}
QList<Act> criterion(const QString &dialog, int n, const QString &typed)
{
    return criterion(dialog, n, text(typed));
}
// The n-th criterion, a number one: the m-th comparison and a value.
QList<Act> comparison(const QString &dialog, int n, int m, const QString &typed)
{
    return {keys(QStringLiteral("alt+s")), front(dialog),
            keys(downs(n) + QStringLiteral(" Tab Tab ") + downs(m) + QStringLiteral(" Tab")), text(typed),
            keys(QStringLiteral("alt+s"))};
}
// A search dialog of boxes: keys to the box, its text, 查询(&S).
QList<Act> boxes(const QString &dialog, const QString &toBox, const Act &typed)
{
    QList<Act> acts{keys(QStringLiteral("alt+s")), front(dialog)};
    if (!toBox.isEmpty())
        acts << keys(toBox);
    return acts << typed << keys(QStringLiteral("alt+s"));
}
QList<Act> boxes(const QString &dialog, const QString &toBox, const QString &typed)
{
    return boxes(dialog, toBox, text(typed));
}

struct QueryWindow {
    const char *id; // the test's name
    QString title;
    QString menu; // the keys that open it
    QList<Act> search;
    bool searchShows = true; // the search changes what the window shows
};

void PrintTo(const QueryWindow &w, std::ostream *os)
{
    *os << w.id;
}

const QString Find = QStringLiteral("查询");
const QString FindAlso = QStringLiteral("查找");
const QString NextPage = QStringLiteral("ctrl+Tab");

// Every statistics and query window of the menus, and how the cashier searches in each.
QList<QueryWindow> queryWindows()
{
    return {
        // 统计查询(&T)
        {"SupplierSupplyAndAccounts",
         QStringLiteral("供货商供货情况及帐务查询"),
         QStringLiteral("alt+t g"),
         {keys(QStringLiteral("Tab space")), front(Find), text(QStringLiteral("0001")), keys(QStringLiteral("alt+s"))}},
        {"GoodsPurchases", QStringLiteral("商品采购情况查询"), QStringLiteral("alt+t q"),
         boxes(Find, QStringLiteral("Tab Tab Tab Tab"), QStringLiteral("0001"))},
        {"Members",
         QStringLiteral("会员情况查询"),
         QStringLiteral("alt+t i"),
         {keys(QStringLiteral("Tab Tab")), text(QStringLiteral("张")), keys(QStringLiteral("Return"))}},
        {"MemberConsumptionSummary", QStringLiteral("会员消费汇总查询"), QStringLiteral("alt+t x"),
         criterion(Find, 1, QStringLiteral("009"))},
        {"MemberConsumptionDetails", QStringLiteral("会员消费明细查询"), QStringLiteral("alt+t m"),
         criterion(FindAlso, 2, QStringLiteral("0001"))},
        {"Recharges", QStringLiteral("会员充值记录查询"), QStringLiteral("alt+t c"),
         criterion(FindAlso, 2, QStringLiteral("0001"))},
        {"CardFees", QStringLiteral("会员工本费查询"), QStringLiteral("alt+t k"),
         criterion(Find, 4, QStringLiteral("009"))},
        {"GoodsConsumptionSummary", QStringLiteral("商品消费汇总查询"), QStringLiteral("alt+t h"),
         criterion(Find, 2, QStringLiteral("001"))},
        {"GoodsConsumptionDetails", QStringLiteral("商品消费明细查询"), QStringLiteral("alt+t p"),
         criterion(Find, 3, QStringLiteral("康师傅"))},
        {"CategorySummary", QStringLiteral("商品类别消费汇总"), QStringLiteral("alt+t l"),
         criterion(Find, 3, QStringLiteral("0001"))},
        {"Redemptions", QStringLiteral("商品兑换查询"), QStringLiteral("alt+t d"),
         criterion(Find, 1, QStringLiteral("LP0006"))},
        // The rankings' filters are exact and cover the last week: its newest member.
        {"GoodsQuantityRanking", QStringLiteral("商品消费数量排行榜"), QStringLiteral("alt+t a"),
         boxes(Find, {}, QStringLiteral("0001"))},
        {"MemberAmountRanking", QStringLiteral("会员消费金额(次数)排行榜"), QStringLiteral("alt+t b"),
         boxes(Find, {}, textOf(QStringLiteral("select hykh from xfxx order by id desc limit 1")))},
        {"RedeemedGoodsRanking", QStringLiteral("商品兑换数量排行榜"), QStringLiteral("alt+t e"),
         boxes(Find, {}, QStringLiteral("LP0006"))},
        {"MemberRedemptionRanking", QStringLiteral("会员积分兑换排行榜"), QStringLiteral("alt+t f"),
         boxes(Find, {}, textOf(QStringLiteral("select hykh from jifen order by id desc limit 1")))},
        {"RechargeRanking", QStringLiteral("会员累计充值金额排行榜"), QStringLiteral("alt+t y"),
         boxes(Find, {}, textOf(QStringLiteral("select hykh from chongzhi order by id desc limit 1")))},
        {"Overall", QStringLiteral("综合统计"), QStringLiteral("alt+t z"), {keys(QStringLiteral("alt+s"))}},
        // 财务管理(&C)
        {"SupplierPayables", QStringLiteral("供货商应付款——我公司应该付给供货商的款项"), QStringLiteral("alt+c f"),
         criterion(Find, 1, QStringLiteral("RK2026"))},
        {"SupplierRefundsDue", QStringLiteral("供货商应退款——供货商应退还我公司的款项"), QStringLiteral("alt+c t"),
         criterion(Find, 1, QStringLiteral("TH2026"))},
        {"IncomeAndExpenseItems", QStringLiteral("收支类型设置"), QStringLiteral("alt+c l"),
         boxes(Find, {}, QStringLiteral("费"))},
        {"OtherIncomeAndExpense", QStringLiteral("其它收入/支出"), QStringLiteral("alt+c q"), {}},
        {"OtherIncomeAndExpenseQuery", QStringLiteral("其它收支金额查询"), QStringLiteral("alt+c c"),
         comparison(Find, 4, 4, QStringLiteral("100"))},
        // 系统管理(&S)
        {"OperationLog",
         QStringLiteral("系统日志"),
         QStringLiteral("alt+s z"),
         {click(563, 81), text(QStringLiteral("登陆")), keys(QStringLiteral("Return"))}},
        // The operator's shift since the login: the counter's steps, when they ran before.
        {"ShiftStatistics",
         QStringLiteral("交班统计"),
         QStringLiteral("alt+s y j"),
         {keys(QStringLiteral("alt+s"))},
         false},
        {"EventReminders", QStringLiteral("事件提醒"), QStringLiteral("alt+s t"),
         criterion(FindAlso, 1, QStringLiteral("0001"))},
        {"DailyReminders", QStringLiteral("每日提醒"), QStringLiteral("alt+s d"), {keys(NextPage), keys(NextPage)}},
        // 商品管理(&P)
        {"PurchaseReceipts", QStringLiteral("采购入库单管理"), QStringLiteral("alt+p b"),
         criterion(Find, 1, QStringLiteral("0001"))},
        {"PurchaseReturns", QStringLiteral("采购退货单管理"), QStringLiteral("alt+p r"),
         criterion(Find, 1, textOf(QStringLiteral("select thid from thd order by id desc limit 1")))},
        {"StockStatistics",
         QStringLiteral("商品库存统计"),
         QStringLiteral("alt+p j"),
         {click(132, 80), text(QStringLiteral("0001")), keys(QStringLiteral("alt+t"))}},
        {"StockAlerts", QStringLiteral("库存警戒商品"), QStringLiteral("alt+p l"),
         boxes(QStringLiteral("库存警戒商品查询"), QStringLiteral("Tab"), QStringLiteral("0001"))},
        {"GoodsCatalogue", QStringLiteral("商品资料"), QStringLiteral("alt+p s"),
         boxes(QStringLiteral("商品资料查询"), {}, QStringLiteral("0001"))},
        // 会员业务(&M)
        {"MemberList", QStringLiteral("会员资料"), QStringLiteral("alt+m m"),
         boxes(QStringLiteral("高级查询"), QStringLiteral("Tab"), QStringLiteral("0001"))},
    };
}

class QueryWindows : public ShopDay, public ::testing::WithParamInterface<QueryWindow>
{
protected:
    // A window that failed and still answers is closed, so that the next one opens from the main window.
    void TearDown() override
    {
        ShopDay::TearDown();
        if (!run || !run->stoppedAt.isEmpty())
            return;
        for (int i = 0; i < 4 && run->program.running() && !isMainTitle(run->x.activeTitle()); ++i) {
            run->x.key(QStringLiteral("Escape"));
            if (!idle(QStringLiteral("closing after a failure"), &unused))
                return;
        }
    }
    qint64 unused = 0;
};

TEST_P(QueryWindows, OpenSearchAndClose)
{
    const QueryWindow &w = GetParam();
    const QString opening = QStringLiteral("%1: opening").arg(w.title);
    run->x.keys(w.menu.split(QLatin1Char(' ')));
    ASSERT_TRUE(inFront(opening, w.title));
    ASSERT_TRUE(settled(opening));
    const QString searching = QStringLiteral("%1: searching").arg(w.title);
    const unsigned long window = run->x.activeWindow();
    const QImage unsearched = run->x.grab(run->x.geometry(window));
    for (int i = 0; i < w.search.size(); ++i) {
        const Act &a = w.search[i];
        switch (a.kind) {
        case Act::Keys:
            run->x.keys(a.arg.split(QLatin1Char(' ')));
            break;
        case Act::Text:
            run->x.type(a.arg);
            break;
        case Act::TextOf:
            run->x.type(value(a.arg).toString());
            break;
        case Act::Front:
            ASSERT_TRUE(inFront(searching, a.arg));
            break;
        case Act::Click:
            run->x.click(run->x.geometry(window).topLeft() + a.at);
            break;
        }
        // A dialog that came up, and the search itself, are steps; the keys
        // typed into a box on the way are not.
        if (a.kind == Act::Front || i == w.search.size() - 1) {
            ASSERT_TRUE(settled(searching));
        }
    }
    ASSERT_TRUE(inFront(searching, w.title));
    // What the search found is on the screen (a shorter list, another page).
    if (w.searchShows && !w.search.isEmpty()) {
        ASSERT_NE(run->x.grab(run->x.geometry(window)), unsearched)
            << seen(searching, QStringLiteral("the search changed nothing in the window"));
    }
    if (qEnvironmentVariableIntValue("ZV_E2E_SHOTS"))
        screenshot(QString::fromLatin1(w.id));
    const QString closing = QStringLiteral("%1: closing").arg(w.title);
    run->x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(backAtCounter(closing));
}

INSTANTIATE_TEST_SUITE_P(Menus, QueryWindows, ::testing::ValuesIn(queryWindows()),
                         [](const ::testing::TestParamInfo<QueryWindow> &info) { return info.param.id; });

} // namespace
} // namespace shopday_test

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new shopday_test::ShopEnvironment);
    return RUN_ALL_TESTS();
}
