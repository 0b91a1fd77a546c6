#include "core/goods/categories.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QSqlQuery>

namespace categories_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::DbTest;
using zv::test::rowsOf;

namespace
{

class Categories : public DbTest
{
protected:
    // The delivered root.
    static constexpr qint64 Root = 1;

    void goodsInCategory(const QString &bh, qint64 lbid)
    {
        runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, lbid) values (?, ?, ?)"), {bh, bh, lbid});
    }
    void billLineInCategory(const QString &spid, qint64 lbid)
    {
        runQuery(db(), QStringLiteral("insert into xfsp (xfid, spid, spmc, lbid) values ('XF1', ?, ?, ?)"),
                 {spid, spid, lbid});
    }
    QStringList tree() const
    {
        return rowsOf(db(), QStringLiteral("select id, pid, lb_name, pyjm from splb order by id"));
    }

    // Adds a category that the test expects to be taken; returns its number.
    qint64 add(qint64 parentId, const QString &name, const QString &pyjm = QString())
    {
        const OrRefusal<qint64, CategoryField> added = AddCategory(db(), parentId, name, pyjm);
        EXPECT_FALSE(added.refused()) << added.refusal->text.toStdString();
        return added.value;
    }
    static void accepted(const std::optional<CategoryRefusal> &refusal)
    {
        EXPECT_FALSE(refusal) << refusal->text.toStdString();
    }
};

} // namespace

TEST_F(Categories, NumbersStayAboveEveryNumberInUse)
{
    // Fresh database: one above the root's.
    EXPECT_EQ(add(Root, QStringLiteral("饮料"), QStringLiteral("YL")), 2);
    const qint64 snacks = add(Root, QStringLiteral("零食"), QStringLiteral("LS"));
    EXPECT_EQ(snacks, 3);

    // The highest is deleted while goods still carry its number: the next
    // category must not silently take those goods over.
    goodsInCategory(QStringLiteral("001"), snacks);
    accepted(DeleteCategory(db(), QStringLiteral("零食")));
    EXPECT_EQ(add(Root, QStringLiteral("日用"), QString()), 4);

    // Only a bill line remembers number 5 now.
    const qint64 fruit = add(Root, QStringLiteral("水果"), QString());
    EXPECT_EQ(fruit, 5);
    billLineInCategory(QStringLiteral("002"), fruit);
    accepted(DeleteCategory(db(), QStringLiteral("水果")));
    EXPECT_EQ(NextCategoryNumber(db()), 6);

    // Once nothing carries the highest deleted number, largest + 1 again.
    const qint64 tools = add(Root, QStringLiteral("工具"), QString());
    EXPECT_EQ(tools, 6);
    accepted(DeleteCategory(db(), QStringLiteral("工具")));
    EXPECT_EQ(NextCategoryNumber(db()), 6);

    // A gap in the middle is not filled while a larger number exists.
    accepted(DeleteCategory(db(), QStringLiteral("饮料"))); // number 2
    EXPECT_EQ(add(Root, QStringLiteral("烟酒"), QString()), 6);
}

TEST_F(Categories, GoodsWithoutCategoryDoNotCount)
{
    goodsInCategory(QStringLiteral("001"), -1);
    EXPECT_EQ(NextCategoryNumber(db()), 2);
}

TEST_F(Categories, AddHangsTheCategoryUnderItsParentWithTrimmedTexts)
{
    const qint64 drinks = add(Root, QStringLiteral("  饮料 "), QStringLiteral(" YL "));
    add(drinks, QStringLiteral("果汁"), QStringLiteral("GZ"));
    EXPECT_EQ(tree(), (QStringList{"1|-1|所有类别|SYLB", "2|1|饮料|YL", "3|2|果汁|GZ"}));
}

TEST_F(Categories, RefusalsChangeNothing)
{
    const qint64 drinks = add(Root, QStringLiteral("Drinks"));
    add(drinks, QStringLiteral("Juice"));
    const QStringList before = tree();

    struct Case {
        const char *what;
        std::function<std::optional<CategoryRefusal>()> run;
        QString text;
    };
    const QList<Case> cases = {
        {"empty name", [&] { return AddCategory(db(), Root, QStringLiteral("  "), QString()).refusal; },
         QStringLiteral("请填写商品类别名称！")},
        // Names are unique in the whole tree, whatever the parent, regardless of case.
        {"name under another parent",
         [&] { return AddCategory(db(), Root, QStringLiteral("juice"), QString()).refusal; },
         QStringLiteral("所填写的商品类别名称已经存在！请检查。")},
        {"parent gone", [&] { return AddCategory(db(), 99, QStringLiteral("Tea"), QString()).refusal; },
         QStringLiteral("所选的上级类别已经不存在！请检查。")},
        {"rename root",
         [&] { return RenameCategory(db(), QStringLiteral("所有类别"), QStringLiteral("全部"), QString()); },
         QStringLiteral("【所有类别】为系统默认，不能被修改！")},
        {"rename to a taken name",
         [&] { return RenameCategory(db(), QStringLiteral("Juice"), QStringLiteral("drinks"), {}); },
         QStringLiteral("所填写的商品类别名称已经存在！请检查。")},
        {"rename to nothing", [&] { return RenameCategory(db(), QStringLiteral("Juice"), QStringLiteral(" "), {}); },
         QStringLiteral("请填写商品类别名称！")},
        {"delete root", [&] { return DeleteCategory(db(), QStringLiteral("所有类别")); },
         QStringLiteral("【所有类别】为系统默认，不能被删除！")},
        {"delete with children", [&] { return DeleteCategory(db(), QStringLiteral("Drinks")); },
         QStringLiteral("所删除的商品类别下还有子类别，不能被删除！")},
        {"delete a name that is gone", [&] { return DeleteCategory(db(), QStringLiteral("Tea")); },
         QStringLiteral("没有要删除的商品类别数据！")},
    };
    for (const Case &c : cases) {
        // Not refused shows as an empty text.
        EXPECT_EQ(c.run().value_or(CategoryRefusal{}).text, c.text) << c.what;
        EXPECT_EQ(tree(), before) << c.what;
    }
}

TEST_F(Categories, RenameKeepsNumberAndParent)
{
    const qint64 drinks = add(Root, QStringLiteral("Drinks"), QStringLiteral("D"));
    add(drinks, QStringLiteral("Juice"), QStringLiteral("J"));
    goodsInCategory(QStringLiteral("001"), 3);

    // Its own name, only the initials change: no duplicate test.
    accepted(RenameCategory(db(), QStringLiteral("Juice"), QStringLiteral("Juice"), QStringLiteral("GZ")));
    // Only the case changes: the category does not collide with itself.
    accepted(RenameCategory(db(), QStringLiteral("Drinks"), QStringLiteral("DRINKS"), QStringLiteral("D")));
    accepted(RenameCategory(db(), QStringLiteral("Juice"), QStringLiteral(" 果汁 "), QStringLiteral("GZ")));
    EXPECT_EQ(tree(), (QStringList{"1|-1|所有类别|SYLB", "2|1|DRINKS|D", "3|2|果汁|GZ"}));
    EXPECT_EQ(value(QStringLiteral("select lbid from kcxx where bh='001'")).toInt(), 3);
}

TEST_F(Categories, DeletingALeafLeavesGoodsAndBillLinesCarryingItsNumber)
{
    const qint64 drinks = add(Root, QStringLiteral("饮料"), QString());
    goodsInCategory(QStringLiteral("001"), drinks);
    billLineInCategory(QStringLiteral("001"), drinks);
    accepted(CheckCategoryDeletion(db(), QStringLiteral("饮料")));
    accepted(DeleteCategory(db(), QStringLiteral("饮料")));
    EXPECT_EQ(CategoryCount(db()), 1);
    EXPECT_EQ(value(QStringLiteral("select lbid from kcxx")).toLongLong(), drinks);
    EXPECT_EQ(value(QStringLiteral("select lbid from xfsp")).toLongLong(), drinks);
}

TEST_F(Categories, FindingByInitialsOrNameTakesTheFirstByNumber)
{
    add(Root, QStringLiteral("饮料"), QStringLiteral("QQ"));
    add(Root, QStringLiteral("油料"), QStringLiteral("QQ"));
    add(Root, QStringLiteral("100%果汁"), QStringLiteral("100GZ"));
    add(Root, QStringLiteral("A_B"), QStringLiteral("AB"));
    struct Case {
        QString typed;
        QString found;
    };
    const QList<Case> cases = {
        {QStringLiteral("qq"), QStringLiteral("饮料")},       // initials, regardless of case; the first of two
        {QStringLiteral("油"), QStringLiteral("油料")},       // part of the name
        {QStringLiteral(" 0% "), QStringLiteral("100%果汁")}, // % is a character, not a wildcard
        {QStringLiteral("_"), QStringLiteral("A_B")},
        {QStringLiteral("%%"), QString()},
        {QStringLiteral("xyz"), QString()},
        {QString(), QStringLiteral("所有类别")}, // an empty box matches every category
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindCategoryName(db(), c.typed), c.found) << c.typed.toStdString();
    EXPECT_EQ(CategoryPinyin(db(), QStringLiteral("油料")), QStringLiteral("QQ"));
}

} // namespace categories_test
