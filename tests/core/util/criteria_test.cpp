/*
 * Exercises the search builder, which turns a list statement and the user's input into SQL text
 * with bound values, or into a refusal. Most tests run the built statement against a fixture table
 * and compare the returned row ids, so they check what the SQL finds and not how it is worded. A
 * separate test compares SQL text and binds directly, without a database. The ids follow insertion
 * order and the list sorts newest first, so expected lists are written in descending order.
 */
#include "core/util/criteria.h"
#include "core/util/currency.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QSqlQuery>
#include <set>

namespace criteria_test
{

using namespace zv;
using namespace zv::criteria;
using zv::test::DbTest;

namespace
{

// The fixed condition has one placeholder and the list after it holds its one value; the two must
// stay in step, because binding is by position.
const ListStatement CardFees{QStringLiteral("select * from szjl"),
                             QStringLiteral("szxm=?"),
                             {QStringLiteral("会员卡工本费")},
                             QStringLiteral("order by id desc")};

// Moments are stored with a time of day but searched by whole days, through the from and to dates
// of the input.
const Criterion Time{QStringLiteral("时间"), QStringLiteral("szid"), Kind::Moment};
const Criterion Amount{QStringLiteral("收入金额"), QStringLiteral("srje"), Kind::Number, NumberKind::Money};
// The empty list means no fixed items, so choiceItems reads the choices from the czy column of the
// operator table named at the end.
const Criterion Operator{QStringLiteral("操作员"),   QStringLiteral("czy"), Kind::Choice, NumberKind::Money, {},
                         QStringLiteral("operator"), QStringLiteral("czy")};
const Criterion Remark{QStringLiteral("备注"), QStringLiteral("bz")};

// Fills szjl with ten card-fee rows and one row of another item. The tests name rows by id, so
// inserting or reordering a row here shifts the expected lists below.
class CriteriaSearch : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The moments lie on day edges: ids 1 and 2 are the first and last second of 1 March, id 3
        // is the next midnight and id 4 the last second of 29 February. Amount and bz are QVariant
        // so that a row can hold null, as id 4 does for its amount and id 6 for its remark.
        struct Row {
            QString moment;
            QVariant amount;
            QString czy;
            QVariant bz;
        };
        // ids 1..10 in this order
        const QList<Row> rows = {
            {"2024-03-01 00:00:00", Currency::fromInt(10).toDb(), "系统管理员", QStringLiteral("O'Neil")},
            {"2024-03-01 23:59:59", Currency::fromInt(20).toDb(), "O'Neil", QStringLiteral("100%")},
            {"2024-03-02 00:00:00", Currency::parse("20.5")->toDb(), "张三", QStringLiteral("100")},
            {"2024-02-29 23:59:59", QVariant(), "张三", QStringLiteral("a_b")},
            {"2024-03-05 12:00:00", Currency::fromInt(0).toDb(), "张三", QStringLiteral("axb")},
            {"2024-03-05 12:00:00", Currency::fromInt(5).toDb(), "张三", QVariant()},
            {"2024-03-06 08:00:00", Currency::fromInt(5).toDb(), "张三", QStringLiteral("")},
            {"2024-03-06 09:00:00", Currency::fromInt(7).toDb(), "张三", QStringLiteral("back\\slash")},
            {"2024-03-06 10:00:00", Currency::fromInt(9).toDb(), "张三", QStringLiteral("' or '1'='1")},
            {"2024-03-06 11:00:00", Currency::fromInt(100).toDb(), "张三", QStringLiteral("O'Neil")},
        };
        for (const Row &r : rows)
            runQuery(
                db(),
                QStringLiteral("insert into szjl (szid, szxm, szlx, srje, czy, bz) values (?, ?, '收入', ?, ?, ?)"),
                {r.moment, QStringLiteral("会员卡工本费"), r.amount, r.czy, r.bz});
        // Another item must never show in the card-fee list.
        runQuery(db(), QStringLiteral("insert into szjl (szid, szxm, srje, czy, bz) values (?, '其它', 1, ?, ?)"),
                 {QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("O'Neil"), QStringLiteral("O'Neil")});
    }

    // ids returned, in the statement's order
    QList<int> ids(const SearchInput &in)
    {
        // A refused search has no statement to run, so this helper is for input that is expected
        // to pass.
        const SqlText st = zv::test::passed(buildSearch(CardFees, in));
        QSqlQuery q = prepareQuery(db(), st.sql);
        // The placeholders are plain question marks, so the values must be added in the order of
        // the list.
        for (const QVariant &v : st.binds)
            q.addBindValue(v);
        execQuery(q);
        QList<int> out;
        while (q.next())
            out << q.value(QStringLiteral("id")).toInt();
        return out;
    }
};

// Keeps the address of the criterion, not a copy, so the criterion must outlive the returned
// input; a temporary must not be passed here.
SearchInput text(const Criterion &c, const QString &t, bool fuzzy = true)
{
    SearchInput in;
    in.criterion = &c;
    in.text = t;
    in.fuzzy = fuzzy;
    return in;
}

// Starts out on the Amount criterion; a test that needs another numeric column points criterion
// elsewhere afterwards.
SearchInput number(const QString &cmp, const QString &t)
{
    SearchInput in;
    in.criterion = &Amount;
    in.comparison = cmp;
    in.text = t;
    return in;
}

} // namespace

TEST_F(CriteriaSearch, HostileTextMatchesExactlyTheRowsThatHoldIt)
{
    struct Case {
        const char *label;
        SearchInput in;
        QList<int> expected; // newest first
    };
    // Several rows have a near miss in the data. Were % a wildcard, "100%" would also find id 3
    // with "100"; were _ one, "a_b" would also find id 5 with "axb". "%%" would match every remark
    // that isn't null, yet no row holds that text. The lower-case "o'neil" shows that an exact
    // match ignores case.
    const QList<Case> cases = {
        {"quote fuzzy", text(Remark, "O'Neil"), {10, 1}},
        {"quote exact", text(Remark, "o'neil", false), {10, 1}},
        {"percent is a character", text(Remark, "100%"), {2}},
        {"underscore is a character", text(Remark, "a_b"), {4}},
        {"backslash is a character", text(Remark, "k\\s"), {8}},
        {"injection text is a value", text(Remark, "' or '1'='1"), {9}},
        {"injection text exact", text(Remark, "' or '1'='1", false), {9}},
        {"trimmed", text(Remark, "  100  ", false), {3}},
        {"choice fuzzy", text(Operator, "'Ne"), {2}},
        {"choice exact", text(Operator, "张三", false), {10, 9, 8, 7, 6, 5, 4, 3}},
        {"nothing", text(Remark, "%%"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(c.in), c.expected) << c.label;
}

TEST_F(CriteriaSearch, AnEmptyBoxRestrictsNothingAndKeepsRowsWithoutAValue)
{
    // Ids 4 and 6 are the ones at stake: a condition such as like '%%' or a comparison would drop
    // their null values, so an empty box must add no condition at all.
    const QList<int> all = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(ids(text(Remark, "")), all);
    // Blanks are trimmed before the test for emptiness, so in exact mode they don't become a
    // search for an empty remark.
    EXPECT_EQ(ids(text(Remark, "   ", false)), all);
    EXPECT_EQ(ids(number(">", "")), all);
    EXPECT_EQ(zv::test::passed(buildSearch(CardFees, text(Remark, ""))).sql,
              QStringLiteral("select * from szjl where szxm=? order by id desc"));
}

TEST_F(CriteriaSearch, NumbersAreParsedAndCompared)
{
    struct Case {
        const char *cmp;
        const char *value;
        QList<int> expected;
    };
    // The null amount of id 4 is in none of the results: "<" 5 and "=" 0 both find just id 5,
    // whose amount is a real zero. "20.50" finds the 20.5 row because values are compared, not
    // their spelling.
    const QList<Case> cases = {
        {"=", "20", {2}},       {">", "20", {10, 3}}, {">=", "20.5", {10, 3}}, {"<", "5", {5}},
        {"<=", "5", {7, 6, 5}}, {"=", "0", {5}},      {"=", "20.50", {3}},     {">", "99.9999", {10}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(number(c.cmp, c.value)), c.expected) << c.cmp << c.value;
}

TEST_F(CriteriaSearch, RefusedInputNamesItsMessageAndField)
{
    struct Case {
        SearchInput in;
        QString message;
        Field field;
        bool errorIcon;
    };
    // The qty input below points at this local, so it has to live as long as the cases do.
    const Criterion Quantity{QStringLiteral("兑换数量"), QStringLiteral("dhsl"), Kind::Number, NumberKind::Integer};
    SearchInput none;
    SearchInput qty = number(">", "2x");
    qty.criterion = &Quantity;
    // "<>" is valid SQL but is refused just like a missing comparison. The wording depends on the
    // number kind: "2x" for an integer column gets a different message from bad money text.
    const QList<Case> cases = {
        {none, QStringLiteral("请选择查询依据！"), Field::Criterion, false},
        {number("", "5"), QStringLiteral("请选择判断条件！"), Field::Comparison, false},
        {number("<>", "5"), QStringLiteral("请选择判断条件！"), Field::Comparison, false},
        {number("=", "5 or 1=1"), QStringLiteral("输入的不是货币型数据！请检查。"), Field::Value, true},
        {number(">", "1,000"), QStringLiteral("输入的不是货币型数据！请检查。"), Field::Value, true},
        {number(">", "1.2.3"), QStringLiteral("输入的不是货币型数据！请检查。"), Field::Value, true},
        {qty, QStringLiteral("输入的数据不合法！请检查。"), Field::Value, true},
    };
    for (const Case &c : cases) {
        const Search search = buildSearch(CardFees, c.in);
        // Stops here when the search was accepted, since the lines below read through refusal.
        ASSERT_TRUE(search.refused()) << c.message.toStdString();
        EXPECT_EQ(search.refusal->text, c.message);
        EXPECT_EQ(search.refusal->field, c.field);
        EXPECT_EQ(search.refusal->icon, c.errorIcon ? RefusalIcon::Error : RefusalIcon::Information);
    }
}

TEST_F(CriteriaSearch, TimeRangeTakesWholeDays)
{
    SearchInput in;
    in.criterion = &Time;
    // With the same day at both ends, the range runs from midnight through 23:59:59: ids 1 and 2
    // are in, while id 3, one second later, is out.
    in.from = QDate(2024, 3, 1);
    in.to = QDate(2024, 3, 1);
    EXPECT_EQ(ids(in), (QList<int>{2, 1}));
    in.from = QDate(2024, 2, 29);
    in.to = QDate(2024, 3, 5);
    EXPECT_EQ(ids(in), (QList<int>{6, 5, 4, 3, 2, 1}));
    // The end date is still 5 March, so the range is now reversed; that yields an empty list, not
    // a refusal.
    in.from = QDate(2024, 3, 7);
    EXPECT_EQ(ids(in), QList<int>{});
}

TEST_F(CriteriaSearch, DateColumnsCompareDays)
{
    // The expression cuts the moment to its first ten characters, leaving a plain day. Both ends
    // count: id 3 on 2 March and ids 5 and 6 on 5 March are found.
    const Criterion day{QStringLiteral("日期"), QStringLiteral("substr(szid,1,10)"), Kind::Date};
    SearchInput in;
    in.criterion = &day;
    in.from = QDate(2024, 3, 2);
    in.to = QDate(2024, 3, 5);
    EXPECT_EQ(ids(in), (QList<int>{6, 5, 3}));
}

TEST(CriteriaStatement, WholeStatementCriteriaAndIntegerBinds)
{
    // Has no fixed condition, so the word where may appear only when a criterion brings one.
    const ListStatement receipts{QStringLiteral("select * from rkd"), {}, {}, QStringLiteral("order by rkid desc")};
    // The last member replaces the list's own select: the condition goes in at {where} and the
    // list's order clause is still appended. distinct keeps a receipt from showing once for each
    // of its matching lines.
    const Criterion goods{
        QStringLiteral("商品名称"),
        QStringLiteral("rkinfo.spmc"),
        Kind::Text,
        NumberKind::Money,
        {},
        {},
        {},
        QStringLiteral("select distinct rkd.* from rkd,rkinfo where {where} and rkinfo.rkid=rkd.rkid")};
    SqlText st = zv::test::passed(buildSearch(receipts, text(goods, "50%")));
    EXPECT_EQ(st.sql, QStringLiteral("select distinct rkd.* from rkd,rkinfo where rkinfo.spmc like ? escape '\\' "
                                     "and rkinfo.rkid=rkd.rkid order by rkid desc"));
    // The outer percent signs are the wildcards of the fuzzy match; the typed one is escaped, so
    // the bound text is %50\%% once the C++ escapes are read.
    EXPECT_EQ(st.binds, QVariantList{QStringLiteral("%50\\%%")});
    // An empty value gives the plain list.
    st = zv::test::passed(buildSearch(receipts, text(goods, "")));
    EXPECT_EQ(st.sql, QStringLiteral("select * from rkd order by rkid desc"));
    EXPECT_TRUE(st.binds.isEmpty());

    const Criterion qty{QStringLiteral("数量"), QStringLiteral("sl"), Kind::Number, NumberKind::Integer};
    SearchInput in;
    in.criterion = &qty;
    in.comparison = QStringLiteral(">=");
    in.text = QStringLiteral("3");
    st = zv::test::passed(buildSearch(receipts, in));
    EXPECT_EQ(st.sql, QStringLiteral("select * from rkd where sl>=? order by rkid desc"));
    // The typed "3" is bound as a 64-bit integer, not as text.
    EXPECT_EQ(st.binds, QVariantList{QVariant::fromValue<qlonglong>(3)});
}

TEST_F(CriteriaSearch, ChoiceItemsComeFromFixedItemsOrTheTableInTableOrder)
{
    // 乙 goes in before 甲 so that a sorted result would differ from table order. The first expected
    // name isn't inserted here; it is in the table already.
    runQuery(db(), QStringLiteral("insert into operator (czy, pass) values ('乙', ''), ('甲', '')"));
    EXPECT_EQ(choiceItems(db(), Operator),
              (QStringList{QStringLiteral("系统管理员"), QStringLiteral("乙"), QStringLiteral("甲")}));
    const Criterion kind{QStringLiteral("收支类型"),
                         QStringLiteral("szlx"),
                         Kind::Choice,
                         NumberKind::Money,
                         {QStringLiteral("收入"), QStringLiteral("支出")}};
    EXPECT_EQ(choiceItems(db(), kind), (QStringList{QStringLiteral("收入"), QStringLiteral("支出")}));
}

} // namespace criteria_test
