/*
 * Tests the daily reminder window, the two exports of mobile numbers and the start-up task that
 * opens the reminders. The fixture fixes the clock on a Friday and stores members and reminders
 * whose values lie just inside or just outside what each tab lists. File dialogs, message boxes
 * and modal dialogs are answered by scripts that must exist before the click that needs them, and
 * written files are read back and compared byte by byte. Settings pass through the database: they
 * are written before a window opens and read again after it closes.
 */
#include "core/util/clock.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/app/main.h"
#include "gui/members/hygl_exportmobile.h"
#include "gui/members/mrsjtx_alert.h"
#include "gui/util/DBGrid2Excel.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <unistd.h>

namespace mrsjtx_alert_test
{

using namespace zv;
using namespace zv::members;
using zv::test::child;

namespace
{

// Friday 15 March 2024.
class DailyWindow : public zv::test::DbTest
{
protected:
    // The clock is fixed before a test opens a window, since due reminders and expired cards are
    // judged by today's date. The settings written near the end give the window its starting
    // state: reminders on and a threshold of 5.
    void SetUp() override
    {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        // Balances and points are in ten-thousandths. Against the threshold of 5, which is 50000,
        // the balance 49999 is just below and 50000 is not. The blanks around C%4's mobile number
        // show where it is trimmed, and B'3 has no number at all, so it can appear in a grid but
        // not in an exported file.
        const struct {
            const char *card, *name, *mobile, *dqrq, *birthday;
            qint64 knye_cs, hyjf;
        } members[] = {
            {"A001", "张三", "13900000001", "2024-03-14", "1990-03-15", -10000, 1000000}, // expired yesterday
            {"A002", "李四", "13900000002", "2024-03-15", "", 49999, 0},                  // expires today
            {"B'3", "O'Neil", "", "2024-03-01", "2001-03-15", 50000, 125000},
            {"C%4", "王五", " 13900000004 ", "", "", 1000000, 0},
        };
        // Each member gets a value in zdy2, the custom field that is renamed further down and
        // looked up by its new title.
        for (const auto &m : members)
            runQuery(
                db(),
                QStringLiteral("insert into hyxx (hykh, hyxm, hyzt, hyklx, hykjb, mobile, dqrq, birthday, knye_cs, "
                               "hyjf, zdy2) values (?, ?, '可用', '储值卡', '无卡客户', ?, ?, ?, ?, ?, 'y')"),
                {QString::fromUtf8(m.card), QString::fromUtf8(m.name), QString::fromUtf8(m.mobile),
                 QString::fromUtf8(m.dqrq), QString::fromUtf8(m.birthday), m.knye_cs, m.hyjf});
        // Due today: monthly 15th (A001), weekly Friday (C%4); not: Saturday (B'3).
        for (const auto &[card, txfs, txsj, txsjmc] :
             {std::tuple{"A001", 3, "15", "15号"}, {"C%4", 2, "0000010", "五"}, {"B'3", 2, "0000001", "六"}})
            runQuery(db(),
                     QStringLiteral("insert into sjtx (hykh, txlx, txfs, txfsmc, txsj, txsjmc, txnr, txzt, ztmc) "
                                    "values (?, 1, ?, '', ?, ?, '回访', 0, '未联系')"),
                     {QString::fromUtf8(card), txfs, QString::fromUtf8(txsj), QString::fromUtf8(txsjmc)});
        // The new name must appear as the column's title, while the field itself is still found as
        // zdy2.
        runQuery(db(), QStringLiteral("update zdsz set new_name='会员爱好' where zd='zdy2'"));
        WriteBaseSet(db(), {{"mrsjtx_alert", 1}, {"hyyetx_hyye", 5}});
        // Replaces opening an exported file with doing nothing; TearDown empties the hook again,
        // because it is static and would stay set for later tests.
        TDBGridToExcel::setOpenFileHook([](const QUrl &) {});
    }
    void TearDown() override
    {
        TDBGridToExcel::setOpenFileHook({});
        DbTest::TearDown();
    }
    // Returns the card numbers in the grid's own order, without sorting, because the order is part
    // of what the tests check. It waits for the reading to finish so that no rows are left out.
    static QStringList cards(const DBGridEh *grid)
    {
        grid->waitForReading();
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->value(r, QStringLiteral("hykh")).toString();
        return out;
    }
    static void tab(Tfrmmrsjtx_alert &w, int index) { child<QTabWidget>(w, "PageControl1")->setCurrentIndex(index); }
    // A file that cannot be opened gives the text <missing>, so a failed comparison tells it apart
    // from a file that was written empty.
    QByteArray fileBytes(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

// Checks the content of the three tabs for 15 March, then opens a second window with the clock one
// day on. Both windows read the same rows, so the differences come from the date alone.
TEST_F(DailyWindow, EachTabOnItsDay)
{
    Tfrmmrsjtx_alert w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("每日提醒"));
    QTabWidget *pages = child<QTabWidget>(w, "PageControl1");
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(pages->tabText(1), QStringLiteral("会员卡到期提醒"));
    // Newest first.
    EXPECT_EQ(cards(w.tabGrid(0)), (QStringList{"C%4", "A001"}));
    // The grid shows the number as stored, blanks included; they are removed only on export.
    EXPECT_EQ(w.tabGrid(0)->value(0, QStringLiteral("mobile")).toString(), QStringLiteral(" 13900000004 "));
    // Expired yesterday or before; a card expiring today is not listed.
    EXPECT_EQ(cards(w.tabGrid(1)), (QStringList{"A001", "B'3"}));
    // Below 5: every kind, the walk-in discount card's 0 included.
    EXPECT_EQ(cards(w.tabGrid(2)), (QStringList{"0000", "A001", "A002"}));
    EXPECT_EQ(w.tabGrid(2)->gridColumns()[4].field, QStringLiteral("knye_cs"));
    EXPECT_EQ(w.tabGrid(1)->gridColumns()[3].field, QStringLiteral("dqrq"));
    // The column is found by its field name, because its position is not what is tested here.
    const int zdy2 = w.tabGrid(1)->columnOfField(QStringLiteral("zdy2"));
    EXPECT_EQ(w.tabGrid(1)->gridColumns()[zdy2].title, QStringLiteral("会员爱好"));
    EXPECT_EQ(w.tabGrid(2)->footerText(0), QStringLiteral("会员合计："));
    EXPECT_EQ(w.tabGrid(2)->footerText(1), QStringLiteral("3"));

    // The threshold shows only on the third tab.
    EXPECT_FALSE(child<QLineEdit>(w, "Edtknye_cs")->isVisible());
    // The tick and the number come from the stored settings mrsjtx_alert and hyyetx_hyye.
    EXPECT_TRUE(child<QCheckBox>(w, "Chkmrtx_alert")->isChecked());
    EXPECT_EQ(child<QLineEdit>(w, "Edtknye_cs")->text(), QStringLiteral("5"));
    tab(w, 2);
    EXPECT_TRUE(child<QLineEdit>(w, "Edtknye_cs")->isVisible());
    EXPECT_TRUE(child<QLabel>(w, "Label1")->isVisible());
    tab(w, 1);
    EXPECT_FALSE(child<QLabel>(w, "Label1")->isVisible());

    // The next day the card expiring today is listed.
    Clock::setFixed(QDateTime(QDate(2024, 3, 16), QTime(9, 0)));
    Tfrmmrsjtx_alert next;
    next.show();
    // A002's date 2024-03-15 now lies before today. C%4 is still not listed, as an empty date
    // never counts as expired.
    EXPECT_EQ(cards(next.tabGrid(1)), (QStringList{"A001", "A002", "B'3"}));
    // On Saturday the 16th neither the monthly 15th nor the weekly Friday applies, and the mask
    // 0000001 of B'3 does.
    EXPECT_EQ(cards(next.tabGrid(0)), QStringList{"B'3"});
}

// Follows the threshold from typing to storing. A typed number takes effect at once, an emptied
// box waits until it loses the focus, and closing the window writes both settings whether they
// were changed or not.
TEST_F(DailyWindow, ThresholdChangesAndSettingsAreSavedOnEveryClose)
{
    Tfrmmrsjtx_alert w;
    w.show();
    // Leaving a box runs its exit rule only in the active window.
    w.activateWindow();
    // Stops here if the window does not become active, because the focus changes below would then
    // not run the exit rule they test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    tab(w, 2);
    QLineEdit *box = child<QLineEdit>(w, "Edtknye_cs");
    box->setFocus();
    // The typed digits must replace the 5. Added behind it they would make 511, and C%4 with its
    // balance of 100 would be listed too.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("11"));
    // The limit is now 110000, so B'3 with 50000 joins the list and C%4 with 1000000 stays out.
    EXPECT_EQ(cards(w.tabGrid(2)), (QStringList{"0000", "A001", "A002", "B'3"}));
    box->clear();
    // An emptied box lists what it listed until it is left; then 0: negative balances only.
    EXPECT_EQ(cards(w.tabGrid(2)).size(), 4);
    // Moving the focus away is what leaves the box. Its text becomes 0, and since only balances
    // below the limit are listed, 0000 with exactly 0 drops out and A001 with -1 remains.
    child<QCheckBox>(w, "Chkmrtx_alert")->setFocus();
    EXPECT_EQ(box->text(), QStringLiteral("0"));
    EXPECT_EQ(cards(w.tabGrid(2)), QStringList{"A001"});
    // Emptied a second time while the focus is elsewhere, so no exit rule fills in the 0 before
    // the window is closed.
    box->clear();
    child<QCheckBox>(w, "Chkmrtx_alert")->setChecked(false);
    // Closing with the box empty still saves both settings, the threshold as 0.
    box->setFocus();
    // click() does not move the focus, so the box is still focused and empty when the closing code
    // runs.
    child<QPushButton>(w, "Btnexit")->click();
    EXPECT_FALSE(w.isVisible());
    const BaseSet s = ReadBaseSet(db());
    EXPECT_FALSE(s.mrsjtx_alert);
    EXPECT_EQ(s.hyyetx_hyye, 0);

    // Saved unchanged too, by the window's own close box.
    WriteBaseSet(db(), {{"mrsjtx_alert", 1}, {"hyyetx_hyye", 7}});
    Tfrmmrsjtx_alert again;
    again.show();
    // The stored values are changed behind the open window. If closing wrote nothing, 0 and 99
    // would remain; finding 1 and 7 afterwards proves that the window saved what it had loaded.
    WriteBaseSet(db(), {{"mrsjtx_alert", 0}, {"hyyetx_hyye", 99}});
    again.close();
    EXPECT_TRUE(ReadBaseSet(db()).mrsjtx_alert);
    EXPECT_EQ(ReadBaseSet(db()).hyyetx_hyye, 7);
}

// Each tab has its own notice for an empty list, and the export of mobile numbers has a further
// one that does not name the tab.
TEST_F(DailyWindow, ExportNoticesPerTab)
{
    execSql(db(), QStringLiteral("delete from sjtx"));
    // Empties the second and third tab in one statement: no card has an expiry date, and each
    // balance becomes 10, which is above the threshold of 5. The first tab was emptied by the
    // delete before it.
    execSql(db(), QStringLiteral("update hyxx set dqrq='', knye_cs=100000"));
    Tfrmmrsjtx_alert w;
    w.show();
    Msg::Recorder rec;
    for (int t = 0; t < 3; ++t) {
        tab(w, t);
        child<QPushButton>(w, "Btnexportexcel")->click();
    }
    // Runs on the third tab, where the loop stopped.
    child<QPushButton>(w, "Btnexportmobile")->click();
    EXPECT_EQ(rec.texts(), (QStringList{QStringLiteral("表格内没有要导出的每日事件提醒数据！"),
                                        QStringLiteral("表格内没有要导出的会员卡到期提醒数据！"),
                                        QStringLiteral("表格内没有要导出的会员卡余额(次数)不足提醒数据！"),
                                        QStringLiteral("表格内没有要导出的数据！")}));
    EXPECT_EQ(rec.shown().last().caption, QStringLiteral("提醒"));
}

// Format 0 writes one line with a semicolon after each number, the last included; format 1 writes
// one number per line. Both end in CR and LF. Member 0000 is in the grid too but adds nothing to
// the file.
TEST_F(DailyWindow, MobilesOfTheTabInBothFormatsAndNames)
{
    QTemporaryDir dir;
    Tfrmmrsjtx_alert w;
    w.show();
    tab(w, 2);
    // The name m gets .txt added, while m.txt and 手机.TXT are left alone, so the ending is
    // recognised in either case. The second pass writes to the file of the first, and its exact
    // bytes show that the old content is replaced and not added to.
    const struct {
        int format;
        const char *chosen, *written;
        QByteArray bytes;
    } cases[] = {
        {0, "m", "m.txt", QByteArray("13900000001;13900000002;\r\n")},
        {1, "m.txt", "m.txt", QByteArray("13900000001\r\n13900000002\r\n")},
        {0, "手机.TXT", "手机.TXT", QByteArray("13900000001;13900000002;\r\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen);
        Msg::Recorder rec;
        FileDialogs::Script files;
        files.answer(dir.filePath(QString::fromUtf8(c.chosen)));
        ModalScript script;
        script.next([&](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("手机导出格式"));
            // Expected on each pass: the third dialog starts at 0 again although the second one
            // was set to 1, so the choice is not remembered.
            EXPECT_EQ(child<QComboBox>(d, "CmbExporttype")->currentIndex(), 0);
            child<QComboBox>(d, "CmbExporttype")->setCurrentIndex(c.format);
            child<QPushButton>(d, "BtnExport")->click();
            // A successful export closes the dialog, which is also what ends the step without a
            // reject.
            EXPECT_FALSE(d.isVisible());
        });
        child<QPushButton>(w, "Btnexportmobile")->click();
        EXPECT_EQ(fileBytes(dir.filePath(QString::fromUtf8(c.written))), c.bytes);
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("会员手机号导出成功！")});
        // Makes sure that the ending was not added twice.
        EXPECT_FALSE(QFile::exists(dir.filePath(QString::fromUtf8(c.written) + QStringLiteral(".txt"))));
    }
    // The first tab in its own order: C%4's number, trimmed, then A001's.
    tab(w, 0);
    FileDialogs::Script files;
    files.answer(dir.filePath(QStringLiteral("today")));
    ModalScript script;
    script.next([](QDialog &d) { child<QPushButton>(d, "BtnExport")->click(); });
    Msg::Recorder rec;
    child<QPushButton>(w, "Btnexportmobile")->click();
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("today.txt"))), QByteArray("13900000004;13900000001;\r\n"));
}

// One dialog goes through two failures: first the file dialog is cancelled, then the chosen path
// cannot be opened. After either the dialog must stay open so that the user can try again.
TEST_F(DailyWindow, AFileThatCannotBeWrittenIsShownWithoutSuccess)
{
    QTemporaryDir dir;
    Tfrmmrsjtx_alert w;
    w.show();
    // A cancelled file dialog leaves the export dialog open and writes nothing.
    Msg::Recorder rec;
    ModalScript script;
    bool stayed = false;
    script.next([&](QDialog &d) {
        {
            // An empty name stands for a cancelled file dialog. The block ends this script before
            // the next one is created.
            FileDialogs::Script cancelled;
            cancelled.answer(QString());
            child<QPushButton>(d, "BtnExport")->click();
            stayed = d.isVisible();
        }
        FileDialogs::Script files;
        // The folders in this path do not exist, so opening the file fails for each user, whatever
        // the permissions.
        files.answer(dir.filePath(QStringLiteral("no/such/folder/m")));
        child<QPushButton>(d, "BtnExport")->click();
        EXPECT_TRUE(d.isVisible());
    });
    child<QPushButton>(w, "Btnexportmobile")->click();
    EXPECT_TRUE(stayed);
    // Exactly one message: the cancel passes silently, and the failure is not followed by the
    // notice of success.
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Error);
    // The message names the file with its ending, so .txt was added before the file was opened.
    EXPECT_TRUE(rec.shown()[0].text.contains(QStringLiteral("m.txt"))) << rec.shown()[0].text.toStdString();
}

// ---------------------------------------------------------------- the member list's export

TEST_F(DailyWindow, MemberListExportByOption)
{
    // Runs the export of the member list once for each option. Rad1 takes all three numbers, while
    // Rad2 and Rad3 split them: A001's alone, then those of A002 and C%4. Rad4 compares points,
    // where A001 has exactly 100 and passes >= 100, and the other two have 0 and pass < 12. B'3
    // has no number and so never shows up.
    QTemporaryDir dir;
    const struct {
        const char *radio;
        const char *comparison, *value;
        QByteArray bytes;
    } cases[] = {
        {"Rad1", "", "", QByteArray("13900000001;13900000002;13900000004;\r\n")},
        {"Rad2", "", "", QByteArray("13900000001;\r\n")},
        {"Rad3", "", "", QByteArray("13900000002;13900000004;\r\n")},
        {"Rad4", ">=", "100", QByteArray("13900000001;\r\n")},
        {"Rad4", "<", "12", QByteArray("13900000002;13900000004;\r\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.radio) + c.comparison + c.value);
        const QString path = dir.filePath(QStringLiteral("all"));
        // Each pass writes to the same path. Removing the file first keeps a pass that writes
        // nothing from succeeding on the bytes of an earlier one.
        QFile::remove(path + QStringLiteral(".txt"));
        Tfrmhygl_exportmobile d;
        d.show();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("导出会员手机号码到文本(TXT)文件"));
        EXPECT_TRUE(child<QRadioButton>(d, "Rad1")->isChecked());
        child<QRadioButton>(d, c.radio)->setChecked(true);
        // The passes for Rad1 to Rad3 leave the comparison and the value empty, which shows that
        // only Rad4 requires them.
        child<QComboBox>(d, "Cmbjftj")->setCurrentText(QString::fromUtf8(c.comparison));
        child<QLineEdit>(d, "Edtvalue")->setText(QString::fromUtf8(c.value));
        Msg::Recorder rec;
        FileDialogs::Script files;
        files.answer(path);
        child<QPushButton>(d, "BtnExport")->click();
        EXPECT_EQ(fileBytes(path + QStringLiteral(".txt")), c.bytes);
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("会员手机号导出成功！")});
        EXPECT_FALSE(d.isVisible());
    }

    // A points condition without its comparison, then without its number: nothing is asked or written.
    Tfrmhygl_exportmobile d;
    d.show();
    child<QRadioButton>(d, "Rad4")->setChecked(true);
    Msg::Recorder rec;
    FileDialogs::Script files;
    // Nothing is filled in here, and the notice is about the comparison, so that is checked before
    // the number. The second click has a comparison and gets as far as the number.
    child<QPushButton>(d, "BtnExport")->click();
    child<QComboBox>(d, "Cmbjftj")->setCurrentText(QStringLiteral(">"));
    child<QPushButton>(d, "BtnExport")->click();
    EXPECT_EQ(rec.texts(), (QStringList{QStringLiteral("请选择积分筛选条件！"), QStringLiteral("请输入积分数值！")}));
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提醒"));
    EXPECT_EQ(rec.shown()[1].caption, QStringLiteral("提醒"));
    // The conditions are checked before a file name is asked for, so a refused export touches no
    // file.
    EXPECT_TRUE(files.asked().isEmpty());
    EXPECT_TRUE(d.isVisible());
}

TEST_F(DailyWindow, ReadOnlyFolderRefusesTheFile)
{
    // Permissions do not hold back the superuser, so under that account the file would be written
    // and the checks below would fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    QTemporaryDir dir;
    // Without the write permission no file can be created in the folder, although it can still be
    // entered and read.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Tfrmhygl_exportmobile d;
    d.show();
    Msg::Recorder rec;
    FileDialogs::Script files;
    files.answer(dir.filePath(QStringLiteral("m")));
    child<QPushButton>(d, "BtnExport")->click();
    // Given back before the checks, because a failing ASSERT leaves the test at once and the
    // temporary folder should be removable in that case too.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Error);
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("m.txt"))));
}

// ---------------------------------------------------------------- start-up

class DailyAtStartUp : public DailyWindow
{
};

// Starts the main window twice, with the reminder setting on and then off. The settings are
// written before the window is built. The first step answers the login dialog and the second waits
// for the reminders; with the setting off the second step is never used.
TEST_F(DailyAtStartUp, ShownByTheStartUpTaskOnlyWhenSet)
{
    for (bool set : {true, false}) {
        SCOPED_TRACE(set);
        WriteBaseSet(db(), {{"mrsjtx_alert", set}, {"rz_alert", 0}});
        ModalScript script;
        script.next([](QDialog &login) { login.accept(); });
        QStringList tabs;
        script.next([&](QDialog &d) {
            auto *daily = qobject_cast<Tfrmmrsjtx_alert *>(&d);
            // ASSERT_NE leaves only this step and not the test, but it keeps the next line from
            // using a null pointer.
            ASSERT_NE(daily, nullptr);
            // The list is copied out while the window is open and compared later, as the dialog
            // may be gone by then.
            tabs = cards(daily->tabGrid(0));
            d.reject();
        });
        TfrmMain w;
        QTimer *t3 = w.findChild<QTimer *>(QStringLiteral("Timer3"));
        // Shortens the timer's delay so that the test does not sit through the normal wait.
        t3->setInterval(1);
        w.show();
        // Waits for the login first. The limit of 30 seconds is only for slow machines, as the
        // wait ends as soon as the condition holds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !script.shownDialogs().isEmpty(); }, 30000));
        // The task turns its timer off first and opens the reminders in the
        // same turn of the loop: with the timer off, the task has run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !t3->isActive(); }, 30000));
        if (set) {
            EXPECT_EQ(script.shownDialogs(), (QStringList{"frmlogin", "Tfrmmrsjtx_alert"}));
            EXPECT_EQ(tabs, (QStringList{"C%4", "A001"}));
        } else {
            // The login alone proves something only because the timer has already run by now;
            // checked earlier, the list would look the same with the reminders still to come.
            EXPECT_EQ(script.shownDialogs(), QStringList{"frmlogin"});
        }
        w.hide();
    }
}

} // namespace

} // namespace mrsjtx_alert_test
