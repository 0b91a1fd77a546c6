/*
 * Checks the backup, restore, clearing and compaction commands and the timer's backup as a user
 * meets them: by button, message, file and stored row. A fixed clock and one known row in hyxx let
 * file names, dates and log texts be compared exactly. The helpers are set up before a window
 * runs, since runModal() returns only once it has closed: ModalScript acts inside the open window,
 * FileDialogs::Script supplies the chosen path, and Msg::Recorder answers and records messages.
 * Afterwards the tests look at the files, the settings, the log table rzinfo and the data.
 */
#include "core/app/backup.h"
#include "core/util/clock.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "dbfixture.h"
#include "gui/app/appexit.h"
#include "gui/app/autobackup.h"
#include "gui/app/databackup.h"
#include "gui/app/dataclearall.h"
#include "gui/app/datacompress.h"
#include "gui/app/datarestore.h"
#include "gui/util/datebox.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace backup_windows_test
{

using namespace zv;
using zv::test::child;
using zv::test::click;
using zv::test::DbTest;

namespace
{

// File names use this to the minute (Mem240131_1745.bak), stored dates to the second. As the last
// day of January it also makes the clearing window's preset range a whole month.
const QDateTime Moment(QDate(2024, 1, 31), QTime(17, 45, 9));

// Names without their path, sorted, and files only. A missing folder gives an empty list too,
// which is why SetUp creates the backup folder.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class BackupWindows : public DbTest
{
protected:
    // The base class goes first: folder() and db() are used right after it.
    void SetUp() override
    {
        DbTest::SetUp();
        Clock::setFixed(Moment);
        // The closing separator is kept because the window shows and stores folders that way, and
        // the tests compare the text as it stands.
        backupDir = QDir(folder()).filePath(QStringLiteral("backup/"));
        QDir().mkpath(backupDir);
        // The value 1250000 is the marker for whether data survived: restore and compaction tests
        // read it back.
        runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm, knye_cs) values ('1001', '张三', 1250000)"));
    }
    void TearDown() override
    {
        // Tests install hooks that refer to a local counter. That counter is gone by now, so the
        // hook must not outlive the test.
        setTerminateHook({});
        DbTest::TearDown();
    }

    // The default folder and the name that Moment gives: year, month and day, then hour and
    // minute.
    QString backupFile() const { return backupDir + QStringLiteral("Mem240131_1745.bak"); }

    QString backupDir;
};

// ---- backup window ----

TEST_F(BackupWindows, BackupWindowShowsTheStoredSettings)
{
    // Stored before the window is constructed; zdbf is expected in CheckBox1 and zdbf_hours in
    // Edthours.
    WriteBaseSet(db(), {{"zdbf", true}, {"zdbf_hours", 8}});
    ModalScript script;
    // Queued now, run once the window is open. The expectations inside see the live widgets,
    // before the window is closed.
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("数据备份"));
        // The placeholder is never offered; the default folder is.
        EXPECT_EQ(child<QLineEdit>(d, "BackPathEdt")->text(), backupDir);
        EXPECT_TRUE(child<QLineEdit>(d, "BackPathEdt")->isReadOnly());
        EXPECT_EQ(child<QLabel>(d, "Lbllastback")->text(), QStringLiteral("暂时还未备份过数据"));
        EXPECT_TRUE(child<QCheckBox>(d, "CheckBox1")->isChecked());
        EXPECT_EQ(child<QSpinBox>(d, "Edthours")->value(), 8);
        EXPECT_EQ(child<QSpinBox>(d, "Edthours")->minimum(), 1);
        EXPECT_FALSE(child<QProgressBar>(d, "ProgressBar1")->isVisible());
    });
    Tfrmdatabackup w;
    runModal(w);

    // A new window is needed to see the changed settings. The stored folder now takes the place of
    // the default one, and the stored date replaces the text for a backup never made.
    WriteBaseSet(
        db(), {{"BackPath", QStringLiteral("/media/usb/")}, {"LastBackDate", QStringLiteral("2024-01-02 03:04:05")}});
    script.next([&](QDialog &d) {
        EXPECT_EQ(child<QLineEdit>(d, "BackPathEdt")->text(), QStringLiteral("/media/usb/"));
        EXPECT_EQ(child<QLabel>(d, "Lbllastback")->text(), QStringLiteral("2024-01-02 03:04:05"));
    });
    Tfrmdatabackup w2;
    runModal(w2);
}

TEST_F(BackupWindows, FolderButtonEndsTheChosenFolderWithOneSeparator)
{
    FileDialogs::Script files;
    // "/" already ends with a separator and must not become "//"; "/media/usb" has to gain one.
    // The third answer leaves the box as the second one set it.
    files.answer(QStringLiteral("/"));
    files.answer(QStringLiteral("/media/usb"));
    files.answer(QString()); // cancelled
    ModalScript script;
    script.next([&](QDialog &d) {
        auto *box = child<QLineEdit>(d, "BackPathEdt");
        EXPECT_EQ(child<QPushButton>(d, "PathSearchBtn")->toolTip(), QStringLiteral("选择备份数据存放位置"));
        click(d, "PathSearchBtn");
        EXPECT_EQ(box->text(), QStringLiteral("/"));
        click(d, "PathSearchBtn");
        EXPECT_EQ(box->text(), QStringLiteral("/media/usb/"));
        click(d, "PathSearchBtn");
        EXPECT_EQ(box->text(), QStringLiteral("/media/usb/"));
    });
    Tfrmdatabackup w;
    runModal(w);
    // One request for each click, the cancelled one included, all under the same title.
    EXPECT_EQ(files.asked(), QStringList(3, QStringLiteral("选择备份路径")));
}

TEST_F(BackupWindows, AFolderLongerThanTheBoxHoldsIsNeverCutShort)
{
    // 255 characters with the closing separator fit the box; one more does not.
    const QString fits = QLatin1Char('/') + QString(253, QLatin1Char('a'));
    const QString tooLong = fits + QLatin1Char('b');
    FileDialogs::Script files;
    files.answer(fits);
    files.answer(tooLong);
    ModalScript script;
    script.next([&](QDialog &d) {
        auto *box = child<QLineEdit>(d, "BackPathEdt");
        click(d, "PathSearchBtn");
        EXPECT_EQ(box->text(), fits + QLatin1Char('/'));
        // Created after the first pick, so that the single message counted below belongs to the
        // second.
        Msg::Recorder rec;
        click(d, "PathSearchBtn");
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, QStringLiteral("备份路径太长，最多只能有255个字符！"));
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("请检查"));
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Warning);
        // The refused folder neither replaces the earlier one nor appears in part.
        EXPECT_EQ(box->text(), fits + QLatin1Char('/'));
    });
    Tfrmdatabackup w;
    runModal(w);

    // A folder stored too long for the box (before the limit) is not offered; a
    // backup asks for a folder first.
    runQuery(db(), QStringLiteral("update baseset set BackPath=?"), {tooLong + QLatin1Char('/')});
    // The same script serves the second window. Its box must be empty: neither the long path nor a
    // shortened piece of it may show.
    script.next([&](QDialog &d) {
        EXPECT_EQ(child<QLineEdit>(d, "BackPathEdt")->text(), QString());
        Msg::Recorder rec;
        click(d, "BackBtn");
        // Only the request for a folder appears; the question whether to back up is not reached.
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("请选择数据备份路径！")});
        click(d, "CancelBtn");
    });
    Tfrmdatabackup w2;
    EXPECT_EQ(runModal(w2), QDialog::Rejected);
    EXPECT_TRUE(filesIn(backupDir).isEmpty());
}

TEST_F(BackupWindows, BackupWritesTheFileStoresTheDefaultFolderAndCloses)
{
    // The queued Yes answers the question. The recorder also keeps the closing message, which is
    // why two are expected.
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    ModalScript script;
    script.next([&](QDialog &d) {
        // Set in the window only. Pressing the backup button has to store them along with the
        // backup, which the checks on zdbf and zdbf_hours confirm.
        child<QCheckBox>(d, "CheckBox1")->setChecked(true);
        child<QSpinBox>(d, "Edthours")->setValue(12);
        click(d, "BackBtn");
    });
    Tfrmdatabackup w;
    EXPECT_EQ(runModal(w), QDialog::Accepted);

    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("确实要备份数据吗？"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Question);
    // The message names the full path, so this also fixes the folder, the name pattern and the
    // minute taken from the clock.
    EXPECT_EQ(rec.shown()[1].text, QStringLiteral("数据已成功备份为〖") + backupFile() + QStringLiteral("〗文件！"));
    EXPECT_EQ(rec.shown()[1].icon, Msg::Icon::Information);
    EXPECT_EQ(rec.shown()[1].caption, QStringLiteral("提示"));

    EXPECT_TRUE(QFileInfo::exists(backupFile()));
    const BaseSet set = ReadBaseSet(db());
    // The folder was merely offered as a default until now; a finished backup makes it the stored
    // one.
    EXPECT_EQ(set.BackPath, backupDir);
    EXPECT_EQ(set.LastBackDate, QStringLiteral("2024-01-31 17:45:09"));
    EXPECT_TRUE(set.zdbf);
    EXPECT_EQ(set.zdbf_hours, 12);
    // Exactly one log row, carrying the same path as the message.
    EXPECT_EQ(value(QStringLiteral("select count(*) from rzinfo where rzsx=?"),
                    {QStringLiteral("备份数据到：") + backupFile()})
                  .toInt(),
              1);
}

// Three ways to end without a backup, each with a single message. The window stays open, and
// neither a file, a setting nor a log row may appear.
TEST_F(BackupWindows, BackupRefusalsAndNoChangeNothing)
{
    struct Case {
        const char *name;
        QString folder; // box text; null: as shown
        QList<Msg::Button> answers;
        Msg::Shown expected;
    };
    // QStringLiteral("") is empty but not null, so it clears the box, while QString() is null and
    // leaves the default folder. The first two cases queue no answer because the refusal comes
    // before the question.
    const Case cases[] = {
        {"empty box",
         QStringLiteral(""),
         {},
         {Msg::Icon::Information, QStringLiteral("提示"), QStringLiteral("请选择数据备份路径！"), {}, {}}},
        {"missing folder",
         QDir(folder()).filePath(QStringLiteral("gone/")),
         {},
         {Msg::Icon::Warning, QStringLiteral("请检查"), QStringLiteral("存放备份文件的目标文件夹不存在！"), {}, {}}},
        {"answered no",
         QString(),
         {Msg::Button::No},
         {Msg::Icon::Question, QStringLiteral("提示"), QStringLiteral("确实要备份数据吗？"), {}, {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so that the count of one message is not raised by the case
        // before.
        Msg::Recorder rec;
        for (Msg::Button b : c.answers)
            rec.answer(b);
        ModalScript script;
        script.next([&](QDialog &d) {
            if (!c.folder.isNull())
                child<QLineEdit>(d, "BackPathEdt")->setText(c.folder);
            // The click is handled before the next line runs, so the window is checked after its
            // refusal and not before.
            click(d, "BackBtn");
            EXPECT_TRUE(d.isVisible());
        });
        Tfrmdatabackup w;
        EXPECT_EQ(runModal(w), QDialog::Rejected);
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, c.expected.text);
        EXPECT_EQ(rec.shown()[0].caption, c.expected.caption);
        EXPECT_EQ(rec.shown()[0].icon, c.expected.icon);
        EXPECT_EQ(filesIn(backupDir), QStringList());
        // The placeholder still being stored shows that a folder offered or typed is not saved by
        // an attempt that failed.
        EXPECT_EQ(ReadBaseSet(db()).BackPath, texts::BackPathPlaceholder);
        EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
    }
}

TEST_F(BackupWindows, FailedBackupSaysSoAndStaysOpen)
{
    // A folder standing where the file is to go makes the copy fail.
    QDir().mkpath(backupFile());
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    ModalScript script;
    script.next([&](QDialog &d) {
        // The question is answered with Yes, so the failure comes from the copying itself. The
        // button has to be usable again for another try.
        click(d, "BackBtn");
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(child<QPushButton>(d, "BackBtn")->isEnabled());
    });
    Tfrmdatabackup w;
    EXPECT_EQ(runModal(w), QDialog::Rejected);
    ASSERT_EQ(rec.shown().size(), 2);
    // Entry 0 is the question; the failure follows it.
    EXPECT_EQ(rec.shown()[1].text, QStringLiteral("备份失败！"));
    EXPECT_EQ(rec.shown()[1].icon, Msg::Icon::Error);
    // A failed backup must not look like a finished one: no date and no log row.
    EXPECT_EQ(ReadBaseSet(db()).LastBackDate, QString());
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

// ---- automatic backup ----

TEST_F(BackupWindows, AutomaticBackupIsSilentAndNeverRunsWithAZeroInterval)
{
    struct Case {
        bool on;
        int hours;
        bool written;
    };
    // Switched off with a valid interval, switched on with 0, and switched on with 1: only the
    // last may write. The hours differ in each case, so the trace of c.hours tells which one
    // failed.
    for (const Case &c : {Case{false, 24, false}, Case{true, 0, false}, Case{true, 1, true}}) {
        SCOPED_TRACE(c.hours);
        // Keeps the result of one case from being taken for that of the next, since the fixed
        // clock gives them all the same file name.
        QFile::remove(backupFile());
        WriteBaseSet(db(), {{"zdbf", c.on}, {"zdbf_hours", c.hours}});
        Msg::Recorder rec;
        AutomaticBackup();
        EXPECT_TRUE(rec.shown().isEmpty());
        EXPECT_EQ(QFileInfo::exists(backupFile()), c.written);
    }
    // Checked after the case that did write a file: an automatic backup leaves no date and no log
    // row, unlike one made in the window.
    EXPECT_EQ(ReadBaseSet(db()).LastBackDate, QString());
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

TEST_F(BackupWindows, AutomaticBackupFallsBackToTheDefaultFolderWithoutAMessage)
{
    // The folder "removed/" is never created, so the stored path leads nowhere and the file is
    // expected in the default folder instead.
    WriteBaseSet(
        db(), {{"zdbf", true}, {"zdbf_hours", 2}, {"BackPath", QDir(folder()).filePath(QStringLiteral("removed/"))}});
    Msg::Recorder rec;
    AutomaticBackup();
    EXPECT_TRUE(rec.shown().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(backupFile()));
}

TEST_F(BackupWindows, AutomaticBackupReportsAFailureAndWaitsWhilePaused)
{
    // Settings under which a backup would be due, so that in the first half only the pause can
    // hold it back.
    WriteBaseSet(db(), {{"zdbf", true}, {"zdbf_hours", 2}});
    {
        // While a window works on the files the timer's backup stays away.
        AutomaticBackupPause pause;
        Msg::Recorder rec;
        AutomaticBackup();
        EXPECT_TRUE(rec.shown().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(backupFile()));
    }
    // Done after the pause has ended: a folder of that name made earlier would have upset the
    // check above that nothing exists there. Now it makes the copy fail.
    QDir().mkpath(backupFile());
    Msg::Recorder rec;
    AutomaticBackup();
    // Success is silent, but a failure must be told even though nobody asked for the backup.
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("数据自动备份失败！"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Error);
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提示"));
}

// ---- restore window ----

TEST_F(BackupWindows, RestoreWindowRestoresAndEndsTheProgram)
{
    // Taken while the value is still 1250000. The update below sets it to 0, so only a real
    // restore can bring the old value back.
    const QString file = MakeManualBackup(db(), {backupDir, false, 1, operatorName()});
    runQuery(db(), QStringLiteral("update hyxx set knye_cs=0 where hykh='1001'"));
    int ended = 0;
    // Takes the place of ending the program, so that the test can count how often that was asked
    // for.
    setTerminateHook([&] { ++ended; });

    FileDialogs::Script files;
    files.answer(file);
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    ModalScript script;
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("数据恢复"));
        EXPECT_EQ(child<QLabel>(d, "Lbllastrestore")->text(), QStringLiteral("暂时还未恢复过数据"));
        click(d, "PathSearchBtn");
        EXPECT_EQ(child<QLineEdit>(d, "RestorePathEdt")->text(), file);
        // Choosing a file alone must not start anything; the end is due only after the restore.
        EXPECT_EQ(ended, 0);
        click(d, "BackBtn");
    });
    Tfrmdatarestore w;
    runModal(w);

    ASSERT_EQ(rec.shown().size(), 2);
    // The question comes first, the success message second, and the program is ended exactly once.
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("恢复数据将导致现在的数据文件被覆盖，确认吗？"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Question);
    EXPECT_EQ(rec.shown()[1].text, QStringLiteral("数据恢复成功！请重新登陆软件。"));
    EXPECT_EQ(rec.shown()[1].icon, Msg::Icon::Information);
    EXPECT_EQ(ended, 1);

    // The database file has been replaced, so the connection has to be open again before anything
    // is read.
    ASSERT_TRUE(dm().isConnected());
    EXPECT_EQ(value(QStringLiteral("select knye_cs from hyxx where hykh='1001'")).toInt(), 1250000);
    // Two spaces stand between date and time here, where LastBackDate has one. The date and the
    // log row below are read after the restore, so they must have been written to the restored
    // data.
    EXPECT_EQ(ReadBaseSet(db()).LastRestoreDate, QStringLiteral("2024-01-31  17:45:09"));
    EXPECT_EQ(
        value(QStringLiteral("select count(*) from rzinfo where rzsx=?"), {QStringLiteral("恢复数据，从：") + file})
            .toInt(),
        1);

    // The next showing reads the restored time.
    script.next([&](QDialog &d) {
        EXPECT_EQ(child<QLabel>(d, "Lbllastrestore")->text(), QStringLiteral("2024-01-31  17:45:09"));
    });
    Tfrmdatarestore w2;
    runModal(w2);
}

// The restore's file dialog lists a backup's size and date whole, as the
// program writes them, not in the system's language ("34…iB", "15 Dec …0:43:08"),
// and a folder as one.
TEST_F(BackupWindows, RestoreFileDialogShowsSizesAndDatesWholeInChinese)
{
    // Its date is not that of the fixed clock, so the dialog can only get 2025-12-15 from the file
    // itself.
    const QString file = backupDir + QStringLiteral("Mem251215_1043.bak");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 36368384 bytes divided by 1048576 are 34.683, which has to appear as "34.68 MiB".
        ASSERT_TRUE(f.resize(36368384));
        // Set after the resize, which would otherwise stamp the file with the present time.
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2025, 12, 15), QTime(10, 43, 8)), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QDir(backupDir).mkdir(QStringLiteral("old")));
    // A dialog that never reaches the script is closed, so that the test fails rather than waits for ever.
    QTimer unanswered;
    unanswered.setSingleShot(true);
    QObject::connect(&unanswered, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                d->reject();
    });
    unanswered.start(30000);

    ModalScript script;
    QStringList shown;
    QString folderKind;
    script.next([&](QDialog &restore) {
        // Queued from inside the first callback: the file dialog opens while the restore window is
        // still running, on the click further down.
        script.next([&](QDialog &d) {
            auto *list = d.findChild<QTreeView *>(QStringLiteral("treeView"));
            ASSERT_TRUE(list);
            // Looks for an exact name among the rows of the folder on show. When there is none,
            // value(0) gives an invalid index.
            const auto rowOf = [&](const QString &name) {
                return list->model()
                    ->match(list->model()->index(0, 0, list->rootIndex()), Qt::DisplayRole, name, 1, Qt::MatchExactly)
                    .value(0);
            };
            QModelIndex row;
            QModelIndex folder;
            // The file dialog's model reads the folder in the background, so the rows may not be
            // there when the dialog opens.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    row = rowOf(QStringLiteral("Mem251215_1043.bak"));
                    folder = rowOf(QStringLiteral("old"));
                    return row.isValid() && folder.isValid();
                },
                30000));
            // Column 2 holds the kind. The loop below collects size, kind and date of the backup
            // from columns 1, 2 and 3, so shown[0] is the size and shown[2] the date.
            folderKind = folder.siblingAtColumn(2).data().toString();
            // Item text is drawn with this margin on either side. With a margin of 3, a text 100
            // pixels wide needs a cell of 106 to be shown uncut.
            const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
            for (const int column : {1, 2, 3}) {
                const QModelIndex cell = row.siblingAtColumn(column);
                const QString text = cell.data().toString();
                shown << text;
                // Waits rather than looks once, because the columns may take their final width
                // only after the rows are filled in.
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] {
                        return list->visualRect(cell).width() >=
                               list->fontMetrics().horizontalAdvance(text) + 2 * margin;
                    },
                    30000))
                    << "cut: " << text.toStdString();
            }
            // Picked in the list, as with a click.
            list->setCurrentIndex(row);
            d.accept();
        });
        click(restore, "PathSearchBtn");
        EXPECT_EQ(child<QLineEdit>(restore, "RestorePathEdt")->text(), file);
    });
    Tfrmdatarestore w;
    runModal(w);
    // Proves that both windows went through the script, the file dialog inside the restore window.
    EXPECT_EQ(script.shownDialogs(), (QStringList{QStringLiteral("frmdatarestore"), QStringLiteral("FileDialog")}));
    // A failed ASSERT inside the callback leaves only the callback, so the size is checked here
    // before the entries are read.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], QStringLiteral("34.68 MiB"));
    EXPECT_EQ(shown[2], QStringLiteral("2025-12-15 10:43:08"));
    EXPECT_EQ(folderKind, QStringLiteral("文件夹"));
}

TEST_F(BackupWindows, RestoreOfAForeignFileSaysSoAndChangesNothing)
{
    // The name ends like a backup's but the content is 8192 letters n, so the refusal has to rest
    // on what is in the file.
    const QString foreign = QDir(folder()).filePath(QStringLiteral("notes.bak"));
    {
        QFile f(foreign);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(8192, 'n'));
    }
    int ended = 0;
    setTerminateHook([&] { ++ended; });
    Msg::Recorder rec;
    // The overwrite is confirmed, so the refusal comes from the attempt itself and not from the
    // answer.
    rec.answer(Msg::Button::Yes);
    ModalScript script;
    script.next([&](QDialog &d) {
        child<QLineEdit>(d, "RestorePathEdt")->setText(foreign);
        click(d, "BackBtn");
        EXPECT_TRUE(d.isVisible());
    });
    Tfrmdatarestore w;
    runModal(w);

    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[1].icon, Msg::Icon::Error);
    // The beginning and the reason are checked apart, which leaves room for other words between
    // them.
    EXPECT_TRUE(rec.shown()[1].text.startsWith(QStringLiteral("数据恢复失败")));
    EXPECT_TRUE(rec.shown()[1].text.contains(QStringLiteral("所选文件不是本程序的数据库文件。")));
    EXPECT_EQ(ended, 0);
    // The attempt must leave the program usable: still connected, the value untouched, no restore
    // date, no log row and no request to end.
    ASSERT_TRUE(dm().isConnected());
    EXPECT_EQ(value(QStringLiteral("select knye_cs from hyxx where hykh='1001'")).toInt(), 1250000);
    EXPECT_EQ(ReadBaseSet(db()).LastRestoreDate, QString());
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

TEST_F(BackupWindows, RestoreWithoutAFileOrAnsweredNoDoesNothing)
{
    int ended = 0;
    setTerminateHook([&] { ++ended; });
    // No answer is queued, so the dialog counts as cancelled and the box stays empty.
    FileDialogs::Script files;
    Msg::Recorder rec;
    // Ok closes the request for a file on the first click; No declines the overwrite on the last.
    rec.answer(Msg::Button::Ok);
    rec.answer(Msg::Button::No);
    ModalScript script;
    script.next([&](QDialog &d) {
        click(d, "BackBtn");
        click(d, "PathSearchBtn"); // cancelled
        EXPECT_EQ(child<QLineEdit>(d, "RestorePathEdt")->text(), QString());
        // This path does not exist, yet the question is still asked; the No ends the matter before
        // a failure could be reported.
        child<QLineEdit>(d, "RestorePathEdt")->setText(QStringLiteral("/nowhere/x.bak"));
        click(d, "BackBtn");
    });
    Tfrmdatarestore w;
    runModal(w);
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("选择要恢复的备份数据文件！"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Warning);
    EXPECT_EQ(rec.shown()[1].icon, Msg::Icon::Question);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

// ---- data initialisation window ----

TEST_F(BackupWindows, ClearWindowPresetsTheRangesAndInvertsTheBoxes)
{
    ModalScript script;
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("数据初始化"));
        // Eight ranges, each from the first of the clock's month to its present day.
        for (int i = 1; i <= 8; ++i) {
            EXPECT_EQ(d.findChild<QDateEdit *>(QStringLiteral("DateFrom%1").arg(i))->date(), QDate(2024, 1, 1));
            EXPECT_EQ(d.findChild<QDateEdit *>(QStringLiteral("DateTo%1").arg(i))->date(), QDate(2024, 1, 31));
        }
        const QList<QCheckBox *> boxes = d.findChildren<QCheckBox *>();
        // Fixes the number first: the loops over the boxes would pass without checking anything if
        // none were found.
        ASSERT_EQ(boxes.size(), 16);
        for (QCheckBox *b : boxes)
            EXPECT_FALSE(b->isChecked());
        // The trailing spaces are part of the caption.
        EXPECT_EQ(child<QCheckBox>(d, "Chkhycz")->text(), QStringLiteral("清除会员充值记录      "));
        child<QCheckBox>(d, "Chksjtxinfo")->setChecked(true);
        // Inverts the boxes. The one ticked beforehand becomes the only one without a tick, which
        // tells inverting from ticking them all.
        click(d, "BitBtn3");
        for (QCheckBox *b : boxes)
            EXPECT_EQ(b->isChecked(), b->objectName() != QLatin1String("Chksjtxinfo")) << b->objectName().toStdString();
        // Leaves the window without clearing, so the result is Rejected although fifteen boxes are
        // ticked.
        click(d, "BitBtn2");
        EXPECT_FALSE(d.isVisible());
    });
    Tfrmdataclearall w;
    EXPECT_EQ(runModal(w), QDialog::Rejected);
}

TEST_F(BackupWindows, ClearWindowDeletesTheTickedDataAndCloses)
{
    // The first row lies in the last second of the range's last day and must go, so the end day
    // counts in full. The second lies before the start set below and must stay. The sjtx row
    // belongs to a box left unticked.
    runQuery(db(), QStringLiteral("insert into chongzhi (czid, hykh, czje) values ('2024-01-31 23:59:59', '1001', 1)"));
    runQuery(db(), QStringLiteral("insert into chongzhi (czid, hykh, czje) values ('2024-01-06 00:00:00', '1001', 2)"));
    runQuery(db(), QStringLiteral("insert into sjtx (hykh, txnr) values ('1001', '生日')"));
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    ModalScript script;
    script.next([&](QDialog &d) {
        child<QCheckBox>(d, "Chkhycz")->setChecked(true);
        // DateFrom4 belongs to the same data as Chkhycz. The range becomes 10 to 31 January, which
        // takes in the 31st and leaves out the 6th.
        child<QDateEdit>(d, "DateFrom4")->setDate(QDate(2024, 1, 10));
        click(d, "BitBtn1");
    });
    Tfrmdataclearall w;
    EXPECT_EQ(runModal(w), QDialog::Accepted);
    EXPECT_EQ(rec.texts(),
              (QStringList{QStringLiteral("确实要将上述选定的数据清除吗？"), QStringLiteral("数据清除成功！")}));
    // group_concat joins the czje values that are left, so "2" means that exactly the second row
    // survived.
    EXPECT_EQ(value(QStringLiteral("select group_concat(czje) from chongzhi")).toString(), QStringLiteral("2"));
    EXPECT_EQ(count(QStringLiteral("sjtx")), 1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from rzinfo where rzsx='操作了数据初始化'")).toInt(), 1);
}

TEST_F(BackupWindows, ClearWindowFailureShowsTheStepMessageAndKeepsEverything)
{
    // One row for each box ticked below. The deletion in hyjb is made to fail, and the one in sjtx
    // must then not last either.
    runQuery(db(), QStringLiteral("insert into sjtx (hykh, txnr) values ('1001', '生日')"));
    runQuery(db(), QStringLiteral("insert into hyjb (hyjb, zk) values ('金卡', 9000)"));
    // In the file, not on this connection alone: the clearing runs on a connection of its own.
    execSql(db(), QStringLiteral("CREATE TRIGGER injected BEFORE DELETE ON main.hyjb "
                                 "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    ModalScript script;
    script.next([&](QDialog &d) {
        child<QCheckBox>(d, "Chksjtxinfo")->setChecked(true);
        child<QCheckBox>(d, "Chkhyjbinfo")->setChecked(true);
        click(d, "BitBtn1");
        // The window stays open with its ticks, so the user can try again without choosing anew.
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(child<QCheckBox>(d, "Chksjtxinfo")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(d, "Chkhyjbinfo")->isChecked());
    });
    Tfrmdataclearall w;
    runModal(w);
    ASSERT_EQ(rec.shown().size(), 2);
    // The message names the step that failed, not the clearing as a whole.
    EXPECT_EQ(rec.shown()[1].text, QStringLiteral("会员级别数据清除失败！"));
    EXPECT_EQ(rec.shown()[1].icon, Msg::Icon::Error);
    EXPECT_EQ(rec.shown()[1].caption, QStringLiteral("提示"));
    // sjtx could have been cleared without trouble. Its row being there shows that the clearing is
    // done entirely or not at all.
    EXPECT_EQ(count(QStringLiteral("sjtx")), 1);
    // One row was inserted above, so the other was in the table before.
    EXPECT_EQ(count(QStringLiteral("hyjb")), 2);
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

TEST_F(BackupWindows, ClearWindowAnsweredNoDeletesNothing)
{
    runQuery(db(), QStringLiteral("insert into sjtx (hykh, txnr) values ('1001', '生日')"));
    Msg::Recorder rec;
    // The box is ticked and there is a row to delete, so the No alone is what keeps it.
    rec.answer(Msg::Button::No);
    ModalScript script;
    script.next([&](QDialog &d) {
        child<QCheckBox>(d, "Chksjtxinfo")->setChecked(true);
        click(d, "BitBtn1");
        EXPECT_TRUE(d.isVisible());
    });
    Tfrmdataclearall w;
    runModal(w);
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("确实要将上述选定的数据清除吗？")});
    EXPECT_EQ(count(QStringLiteral("sjtx")), 1);
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

// A range typed wrong clears nothing; 取消退出 closes whatever the ranges hold.
TEST_F(BackupWindows, ClearWindowWaitsForADateTypedWrongButClosesWithIt)
{
    // The 6th lies inside the preset range of 1 to 31 January, so this row would go if the
    // clearing ran in spite of the date.
    runQuery(db(), QStringLiteral("insert into chongzhi (czid, hykh, czje) values ('2024-01-06 00:00:00', '1001', 2)"));
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    ModalScript script;
    script.next([&](QDialog &d) {
        child<QCheckBox>(d, "Chkhycz")->setChecked(true);
        auto *from = child<QDateEdit>(d, "DateFrom4");
        // Typed as a user would, over the selected old text, instead of by setDate(). Month 13
        // makes it no date.
        from->setFocus();
        from->selectAll();
        QTest::keyClicks(from, QStringLiteral("2024-13-01"));
        click(d, "BitBtn1");
        // Only the message about the date: the question is not reached, and the queued Yes stays
        // unused.
        EXPECT_EQ(rec.texts(), QStringList{NotADate});
        EXPECT_TRUE(d.isVisible());
        // Empties the record so that the next check sees only what the closing click brings up.
        // The wrong date is still in its box then.
        rec.clear();
        click(d, "BitBtn2");
        EXPECT_TRUE(rec.texts().isEmpty());
        EXPECT_FALSE(d.isVisible());
    });
    Tfrmdataclearall w;
    EXPECT_EQ(runModal(w), QDialog::Rejected);
    EXPECT_EQ(count(QStringLiteral("chongzhi")), 1);
}

// ---- compaction command ----

TEST_F(BackupWindows, CompactionAsksCompactsAndReports)
{
    {
        // A recorder in a block of its own, so the second run starts with an empty record. After
        // No, nothing follows the question.
        Msg::Recorder rec;
        rec.answer(Msg::Button::No);
        CompactDataFiles();
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("确实要压缩和修复数据库文件吗？")});
    }
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    CompactDataFiles();
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[1].text, QStringLiteral("数据库压缩和修复成功！"));
    EXPECT_EQ(rec.shown()[1].icon, Msg::Icon::Information);
    // The connection has to be open after the files were worked on, and the data must read as
    // before.
    ASSERT_TRUE(dm().isConnected());
    EXPECT_EQ(value(QStringLiteral("select knye_cs from hyxx where hykh='1001'")).toInt(), 1250000);
    // Compaction writes no log row.
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

} // namespace backup_windows_test
