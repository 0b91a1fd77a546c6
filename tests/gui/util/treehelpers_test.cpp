/*
 * Checks trees built from rows that carry an id, the parent's id and a name. The TreeHelpers tests
 * write rows into a table, have BuildParentLinkTree load them into the fixture's view and compare
 * the result as indented text from outline(). The TreeNodes tests need no database: they hand rows
 * made by row() to AddNode or FillTree. Nodes are then found again by the text of their id with
 * SearchNode and read back with NodeId.
 */
#include "gui/util/treehelpers.h"

#include "core/util/sql.h"
#include "dbfixture.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace treehelpers_test
{

using namespace zv;

namespace
{

// The tree as text: one entry per node in listing order, children indented.
QStringList outline(QTreeWidget &view)
{
    QStringList out;
    for (QTreeWidgetItemIterator it(&view); *it; ++it) {
        // The depth is found by climbing to the top, where parent() is null: a node two levels
        // down gets four spaces before its name.
        int depth = 0;
        for (auto *p = (*it)->parent(); p; p = p->parent())
            ++depth;
        out << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0);
    }
    return out;
}

TreeRow row(qint64 id, const char *pid, const char *name)
{
    return TreeRow{id, QString::fromLatin1(pid), QString::fromUtf8(name)};
}

} // namespace

// gtest makes a new fixture for each test, so the view starts empty in each one, while repeated
// builds inside one test work on the same widget.
class TreeHelpers : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Needs the base set-up first, as it uses db(). Rows already in the table would otherwise
        // turn up in the outlines.
        execSql(db(), QStringLiteral("delete from hyfz"));
    }
    void addGroup(qint64 id, qint64 pid, const QString &name)
    {
        runQuery(db(), QStringLiteral("insert into hyfz (id, pid, fz_name, pyjm) values (?, ?, ?, '')"),
                 {id, pid, name});
    }
    QTreeWidget view;
};

TEST_F(TreeHelpers, ChildrenHangUnderTheirParentsInIdOrder)
{
    // inserted out of order: the load sorts by id
    addGroup(9, 1, QStringLiteral("钻石卡"));
    addGroup(1, -1, QStringLiteral("全部会员"));
    addGroup(4, 1, QStringLiteral("金卡"));
    addGroup(6, 4, QStringLiteral("金卡-员工"));
    addGroup(2, -1, QStringLiteral("批发客户"));
    addGroup(8, 2, QStringLiteral("老客户"));
    BuildParentLinkTree(&view, db(), TreeTable::MemberGroups, true);
    // 金卡 (4) comes before 钻石卡 (9) although 9 was inserted first, and 6 follows its parent 4
    // directly because a branch is listed before the next sibling.
    EXPECT_EQ(outline(view),
              (QStringList{QStringLiteral("全部会员"), QStringLiteral("  金卡"), QStringLiteral("    金卡-员工"),
                           QStringLiteral("  钻石卡"), QStringLiteral("批发客户"), QStringLiteral("  老客户")}));
    // A leftover override cursor would cover the whole application, and a view with updates off
    // would no longer repaint.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(view.updatesEnabled());
}

TEST_F(TreeHelpers, RowsWithoutAParentBeforeThemAreLeftOutWithTheirSubtrees)
{
    addGroup(1, -1, QStringLiteral("全部会员"));
    addGroup(2, 99, QStringLiteral("失去上级"));      // parent row missing
    addGroup(3, 2, QStringLiteral("失去上级的下级")); // below a missing node
    addGroup(4, 7, QStringLiteral("上级后建"));       // parent created later
    addGroup(5, 1, QStringLiteral("正常"));
    addGroup(7, 1, QStringLiteral("后建的上级"));
    BuildParentLinkTree(&view, db(), TreeTable::MemberGroups, false);
    // Group 4 is missing although its parent 7 is in the table: in id order 4 is reached before 7.
    // Group 3 goes with its dropped parent 2.
    EXPECT_EQ(outline(view),
              (QStringList{QStringLiteral("全部会员"), QStringLiteral("  正常"), QStringLiteral("  后建的上级")}));
}

TEST_F(TreeHelpers, GoodsCategoriesAndRebuildShowTheCurrentState)
{
    execSql(db(), QStringLiteral("delete from splb"));
    BuildParentLinkTree(&view, db(), TreeTable::GoodsCategories, false);
    EXPECT_EQ(view.topLevelItemCount(), 0);

    runQuery(db(), QStringLiteral("insert into splb (id, pid, lb_name, pyjm) values (1, -1, '食品', 'SP')"));
    runQuery(db(), QStringLiteral("insert into splb (id, pid, lb_name, pyjm) values (2, 1, '饼干', 'BG')"));
    BuildParentLinkTree(&view, db(), TreeTable::GoodsCategories, false);
    // Selects the node whose row is deleted next, so the rebuild runs while its current item is
    // about to vanish.
    view.setCurrentItem(SearchNode(&view, QStringLiteral("2")));
    EXPECT_EQ(outline(view), (QStringList{QStringLiteral("食品"), QStringLiteral("  饼干")}));

    runQuery(db(), QStringLiteral("delete from splb where id=2"));
    BuildParentLinkTree(&view, db(), TreeTable::GoodsCategories, false);
    EXPECT_EQ(outline(view), (QStringList{QStringLiteral("食品")}));
    // Passes with no current item or one without an id; a selection that moved to 食品 would give 1
    // and fail.
    EXPECT_EQ(view.currentItem() ? NodeId(view.currentItem()) : QString(), QString());
}

TEST_F(TreeHelpers, FailedLoadLeavesTheViewUsable)
{
    execSql(db(), QStringLiteral("drop table hyfz"));
    EXPECT_THROW(BuildParentLinkTree(&view, db(), TreeTable::MemberGroups, true), DbError);
    // The exception path must restore the cursor and the updates just as a successful load does.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(view.updatesEnabled());
    EXPECT_EQ(view.topLevelItemCount(), 0);
}

TEST(TreeNodes, AddNodeFillsTextIdAndPicture)
{
    QTreeWidget view;
    QTreeWidgetItem *top = AddNode(&view, nullptr, row(3, "-1", "普通会员"));
    QTreeWidgetItem *child = AddNode(&view, top, row(10, "3", "银卡"));
    EXPECT_EQ(view.topLevelItemCount(), 1);
    EXPECT_EQ(top->text(0), QStringLiteral("普通会员"));
    EXPECT_EQ(NodeId(top), QStringLiteral("3"));
    EXPECT_EQ(top->data(0, TreeNodeImageRole).toInt(), 0);
    EXPECT_EQ(child->parent(), top);
    EXPECT_EQ(NodeId(child), QStringLiteral("10"));
    EXPECT_EQ(child->data(0, TreeNodeImageRole).toInt(), 2);
    EXPECT_FALSE(child->icon(0).isNull());
}

TEST(TreeNodes, SearchNodeMatchesTheWholeIdInListingOrder)
{
    QTreeWidget view;
    // Ids 1, 10 and 11 share their first digit: a search for 10 that accepted a matching beginning
    // would stop at A.
    FillTree(&view, {row(1, "-1", "A"), row(2, "1", "A1"), row(10, "2", "A1x"), row(11, "-1", "B")});
    // a node added by other means carries no id and never matches
    auto *fixed = new QTreeWidgetItem(&view, QStringList{QStringLiteral("按等级")});
    Q_UNUSED(fixed);

    ASSERT_NE(SearchNode(&view, QStringLiteral("10")), nullptr);
    EXPECT_EQ(SearchNode(&view, QStringLiteral("10"))->text(0), QStringLiteral("A1x"));
    EXPECT_EQ(SearchNode(&view, QStringLiteral("11"))->text(0), QStringLiteral("B"));
    EXPECT_EQ(SearchNode(&view, QStringLiteral("1"))->text(0), QStringLiteral("A"));
    EXPECT_EQ(SearchNode(&view, QStringLiteral("0")), nullptr);
    // The node added by hand has an empty id, yet an empty search must not find it.
    EXPECT_EQ(SearchNode(&view, QStringLiteral("")), nullptr);
    // Ids are compared as text; compared as numbers, 01 would find A.
    EXPECT_EQ(SearchNode(&view, QStringLiteral("01")), nullptr);
    EXPECT_EQ(NodeId(fixed), QString());
}

TEST(TreeNodes, ViewIsReadOnlyAndOpensTheSelectedBranch)
{
    QTreeWidget view;
    SetupParentLinkTreeView(&view);
    FillTree(&view, {row(1, "-1", "A"), row(2, "1", "A1"), row(3, "2", "A1a")});
    EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    QTreeWidgetItem *a1 = SearchNode(&view, QStringLiteral("2"));
    // The branch is still closed after filling, so the expansion below can come only from the
    // selection.
    EXPECT_FALSE(a1->isExpanded());
    view.setCurrentItem(a1);
    EXPECT_TRUE(a1->isExpanded());
}

// A name shows whole: a tree narrower than its longest name scrolls sideways
// to it, a tree wide enough does not scroll; opening a branch whose names are
// longer widens the column to them.
TEST(TreeNodes, NamesShowWholeOrTheTreeScrollsSideways)
{
    const QString deep = QStringLiteral("城东零售批发客户分组（长期合作单位）");
    for (const int width : {120, 900}) {
        QTreeWidget view;
        view.setHeaderHidden(true);
        SetupParentLinkTreeView(&view);
        FillTree(&view, {row(1, "-1", "会员分组"), row(2, "1", "城东零售"),
                         row(3, "2", "城东零售批发客户分组（长期合作单位）")});
        view.resize(width, 200);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.setCurrentItem(SearchNode(&view, QStringLiteral("2")));
        // Lets pending layout work run before the column is measured.
        QApplication::processEvents();
        const int opened = view.columnWidth(0);
        view.setCurrentItem(SearchNode(&view, QStringLiteral("3")));
        QApplication::processEvents();
        QTreeWidgetItem *node = SearchNode(&view, QStringLiteral("3"));
        const QRect r = view.visualItemRect(node);
        // The cast is needed because QTreeView makes sizeHintForColumn protected, while it is
        // public in QAbstractItemView.
        EXPECT_GE(view.columnWidth(0), static_cast<QAbstractItemView &>(view).sizeHintForColumn(0)) << width;
        EXPECT_GE(r.width(), view.fontMetrics().horizontalAdvance(deep)) << width;
        EXPECT_GE(view.columnWidth(0), opened) << width;
        // A maximum above 0 means there is something to scroll to, expected at width 120 and not
        // at 900.
        EXPECT_EQ(view.horizontalScrollBar()->maximum() > 0, width == 120) << width;
    }
}

} // namespace treehelpers_test
