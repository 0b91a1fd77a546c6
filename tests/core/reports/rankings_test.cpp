/*
 * Runs the ranking statements against a small fixed shop and compares the groups they return, in
 * order. The shop is laid out so that ties, returns, unset amounts, missing members and deleted
 * categories each change a result if handled wrongly. RankingStatement is checked against literal
 * lists and against RankingLinesStatement, which sums the stored rows, while
 * RankingFilterStatement is checked over a period of its own. ParseRankCount, which turns typed
 * text into a number of places, is tested on its own at the end of the literal cases.
 */
#include "core/reports/rankings.h"
#include "queriesfixture.h"

namespace rankings_test
{

using namespace zv;
using namespace zv::reports;

namespace
{

// The expected lists in all the database tests rest on the rows written here, so one more bill or
// line in SetUp can shift places in several of them.
class Rankings : public zv::test::QueriesTest
{
protected:
    void SetUp() override
    {
        QueriesTest::SetUp();
        addLevel(QStringLiteral("金卡"), "0.9");
        // Members keep the default total of zero, so spending places can't be taken from the
        // member rows and have to come from the bills.
        addMember(QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("储值卡"), QStringLiteral("金卡"));
        addMember(QStringLiteral("1002"), QStringLiteral("李四"), QStringLiteral("计次卡"), QStringLiteral("金卡"));
        addMember(QStringLiteral("1003"), QStringLiteral("王五"), QStringLiteral("折扣卡"));
        addMember(QStringLiteral("1004"), QStringLiteral("赵六"));
        addMember(QStringLiteral("1005"), QStringLiteral("O'Neil"));
        drinks = addCategory(QStringLiteral("饮料"));
        // Created and then deleted, so that gone is an id that was once real but no longer has a
        // row in splb.
        const qint64 gone = addCategory(QStringLiteral("已删"));
        runQuery(db(), QStringLiteral("delete from splb where id=?"), {gone});

        // Every bill and goods line of the set-up carries this January stamp, which keeps them
        // outside the February period of the filter test.
        const QString day = QStringLiteral("2024-01-15 12:00:00");
        // Member spending: 1001 120 after a return, 1003 ties it, the count
        // card adds its uses, 1005 only returned, OLD-1 is a card changed since.
        addBill(QStringLiteral("XF1"), QStringLiteral("1001"), day, "100", "100", nullptr);
        addBill(QStringLiteral("XF2"), QStringLiteral("1001"), day, "50", nullptr, "50");
        // Brings 1001 to 100 + 50 - 30 = 120, level with the single bill of 1003.
        addBill(QStringLiteral("XF3"), QStringLiteral("1001"), day, "-30", "-30", nullptr);
        // Neither xj nor czk is set on the bills of 1002, so the sum 3 + 2 = 5 can only come from
        // xfje.
        addBill(QStringLiteral("XF4"), QStringLiteral("1002"), day, "3", nullptr, nullptr);
        addBill(QStringLiteral("XF5"), QStringLiteral("1002"), day, "2", nullptr, nullptr);
        addBill(QStringLiteral("XF6"), QStringLiteral("1003"), day, "120", "20", "100");
        addBill(QStringLiteral("XF7"), QStringLiteral("1004"), day, "60", "60", nullptr);
        addBill(QStringLiteral("XF8"), QStringLiteral("1005"), day, "-20", "-20", nullptr);
        // OLD-1 has no row in hyxx. An inner join on members would lose the largest spender.
        addBill(QStringLiteral("XF9"), QStringLiteral("OLD-1"), day, "200", "200", nullptr);

        // Goods sold: G3 has no category, G4's was deleted; G1 and G2 tie after a return.
        addLine(QStringLiteral("XF1"), QStringLiteral("1001"), day, QStringLiteral("G1"), QStringLiteral("可乐"),
                drinks, "3", 5, "15");
        addLine(QStringLiteral("XF2"), QStringLiteral("1001"), day, QStringLiteral("G1"), QStringLiteral("可乐"),
                drinks, "3", 3, "9");
        // G1 comes to 5 + 3 - 2 = 6, level with the 6 of G2, while their amounts differ: 15 + 9 -
        // 6 = 18 against 12.
        addLine(QStringLiteral("XF3"), QStringLiteral("1001"), day, QStringLiteral("G1"), QStringLiteral("可乐"),
                drinks, "3", -2, "-6");
        addLine(QStringLiteral("XF6"), QStringLiteral("1003"), day, QStringLiteral("G2"), QStringLiteral("雪碧"),
                drinks, "2", 6, "12");
        addLine(QStringLiteral("XF7"), QStringLiteral("1004"), day, QStringLiteral("G3"), QStringLiteral("薯片"), -1,
                "5", 10, "50");
        addLine(QStringLiteral("XF9"), QStringLiteral("OLD-1"), day, QStringLiteral("G4"), QStringLiteral("面包"), gone,
                "4", 1, "4");

        // Redemptions: a batch never completed has no jfid and counts nowhere.
        addRedemption(QStringLiteral("2024-01-15 10:00:00"), QStringLiteral("1001"), QStringLiteral("L1"),
                      QStringLiteral("杯子"), 2, "200");
        // L1 and L2 tie at two pieces but cost 200 and 100 points. Goods are therefore tied at
        // first place, while the members who redeemed them are not, since those are ranked by
        // points.
        addRedemption(QStringLiteral("2024-01-15 11:00:00"), QStringLiteral("1003"), QStringLiteral("L2"),
                      QStringLiteral("毛巾"), 2, "100");
        // With nine pieces and 900 points this row would lead both redemption rankings if it were
        // counted.
        addRedemption(QString(), QStringLiteral("1004"), QStringLiteral("L3"), QStringLiteral("雨伞"), 9, "900");

        // Recharges: a transfer's two rows enter both members' sums.
        addRecharge(QStringLiteral("2024-01-15 09:00:00"), QStringLiteral("1001"), "500", "50");
        // 1001 ends at 500 - 100 = 400, ahead of the 300 of OLD-1. Without this negative row it
        // would still lead, so the sum itself is checked in a later test.
        addRecharge(QStringLiteral("2024-01-15 09:30:00"), QStringLiteral("1001"), "-100", nullptr);
        addRecharge(QStringLiteral("2024-01-15 09:30:00"), QStringLiteral("1003"), "100", nullptr);
        addRecharge(QStringLiteral("2024-01-15 10:00:00"), QStringLiteral("OLD-1"), "300", "30");
    }

    QStringList ranked(const criteria::SqlText &s, const char *field)
    {
        return column(s.sql, s.binds, QString::fromLatin1(field));
    }

    // Id of the one category that still exists, kept for tests that add further lines to it.
    qint64 drinks = 0;
};

} // namespace

// N places means the sum of the Nth group sets the limit and each group that reaches it stays.
// Spending runs 200, 120, 120, 60, 5, -20: the second and the third place are both 120, so top 2
// and top 3 give the same three cards, and only top 4 lets in the 60. If places counted different
// sums instead, top 3 would already include 1004.
TEST_F(Rankings, TopPlacesKeepEveryGroupTiedWithTheLast)
{
    struct Case {
        RankingKind kind;
        int places;
        // The column that names a group of this kind of ranking: the card or the goods number.
        const char *field;
        QStringList expected;
    };
    const Case cases[] = {
        // Ties at the Nth: several groups share it and all stay.
        {RankingKind::MemberSpending, 1, "hykh", {"OLD-1"}},
        {RankingKind::MemberSpending, 2, "hykh", {"OLD-1", "1001", "1003"}},
        {RankingKind::MemberSpending, 3, "hykh", {"OLD-1", "1001", "1003"}},
        {RankingKind::MemberSpending, 4, "hykh", {"OLD-1", "1001", "1003", "1004"}},
        // More places than groups; a negative sum ranks last.
        {RankingKind::MemberSpending, 10, "hykh", {"OLD-1", "1001", "1003", "1004", "1002", "1005"}},
        {RankingKind::GoodsSold, 1, "spid", {"G3"}},
        {RankingKind::GoodsSold, 2, "spid", {"G3", "G1", "G2"}},
        {RankingKind::GoodsSold, 10, "spid", {"G3", "G1", "G2", "G4"}},
        {RankingKind::GoodsRedeemed, 1, "spid", {"L1", "L2"}},
        {RankingKind::GoodsRedeemed, 10, "spid", {"L1", "L2"}},
        {RankingKind::MemberRedemption, 1, "hykh", {"1001"}},
        {RankingKind::MemberRedemption, 10, "hykh", {"1001", "1003"}},
        {RankingKind::MemberRecharge, 2, "hykh", {"1001", "OLD-1"}},
        {RankingKind::MemberRecharge, 10, "hykh", {"1001", "OLD-1", "1003"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.kind) << " top " << c.places);
        // The lists are compared in order, so the sequence among tied groups is fixed by these
        // cases too.
        EXPECT_EQ(ranked(RankingStatement(c.kind, c.places), c.field), c.expected);
    }
}

TEST_F(Rankings, SumsAsStoredWithEmptyColumnsForUnknownCardsAndCategories)
{
    const criteria::SqlText members = RankingStatement(RankingKind::MemberSpending, 10);
    // The ranking is wrapped as a subquery to pick columns by name. The outer select has no
    // placeholders of its own, so the binds of the inner statement still fit.
    const QStringList spending = rows(QStringLiteral("select hykh, hyxm, hyklx, hykjb, xfzje, xjzje, czkzje from (") +
                                          members.sql + QLatin1Char(')'),
                                      members.binds);
    // Amounts are in ten-thousandths: for 1001, xj is 100 - 30 = 70 or 700000 and czk is 50 or
    // 500000. A sum over nothing but unset values stays NULL in SQL, which is why 1004 has no card
    // part and 1002 has neither part. Member columns of an unknown card are NULL as well.
    EXPECT_EQ(spending, (QStringList{
                            "OLD-1|<null>|<null>|<null>|2000000|2000000|<null>",
                            "1001|张三|储值卡|金卡|1200000|700000|500000",
                            "1003|王五|折扣卡|无卡客户|1200000|200000|1000000",
                            "1004|赵六|储值卡|无卡客户|600000|600000|<null>",
                            // A count card's uses, without cash or card parts.
                            "1002|李四|计次卡|金卡|50000|<null>|<null>",
                            "1005|O'Neil|储值卡|无卡客户|-200000|-200000|<null>",
                        }));
    // A missing category reads as an empty text, not as NULL, for G3 with lbid -1 as well as for
    // G4 with its deleted category.
    const criteria::SqlText goods = RankingStatement(RankingKind::GoodsSold, 10);
    EXPECT_EQ(
        rows(QStringLiteral("select spid, spmc, lb_name, sl, zje from (") + goods.sql + QLatin1Char(')'), goods.binds),
        (QStringList{"G3|薯片||10|500000", "G1|可乐|饮料|6|180000", "G2|雪碧|饮料|6|120000", "G4|面包||1|40000"}));
    // 1001 has 500 - 100 = 400 and keeps its yhje of 50, since the unset value of the transfer row
    // is skipped by the sum. 1003 has only an unset yhje, so its sum stays NULL.
    const criteria::SqlText recharge = RankingStatement(RankingKind::MemberRecharge, 10);
    EXPECT_EQ(
        rows(QStringLiteral("select hykh, czzje, yhzje from (") + recharge.sql + QLatin1Char(')'), recharge.binds),
        (QStringList{"1001|4000000|500000", "OLD-1|3000000|300000", "1003|1000000|<null>"}));
    // Both members redeemed two pieces; 200 points against 100 decide the order.
    const criteria::SqlText redeemed = RankingStatement(RankingKind::MemberRedemption, 10);
    EXPECT_EQ(
        rows(QStringLiteral("select hykh, hyxm, sl, dhzjf from (") + redeemed.sql + QLatin1Char(')'), redeemed.binds),
        (QStringList{"1001|张三|2|2000000", "1003|王五|2|1000000"}));
}

TEST_F(Rankings, FilterRanksTenOverWholeDaysUnderItsConditions)
{
    // Day ends: one second outside on each side.
    addBill(QStringLiteral("XF20"), QStringLiteral("1004"), QStringLiteral("2024-02-09 23:59:59"), "900", "900",
            nullptr);
    // The first second of the period, and on the next line the last one; both must count. The two
    // bills of 900 lie one second outside, and would jump to the top if a bound slipped.
    addBill(QStringLiteral("XF21"), QStringLiteral("1004"), QStringLiteral("2024-02-10 00:00:00"), "1", "1", nullptr);
    addBill(QStringLiteral("XF22"), QStringLiteral("1003"), QStringLiteral("2024-02-11 23:59:59"), "2", "2", nullptr);
    addBill(QStringLiteral("XF23"), QStringLiteral("1001"), QStringLiteral("2024-02-12 00:00:00"), "900", "900",
            nullptr);
    // Gives the unknown card the largest sum of the period, so the unfiltered case also shows that
    // no member row is required.
    addBill(QStringLiteral("XF24"), QStringLiteral("OLD-1"), QStringLiteral("2024-02-10 12:00:00"), "3", "3", nullptr);
    addRedemption(QStringLiteral("2024-02-10 00:00:00"), QStringLiteral("1001"), QStringLiteral("L1"),
                  QStringLiteral("杯子"), 1, "100");
    // Without a jfid the row has no time to compare with the period, and L3 must stay out of the
    // filtered ranking too.
    addRedemption(QString(), QStringLiteral("1001"), QStringLiteral("L3"), QStringLiteral("雨伞"), 5, "500");
    // Twelve goods of one quantity on a day: the ten places keep all twelve.
    for (int i = 0; i < 12; ++i)
        addLine(QStringLiteral("XF21"), QStringLiteral("1004"), QStringLiteral("2024-02-10 08:00:00"),
                QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("百分之100%_货"), -1, "1", 1,
                "1");
    // G1 also sells one piece here, so thirteen goods share the tenth place and all thirteen are
    // expected.
    addLine(QStringLiteral("XF22"), QStringLiteral("1003"), QStringLiteral("2024-02-11 23:59:59"), QStringLiteral("G1"),
            QStringLiteral("可乐"), drinks, "3", 1, "3");

    const QDate from(2024, 2, 10), to(2024, 2, 11);
    struct Case {
        const char *name;
        RankingKind kind;
        RankingFilter filter;
        const char *field;
        QStringList expected;
    };
    // Fills in only the dates a case leaves open, so most cases share the two-day period while
    // "end before start" can pass its own reversed dates.
    auto f = [&](RankingFilter r) {
        if (!r.from.isValid())
            r.from = from;
        if (!r.to.isValid())
            r.to = to;
        return r;
    };
    // Numbers are padded to two digits, T00 to T11, so that their order as text is also their
    // order as numbers.
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0'));
    // Some empty results carry the point. "100" begins each of the four-digit cards but equals
    // none. "可%" would find 可乐 if % worked as a wildcard. The wrong level empties the list because
    // the conditions must hold together. O'Neil has no bill in these two days, so that case shows
    // that a quote in the value doesn't break the statement.
    const Case cases[] = {
        {"members, empty boxes", RankingKind::MemberSpending, f({}), "hykh", {"OLD-1", "1003", "1004"}},
        {"card exactly", RankingKind::MemberSpending, f({.hykh = "1003"}), "hykh", {"1003"}},
        {"card part is not enough", RankingKind::MemberSpending, f({.hykh = "100"}), "hykh", {}},
        {"name and level both",
         RankingKind::MemberSpending,
         f({.hyxm = "王五", .hykjb = "无卡客户"}),
         "hykh",
         {"1003"}},
        {"name and wrong level", RankingKind::MemberSpending, f({.hyxm = "王五", .hykjb = "金卡"}), "hykh", {}},
        {"card kind", RankingKind::MemberSpending, f({.hyklx = "折扣卡"}), "hykh", {"1003"}},
        {"end before start", RankingKind::MemberSpending, f({.from = to, .to = from}), "hykh", {}},
        {"goods, empty boxes keep ties past ten", RankingKind::GoodsSold, f({}), "spid", QStringList{"G1"} + twelve},
        {"goods number exactly", RankingKind::GoodsSold, f({.spid = "G1"}), "spid", {"G1"}},
        {"goods name part with % and _", RankingKind::GoodsSold, f({.spmc = "100%_"}), "spid", twelve},
        {"a % alone is a character", RankingKind::GoodsSold, f({.spmc = "可%"}), "spid", {}},
        {"quote in a name", RankingKind::MemberSpending, f({.hyxm = "O'Neil"}), "hykh", {}},
        {"saved redemptions only", RankingKind::GoodsRedeemed, f({}), "spid", {"L1"}},
        {"member redemption", RankingKind::MemberRedemption, f({}), "hykh", {"1001"}},
        {"recharge outside", RankingKind::MemberRecharge, f({}), "hykh", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ranked(RankingFilterStatement(c.kind, c.filter), c.field), c.expected);
    }
}

// Blanks around the number and leading zeros are accepted, so " 12 " gives 12 and "007" gives 7,
// while "00" counts as zero and not as malformed. A full-width digit is refused although Unicode
// calls it a digit, and 99999999999 is refused because it doesn't fit a 32-bit int. Whenever the
// check is not Ok, places is 0.
TEST_F(Rankings, RankCountIsAWholeNumberOfAtLeastOne)
{
    struct Case {
        const char *typed;
        RankCountCheck check;
        int places;
    };
    const Case cases[] = {
        {"3", RankCountCheck::Ok, 3},        {" 12 ", RankCountCheck::Ok, 12},
        {"007", RankCountCheck::Ok, 7},      {"", RankCountCheck::Empty, 0},
        {"  ", RankCountCheck::Empty, 0},    {"0", RankCountCheck::Zero, 0},
        {"00", RankCountCheck::Zero, 0},     {"-1", RankCountCheck::Invalid, 0},
        {"1.5", RankCountCheck::Invalid, 0}, {"3;", RankCountCheck::Invalid, 0},
        {"１", RankCountCheck::Invalid, 0},  {"99999999999", RankCountCheck::Invalid, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Decoding as UTF-8 matters for the full-width digit, which takes several bytes in the
        // literal.
        const RankCount n = ParseRankCount(QString::fromUtf8(c.typed));
        EXPECT_EQ(n.check, c.check);
        EXPECT_EQ(n.places, c.places);
    }
}

// The all-time places read from the kept sums are the places summed from the
// stored rows: ties at the Nth, returns, negative and unset sums, goods
// without a category or with a deleted one, cards changed since and
// redemptions never completed, whatever the number of places.
TEST_F(Rankings, AllTimePlacesEqualThoseSummedFromTheRows)
{
    // A second line of G3 under a category deleted since groups with its uncategorised line.
    addLine(QStringLiteral("XF7"), QStringLiteral("1004"), QStringLiteral("2024-01-16 08:00:00"), QStringLiteral("G3"),
            QStringLiteral("薯片"), 999, "5", 2, "10");
    // A bill without any amount: its member's sum is unset and places last.
    runQuery(db(),
             QStringLiteral("insert into xfxx (xfid, hykh, xfrq) values ('XF10', '1006', '2024-01-16 08:00:00')"));
    // Eight places is more than any kind has groups: spending has the most with seven, once 1006
    // is added. The loop so covers each possible limit, ties included, and one number beyond the
    // end.
    for (RankingKind kind : {RankingKind::GoodsSold, RankingKind::MemberSpending, RankingKind::GoodsRedeemed,
                             RankingKind::MemberRedemption, RankingKind::MemberRecharge})
        for (int places = 1; places <= 8; ++places) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(kind) << " top " << places);
            const criteria::SqlText kept = RankingStatement(kind, places);
            const criteria::SqlText lines = RankingLinesStatement(kind, places);
            // Whole rows are compared, so names, categories, sums and order must agree, not just
            // the groups.
            EXPECT_EQ(rows(kept.sql, kept.binds), rows(lines.sql, lines.binds));
        }
    const criteria::SqlText spending = RankingStatement(RankingKind::MemberSpending, 10);
    // The unset sum of 1006 comes after the -20 of 1005: NULL ranks below a negative amount and
    // isn't treated as zero.
    EXPECT_EQ(column(spending.sql, spending.binds, QStringLiteral("hykh")).last(), QStringLiteral("1006"));
    const criteria::SqlText goods = RankingStatement(RankingKind::GoodsSold, 1);
    // The lines under lbid -1 and 999 come out as one row with 10 + 2 = 12 pieces and 50 + 10 =
    // 60, or 600000. Grouping by the raw lbid would split G3 in two.
    EXPECT_EQ(rows(goods.sql, goods.binds), QStringList{"G3|薯片||12|600000|1"});
}

} // namespace rankings_test
