/*
 * Runs the bill, detail and summary queries and the receipt reprint against one small set of sales
 * written by SetUp. The searches turn a case into a search input, build the statement, run it and
 * compare one column of the result. The bills are chosen for their edges: times at the first or
 * last second of a day, a return, a count card without goods lines, goods without a category and a
 * card without a member. Amounts and points are stored in ten-thousandths, so 30 yuan reads 300000
 * in raw rows and 30.00 on a receipt.
 */
#include "core/reports/consumptionqueries.h"
#include "core/util/clock.h"
#include "queriesfixture.h"

namespace consumptionqueries_test
{

using namespace zv;
using namespace zv::reports;

namespace
{

class ConsumptionQueries : public zv::test::QueriesTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the statements below need its database. The fixed clock
        // supplies the print time the reprint test expects.
        QueriesTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 1, 20), QTime(9, 30)));
        runQuery(db(), QStringLiteral("update baseset set gs_name=?"), {QStringLiteral("好再来超市")});
        addLevel(QStringLiteral("金卡"), "0.85");
        addMember(QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("储值卡"), QStringLiteral("金卡"),
                  "88.5", "1000", 7);
        addMember(QStringLiteral("1002"), QStringLiteral("李四"), QStringLiteral("计次卡"), QStringLiteral("金卡"), "9",
                  "0", 3);
        drinks = addCategory(QStringLiteral("饮料"));
        fizzy = addCategory(QStringLiteral("碳酸"), drinks);

        // One second before the 15th begins, so a range starting on the 15th must leave it out.
        // Its goods name holds % and _ for the searches that must take those signs literally.
        addBill(QStringLiteral("XF202401140001"), QStringLiteral("0000"), QStringLiteral("2024-01-14 23:59:59"), "7",
                "7", nullptr, "0", QStringLiteral("收银员"));
        addLine(QStringLiteral("XF202401140001"), QStringLiteral("0000"), QStringLiteral("2024-01-14 23:59:59"),
                QStringLiteral("G3"), QStringLiteral("百分之100%_"), fizzy, "7", 1, "7", "0.7");
        // Midnight exactly, which belongs to the 15th. The 30 is paid as 10 in cash and 20 from
        // the card, against 32.5 receivable, and equals its three lines: 6 + 12 + 12.
        addBill(QStringLiteral("XF202401150001"), QStringLiteral("1001"), QStringLiteral("2024-01-15 00:00:00"), "30",
                "10", "20", "3", QStringLiteral("系统管理员"), QStringLiteral("备注'甲"), "32.5");
        addLine(QStringLiteral("XF202401150001"), QStringLiteral("1001"), QStringLiteral("2024-01-15 00:00:00"),
                QStringLiteral("G1"), QStringLiteral("可乐"), drinks, "3", 2, "6", "0.6", "0.85");
        addLine(QStringLiteral("XF202401150001"), QStringLiteral("1001"), QStringLiteral("2024-01-15 00:00:00"),
                QStringLiteral("G1"), QStringLiteral("可乐"), drinks, "3", 4, "12", "1.2", "0.85");
        // The -1 stands for no category; the lists must keep this line with an empty category
        // name.
        addLine(QStringLiteral("XF202401150001"), QStringLiteral("1001"), QStringLiteral("2024-01-15 00:00:00"),
                QStringLiteral("G9"), QStringLiteral("薯片"), -1, "12", 1, "12", "1.2");
        addBill(QStringLiteral("XF202401150002"), QStringLiteral("1002"), QStringLiteral("2024-01-15 12:00:00"), "2",
                nullptr, nullptr, "4", QStringLiteral("系统管理员"), QStringLiteral("次卡"));
        addBill(QStringLiteral("XF202401160001"), QStringLiteral("1001"), QStringLiteral("2024-01-16 23:59:59"), "-12",
                "-12", nullptr, "-1.2");
        addLine(QStringLiteral("XF202401160001"), QStringLiteral("1001"), QStringLiteral("2024-01-16 23:59:59"),
                QStringLiteral("G2"), QStringLiteral("雪碧"), fizzy, "6", -2, "-12", "-1.2");
        // No member is added for OLD-1, so a join to the member table finds nothing for this bill
        // and its line. Its time is the first second after the 16th.
        addBill(QStringLiteral("XF202401170001"), QStringLiteral("OLD-1"), QStringLiteral("2024-01-17 00:00:00"), "5",
                "5", nullptr, "0.5");
        addLine(QStringLiteral("XF202401170001"), QStringLiteral("OLD-1"), QStringLiteral("2024-01-17 00:00:00"),
                QStringLiteral("G1"), QStringLiteral("可乐"), drinks, "5", 1, "5", "0.5");
    }

    // Returns a pointer into the list passed in, so that list must outlive the search input built
    // from it. An unknown caption fails the test but doesn't stop it; the caller goes on with a
    // null criterion.
    static const criteria::Criterion *find(const QList<FieldCriterion> &list, const char *caption)
    {
        for (const FieldCriterion &c : list)
            if (c.criterion.caption == QString::fromUtf8(caption))
                return &c.criterion;
        ADD_FAILURE() << "no criterion " << caption;
        return nullptr;
    }

    QStringList listed(const criteria::SqlText &s, const char *field)
    {
        return column(s.sql, s.binds, QString::fromLatin1(field));
    }
    QStringList listed(const criteria::ListStatement &l, const char *field)
    {
        return listed(criteria::compose(l, {}), field);
    }

    // One search and the values it must find. The dates and the comparison come last with
    // defaults, so a plain text case can end at its expected list.
    struct SearchCase {
        const char *criterion;
        bool exact;
        const char *text;
        QStringList expected;
        QDate from{};
        QDate to{};
        const char *comparison = "";
    };
    // The cases say exact where the search input says fuzzy, hence the negation. The text holds
    // Chinese and needs fromUtf8, while the comparison signs are plain ASCII.
    criteria::SearchInput input(const QList<FieldCriterion> &list, const SearchCase &c)
    {
        criteria::SearchInput in;
        in.criterion = find(list, c.criterion);
        in.fuzzy = !c.exact;
        in.text = QString::fromUtf8(c.text);
        in.from = c.from;
        in.to = c.to;
        in.comparison = QString::fromLatin1(c.comparison);
        return in;
    }

    qint64 drinks = 0;
    qint64 fizzy = 0;
};

const QDate d14(2024, 1, 14), d15(2024, 1, 15), d16(2024, 1, 16), d17(2024, 1, 17);

} // namespace

TEST_F(ConsumptionQueries, BillListKeepsBillsOfChangedCardsWithEmptyMemberColumns)
{
    // The wrapper select names the columns to compare. OLD-1 has no member row, so its name and
    // card type are null while the bill stays, which a plain inner join would lose. Payment parts
    // that a bill doesn't have stay null too, not 0.
    const criteria::SqlText all = BillListStatement();
    EXPECT_EQ(rows(QStringLiteral("select xfid, hykh, hyxm, hyklx, xfje, xj, czk from (") + all.sql + QLatin1Char(')'),
                   all.binds),
              (QStringList{
                  "XF202401170001|OLD-1|<null>|<null>|50000|50000|<null>",
                  "XF202401160001|1001|张三|储值卡|-120000|-120000|<null>",
                  "XF202401150002|1002|李四|计次卡|20000|<null>|<null>",
                  "XF202401150001|1001|张三|储值卡|300000|100000|200000",
                  "XF202401140001|0000|无卡客户|折扣卡|70000|70000|<null>",
              }));
    // The lines of a bill include those of goods without a category, so they add up to the bill.
    const criteria::SqlText lines = BillLinesStatement(QStringLiteral("XF202401150001"));
    // 60000 + 120000 + 120000 makes the 300000 of the bill. Without G9 the lines would come 12
    // yuan short.
    EXPECT_EQ(rows(QStringLiteral("select spid, lb_name, sl, hjje from (") + lines.sql + QLatin1Char(')'), lines.binds),
              (QStringList{"G1|饮料|2|60000", "G1|饮料|4|120000", "G9||1|120000"}));
    EXPECT_EQ(value(QStringLiteral("select sum(hjje) from xfsp where xfid='XF202401150001'")).toLongLong(), 300000);
    EXPECT_TRUE(listed(BillLinesStatement(QStringLiteral("XF202401150002")), "spid").isEmpty());
}

TEST_F(ConsumptionQueries, BillSearchEveryCriterion)
{
    const QList<FieldCriterion> &list = BillCriteria();
    QStringList captions;
    for (const FieldCriterion &c : list)
        captions << c.criterion.caption;
    EXPECT_EQ(captions, (QStringList{"商品编号", "商品名称", "会员姓名", "会员卡类型", "会员卡级别", "会员卡号",
                                     "消费单号", "消费日期", "操作员", "备注"}));
    // All five bills, newest first. An empty fuzzy text must return the whole set, even the
    // count-card bill without goods lines and the OLD-1 bill without a member; an empty exact text
    // finds none.
    const QStringList every{"XF202401170001", "XF202401160001", "XF202401150002", "XF202401150001", "XF202401140001"};
    // Days are inclusive at both ends: the 15th to the 16th takes 00:00:00 and 23:59:59 but
    // neither the last second of the 14th nor the first of the 17th. A reversed range finds
    // nothing and isn't refused. As wildcards, % and _ would match other names as well, and the
    // quote would end a text literal if it were put straight into the SQL.
    const SearchCase cases[] = {
        // A bill holding the goods on two lines is listed once.
        {"商品编号", false, "G1", {"XF202401170001", "XF202401150001"}},
        {"商品编号", true, "G", {}},
        {"商品编号", false, "", every},
        {"商品编号", true, "", {}},
        {"商品名称", false, "%", {"XF202401140001"}},
        {"商品名称", false, "_", {"XF202401140001"}},
        {"商品名称", true, "可乐", {"XF202401170001", "XF202401150001"}},
        {"会员姓名", false, "张", {"XF202401160001", "XF202401150001"}},
        {"会员姓名", true, "张", {}},
        {"会员姓名", false, "", every},
        {"会员卡类型", false, "计次卡", {"XF202401150002"}},
        {"会员卡级别", true, "金卡", {"XF202401160001", "XF202401150002", "XF202401150001"}},
        {"会员卡号", false, "OLD", {"XF202401170001"}},
        {"会员卡号", true, "100", {}},
        {"消费单号", false, "0115", {"XF202401150002", "XF202401150001"}},
        {"消费单号", true, "XF202401150002", {"XF202401150002"}},
        {"操作员", true, "收银员", {"XF202401140001"}},
        {"备注", false, "'", {"XF202401150001"}},
        {"备注", true, "备注'甲", {"XF202401150001"}},
        {"消费日期", false, "", {"XF202401160001", "XF202401150002", "XF202401150001"}, d15, d16},
        {"消费日期", true, "", {"XF202401170001", "XF202401160001"}, d16, d17},
        {"消费日期", false, "", {}, d17, d15},
    };
    for (const SearchCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.criterion << (c.exact ? " exact " : " fuzzy ") << c.text);
        EXPECT_EQ(listed(zv::test::passed(BillSearchStatement(input(list, c))), "xfid"), c.expected);
    }
    // No criterion is chosen here, which must be refused and not run as a search for everything.
    criteria::SearchInput none;
    EXPECT_TRUE(BillSearchStatement(none).refused());
}

TEST_F(ConsumptionQueries, ReprintFillsTheSaleReceiptWithTodaysMemberValues)
{
    const BillReprintForm sale = BillReprint(db(), QStringLiteral("XF202401150001"));
    EXPECT_FALSE(sale.countCard);
    // Meo_ye_cs and Meo_xfcs are read from the member, the amounts from the bill. Meo_sumsl is 2 +
    // 4 + 1 and Meo_sumsdjf is 0.6 + 1.2 + 1.2.
    const QMap<QString, QString> expected{
        {"Meo_Name", "好再来超市"},
        {"Meo_xfdh", "XF202401150001"},
        {"Meo_hykh", "1001"},
        {"Meo_hyname", "张三"},
        {"Meo_hyklx", "储值卡"},
        {"Meo_hykjb", "金卡"},
        {"Meo_Bz", "备注'甲"},
        {"Meo_Hj", "实收金额(大写)：叁拾元整"},
        {"Meo_ye_cs", "88.50"},
        {"Meo_xfcs", "7"},
        {"Meo_ljxf", "1000.00"},
        {"Meo_hyzk", "0.85"},
        {"Meo_yingshou", "32.50"},
        {"Meo_shishou", "30.00"},
        {"Meo_xj", "10.00"},
        {"Meo_czk", "20.00"},
        {"Meo_czy", "系统管理员"},
        {"Meo_xfrq", "2024-01-15 00:00:00"},
        {"Meo_PrintTime", "2024-01-20 09:30:00"},
        {"Meo_sumsl", "7"},
        {"Meo_sumhjje", "30.00"},
        // Points print as the sale receipt's form has them, with three decimals.
        {"Meo_sumsdjf", "3.000"},
    };
    // Compares the whole map, so an object too many fails as well as one missing or wrong.
    EXPECT_EQ(sale.form.objects, expected);
    ASSERT_EQ(sale.form.lines.size(), 3);
    EXPECT_EQ(sale.form.lines[0].value("zk"), QStringLiteral("0.85"));
    EXPECT_EQ(sale.form.lines[2].value("spmc"), QStringLiteral("薯片"));
    EXPECT_EQ(sale.form.lines[2].value("hjje"), QStringLiteral("12.00"));
    EXPECT_EQ(sale.form.lines[0].value("sdjf"), QStringLiteral("0.600"));
    EXPECT_EQ(sale.form.lines[2].value("sdjf"), QStringLiteral("1.200"));

    // A member's values are read now: a later change shows in a reprint of an old bill.
    runQuery(db(), QStringLiteral("update hyxx set knye_cs=?, xfcs=8 where hykh='1001'"), {money("10")});
    // The same bill again: the balance moves from 88.50 to 10.00 and the count from 7 to 8, though
    // the bill itself is untouched.
    const BillReprintForm later = BillReprint(db(), QStringLiteral("XF202401150001"));
    EXPECT_EQ(later.form.objects.value("Meo_ye_cs"), QStringLiteral("10.00"));
    EXPECT_EQ(later.form.objects.value("Meo_xfcs"), QStringLiteral("8"));

    // A return: negative amounts, positive capitals.
    const BillReprintForm back = BillReprint(db(), QStringLiteral("XF202401160001"));
    EXPECT_EQ(back.form.objects.value("Meo_Hj"), QStringLiteral("实收金额(大写)：壹拾贰元整"));
    EXPECT_EQ(back.form.objects.value("Meo_shishou"), QStringLiteral("-12.00"));
    EXPECT_EQ(back.form.objects.value("Meo_czk"), QStringLiteral("0.00"));
    EXPECT_EQ(back.form.lines.value(0).value("sl"), QStringLiteral("-2"));
    EXPECT_EQ(back.form.lines.value(0).value("sdjf"), QStringLiteral("-1.200"));
    EXPECT_EQ(back.form.objects.value("Meo_sumsdjf"), QStringLiteral("-1.200"));

    // A count card's bill: the count-card receipt.
    const BillReprintForm uses = BillReprint(db(), QStringLiteral("XF202401150002"));
    EXPECT_TRUE(uses.countCard);
    EXPECT_TRUE(uses.form.lines.isEmpty());
    // Uses print as the whole number 2, though the bill stores 20000. The remark is named Meo_bz
    // here where the sale receipt has Meo_Bz, so the two sets of names can't be exchanged.
    EXPECT_EQ(uses.form.objects.value("Meo_bcxf"), QStringLiteral("2"));
    EXPECT_EQ(uses.form.objects.value("Meo_bcjf"), QStringLiteral("4"));
    EXPECT_EQ(uses.form.objects.value("Meo_sycs"), QStringLiteral("9"));
    EXPECT_EQ(uses.form.objects.value("Meo_xfcs"), QStringLiteral("3"));
    EXPECT_EQ(uses.form.objects.value("Meo_bz"), QStringLiteral("次卡"));
    EXPECT_FALSE(uses.form.objects.contains("Meo_Hj"));

    // A bill of a changed card reprints as a sale with empty member texts.
    const BillReprintForm old = BillReprint(db(), QStringLiteral("XF202401170001"));
    // The card type comes from the member, and with none found the sale receipt is taken.
    EXPECT_FALSE(old.countCard);
    EXPECT_EQ(old.form.objects.value("Meo_hyname"), QString());
    EXPECT_EQ(old.form.objects.value("Meo_ye_cs"), QStringLiteral("0.00"));
    EXPECT_THROW(BillReprint(db(), QStringLiteral("XF-GONE")), UserError);
}

TEST_F(ConsumptionQueries, DetailListsKeepEveryLineAndSearchEachCriterion)
{
    // Newest bill first, and within a bill the last line first: the three lines of the 15th come
    // as G9, G1, G1. The first row is the OLD-1 line, whose name is empty.
    EXPECT_EQ(listed(DetailListStatement(DetailList::Members), "hyxm"),
              (QStringList{"", "张三", "张三", "张三", "张三", "无卡客户"}));
    EXPECT_EQ(listed(DetailListStatement(DetailList::Goods), "lb_name"),
              (QStringList{"饮料", "碳酸", "", "饮料", "饮料", "碳酸"}));

    const QList<FieldCriterion> &members = DetailCriteria(DetailList::Members);
    // Amounts and points are typed in whole units and compared with the stored ten-thousandths, so
    // points > 1 finds 12000 but not 7000. Unlike in the bill search, an empty fuzzy name leaves
    // out the OLD-1 line, which has no member.
    const SearchCase memberCases[] = {
        {"消费日期", false, "", {"G2", "G9", "G1", "G1"}, d15, d16},
        {"消费日期", false, "", {"G3"}, d14, d14},
        {"会员卡号", false, "00", {"G2", "G9", "G1", "G1", "G3"}},
        {"会员卡号", true, "0000", {"G3"}},
        {"会员卡号", true, "", {}},
        {"会员姓名", false, "", {"G2", "G9", "G1", "G1", "G3"}},
        {"会员卡类型", false, "储值卡", {"G2", "G9", "G1", "G1"}},
        {"会员卡级别", false, "金", {"G2", "G9", "G1", "G1"}},
        {"商品编号", true, "G1", {"G1", "G1", "G1"}},
        {"商品名称", false, "%_", {"G3"}},
        {"合计金额", false, "12", {"G9", "G1"}, {}, {}, ">="},
        {"合计金额", false, "0", {"G2"}, {}, {}, "<"},
        {"合计金额", false, "-12", {"G2"}, {}, {}, "="},
        {"所得积分", false, "1", {"G9", "G1"}, {}, {}, ">"},
        {"操作员", true, "收银员", {"G3"}},
    };
    for (const SearchCase &c : memberCases) {
        SCOPED_TRACE(::testing::Message() << c.criterion << (c.exact ? " exact " : " fuzzy ") << c.text);
        const criteria::SqlText s =
            zv::test::passed(DetailSearchStatement(db(), DetailList::Members, input(members, c)));
        QStringList got = listed(s, "spid");
        EXPECT_EQ(got, c.expected);
    }
    // A number criterion needs its comparison and a whole number; an amount
    // beyond what the stored unit holds is refused, not wrapped round.
    struct Refusal {
        const char *comparison, *text;
        criteria::Field field;
    };
    // 999999999999999 times 10000 is just under 1e19, above the 9.22e18 a signed 64-bit integer
    // holds. The field tells which input to blame: a missing comparison sign gives Comparison, a
    // bad number gives Value.
    for (const Refusal &r : {Refusal{"", "1", criteria::Field::Comparison}, Refusal{">", "1.5", criteria::Field::Value},
                             Refusal{">", "", criteria::Field::Value}, Refusal{">", "1;", criteria::Field::Value},
                             Refusal{">", "999999999999999", criteria::Field::Value},
                             Refusal{"<", "-999999999999999", criteria::Field::Value}}) {
        SearchCase c{"合计金额", false, r.text, {}};
        c.comparison = r.comparison;
        const criteria::Search search = DetailSearchStatement(db(), DetailList::Members, input(members, c));
        ASSERT_TRUE(search.refused()) << "accepted " << r.comparison << r.text;
        EXPECT_EQ(search.refusal->field, r.field);
    }

    const QList<FieldCriterion> &goods = DetailCriteria(DetailList::Goods);
    const SearchCase goodsCases[] = {
        // The category rule: the root or an unknown name takes every line; a
        // parent only its own lines, not its sub-categories'.
        {"商品类别", false, "所有类别", {"G1", "G2", "G9", "G1", "G1", "G3"}},
        {"商品类别", true, "没有这类", {"G1", "G2", "G9", "G1", "G1", "G3"}},
        {"商品类别", true, "饮料", {"G1", "G1", "G1"}},
        {"商品类别", false, "碳酸", {"G2", "G3"}},
        {"商品编号", false, "9", {"G9"}},
        {"消费日期", true, "", {"G1"}, d17, d17},
        {"操作员", false, "收银", {"G3"}},
    };
    for (const SearchCase &c : goodsCases) {
        SCOPED_TRACE(::testing::Message() << c.criterion << (c.exact ? " exact " : " fuzzy ") << c.text);
        EXPECT_EQ(listed(zv::test::passed(DetailSearchStatement(db(), DetailList::Goods, input(goods, c))), "spid"),
                  c.expected);
    }
}

TEST_F(ConsumptionQueries, SummariesAgreeWithTheirLines)
{
    // The outer order by spid fixes the order for the comparison. G1 was sold at 3 and at 5 yuan
    // and still makes one row: 2 + 4 + 1 pieces, 60000 + 120000 + 50000 in amount and 6000 + 12000
    // + 5000 in points.
    EXPECT_EQ(rows(QStringLiteral("select * from (") +
                       criteria::compose(SummaryListStatement(SummaryList::Goods), {}).sql +
                       QStringLiteral(") order by spid"),
                   {}),
              (QStringList{"G1|可乐|饮料|7|230000|23000", "G2|雪碧|碳酸|-2|-120000|-12000",
                           "G3|百分之100%_|碳酸|1|70000|7000", "G9|薯片||1|120000|12000"}));
    // Lines without a category make one row with an empty category.
    EXPECT_EQ(rows(QStringLiteral("select lb_name, hjzje, hjzsl, hjzjf from (") +
                       criteria::compose(SummaryListStatement(SummaryList::Categories), {}).sql +
                       QStringLiteral(") order by lb_name"),
                   {}),
              (QStringList{"|120000|1|12000", "碳酸|-50000|-1|-5000", "饮料|230000|7|23000"}));
    EXPECT_EQ(value(QStringLiteral("select sum(hjje) from xfsp")).toLongLong(), 230000 - 120000 + 70000 + 120000);

    const QList<FieldCriterion> &goods = SummaryCriteria(SummaryList::Goods);
    const QList<FieldCriterion> &categories = SummaryCriteria(SummaryList::Categories);
    struct Case {
        SummaryList list;
        SearchCase search;
        const char *field;
    };
    // A date range sums just the lines inside it: the 14th alone leaves 碳酸, by way of G3. Card
    // text 100 reaches the lines of 1001, as the bill of 1002 has none. A range without lines
    // gives no row at all, not a row of zeros.
    const Case cases[] = {
        {SummaryList::Goods, {"统计日期", false, "", {"G1", "G2", "G9"}, d15, d16}, "spid"},
        {SummaryList::Goods, {"商品编号", true, "G1", {"G1"}}, "spid"},
        {SummaryList::Goods, {"商品名称", false, "乐", {"G1"}}, "spid"},
        {SummaryList::Goods, {"商品类别", true, "所有类别", {"G1", "G2", "G3", "G9"}}, "spid"},
        {SummaryList::Goods, {"商品类别", false, "饮料", {"G1"}}, "spid"},
        {SummaryList::Categories, {"统计日期", false, "", {"碳酸"}, d14, d14}, "lb_name"},
        {SummaryList::Categories, {"商品类别", true, "碳酸", {"碳酸"}}, "lb_name"},
        {SummaryList::Categories, {"商品类别", true, "没有这类", {"", "碳酸", "饮料"}}, "lb_name"},
        {SummaryList::Categories, {"会员卡号", false, "100", {"", "碳酸", "饮料"}}, "lb_name"},
        {SummaryList::Categories, {"会员卡号", true, "OLD-1", {"饮料"}}, "lb_name"},
        {SummaryList::Categories, {"统计日期", false, "", {}, d16, d15}, "lb_name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.search.criterion << " " << c.search.text);
        const criteria::SqlText s = zv::test::passed(
            SummarySearchStatement(db(), c.list, input(c.list == SummaryList::Goods ? goods : categories, c.search)));
        QStringList got = listed(s, c.field);
        // Sorting makes the check independent of the search's own order; the expected lists are
        // written in sorted order, the empty name first.
        got.sort();
        EXPECT_EQ(got, c.search.expected);
    }
}

// The summaries of every line read from the kept sums equal those summed from the lines.
TEST_F(ConsumptionQueries, KeptSummariesEqualTheLinesSummed)
{
    for (SummaryList list : {SummaryList::Goods, SummaryList::Categories}) {
        SCOPED_TRACE(static_cast<int>(list));
        // The text starts with the bracket that closes the subquery. Sorting by the naming columns
        // puts both results in the same order.
        const QString order = list == SummaryList::Goods ? QStringLiteral(") order by spid, spmc, lb_name")
                                                         : QStringLiteral(") order by lb_name");
        const QStringList kept =
            rows(QStringLiteral("select * from (") + criteria::compose(SummaryListStatement(list), {}).sql + order, {});
        // Two empty results would compare equal, so the check below needs rows to mean anything.
        EXPECT_FALSE(kept.isEmpty());
        EXPECT_EQ(kept, rows(QStringLiteral("select * from (") +
                                 criteria::compose(SummaryLinesStatement(list), {}).sql + order,
                             {}));
    }
}

} // namespace consumptionqueries_test
