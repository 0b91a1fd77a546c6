/*
 * Drives three operator dialogs against a test database: granting rights, adding or deleting
 * operators, and changing a password. A test queues a lambda on ModalScript, and runModal then
 * opens the window and lets that lambda act as the user inside it. Msg::Recorder stands in for
 * message boxes, so an answer has to be queued before the click that raises the question. What the
 * window shows is checked inside the lambda. What reached the database is mostly checked after
 * runModal returns, through the fixture's helpers, which read the tables directly.
 */
#include "core/app/cipher.h"
#include "core/app/operators.h"
#include "core/util/oplog.h"
#include "core/util/permissions.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "dbfixture.h"
#include "gui/app/setquanxian.h"
#include "gui/app/setquanxian_add.h"
#include "gui/app/setquanxian_edit.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "widgettest.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace setquanxian_test
{

using namespace zv;
using zv::test::child;
using zv::test::click;

namespace
{

// The tests expect this operator to exist without adding it, and to fill row 0 of the grid. That
// is why a single addOperator call gives an operator count of 2.
const QString Admin = QStringLiteral("系统管理员");
// The apostrophe would end an SQL string literal if a name were pasted into the statement text, so
// using this name also checks how each statement passes its values.
const QString Quoted = QStringLiteral("O'Neil");

int rightCount()
{
    return int(permissionColumns().size());
}

// Here i counts rights only, from 0 to rightCount() - 1, not tree nodes. Group nodes take up tree
// positions too, so tree node 3 is right 2 when node 0 is a group.
QList<bool> onlyRight(int i)
{
    QList<bool> rights(rightCount(), false);
    rights[i] = true;
    return rights;
}

// Types text the way Chinese is typed, one character at a time committed by
// the input method (key events carry Latin-1 characters only).
void typeCommitted(QLineEdit *box, const QString &text)
{
    box->setFocus();
    for (const QChar c : text) {
        QInputMethodEvent event;
        event.setCommitString(QString(c));
        // sendEvent delivers at once and leaves ownership with the caller, so an event on the
        // stack is enough here; a posted event would have to live on the heap.
        QApplication::sendEvent(box, &event);
    }
}

// Shared fixture of the three suites aliased below; the aliases only give the tests separate suite
// names. Helpers that use ASSERT return void because gtest's fatal checks need that. Such a
// failure leaves only the helper, and the calling test runs on.
class OperatorWindows : public zv::test::DbTest
{
protected:
    void addOperator(const QString &name, const QString &password = QStringLiteral("pw"))
    {
        ASSERT_EQ(AddOperator(db(), name, password), AddOperatorResult::Added);
    }
    void grant(const QString &name, const QList<bool> &rights)
    {
        ASSERT_EQ(GrantOperatorRights(db(), name, rights), GrantRightsResult::Granted);
    }
    // An operator that can't be loaded yields an empty list. Compared with a list of rightCount()
    // entries, this fails as an ordinary mismatch instead of dereferencing an empty result.
    QList<bool> storedRights(const QString &name) const
    {
        auto rights = LoadOperatorRights(db(), name);
        return rights ? *rights : QList<bool>();
    }
    // Returns the column as stored, so expected values go through EncryptOperatorPassword before
    // they are compared.
    QString storedPass(const QString &name) const
    {
        return value(QStringLiteral("select pass from operator where czy=?"), {name}).toString();
    }
    // Takes a plain QWidget because the rights window and the add/delete window both have a grid
    // named DBGrid1. The names come back in row order, so callers check the sorting as well as the
    // content.
    static QStringList gridNames(QWidget &w)
    {
        auto *grid = child<QTableWidget>(w, "DBGrid1");
        QStringList names;
        for (int row = 0; row < grid->rowCount(); ++row)
            names << grid->item(row, 0)->text();
        return names;
    }
    static void selectRow(QWidget &w, const QString &name)
    {
        auto *grid = child<QTableWidget>(w, "DBGrid1");
        const auto found = grid->findItems(name, Qt::MatchExactly);
        // Exactly one match is required: with none, first() would have nothing to return, and with
        // two the selection would be ambiguous.
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        grid->setCurrentItem(found.first());
    }
    // What the tree shows for the 93 right nodes, in tree order.
    static QList<bool> treeRights(Tfrmsetquanxian &w)
    {
        // Groups are skipped, so positions in this list are right indexes and can be compared
        // directly with onlyRight() and storedRights().
        QList<bool> out;
        for (const PermissionNode &n : permissionTree())
            if (!n.isGroup())
                out << (w.node(n.index)->checkState(0) == Qt::Checked);
        return out;
    }
    // Only group nodes are unticked; the tree is relied on to pass a group's state down to its
    // rights. If that stopped working, rights from an earlier step would remain ticked and the
    // exact comparisons would fail.
    static void clearTree(Tfrmsetquanxian &w)
    {
        for (const PermissionNode &n : permissionTree())
            if (n.isGroup())
                w.node(n.index)->setCheckState(0, Qt::Unchecked);
    }
    static void expectBox(const Msg::Shown &box, const QString &text, const QString &caption, Msg::Icon icon)
    {
        // Non-fatal checks, so one run reports a wrong text, caption and icon together.
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.caption, caption);
        EXPECT_EQ(box.icon, icon);
    }
};

using RightsWindow = OperatorWindows;
using AddDeleteWindow = OperatorWindows;
using PasswordWindow = OperatorWindows;

} // namespace

// Walks through the whole tree in one window, granting a single right each time and reading back
// the full row. A caption tied to the wrong column shows up as a tick in the wrong place.
TEST_F(RightsWindow, TickingOneRightNodeGrantsExactlyItsColumn)
{
    addOperator(QStringLiteral("Clerk"));
    // This operator is not selected at any point. It reveals an update that reaches more rows than
    // the chosen one.
    addOperator(QStringLiteral("Other"));
    Msg::Recorder rec;
    ModalScript script;
    // The lambda runs only once runModal shows the window, and it captures by reference, so the
    // recorder and the script must outlive that call.
    script.next([&](QDialog &d) {
        // The cast is unchecked: the window passed to the matching runModal call must really be a
        // Tfrmsetquanxian.
        auto &w = static_cast<Tfrmsetquanxian &>(d);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("操作员及权限设置"));
        EXPECT_EQ(gridNames(w), (QStringList{Admin, QStringLiteral("Clerk"), QStringLiteral("Other")}));
        selectRow(w, QStringLiteral("Clerk"));
        // Counts rights while n.index counts tree nodes. The two drift apart by one at each group
        // passed.
        int right = 0;
        for (const PermissionNode &n : permissionTree()) {
            if (n.isGroup())
                continue;
            SCOPED_TRACE(n.column.toStdString());
            EXPECT_EQ(w.node(n.index)->text(0), n.caption);
            // Without this the rights ticked in earlier rounds would stay ticked and the stored
            // row would grow with each round.
            clearTree(w);
            w.node(n.index)->setCheckState(0, Qt::Checked);
            rec.clear();
            // click() handles the question before it returns, so the answer must already be
            // waiting.
            rec.answer(Msg::Button::Yes);
            child<QPushButton>(w, "BitBtn1")->click();
            // Two boxes per round, the question and the success report, because the record was
            // cleared above. A fatal check here leaves only the lambda, not the test.
            ASSERT_EQ(rec.shown().size(), 2);
            expectBox(rec.shown()[0], QStringLiteral("确实要给操作员【Clerk】授权吗？"), QStringLiteral("提示"),
                      Msg::Icon::Question);
            expectBox(rec.shown()[1], QStringLiteral("该操作员授权成功！"), QStringLiteral("提醒"),
                      Msg::Icon::Information);
            ASSERT_EQ(storedRights(QStringLiteral("Clerk")), onlyRight(right));
            ++right;
        }
        // A fixed number, unlike rightCount(), so a right lost from or added to the tree is
        // noticed even if the column list changes with it.
        EXPECT_EQ(right, 93);
    });
    Tfrmsetquanxian w;
    runModal(w);
    // The bystander still has no rights and the administrator still has all of them, after a grant
    // for each right to Clerk.
    EXPECT_EQ(storedRights(QStringLiteral("Other")), QList<bool>(rightCount(), false));
    EXPECT_EQ(storedRights(Admin), QList<bool>(rightCount(), true));
}

// Ticks each group in turn and expects exactly its members in the database, then opens a second
// window to check the opposite direction, from stored rights to tick marks.
TEST_F(RightsWindow, AGroupNodeGrantsItsWholeGroupAndShowsPartlyTicked)
{
    addOperator(QStringLiteral("Clerk"));
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        auto &w = static_cast<Tfrmsetquanxian &>(d);
        selectRow(w, QStringLiteral("Clerk"));
        for (const PermissionNode &group : permissionTree()) {
            if (!group.isGroup())
                continue;
            SCOPED_TRACE(group.caption.toStdString());
            clearTree(w);
            w.node(group.index)->setCheckState(0, Qt::Checked);
            rec.answer(Msg::Button::Yes);
            child<QPushButton>(w, "BitBtn1")->click();
            QList<bool> expected;
            // Builds a full-length list with true for members of this group and false for the
            // rest, so a tick that spills into another group fails as well.
            for (const PermissionNode &n : permissionTree())
                if (!n.isGroup())
                    expected << (n.group == group.caption);
            ASSERT_EQ(storedRights(QStringLiteral("Clerk")), expected);
        }
    });
    Tfrmsetquanxian w;
    runModal(w);

    // Loading an operator with one right of a group shows that group partly ticked.
    grant(QStringLiteral("Clerk"), onlyRight(0));
    // Queued after the first window has closed; this step belongs to the second runModal call.
    script.next([&](QDialog &d) {
        auto &w2 = static_cast<Tfrmsetquanxian &>(d);
        selectRow(w2, QStringLiteral("Clerk"));
        // Right 0 lies under node 0. With that one right ticked and others in the group not, the
        // group shows the state between ticked and unticked.
        EXPECT_EQ(w2.node(0)->checkState(0), Qt::PartiallyChecked);
        EXPECT_EQ(w2.node(10)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(treeRights(w2), onlyRight(0));
    });
    Tfrmsetquanxian w2;
    runModal(w2);
}

// Tries the refusal twice, once with the administrator loaded on opening and once after moving
// away and back, so it can't depend on how the row became current.
TEST_F(RightsWindow, TheAdministratorIsRefusedEvenWithItsRightsLoaded)
{
    addOperator(QStringLiteral("Clerk"));
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        auto &w = static_cast<Tfrmsetquanxian &>(d);
        // The first row, the administrator, is loaded when the window opens.
        EXPECT_EQ(w.loadedOperator(), Admin);
        EXPECT_EQ(treeRights(w), QList<bool>(rightCount(), true));
        // With the tree emptied, a grant that slipped through would strip the administrator's
        // rights, and the final check for all rights would catch it.
        clearTree(w);
        child<QPushButton>(w, "BitBtn1")->click();
        // Back to it from another operator by keyboard: still refused.
        auto *grid = child<QTableWidget>(w, "DBGrid1");
        // The administrator is in row 0 and Clerk in row 1, so one step down and one step up
        // return to the start.
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(w.loadedOperator(), QStringLiteral("Clerk"));
        QTest::keyClick(grid, Qt::Key_Up);
        clearTree(w);
        child<QPushButton>(w, "BitBtn1")->click();
    });
    Tfrmsetquanxian w;
    runModal(w);
    // Two clicks give two boxes, so each click led straight to the refusal with no question before
    // it. No answer was queued for that reason.
    ASSERT_EQ(rec.shown().size(), 2);
    for (const Msg::Shown &box : rec.shown())
        expectBox(box, QStringLiteral("不能给超级用户——系统管理员授权！"), QStringLiteral("提示"), Msg::Icon::Warning);
    EXPECT_EQ(storedRights(Admin), QList<bool>(rightCount(), true));
}

TEST_F(RightsWindow, TheTreeFollowsKeyboardAndMouseAndTheGrantWritesTheNamedOperator)
{
    addOperator(QStringLiteral("A"));
    addOperator(Quoted);
    // The two operators get different rights, 5 and 20, so a tree still showing the previous
    // operator can't pass for the current one.
    grant(QStringLiteral("A"), onlyRight(5));
    grant(Quoted, onlyRight(20));
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        auto &w = static_cast<Tfrmsetquanxian &>(d);
        auto *grid = child<QTableWidget>(w, "DBGrid1");

        // Mouse: a click on A's row loads A.
        const QRect rowA = grid->visualItemRect(grid->item(1, 0));
        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the grid itself, whose headers would shift the position.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rowA.center());
        EXPECT_EQ(grid->currentRow(), 1);
        EXPECT_EQ(w.loadedOperator(), QStringLiteral("A"));
        EXPECT_EQ(treeRights(w), onlyRight(5));

        // Keyboard: the arrow moves to O'Neil, and the tree shows O'Neil, not A.
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(w.loadedOperator(), Quoted);
        EXPECT_EQ(treeRights(w), onlyRight(20));

        // Adds a tick to what was loaded for O'Neil. The grant writes the whole tree state, so
        // right 20 must survive beside the new one.
        w.node(permissionTree()[3].index)->setCheckState(0, Qt::Checked); // xtgl_setquanxian
        rec.answer(Msg::Button::Yes);
        child<QPushButton>(w, "BitBtn1")->click();
    });
    Tfrmsetquanxian w;
    runModal(w);
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("确实要给操作员【O'Neil】授权吗？"));
    QList<bool> expected = onlyRight(20);
    // Node 0 is a group, so nodes 1, 2 and 3 are rights 0, 1 and 2. The expected row therefore has
    // entries 2 and 20 set.
    expected[2] = true; // node 3 is the third right
    EXPECT_EQ(storedRights(Quoted), expected);
    EXPECT_EQ(storedRights(QStringLiteral("A")), onlyRight(5));
    EXPECT_EQ(storedRights(Admin), QList<bool>(rightCount(), true));
}

// Covers two ways a grant can end without a write: the user declines, or the operator's row is
// gone by the time the user agrees.
TEST_F(RightsWindow, AnsweringNoOrALostOperatorWritesNothingAndReportsNoSuccess)
{
    addOperator(QStringLiteral("Clerk"));
    grant(QStringLiteral("Clerk"), onlyRight(1));
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        auto &w = static_cast<Tfrmsetquanxian &>(d);
        selectRow(w, QStringLiteral("Clerk"));
        // Ticks the whole first group, which differs from the stored single right 1, so a write
        // despite the answer No would be visible.
        w.node(0)->setCheckState(0, Qt::Checked);
        rec.answer(Msg::Button::No);
        child<QPushButton>(w, "BitBtn1")->click();
        EXPECT_EQ(storedRights(QStringLiteral("Clerk")), onlyRight(1));

        // Deleted from another workstation while the window was open.
        runQuery(db(), QStringLiteral("delete from operator where czy=?"), {QStringLiteral("Clerk")});
        rec.answer(Msg::Button::Yes);
        child<QPushButton>(w, "BitBtn1")->click();
    });
    Tfrmsetquanxian w;
    runModal(w);
    // The question answered No, the question answered Yes, and then the warning.
    ASSERT_EQ(rec.shown().size(), 3);
    EXPECT_EQ(rec.shown()[2].icon, Msg::Icon::Warning);
    EXPECT_NE(rec.shown()[2].text, QStringLiteral("该操作员授权成功！"));
    EXPECT_FALSE(rec.texts().contains(QStringLiteral("该操作员授权成功！")));
}

// Each case breaks one rule and must give one box, put the focus in the field to correct and leave
// the table alone. A valid entry follows in the same window.
TEST_F(AddDeleteWindow, AddingChecksInOrderAndFocusesTheBoxNamed)
{
    addOperator(QStringLiteral("Clerk"));
    struct Case {
        const char *label;
        QString name;
        QString password;
        QString text;
        QString caption;
        Msg::Icon icon;
        const char *focus;
    };
    // Blanks don't count as input: two spaces are a missing name, one space is a missing password,
    // and " Clerk  " collides with the existing Clerk.
    const Case cases[] = {
        {"no name", QStringLiteral("  "), QStringLiteral("1"), QStringLiteral("请填写操作员名！"),
         QStringLiteral("提示"), Msg::Icon::Information, "UserEdt"},
        {"no password", QStringLiteral("new"), QStringLiteral(" "), QStringLiteral("请填写该操作员的登陆密码！"),
         QStringLiteral("提示"), Msg::Icon::Information, "PassEdt"},
        {"duplicate with blanks", QStringLiteral(" Clerk  "), QStringLiteral("1"),
         QStringLiteral("操作员名称重复，请检查！"), QStringLiteral("提醒"), Msg::Icon::Error, "UserEdt"},
    };
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("添加或删除操作员"));
        for (const Case &c : cases) {
            SCOPED_TRACE(c.label);
            rec.clear();
            child<QLineEdit>(d, "UserEdt")->setText(c.name);
            child<QLineEdit>(d, "PassEdt")->setText(c.password);
            child<QPushButton>(d, "AddBtn")->click();
            ASSERT_EQ(rec.shown().size(), 1);
            expectBox(rec.shown()[0], c.text, c.caption, c.icon);
            EXPECT_EQ(d.focusWidget(), child<QLineEdit>(d, c.focus));
            // The administrator and Clerk; a refused entry must not add a third row.
            EXPECT_EQ(count(QStringLiteral("operator")), 2);
        }
        rec.clear();
        // Both values carry outer blanks. The grid and the stored password checked below show that
        // they are trimmed before saving.
        child<QLineEdit>(d, "UserEdt")->setText(QStringLiteral("  O'Neil "));
        child<QLineEdit>(d, "PassEdt")->setText(QStringLiteral(" 密码 "));
        child<QPushButton>(d, "AddBtn")->click();
        ASSERT_EQ(rec.shown().size(), 1);
        expectBox(rec.shown()[0], QStringLiteral("操作员添加成功！"), QStringLiteral("提示"), Msg::Icon::Information);
        // Emptied boxes and the focus back on the name leave the window ready for the next
        // operator.
        EXPECT_TRUE(child<QLineEdit>(d, "UserEdt")->text().isEmpty());
        EXPECT_TRUE(child<QLineEdit>(d, "PassEdt")->text().isEmpty());
        EXPECT_EQ(d.focusWidget(), child<QLineEdit>(d, "UserEdt"));
        EXPECT_EQ(gridNames(d), (QStringList{Admin, QStringLiteral("Clerk"), Quoted}));
    });
    Tfrmsetquanxian_add w;
    runModal(w);
    EXPECT_EQ(storedPass(Quoted), EncryptOperatorPassword(QStringLiteral("密码")));
    EXPECT_EQ(storedRights(Quoted), QList<bool>(rightCount(), false));
    // Adding an operator leaves no row in the log table.
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

// Return moves the focus from name to password to the button, but must not press the button: no
// box appears and the administrator remains the only operator.
TEST_F(AddDeleteWindow, EnterMovesThroughTheBoxesWithoutAdding)
{
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        auto *user = child<QLineEdit>(d, "UserEdt");
        auto *pass = child<QLineEdit>(d, "PassEdt");
        QTest::keyClicks(user, QStringLiteral("new"));
        QTest::keyClick(user, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), pass);
        QTest::keyClicks(pass, QStringLiteral("pw"));
        QTest::keyClick(pass, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), child<QPushButton>(d, "AddBtn"));
        EXPECT_TRUE(rec.shown().isEmpty());
        EXPECT_EQ(count(QStringLiteral("operator")), 1);
    });
    Tfrmsetquanxian_add w;
    runModal(w);
}

// Types 159 and 60 characters into boxes that must stop at 50 each, then saves to show that the
// shortened values are the ones stored.
TEST_F(AddDeleteWindow, TheBoxesStopAtTheLengthOfTheirColumns)
{
    // A name as long as the one a shop once typed: the lists and questions
    // that show operator names hold no more than the column's 50 characters.
    const QString longName = QString(159, QChar(0x5F20));
    const QString longPassword = QString(60, QLatin1Char('p'));
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        auto *user = child<QLineEdit>(d, "UserEdt");
        auto *pass = child<QLineEdit>(d, "PassEdt");
        // This character lies outside Latin-1, so it goes through the input method path; the
        // password is plain Latin-1 and can use key clicks.
        typeCommitted(user, longName);
        QTest::keyClicks(pass, longPassword);
        EXPECT_EQ(user->text(), longName.left(50));
        EXPECT_EQ(pass->text(), longPassword.left(50));
        child<QPushButton>(d, "AddBtn")->click();
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, QStringLiteral("操作员添加成功！"));
        EXPECT_EQ(gridNames(d), (QStringList{Admin, longName.left(50)}));
    });
    Tfrmsetquanxian_add w;
    runModal(w);
    // The password is encrypted from its first 50 characters, the same text the box showed, so the
    // user can log in with what was visible.
    EXPECT_EQ(storedPass(longName.left(50)), EncryptOperatorPassword(longPassword.left(50)));
}

// Tries to delete the logged-in operator and then the administrator. Two clicks giving exactly two
// warnings show that neither refusal was preceded by a question.
TEST_F(AddDeleteWindow, DeletionRefusalsComeBeforeAnyQuestion)
{
    addOperator(QStringLiteral("Clerk"));
    // Makes Clerk the current operator, which the first refusal depends on.
    loginAs(QStringLiteral("Clerk"));
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        selectRow(d, QStringLiteral("Clerk"));
        child<QPushButton>(d, "DeleteBtn")->click();
        selectRow(d, Admin);
        child<QPushButton>(d, "DeleteBtn")->click();
    });
    Tfrmsetquanxian_add w;
    runModal(w);
    ASSERT_EQ(rec.shown().size(), 2);
    expectBox(rec.shown()[0], QStringLiteral("不能删除当前登陆操作员！"), QStringLiteral("提示"), Msg::Icon::Warning);
    expectBox(rec.shown()[1], QStringLiteral("不能删除超级用户——系统管理员！"), QStringLiteral("提示"),
              Msg::Icon::Warning);
    EXPECT_EQ(count(QStringLiteral("operator")), 2);
}

TEST_F(AddDeleteWindow, DeletingAsksAndRemovesOnlyTheRow)
{
    addOperator(Quoted);
    addOperator(QStringLiteral("Night"));
    // Gives the operator a log entry before the deletion, so the last check can show that the
    // history outlives the operator.
    AppendOperationLog(db(), QStringLiteral("登陆系统"), Quoted);
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        selectRow(d, Quoted);
        rec.answer(Msg::Button::No);
        child<QPushButton>(d, "DeleteBtn")->click();
        // The administrator, O'Neil and Night are still there after No.
        EXPECT_EQ(count(QStringLiteral("operator")), 3);
        rec.answer(Msg::Button::Yes);
        // The row isn't selected again: declining must leave the selection where it was, or this
        // click would ask about another operator.
        child<QPushButton>(d, "DeleteBtn")->click();
        EXPECT_EQ(gridNames(d), (QStringList{Admin, QStringLiteral("Night")}));
    });
    Tfrmsetquanxian_add w;
    runModal(w);
    ASSERT_EQ(rec.shown().size(), 2);
    for (const Msg::Shown &box : rec.shown())
        expectBox(box, QStringLiteral("确实要删除操作员〖O'Neil〗吗？"), QStringLiteral("提示"), Msg::Icon::Question);
    EXPECT_EQ(OperatorNames(db()), (QStringList{Admin, QStringLiteral("Night")}));
    // The log row still carries the deleted operator's name, so deletion doesn't reach into
    // rzinfo.
    EXPECT_EQ(value(QStringLiteral("select czy from rzinfo")).toString(), Quoted);
}

TEST_F(AddDeleteWindow, AnEmptyListHasNothingToDelete)
{
    // Removes even the administrator, before the window is created, so its list loads empty and no
    // row can be current.
    runQuery(db(), QStringLiteral("delete from operator"));
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) { child<QPushButton>(d, "DeleteBtn")->click(); });
    Tfrmsetquanxian_add w;
    runModal(w);
    ASSERT_EQ(rec.shown().size(), 1);
    expectBox(rec.shown()[0], QStringLiteral("没有要删除的操作员！"), QStringLiteral("提示"), Msg::Icon::Information);
}

// Runs four faulty entries through one window. Each must give one box, focus the field concerned,
// keep the window open and leave the stored password as it was.
TEST_F(PasswordWindow, RefusalsInOrderChangeNothing)
{
    addOperator(Quoted, QStringLiteral("old"));
    loginAs(Quoted);
    // Kept in stored form, so any write in the loop shows up without the test knowing how the
    // value is encrypted.
    const QString before = storedPass(Quoted);
    struct Case {
        const char *label;
        QString oldPass, new1, new2;
        QString text;
        QString caption;
        Msg::Icon icon;
        const char *focus;
    };
    // The first case has matching new passwords, so only the old one can be at fault. Blanks alone
    // count as no confirmation, and a mismatch sends the focus back to the first new box, not the
    // second.
    const Case cases[] = {
        {"wrong old", QStringLiteral("888"), QStringLiteral("n"), QStringLiteral("n"),
         QStringLiteral("输入的旧密码错误，您无权修改！"), QStringLiteral("出错了"), Msg::Icon::Warning, "Edtoldpass"},
        {"no new", QStringLiteral("old"), QString(), QStringLiteral("n"), QStringLiteral("请输入要修改的新密码！"),
         QStringLiteral("提示"), Msg::Icon::Information, "Edtnewpass1"},
        {"no confirmation", QStringLiteral("old"), QStringLiteral("n"), QStringLiteral("  "),
         QStringLiteral("请输入确认密码！"), QStringLiteral("提示"), Msg::Icon::Information, "Edtnewpass2"},
        {"mismatch", QStringLiteral("old"), QStringLiteral("n1"), QStringLiteral("n2"),
         QStringLiteral("两次输入的密码不一致！"), QStringLiteral("提示"), Msg::Icon::Warning, "Edtnewpass1"},
    };
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改操作员口令"));
        auto *name = child<QLineEdit>(d, "EdtName");
        EXPECT_EQ(name->text(), Quoted);
        EXPECT_FALSE(name->isEnabled());
        for (const Case &c : cases) {
            SCOPED_TRACE(c.label);
            rec.clear();
            child<QLineEdit>(d, "Edtoldpass")->setText(c.oldPass);
            child<QLineEdit>(d, "Edtnewpass1")->setText(c.new1);
            child<QLineEdit>(d, "Edtnewpass2")->setText(c.new2);
            child<QPushButton>(d, "BtnOk")->click();
            ASSERT_EQ(rec.shown().size(), 1);
            expectBox(rec.shown()[0], c.text, c.caption, c.icon);
            EXPECT_EQ(d.focusWidget(), child<QLineEdit>(d, c.focus));
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(storedPass(Quoted), before);
        }
    });
    Tfrmsetquanxian_edit w;
    // With no change accepted, the dialog ends as rejected; a refusal that closed it as accepted
    // would fail here.
    EXPECT_EQ(runModal(w), QDialog::Rejected);
}

TEST_F(PasswordWindow, EnterLeadsToOkAndTheNewPasswordIsStoredTrimmed)
{
    addOperator(Quoted, QStringLiteral("old"));
    loginAs(Quoted);
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        auto *oldBox = child<QLineEdit>(d, "Edtoldpass");
        auto *new1 = child<QLineEdit>(d, "Edtnewpass1");
        auto *new2 = child<QLineEdit>(d, "Edtnewpass2");
        // The blanks around the old password must not make it wrong.
        QTest::keyClicks(oldBox, QStringLiteral(" old "));
        QTest::keyClick(oldBox, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), new1);
        // The first entry ends in a blank and the confirmation doesn't, yet they must count as
        // equal, so trimming has to come before the comparison. setText is used because key clicks
        // can't type the Chinese character.
        new1->setText(QStringLiteral("新'1 "));
        QTest::keyClick(new1, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), new2);
        new2->setText(QStringLiteral("新'1"));
        QTest::keyClick(new2, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), child<QPushButton>(d, "BtnOk"));
        // Return has only moved the focus so far; the change itself starts with the click below.
        EXPECT_TRUE(rec.shown().isEmpty());
        child<QPushButton>(d, "BtnOk")->click();
    });
    Tfrmsetquanxian_edit w;
    EXPECT_EQ(runModal(w), QDialog::Accepted);
    ASSERT_EQ(rec.shown().size(), 1);
    expectBox(rec.shown()[0], QStringLiteral("操作员密码修改成功！请牢记新密码。"), QStringLiteral("提示"),
              Msg::Icon::Information);
    EXPECT_EQ(storedPass(Quoted), EncryptOperatorPassword(QStringLiteral("新'1")));
    // The administrator's password still works, so the update was limited to the logged-in
    // operator's row.
    EXPECT_TRUE(CheckOperatorPassword(db(), Admin, texts::InitialAdminPassword));
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

// The limit of 50 applies to the new password boxes only. Cutting the old one too would lock out
// an operator whose stored password is longer.
TEST_F(PasswordWindow, APasswordLongerThanTheColumnStillChangesAndTheNewOneKeepsToIt)
{
    // Stored before the boxes had a limit: it must stay typeable where it is checked.
    const QString oldPassword = QString(60, QLatin1Char('o'));
    const QString newPassword = QString(60, QLatin1Char('n'));
    // AddOperator is called directly, past the window and its limit, so all 60 characters are
    // stored.
    addOperator(Quoted, oldPassword);
    loginAs(Quoted);
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        QTest::keyClicks(child<QLineEdit>(d, "Edtoldpass"), oldPassword);
        EXPECT_EQ(child<QLineEdit>(d, "Edtoldpass")->text(), oldPassword);
        for (const char *name : {"Edtnewpass1", "Edtnewpass2"}) {
            SCOPED_TRACE(name);
            QTest::keyClicks(child<QLineEdit>(d, name), newPassword);
            // Both boxes cut the same text at 50, so the two entries still match and the change
            // goes through.
            EXPECT_EQ(child<QLineEdit>(d, name)->text(), newPassword.left(50));
        }
        child<QPushButton>(d, "BtnOk")->click();
    });
    Tfrmsetquanxian_edit w;
    EXPECT_EQ(runModal(w), QDialog::Accepted);
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("操作员密码修改成功！请牢记新密码。"));
    // The operator can now log in with the 50 characters that the boxes kept.
    EXPECT_TRUE(CheckOperatorPassword(db(), Quoted, newPassword.left(50)));
}

} // namespace setquanxian_test
