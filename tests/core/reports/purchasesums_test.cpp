/*
 * Checks that the table spzhd_hz, which keeps one summed row per purchased item, stays equal to
 * the receipt ('rk') and return ('tk') lines of the ledger spzhd. The tests change only the ledger
 * and then read the kept rows back as text, so the sums have to be moved by the database itself.
 * PurchaseSumsMatch is asked as well, as a second opinion that compares with a fresh sum. The last
 * test spoils the kept rows on purpose and has RebuildPurchaseSums repair them.
 */
#include "core/reports/purchasequery.h"
#include "core/reports/purchasesums.h"
#include "queriesfixture.h"

namespace purchasesums_test
{

using namespace zv;
using namespace zv::reports;

namespace
{

class PurchaseSums : public zv::test::QueriesTest
{
protected:
    // Reads the table directly, with no help from the code under test. Sorting on all four item
    // columns makes the list comparable as a whole, and n shows how many ledger lines stand behind
    // a row.
    QStringList kept()
    {
        return rows(QStringLiteral("select spid, spmc, sptm, spgg, n, sl, zje from spzhd_hz "
                                   "order by spid, spmc, sptm, spgg"),
                    {});
    }
    // The summary list as the window shows it.
    QStringList summary()
    {
        // No ordering is added around the statement, so a test of this list also tests the order
        // the statement gives.
        const criteria::SqlText s = PurchaseSummaryStatement();
        return rows(s.sql, s.binds);
    }
    void exec(const QString &sql) { runQuery(db(), sql); }
};

} // namespace

// Every way the ledger changes moves the kept rows with it, and they stay equal
// to a fresh sum of the receipt and return lines.
TEST_F(PurchaseSums, FollowEveryChangeOfTheLedger)
{
    struct Step {
        const char *what;
        QString sql;
        // The complete contents of the kept table after the step, so a row left behind by mistake
        // fails as well as a wrong sum.
        QStringList expected; // spid|spmc|sptm|spgg|n|sl|zje
    };
    // The steps build on each other and can't be reordered. S1 goes 10 - 10 = 0, then +3 = 3, then
    // 5 once RK2 is corrected; with TH1 turned to 'xx' it is 10 + 5 = 15 and 550000 + 275000 =
    // 825000. A row stays while n is above zero, even when its sums are zero, and goes with its
    // last line. Item texts match without regard to case, and the first spelling is kept.
    const QList<Step> steps = {
        {"receipt lines",
         QStringLiteral("insert into spzhd (bj, djh, spid, spmc, sptm, spgg, sl, zje) values "
                        "('rk', 'RK1', 'S1', '大米', '690001', '10kg', 10, 550000), "
                        "('rk', 'RK1', 'S2', '面粉''特', '', '', 4, 120000)"),
         {"S1|大米|690001|10kg|1|10|550000", "S2|面粉'特|||1|4|120000"}},
        {"a return nets against its receipt, to zero",
         QStringLiteral("insert into spzhd (bj, djh, spid, spmc, sptm, spgg, sl, zje) values "
                        "('tk', 'TH1', 'S1', '大米', '690001', '10kg', -10, -550000)"),
         {"S1|大米|690001|10kg|2|0|0", "S2|面粉'特|||1|4|120000"}},
        {"another kind of ledger row counts nowhere",
         QStringLiteral("insert into spzhd (bj, djh, spid, spmc, sl, zje) values ('xx', 'X1', 'S2', '面粉''特', 1, "
                        "10000)"),
         {"S1|大米|690001|10kg|2|0|0", "S2|面粉'特|||1|4|120000"}},
        {"the kind in capitals and the name in other case join the same item",
         QStringLiteral("insert into spzhd (bj, djh, spid, spmc, sptm, spgg, sl, zje) values "
                        "('RK', 'RK2', 's1', '大米', '690001', '10KG', 3, 165000)"),
         {"S1|大米|690001|10kg|3|3|165000", "S2|面粉'特|||1|4|120000"}},
        {"unset texts are an item of their own",
         QStringLiteral("insert into spzhd (bj, djh, spid, spmc, sptm, spgg, sl, zje) values "
                        "('rk', 'RK3', 'S3', NULL, NULL, NULL, 2, 0), ('rk', 'RK3', 'S3', NULL, NULL, NULL, 1, 0)"),
         {"S1|大米|690001|10kg|3|3|165000", "S2|面粉'特|||1|4|120000", "S3|<null>|<null>|<null>|2|3|0"}},
        {"a line changed to another item moves its sums",
         QStringLiteral("update spzhd set spid='S3', spmc=NULL, sptm=NULL, spgg=NULL where djh='RK1' and spid='S2'"),
         {"S1|大米|690001|10kg|3|3|165000", "S3|<null>|<null>|<null>|3|7|120000"}},
        {"a quantity and amount corrected",
         QStringLiteral("update spzhd set sl=5, zje=275000 where djh='RK2'"),
         {"S1|大米|690001|10kg|3|5|275000", "S3|<null>|<null>|<null>|3|7|120000"}},
        {"a line turned into another kind leaves, and back",
         QStringLiteral("update spzhd set bj='xx' where djh='TH1'"),
         {"S1|大米|690001|10kg|2|15|825000", "S3|<null>|<null>|<null>|3|7|120000"}},
        {"",
         QStringLiteral("update spzhd set bj='tk' where djh='TH1'"),
         {"S1|大米|690001|10kg|3|5|275000", "S3|<null>|<null>|<null>|3|7|120000"}},
        {"the other kind's row changed is still not counted",
         QStringLiteral("update spzhd set sl=100, spid='S9' where djh='X1'"),
         {"S1|大米|690001|10kg|3|5|275000", "S3|<null>|<null>|<null>|3|7|120000"}},
        {"a document deleted: an item's last line takes its row",
         QStringLiteral("delete from spzhd where djh='RK3'"),
         {"S1|大米|690001|10kg|3|5|275000", "S3|<null>|<null>|<null>|1|4|120000"}},
        {"", QStringLiteral("delete from spzhd where djh in ('RK1', 'RK2', 'TH1')"), {}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        exec(s.sql);
        EXPECT_EQ(kept(), s.expected);
        // The literals above pin the values; this also compares them with the ledger, which would
        // catch an expected list that was written down wrongly.
        EXPECT_TRUE(PurchaseSumsMatch(db()));
    }
}

TEST_F(PurchaseSums, SummaryListsTheKeptRowsInItemOrder)
{
    // S2 is written before S1, so the expected list can't come out right by insertion order.
    addLedger(QStringLiteral("rk"), QStringLiteral("RK1"), QStringLiteral("2024-02-10"), QStringLiteral("甲"),
              QStringLiteral("S2"), QStringLiteral("面粉"), 4, "3", QStringLiteral("5kg"), QStringLiteral("690002"));
    addLedger(QStringLiteral("rk"), QStringLiteral("RK1"), QStringLiteral("2024-02-10"), QStringLiteral("甲"),
              QStringLiteral("S1"), QStringLiteral("大米"), 10, "5.5", QStringLiteral("10kg"),
              QStringLiteral("690001"));
    // The price stays positive and the quantity carries the sign, which gives a stored amount of
    // -550000. S1 nets to 0 and 0 and must still be listed.
    addLedger(QStringLiteral("tk"), QStringLiteral("TH1"), QStringLiteral("2024-02-12"), QStringLiteral("甲"),
              QStringLiteral("S1"), QStringLiteral("大米"), -10, "5.5", QStringLiteral("10kg"),
              QStringLiteral("690001"));
    EXPECT_EQ(summary(), (QStringList{"S1|大米|690001|10kg|0|0", "S2|面粉|690002|5kg|4|120000"}));
    // The same rows as summing the ledger itself.
    EXPECT_EQ(summary(), rows(QStringLiteral("select spid, spmc, sptm, spgg, sum(sl), sum(zje) from spzhd where "
                                             "bj in ('rk', 'tk') group by spid, spmc, sptm, spgg"),
                              {}));
}

// A file written without the triggers (or of an older version) is summed once.
TEST_F(PurchaseSums, RebuildSumsTheLedgerAfresh)
{
    addLedger(QStringLiteral("rk"), QStringLiteral("RK1"), QStringLiteral("2024-02-10"), QStringLiteral("甲"),
              QStringLiteral("S1"), QStringLiteral("大米"), 10, "5.5", QStringLiteral("10kg"),
              QStringLiteral("690001"));
    // The ledger line stays while its sum goes, which is the state of a file whose sums were never
    // kept.
    exec(QStringLiteral("delete from spzhd_hz"));
    // An item without ledger lines: a rebuild that only added or updated rows would leave it
    // standing.
    exec(QStringLiteral("insert into spzhd_hz (spid, n, sl, zje) values ('GONE', 1, 1, 1)"));
    // Shows that the comparison can fail, without which the later success would prove little.
    EXPECT_FALSE(PurchaseSumsMatch(db()));
    RebuildPurchaseSums(db());
    EXPECT_TRUE(PurchaseSumsMatch(db()));
    EXPECT_EQ(kept(), (QStringList{"S1|大米|690001|10kg|1|10|550000"}));
}

} // namespace purchasesums_test
