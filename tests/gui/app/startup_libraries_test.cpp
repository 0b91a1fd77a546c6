// The program maps no more than the login needs: the libraries of windows
// opened later (the camera's media libraries, the network library, the
// barcode library, the workbook readers, the drawer's serial line) are not in a started copy of the
// real program while its login dialog waits, nor the Excel writer with the
// crypto library it brings.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace startup_libraries_test
{

namespace
{

// The CPU time the process has used so far, in clock ticks; -1 once it is gone.
long long cpuTicks(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // The command name in parentheses may hold spaces; the fields follow its ')'.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return fields[11].toLongLong() + fields[12].toLongLong(); // utime + stime
}

QByteArray maps(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/maps").arg(pid));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(StartupLibraries, TheLoginWindowWaitsWithoutTheLibrariesOfLaterWindows)
{
    // A copy of the program in a folder of its own: it makes its shop there.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = QDir(dir.path()).filePath(QStringLiteral("zvstartup"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZV_PROGRAM_PATH), program));
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, {});
    ASSERT_TRUE(p.waitForStarted(10000));

    // The login dialog waits for its user: the process made its shop and then
    // stopped using the CPU.
    const QString shop = QDir(dir.path()).filePath(QStringLiteral("zvmember.db"));
    long long restingSince = -1;
    long long ticksThen = -1;
    QElapsedTimer clock;
    clock.start();
    const bool waiting = QTest::qWaitFor(
        [&] {
            const long long ticks = cpuTicks(p.processId());
            if (ticks < 0 || !QFile::exists(shop))
                return false;
            // The status bar's clock may take a tick now and then.
            if (ticksThen < 0 || ticks - ticksThen > 1) {
                ticksThen = ticks;
                restingSince = clock.elapsed();
                return false;
            }
            return clock.elapsed() - restingSince >= 1500;
        },
        90000);
    const QByteArray mapped = maps(p.processId());
    p.kill();
    p.waitForFinished(5000);
    ASSERT_TRUE(waiting) << p.readAll().constData();

    // What a shown window needs is there: the maps were read from a program at its login.
    EXPECT_TRUE(mapped.contains("libQt6Widgets.so")) << mapped.constData();
    EXPECT_TRUE(mapped.contains("libsqlite3.so")) << mapped.constData();
    for (const char *later : {"libQt6Multimedia.so", "libQt6MultimediaWidgets.so", "libpulse", "libQt6Network.so",
                              "libcrypto.so", "zv_camera.so", "libzint.so", "libfreexl.so", "libminizip.so",
                              "libQt6SerialPort.so", "libudev.so", "zv_serialport.so"})
        EXPECT_FALSE(mapped.contains(later)) << later << " is mapped before anyone logged in";
}

} // namespace

} // namespace startup_libraries_test
