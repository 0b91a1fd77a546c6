// A tiny generated shop keeps every rule the benchmarks rely on, opens in the
// program's data module with the program's own schema, and comes out the same
// for the same seed.
#include "genshop.h"
#include "shopchecks.h"
#include "sqlitewriter.h"

#include "core/app/schema.h"
#include "core/util/pinyin.h"
#include "core/util/sql.h"
#include "core/util/zvdata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace zv;
using namespace zv::bench;

namespace
{

// The volumes expected below follow from this factor: 1,000,000 members at full scale become 1000,
// 2,000,000 bills become 2000. Another value means new numbers in HoldsTheVolumesOfItsScale.
constexpr double TinyScale = 0.001;
// A fixed end keeps the shop independent of the day the tests run. The simulation starts 3649 days
// earlier, on 2014-07-04, and the queries below compare against these dates as text.
const QDate LastDay(2024, 6, 30);

// TDM is given only a directory, so the shop has to carry the file name the program uses there;
// the schema test relies on this for both its directories.
std::string mainFileOf(const QTemporaryDir &dir)
{
    return QDir(dir.path()).filePath(QStringLiteral("zvmember.db")).toStdString();
}

// Passes the same last day on each call, which leaves scale and seed as the only inputs that can
// make two shops differ.
ShopCounts generate(const QTemporaryDir &dir, double scale, std::uint64_t seed)
{
    ShopOptions options;
    options.scale = scale;
    options.seed = seed;
    options.end = LastDay;
    return GenerateShop(QString::fromStdString(mainFileOf(dir)), options);
}

// Table and index definitions as the file stores them.
std::map<std::string, std::string> schemaOf(const std::string &file)
{
    SqliteFile db(file, SQLITE_OPEN_READONLY);
    // Names beginning with sqlite_ belong to SQLite itself and are left out. Automatic indexes and
    // the like store a null sql, which coalesce would turn into an empty text.
    Statement s = db.prepare("SELECT type || ' ' || name, coalesce(sql, '') FROM sqlite_master "
                             "WHERE name NOT LIKE 'sqlite_%'");
    std::map<std::string, std::string> out;
    while (s.step())
        out[s.columnText(0)] = s.columnText(1);
    return out;
}

// One shop is generated for the whole suite, since generating it is the slow part. The tests share
// it and its counts, so a test that changes rows has to work on a copy, as the fault test does.
class GeneratedShop : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
        counts = generate(*dir, TinyScale, 7);
    }
    // Deletes the directory at the end of the suite instead of during the destruction of statics
    // at program exit.
    static void TearDownTestSuite() { dir.reset(); }

    static std::unique_ptr<QTemporaryDir> dir;
    static ShopCounts counts;
};

std::unique_ptr<QTemporaryDir> GeneratedShop::dir;
ShopCounts GeneratedShop::counts;

TEST_F(GeneratedShop, KeepsEveryConsistencyRule)
{
    for (const RuleOutcome &o : CheckShop(mainFileOf(*dir))) {
        SCOPED_TRACE(o.name);
        // Checked apart from the count, so that a rule that ended in an error cannot pass with
        // zero violations.
        EXPECT_EQ(o.error, "");
        std::string rows;
        for (const std::string &row : o.samples)
            rows += "\n    " + row;
        EXPECT_EQ(o.violations, 0) << o.name << ": rows that break it:" << rows;
    }
}

TEST_F(GeneratedShop, HoldsTheVolumesOfItsScale)
{
    // Exact where the generator schedules exactly, within a few per cent where
    // a document can find nothing to do on its day and moves to the next.
    EXPECT_EQ(counts.members, 1000);
    // 20,000 × 0.001 gives 20, which is also the least number of goods the generator plans.
    EXPECT_EQ(counts.goods, 20);
    EXPECT_EQ(counts.bills, 2000);
    EXPECT_NEAR(double(counts.billLines), 10000, 300);
    // The simulation logs more than this in memory; only the newest rows, as many as the target,
    // reach the table.
    EXPECT_EQ(counts.logRows, 1000);
    // Ten card fees, one for each hundred members started, plus the 20 entries scheduled over the
    // days.
    EXPECT_EQ(counts.incomeExpense, 30);
    EXPECT_EQ(counts.receipts, 20);
    // About 300 first payments of stored-value and count cards, the rest top-ups. A top-up that
    // finds no member waits for the next day and is dropped on the last one, hence the margin.
    EXPECT_NEAR(double(counts.recharges), 500, 25);
    EXPECT_NEAR(double(counts.redemptions), 100, 10);
    EXPECT_NEAR(double(counts.purchaseReturns), 2, 1);
    // The kinds of bills the counter writes are all there.
    EXPECT_GT(counts.memberReturns, 5);
    // Nine per cent of 2000 bills would be 180, but an attempt that finds no usable count card
    // with uses left turns into a sale, so the bound is loose.
    EXPECT_GT(counts.countUses, 60);
    EXPECT_GT(counts.walkInBills, 200);
    EXPECT_GT(counts.payments, counts.receipts / 2);

    SqliteFile db(mainFileOf(*dir), SQLITE_OPEN_READONLY);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM xfxx"), counts.bills);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM xfsp"), counts.billLines);
    // One more than the generator counts: the schema brings the walk-in card 0000 with it.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM hyxx"), counts.members + 1);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM rzinfo"), counts.logRows);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM chongzhi"), counts.recharges);
    // Stored-value sales are paid from the card, in cash and from both.
    EXPECT_GT(db.scalar("SELECT count(*) FROM xfxx WHERE czk > 0 AND xj IS NULL"), 0);
    // Both columns filled means the balance ran short and the rest was paid in cash.
    EXPECT_GT(db.scalar("SELECT count(*) FROM xfxx WHERE czk > 0 AND xj > 0"), 0);
    EXPECT_GT(db.scalar("SELECT count(*) FROM xfxx x JOIN hyxx h ON h.hykh = x.hykh "
                        "WHERE h.hyklx = '储值卡' AND x.ysje > 0 AND x.czk IS NULL"),
              0);
    // Lost and stopped cards, expired and running cards, passwords and reminders.
    EXPECT_GT(db.scalar("SELECT count(*) FROM hyxx WHERE hyzt IN ('挂失', '停用')"), 10);
    // Dates stored as yyyy-MM-dd sort as text in calendar order, so a plain comparison works.
    // Cards that do not expire hold an empty text and are excluded first.
    EXPECT_GT(db.scalar("SELECT count(*) FROM hyxx WHERE dqrq <> '' AND dqrq < '2024-06-30'"), 0);
    EXPECT_GT(db.scalar("SELECT count(*) FROM hyxx WHERE dqrq > '2024-06-30'"), 0);
    EXPECT_GT(db.scalar("SELECT count(*) FROM hyxx WHERE hypass <> ''"), 0);
    EXPECT_GT(db.scalar("SELECT count(*) FROM sjtx"), 0);
    EXPECT_GT(db.scalar("SELECT count(*) FROM hyfz"), 40);
    EXPECT_GT(db.scalar("SELECT count(*) FROM splb"), 150);
    // The ten years end on the day asked for.
    EXPECT_EQ(db.scalar("SELECT max(substr(xfrq, 1, 10)) = '2024-06-30' FROM xfxx"), 1);
    // Leaves a day to spare, as the first simulated day is 2014-07-04.
    EXPECT_EQ(db.scalar("SELECT min(rkrq) >= '2014-07-03' FROM rkd"), 1);
}

TEST_F(GeneratedShop, OpensInTheProgramsDataModuleWithItsSchema)
{
    QTemporaryDir fresh;
    {
        // The inner scope closes the data module before schemaOf opens the same file for reading.
        TDM created(fresh.path()); // a new file, as the program makes it at its first start
    }
    // Equal maps show that dropping and rebuilding the indexes and triggers gave back the very
    // definitions a new file has, with none lost or added.
    EXPECT_EQ(schemaOf(mainFileOf(*dir)), schemaOf(mainFileOf(fresh)));
    {
        TDM dm(dir->path());
        const QSqlDatabase db = dm.ADOC1();
        EXPECT_EQ(scalar(db, QStringLiteral("PRAGMA user_version")).toInt(), schema::Version);
        // The generator writes with the journal switched off, so this also shows that it put WAL
        // mode back at the end.
        EXPECT_EQ(scalar(db, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from xfxx")).toLongLong(), counts.bills);
        EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from tempxfsp")).toLongLong(), 0);
        EXPECT_EQ(scalar(db, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
}

TEST_F(GeneratedShop, NamesCarryTheirPinyinInitials)
{
    // The rows the schema delivers (walk-in card, the two tree roots) keep the initials they come with.
    const char *const queries[] = {"SELECT hyxm, pyjm FROM hyxx WHERE hykh <> '0000'",
                                   "SELECT spmc, pyjm FROM kcxx",
                                   "SELECT ghsmc, pyjm FROM ghsxx",
                                   "SELECT lb_name, pyjm FROM splb WHERE id > 1",
                                   "SELECT fz_name, pyjm FROM hyfz WHERE id > 1",
                                   "SELECT spmc, pyjm FROM dhsp"};
    SqliteFile db(mainFileOf(*dir), SQLITE_OPEN_READONLY);
    int checked = 0;
    for (const char *sql : queries) {
        Statement s = db.prepare(sql);
        while (s.step()) {
            const QString name = QString::fromStdString(s.columnText(0));
            EXPECT_EQ(s.columnText(1), GetPinyinCode(name).toStdString()) << sql << ": " << s.columnText(0);
            ++checked;
        }
    }
    // Keeps the test from passing on empty results: 1000 members plus the goods, suppliers,
    // categories, groups and gifts must exceed this.
    EXPECT_GT(checked, 1000);
}

// Each rule must see the fault it is there for: a copy of the shop is broken
// in one place and the rule named has to report it.
TEST_F(GeneratedShop, EachRuleReportsTheFaultItGuardsAgainst)
{
    struct Fault {
        const char *rule; // start of the rule's name
        const char *breakIt;
    };
    // Each statement is written to hit a single row, by a fixed id or a min, max or LIMIT 1
    // subquery. Money and points are stored in ten-thousandths, so adding 10000 shifts an amount
    // by one.
    const Fault faults[] = {
        {"member points equal",
         "UPDATE hyxx SET hyjf = hyjf + 10000 WHERE hykh = (SELECT hykh FROM hyjfinfo ORDER BY id LIMIT 1)"},
        {"every bill with points",
         "DELETE FROM hyjfinfo WHERE id = (SELECT min(id) FROM hyjfinfo WHERE remark LIKE '会员消费，%')"},
        {"member spend, visits", "UPDATE hyxx SET xfcs = xfcs + 1 WHERE hykh = '0000'"},
        {"balances and uses left",
         "UPDATE hyxx SET knye_cs = knye_cs + 100 WHERE id = (SELECT min(id) FROM hyxx WHERE hyklx = '计次卡')"},
        {"spend counted toward an offer", "UPDATE hyxx SET ljxftoxj = ljxftoxj + 100 WHERE hykh = '0000'"},
        {"bill amounts and points",
         "UPDATE xfsp SET sdjf = sdjf + 1 WHERE id = (SELECT max(id) FROM xfsp WHERE sdjf > 0)"},
        {"bill payments add up", "UPDATE xfxx SET xj = xj + 100 WHERE id = (SELECT min(id) FROM xfxx WHERE xj > 0)"},
        {"stock counts equal", "UPDATE sprkinfo SET rksl = rksl - 1 WHERE id = 1"},
        {"stock never goes below zero", "UPDATE xfsp SET xfrq = '2000-01-01 10:00:00' WHERE id = 1"},
        {"average cost replays", "UPDATE kcxx SET cbj = cbj + 1 WHERE bh = (SELECT spid FROM rkinfo LIMIT 1)"},
        {"receipts: payable", "UPDATE rkd SET yf = yf + 10000, wfje = wfje - 10000 WHERE id = 1"},
        {"supplier accounts", "UPDATE ghsyfyt SET wfje = wfje + 1 WHERE id = 1"},
        {"purchase documents, ledger rows", "UPDATE thd SET ghs = '' WHERE id = (SELECT min(id) FROM thd)"},
        {"purchase documents, ledger rows",
         "UPDATE ghsytkinfo SET ghs = '不存在的供货商' WHERE id = (SELECT min(id) FROM ghsytkinfo)"},
        {"purchase documents, ledger rows", "UPDATE spzhd SET ghs = '' WHERE id = (SELECT max(id) FROM spzhd)"},
        {"the purchase ledger", "UPDATE spzhd SET sl = -sl WHERE id = 1"},
        {"document numbers",
         "UPDATE xfxx SET xfid = substr(xfid, 1, 10) || '0999' WHERE id = (SELECT max(id) FROM xfxx)"},
        {"redemption lines", "UPDATE jifen SET zjf = zjf + 10000 WHERE ID = 1"},
        {"bills fall between", "UPDATE hyxx SET dqrq = bkrq WHERE hykh = (SELECT hykh FROM xfxx WHERE hykh <> '0000' "
                               "ORDER BY id DESC LIMIT 1)"},
    };
    const QString source = QString::fromStdString(mainFileOf(*dir));
    for (const Fault &fault : faults) {
        SCOPED_TRACE(fault.rule);
        // A new directory per fault, so that one fault cannot make the rule of the next one fire.
        QTemporaryDir copyDir;
        const QString copy = QDir(copyDir.path()).filePath(QStringLiteral("zvmember.db"));
        // The main file alone is enough, because generation ends with a WAL checkpoint that moves
        // the rows into it.
        ASSERT_TRUE(QFile::copy(source, copy));
        {
            SqliteFile db(copy.toStdString());
            db.exec(fault.breakIt);
            // A statement that matched no row would leave the copy intact, and the failure would
            // then wrongly point at the rule. The scope also closes the file before CheckShop
            // reads it.
            ASSERT_EQ(sqlite3_changes(db.handle()), 1) << fault.breakIt;
        }
        // If no rule name starts with the text, the loop body does not run at all; this flag turns
        // a renamed rule into a failure.
        bool seen = false;
        for (const RuleOutcome &o : CheckShop(copy.toStdString(), 1, fault.rule)) {
            seen = true;
            EXPECT_EQ(o.error, "");
            EXPECT_GT(o.violations, 0) << "not reported: " << fault.breakIt;
        }
        EXPECT_TRUE(seen) << "no rule named " << fault.rule;
    }
}

TEST(GenerateShopRuns, TheSameSeedGivesTheSameShopAndAnotherSeedAnother)
{
    QTemporaryDir a, b, c;
    generate(a, 0.0005, 11);
    generate(b, 0.0005, 11);
    generate(c, 0.0005, 12);
    // Folds bills, member names and balances, goods costs and stock, and the log sentences into
    // one text, so a difference in any of these shows up in a single comparison.
    const char *const digest = "SELECT (SELECT sum(xfje) || '/' || count(*) FROM xfxx) || '|' || "
                               "(SELECT group_concat(hyxm || hyjf || knye_cs, ',') FROM hyxx) || '|' || "
                               "(SELECT sum(cbj) || '/' || sum(kcsl) FROM kcxx) || '|' || "
                               "(SELECT group_concat(rzsx, ',') FROM rzinfo)";
    auto digestOf = [&](const QTemporaryDir &dir) {
        SqliteFile db(mainFileOf(dir), SQLITE_OPEN_READONLY);
        Statement s = db.prepare(digest);
        return s.step() ? s.columnText(0) : std::string();
    };
    EXPECT_EQ(digestOf(a), digestOf(b));
    EXPECT_NE(digestOf(a), digestOf(c));
}

// Every purchase return goes back to a supplier, as every receipt comes from
// one: no shop of these seeds holds a document, payment, refund or account
// row of a supplier that is not in the supplier list.
TEST(GenerateShopRuns, EveryPurchaseDocumentNamesASupplierThatExists)
{
    // At this scale a shop has five suppliers, the least the generator plans, and ten purchase
    // returns, enough to exercise the rule with each seed.
    for (const std::uint64_t seed : {1, 5, 7}) {
        SCOPED_TRACE(seed);
        QTemporaryDir dir;
        generate(dir, 0.005, seed);
        const std::vector<RuleOutcome> outcomes = CheckShop(mainFileOf(dir), 5, "purchase documents, ledger rows");
        // Stops here if the name matches no rule or several, before the first element is read.
        ASSERT_EQ(outcomes.size(), 1u);
        std::string rows;
        for (const std::string &row : outcomes[0].samples)
            rows += "\n    " + row;
        EXPECT_EQ(outcomes[0].error, "");
        EXPECT_EQ(outcomes[0].violations, 0) << rows;
    }
}

TEST(GenerateShopRuns, RefusesToWriteOverAnExistingFileOrAnOddScale)
{
    QTemporaryDir dir;
    QFile existing(QDir(dir.path()).filePath(QStringLiteral("zvmember.db")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();
    EXPECT_THROW(generate(dir, 0.001, 1), std::runtime_error);
    // Still the four bytes of "mine": the refusal comes before anything is written.
    EXPECT_EQ(existing.size(), 4);
    // An empty directory, so that the scale is the only thing left to refuse.
    QTemporaryDir other;
    EXPECT_THROW(generate(other, 0, 1), std::runtime_error);
    EXPECT_THROW(generate(other, -1, 1), std::runtime_error);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt looks for its SQL driver plugins through the application object, so it must exist before
    // the tests open a database.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
