// Counter operations saved by a copy of this test program that is killed
// outright at random moments (SIGKILL: no destructor, no rollback, no close).
#pragma once
#include "core/util/sql.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace zv::test
{

// Starts this program running only childTest, with folderVariable naming the
// shop's folder, and kills it killAfterMs after it said it is ready (with -1
// it runs to its end and must succeed).
inline void RunKilledChild(const char *folderVariable, const QString &folder, const QString &childTest, int killAfterMs)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(folderVariable), folder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + childTest});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray out;
    while (!out.contains("ready") && child.waitForReadyRead(20000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("ready")) << out.toStdString();
    if (killAfterMs >= 0) {
        if (!child.waitForFinished(killAfterMs)) {
            child.kill();
            child.waitForFinished(10000);
        }
        return;
    }
    ASSERT_TRUE(child.waitForFinished(120000));
    out += child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
}

// Kills the child at random moments over a few rounds, each followed by
// reopen (a fresh connection reads the files as the next start of the
// program would) and by expectSound, which checks the files and returns how
// many of the total are booked; then lets a last child finish the rest.
inline void KillAtRandomUntilDone(quint32 seed, int total, const std::function<void(int)> &runChild,
                                  const std::function<void()> &reopen, const std::function<int()> &expectSound)
{
    QRandomGenerator random(seed);
    int booked = 0;
    bool killedMidway = false;
    for (int round = 0; round < 6 && booked < total; ++round) {
        SCOPED_TRACE(round);
        runChild(random.bounded(30, 600));
        reopen();
        const int now = expectSound();
        EXPECT_GE(now, booked);
        killedMidway = killedMidway || (now > booked && now < total);
        booked = now;
    }
    EXPECT_TRUE(killedMidway) << "no kill landed while the child was saving";
    runChild(-1);
    reopen();
    EXPECT_EQ(expectSound(), total);
}

// The child's side: the numbers of the bills pending on its workstation, in
// the order they were entered; then tells the parent it is ready.
inline QStringList PendingNumbersForChild(const QSqlDatabase &db)
{
    QSqlQuery q = runQuery(db, QStringLiteral("select xfid_bak from tempxfsp group by xfid_bak order by min(id)"));
    QStringList numbers;
    while (q.next())
        numbers << q.value(0).toString().left(14);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    return numbers;
}

} // namespace zv::test
