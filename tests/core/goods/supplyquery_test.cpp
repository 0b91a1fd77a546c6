/*
 * Runs the SQL statements that list purchases: the journal of ledger lines, its totals, a summary
 * per goods item and the suppliers' accounts. The fixture seeds a small ledger; rows executes a
 * statement with its binds and joins each record into one string, and the tests compare these
 * strings in order. Returns are seeded with negative quantity and amount, so a plain sum is
 * already net. One test also reads the query plan.
 */
#include "core/goods/supplyquery.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QSqlQuery>

namespace supplyquery_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::DbTest;

namespace
{

class SupplyQuery : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, kcsl) values ('001', '可乐', 7), "
                                      "('002', '雪碧', 3), ('003', '100%果汁', 0)"));
        // Only 001 has a row here, so the summary shows NULL as xfsl for the other goods.
        runQuery(db(), QStringLiteral("insert into sprkinfo (spid, spmc, rksl, xfsl) values ('001', '可乐', 7, 2)"));
        // Receipts and a return of supplier 甲, a receipt of 乙, and a row of
        // another kind that the query never lists.
        ledger("rk", "RK1", "2024-01-05", "甲", "001", "可乐", 10, 1000000);
        ledger("rk", "RK1", "2024-01-05", "甲", "002", "雪碧", 5, 500000);
        ledger("tk", "TH1", "2024-01-10", "甲", "001", "可乐", -3, -300000);
        ledger("rk", "RK2", "2024-02-01", "乙", "001", "可乐", 4, 400000);
        ledger("rk", "RK3", "2024-02-02", "乙", "003", "100%果汁", 1, 10000);
        // If this line were counted, 001 would gain 99 pieces and 990000.
        ledger("xx", "ZZ1", "2024-02-03", "甲", "001", "可乐", 99, 990000);
        runQuery(db(), QStringLiteral("insert into ghsxx (ghsmc) values ('甲'), ('乙'), ('丙')"));
        runQuery(db(), QStringLiteral("insert into ghsyfyt (ghs, yfje, yf, wfje, ytje, yt, wtje) "
                                      "values ('甲', 1500000, 1000000, 500000, 300000, 100000, 200000), "
                                      "('乙', 400000, 400000, 0, 0, 0, 0)"));
    }
    void ledger(const char *bj, const char *djh, const char *kdrq, const char *ghs, const char *spid, const char *spmc,
                int sl, qint64 zje)
    {
        runQuery(db(),
                 QStringLiteral("insert into spzhd (bj, djh, kdrq, ghs, spid, spmc, sl, zje) values (?,?,?,?,?,?,?,?)"),
                 {QString::fromUtf8(bj), QString::fromUtf8(djh), QString::fromUtf8(kdrq), QString::fromUtf8(ghs),
                  QString::fromUtf8(spid), QString::fromUtf8(spmc), sl, zje});
    }
    QStringList rows(const criteria::SqlText &st, const QStringList &fields) const
    {
        QSqlQuery q = prepareQuery(db(), st.sql);
        // Binds are positional and must be added in the order in which the statement lists them.
        for (const QVariant &v : st.binds)
            q.addBindValue(v);
        execQuery(q);
        QStringList out;
        while (q.next()) {
            QStringList cells;
            // NULL gets its own marker, because toString would turn it into an empty string that
            // looks like stored text.
            for (const QString &f : fields)
                cells << (q.value(f).isNull() ? QStringLiteral("<null>") : q.value(f).toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList journal(const QString &supplier, const criteria::SqlText &kept = {}) const
    {
        return rows(SupplyJournalStatement(supplier, kept), {QStringLiteral("djh"), QStringLiteral("spid")});
    }
};

} // namespace

TEST_F(SupplyQuery, JournalPrefersTheSupplierThenTheKeptConditionThenAll)
{
    EXPECT_EQ(journal(QStringLiteral(" 甲 ")), (QStringList{"RK1|001", "RK1|002", "TH1|001"}));
    const criteria::SqlText kept = SupplySearchCondition({.spmc = QStringLiteral("碧")});
    EXPECT_EQ(journal(QString(), kept), QStringList{"RK1|002"});
    // A given supplier wins outright: neither line has 碧 in its goods name, so the kept condition
    // was not applied on top.
    EXPECT_EQ(journal(QStringLiteral("乙"), kept), (QStringList{"RK2|001", "RK3|003"}));
    EXPECT_EQ(journal(QString()), (QStringList{"RK1|001", "RK1|002", "TH1|001", "RK2|001", "RK3|003"}));
    EXPECT_EQ(journal(QStringLiteral("丁")), QStringList{});
}

TEST_F(SupplyQuery, KeyedJournalAndTotalsAgreeWithTheStatement)
{
    const criteria::SqlText kept = SupplySearchCondition({.spmc = QStringLiteral("可乐")});
    const QList<std::pair<QString, criteria::SqlText>> cases = {
        {QStringLiteral("甲"), {}}, {QString(), kept}, {QString(), {}}, {QStringLiteral("丁"), {}}};
    for (const auto &[supplier, condition] : cases) {
        QStringList byKey;
        // Reads the keys first, then one row per key; the result must match the journal in order
        // as well as content. The id fills a %1 in the text, so there are no binds.
        for (const QString &k : rows(SupplyJournalKeys(supplier, condition), {QStringLiteral("id")}))
            byKey << rows({SupplyJournalRowsByKey().arg(k), {}}, {QStringLiteral("djh"), QStringLiteral("spid")});
        EXPECT_EQ(byKey, journal(supplier, condition)) << supplier.toStdString();
    }
    const QStringList totals = {QStringLiteral("n"), QStringLiteral("sl"), QStringLiteral("zje")};
    // Three lines including the return: 10 + 5 - 3 = 12 pieces, 1000000 + 500000 - 300000 =
    // 1200000.
    EXPECT_EQ(rows(SupplyJournalTotals(QStringLiteral("甲"), {}), totals), QStringList{"3|12|1200000"});
    EXPECT_EQ(rows(SupplyJournalTotals(QString(), kept), totals), QStringList{"3|11|1100000"});
    // An SQL sum over no rows is NULL, which would read <null> here; the totals must give 0
    // instead.
    EXPECT_EQ(rows(SupplyJournalTotals(QStringLiteral("丁"), {}), totals), QStringList{"0|0|0"});
}

TEST_F(SupplyQuery, SearchConditions)
{
    struct Case {
        const char *what;
        SupplySearch search;
        QStringList found;
    };
    // Matching is fuzzy unless switched off: 0 is found inside 001, 002 and 003, while an exact 00
    // equals none of them. As a wildcard, _ would match all five lines; as a character it occurs
    // in no name.
    const QList<Case> cases = {
        {"nothing filled: every line", {}, {"RK1|001", "RK1|002", "TH1|001", "RK2|001", "RK3|003"}},
        {"fuzzy number", {.spid = QStringLiteral("0")}, {"RK1|001", "RK1|002", "TH1|001", "RK2|001", "RK3|003"}},
        {"exact number", {.spid = QStringLiteral("00"), .fuzzy = false}, {}},
        {"exact supplier", {.ghs = QStringLiteral(" 乙 "), .fuzzy = false}, {"RK2|001", "RK3|003"}},
        {"% is a character", {.spmc = QStringLiteral("0%")}, {"RK3|003"}},
        {"_ is a character", {.spmc = QStringLiteral("_")}, {}},
        {"dates, both ends included",
         {.dated = true, .from = QDate(2024, 1, 10), .to = QDate(2024, 2, 1)},
         {"TH1|001", "RK2|001"}},
        {"name and date",
         {.spmc = QStringLiteral("可乐"), .dated = true, .from = QDate(2024, 1, 1), .to = QDate(2024, 1, 31)},
         {"RK1|001", "TH1|001"}},
        {"date box unticked",
         {.dated = false, .from = QDate(2030, 1, 1), .to = QDate(2030, 1, 1)},
         {"RK1|001", "RK1|002", "TH1|001", "RK2|001", "RK3|003"}},
    };
    // With no supplier given, the condition alone decides. In the range case TH1 lies on the first
    // day and RK2 on the last, while RK3, a day later, drops out.
    for (const Case &c : cases)
        EXPECT_EQ(journal(QString(), SupplySearchCondition(c.search)), c.found) << c.what;
    EXPECT_TRUE(SupplySearchCondition({}).isEmpty());
}

TEST_F(SupplyQuery, SummaryIsNetOfReturnsWithCurrentStockAndSales)
{
    const QStringList fields = {QStringLiteral("spid"), QStringLiteral("spmc"), QStringLiteral("sl"),
                                QStringLiteral("zje"),  QStringLiteral("kcsl"), QStringLiteral("xfsl")};
    // 001 nets 10 - 3 = 7 pieces and 700000 for 甲. The last two columns belong to the goods item
    // and not to the supplier, so 7|2 is the same when all suppliers are summed below.
    EXPECT_EQ(rows(SupplySummaryStatement(QStringLiteral("甲"), {}), fields),
              (QStringList{"001|可乐|7|700000|7|2", "002|雪碧|5|500000|3|<null>"}));
    // All suppliers: 可乐 10 - 3 + 4.
    EXPECT_EQ(rows(SupplySummaryStatement(QString(), {}), fields),
              (QStringList{"001|可乐|11|1100000|7|2", "002|雪碧|5|500000|3|<null>", "003|100%果汁|1|10000|0|<null>"}));
    const criteria::SqlText kept = SupplySearchCondition({.spid = QStringLiteral("001"), .fuzzy = false});
    EXPECT_EQ(rows(SupplySummaryStatement(QString(), kept), fields), QStringList{"001|可乐|11|1100000|7|2"});
}

TEST_F(SupplyQuery, SummaryComesInGoodsOrderFromTheLedgerIndexAlone)
{
    // Numbers of either case and a goods item under two names: one row per
    // number and name, numbers regardless of case.
    ledger("rk", "RK4", "2024-02-04", "乙", "b01", "面包", 2, 20000);
    ledger("rk", "RK4", "2024-02-04", "乙", "A01", "牛奶", 1, 30000);
    // Groups with A01 above: 1 + 3 = 4 pieces and 30000 + 90000 = 120000.
    ledger("rk", "RK5", "2024-02-05", "乙", "a01", "牛奶", 3, 90000);
    // Same number under another name, so 002 must stay two rows.
    ledger("rk", "RK5", "2024-02-05", "乙", "002", "雪碧新装", 1, 100000);
    const QStringList fields = {QStringLiteral("spid"), QStringLiteral("spmc"), QStringLiteral("sl"),
                                QStringLiteral("zje")};
    EXPECT_EQ(rows(SupplySummaryStatement(QString(), {}), fields),
              (QStringList{"001|可乐|11|1100000", "002|雪碧|5|500000", "002|雪碧新装|1|100000", "003|100%果汁|1|10000",
                           "A01|牛奶|4|120000", "b01|面包|2|20000"}));

    // Years of purchase lines: the sums walk one index in the order of the
    // groups, so the first rows come before the last line is read.
    QStringList plan;
    const criteria::SqlText all = SupplySummaryStatement(QString(), {});
    QSqlQuery q = prepareQuery(db(), QStringLiteral("explain query plan ") + all.sql);
    execQuery(q);
    while (q.next())
        plan << q.value(3).toString();
    // contains compares whole entries, so SQLite's exact wording counts as well as the index name.
    // COVERING means the index holds every column the scan needs, without visiting the table.
    EXPECT_TRUE(plan.contains(QStringLiteral("SCAN spzhd USING COVERING INDEX ix_spzhd_goods")))
        << plan.join('\n').toStdString();
    // Such an entry would mean that SQLite groups or sorts through temporary storage instead of
    // following the index.
    EXPECT_FALSE(plan.join(QLatin1Char('\n')).contains(QStringLiteral("TEMP B-TREE"))) << plan.join('\n').toStdString();
}

TEST_F(SupplyQuery, AccountsHaveSixSumsAndZeroWithoutAnAccountRow)
{
    const QStringList fields = {QStringLiteral("ghsmc"), QStringLiteral("jhzje"), QStringLiteral("yfzje"),
                                QStringLiteral("wfzje"), QStringLiteral("thzje"), QStringLiteral("ytzje"),
                                QStringLiteral("wtzje")};
    // Suppliers come in the code point order of their names, not in the order of insertion. 丙 has
    // no row in ghsyfyt and must still appear, with zeros and not NULL.
    EXPECT_EQ(
        rows(SupplierAccountsStatement(QString()), fields),
        (QStringList{"丙|0|0|0|0|0|0", "乙|400000|400000|0|0|0|0", "甲|1500000|1000000|500000|300000|100000|200000"}));
    EXPECT_EQ(rows(SupplierAccountsStatement(QStringLiteral(" 丙 ")), fields), QStringList{"丙|0|0|0|0|0|0"});
    EXPECT_EQ(rows(SupplierAccountsStatement(QStringLiteral("甲")), fields),
              QStringList{"甲|1500000|1000000|500000|300000|100000|200000"});
    // The whole text is taken as a name and matches none. Pasted into the SQL, it would become a
    // condition that holds for all three suppliers.
    EXPECT_EQ(rows(SupplierAccountsStatement(QStringLiteral("'甲' or 1=1")), fields), QStringList{});
}

} // namespace supplyquery_test
