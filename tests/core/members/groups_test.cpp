/*
 * Runs the member group operations against a test database and compares their results with the
 * rows that end up in hyfz. The groups form a tree through pid, and a new database holds just the
 * root 会员分组 with id 1 and pid -1. A refused operation returns its reason and leaves the table as
 * it was. Members refer to a group by its name in hyxx.hyfz, so a rename or a deletion in hyfz
 * does not reach them.
 */
#include "core/members/groups.h"

#include "core/util/sql.h"
#include "dbfixture.h"

namespace groups_test
{

using namespace zv;
using namespace zv::members;
using zv::test::rowsOf;
using Icon = RefusalIcon;

namespace
{

class Groups : public zv::test::DbTest
{
protected:
    qint64 root() const { return value(QStringLiteral("select id from hyfz where fz_name='会员分组'")).toLongLong(); }
    // The check is not fatal because ASSERT macros cannot be used in a function that returns a
    // value. After a refusal the test goes on with the id in the failed result.
    qint64 add(const QString &name, qint64 parent, const QString &pyjm = QString())
    {
        const GroupSaveResult r = AddGroup(db(), name, pyjm, parent);
        EXPECT_TRUE(r.saved()) << name.toStdString();
        return r.id;
    }
    // Gives one string per group with the columns joined by bars. An empty pyjm leaves nothing
    // between two bars, so A with id 2 under the root reads 2|A||1.
    QStringList groups() const
    {
        return rowsOf(db(), QStringLiteral("select id, fz_name, pyjm, pid from hyfz order by id"));
    }
    void addMember(const QString &card, const QString &group)
    {
        runQuery(db(),
                 QStringLiteral("insert into hyxx (hykh, hyxm, hyzt, hyklx, hykjb, hyfz) "
                                "values (?, ?, '可用', '折扣卡', '无卡客户', ?)"),
                 {card, card, group});
    }
};

} // namespace

TEST_F(Groups, NewIdsAreOneAboveTheHighestEvenWithGapsBelow)
{
    // Each step adds a group under a parent (and expects its id) or deletes one
    // (and expects whether that is allowed).
    struct Step {
        const char *name;
        const char *parent; // null: delete the group
        qint64 id;          // adding: the id it gets
        bool deleted;       // deleting: whether it goes
    };
    // The root has id 1, so A, B and C get 2, 3 and 4. Deleting C brings the highest id back to 3,
    // and D gets 4 again.
    const Step steps[] = {
        {"A", "会员分组", 2, false}, {"B", "会员分组", 3, false}, {"C", "B", 4, false},        {"C", nullptr, 0, true},
        {"D", "A", 4, false},        {"B", nullptr, 0, true},     {"E", "会员分组", 5, false}, // 3 is free, 5 is next
        {"A", nullptr, 0, false},                                                              // D is still below it
        {"D", nullptr, 0, true},     {"E", nullptr, 0, true},     {"F", "会员分组", 3, false}, // the highest left is
                                                                                               // A's 2
    };
    for (const Step &s : steps) {
        const QString name = QString::fromUtf8(s.name);
        SCOPED_TRACE(s.name);
        if (s.parent) {
            const auto parent = FindGroupByName(db(), QString::fromUtf8(s.parent));
            ASSERT_TRUE(parent.has_value());
            // Asked before the insert, the next id must match the one the insert then uses, and
            // asking must not use it up.
            EXPECT_EQ(NextGroupId(db()), s.id);
            EXPECT_EQ(add(name, parent->id), s.id);
        } else {
            const auto g = FindGroupByName(db(), name);
            ASSERT_TRUE(g.has_value());
            // DeleteGroup returns a refusal or nothing, so an empty result means that the group is
            // gone.
            EXPECT_EQ(!DeleteGroup(db(), g->id).has_value(), s.deleted);
        }
    }
    EXPECT_EQ(groups(), (QStringList{"1|会员分组|HYFZ|-1", "2|A||1", "3|F||1"}));
}

TEST_F(Groups, AnEmptyTableStartsAtOne)
{
    execSql(db(), QStringLiteral("delete from hyfz"));
    EXPECT_EQ(NextGroupId(db()), 1);
    EXPECT_EQ(GroupCount(db()), 0);
}

TEST_F(Groups, NamesAreUniqueOverTheWholeTree)
{
    const qint64 a = add(QStringLiteral("O'Neil"), root());
    // The inner call runs first, which builds the chain root, O'Neil, a_b, 100%, with the new
    // groups to go below 100%.
    const qint64 deep = add(QStringLiteral("100%"), add(QStringLiteral("a_b"), a));
    const QStringList before = groups();
    struct {
        QString name;
        QString text;
        QString caption;
    } const refused[] = {
        {"  ", "请填写会员分组名称！", "提示"},
        {"会员分组", "所填写的会员分组名称已经存在！请检查。", "重复"},
        {" O'Neil ", "所填写的会员分组名称已经存在！请检查。", "重复"}, // an uncle of the new group
        {"o'neil", "所填写的会员分组名称已经存在！请检查。", "重复"},
        {"A_B", "所填写的会员分组名称已经存在！请检查。", "重复"}, // its grandparent
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name.toStdString());
        const GroupSaveResult r = AddGroup(db(), c.name, QStringLiteral("X"), deep);
        ASSERT_FALSE(r.saved());
        EXPECT_EQ(r.refusal->text, c.text);
        EXPECT_EQ(r.refusal->caption, c.caption);
        EXPECT_EQ(r.refusal->field, GroupField::Name);
        EXPECT_EQ(groups(), before);
    }
    // Names that a pattern would have caught are names of their own.
    EXPECT_TRUE(AddGroup(db(), QStringLiteral("aab"), QString(), deep).saved());
    // As LIKE patterns, 100% would match 1000 and a_b would match aab, so a duplicate check built
    // on LIKE would refuse both.
    EXPECT_TRUE(AddGroup(db(), QStringLiteral("1000"), QString(), deep).saved());
    const auto child = FindGroupByName(db(), QStringLiteral(" 1000 ").trimmed());
    ASSERT_TRUE(child.has_value());
    EXPECT_EQ(child->pid, deep);
}

TEST_F(Groups, ANewGroupNeedsAParentThatStillExists)
{
    EXPECT_EQ(CheckGroupAddition(std::nullopt)->text, QStringLiteral("请先选择会员分组！"));
    EXPECT_FALSE(CheckGroupAddition(root()).has_value());
    // No row has id 77. AddGroup must look the parent up itself, or the new group would hang
    // outside the tree.
    const GroupSaveResult r = AddGroup(db(), QStringLiteral("孤儿"), QString(), 77);
    ASSERT_FALSE(r.saved());
    EXPECT_EQ(count(QStringLiteral("hyfz")), 1);
}

TEST_F(Groups, RenameKeepsMembersOnTheOldName)
{
    const qint64 a = add(QStringLiteral("普通会员"), root(), QStringLiteral("PTHY"));
    add(QStringLiteral("贵宾"), root());
    addMember(QStringLiteral("1"), QStringLiteral("普通会员"));

    // Its own name (also in another case) is no duplicate.
    EXPECT_TRUE(RenameGroup(db(), a, QStringLiteral(" 普通会员 "), QStringLiteral(" PT ")).saved());
    EXPECT_EQ(value(QStringLiteral("select pyjm from hyfz where id=?"), {a}).toString(), QStringLiteral("PT"));

    const GroupSaveResult taken = RenameGroup(db(), a, QStringLiteral("贵宾"), QStringLiteral("GB"));
    ASSERT_FALSE(taken.saved());
    EXPECT_EQ(taken.refusal->text, QStringLiteral("所填写的会员分组名称已经存在！请检查。"));

    // The member with card 1 still reads 普通会员 afterwards, though no group has that name now. A
    // rename of a level, in contrast, does rewrite the members.
    ASSERT_TRUE(RenameGroup(db(), a, QStringLiteral("O'Neil 100%"), QStringLiteral("ON")).saved());
    EXPECT_EQ(groups(), (QStringList{"1|会员分组|HYFZ|-1", "2|O'Neil 100%|ON|1", "3|贵宾||1"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select hyfz from hyxx where hykh='1'")), QStringList{"普通会员"});
}

TEST_F(Groups, RootAndEmptyChecksComeInTheirOrder)
{
    const qint64 a = add(QStringLiteral("A"), root());
    // An empty text stands for no refusal. The last row expects the rename to pass and the
    // deletion to fail, because a child group blocks just the deletion.
    struct {
        const char *what;
        std::optional<qint64> selected;
        QString rename;
        QString remove;
    } const cases[] = {
        {"nothing selected", std::nullopt, "请先选择会员分组！", "请先选择会员分组！"},
        {"root", root(), "【会员分组】为系统默认，不能被修改！", "【会员分组】为系统默认，不能被删除！"},
        {"group with a child", a, "", "所删除的会员分组下还有子分组，不能被删除！"},
    };
    add(QStringLiteral("A1"), a);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto rename = CheckGroupRename(db(), c.selected);
        EXPECT_EQ(rename ? rename->text : QString(), c.rename);
        const auto remove = CheckGroupDeletion(db(), c.selected);
        EXPECT_EQ(remove ? remove->text : QString(), c.remove);
    }
    const auto root_ = CheckGroupDeletion(db(), root());
    EXPECT_EQ(root_->caption, QStringLiteral("错误"));
    EXPECT_EQ(root_->icon, Icon::Error);
    // The operations check again themselves.
    EXPECT_FALSE(RenameGroup(db(), root(), QStringLiteral("全部"), QString()).saved());
    EXPECT_TRUE(DeleteGroup(db(), root()).has_value());
    EXPECT_TRUE(DeleteGroup(db(), a).has_value());
    EXPECT_EQ(count(QStringLiteral("hyfz")), 3);

    execSql(db(), QStringLiteral("delete from hyfz"));
    // With no groups left, this message comes before the one about a missing selection, and a
    // stale id gets its counterpart below.
    EXPECT_EQ(CheckGroupRename(db(), std::nullopt)->text, QStringLiteral("没有要修改的会员分组数据！"));
    EXPECT_EQ(CheckGroupDeletion(db(), a)->text, QStringLiteral("没有要删除的会员分组数据！"));
    EXPECT_EQ(CheckGroupDeletion(db(), a)->icon, Icon::Information);
}

TEST_F(Groups, DeletingLeavesTheMembersNameAndFreesTheParent)
{
    const qint64 a = add(QStringLiteral("A"), root());
    const qint64 a1 = add(QStringLiteral("A1"), a);
    addMember(QStringLiteral("1"), QStringLiteral("A1"));
    ASSERT_TRUE(DeleteGroup(db(), a).has_value());
    // The member in A1 does not block the deletion. What blocks one is a child group, so A can go
    // right after A1.
    EXPECT_FALSE(DeleteGroup(db(), a1).has_value());
    EXPECT_FALSE(DeleteGroup(db(), a).has_value());
    EXPECT_EQ(groups(), QStringList{"1|会员分组|HYFZ|-1"});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select hyfz from hyxx where hykh='1'")), QStringList{"A1"});
}

TEST_F(Groups, SearchFindsTheFirstGroupByInitialsOrName)
{
    add(QStringLiteral("普通会员"), root(), QStringLiteral("PTHY"));
    add(QStringLiteral("O'Neil"), root(), QStringLiteral("ON"));
    add(QStringLiteral("100%会员"), root(), QStringLiteral("100HY"));
    add(QStringLiteral("a_b"), root(), QStringLiteral("AB"));
    add(QStringLiteral("axb"), root(), QStringLiteral("AXB"));
    // HY also occurs in PTHY and 100HY, but the root comes first with HYFZ. Read as a wildcard, %
    // or _ would match the root as well, so finding 100%会员 and a_b shows that both are taken
    // literally. An empty search gives the first group, one without a match an empty name.
    struct {
        QString typed;
        QString found;
    } const cases[] = {
        {"pthy", "普通会员"}, {"HY", "会员分组"}, {" 通会 ", "普通会员"}, {"'", "O'Neil"},  {"%", "100%会员"},
        {"_", "a_b"},         {"x", "axb"},       {"", "会员分组"},       {"没有这个", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindGroupName(db(), c.typed), c.found) << c.typed.toStdString();
}

} // namespace groups_test
