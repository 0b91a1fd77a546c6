/*
 * Runs the login, change-of-operator and lock dialogs against a test database and checks what each
 * one leaves behind. A script step is queued first, then runModal shows the dialog and the step
 * acts on it as a user would. Afterwards the tests compare the dialog result, the recorded
 * messages, the current operator and the rows of rzinfo. The end of the program is replaced by a
 * counter, so that a dialog which ends it can be tested like any other. The current operator is
 * shared by all the dialogs, which is why several tests clear or set it first.
 */
#include "core/app/operators.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "dbfixture.h"
#include "gui/app/appexit.h"
#include "gui/app/likai.h"
#include "gui/app/login.h"
#include "gui/app/main.h"
#include "gui/app/relogin.h"
#include "gui/app/setquanxian_edit.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "widgettest.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTest>

namespace login_test
{

using namespace zv;
using zv::test::child;
using zv::test::click;

namespace
{

// In the operator table from the start: the tests pick this name without adding it.
const QString Admin = QStringLiteral("系统管理员");
// The apostrophe would break an SQL statement that was put together from plain text, so this name
// also checks how names reach the database.
const QString Quoted = QStringLiteral("O'Neil");
const QString WrongPassword = QStringLiteral("密码错误，请重新输入！");
const QString TooMany = QStringLiteral("对不起，错误密码连续输入超过三次！");

// One row of rzinfo: the operator it was written under and the text of the entry.
struct LogRow {
    QString czy;
    QString sentence;
};

// Counts the ends of the program instead of ending the test run.
class SessionTest : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The hook holds this fixture by its address, so it must not outlive the test; TearDown
        // takes it out again.
        setTerminateHook([this] { ++m_ends; });
    }
    void TearDown() override
    {
        setTerminateHook(nullptr);
        DbTest::TearDown();
    }
    void addOperator(const QString &name, const QString &password)
    {
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on
        // without the operator.
        ASSERT_EQ(AddOperator(db(), name, password), AddOperatorResult::Added);
    }
    QList<LogRow> logRows() const
    {
        QList<LogRow> rows;
        // By rowid the rows come in the order they were written, so index 0 is the oldest entry.
        QSqlQuery q = runQuery(db(), QStringLiteral("select czy, rzsx from rzinfo order by rowid"));
        while (q.next())
            rows.append({q.value(0).toString(), q.value(1).toString()});
        return rows;
    }
    // Picks an operator in the list, types a password and presses OK.
    static void tryPassword(QDialog &d, const QString &name, const QString &password)
    {
        auto *list = child<QComboBox>(d, "UserCmb");
        // findText wants the exact text by default and gives -1 for a name that is not in the
        // list.
        const int index = list->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        list->setCurrentIndex(index);
        auto *box = child<QLineEdit>(d, "PasswordEdt");
        // keyClicks adds to what is in the box, so the text of an earlier try has to go first.
        box->clear();
        QTest::keyClicks(box, password);
        child<QPushButton>(d, "SureBtn")->click();
    }
    static void expectLoginWarning(const Msg::Shown &box, const QString &text)
    {
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.caption, QStringLiteral("Warning"));
        EXPECT_EQ(box.language, Msg::ButtonLanguage::English);
        EXPECT_EQ(box.icon, Msg::Icon::Warning);
        EXPECT_EQ(box.buttons, QList<Msg::Button>{Msg::Button::Ok});
    }

    // Ends of the program asked for since the fixture was made; a test that goes through several
    // dialogs may set it back to 0.
    int m_ends = 0;
};

using Login = SessionTest;
using ChangeOfOperator = SessionTest;
using LockScreen = SessionTest;

} // namespace

TEST_F(Login, ShowsTheOperatorsInTableOrderTheHintAndCreatesTheBackupFolder)
{
    addOperator(QStringLiteral("早班"), QStringLiteral("1"));
    addOperator(Quoted, QStringLiteral("2"));
    ModalScript script;
    // The step is queued before runModal because that call returns only once the dialog is done.
    // Each dialog run takes the next step.
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("操作员登陆"));
        auto *list = child<QComboBox>(d, "UserCmb");
        EXPECT_FALSE(list->isEditable());
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->itemText(i);
        EXPECT_EQ(names, (QStringList{Admin, QStringLiteral("早班"), Quoted}));
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_EQ(child<QLineEdit>(d, "PasswordEdt")->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(child<QLabel>(d, "Lblhint")->text().contains(texts::InitialAdminPassword));
        // The folder has to be there as soon as the dialog is open, before anybody has logged in.
        EXPECT_TRUE(QDir(folder()).exists(QStringLiteral("backup")));
        tryPassword(d, Admin, texts::InitialAdminPassword);
    });
    Tfrmlogin dlg;
    EXPECT_EQ(runModal(dlg), QDialog::Accepted);
}

TEST_F(Login, ThreeWrongPasswordsThenTheRightOneLogIn)
{
    addOperator(QStringLiteral("早班"), QStringLiteral("abc"));
    // Cleared so that the name found at the end can only come from this login.
    share::CurrentOperator.clear();
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        tryPassword(d, Admin, QStringLiteral("1"));
        tryPassword(d, QStringLiteral("早班"), QStringLiteral("888"));
        // An empty password is a wrong one like the others and counts as the third failure.
        tryPassword(d, Admin, QString());
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), child<QLineEdit>(d, "PasswordEdt"));
        // Three failures are still allowed: the fourth try logs in when it is right and ends the
        // program only when it is wrong.
        tryPassword(d, QStringLiteral("早班"), QStringLiteral("abc"));
    });
    Tfrmlogin dlg;
    EXPECT_EQ(runModal(dlg), QDialog::Accepted);
    // The right password does not set the count back; it still reads 3 after the login.
    EXPECT_EQ(dlg.LoginFailures(), 3);
    ASSERT_EQ(rec.shown().size(), 3);
    for (const Msg::Shown &box : rec.shown())
        expectLoginWarning(box, WrongPassword);
    EXPECT_EQ(m_ends, 0);
    EXPECT_EQ(share::CurrentOperator, QStringLiteral("早班"));
    const QList<LogRow> rows = logRows();
    // Only the login that succeeded is logged; the three failures before it leave no row.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].czy, QStringLiteral("早班"));
    EXPECT_EQ(rows[0].sentence, QStringLiteral("登陆系统"));
}

TEST_F(Login, FourthWrongPasswordInARowEndsTheProgramAfterTheMessage)
{
    // This password is also the first one tried for the administrator below: it must not count for
    // an operator it does not belong to.
    addOperator(QStringLiteral("早班"), QStringLiteral("abc"));
    share::CurrentOperator.clear();
    Msg::Recorder rec;
    QList<int> endsWhenShown;
    // Notes the number of ends at the moment each message appears, which tells whether the program
    // ended before or after it.
    rec.onShown([&](const Msg::Shown &) { endsWhenShown << m_ends; });
    ModalScript script;
    script.next([&](QDialog &d) {
        // Wrong passwords count over the whole dialog, whichever operator is picked.
        tryPassword(d, Admin, QStringLiteral("abc"));
        tryPassword(d, QStringLiteral("早班"), QStringLiteral("888"));
        tryPassword(d, Admin, QStringLiteral("x"));
        tryPassword(d, QStringLiteral("早班"), QStringLiteral("y"));
        EXPECT_FALSE(d.isVisible());
    });
    Tfrmlogin dlg;
    EXPECT_EQ(runModal(dlg), QDialog::Rejected);
    ASSERT_EQ(rec.shown().size(), 4);
    for (int i = 0; i < 3; ++i)
        expectLoginWarning(rec.shown()[i], WrongPassword);
    expectLoginWarning(rec.shown()[3], TooMany);
    // Still 0 at the fourth message and 1 afterwards: the user gets to read why before the program
    // ends.
    EXPECT_EQ(endsWhenShown, (QList<int>{0, 0, 0, 0}));
    EXPECT_EQ(m_ends, 1);
    EXPECT_TRUE(dlg.endedProgram());
    EXPECT_TRUE(share::CurrentOperator.isEmpty());
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

TEST_F(Login, TypedPasswordAndNameAreTrimmed)
{
    // Stored and typed password both come down to "p w" once the blanks around them are gone; the
    // blank in the middle is part of it. The list must offer the trimmed name, or the exact search
    // in tryPassword would not find it.
    addOperator(QStringLiteral("  收银员 "), QStringLiteral(" p w "));
    share::CurrentOperator.clear();
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) { tryPassword(d, QStringLiteral("收银员"), QStringLiteral("   p w\t")); });
    Tfrmlogin dlg;
    EXPECT_EQ(runModal(dlg), QDialog::Accepted);
    EXPECT_TRUE(rec.shown().isEmpty());
    EXPECT_EQ(share::CurrentOperator, QStringLiteral("收银员"));
    ASSERT_EQ(logRows().size(), 1);
    EXPECT_EQ(logRows()[0].czy, QStringLiteral("收银员"));
}

TEST_F(Login, EnterMovesFromTheListToThePasswordAndThenLogsIn)
{
    addOperator(Quoted, QStringLiteral("it's"));
    ModalScript script;
    script.next([&](QDialog &d) {
        auto *list = child<QComboBox>(d, "UserCmb");
        auto *box = child<QLineEdit>(d, "PasswordEdt");
        list->setCurrentIndex(list->findText(Quoted));
        list->setFocus();
        // Return in the list must only move the focus. If it pressed OK as well, the empty
        // password would bring up a warning.
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), box);
        EXPECT_TRUE(d.isVisible());
        QTest::keyClicks(box, QStringLiteral("it's"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    Tfrmlogin dlg;
    EXPECT_EQ(runModal(dlg), QDialog::Accepted);
    EXPECT_EQ(share::CurrentOperator, Quoted);
    ASSERT_EQ(logRows().size(), 1);
    EXPECT_EQ(logRows()[0].czy, Quoted);
}

TEST_F(Login, CancelCloseBoxAndEscapeEndTheProgramWithoutALogRow)
{
    // Three ways of leaving that must all come to the same result, so one loop checks them with
    // the same expectations.
    const std::vector<std::pair<const char *, std::function<void(QDialog &)>>> ways = {
        {"cancel button", [](QDialog &d) { child<QPushButton>(d, "BitBtn1")->click(); }},
        {"close box", [](QDialog &d) { d.close(); }},
        {"escape", [](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const auto &[label, way] : ways) {
        SCOPED_TRACE(label);
        // The rounds share one fixture, so the count and the current operator of the round before
        // are wiped.
        m_ends = 0;
        share::CurrentOperator.clear();
        Msg::Recorder rec;
        ModalScript script;
        script.next([&](QDialog &d) {
            // The right password is already in the box: leaving must not log in with it.
            child<QLineEdit>(d, "PasswordEdt")->setText(texts::InitialAdminPassword);
            way(d);
            EXPECT_FALSE(d.isVisible());
        });
        Tfrmlogin dlg;
        EXPECT_EQ(runModal(dlg), QDialog::Rejected);
        // Exactly one: in a QDialog closing the window and pressing Escape both lead to reject,
        // and the end must not be asked for twice on the way.
        EXPECT_EQ(m_ends, 1);
        EXPECT_TRUE(rec.shown().isEmpty());
        EXPECT_TRUE(share::CurrentOperator.isEmpty());
        EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
    }
}

TEST_F(Login, AnEmptyOperatorListAllowsOnlyCancelling)
{
    runQuery(db(), QStringLiteral("delete from operator"));
    share::CurrentOperator.clear();
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        EXPECT_EQ(child<QComboBox>(d, "UserCmb")->count(), 0);
        // An empty password must not match the missing row.
        child<QPushButton>(d, "SureBtn")->click();
        EXPECT_TRUE(d.isVisible());
    });
    Tfrmlogin dlg;
    // The step leaves the dialog open after the failed try, so no login took place and the run
    // comes back as rejected.
    EXPECT_EQ(runModal(dlg), QDialog::Rejected);
    ASSERT_EQ(rec.shown().size(), 1);
    expectLoginWarning(rec.shown()[0], WrongPassword);
    EXPECT_TRUE(share::CurrentOperator.isEmpty());
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

TEST_F(ChangeOfOperator, LogsBothNamesAndShowsTheNewOperatorInTheStatusBar)
{
    TfrmMain main;
    addOperator(Quoted, QStringLiteral("pw"));
    share::CurrentOperator = Admin;
    // Puts the old name in the panel first, so that the new one seen later must have come through
    // the signal.
    main.ShowOperatorPanel();
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("更换操作员重新登陆"));
        tryPassword(d, Quoted, QStringLiteral(" pw "));
    });
    Tfrmrelogin dlg;
    // Opened from the main window's command, it updates the main window.
    QObject::connect(&dlg, &Tfrmrelogin::operatorChanged, &main, &TfrmMain::ShowOperatorPanel);
    EXPECT_EQ(runModal(dlg), QDialog::Accepted);
    EXPECT_TRUE(rec.shown().isEmpty());
    // The dialog keeps the old name although the shared current operator has already changed; the
    // log sentence needs both.
    EXPECT_EQ(dlg.PreviousOperator(), Admin);
    EXPECT_EQ(share::CurrentOperator, Quoted);
    EXPECT_EQ(main.operatorPanelText(), QStringLiteral("当前操作员：O'Neil"));
    const QList<LogRow> rows = logRows();
    ASSERT_EQ(rows.size(), 1);
    // The row is written under the new operator, with the old one named only in the sentence.
    EXPECT_EQ(rows[0].czy, Quoted);
    EXPECT_EQ(rows[0].sentence, QStringLiteral("由原操作员：系统管理员，现更换操作员：O'Neil，重新登陆系统"));
    EXPECT_EQ(m_ends, 0);
}

TEST_F(ChangeOfOperator, ChoosingTheSameOperatorLogsBothNamesEqual)
{
    Msg::Recorder rec;
    ModalScript script;
    // Picking oneself is no special case: the password is asked for and the change is logged as
    // usual.
    script.next([&](QDialog &d) { tryPassword(d, Admin, texts::InitialAdminPassword); });
    Tfrmrelogin dlg;
    EXPECT_EQ(runModal(dlg), QDialog::Accepted);
    ASSERT_EQ(logRows().size(), 1);
    EXPECT_EQ(logRows()[0].sentence, QStringLiteral("由原操作员：系统管理员，现更换操作员：系统管理员，重新登陆系统"));
}

TEST_F(ChangeOfOperator, WrongPasswordsAndCancelChangeNothing)
{
    TfrmMain main;
    addOperator(QStringLiteral("晚班"), QStringLiteral("pw"));
    main.ShowOperatorPanel();
    const QString panel = main.operatorPanelText();
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        tryPassword(d, QStringLiteral("晚班"), QStringLiteral("888"));
        tryPassword(d, QStringLiteral("晚班"), QStringLiteral("pw1"));
        EXPECT_EQ(share::CurrentOperator, Admin);
        child<QPushButton>(d, "BitBtn1")->click();
    });
    Tfrmrelogin dlg;
    // Opened from the main window's command, it updates the main window.
    QObject::connect(&dlg, &Tfrmrelogin::operatorChanged, &main, &TfrmMain::ShowOperatorPanel);
    EXPECT_EQ(runModal(dlg), QDialog::Rejected);
    ASSERT_EQ(rec.shown().size(), 2);
    expectLoginWarning(rec.shown()[1], WrongPassword);
    // Unlike at the first login, cancelling here does not end the program; the old operator simply
    // carries on.
    EXPECT_EQ(m_ends, 0);
    EXPECT_EQ(share::CurrentOperator, Admin);
    EXPECT_EQ(main.operatorPanelText(), panel);
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

TEST_F(ChangeOfOperator, EachOpeningCountsAfreshAndTheFourthWrongEndsTheProgram)
{
    addOperator(QStringLiteral("晚班"), QStringLiteral("pw"));
    Msg::Recorder rec;
    ModalScript script;
    // Three is the most one opening bears without ending the program. If the count ran on, the
    // first wrong password of the next opening would be the fourth.
    auto threeWrong = [&](QDialog &d) {
        for (int i = 0; i < 3; ++i)
            tryPassword(d, QStringLiteral("晚班"), QStringLiteral("no"));
    };
    script.next([&](QDialog &d) {
        threeWrong(d);
        d.close();
    });
    script.next([&](QDialog &d) {
        threeWrong(d);
        tryPassword(d, QStringLiteral("晚班"), QStringLiteral("pw"));
    });
    script.next([&](QDialog &d) {
        threeWrong(d);
        tryPassword(d, QStringLiteral("晚班"), QStringLiteral("still wrong"));
    });
    {
        Tfrmrelogin dlg;
        EXPECT_EQ(runModal(dlg), QDialog::Rejected);
        // The count can still be read after closing; it goes back to zero when the dialog is shown
        // again.
        EXPECT_EQ(dlg.ReloginFailures(), 3);
        // The same dialog shown again starts from zero.
        EXPECT_EQ(runModal(dlg), QDialog::Accepted);
    }
    // Six wrong passwords by now, three in each opening, and still no end.
    EXPECT_EQ(m_ends, 0);
    EXPECT_EQ(share::CurrentOperator, QStringLiteral("晚班"));
    ASSERT_EQ(logRows().size(), 1);

    // Drops the six messages of the first two openings, so that index 3 below is the fourth
    // message of the third.
    rec.clear();
    Tfrmrelogin dlg;
    EXPECT_EQ(runModal(dlg), QDialog::Rejected);
    EXPECT_EQ(m_ends, 1);
    ASSERT_EQ(rec.shown().size(), 4);
    expectLoginWarning(rec.shown()[3], TooMany);
    EXPECT_EQ(share::CurrentOperator, QStringLiteral("晚班"));
    // The one row is from the second opening; the opening that ended the program added none and
    // left the operator as he was.
    EXPECT_EQ(logRows().size(), 1);
}

TEST_F(LockScreen, OnlyTheCurrentOperatorsPasswordUnlocks)
{
    addOperator(Quoted, QStringLiteral("mine"));
    // The lock checks against the current operator, so this decides whose password opens it.
    loginAs(Quoted);
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("暂时离开锁定"));
        EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
        auto *box = child<QLineEdit>(d, "Edtpass");
        EXPECT_EQ(box->echoMode(), QLineEdit::Password);
        // The administrator's password is not a master key here.
        QTest::keyClicks(box, texts::InitialAdminPassword);
        child<QPushButton>(d, "BitBtn1")->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), box);
        // Neither Escape nor the window system's close end the lock.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        d.close();
        EXPECT_TRUE(d.isVisible());
        // Blanks around the password are ignored here as they are at login.
        box->setText(QStringLiteral("  mine "));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    });
    Tfrmlikai dlg;
    EXPECT_EQ(runModal(dlg), QDialog::Accepted);
    // Only the wrong password brought up a message; Escape and closing were refused without one.
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("请输入正确的登陆密码解除锁定！"));
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("密码错误"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Error);
    EXPECT_EQ(rec.shown()[0].buttons, QList<Msg::Button>{Msg::Button::Ok});
    EXPECT_EQ(share::CurrentOperator, Quoted);
    // Locking and unlocking are not logged.
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

TEST_F(LockScreen, TheAdministratorsPasswordUnlocksWhenTheAdministratorIsLoggedIn)
{
    addOperator(QStringLiteral("晚班"), QStringLiteral("pw"));
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        auto *box = child<QLineEdit>(d, "Edtpass");
        // A valid password, but of an operator who is not the current one, so the lock stays.
        box->setText(QStringLiteral("pw"));
        child<QPushButton>(d, "BitBtn1")->click();
        EXPECT_TRUE(d.isVisible());
        box->setText(texts::InitialAdminPassword);
        child<QPushButton>(d, "BitBtn1")->click();
    });
    Tfrmlikai dlg;
    EXPECT_EQ(runModal(dlg), QDialog::Accepted);
    EXPECT_EQ(rec.shown().size(), 1);
}

TEST_F(LockScreen, EveryPasswordBoxShowsAsterisks)
{
    const auto masked = [](QLineEdit *box) {
        EXPECT_EQ(box->echoMode(), QLineEdit::Password);
        // The character is asked of the box's own style, with the box passed along, because it
        // depends on the style and is often a dot instead.
        EXPECT_EQ(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, box), int('*'));
    };
    Tfrmlogin login;
    masked(child<QLineEdit>(login, "PasswordEdt"));
    Tfrmrelogin relogin;
    masked(child<QLineEdit>(relogin, "PasswordEdt"));
    Tfrmlikai lock;
    masked(child<QLineEdit>(lock, "Edtpass"));
    // The dialogs are only built here and never run; their boxes exist once the constructor is
    // done.
    Tfrmsetquanxian_edit change;
    for (const char *name : {"Edtoldpass", "Edtnewpass1", "Edtnewpass2"}) {
        SCOPED_TRACE(name);
        masked(child<QLineEdit>(change, name));
    }
}

TEST_F(LockScreen, APasswordLongerThanTheColumnStillLogsInAndUnlocks)
{
    // Set before the boxes that store a password had a limit: the boxes that
    // only check one take it whole.
    const QString password = QString(60, QLatin1Char('p'));
    addOperator(Quoted, password);
    share::CurrentOperator.clear();
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) { tryPassword(d, Quoted, password); });
    // The second step is for the lock, which relies on the login before it having set the current
    // operator.
    script.next([&](QDialog &d) {
        // A length limit on the box would drop the typed characters beyond it, and the shortened
        // password would no longer match.
        QTest::keyClicks(child<QLineEdit>(d, "Edtpass"), password);
        child<QPushButton>(d, "BitBtn1")->click();
    });
    Tfrmlogin login;
    EXPECT_EQ(runModal(login), QDialog::Accepted);
    EXPECT_EQ(share::CurrentOperator, Quoted);
    Tfrmlikai lock;
    EXPECT_EQ(runModal(lock), QDialog::Accepted);
    EXPECT_TRUE(rec.shown().isEmpty());
}

} // namespace login_test
