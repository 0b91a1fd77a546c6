/*
 * Drives the parameter window and the company window through their widgets, found by object name,
 * and checks what reaches the single settings row, the message box, the main window's caption and
 * the drawer's port. A typical test writes starting values, shows the window, takes a snapshot of
 * the row, edits and clicks, then compares a second snapshot with the first. Refused input must
 * leave the two equal. The port tests first map a port name to a pseudo terminal or a plain file,
 * and the fixture drops that mapping afterwards. The caption tests connect captionChanged to a
 * main window by hand before the click.
 */
#include "../../core/util/fakeport.h"
#include "core/util/comport.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/app/gsxx.h"
#include "gui/app/main.h"
#include "gui/app/systemset.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>

namespace systemset_test
{

using namespace zv;
using zv::test::child;
using zv::test::click;

namespace
{

using Row = QMap<QString, QVariant>;

// Replaces the box's content by input that passes its validator, so the box can end up with less
// than the text given: typing "1a-2.," into a digits box leaves "12". An empty text just clears
// the box.
void setText(QWidget &w, const char *name, const QString &text)
{
    QLineEdit *e = child<QLineEdit>(w, name);
    e->clear();
    // QTest types ASCII only; other text goes in as typed input would (through the box's filter).
    bool ascii = true;
    // One character from 0x80 up sends the whole string through insert: "7" is 0x37 and is typed,
    // while a Chinese character clears the flag for all. The two ways differ on bad input, as
    // typing drops single characters and insert refuses the whole text.
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        QTest::keyClicks(e, text);
    else
        e->insert(text);
}

// Delivers the focus-out event straight to the box, so its handler has run when this returns. The
// real focus does not move and no window has to be active, which lets a test choose the reason
// freely.
void leave(QWidget *edit, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(edit, &out);
}

class SettingsWindows : public zv::test::DbTest
{
protected:
    // Port state lives outside the fixture object, so it is reset here, before the base class
    // takes its own set-up down. Without this an override made by one test would still redirect
    // that port name in the next.
    void TearDown() override
    {
        com_rest();
        clearPortOverrides();
        DbTest::TearDown();
    }

    // Reads the first record into a map from field name to value. An empty table gives an empty
    // map, and as Row is a QMap the keys come out sorted, whatever the column order.
    Row row() const
    {
        QSqlQuery q = runQuery(db(), QStringLiteral("select * from baseset"));
        Row r;
        if (!q.next())
            return r;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            r.insert(rec.fieldName(i), q.value(i));
        return r;
    }

    // Checks that exactly the named fields changed to the given values.
    static void expectChanged(const Row &before, const Row &after, const Row &changes)
    {
        // Both key lists are sorted, so they are equal exactly when the two snapshots have the
        // same columns. A failure here leaves only this helper; the calling test goes on.
        ASSERT_EQ(before.keys(), after.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            // Named fields are compared as text because the expected literal and the stored value
            // may differ in type. Flags must therefore be given as 1 or 0: QVariant(true) turns
            // into "true", which does not equal "1". A field that is not named must keep its
            // value, compared without conversion.
            if (changes.contains(it.key()))
                EXPECT_EQ(after.value(it.key()).toString(), changes.value(it.key()).toString());
            else
                EXPECT_EQ(after.value(it.key()), it.value());
        }
    }
};

} // namespace

TEST_F(SettingsWindows, ShowFillsBothTabsFromTheRow)
{
    WriteBaseSet(db(), {{"dk", 6},
                        {"btl", 4800},
                        {"kzf", QStringLiteral("OPEN")},
                        {"printtype", 1},
                        {"isprintxiaopiao", true},
                        {"ismoneybox", false},
                        {"printtitle", QStringLiteral("本店")},
                        {"printend1", QStringLiteral("一")},
                        {"printend2", QStringLiteral("二")},
                        {"softname", QStringLiteral("会员系统")},
                        {"spid_length", 7},
                        {"hyid_length", 9},
                        {"hyxf_money_select", true},
                        {"DownZdsj", true},
                        {"mrsjtx_alert", false},
                        {"rz_alert", true},
                        {"rz_alert_num", 250}});
    Tfrmsystemset w;
    // The second page is chosen before the window is shown, so finding page 0 afterwards proves
    // that showing goes back to the first tab.
    child<QTabWidget>(w, "PageControl1")->setCurrentIndex(1);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("系统参数设置"));
    EXPECT_EQ(child<QTabWidget>(w, "PageControl1")->currentIndex(), 0);
    // The stored dk is the index in the port list. Index 0 is LPT1, 3 is LPT4, 5 is COM2 and 6 is
    // COM3, so from COM2 on the number is the index less 3.
    EXPECT_EQ(child<QComboBox>(w, "Cmbdk")->currentText(), QStringLiteral("COM3"));
    EXPECT_EQ(child<QComboBox>(w, "Cmbbtl")->currentText(), QStringLiteral("4800"));
    EXPECT_EQ(child<QComboBox>(w, "Cmbkzf")->currentText(), QStringLiteral("OPEN"));
    EXPECT_EQ(child<QComboBox>(w, "Cmbprinttype")->currentText(), QStringLiteral("普通打印机"));
    EXPECT_TRUE(child<QCheckBox>(w, "CheckBox2")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(w, "CheckBox1")->isChecked());
    EXPECT_EQ(child<QLineEdit>(w, "Edtsh")->text(), QStringLiteral("本店"));
    EXPECT_EQ(child<QLineEdit>(w, "Edtdh_1")->text(), QStringLiteral("一"));
    EXPECT_EQ(child<QLineEdit>(w, "Edtdh_2")->text(), QStringLiteral("二"));
    EXPECT_EQ(child<QLineEdit>(w, "Edtsoftname")->text(), QStringLiteral("会员系统"));
    EXPECT_EQ(child<QLineEdit>(w, "spid_len_Edt")->text(), QStringLiteral("7"));
    EXPECT_EQ(child<QLineEdit>(w, "hyid_len_Edt")->text(), QStringLiteral("9"));
    EXPECT_TRUE(child<QCheckBox>(w, "Chkxfjz_select")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w, "ChkIsZdsj")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(w, "Chkmrtx_alert")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w, "ChkRz_Alert")->isChecked());
    EXPECT_EQ(child<QLineEdit>(w, "Edtrz_num")->text(), QStringLiteral("250"));

    // Other tests pick control strings by index, so the order of this list matters to them. Entry
    // 0, for example, must send the bytes 1B 70 07 in the drawer test.
    QComboBox *kzf = child<QComboBox>(w, "Cmbkzf");
    ASSERT_EQ(kzf->count(), 7);
    EXPECT_EQ(kzf->itemText(0), QStringLiteral("Chr(27)+'p'+Chr(7)"));
    EXPECT_EQ(kzf->itemText(6), QStringLiteral("Chr(27)+'p'+Chr(0)+Chr(100)+Chr(150)"));
    EXPECT_EQ(child<QComboBox>(w, "Cmbdk")->count(), 8);
    EXPECT_EQ(child<QComboBox>(w, "Cmbbtl")->count(), 8);
}

TEST_F(SettingsWindows, FirstTabSaveWritesExactlyItsFields)
{
    TfrmMain main;
    // A marker title: a rebuild of the caption would overwrite it, so finding it at the end shows
    // that this save does not touch the main window.
    main.setWindowTitle(QStringLiteral("unchanged"));
    Tfrmsystemset w;
    // Opened from the main window's command, it updates the main window.
    QObject::connect(&w, &Tfrmsystemset::captionChanged, &main, &TfrmMain::RebuildCaption);
    w.show();
    // Taken after the window is shown and before the first edit, so that a difference found later
    // comes from the edits and the save.
    const Row before = row();
    child<QComboBox>(w, "Cmbdk")->setCurrentIndex(5);
    // The rate box is editable and the blanks around the number are allowed: " 19200 " is stored
    // as 19200.
    child<QComboBox>(w, "Cmbbtl")->setCurrentText(QStringLiteral(" 19200 "));
    child<QComboBox>(w, "Cmbkzf")->setCurrentIndex(2);
    child<QComboBox>(w, "Cmbprinttype")->setCurrentIndex(1);
    child<QCheckBox>(w, "CheckBox2")->setChecked(true);
    child<QCheckBox>(w, "CheckBox1")->setChecked(true);
    // Receipt texts lose their outer blanks on saving, and a text of blanks alone is stored as an
    // empty string: the three boxes here end as "欢迎光临", "谢谢" and "".
    setText(w, "Edtsh", QStringLiteral("  欢迎光临 "));
    setText(w, "Edtdh_1", QStringLiteral(" 谢谢"));
    setText(w, "Edtdh_2", QStringLiteral("   "));
    // Fields of the other tab are typed but not saved here.
    setText(w, "Edtsoftname", QStringLiteral("别的名字"));

    // The recorder has to exist before the click, since its list is what the test reads the save's
    // messages from.
    Msg::Recorder rec;
    click(w, "BtnXiaoPiao_Save");
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("小票钱箱参数保存成功！"));
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("成功"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
    EXPECT_TRUE(w.isVisible());
    // softname is left out of this list on purpose: if the name typed on the other tab were
    // written, the comparison would report it as an unexpected change.
    expectChanged(before, row(),
                  {{"dk", 5},
                   {"btl", 19200},
                   {"kzf", QStringLiteral("Chr(27)+'p'+Chr(0)+Chr(5)+Chr(255)")},
                   {"printtype", 1},
                   {"isprintxiaopiao", 1},
                   {"ismoneybox", 1},
                   {"printtitle", QStringLiteral("欢迎光临")},
                   {"printend1", QStringLiteral("谢谢")},
                   {"printend2", QStringLiteral("")}});
    EXPECT_EQ(main.windowTitle(), QStringLiteral("unchanged"));
}

// The bad rate holds two letters O in place of zeros. The message must quote the text as typed,
// and the save is all or nothing.
TEST_F(SettingsWindows, BaudRateThatIsNoWholeNumberSavesNothing)
{
    Tfrmsystemset w;
    w.show();
    const Row before = row();
    child<QComboBox>(w, "Cmbbtl")->setCurrentText(QStringLiteral("96OO"));
    // A valid change beside the bad rate. The equal row at the end shows that the port is not
    // stored on its own before the rate is refused.
    child<QComboBox>(w, "Cmbdk")->setCurrentIndex(3);
    Msg::Recorder rec;
    click(w, "BtnXiaoPiao_Save");
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Error);
    EXPECT_TRUE(rec.shown()[0].text.contains(QStringLiteral("96OO")));
    EXPECT_EQ(row(), before);
}

TEST_F(SettingsWindows, SecondTabSaveWritesItsFieldsAndRebuildsTheCaption)
{
    // The caption is built from softname, four blanks and gs_name in brackets. The quotes in this
    // name must come through unchanged.
    WriteBaseSet(db(), {{"gs_name", QStringLiteral("O'Brien's 店")}});
    TfrmMain main;
    Tfrmsystemset w;
    // Opened from the main window's command, it updates the main window.
    QObject::connect(&w, &Tfrmsystemset::captionChanged, &main, &TfrmMain::RebuildCaption);
    w.show();
    const Row before = row();
    setText(w, "Edtsoftname", QStringLiteral("  新会员系统  "));
    setText(w, "spid_len_Edt", QStringLiteral("8"));
    setText(w, "hyid_len_Edt", QStringLiteral("10"));
    child<QCheckBox>(w, "Chkxfjz_select")->setChecked(true);
    child<QCheckBox>(w, "ChkIsZdsj")->setChecked(true);
    child<QCheckBox>(w, "Chkmrtx_alert")->setChecked(true);
    child<QCheckBox>(w, "ChkRz_Alert")->setChecked(false);
    setText(w, "Edtrz_num", QStringLiteral("100"));
    // First-tab fields are typed but not saved here.
    setText(w, "Edtsh", QStringLiteral("不保存"));

    Msg::Recorder rec;
    // Runs at the moment the message appears. The title must still lack the new name then, so
    // captionChanged has to be emitted after the message and not before it. The main window is
    // declared before the recorder and so outlives this callback.
    rec.onShown([&](const Msg::Shown &) {
        // The caption follows the message.
        EXPECT_NE(main.windowTitle(), QStringLiteral("新会员系统    [O'Brien's 店]"));
    });
    click(w, "BitBtn3");
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("其它参数保存成功！"));
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
    EXPECT_TRUE(w.isVisible());
    expectChanged(before, row(),
                  {{"softname", QStringLiteral("新会员系统")},
                   {"spid_length", 8},
                   {"hyid_length", 10},
                   {"hyxf_money_select", 1},
                   {"DownZdsj", 1},
                   {"mrsjtx_alert", 1},
                   {"rz_alert", 0},
                   {"rz_alert_num", 100}});
    EXPECT_EQ(main.windowTitle(), QStringLiteral("新会员系统    [O'Brien's 店]"));
}

// Accepted lengths run from 1 to 10. A refusal must give one message, put the focus in the
// offending box and store nothing from the tab.
TEST_F(SettingsWindows, NumberLengthsOutsideOneToTenAreRefused)
{
    struct Case {
        const char *spid;
        const char *hyid;
        const char *message;
        const char *focus;
    };
    // "00" shows that the number and not the text is compared with zero, and "999999999" that a
    // long entry meets the upper limit like 11 does. With both boxes wrong, as in "0" and "11",
    // only the first message may come.
    const Case cases[] = {
        {"0", "6", "商品编号位数不能为零！", "spid_len_Edt"},
        {"00", "6", "商品编号位数不能为零！", "spid_len_Edt"},
        {"11", "6", "商品编号位数最多只能为10位！", "spid_len_Edt"},
        {"4", "0", "会员卡号位数不能为零！", "hyid_len_Edt"},
        {"4", "11", "会员卡号位数最多只能为10位！", "hyid_len_Edt"},
        {"999999999", "6", "商品编号位数最多只能为10位！", "spid_len_Edt"},
        // the goods number is checked first
        {"0", "11", "商品编号位数不能为零！", "spid_len_Edt"},
    };
    // The windows are built anew for each case, so typed text and focus cannot carry over from the
    // case before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        TfrmMain main;
        main.setWindowTitle(QStringLiteral("unchanged"));
        Tfrmsystemset w;
        // Opened from the main window's command, it updates the main window.
        QObject::connect(&w, &Tfrmsystemset::captionChanged, &main, &TfrmMain::RebuildCaption);
        w.show();
        const Row before = row();
        // This name and the check box below are valid changes. They must be dropped along with the
        // bad length, which the unchanged row confirms.
        setText(w, "Edtsoftname", QStringLiteral("不该保存"));
        setText(w, "spid_len_Edt", QString::fromLatin1(c.spid));
        setText(w, "hyid_len_Edt", QString::fromLatin1(c.hyid));
        child<QCheckBox>(w, "Chkmrtx_alert")->setChecked(true);
        Msg::Recorder rec;
        click(w, "BitBtn3");
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提醒"));
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
        // The window's focusWidget() names the child that holds its focus even when the window
        // itself is not active, so the check does not depend on activation as hasFocus() would.
        EXPECT_EQ(w.focusWidget(), child<QLineEdit>(w, c.focus));
        EXPECT_EQ(row(), before);
        EXPECT_EQ(main.windowTitle(), QStringLiteral("unchanged"));
    }
}

TEST_F(SettingsWindows, WholeNumberBoxesTakeDigitsAndCompleteWhenLeftEmpty)
{
    Tfrmsystemset w;
    w.show();
    QLineEdit *spid = child<QLineEdit>(w, "spid_len_Edt");
    QLineEdit *hyid = child<QLineEdit>(w, "hyid_len_Edt");
    QLineEdit *rz = child<QLineEdit>(w, "Edtrz_num");
    // Typed one by one, the letter, the minus, the point and the comma are each rejected and the
    // two digits stay, giving "12".
    setText(w, "spid_len_Edt", QStringLiteral("1a-2.,"));
    EXPECT_EQ(spid->text(), QStringLiteral("12"));
    // With everything selected, a valid insert would replace the text. "3x" fails as a whole, so
    // not even its 3 is taken and the old "12" remains.
    spid->selectAll();
    spid->insert(QStringLiteral("3x")); // pasted text passes the same filter
    EXPECT_EQ(spid->text(), QStringLiteral("12"));

    for (QLineEdit *e : {spid, hyid, rz})
        e->clear();
    // Opening a box's context menu or turning to another window does not leave it.
    for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason})
        for (QLineEdit *e : {spid, hyid, rz})
            leave(e, reason);
    for (QLineEdit *e : {spid, hyid, rz})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    for (QLineEdit *e : {spid, hyid, rz})
        leave(e);
    // An empty length becomes 1, the lowest value the save accepts, while the alert number may be
    // 0 and becomes that.
    EXPECT_EQ(spid->text(), QStringLiteral("1"));
    EXPECT_EQ(hyid->text(), QStringLiteral("1"));
    EXPECT_EQ(rz->text(), QStringLiteral("0"));

    // Saving straight from an emptied box completes it first.
    spid->clear();
    // hyid still holds the 1 it was given above, so only these two boxes are empty at the click.
    // The success message and the stored 1 show that the completion comes before the check that
    // refuses a zero length.
    rz->clear();
    Msg::Recorder rec;
    click(w, "BitBtn3");
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("其它参数保存成功！")});
    EXPECT_EQ(value(QStringLiteral("select spid_length from baseset")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select rz_alert_num from baseset")).toInt(), 0);
}

TEST_F(SettingsWindows, DrawerTestUsesTheUnsavedValuesOnScreen)
{
    zv::test::PtyPort pty;
    ASSERT_TRUE(pty.ok());
    // The window will open COM2 by name and reach the pseudo terminal, so the bytes it sends can
    // be read at the other end.
    setPortOverride(QStringLiteral("COM2"), pty.slavePath());
    const Row before = row();
    {
        // The inner block ends the window's life before the port is checked: com_send must then
        // find no open port and return false.
        Tfrmsystemset w;
        ModalScript script;
        // The step is queued before runModal, which does not return until the dialog closes. It
        // runs while the dialog is open and works on it through d.
        script.next([&](QDialog &d) {
            child<QComboBox>(d, "Cmbdk")->setCurrentIndex(5);
            child<QComboBox>(d, "Cmbbtl")->setCurrentText(QStringLiteral("19200"));
            child<QComboBox>(d, "Cmbkzf")->setCurrentText(QStringLiteral("  Chr(27)+'p'+Chr(0)+Chr(17)+Chr(8) "));
            Msg::Recorder rec;
            click(d, "BtnTestqx");
            ASSERT_EQ(rec.shown().size(), 1);
            EXPECT_EQ(rec.shown()[0].text, QStringLiteral("开钱箱指令发送成功！"));
            EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提醒"));
            EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
            // The control string is turned into bytes: Chr(27) is 1B, 'p' is 70, then 00, 11 and
            // 08 for 0, 17 and 8. The length 5 is needed because the third byte is zero and would
            // otherwise end the literal after two bytes.
            EXPECT_EQ(pty.read(), QByteArray("\x1bp\x00\x11\x08", 5));
            EXPECT_EQ(pty.openElsewhere(), 0); // released at once, for the next receipt
            // Ends the modal loop; without this click runModal would keep waiting.
            click(d, "BtnExit");
        });
        runModal(w);
    }
    // Closing released the port and kept the stored values.
    EXPECT_FALSE(com_send(QByteArray("x")));
    EXPECT_EQ(row(), before);
}

TEST_F(SettingsWindows, DrawerTestReportsAPortThatCannotBeOpened)
{
    // No file of this name is created, so opening either mapped port fails, on the parallel as
    // well as on the serial path.
    const QString missing = QDir(folder()).filePath(QStringLiteral("absent"));
    for (const char *port : {"LPT1", "COM3"})
        setPortOverride(QString::fromLatin1(port), missing);
    const QString lpt = QDir(folder()).filePath(QStringLiteral("lp3"));
    // An ordinary file plays the parallel port. It is created empty and closed again, so that what
    // is read from it at the end was written by the drawer test.
    QFile touch(lpt);
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.close();
    setPortOverride(QStringLiteral("LPT4"), lpt);

    Tfrmsystemset w;
    w.show();
    child<QComboBox>(w, "Cmbkzf")->setCurrentIndex(0);
    Msg::Recorder rec;
    // Index 0 is LPT1 and index 6 is COM3, both mapped to the absent path. Each click must give
    // one warning that names its own port.
    child<QComboBox>(w, "Cmbdk")->setCurrentIndex(0);
    click(w, "BtnTestqx");
    child<QComboBox>(w, "Cmbdk")->setCurrentIndex(6);
    click(w, "BtnTestqx");
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("未能打开LPT1端口，钱箱打开失败！"));
    EXPECT_EQ(rec.shown()[1].text, QStringLiteral("未能打开COM3端口，钱箱打开失败！"));
    for (const Msg::Shown &s : rec.shown()) {
        EXPECT_EQ(s.caption, QStringLiteral("提醒"));
        EXPECT_EQ(s.icon, Msg::Icon::Warning);
    }

    // A parallel port that works says nothing.
    rec.clear();
    child<QComboBox>(w, "Cmbdk")->setCurrentIndex(3);
    click(w, "BtnTestqx");
    EXPECT_TRUE(rec.shown().isEmpty());
    QFile f(lpt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Entry 0 of the list sends three bytes. None of them is zero, so the literal needs no
    // explicit length here.
    EXPECT_EQ(f.readAll(), QByteArray("\x1bp\x07"));
}

TEST_F(SettingsWindows, CompanySaveWritesItsFourFieldsAndRebuildsTheCaption)
{
    // gs_name is not set here; the dialog is expected to show the name that the fixture's database
    // already holds.
    WriteBaseSet(db(), {{"softname", QStringLiteral("会员系统")},
                        {"gs_fr", QStringLiteral("张三")},
                        {"gs_dh", QStringLiteral("123")},
                        {"gs_dz", QStringLiteral("老地址")}});
    TfrmMain main;
    const Row before = row();
    Tfrmgsxx w;
    // Opened from the main window's command, it updates the main window.
    QObject::connect(&w, &Tfrmgsxx::captionChanged, &main, &TfrmMain::RebuildCaption);
    ModalScript script;
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("公司信息修改"));
        EXPECT_EQ(child<QLineEdit>(d, "GsNameEdt")->text(), QStringLiteral("本店"));
        EXPECT_EQ(child<QLineEdit>(d, "FrEdt")->text(), QStringLiteral("张三"));
        EXPECT_EQ(child<QLineEdit>(d, "PhoneEdt")->text(), QStringLiteral("123"));
        EXPECT_EQ(child<QLineEdit>(d, "AddressEdt")->text(), QStringLiteral("老地址"));
        // The percent sign, underscore and quote have a meaning in SQL, yet must be stored as
        // typed. Only the outer blanks go.
        setText(d, "GsNameEdt", QStringLiteral(" 50% off_店' "));
        setText(d, "FrEdt", QStringLiteral(" 李四 "));
        // An empty telephone number is accepted and stored as empty, unlike an empty company name.
        setText(d, "PhoneEdt", QStringLiteral(""));
        setText(d, "AddressEdt", QStringLiteral("新地址  "));
        Msg::Recorder rec;
        click(d, "SureBtn");
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, QStringLiteral("公司信息修改成功！"));
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("成功"));
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
        // A successful save closes the dialog by itself, so the script needs no further click and
        // runModal returns Accepted.
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(runModal(w), QDialog::Accepted);
    expectChanged(before, row(),
                  {{"gs_name", QStringLiteral("50% off_店'")},
                   {"gs_fr", QStringLiteral("李四")},
                   {"gs_dh", QStringLiteral("")},
                   {"gs_dz", QStringLiteral("新地址")}});
    EXPECT_EQ(main.windowTitle(), QStringLiteral("会员系统    [50% off_店']"));
}

TEST_F(SettingsWindows, CompanyNameOfBlanksIsRefusedAndCancelDiscards)
{
    TfrmMain main;
    main.setWindowTitle(QStringLiteral("unchanged"));
    const Row before = row();
    Tfrmgsxx w;
    // Opened from the main window's command, it updates the main window.
    QObject::connect(&w, &Tfrmgsxx::captionChanged, &main, &TfrmMain::RebuildCaption);
    ModalScript script;
    script.next([&](QDialog &d) {
        // Blanks are trimmed before the check, so three of them count as no name. The valid second
        // field must not be saved either.
        setText(d, "GsNameEdt", QStringLiteral("   "));
        setText(d, "FrEdt", QStringLiteral("李四"));
        Msg::Recorder rec;
        click(d, "SureBtn");
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, QStringLiteral("请输入公司名称！"));
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提醒"));
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Warning);
        // After the refusal the dialog stays open with the focus on the name, so the script has to
        // cancel it to let runModal return.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), child<QLineEdit>(d, "GsNameEdt"));
        click(d, "CancelBtn");
    });
    EXPECT_EQ(runModal(w), QDialog::Rejected);
    EXPECT_EQ(row(), before);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("unchanged"));
}

TEST_F(SettingsWindows, EnterInTheCompanyWindowMovesToTheNextControl)
{
    Tfrmgsxx w;
    w.show();
    const Row before = row();
    Msg::Recorder rec;
    const char *chain[] = {"GsNameEdt", "FrEdt", "PhoneEdt", "AddressEdt", "SureBtn"};
    child<QLineEdit>(w, chain[0])->setFocus();
    // Four steps, from entry 0 to 1 up to entry 3 to 4; the button is the last target. The entries
    // are looked up as plain widgets because the chain mixes line edits and a button.
    for (int i = 0; i + 1 < 5; ++i) {
        QWidget *from = w.findChild<QWidget *>(QString::fromLatin1(chain[i]));
        QTest::keyClick(from, Qt::Key_Return);
        EXPECT_EQ(w.focusWidget(), w.findChild<QWidget *>(QString::fromLatin1(chain[i + 1]))) << chain[i];
    }
    // Enter on the button moves on as well; nothing was saved on the way.
    QTest::keyClick(child<QPushButton>(w, "SureBtn"), Qt::Key_Return);
    // A click on the button would have produced a message, either of success or of refusal. An
    // empty list therefore shows that Enter did not press it.
    EXPECT_TRUE(rec.shown().isEmpty());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(row(), before);
}

} // namespace systemset_test
