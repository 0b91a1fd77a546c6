/*
 * Drives the member-group window Tfrmhyfz through its widgets and checks both what the user sees
 * and what the hyfz table holds afterwards. The fixture adds three groups below a root row with id
 * 1 that it expects to find in the database, so each test starts from the same four-node tree.
 * Dialogs block their caller, so a test queues a callback in ModalScript before the click that
 * opens one, and the callback types and clicks inside it. Msg::Recorder collects message boxes in
 * the same way and supplies the answers. Widgets are looked up by object name, so renaming one in
 * the window breaks these tests.
 */
#include "gui/members/hyfz.h"

#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/util/commandregistry.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace hyfz_test
{

using namespace zv;
using namespace zv::members;
using zv::test::child;
using zv::test::click;
using zv::test::rowsOf;

namespace
{

class GroupWindow : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the inserts below go through db().
        DbTest::SetUp();
        // 会员分组 (1) > O'Neil (2) > 100%_组 (3); 会员分组 > 普通会员 (5)
        addGroup(2, 1, QStringLiteral("O'Neil"), QStringLiteral("ON"));
        // The apostrophe in the name above and the LIKE wildcards % and _ in this one make a query
        // that splices names in unescaped fail or match too much.
        addGroup(3, 2, QStringLiteral("100%_组"), QStringLiteral("100Z"));
        // Id 4 stays unused, which the test for new ids relies on.
        addGroup(5, 1, QStringLiteral("普通会员"), QStringLiteral("PTHY"));
    }
    void addGroup(qint64 id, qint64 pid, const QString &name, const QString &pyjm)
    {
        // The values are bound, so O'Neil needs no doubled quote here.
        runQuery(db(), QStringLiteral("insert into hyfz (id, pid, fz_name, pyjm) values (?, ?, ?, ?)"),
                 {id, pid, name, pyjm});
    }
    // The table as one string per row, its columns joined by "|", for example "2|O'Neil|ON|1".
    // Ordering by id keeps comparisons stable and makes last() the row with the highest id.
    QStringList groups() const
    {
        return rowsOf(db(), QStringLiteral("select id, fz_name, pyjm, pid from hyfz order by id"));
    }
    static QTreeWidget *tree(QWidget &w) { return child<QTreeWidget>(w, "TreeView1"); }
    // The tree as text, children indented, in listing order.
    static QStringList outline(QWidget &w)
    {
        QStringList out;
        // The iterator visits parents before their children and includes nodes under collapsed
        // parents, so the result does not depend on what is expanded.
        for (QTreeWidgetItemIterator it(tree(w)); *it; ++it) {
            int depth = 0;
            // Depth is the number of ancestors: 100%_组 has two, O'Neil and the root, and so gets
            // four spaces.
            for (auto *p = (*it)->parent(); p; p = p->parent())
                ++depth;
            out << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0);
        }
        return out;
    }
    // Finds the first node whose text is exactly the name. A missing node is recorded as a test
    // failure but does not stop the test, so callers have to cope with the null pointer.
    static QTreeWidgetItem *node(QWidget &w, const QString &name)
    {
        for (QTreeWidgetItemIterator it(tree(w)); *it; ++it)
            if ((*it)->text(0) == name)
                return *it;
        ADD_FAILURE() << "no node " << name.toStdString();
        return nullptr;
    }
    // Makes the node current without a mouse click; if it is not found, the selection stays as it
    // was.
    static void select(QWidget &w, const QString &name)
    {
        if (QTreeWidgetItem *n = node(w, name))
            tree(w)->setCurrentItem(n);
    }
    // Needs the ancestors of the node expanded beforehand, since an item under a collapsed parent
    // has no rectangle to click. A failed ASSERT here leaves this helper, not the calling test.
    static void doubleClick(QWidget &w, const QString &name)
    {
        QTreeWidgetItem *n = node(w, name);
        ASSERT_NE(n, nullptr);
        QTreeWidget *t = tree(w);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // Scrolling comes before the rectangle is read, because visualItemRect gives viewport
        // coordinates that move with the scroll position.
        t->scrollToItem(n);
        // As the system delivers it: a click, then the double-click.
        const QPoint at = t->visualItemRect(n).center();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, at);
    }
    // A tree widget can have a current item that is not selected, so both conditions are tested;
    // otherwise the result is an empty string.
    static QString selectedName(QWidget &w)
    {
        QTreeWidgetItem *n = tree(w)->currentItem();
        return n && n->isSelected() ? n->text(0) : QString();
    }
};

} // namespace

TEST_F(GroupWindow, PickModeReturnsTheDoubleClickedGroup)
{
    // Run for the deepest leaf and for the root, which can be picked like any other group.
    for (const QString &name : {QStringLiteral("100%_组"), QStringLiteral("会员分组")}) {
        SCOPED_TRACE(name.toStdString());
        Tfrmhyfz w(HyfzMode::GroupPickMode);
        ModalScript script;
        bool hint = false;
        QStringList shown;
        // Queued before runModal, which does not return until the dialog closes. Visibility has to
        // be copied out inside the callback, as the label is no longer visible afterwards.
        script.next([&](QDialog &d) {
            hint = child<QLabel>(d, "Lblhint")->isVisible();
            shown = outline(d);
            tree(d)->expandAll();
            doubleClick(d, name);
        });
        EXPECT_EQ(runModal(w), QDialog::Accepted);
        EXPECT_TRUE(hint);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("会员分组设置"));
        EXPECT_EQ(shown, (QStringList{"会员分组", "  O'Neil", "    100%_组", "  普通会员"}));
        EXPECT_EQ(w.pickedGroup(), name);
    }
}

TEST_F(GroupWindow, MaintenanceDoubleClickAndClosingPickNothing)
{
    {
        Tfrmhyfz w;
        ModalScript script;
        // Both flags start with the value opposite to the expected one, so a callback that never
        // ran would fail the checks.
        bool hint = true, openAfter = false;
        script.next([&](QDialog &d) {
            hint = child<QLabel>(d, "Lblhint")->isVisible();
            tree(d)->expandAll();
            doubleClick(d, QStringLiteral("O'Neil"));
            // In maintenance mode the double-click must leave the window open, so this is read
            // before the exit button closes it.
            openAfter = d.isVisible();
            click(d, "BtnExit");
        });
        EXPECT_EQ(runModal(w), QDialog::Rejected);
        EXPECT_FALSE(hint);
        EXPECT_TRUE(openAfter);
        EXPECT_EQ(w.pickedGroup(), QString());
    }
    Tfrmhyfz picker(HyfzMode::GroupPickMode);
    ModalScript script;
    script.next([&](QDialog &d) {
        select(d, QStringLiteral("O'Neil")); // chosen, but not picked
        click(d, "BtnExit");
    });
    runModal(picker);
    EXPECT_EQ(picker.pickedGroup(), QString());
}

TEST_F(GroupWindow, ANewGroupHangsUnderTheSelectedOneWithTheNextId)
{
    // An id taken from a sequence that remembers deleted rows would be 6 here; the test expects 4,
    // one above the highest id left.
    execSql(db(), QStringLiteral("delete from hyfz where id=5")); // the highest id is 3 now
    Tfrmhyfz w;
    w.show();
    tree(w)->expandAll();
    select(w, QStringLiteral("100%_组"));
    ModalScript script;
    QString caption, parent, initials;
    script.next([&](QDialog &d) {
        caption = d.windowTitle();
        parent = child<QLabel>(d, "Lblfzname")->text();
        // The spaces around the name must be trimmed before saving, and the apostrophe must
        // survive in both the name and the initials: 会员'组 gives HY'Z.
        child<QLineEdit>(d, "Edtfzmc")->insert(QStringLiteral(" 会员'组 ")); // typed
        initials = child<QLineEdit>(d, "Edtpyjm")->text();
        click(d, "BtnSave");
    });
    Msg::Recorder rec;
    click(w, "BtnAddlb");
    EXPECT_EQ(script.shownDialogs(), QStringList{"frmhyfz_add"});
    EXPECT_EQ(caption, QStringLiteral("新增会员分组名称"));
    EXPECT_EQ(parent, QStringLiteral("100%_组"));
    EXPECT_EQ(initials, QStringLiteral("HY'Z"));
    EXPECT_TRUE(rec.shown().isEmpty());
    // The parent id 3 is that of the selected group 100%_组, and the new row sorts last because it
    // has the highest id.
    EXPECT_EQ(groups().last(), QStringLiteral("4|会员'组|HY'Z|3"));
    tree(w)->expandAll();
    EXPECT_EQ(outline(w), (QStringList{"会员分组", "  O'Neil", "    100%_组", "      会员'组"}));
    // The rebuilt tree keeps no selection.
    EXPECT_EQ(selectedName(w), QString());
}

TEST_F(GroupWindow, ADuplicateNameAnywhereInTheTreeKeepsTheDialogOpen)
{
    Tfrmhyfz w;
    w.show();
    tree(w)->expandAll();
    select(w, QStringLiteral("100%_组"));
    Msg::Recorder rec;
    ModalScript script;
    bool openAfter = false;
    QString focus;
    script.next([&](QDialog &d) {
        // The selected group is 100%_组, while the clashing name sits directly under the root, so a
        // check limited to one parent would miss it.
        child<QLineEdit>(d, "Edtfzmc")->setText(QStringLiteral("普通会员")); // not a sibling
        click(d, "BtnSave");
        openAfter = d.isVisible();
        focus = d.focusWidget() ? d.focusWidget()->objectName() : QString();
        // A name of spaces counts as empty, so this second save gives a different message from the
        // duplicate.
        child<QLineEdit>(d, "Edtfzmc")->setText(QStringLiteral("  "));
        click(d, "BtnSave");
    });
    click(w, "BtnAddlb");
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(focus, QStringLiteral("Edtfzmc"));
    // Stops the test if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("所填写的会员分组名称已经存在！请检查。"));
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("重复"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Error);
    EXPECT_EQ(rec.shown()[1].text, QStringLiteral("请填写会员分组名称！"));
    EXPECT_EQ(rec.shown()[1].caption, QStringLiteral("提示"));
    EXPECT_EQ(count(QStringLiteral("hyfz")), 4);
}

TEST_F(GroupWindow, RenameShowsTheStoredInitialsAndLeavesMembersAlone)
{
    // The member refers to its group by name, not by id, so the rename could have been carried
    // over to this row; the test requires that it is not.
    runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm, hyzt, hyklx, hykjb, hyfz) "
                                  "values ('1', 'A', '可用', '折扣卡', '无卡客户', '100%_组')"));
    Tfrmhyfz w;
    w.show();
    tree(w)->expandAll();
    select(w, QStringLiteral("100%_组"));
    ModalScript script;
    QString caption, parent, name, initials;
    script.next([&](QDialog &d) {
        caption = d.windowTitle();
        parent = child<QLabel>(d, "Lblfzname")->text();
        name = child<QLineEdit>(d, "Edtfzmc")->text();
        initials = child<QLineEdit>(d, "Edtpyjm")->text();
        child<QLineEdit>(d, "Edtfzmc")->setText(QStringLiteral("贵宾"));
        click(d, "BtnSave");
    });
    click(w, "BtnEdtlb");
    EXPECT_EQ(caption, QStringLiteral("修改会员分组名称"));
    // When renaming, the label shows the parent of the selected group. In the dialog for a new
    // group it shows the selected group itself, which becomes the parent.
    EXPECT_EQ(parent, QStringLiteral("O'Neil"));
    EXPECT_EQ(name, QStringLiteral("100%_组"));
    EXPECT_EQ(initials, QStringLiteral("100Z")); // stored, not computed from the name
    // The initials follow the new name, 贵宾 giving GB, while id and parent stay.
    EXPECT_EQ(groups(), (QStringList{"1|会员分组|HYFZ|-1", "2|O'Neil|ON|1", "3|贵宾|GB|2", "5|普通会员|PTHY|1"}));
    EXPECT_EQ(value(QStringLiteral("select hyfz from hyxx where hykh='1'")).toString(), QStringLiteral("100%_组"));
    tree(w)->expandAll();
    EXPECT_EQ(outline(w), (QStringList{"会员分组", "  O'Neil", "    贵宾", "  普通会员"}));
}

TEST_F(GroupWindow, RootAndParentsAreProtectedAndDeletionAsks)
{
    Tfrmhyfz w;
    w.show();
    tree(w)->expandAll();
    // Three refusals and one question answered with No. None of them changes the table, so the
    // cases can share one window and the row count stays 4 throughout.
    struct {
        const char *group;
        const char *button;
        Msg::Button answer;
        QString text;
        QString caption;
        Msg::Icon icon;
    } const cases[] = {
        {"会员分组", "BtnEdtlb", Msg::Button::Ok, "【会员分组】为系统默认，不能被修改！", "错误", Msg::Icon::Error},
        {"会员分组", "BtnDeletelb", Msg::Button::Ok, "【会员分组】为系统默认，不能被删除！", "错误", Msg::Icon::Error},
        {"O'Neil", "BtnDeletelb", Msg::Button::Ok, "所删除的会员分组下还有子分组，不能被删除！", "错误",
         Msg::Icon::Error},
        {"100%_组", "BtnDeletelb", Msg::Button::No, "确实要删除会员分组名称【100%_组】吗？", "提示",
         Msg::Icon::Question},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        select(w, QString::fromUtf8(c.group));
        Msg::Recorder rec;
        rec.answer(c.answer);
        ModalScript script;
        click(w, c.button);
        // Renaming the root has to be refused before the name dialog opens, not when it is saved.
        EXPECT_TRUE(script.shownDialogs().isEmpty());
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, c.text);
        EXPECT_EQ(rec.shown()[0].caption, c.caption);
        EXPECT_EQ(rec.shown()[0].icon, c.icon);
        EXPECT_EQ(count(QStringLiteral("hyfz")), 4);
    }
    // Once its child is gone the parent goes too.
    for (const QString &name : {QStringLiteral("100%_组"), QStringLiteral("O'Neil")}) {
        tree(w)->expandAll();
        select(w, name);
        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        click(w, "BtnDeletelb");
        // The question is the sole message; a successful deletion is not announced. Deleting
        // O'Neil first would be refused because of its subgroup.
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("确实要删除会员分组名称【%1】吗？").arg(name)});
    }
    tree(w)->expandAll();
    EXPECT_EQ(outline(w), (QStringList{"会员分组", "  普通会员"}));
    EXPECT_EQ(groups(), (QStringList{"1|会员分组|HYFZ|-1", "5|普通会员|PTHY|1"}));
}

TEST_F(GroupWindow, WithNothingSelectedNewRenameAndDeleteChangeNothing)
{
    Tfrmhyfz w;
    w.show();
    w.activateWindow();
    // hasFocus() is true only in the active window, so activation is awaited first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }));
    // The tree has the focus, but nobody chose a node.
    ASSERT_TRUE(tree(w)->hasFocus());
    // Qt item views may make their first item current on gaining the focus. If that happened here,
    // the buttons would act on a node nobody chose.
    ASSERT_EQ(tree(w)->currentItem(), nullptr);
    const QStringList before = groups();
    for (const char *button : {"BtnAddlb", "BtnEdtlb", "BtnDeletelb"}) {
        SCOPED_TRACE(button);
        Msg::Recorder rec;
        // Yes is ready as the answer, so a deletion that wrongly got as far as asking would go
        // through and show up in groups().
        rec.answer(Msg::Button::Yes);
        ModalScript script;
        click(w, button);
        EXPECT_TRUE(script.shownDialogs().isEmpty());
        EXPECT_EQ(rec.texts(), QStringList{"请先选择会员分组！"});
        EXPECT_EQ(groups(), before);
    }
    // An empty table has nothing to rename or delete.
    execSql(db(), QStringLiteral("delete from hyfz"));
    // The open window is not told that the rows are gone, so the buttons have to look at the table
    // when clicked. This message also takes precedence over the request to choose a group.
    Msg::Recorder rec;
    click(w, "BtnEdtlb");
    click(w, "BtnDeletelb");
    EXPECT_EQ(rec.texts(), (QStringList{"没有要修改的会员分组数据！", "没有要删除的会员分组数据！"}));
}

TEST_F(GroupWindow, TypingInitialsOrPartOfANameSelectsTheGroup)
{
    Tfrmhyfz w;
    w.show();
    auto *search = child<QLineEdit>(w, "Edtsearch");
    // The cases run in this order in one window, and 没有 depends on the selection left by 普通. The
    // match ignores case, as 100z finds the initials 100Z, and takes % and ' literally.
    struct {
        QString typed;
        QString selected;
    } const cases[] = {
        {"100z", "100%_组"},  {"%", "100%_组"},     {"'", "O'Neil"},
        {"普通", "普通会员"}, {"没有", "普通会员"}, // no match: the selection stays
        {"", "会员分组"},                           // every group matches: the first one
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        search->setText(c.typed);
        EXPECT_EQ(selectedName(w), c.selected);
        if (QTreeWidgetItem *n = tree(w)->currentItem()) {
            // The test never expands the tree itself, so the search must open the ancestors for
            // the found node to be seen.
            for (auto *p = n->parent(); p; p = p->parent())
                EXPECT_TRUE(p->isExpanded());
        }
    }
}

TEST_F(GroupWindow, TheMenuCommandOpensItForMaintenance)
{
    ModalScript script;
    // Starts as true, so the final check also fails if the window never opened and the callback
    // did not run.
    bool hint = true;
    script.next([&](QDialog &d) { hint = child<QLabel>(d, "Lblhint")->isVisible(); });
    EXPECT_TRUE(openTarget(QStringLiteral("Tfrmhyfz")));
    EXPECT_EQ(script.shownDialogs(), QStringList{"frmhyfz"});
    EXPECT_FALSE(hint);
}

} // namespace hyfz_test
