/*
 * Checks that LoadTreeRows reads the table its TreeTable argument selects and returns the rows by
 * ascending id. Rows are inserted directly into the two tables, loaded, and compared either as
 * flattened text or field by field.
 */
#include "core/util/treeload.h"

#include "core/util/sql.h"
#include "dbfixture.h"

namespace treeload_test
{

using namespace zv;

class TreeLoad : public zv::test::DbTest
{
protected:
    void addGroup(qint64 id, qint64 pid, const QString &name)
    {
        runQuery(db(), QStringLiteral("insert into hyfz (id, pid, fz_name, pyjm) values (?, ?, ?, '')"),
                 {id, pid, name});
    }
    void addCategory(qint64 id, qint64 pid, const QString &name)
    {
        runQuery(db(), QStringLiteral("insert into splb (id, pid, lb_name, pyjm) values (?, ?, ?, '')"),
                 {id, pid, name});
    }
    // The two-argument arg fills %2 and %3 in one pass, so a percent sign followed by a digit in a
    // pid or name is not taken for a placeholder.
    static QStringList describe(const std::vector<TreeRow> &rows)
    {
        QStringList out;
        for (const TreeRow &r : rows)
            out << QStringLiteral("%1:%2:%3").arg(r.id).arg(r.pid, r.name);
        return out;
    }
};

TEST_F(TreeLoad, MemberGroupRowsComeInIdOrder)
{
    execSql(db(), QStringLiteral("delete from hyfz"));
    // Inserted as 12, 3, 7 and expected as 3, 7, 12. Parent 99 does not exist, and its row must be
    // returned all the same.
    addGroup(12, 3, QStringLiteral("O'Neil's 100%_组"));
    addGroup(3, -1, QStringLiteral("普通会员"));
    addGroup(7, 99, QStringLiteral("孤儿"));
    EXPECT_EQ(describe(LoadTreeRows(db(), TreeTable::MemberGroups)),
              (QStringList{QStringLiteral("3:-1:普通会员"), QStringLiteral("7:99:孤儿"),
                           QStringLiteral("12:3:O'Neil's 100%_组")}));
}

TEST_F(TreeLoad, GoodsCategoryRowsComeFromTheirOwnTable)
{
    const auto seeded = LoadTreeRows(db(), TreeTable::GoodsCategories);
    // One category exists before the test adds any. The assertion also guards the seeded[0]
    // accesses below.
    ASSERT_EQ(seeded.size(), 1u);
    addCategory(5, seeded[0].id, QStringLiteral("饮料"));
    addCategory(4, -1, QStringLiteral("食品"));
    // This goes into the other table, so the total must stay at 3: the seeded row and the two
    // added categories.
    addGroup(2, -1, QStringLiteral("不是类别"));
    const auto rows = LoadTreeRows(db(), TreeTable::GoodsCategories);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].pid, QStringLiteral("-1"));
    EXPECT_EQ(rows[1].id, 4);
    EXPECT_EQ(rows[1].name, QStringLiteral("食品"));
    EXPECT_EQ(rows[2].id, 5);
    EXPECT_EQ(rows[2].pid, QString::number(seeded[0].id));
}

TEST_F(TreeLoad, EmptyTableGivesNoRows)
{
    execSql(db(), QStringLiteral("delete from splb"));
    EXPECT_TRUE(LoadTreeRows(db(), TreeTable::GoodsCategories).empty());
}

} // namespace treeload_test
