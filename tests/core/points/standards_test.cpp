/*
 * Checks how the two kinds of points standard are added, changed, deleted and offered in a choice
 * box. Amounts live in jfmoney in ten-thousandths of a yuan, so 2.5 is stored as 25000, while
 * points per use live in jfcs as whole numbers. The tests write through AddStandard,
 * ModifyStandard and DeleteStandard and then read the tables back as raw value|mark rows, so that
 * what a call left behind is checked along with its answer.
 */
#include "core/points/standards.h"

#include "core/util/texts.h"
#include "pointsfixture.h"

namespace standards_test
{

using namespace zv;
using namespace zv::points;
using zv::test::rowsOf;

namespace
{

class Standards : public zv::test::PointsTest
{
protected:
    // Each table starts with its delivered row: 1 yuan per point, 1 point per use, both the default.
    QStringList rowsIn(StandardTable t) const
    {
        // Ordering by id gives the rows in the order they were added, so the expected lists can
        // name the delivered row first. An amount of 10 marked as default reads 100000|1.
        return rowsOf(db(), t == StandardTable::AmountPerPoint
                                ? QStringLiteral("select jfmoney, isselect from jfmoney order by id")
                                : QStringLiteral("select jfcs, isselect from jfcs order by id"));
    }
    // Takes the value in the table's own unit: the delivered 1 yuan is found with 10000 in
    // jfmoney, the delivered 1 point with 1 in jfcs.
    qint64 idOf(StandardTable t, qint64 stored) const
    {
        return value(t == StandardTable::AmountPerPoint ? QStringLiteral("select id from jfmoney where jfmoney=?")
                                                        : QStringLiteral("select id from jfcs where jfcs=?"),
                     {stored})
            .toLongLong();
    }
    qint64 add(StandardTable t, const QString &v, bool isDefault = false)
    {
        const StandardSaveResult r = AddStandard(db(), t, {v, isDefault});
        // An ASSERT can't stand in a function that returns a value, so a refusal is recorded as a
        // failure here and the test goes on.
        EXPECT_TRUE(r.saved()) << v.toStdString();
        return r.id;
    }
    static void expectRefusal(const StandardSaveResult &r, const QString &text, const QString &caption,
                              RefusalIcon icon)
    {
        // Guards the dereferences below. It returns from this helper alone, so the calling test
        // goes on to its next check.
        ASSERT_TRUE(r.refusal.has_value());
        EXPECT_EQ(r.refusal->text, text);
        EXPECT_EQ(r.refusal->caption, caption);
        EXPECT_EQ(r.refusal->icon, icon);
    }
};

constexpr StandardTable Amount = StandardTable::AmountPerPoint;
constexpr StandardTable Uses = StandardTable::PointsPerUse;

} // namespace

TEST_F(Standards, AddChecksPerTable)
{
    // These rows give the two duplicate cases something to collide with. The amount case enters
    // 10.0, which must match 10 by value and not by text.
    add(Amount, QStringLiteral("10"));
    add(Uses, QStringLiteral("10"));
    struct Case {
        const char *what;
        StandardTable table;
        StandardInput input;
        QString text;
        QString caption;
        RefusalIcon icon;
    };
    // The second-default cases use 20, which neither table holds, so their refusal can't come from
    // the duplicate check.
    const Case cases[] = {
        {"amount empty", Amount, {" ", false}, "请填写金额！", "提示", RefusalIcon::Information},
        {"points empty", Uses, {"", false}, "请填写积分标准！", "提示", RefusalIcon::Information},
        {"amount no number", Amount, {"1,5", false}, texts::NotMoney, "提示", RefusalIcon::Error},
        {"points not whole", Uses, {"1.5", false}, texts::NotValid, "提示", RefusalIcon::Error},
        {"amount 0", Amount, {"0.00", false}, "金额不能为0！", "提示", RefusalIcon::Information},
        {"amount exists", Amount, {"10.0", false}, "添加的这个金额标准已经存在！", "提醒", RefusalIcon::Information},
        {"points exist", Uses, {"10", false}, "添加的这个积分标准已经存在！", "提醒", RefusalIcon::Information},
        {"second default amount", Amount, {"20", true}, "默认的积分标准只能有一个！", "提醒", RefusalIcon::Warning},
        {"second default points", Uses, {"20", true}, "默认的积分标准只能有一个！", "提醒", RefusalIcon::Warning},
    };
    // Taken after the two adds and compared once after the loop, so a refused case that still
    // wrote a row shows up there.
    const QStringList amounts = rowsIn(Amount), uses = rowsIn(Uses);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusal(AddStandard(db(), c.table, c.input), c.text, c.caption, c.icon);
    }
    EXPECT_EQ(rowsIn(Amount), amounts);
    EXPECT_EQ(rowsIn(Uses), uses);

    // Zero points per use is a standard; fractions of a yuan per point are kept to four decimals.
    add(Uses, QStringLiteral("0"));
    add(Amount, QStringLiteral("2.5"));
    EXPECT_EQ(rowsIn(Uses), (QStringList{"1|1", "10|0", "0|0"}));
    EXPECT_EQ(rowsIn(Amount), (QStringList{"10000|1", "100000|0", "25000|0"}));
}

TEST_F(Standards, TheDefaultMarkOnAtMostOneRow)
{
    const qint64 ten = add(Amount, QStringLiteral("10"));
    const qint64 one = idOf(Amount, 10000);
    // Modify keeping the value and only changing the mark passes the uniqueness check.
    expectRefusal(ModifyStandard(db(), Amount, ten, {QStringLiteral("10"), true}),
                  QStringLiteral("默认的积分标准只能有一个！"), QStringLiteral("提醒"), RefusalIcon::Warning);
    // The default row saved with its mark still set passes.
    EXPECT_TRUE(ModifyStandard(db(), Amount, one, {QStringLiteral("1"), true}).saved());
    // Unticking leaves no default; then another row may take it, in add or modify.
    EXPECT_TRUE(ModifyStandard(db(), Amount, one, {QStringLiteral("1"), false}).saved());
    EXPECT_EQ(rowsIn(Amount), (QStringList{"10000|0", "100000|0"}));
    EXPECT_TRUE(ModifyStandard(db(), Amount, ten, {QStringLiteral("10"), true}).saved());
    EXPECT_EQ(rowsIn(Amount), (QStringList{"10000|0", "100000|1"}));
}

TEST_F(Standards, ModifiedValueMustBeFree)
{
    const qint64 ten = add(Uses, QStringLiteral("10"));
    expectRefusal(ModifyStandard(db(), Uses, ten, {QStringLiteral("1"), false}),
                  QStringLiteral("所修改的积分标准已经存在！"), QStringLiteral("提醒"), RefusalIcon::Information);
    const qint64 amount = add(Amount, QStringLiteral("5"));
    expectRefusal(ModifyStandard(db(), Amount, amount, {QStringLiteral("1.00"), false}),
                  QStringLiteral("所修改的金额标准已经存在！"), QStringLiteral("提醒"), RefusalIcon::Information);
    expectRefusal(ModifyStandard(db(), Amount, amount, {QStringLiteral("0"), false}), QStringLiteral("金额不能为0！"),
                  QStringLiteral("提示"), RefusalIcon::Information);
    EXPECT_TRUE(ModifyStandard(db(), Uses, ten, {QStringLiteral("0"), false}).saved());
    // Saving a row under its own value passes: 5.0 equals the 50000 the row already holds, and the
    // row isn't counted as its own duplicate.
    EXPECT_TRUE(ModifyStandard(db(), Amount, amount, {QStringLiteral("5.0"), false}).saved());
    EXPECT_EQ(rowsIn(Uses), (QStringList{"1|1", "0|0"}));
    EXPECT_EQ(rowsIn(Amount), (QStringList{"10000|1", "50000|0"}));
}

TEST_F(Standards, TheLastRowIsKeptAndTheDefaultMayGo)
{
    const qint64 one = idOf(Uses, 1);
    std::optional<StandardRefusal> r = DeleteStandard(db(), Uses, one);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->text, QStringLiteral("至少要保留一个积分标准！"));
    EXPECT_EQ(r->icon, RefusalIcon::Warning);
    add(Uses, QStringLiteral("5"));
    // With a second row in place the default row can go, and the mark isn't passed on: the 5 that
    // stays reads 5|0.
    EXPECT_FALSE(DeleteStandard(db(), Uses, one).has_value());
    EXPECT_EQ(rowsIn(Uses), (QStringList{"5|0"}));
    EXPECT_EQ(StandardDeleteQuestion(Uses, Currency::fromInt(5)),
              QStringLiteral("确实要删除积分标准“每消费1次，积5分”吗？"));
    EXPECT_EQ(StandardDeleteQuestion(Amount, *Currency::parse(QStringLiteral("2.50"))),
              QStringLiteral("确实要删除金额积分标准“每消费2.5元，积1分”吗？"));
}

TEST_F(Standards, BoxOffersTheAmountsThenTheFormsWord)
{
    add(Amount, QStringLiteral("10"));
    add(Amount, QStringLiteral("2.5"));
    PointsStandardBox box = LoadPointsStandardBox(db(), NoPointsWord);
    // 10 comes before 2.5, so the amounts aren't sorted by size. The word passed in stands last.
    EXPECT_EQ(box.items, (QStringList{"1", "10", "2.5", "不积分"}));
    EXPECT_EQ(box.preselected, QStringLiteral("1"));
    // The comparison yields 1 for the 2.5 row and 0 for the others, which moves the mark in one
    // statement.
    runQuery(db(), QStringLiteral("update jfmoney set isselect=(jfmoney=25000)"));
    EXPECT_EQ(LoadPointsStandardBox(db(), NoPointsDeductedWord).preselected, QStringLiteral("2.5"));
    EXPECT_EQ(LoadPointsStandardBox(db(), NoPointsDeductedWord).items.last(), QStringLiteral("不扣积分"));
    // No default: the first item.
    runQuery(db(), QStringLiteral("update jfmoney set isselect=0"));
    // The delivered row goes too, so the fallback must be the first item left and not a fixed 1.
    runQuery(db(), QStringLiteral("delete from jfmoney where jfmoney=10000"));
    EXPECT_EQ(LoadPointsStandardBox(db(), NoPointsWord).preselected, QStringLiteral("10"));
}

} // namespace standards_test
