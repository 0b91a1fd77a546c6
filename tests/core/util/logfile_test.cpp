/*
 * Sends messages through Qt's logging macros and checks what reaches the log file and standard
 * error. The fixture gives each test its own temporary folder and fixes the clock at 2024-01-31
 * 17:45:00, so whole lines can be compared, time included. Standard error is caught by pointing
 * its descriptor at a file and reading that file back. Message handler, clock and descriptor
 * belong to the whole process, so fixture and capture object put them back afterwards.
 */
#include "core/util/clock.h"
#include "core/util/logfile.h"
#include "core/util/logging.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace logfile_test
{

using namespace zv;

namespace
{

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QStringList linesOf(const QString &path)
{
    return readText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Standard error sent to a file while the object lives.
class StderrCapture
{
public:
    explicit StderrCapture(const QString &path) : m_path(path)
    {
        // Text still buffered belongs to the old target and has to leave before the descriptor is
        // switched.
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StderrCapture() { finish(); }
    // May be called repeatedly: -1 in m_saved marks the descriptor as already restored, so a later
    // call, such as the destructor's, just reads the file again.
    QString finish()
    {
        if (m_saved >= 0) {
            // Flushed while the descriptor still points at the file, or the last lines would miss
            // the capture.
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            m_saved = -1;
        }
        return readText(m_path);
    }

private:
    QString m_path;
    int m_saved = -1;
};

class Log : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Clock::setFixed(QDateTime(QDate(2024, 1, 31), QTime(17, 45, 0)));
    }
    void TearDown() override
    {
        // m_previous starts out null and so can't tell whether install() ran; the flag does.
        if (m_installed)
            LogFile::restore(m_previous);
        Clock::reset();
    }
    // Call it once per test: a second call would overwrite m_previous and lose the handler that
    // TearDown() has to restore.
    void install(const QString &folder, qint64 limit = LogFile::DefaultLimit, int kept = LogFile::DefaultKept)
    {
        m_previous = LogFile::install(folder, limit, kept);
        m_installed = true;
    }
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    QTemporaryDir m_dir;
    QtMessageHandler m_previous = nullptr;
    bool m_installed = false;
};

} // namespace

TEST_F(Log, EveryMessageReachesFileAndStandardErrorWithTimeLevelAndCategory)
{
    const QString logPath = path(QStringLiteral("zvmember.log"));
    {
        QFile earlier(logPath);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier run\n");
    }
    StderrCapture err(path(QStringLiteral("stderr.txt")));
    install(m_dir.path());
    EXPECT_EQ(LogFile::currentPath(), logPath);
    // The log existed before install(), created with default permissions, so this also covers a
    // file left by an earlier run.
    EXPECT_EQ(QFile::permissions(logPath) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    qCWarning(lcUtil).noquote() << QStringLiteral("保存失败：磁盘已满");
    qCInfo(lcReports).noquote() << QStringLiteral("报表 O'Brien 100%");
    qCritical("plain");
    const QStringList expected = {
        QStringLiteral("2024-01-31 17:45:00 warning zv.util: 保存失败：磁盘已满"),
        QStringLiteral("2024-01-31 17:45:00 info zv.reports: 报表 O'Brien 100%"),
        QStringLiteral("2024-01-31 17:45:00 critical default: plain"),
    };
    // The earlier line comes first: the log is appended to, not started afresh.
    EXPECT_EQ(linesOf(logPath), QStringList{QStringLiteral("earlier run")} + expected);
    const QString shown = err.finish();
    for (const QString &line : expected)
        EXPECT_TRUE(shown.contains(line)) << line.toStdString();
}

TEST_F(Log, RotationKeepsTheNewestLinesInAtMostTheConfiguredFiles)
{
    // Each line is 48 characters and a newline, 49 bytes. Six make 294 and fit in 300, a seventh
    // would make 343, so three files hold at most 18 of the 60 lines.
    const qint64 limit = 300;
    const int kept = 2;
    // A file from an older run that kept more of them is left alone.
    {
        QFile stale(path(QStringLiteral("zvmember.log.3")));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("stale\n");
    }
    install(m_dir.path(), limit, kept);
    StderrCapture err(path(QStringLiteral("stderr.txt")));
    const int total = 60;
    for (int i = 0; i < total; ++i)
        qCWarning(lcCounter, "line %03d", i);
    err.finish();

    QStringList all;
    for (const QString &name :
         {QStringLiteral("zvmember.log.2"), QStringLiteral("zvmember.log.1"), QStringLiteral("zvmember.log")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(QFile::exists(path(name)));
        EXPECT_LE(QFileInfo(path(name)).size(), limit);
        all += linesOf(path(name));
    }
    EXPECT_EQ(readText(path(QStringLiteral("zvmember.log.3"))), QStringLiteral("stale\n"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("zvmember.log.4"))));

    // The files together hold an unbroken run of the newest lines, the older
    // files full (the next line would not have fitted).
    ASSERT_GT(all.size(), 10);
    ASSERT_LT(all.size(), total);
    for (int k = 0; k < all.size(); ++k)
        EXPECT_EQ(all[k], QStringLiteral("2024-01-31 17:45:00 warning zv.counter: line %1")
                              .arg(total - all.size() + k, 3, 10, QLatin1Char('0')));
    // linesOf() dropped the newline, which counts towards the file size.
    const qint64 lineSize = all.first().toUtf8().size() + 1;
    for (const char *name : {"zvmember.log.2", "zvmember.log.1"})
        EXPECT_GT(QFileInfo(path(QLatin1String(name))).size() + lineSize, limit) << name;
}

TEST_F(Log, AFolderThatCannotBeWrittenLeavesStandardErrorOnly)
{
    // A folder below a plain file can't exist, whoever runs the test.
    {
        QFile plain(path(QStringLiteral("plain")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    const QString folder = path(QStringLiteral("plain/sub"));
    // Capturing starts before install(), so a complaint written during installation is caught too.
    StderrCapture err(path(QStringLiteral("stderr.txt")));
    install(folder);
    EXPECT_EQ(LogFile::currentPath(), QString());
    qCWarning(lcApp, "still seen");
    const QString shown = err.finish();
    EXPECT_TRUE(shown.contains(QStringLiteral("cannot be opened"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("2024-01-31 17:45:00 warning zv.app: still seen")))
        << shown.toStdString();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/zvmember.log")));
}

} // namespace logfile_test
