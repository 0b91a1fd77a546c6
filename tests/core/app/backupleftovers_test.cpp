// A backup or restore cut short (the program killed, the power lost) leaves
// its unfinished copy behind; the next start or the next backup removes it,
// and never a finished file.
#include "core/app/backup.h"
#include "core/util/clock.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace backupleftovers_test
{

using namespace zv;
using zv::test::DbTest;

namespace
{

// Supplies a filled database, a second folder for copies and a way to kill a copy midway. Throwing
// from the callback would not do here, since the stack would unwind and the normal cleanup would
// run.
class BackupLeftovers : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 2, 2), QTime(9, 3, 4)));
        // Enough pages for a copy of many steps.
        Transaction tx(db());
        // 400 rows of 300 characters make at least 120,000 bytes, about 30 pages, so a step of 1
        // moves the share by some three percent and the late cuts are reached too.
        for (int i = 0; i < 400; ++i)
            runQuery(db(), QStringLiteral("insert into rzinfo (rzsj, czy, rzsx) values ('2024-01-01 00:00:00', ?, ?)"),
                     {QStringLiteral("a"), QString(300, QLatin1Char('x'))});
        tx.commit();
        backupFolder = QDir(folder()).filePath(QStringLiteral("copies"));
        QDir().mkpath(backupFolder);
    }

    // The return type has to be void, because a failing ASSERT_TRUE leaves the function with a
    // plain return.
    static void touch(const QString &path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("partial");
    }
    static QStringList filesIn(const QString &dir)
    {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Runs work in a child that is stopped dead (no destructor, no cleanup)
    // when the copy reports stopAt percent.
    void cutShortAt(int stopAt, const std::function<void(const CopyProgress &)> &work)
    {
        // The caller must have closed its database first: an SQLite connection must not be carried
        // across a fork.
        const pid_t pid = fork();
        if (pid == 0) {
            // An exception must not escape into the test runner, or the child would go on running
            // tests as a second copy of it. It ends with 0 instead, which the parent reports.
            try {
                work([stopAt](int percent) {
                    if (percent >= stopAt)
                        _exit(7);
                });
            } catch (...) {
            }
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by a signal fails here; below, 7 means cut at the wanted point and 0
        // means that the work ended earlier.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 7) << "the copy ended before " << stopAt << "%";
    }

    QString backupFolder;
};

} // namespace

TEST_F(BackupLeftovers, OnlyUnfinishedCopiesAreRemoved)
{
    const QStringList leftovers{"Mem240101_1200.bak.Ab12Cd.part", "Mem240101_1200.bak.Ab12Cd.part-journal",
                                "zvmember_replaced_20240101_120000.bak.x1Y2z3.part", "zvmember_restore_Qw3Er4.tmp",
                                "zvmember_restore_Qw3Er4.tmp-journal"};
    // These names come close on purpose: abc has three characters where the leftovers have six,
    // notes.part lacks a backup name, and the last one has the wrong ending.
    const QStringList kept{"Mem240101_1200.bak", "zvmember_replaced_20240101_120000.bak", "notes.part",
                           "Mem240101_1200.bak.abc.part", "zvmember_restore_notes.txt"};
    for (const QString &dir : {folder(), backupFolder})
        for (const QString &name : leftovers + kept)
            touch(QDir(dir).filePath(name));
    WriteBaseSet(db(), {{"BackPath", backupFolder + QLatin1Char('/')}});

    // Five leftovers in each of two folders make 10 removals; the second folder is found through
    // BackPath.
    EXPECT_EQ(RemoveUnfinishedCopies(dm()), 2 * int(leftovers.size()));
    for (const QString &dir : {folder(), backupFolder})
        for (const QString &name : kept)
            EXPECT_TRUE(QFile::exists(QDir(dir).filePath(name))) << name.toStdString();
    for (const QString &dir : {folder(), backupFolder})
        for (const QString &name : leftovers)
            EXPECT_FALSE(QFile::exists(QDir(dir).filePath(name))) << name.toStdString();
}

TEST_F(BackupLeftovers, ABackupKilledMidwayLeavesACopyThatTheNextBackupRemoves)
{
    const QString chosen = backupFolder + QLatin1Char('/');
    for (int stopAt : {1, 50, 95}) {
        SCOPED_TRACE(stopAt);
        // The path is fetched before the reset, as dm() has no database to ask afterwards.
        const QString main = dm().mainPath();
        m_dm.reset(); // the child opens the file itself
        cutShortAt(stopAt, [&](const CopyProgress &progress) {
            TDM own(QFileInfo(main).absolutePath());
            MakeManualBackup(own.ADOC1(), {chosen, false, 24, QStringLiteral("a")}, progress, 1);
        });
        reopen();
        QStringList left = filesIn(backupFolder).filter(QStringLiteral(".part"));
        // Without a leftover the next backup would have nothing to remove, and the check after it
        // would pass for no reason.
        ASSERT_FALSE(left.isEmpty()) << "the cut left nothing to clean";

        const QString file = MakeManualBackup(db(), {chosen, false, 24, QStringLiteral("a")});
        EXPECT_EQ(filesIn(backupFolder), QStringList{QFileInfo(file).fileName()});
        // The next round must start with an empty folder, since its backup has the same name under
        // the fixed clock.
        QFile::remove(file);
    }
}

TEST_F(BackupLeftovers, ARestoreKilledMidwayLeavesNothingOnceTheProgramStartsAgain)
{
    const QString backup = QDir(backupFolder).filePath(QStringLiteral("Mem240101_0900.bak"));
    CopyLiveDatabase(db(), backup);
    for (int stopAt : {10, 45, 80}) {
        SCOPED_TRACE(stopAt);
        // Listed while the database is open, as is the list after the restart, so any side files
        // of the open connection appear in both.
        const QStringList before = filesIn(folder());
        m_dm.reset();
        cutShortAt(stopAt, [&](const CopyProgress &progress) {
            TDM own(folder());
            RestoreDatabase(own, backup, QStringLiteral("a"), progress, 1);
        });
        // What the start of the program does.
        reopen();
        RemoveUnfinishedCopies(dm());
        QStringList after = filesIn(folder());
        // A copy of the replaced file that was finished before the cut is kept.
        after.removeIf([](const QString &name) {
            return name.startsWith(QStringLiteral("zvmember_replaced_")) && name.endsWith(QStringLiteral(".bak"));
        });
        EXPECT_EQ(after, before);
        // The cut may fall while the main file is being written, so the reopened database must
        // also prove whole.
        EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
}

} // namespace backupleftovers_test
