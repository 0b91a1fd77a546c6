#include "app/singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace zv;

namespace
{

// A copy of the real program under its own name in its own folder, so that
// the test's copies see neither an installed program nor each other's tests.
QString copyProgram(const QTemporaryDir &dir, const QString &name)
{
    const QString target = QDir(dir.path()).filePath(name);
    QFile::copy(QStringLiteral(ZV_PROGRAM_PATH), target);
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return target;
}

QProcessEnvironment environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zv.instance.info=true"));
    return env;
}

bool waitForFile(const QString &path, int ms)
{
    for (int waited = 0; waited < ms; waited += 50) {
        if (QFile::exists(path))
            return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace

TEST(SingleInstance, DefaultTitleRule)
{
    // The first character stays as it is; the rest is lower-cased; the name ends at the first dot.
    EXPECT_EQ(SingleInstance::defaultTitle(QStringLiteral("/opt/x/zvmember")), QStringLiteral("zvmember"));
    EXPECT_EQ(SingleInstance::defaultTitle(QStringLiteral("/opt/x/ZVMember.exe")), QStringLiteral("Zvmember"));
    EXPECT_EQ(SingleInstance::defaultTitle(QStringLiteral("my.prog.bin")), QStringLiteral("my"));
}

TEST(SingleInstance, SecondCopyAsksTheFirstToComeForwardAndEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = QStringLiteral("zvt%1").arg(QCoreApplication::applicationPid());
    const QString program = copyProgram(dir, name);

    QProcess first;
    first.setProcessEnvironment(environment());
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    // The first copy creates its database beside itself once it is the running copy.
    ASSERT_TRUE(waitForFile(QDir(dir.path()).filePath(QStringLiteral("zvmember.db")), 15000));
    QThread::msleep(500);

    QProcess second;
    second.setProcessEnvironment(environment());
    second.start(program, {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);

    // The first copy got the request and still runs.
    bool activated = false;
    QByteArray output;
    for (int i = 0; i < 100 && !activated; ++i) {
        first.waitForReadyRead(100);
        output += first.readAll();
        activated = output.contains("activation requested");
    }
    EXPECT_TRUE(activated) << output.constData();
    EXPECT_EQ(first.state(), QProcess::Running);

    // A copy under another name is a program of its own and starts.
    QTemporaryDir otherDir;
    const QString other = copyProgram(otherDir, name + QStringLiteral("b"));
    QProcess third;
    third.setProcessEnvironment(environment());
    third.start(other, {});
    ASSERT_TRUE(third.waitForStarted(10000));
    EXPECT_TRUE(waitForFile(QDir(otherDir.path()).filePath(QStringLiteral("zvmember.db")), 15000));
    EXPECT_FALSE(third.waitForFinished(1000));

    third.kill();
    third.waitForFinished(5000);
    first.kill();
    first.waitForFinished(5000);
}
