/*
 * Checks backup and restore of the main database on real files: file names, the manual copy, the
 * automatic copy and the restore. The clock is fixed, so names and stamps can be compared as
 * literal text. ManualBackup prepares a backup folder and one known row; Restore builds on it by
 * taking a backup and then changing the live data, so that old and new state can be told apart.
 * Finished copies are opened through FileDb on a separate connection and compared by rows, or by
 * hash where a file must stay untouched. Failures are injected by throwing from the progress
 * callback, after which the live data and the folders are compared with their earlier state.
 */
#include "core/app/backup.h"
#include "core/app/schema.h"
#include "core/app/schema_tables.h"
#include "core/util/clock.h"
#include "core/util/errors.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "dbfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace backup_test
{

using namespace zv;
using zv::test::DbTest;
using zv::test::rowsOf;

namespace
{

// A connection of the test's own to another database file.
class FileDb
{
public:
    // The random name lets several of these stand open beside the fixture's connection; Qt drops
    // an existing connection when the same name is registered again.
    explicit FileDb(const QString &path) : m_name(QUuid::createUuid().toString())
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(path);
        // SQLite creates the file if it is missing, which the restore cases use to build foreign
        // databases from nothing.
        m_db.open();
    }
    ~FileDb()
    {
        m_db.close();
        // The member's handle has to be let go before the name is removed, since Qt counts a
        // connection as in use while a QSqlDatabase still refers to it.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    // A copy of this handle must not outlive the object, because the destructor closes and removes
    // the connection behind it.
    const QSqlDatabase &db() const { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

// Every row of every main table, except the columns a restore itself stamps.
QMap<QString, QStringList> snapshot(const QSqlDatabase &db, bool withoutRestoreStamp = false)
{
    QMap<QString, QStringList> out;
    // SQLite promises no row order without an order by, so sorting by rowid is what makes two
    // snapshots comparable. The table names come from the schema, so a table added there is
    // compared as well.
    for (const QString &t : schema::mainTableNames())
        out[t] = rowsOf(db, QStringLiteral("select * from %1 order by rowid").arg(t));
    // A restore sets LastRestoreDate in baseset and adds a row to rzinfo. Both entries are
    // therefore read again without those traces, and the two sides of a comparison must use the
    // same flag.
    if (withoutRestoreStamp) {
        out[QStringLiteral("baseset")] = rowsOf(
            db, QStringLiteral("select softname, gs_name, BackPath, LastBackDate, zdbf, zdbf_hours from baseset"));
        // The pattern fits the fixed start of the restore's log text followed by any path. A row
        // with a null rzsx would drop out too, as NOT LIKE gives null for it.
        out[QStringLiteral("rzinfo")] =
            rowsOf(db, QStringLiteral("select * from rzinfo where rzsx not like '恢复数据，从：%' order by id"));
    }
    return out;
}

// Comparing bytes shows that a file was merely read; a comparison of rows would miss a change to
// the header or to free pages.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Subfolders and hidden files are left out and the names are sorted, so the result can be compared
// with a literal list. A -wal or temporary file left behind shows up as an extra name.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The seconds tell the two time formats apart: the file name stops at the minute, 240131_1745,
// while the stored backup time keeps 17:45:09.
const QDateTime Moment(QDate(2024, 1, 31), QTime(17, 45, 9));

} // namespace

// ---- names and folders ----

TEST(BackupNames, FileNameIsFolderMemMinuteBak)
{
    struct Case {
        QString folder;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("/data/backup/"), QStringLiteral("/data/backup/Mem240131_1745.bak")},
        // The root already ends with the separator: no doubled '/'.
        {QStringLiteral("/"), QStringLiteral("/Mem240131_1745.bak")},
        {QStringLiteral("/data/backup"), QStringLiteral("/data/backup/Mem240131_1745.bak")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BackupFileName(c.folder, Moment), c.expected) << c.folder.toStdString();
    // Year, hour and minute take two digits each and the seconds are cut, not rounded: 2009-12-01
    // 08:05:59 gives 091201_0805.
    EXPECT_EQ(BackupFileName(QStringLiteral("/b/"), QDateTime(QDate(2009, 12, 1), QTime(8, 5, 59))),
              QStringLiteral("/b/Mem091201_0805.bak"));
}

TEST(BackupNames, ChosenFolderGetsOneTrailingSeparator)
{
    EXPECT_EQ(WithTrailingSeparator(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(WithTrailingSeparator(QStringLiteral("/media/usb")), QStringLiteral("/media/usb/"));
    EXPECT_EQ(WithTrailingSeparator(QStringLiteral("/media/usb/")), QStringLiteral("/media/usb/"));
}

TEST(BackupNames, PlaceholderMeansTheDefaultFolder)
{
    // With the placeholder text in BackPath the proposal is backup/ below the given program
    // folder; a real path comes back as it is stored.
    BaseSet set;
    set.BackPath = texts::BackPathPlaceholder;
    EXPECT_EQ(ProposedBackupFolder(set, QStringLiteral("/opt/zv")), QStringLiteral("/opt/zv/backup/"));
    set.BackPath = QStringLiteral("/media/usb/");
    EXPECT_EQ(ProposedBackupFolder(set, QStringLiteral("/opt/zv")), QStringLiteral("/media/usb/"));
}

// ---- manual backup ----

class ManualBackup : public DbTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because folder() and db() are used right after it.
        DbTest::SetUp();
        Clock::setFixed(Moment);
        // The name keeps its trailing slash, so the tests can append a file name directly. It is
        // also the default folder of an automatic backup that is given folder() as its program
        // folder.
        backupDir = QDir(folder()).filePath(QStringLiteral("backup/"));
        QDir().mkpath(backupDir);
        runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm, knye_cs) values (?, ?, ?)"),
                 {QStringLiteral("1001"), QStringLiteral("张三"), 1250000});
    }
    QString backupDir;
};

TEST_F(ManualBackup, CopiesTheMainFileThenStoresTimeAndLogRow)
{
    // The request's values are looked for again below: the folder in BackPath, true in zdbf, 6 in
    // zdbf_hours and the operator in the czy column of the log row.
    const QString file = MakeManualBackup(db(), {backupDir, true, 6, operatorName()});
    EXPECT_EQ(file, backupDir + QStringLiteral("Mem240131_1745.bak"));
    ASSERT_TRUE(QFileInfo::exists(file));
    // A copy holds the same rows as the live database, so neither the group nor others may have
    // read permission on it.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    // A backup file stands alone and is not left beside a -wal or temporary file.
    EXPECT_EQ(filesIn(backupDir), QStringList{QStringLiteral("Mem240131_1745.bak")});

    const BaseSet set = ReadBaseSet(db());
    EXPECT_EQ(set.BackPath, backupDir);
    EXPECT_EQ(set.LastBackDate, QStringLiteral("2024-01-31 17:45:09"));
    EXPECT_TRUE(set.zdbf);
    EXPECT_EQ(set.zdbf_hours, 6);
    EXPECT_EQ(value(QStringLiteral("select czy from rzinfo where rzsx=?"), {QStringLiteral("备份数据到：") + file})
                  .toString(),
              texts::Administrator);
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 1);

    FileDb copy(file);
    EXPECT_EQ(value(QStringLiteral("select knye_cs from hyxx where hykh='1001'")).toInt(), 1250000);
    EXPECT_EQ(scalar(copy.db(), QStringLiteral("select knye_cs from hyxx where hykh='1001'")).toInt(), 1250000);
    // WAL mode is recorded in the database header and would make SQLite want -wal and -shm files
    // beside the copy. Reading delete here shows that the copy can be carried off as a single
    // file.
    EXPECT_EQ(scalar(copy.db(), QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    // The restore looks at this version when it judges a file, so the copy has to carry it.
    EXPECT_EQ(schema::fileVersion(copy.db()), schema::Version);
    // The copy knows when it was made.
    EXPECT_EQ(ReadBaseSet(copy.db()).LastBackDate, QStringLiteral("2024-01-31 17:45:09"));
}

TEST_F(ManualBackup, FailedCopyStoresNoBackupTimeAndNoLogRowAndLeavesNoFile)
{
    // arrange sets up the failure, progress may throw during the copy, and tidy undoes arrange so
    // that the next case fails for its own reason.
    struct Case {
        const char *what;
        std::function<void()> arrange;
        CopyProgress progress;
        std::function<void()> tidy;
    };
    const Case cases[] = {
        // A folder standing where the file is to go makes the copy fail at its last step.
        {"name taken by a folder",
         [&] { QDir().mkpath(backupDir + QStringLiteral("Mem240131_1745.bak")); },
         {},
         [&] { QDir(backupDir + QStringLiteral("Mem240131_1745.bak")).removeRecursively(); }},
        // The copy takes the live file's trigger along, which refuses the time there.
        {"copy refuses its time",
         [&] {
             // The trigger fires for updates that set LastBackDate, so saving the folder or the
             // hours in the live file does not set it off.
             runQuery(db(), QStringLiteral("create trigger no_time before update of LastBackDate on baseset "
                                           "begin select raise(abort, 'refused'); end"));
         },
         {},
         [&] { runQuery(db(), QStringLiteral("drop trigger no_time")); }},
        {"stopped halfway", [] {},
         [](int percent) {
             // The test is for 50 or more, not exactly 50, as the reported share moves in steps
             // and may jump over a given number.
             if (percent >= 50)
                 throw DbError(QStringLiteral("stopped"));
         },
         [] {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // These rows give the copy enough pages to report progress on the way. Rows of earlier
        // cases stay in the table, so the first four letters of the case go into hykh: xname_0,
        // xcopy_0, xstop_0.
        for (int i = 0; i < 200; ++i)
            runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm) values (?, ?)"),
                     {QStringLiteral("x%1_%2").arg(QString::fromLatin1(c.what).left(4)).arg(i), QString(300, 'x')});
        c.arrange();
        EXPECT_THROW(MakeManualBackup(db(), {backupDir, true, 3, operatorName()}, c.progress, 4), DbError);
        // Tidying comes before the checks and the next round; a trigger left in place would make
        // the following copy fail as well and hide whether its own cause works.
        c.tidy();

        const BaseSet set = ReadBaseSet(db());
        // A null and an empty QString compare equal, so this holds whether the column is null or
        // an empty text.
        EXPECT_EQ(set.LastBackDate, QString());
        EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
        // What the operator chose in the window is kept.
        EXPECT_EQ(set.BackPath, backupDir);
        // The switch and the hours outlive the failure, so they have to be saved separately from
        // the backup time and the log row.
        EXPECT_TRUE(set.zdbf);
        EXPECT_EQ(set.zdbf_hours, 3);
        EXPECT_EQ(filesIn(backupDir), QStringList());
    }
}

TEST_F(ManualBackup, MissingFolderFailsWithoutStoringTheTime)
{
    // Nobody creates gone/, and a manual backup reports a missing target folder as an error
    // instead of making it.
    EXPECT_THROW(MakeManualBackup(db(), {backupDir + QStringLiteral("gone/"), false, 1, operatorName()}), DbError);
    EXPECT_EQ(ReadBaseSet(db()).LastBackDate, QString());
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

TEST_F(ManualBackup, SameMinuteReplacesOnlyWithACompleteCopy)
{
    const QString first = MakeManualBackup(db(), {backupDir, false, 1, operatorName()});
    const QByteArray firstHash = fileHash(first);

    // The live data must differ from the first copy; otherwise the hash could not show whether the
    // earlier file had been replaced.
    runQuery(db(), QStringLiteral("update hyxx set knye_cs=1 where hykh='1001'"));
    // Stopped in the middle, the copy leaves the earlier file of that name whole.
    int calls = 0;
    // The exception comes with the second report, at a step of 1, when the copy has begun but is
    // far from done. The new content must therefore be built elsewhere and take over the name at
    // the end.
    EXPECT_THROW(MakeManualBackup(
                     db(), {backupDir, false, 1, operatorName()},
                     [&](int) {
                         if (++calls == 2)
                             throw DbError(QStringLiteral("stopped"));
                     },
                     1),
                 DbError);
    EXPECT_EQ(fileHash(first), firstHash);
    EXPECT_EQ(filesIn(backupDir), QStringList{QStringLiteral("Mem240131_1745.bak")});

    const QString second = MakeManualBackup(db(), {backupDir, false, 1, operatorName()});
    // The clock stands still, so both backups fall in the same minute and get the same name. The
    // changed knye_cs read below shows that the content is the new one.
    EXPECT_EQ(second, first);
    FileDb copy(second);
    EXPECT_EQ(scalar(copy.db(), QStringLiteral("select knye_cs from hyxx where hykh='1001'")).toInt(), 1);
}

TEST_F(ManualBackup, ProgressComesInStepsUpToTheWhole)
{
    // 300 rows of over 200 bytes make more than 60,000 bytes, about 15 pages of 4096, so that
    // steps of 2 bring more than five reports.
    for (int i = 0; i < 300; ++i)
        runQuery(db(), QStringLiteral("insert into rzinfo (rzsj, sj_date, czy, rzsx) values (?, ?, ?, ?)"),
                 {QStringLiteral("2024-01-01 00:00:00"), QStringLiteral("2024-01-01"), QStringLiteral("a"),
                  QString(200, QLatin1Char('x'))});
    QList<int> seen;
    MakeManualBackup(
        db(), {backupDir, false, 1, operatorName()}, [&](int p) { seen << p; }, 2);
    // This must stop the test on failure, because first() and last() below need a list that is not
    // empty.
    ASSERT_GT(seen.size(), 5);
    // Equal neighbours pass: a small step may leave the whole percentage where it was, but it must
    // not go back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.first(), 0);
    EXPECT_LE(seen.last(), 100);
}

TEST_F(ManualBackup, NeverCopiesAHalfDoneOperation)
{
    // The transaction stays open to the end of the test. A copy made through this same connection
    // would see knye_cs=0, although that change is not committed.
    Transaction tx(db());
    runQuery(db(), QStringLiteral("update hyxx set knye_cs=0"));
    EXPECT_TRUE(TransactionOpen(db()));
    EXPECT_THROW(CopyLiveDatabase(db(), backupDir + QStringLiteral("x.bak")), DbError);
    EXPECT_FALSE(QFileInfo::exists(backupDir + QStringLiteral("x.bak")));
}

// ---- automatic backup ----

using AutomaticBackupRun = ManualBackup;

// The alias gives these tests a suite name of their own on top of ManualBackup's set-up. Both
// conditions are needed: with the switch on, 0 and -1 hours still count as off.
TEST_F(AutomaticBackupRun, RunsOnlyWhenOnWithAnIntervalAboveZero)
{
    struct Case {
        bool on;
        int hours;
        AutomaticBackupResult::Outcome outcome;
    };
    const Case cases[] = {
        {false, 24, AutomaticBackupResult::Off},
        {true, 0, AutomaticBackupResult::Off},
        {true, -1, AutomaticBackupResult::Off},
        {true, 1, AutomaticBackupResult::Written},
    };
    for (const Case &c : cases) {
        // With the folder gone, a file of an earlier case cannot pass for a new one, and the last
        // case shows that the default folder is created when needed.
        QDir(backupDir).removeRecursively();
        WriteBaseSet(db(), {{"zdbf", c.on}, {"zdbf_hours", c.hours}});
        const AutomaticBackupResult r = RunAutomaticBackup(db(), folder());
        EXPECT_EQ(r.outcome, c.outcome) << c.on << " " << c.hours;
        // The outcome and the disk must agree: a file exists exactly when Written is reported.
        EXPECT_EQ(QFileInfo::exists(backupDir + QStringLiteral("Mem240131_1745.bak")),
                  c.outcome == AutomaticBackupResult::Written);
    }
    // Silent in the data too: no backup time, no log row.
    EXPECT_EQ(ReadBaseSet(db()).LastBackDate, QString());
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

TEST_F(AutomaticBackupRun, UsesTheStoredFolderWhileItExistsElseTheDefault)
{
    const QString usb = QDir(folder()).filePath(QStringLiteral("usb/"));
    QDir().mkpath(usb);
    WriteBaseSet(db(), {{"zdbf", true}, {"zdbf_hours", 2}, {"BackPath", usb}});
    EXPECT_EQ(RunAutomaticBackup(db(), folder()).file, usb + QStringLiteral("Mem240131_1745.bak"));

    // BackPath still names the removed folder, so the run has to look at the disk. The default
    // folder is removed too, which shows that falling back creates it again.
    QDir(usb).removeRecursively();
    QDir(backupDir).removeRecursively();
    EXPECT_EQ(RunAutomaticBackup(db(), folder()).file, backupDir + QStringLiteral("Mem240131_1745.bak"));
    EXPECT_TRUE(QFileInfo::exists(backupDir + QStringLiteral("Mem240131_1745.bak")));
}

TEST_F(AutomaticBackupRun, WaitsWhileATransactionIsOpen)
{
    WriteBaseSet(db(), {{"zdbf", true}, {"zdbf_hours", 1}});
    Transaction tx(db());
    // An open transaction is an ordinary outcome here, not an error: CopyLiveDatabase throws in
    // the same state, while the automatic run reports Postponed and writes nothing.
    EXPECT_EQ(RunAutomaticBackup(db(), folder()).outcome, AutomaticBackupResult::Postponed);
    EXPECT_EQ(filesIn(backupDir), QStringList());
}

TEST_F(AutomaticBackupRun, OnItsOwnConnectionCopiesOneMomentWhileTheProgramWrites)
{
    WriteBaseSet(db(), {{"zdbf", true}, {"zdbf_hours", 1}});
    // Enough pages for the copy to take several steps.
    const QString filler(4000, QLatin1Char('x'));
    {
        // One transaction around all inserts spares a commit for each row. 1500 rows of 4000
        // characters come to about 6 MB, or some 1500 pages.
        Transaction tx(db());
        for (int i = 0; i < 1500; ++i)
            runQuery(db(), QStringLiteral("insert into rzinfo (rzsj, czy, rzsx) values ('2024-01-31', 'a', ?)"),
                     {filler});
        tx.commit();
    }
    const int before = count(QStringLiteral("rzinfo"));
    // The program's connection commits rows while the copy runs.
    int steps = 0;
    // The run gets a path instead of a connection. The callback commits through the fixture's
    // connection between two steps, so the copy has to hold on to one read snapshot while the live
    // file moves on.
    const AutomaticBackupResult r = RunAutomaticBackupOf(dm().mainPath(), folder(), [&](int) {
        ++steps;
        runQuery(db(), QStringLiteral("insert into rzinfo (rzsj, czy, rzsx) values ('2024-01-31', 'b', 'later')"));
    });
    ASSERT_EQ(r.outcome, AutomaticBackupResult::Written);
    EXPECT_EQ(r.file, backupDir + QStringLiteral("Mem240131_1745.bak"));
    // Without at least one report no row would have been written during the copy, and the
    // comparison below would prove nothing.
    EXPECT_GT(steps, 0);
    // There is one new row for each report and none from the backup itself, as an automatic run
    // writes no log row.
    EXPECT_EQ(count(QStringLiteral("rzinfo")), before + steps);
    FileDb copy(r.file);
    // The comparison czy='b' yields 1 or 0, so its sum counts the rows written during the copy.
    // With rowsOf joining columns by a bar, 1500 earlier rows give 1500|0.
    EXPECT_EQ(rowsOf(copy.db(), QStringLiteral("select count(*), sum(czy='b') from rzinfo")),
              QStringList{QStringLiteral("%1|0").arg(before)});
    EXPECT_EQ(rowsOf(copy.db(), QStringLiteral("pragma integrity_check")), QStringList{"ok"});
    EXPECT_EQ(filesIn(backupDir), QStringList{"Mem240131_1745.bak"});

    // The switch is changed through the fixture's connection, and the run has to find it in the
    // file through its own.
    WriteBaseSet(db(), {{"zdbf", false}});
    EXPECT_EQ(RunAutomaticBackupOf(dm().mainPath(), folder()).outcome, AutomaticBackupResult::Off);
}

// The backup window copies on a connection of its own beside the window
// thread, while the program's connection may commit: the copy is of one
// moment, complete, and the time and the log row land in the live file.
TEST_F(ManualBackup, OnItsOwnConnectionCopiesOneMomentWhileTheProgramWrites)
{
    const QString filler(4000, QLatin1Char('x'));
    {
        Transaction tx(db());
        for (int i = 0; i < 1500; ++i)
            runQuery(db(), QStringLiteral("insert into rzinfo (rzsj, czy, rzsx) values ('2024-01-31', 'a', ?)"),
                     {filler});
        tx.commit();
    }
    const int before = count(QStringLiteral("rzinfo"));
    int steps = 0;
    QString file;
    {
        // The inner block closes this connection before the results are checked, so what is read
        // afterwards through db() has really reached the file.
        FileDb side(dm().mainPath());
        // Two connections write to the same file here; with the timeout a locked database is
        // waited for up to five seconds instead of failing at once.
        execSql(side.db(), QStringLiteral("PRAGMA busy_timeout=5000"));
        file = MakeManualBackup(
            side.db(), {backupDir, true, 6, operatorName()},
            [&](int) {
                ++steps;
                runQuery(db(), QStringLiteral("insert into rzinfo (rzsj, czy, rzsx) values ('2024-01-31', 'b', 'x')"));
            },
            64);
    }
    // At 64 pages a step, the roughly 1500 pages bring over twenty reports, so the rows are really
    // written in the middle of the copy.
    EXPECT_GT(steps, 1);
    EXPECT_EQ(file, backupDir + QStringLiteral("Mem240131_1745.bak"));
    EXPECT_EQ(filesIn(backupDir), QStringList{QStringLiteral("Mem240131_1745.bak")});
    // The program's rows and the backup's own log row are in the live file.
    EXPECT_EQ(count(QStringLiteral("rzinfo")), before + steps + 1);
    EXPECT_EQ(ReadBaseSet(db()).LastBackDate, QStringLiteral("2024-01-31 17:45:09"));
    FileDb copy(file);
    // The count equals the rows from before the start, so the backup's own log row is missing from
    // the copy as well, although the copy does carry its backup time.
    EXPECT_EQ(rowsOf(copy.db(), QStringLiteral("select count(*), sum(czy='b') from rzinfo")),
              QStringList{QStringLiteral("%1|0").arg(before)});
    EXPECT_EQ(rowsOf(copy.db(), QStringLiteral("pragma integrity_check")), QStringList{"ok"});
    EXPECT_EQ(scalar(copy.db(), QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    EXPECT_EQ(ReadBaseSet(copy.db()).LastBackDate, QStringLiteral("2024-01-31 17:45:09"));
}

// ---- restore ----

class Restore : public ManualBackup
{
protected:
    void SetUp() override
    {
        ManualBackup::SetUp();
        // The doubled quote is SQL for a single one, which puts a name with an apostrophe through
        // the whole round trip.
        runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm, knye_cs) values ('1002', 'O''Brien', 5000)"));
        runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, kcsl) values ('0001', '可乐', 24)"));
        // This row must still be there once after a restore, whether it succeeded or was refused.
        runQuery(db(), QStringLiteral("insert into templssp (spid, spmc, sl) values ('0001', '可乐', 2)"));
        backup = MakeManualBackup(db(), {backupDir, false, 1, operatorName()});
        backupHash = fileHash(backup);
        backupState = snapshot(db());
        // Work goes on after the backup.
        runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm) values ('1003', '李四')"));
        // With the insert before it and the delete after it, this covers all three kinds of
        // change, so a restore that merely added missing rows would be noticed.
        runQuery(db(), QStringLiteral("update hyxx set knye_cs=0 where hykh='1001'"));
        runQuery(db(), QStringLiteral("delete from kcxx"));
        // Both live states are taken last, after the final change, since they are the measure for
        // a restore that must leave things alone.
        liveState = snapshot(db());
        liveFiles = filesIn(folder());
    }

    // The snapshot is compared before the trial insert, which leaves row 9999 behind. A test that
    // calls this in a loop must delete that row before the next round.
    void expectNothingChanged()
    {
        EXPECT_TRUE(dm().isConnected());
        EXPECT_EQ(snapshot(db()), liveState);
        EXPECT_EQ(filesIn(folder()), liveFiles);
        // The connection is usable.
        runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm) values ('9999', 'x')"));
        EXPECT_EQ(value(QStringLiteral("select count(*) from templssp")).toInt(), 1);
    }

    QString backup;
    QByteArray backupHash;
    QMap<QString, QStringList> backupState;
    QMap<QString, QStringList> liveState;
    QStringList liveFiles;
};

TEST_F(Restore, RoundTripBringsBackTheBackupAndKeepsTheReplacedFile)
{
    // The restore gets a later time than the backup, so its stamps cannot be mistaken for those of
    // 31 January.
    Clock::setFixed(QDateTime(QDate(2024, 2, 2), QTime(9, 3, 4)));
    const RestoreResult r = RestoreDatabase(dm(), backup, operatorName());
    EXPECT_TRUE(r.reconnected);
    ASSERT_TRUE(dm().isConnected());

    // The restored data are compared with the backup file itself, both without the restore's own
    // traces. The lambda closes the file again before its hash is taken further down.
    EXPECT_EQ(snapshot(db(), true), [&] {
        FileDb b(backup);
        return snapshot(b.db(), true);
    }());
    // These three lines undo the three later changes: the old value is back, the deleted row is
    // back and the added row 1003 is gone.
    EXPECT_EQ(value(QStringLiteral("select knye_cs from hyxx where hykh='1001'")).toInt(), 1250000);
    EXPECT_EQ(value(QStringLiteral("select count(*) from kcxx")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from hyxx where hykh='1003'")).toInt(), 0);

    // Stamped inside the restored data.
    EXPECT_EQ(ReadBaseSet(db()).LastRestoreDate, QStringLiteral("2024-02-02  09:03:04"));
    QSqlQuery q = runQuery(db(), QStringLiteral("select czy, rzsj from rzinfo where rzsx=?"),
                           {QStringLiteral("恢复数据，从：") + backup});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), texts::Administrator);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2024-02-02 09:03:04"));

    // The backup file is only read.
    EXPECT_EQ(fileHash(backup), backupHash);
    EXPECT_EQ(value(QStringLiteral("select count(*) from templssp")).toInt(), 1);

    // The replaced data are kept beside the main file.
    ASSERT_TRUE(QFileInfo::exists(r.keptFile));
    EXPECT_EQ(QFileInfo(r.keptFile).absolutePath(), QFileInfo(dm().mainPath()).absolutePath());
    EXPECT_EQ(QFileInfo(r.keptFile).fileName(), QStringLiteral("zvmember_replaced_20240202_090304.bak"));
    {
        FileDb kept(r.keptFile);
        // The comparison uses the full snapshot, so the kept file must hold the data as they were
        // before the restore, without its stamp.
        EXPECT_EQ(snapshot(kept.db()), liveState);
    }
    // The kept file is the one addition allowed in the folder; a leftover temporary file would
    // break the equality. Sorting matches the order filesIn returns.
    QStringList expectedFiles = liveFiles;
    expectedFiles << QFileInfo(r.keptFile).fileName();
    expectedFiles.sort();
    EXPECT_EQ(filesIn(folder()), expectedFiles);

    // The restored data survive reopening the files and take new rows.
    reopen();
    EXPECT_EQ(value(QStringLiteral("select knye_cs from hyxx where hykh='1001'")).toInt(), 1250000);
    runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm) values ('1004', '王五')"));
    EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(Restore, RestoredDataKnowWhenTheirBackupWasMade)
{
    // A later backup moves the live time on; restoring the earlier one brings its own time back.
    Clock::setFixed(QDateTime(QDate(2024, 2, 1), QTime(8, 0, 30)));
    // The new minute gives this backup another name, Mem240201_0800.bak, so the file restored
    // below is not overwritten.
    const QString later = MakeManualBackup(db(), {backupDir, false, 1, operatorName()});
    EXPECT_EQ(ReadBaseSet(db()).LastBackDate, QStringLiteral("2024-02-01 08:00:30"));
    {
        FileDb copy(later);
        EXPECT_EQ(ReadBaseSet(copy.db()).LastBackDate, QStringLiteral("2024-02-01 08:00:30"));
    }

    Clock::setFixed(QDateTime(QDate(2024, 2, 2), QTime(9, 3, 4)));
    RestoreDatabase(dm(), backup, operatorName());
    const BaseSet restored = ReadBaseSet(db());
    EXPECT_EQ(restored.LastBackDate, QStringLiteral("2024-01-31 17:45:09"));
    EXPECT_EQ(restored.LastRestoreDate, QStringLiteral("2024-02-02  09:03:04"));

    // Reopened as the program does at its next start.
    reopen();
    EXPECT_EQ(ReadBaseSet(db()).LastBackDate, QStringLiteral("2024-01-31 17:45:09"));
}

TEST_F(Restore, RefusesFilesThatAreNotDatabasesOfThisProgramAndChangesNothing)
{
    struct Case {
        const char *name;
        std::function<void(const QString &)> make;
        QString message; // part of the refusal; empty: any reason
    };
    const QString notOurs = QStringLiteral("所选文件不是本程序的数据库文件。");
    const Case cases[] = {
        {"text file",
         [](const QString &p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
             f.write("这不是数据库，只是一段文字。\n" + QByteArray(4000, 'x'));
         },
         notOurs},
        {"empty file",
         [](const QString &p) {
             // SQLite opens a file of zero bytes as an empty database without complaint, so the
             // refusal has to come from the missing content.
             QFile f(p);
             f.open(QIODevice::WriteOnly);
         },
         notOurs},
        {"foreign SQLite file",
         [](const QString &p) {
             FileDb f(p);
             execSql(f.db(), QStringLiteral("create table songs (id integer primary key, title text)"));
             execSql(f.db(), QStringLiteral("insert into songs (title) values ('x')"));
         },
         notOurs},
        {"same version, tables missing",
         [](const QString &p) {
             // The version matches but a single table is there, so a check of the version alone
             // would let this file through.
             FileDb f(p);
             execSql(f.db(), QStringLiteral("create table hyxx (id integer primary key, hykh text)"));
             execSql(f.db(), QStringLiteral("PRAGMA user_version=%1").arg(schema::Version));
         },
         notOurs},
        {"a column missing",
         [](const QString &p) {
             FileDb f(p);
             for (const QString &s : schema::mainTableStatements())
                 execSql(f.db(), s);
             // With all tables, this row and the right version in place, the dropped column is
             // what remains to be noticed.
             execSql(f.db(), QStringLiteral("insert into baseset (id) values (1)"));
             execSql(f.db(), QStringLiteral("alter table hyxx drop column knye_cs"));
             execSql(f.db(), QStringLiteral("PRAGMA user_version=%1").arg(schema::Version));
         },
         notOurs},
        {"newer program",
         [this](const QString &p) {
             // This is a genuine backup apart from its version, which is one too high; the refusal
             // must name the newer version instead of calling the file foreign.
             QFile::copy(backup, p);
             FileDb f(p);
             execSql(f.db(), QStringLiteral("PRAGMA user_version=%1").arg(schema::Version + 1));
         },
         QStringLiteral("较新版本")},
        {"damaged copy",
         [this](const QString &p) {
             QFile::copy(backup, p);
             QFile f(p);
             f.open(QIODevice::ReadWrite);
             const qint64 pageSize = 4096;
             // Scribble over the b-tree pages after the first.
             for (qint64 page = 1; page * pageSize < f.size(); page += 2) {
                 // The pages at offsets 4096, 12288, 20480 and so on are hit. The first page stays
                 // whole, so header and version still read well and the damage shows only on a
                 // closer look.
                 f.seek(page * pageSize);
                 f.write(QByteArray(64, '\xA5'));
             }
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString chosen =
            QDir(folder()).filePath(QStringLiteral("chosen/") + QString::fromLatin1(c.name) + QStringLiteral(".bak"));
        QDir().mkpath(QFileInfo(chosen).absolutePath());
        c.make(chosen);
        // The hash is taken once the file is finished and before anything opens it, so even a
        // change made by the check alone would be seen.
        const QByteArray chosenHash = fileHash(chosen);
        liveFiles = filesIn(folder());

        EXPECT_THROW(CheckRestoreCandidate(chosen), UserError);
        // A plain EXPECT_THROW would not give access to the exception, whose text is compared with
        // the expected reason.
        try {
            RestoreDatabase(dm(), chosen, operatorName());
            ADD_FAILURE() << "restore accepted " << c.name;
        } catch (const UserError &e) {
            if (!c.message.isEmpty()) {
                EXPECT_TRUE(e.text().contains(c.message)) << e.text().toStdString();
            }
        }
        EXPECT_EQ(fileHash(chosen), chosenHash);
        // Opening a database in WAL mode creates these two files beside it, and none may stay next
        // to the file the operator chose.
        EXPECT_FALSE(QFileInfo::exists(chosen + QStringLiteral("-wal")));
        EXPECT_FALSE(QFileInfo::exists(chosen + QStringLiteral("-shm")));
        expectNothingChanged();
        // Removes the trial row of expectNothingChanged, so that the next round again starts from
        // liveState.
        runQuery(db(), QStringLiteral("delete from hyxx where hykh='9999'"));
    }
}

TEST_F(Restore, RefusesTheLiveFileItself)
{
    EXPECT_THROW(RestoreDatabase(dm(), dm().mainPath(), operatorName()), UserError);
    expectNothingChanged();
}

TEST_F(Restore, AcceptsItsOwnBackups)
{
    EXPECT_NO_THROW(CheckRestoreCandidate(backup));
    EXPECT_EQ(fileHash(backup), backupHash);
}

TEST_F(Restore, FailureDuringAnyCopyChangesNothing)
{
    // Stops the restore at the first progress report past the given share:
    // while reading the chosen file, while keeping the replaced file, while
    // writing the main file.
    for (int stopAfter : {0, 30, 60}) {
        SCOPED_TRACE(stopAfter);
        // The callback throws a single time. Reports that come after it pass, so work done while
        // undoing the restore is not broken off too.
        bool stopped = false;
        EXPECT_THROW(RestoreDatabase(
                         dm(), backup, operatorName(),
                         [&](int percent) {
                             if (percent > stopAfter && !stopped) {
                                 stopped = true;
                                 throw DbError(QStringLiteral("injected"));
                             }
                         },
                         1),
                     DbError);
        // Without this, an error from another cause would pass for the injected one.
        EXPECT_TRUE(stopped);
        expectNothingChanged();
        runQuery(db(), QStringLiteral("delete from hyxx where hykh='9999'"));
        EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
    EXPECT_EQ(fileHash(backup), backupHash);
}

TEST_F(Restore, AcceptsAPlainCopyOfTheMainFileTakenWhileClosed)
{
    // Such a copy still says WAL in its header and has no -wal or -shm beside it.
    const QString chosen = QDir(folder()).filePath(QStringLiteral("chosen/copy.bak"));
    QDir().mkpath(QFileInfo(chosen).absolutePath());
    // When the last connection closes, SQLite moves the contents of the -wal file into the main
    // file. A copy taken while connected could lack the latest rows.
    dm().disconnect();
    ASSERT_TRUE(QFile::copy(dm().mainPath(), chosen));
    dm().connect();
    // Row 1003 is in the copy but no longer in the live data, so finding it again shows that the
    // chosen file was restored.
    runQuery(db(), QStringLiteral("delete from hyxx where hykh='1003'"));

    RestoreDatabase(dm(), chosen, operatorName());
    EXPECT_EQ(value(QStringLiteral("select count(*) from hyxx where hykh='1003'")).toInt(), 1);
    EXPECT_EQ(filesIn(QFileInfo(chosen).absolutePath()), QStringList{QStringLiteral("copy.bak")});
}

} // namespace backup_test
