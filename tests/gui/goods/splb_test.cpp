/*
 * Drives the window that maintains the tree of goods categories and checks both what it shows and
 * what it stores in splb. A test selects a node, queues a handler if a dialog is to open, and
 * clicks a button. It then compares the outline taken from the tree with the rows read from the
 * table, written as id|pid|name|initials. Refusals and questions are caught by Msg::Recorder. The
 * fixture starts with the root, which has id 1, and three categories below it.
 */
#include "gui/goods/splb.h"

#include "core/goods/categories.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace splb_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::child;
using zv::test::click;
using zv::test::rowsOf;

namespace
{

class CategoryWindow : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // 所有类别 (1) > 饮料 (2) > 果汁 (3); 所有类别 > 零食 (4)
        runQuery(db(), QStringLiteral("insert into splb (id, pid, lb_name, pyjm) values "
                                      "(2, 1, '饮料', 'YL'), (3, 2, '果汁', 'GZ'), (4, 1, '零食', 'LS')"));
        // The window is a member and was built before these rows existed, so it is shown only
        // after they are inserted; the tree is expected to contain them.
        w.show();
    }
    QTreeWidget *tree() { return child<QTreeWidget>(w, "TreeView1"); }
    // The tree as text, children indented.
    QStringList outline()
    {
        QStringList out;
        // The iterator reaches a parent before its children. The depth is the number of parents,
        // with two blanks for each: 果汁 lies two levels below the root and gets four.
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            int depth = 0;
            for (auto *p = (*it)->parent(); p; p = p->parent())
                ++depth;
            out << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0);
        }
        return out;
    }
    // Makes the first node with exactly this name current, which is the node the buttons act on.
    // If there is none, the test is marked as failed and the old selection stays.
    void select(const QString &name)
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if ((*it)->text(0) == name) {
                tree()->setCurrentItem(*it);
                return;
            }
        ADD_FAILURE() << "no node " << name.toStdString();
    }
    QString selected() { return tree()->currentItem() ? tree()->currentItem()->text(0) : QString(); }
    // Reads the table and not the tree, so a test sees what was really stored. Ordering by id puts
    // the root first and the category with the highest number last.
    QStringList categories() const
    {
        return rowsOf(db(), QStringLiteral("select id, pid, lb_name, pyjm from splb order by id"));
    }

    Tfrmsplb w;
};

} // namespace

TEST_F(CategoryWindow, ShowsTheTreeAndSelectsWhatIsTyped)
{
    EXPECT_EQ(w.windowTitle(), QStringLiteral("商品类别设置"));
    EXPECT_EQ(outline(), (QStringList{"所有类别", "  饮料", "    果汁", "  零食"}));
    QStringList popup;
    for (QAction *a : tree()->actions())
        popup << a->text();
    EXPECT_EQ(popup, (QStringList{"新建类别", "修改类别", "删除类别"}));

    auto *search = child<QLineEdit>(w, "Edtsearch");
    // The typed gz finds 果汁 through its initials GZ, whatever the case. The next search goes by
    // the name itself, where one character is enough.
    QTest::keyClicks(search, QStringLiteral("gz"));
    EXPECT_EQ(selected(), QStringLiteral("果汁"));
    search->clear();
    search->insert(QStringLiteral("零"));
    EXPECT_EQ(selected(), QStringLiteral("零食"));
    // Nothing matches: the selection stays.
    QTest::keyClicks(search, QStringLiteral("%"));
    EXPECT_EQ(selected(), QStringLiteral("零食"));
}

TEST_F(CategoryWindow, AddsUnderTheSelectedCategory)
{
    select(QStringLiteral("饮料"));
    ModalScript script;
    QString caption, parent, initials;
    script.next([&](QDialog &d) {
        caption = d.windowTitle();
        parent = child<QLabel>(d, "Lbllbname")->text();
        child<QLineEdit>(d, "Edtlbmc")->insert(QStringLiteral("汽水"));
        // Read before saving, so QS must have been filled in as soon as the name was entered.
        initials = child<QLineEdit>(d, "Edtpyjm")->text();
        click(d, "BtnSave");
    });
    click(w, "BtnAddlb");
    EXPECT_EQ(caption, QStringLiteral("新增商品类别名称"));
    EXPECT_EQ(parent, QStringLiteral("饮料"));
    EXPECT_EQ(initials, QStringLiteral("QS"));
    EXPECT_EQ(outline(), (QStringList{"所有类别", "  饮料", "    果汁", "    汽水", "  零食"}));
    // The new number 5 follows the highest one, 4, and pid 2 is the category that was selected
    // when the button was clicked.
    EXPECT_EQ(categories().last(), QStringLiteral("5|2|汽水|QS"));
}

TEST_F(CategoryWindow, RefusedNamesKeepTheDialogOpen)
{
    select(QStringLiteral("零食"));
    Msg::Recorder rec;
    ModalScript script;
    bool stillOpen = false;
    QString focus;
    script.next([&](QDialog &d) {
        // The name is still empty at the first click. At the second it exists already, under 饮料,
        // while the new category would go under 零食, so a name must be unique in the whole tree and
        // not just among its siblings.
        click(d, "BtnSave");
        child<QLineEdit>(d, "Edtlbmc")->insert(QStringLiteral("果汁")); // under another parent
        click(d, "BtnSave");
        // Taken inside the handler, because what counts is the dialog's state right after the
        // second refusal.
        stillOpen = d.isVisible();
        focus = d.focusWidget() ? d.focusWidget()->objectName() : QString();
    });
    click(w, "BtnAddlb");
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("请填写商品类别名称！"));
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
    EXPECT_EQ(rec.shown()[1].text, QStringLiteral("所填写的商品类别名称已经存在！请检查。"));
    EXPECT_EQ(rec.shown()[1].caption, QStringLiteral("重复"));
    EXPECT_EQ(rec.shown()[1].icon, Msg::Icon::Error);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(focus, QStringLiteral("Edtlbmc"));
    EXPECT_EQ(categories().size(), 4);
}

TEST_F(CategoryWindow, RenameShowsTheStoredInitialsAndKeepsTheParent)
{
    // MY differs from the GZ stored before, so finding it in the dialog shows that the initials
    // come from the table and are not worked out from the name again.
    runQuery(db(), QStringLiteral("update splb set pyjm='MY' where lb_name='果汁'"));
    select(QStringLiteral("果汁"));
    ModalScript script;
    QString caption, parent, name, initials;
    script.next([&](QDialog &d) {
        caption = d.windowTitle();
        parent = child<QLabel>(d, "Lbllbname")->text();
        name = child<QLineEdit>(d, "Edtlbmc")->text();
        initials = child<QLineEdit>(d, "Edtpyjm")->text();
        child<QLineEdit>(d, "Edtlbmc")->setText(QStringLiteral("鲜榨果汁"));
        click(d, "BtnSave");
    });
    click(w, "BtnEdtlb");
    EXPECT_EQ(caption, QStringLiteral("修改商品类别名称"));
    EXPECT_EQ(parent, QStringLiteral("饮料"));
    EXPECT_EQ(name, QStringLiteral("果汁"));
    EXPECT_EQ(initials, QStringLiteral("MY"));
    // Index 2 is id 3, as the rows are ordered by id from 1. Changing the name replaces MY with
    // initials made from the new name, while pid stays 2.
    EXPECT_EQ(categories()[2], QStringLiteral("3|2|鲜榨果汁|XZGZ"));
    EXPECT_EQ(outline(), (QStringList{"所有类别", "  饮料", "    鲜榨果汁", "  零食"}));
}

TEST_F(CategoryWindow, RefusalsOfTheRootAndOfACategoryWithChildren)
{
    // The node to select, the button to click and the refusal expected.
    struct Case {
        const char *node;
        const char *button;
        QString text;
    };
    const QList<Case> cases = {
        {"所有类别", "BtnEdtlb", QStringLiteral("【所有类别】为系统默认，不能被修改！")},
        {"所有类别", "BtnDeletelb", QStringLiteral("【所有类别】为系统默认，不能被删除！")},
        {"饮料", "BtnDeletelb", QStringLiteral("所删除的商品类别下还有子类别，不能被删除！")},
    };
    const QStringList before = categories();
    for (const Case &c : cases) {
        select(QString::fromUtf8(c.node));
        // The recorder and the script are new for each case, so the single notice and the empty
        // list of dialogs belong to this case alone.
        Msg::Recorder rec;
        ModalScript script;
        click(w, c.button);
        EXPECT_TRUE(script.shownDialogs().isEmpty()) << c.button;
        ASSERT_EQ(rec.shown().size(), 1) << c.button;
        EXPECT_EQ(rec.shown()[0].text, c.text);
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("错误"));
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Error);
    }
    EXPECT_EQ(categories(), before);
}

TEST_F(CategoryWindow, DeleteAsksFirst)
{
    // Goods in the category do not prevent its deletion. This row is there for the number check at
    // the end.
    runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, lbid) values ('001', '薯片', 4)"));
    select(QStringLiteral("零食"));
    Msg::Recorder rec;
    rec.answer(Msg::Button::No);
    click(w, "BtnDeletelb");
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("确实要删除商品类别名称【零食】吗？"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Question);
    // Still the root and three categories, so No has deleted nothing and the second click can ask
    // again.
    EXPECT_EQ(categories().size(), 4);

    rec.answer(Msg::Button::Yes);
    click(w, "BtnDeletelb");
    EXPECT_EQ(outline(), (QStringList{"所有类别", "  饮料", "    果汁"}));
    // The goods keep the number; a new category will not take it.
    EXPECT_EQ(value(QStringLiteral("select lbid from kcxx")).toInt(), 4);
    // The highest number left in splb is 3, so going by that table alone would give 4 and put the
    // old goods into the new category. The result 5 shows that lbid in kcxx is taken into account.
    EXPECT_EQ(NextCategoryNumber(db()), 5);
}

TEST_F(CategoryWindow, WithNoCategorySelectedTheCommandsDoNothing)
{
    // With no current item the commands stay silent, unlike with an empty table, which gets a
    // notice in the next test.
    tree()->setCurrentItem(nullptr);
    const QStringList before = categories();
    Msg::Recorder rec;
    ModalScript script;
    for (const char *b : {"BtnAddlb", "BtnEdtlb", "BtnDeletelb"})
        click(w, b);
    EXPECT_TRUE(rec.shown().isEmpty());
    EXPECT_TRUE(script.shownDialogs().isEmpty());
    EXPECT_EQ(categories(), before);
}

TEST_F(CategoryWindow, AnEmptyTableIsReported)
{
    // The rows are deleted after the tree was filled, so the notices show that the commands look
    // into the table and not only at the nodes on screen.
    execSql(db(), QStringLiteral("delete from splb"));
    Msg::Recorder rec;
    click(w, "BtnEdtlb");
    click(w, "BtnDeletelb");
    EXPECT_EQ(rec.texts(), (QStringList{"没有要修改的商品类别数据！", "没有要删除的商品类别数据！"}));
}

} // namespace splb_test
