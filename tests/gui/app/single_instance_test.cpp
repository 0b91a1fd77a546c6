#include "gui/app/singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace single_instance_test
{

using namespace zv;

namespace
{

// The lock and the socket live in the temporary folder. Each test points that
// at a folder of its own, for itself and the copies it starts, so that it
// neither meets another run's files nor leaves its own behind.
class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_savedTmp = qgetenv("TMPDIR");
        m_hadTmp = qEnvironmentVariableIsSet("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp()));
        ASSERT_EQ(QDir::tempPath(), tmp());
    }
    void TearDown() override
    {
        if (m_hadTmp)
            qputenv("TMPDIR", m_savedTmp);
        else
            qunsetenv("TMPDIR");
    }

    QString tmp() const { return QDir(m_tmp.path()).canonicalPath(); }
    // The endpoint of a name, as the running copy makes it in the temporary folder.
    QString socketFile(const QString &name) const
    {
        return QDir(tmp()).filePath(QStringLiteral("%1-%2").arg(name).arg(getuid()));
    }
    QString lockFile(const QString &name) const { return socketFile(name) + QStringLiteral(".lock"); }
    // The process id written into a lock file; 0 when there is none.
    qint64 lockHolder(const QString &name) const
    {
        QFile f(lockFile(name));
        return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed().toLongLong() : 0;
    }
    QStringList leftovers() const
    {
        return QDir(tmp()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    }

private:
    QTemporaryDir m_tmp;
    QByteArray m_savedTmp;
    bool m_hadTmp = false;
};

// A copy of the real program under its own name in a folder of its own, so that
// the test's copies see neither an installed program nor each other's data.
QString copyProgram(const QTemporaryDir &dir, const QString &name)
{
    const QString target = QDir(dir.path()).filePath(name);
    QFile::copy(QStringLiteral(ZV_PROGRAM_PATH), target);
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return target;
}

// Started with the test's temporary folder (set in SetUp) and told to log activations.
void startCopy(QProcess &p, const QString &program)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zv.instance.info=true"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, {});
}

// Waits until the running copy has logged an activation request.
bool waitForActivation(QProcess &p, QByteArray &output)
{
    return QTest::qWaitFor(
        [&] {
            output += p.readAll();
            return output.contains("activation requested");
        },
        15000);
}

void stop(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.kill();
    p.waitForFinished(5000);
}

} // namespace

TEST(SingleInstance, DefaultTitleRule)
{
    // The first character stays as it is; the rest is lower-cased; the name ends at the first dot.
    EXPECT_EQ(SingleInstance::defaultTitle(QStringLiteral("/opt/x/zvmember")), QStringLiteral("zvmember"));
    EXPECT_EQ(SingleInstance::defaultTitle(QStringLiteral("/opt/x/ZVMember.exe")), QStringLiteral("Zvmember"));
    EXPECT_EQ(SingleInstance::defaultTitle(QStringLiteral("my.prog.bin")), QStringLiteral("my"));
}

TEST_F(SingleInstanceTest, LaterCopiesAskTheRunningOneAndItsEndFreesTheName)
{
    const QString name = QStringLiteral("Zvunit");
    {
        SingleInstance first(name);
        ASSERT_TRUE(first.CheckSingleInstance());
        EXPECT_TRUE(QFile::exists(lockFile(name)));
        EXPECT_TRUE(QFile::exists(socketFile(name)));
        QSignalSpy activated(&first, &SingleInstance::activationRequested);

        SingleInstance second(name);
        EXPECT_FALSE(second.CheckSingleInstance());
        EXPECT_TRUE(activated.wait(10000));
        EXPECT_EQ(activated.count(), 1);

        // Another name is a program of its own.
        SingleInstance other(name + QStringLiteral("b"));
        EXPECT_TRUE(other.CheckSingleInstance());
    }
    // The copies that ran took their lock and socket files with them.
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();

    SingleInstance next(name);
    EXPECT_TRUE(next.CheckSingleInstance());
}

// The lock taken ahead, while the application starts, as the program does.
TEST_F(SingleInstanceTest, LockTakenAheadDecidesAsTheCheckDoes)
{
    const QString name = QStringLiteral("Zvahead");
    {
        SingleInstance first(name);
        first.startLocking();
        ASSERT_TRUE(first.CheckSingleInstance());
        EXPECT_TRUE(QFile::exists(lockFile(name)));
        // Asked again, the running copy keeps its name.
        EXPECT_TRUE(first.CheckSingleInstance());

        SingleInstance second(name);
        second.startLocking();
        EXPECT_FALSE(second.CheckSingleInstance());

        // Started ahead and never asked: its attempt ends with it and frees nothing of the first's.
        {
            SingleInstance unasked(name);
            unasked.startLocking();
        }
        EXPECT_TRUE(QFile::exists(lockFile(name)));
    }
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(QLatin1Char(' ')).toStdString();
}

TEST_F(SingleInstanceTest, SecondCopyOfTheProgramAsksTheFirstToComeForwardAndEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = QStringLiteral("zvt%1").arg(QCoreApplication::applicationPid());
    const QString program = copyProgram(dir, name);

    QProcess first;
    startCopy(first, program);
    ASSERT_TRUE(first.waitForStarted(10000));
    // Listening: from now on a second copy finds the first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socketFile(name)); }, 15000));

    QProcess second;
    startCopy(second, program);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);

    // The first copy got the request and still runs.
    QByteArray output;
    EXPECT_TRUE(waitForActivation(first, output)) << output.constData();
    EXPECT_EQ(first.state(), QProcess::Running);

    // A copy under another name is a program of its own: it becomes a running copy too.
    QTemporaryDir otherDir;
    const QString otherName = name + QStringLiteral("b");
    QProcess third;
    startCopy(third, copyProgram(otherDir, otherName));
    ASSERT_TRUE(third.waitForStarted(10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socketFile(otherName)); }, 15000));
    EXPECT_EQ(third.state(), QProcess::Running);
    stop(third);

    // A copy that crashed leaves its lock and socket behind; the next start takes them over.
    stop(first);
    ASSERT_TRUE(QFile::exists(lockFile(name)));
    QProcess restarted;
    startCopy(restarted, program);
    ASSERT_TRUE(restarted.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lockHolder(name) == restarted.processId(); }, 15000));
    // Each asking copy ends at once; one that came before the socket was made
    // anew found nobody to ask, so ask until the request gets through.
    output.clear();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QProcess asking;
            startCopy(asking, program);
            asking.waitForFinished(10000);
            output += restarted.readAll();
            return output.contains("activation requested") || restarted.state() != QProcess::Running;
        },
        20000));
    EXPECT_TRUE(output.contains("activation requested")) << output.constData();
    EXPECT_EQ(restarted.state(), QProcess::Running);
    stop(restarted);
}

} // namespace single_instance_test
