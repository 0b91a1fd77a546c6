/*
 * Checks that the kept summary tables agree with the rows they sum, whatever changes those rows.
 * SummaryTables runs the writers one after another and compares after each; its other tests cover
 * NULL amounts, direct edits of a sum and a save that fails. SummariesBesideClearing loads a bulk
 * history and clears parts of it, to follow both ways a clearing can take and what a failure
 * halfway leaves behind. In both classes expectSumsOfTheRows() is the final judge, and it only
 * reads, so it can be called after any step.
 */
#include "../counter/billfixture.h"
#include "core/app/maintenance.h"
#include "core/goods/goodsrecord.h"
#include "core/members/cardtransfer.h"
#include "core/members/memberdeletion.h"
#include "core/points/recharge.h"
#include "core/reports/consumptionqueries.h"
#include "core/reports/rankings.h"
#include "core/reports/summaries.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

// The sums kept per key are changed by the writers' own statements through
// the triggers: after each writer of a scripted day every summary table
// equals a fresh sum of its rows, and the all-time lists read from them equal
// the lists summed from the lines.

namespace summaries_test
{

using namespace zv;
using namespace zv::reports;
using zv::test::cur;
using zv::test::rowsOf;

namespace
{

// The inherited fixture supplies the database, the selling helpers and the failure injection; this
// class adds the members and the comparison its tests repeat.
class SummaryTables : public zv::test::BillTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the inserts below use its database. Categories 3
        // and 7 are the ones addHistory() later gives its lines. M2 is a discount card and M3 a
        // count card, so that the writers meet different card types.
        BillTest::SetUp();
        runQuery(db(), QStringLiteral("insert into splb (id, pid, lb_name) values (3, -1, '乳品'), (7, -1, '杂货')"));
        addMember({.hykh = QStringLiteral("M1"), .hyxm = QStringLiteral("甲"), .balance = QStringLiteral("500")});
        addMember({.hykh = QStringLiteral("M2"), .hyxm = QStringLiteral("乙"), .hyklx = QStringLiteral("折扣卡")});
        addMember({.hykh = QStringLiteral("M3"),
                   .hyxm = QStringLiteral("丙"),
                   .hyklx = QStringLiteral("计次卡"),
                   .balance = QStringLiteral("10")});
        addMember({.hykh = QStringLiteral("M4"), .hyxm = QStringLiteral("丁"), .balance = QStringLiteral("80")});
    }

    // Every row of a statement as "cell|cell" text.
    QStringList rows(const QString &sql, const QVariantList &binds) { return zv::test::rowsOf(db(), sql, binds); }

    // Pads to two digits, so number(1) is XF202403150001. Numbers from 100 on would make a longer
    // text.
    static QString number(int n) { return QStringLiteral("XF2024031500%1").arg(n, 2, 10, QLatin1Char('0')); }

    // Every summary table against its rows, and every all-time list against the one summed from the lines.
    void expectSumsOfTheRows()
    {
        // SummaryMismatches() names the tables that differ from a fresh sum, so an empty list
        // means that they agree.
        EXPECT_EQ(SummaryMismatches(db()), QStringList());
        // Short lists matter as much as long ones: with 1, 2 or 3 places a tie can fall on the
        // cut, and both statements must then keep the same row.
        for (RankingKind kind : {RankingKind::GoodsSold, RankingKind::MemberSpending, RankingKind::GoodsRedeemed,
                                 RankingKind::MemberRedemption, RankingKind::MemberRecharge})
            for (int places : {1, 2, 3, 10}) {
                SCOPED_TRACE(::testing::Message() << static_cast<int>(kind) << " top " << places);
                const criteria::SqlText kept = RankingStatement(kind, places);
                const criteria::SqlText lines = RankingLinesStatement(kind, places);
                // The rows are compared in the order each statement returns them, so a different
                // order among equal sums fails too.
                EXPECT_EQ(rows(kept.sql, kept.binds), rows(lines.sql, lines.binds));
            }
        for (SummaryList list : {SummaryList::Goods, SummaryList::Categories}) {
            const QString order = list == SummaryList::Goods ? QStringLiteral(") order by spid, spmc, lb_name")
                                                             : QStringLiteral(") order by lb_name");
            // The outer select fixes the order, so only the content of the two lists has to match.
            // The bracket opened here is closed by the text in order, and the empty criteria leave
            // the list unrestricted.
            EXPECT_EQ(
                rows(QStringLiteral("select * from (") + criteria::compose(SummaryListStatement(list), {}).sql + order,
                     {}),
                rows(QStringLiteral("select * from (") + criteria::compose(SummaryLinesStatement(list), {}).sql + order,
                     {}));
        }
    }

    // Writes a redemption in two statements, as a pending line and then its completion, and checks
    // the sums in between as well. The batch text, such as BL1M1, links the two: the update finds
    // its line by it, so a second call with the same spid and hykh would also rewrite the earlier
    // line.
    void redeem(const QString &jfid, const QString &hykh, const QString &spid, qint64 sl, const char *zjf)
    {
        // A line is pending (no jfid) until its batch is saved, as the redemption writes it.
        const QString batch = QStringLiteral("B") + spid + hykh;
        runQuery(db(),
                 QStringLiteral("insert into jifen (jfid, hykh, spid, spmc, jf, sl, zjf, jfid_bak) values "
                                "('', '', ?, ?, 0, ?, ?, ?)"),
                 {spid, QStringLiteral("礼品") + spid, sl, cur(zjf).toDb(), batch});
        EXPECT_EQ(SummaryMismatches(db()), QStringList());
        // An empty jfid leaves the line pending; its hykh stays empty as well, and the card
        // appears only in the batch text.
        if (!jfid.isEmpty())
            runQuery(db(), QStringLiteral("update jifen set jfid=?, hykh=?, czy=? where jfid_bak=?"),
                     {jfid, hykh, operatorName(), batch});
    }
};

} // namespace

TEST_F(SummaryTables, EveryWriterKeepsTheSumsOfItsRows)
{
    // The order matters: later steps change what earlier ones wrote. Bills 1 and 2 must exist
    // before they are re-pointed and deleted, and M4 needs its sale, transfer and redemption
    // before it is deleted with its history.
    const QList<std::pair<const char *, std::function<void()>>> steps = {
        {"sales",
         [&] {
             // The total follows from the goods: 2 x 12.5 + 3 x 10 = 55. The other sales of these
             // goods use the same prices.
             sell(QStringLiteral("M1"), {{QStringLiteral("00123"), 2}, {QStringLiteral("T10"), 3}}, "55", "10",
                  number(1));
             sell(QStringLiteral("M2"), {{QStringLiteral("T10"), 3}, {QStringLiteral("6901234567890"), 1}}, "31.5",
                  "10", number(2));
             sell(QStringLiteral("M4"), {{QStringLiteral("00123"), 1}}, "12.5", "10", number(3));
         }},
        {"a return",
         [&] {
             enterReturn({QStringLiteral("00123")}, "1", "10", number(4));
             saveReturn(memberReturn(QStringLiteral("M1"), counter::RefundWay::Cash, "12.5", "10", number(4)));
         }},
        {"a count card's uses", [&] { saveUse(countUse(QStringLiteral("M3"), "2", "1", number(5))); }},
        {"a bill re-pointed",
         [&] {
             counter::BillRepoint edit;
             edit.xfid = number(1);
             edit.standard = QStringLiteral("不积分");
             edit.cashier = operatorName();
             counter::RepointBill(db(), edit, operatorName());
         }},
        {"a bill deleted", [&] { counter::DeleteBill(db(), number(2), operatorName()); }},
        {"recharges and a transfer",
         [&] {
             // Two recharges of one card, so that its sum has to grow from an existing value and
             // not just be inserted.
             for (const char *amount : {"100", "30"}) {
                 points::RechargeInput in;
                 in.hykh = QStringLiteral("M1");
                 in.amount = QString::fromLatin1(amount);
                 in.standard = QStringLiteral("不积分");
                 // A failed ASSERT leaves only this lambda; the loop over the steps still compares
                 // the sums and goes on.
                 ASSERT_TRUE(points::SaveRecharge(db(), in, operatorName()).saved());
             }
             members::TransferInput t;
             t.payerCard = QStringLiteral("M1");
             t.receiverCard = QStringLiteral("M4");
             t.amount = QStringLiteral("40");
             t.limit = cur("1000");
             ASSERT_TRUE(members::SaveTransfer(db(), t, operatorName()).saved());
         }},
        {"redemptions, one never completed",
         [&] {
             redeem(QStringLiteral("2024-03-15 10:00:00"), QStringLiteral("M1"), QStringLiteral("L1"), 2, "200");
             redeem(QStringLiteral("2024-03-15 11:00:00"), QStringLiteral("M4"), QStringLiteral("L1"), 1, "100");
             // This line stays pending to the end, so the later steps run with a row in jifen that
             // has no jfid.
             redeem(QString(), QStringLiteral("M2"), QStringLiteral("L2"), 9, "900");
         }},
        {"a goods item renamed and moved to no category",
         [&] {
             // T10 has been sold by now, so the kept list and the one from the lines must still
             // name and group those earlier sales alike.
             goods::GoodsForm f = goods::LoadGoodsForm(db(), QStringLiteral("T10"));
             f.spmc = QStringLiteral("十元杂货");
             f.lb.clear();
             goods::SaveGoods(db(), goods::GoodsEditMode::Modify, QStringLiteral("T10"), f, operatorName());
         }},
        {"a category deleted", [&] { runQuery(db(), QStringLiteral("delete from splb where id=3")); }},
        {"a member deleted with its history",
         [&] { members::DeleteMemberCascade(db(), QStringLiteral("M4"), operatorName(), folder()); }},
        {"data initialised",
         [&] {
             // The range spans a century, so the rows written by the steps above fall inside it
             // whatever date they carry.
             DataClearRequest r;
             for (ClearItem item : {ClearItem::Consumption, ClearItem::Recharges, ClearItem::PointsRedemption}) {
                 r.tick(item);
                 r.setRange(item, QDate(2000, 1, 1), QDate(2100, 1, 1));
             }
             ClearSelectedData(db(), r, operatorName());
         }},
    };
    for (const auto &[what, step] : steps) {
        // Names the step in the output, since the same comparison runs after each one.
        SCOPED_TRACE(what);
        step();
        expectSumsOfTheRows();
    }
    // Keys must disappear with their last row, so the tables end up empty and not full of zero
    // sums. A clearing keeps the pending redemption, so this also shows that such a line has no
    // part in the sums.
    for (const QString &table : summaryTableNames())
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 0) << table.toStdString();
}

// The kept sums hold what sum() gives: NULL while no row sets a column that
// may be unset, the count of the rows that do, and no row for a key whose
// last row is gone.
TEST_F(SummaryTables, UnsetAmountsSumAsSumDoes)
{
    // A null pointer stands for an unset amount and is bound as a typed NULL. czk is NULL in every
    // bill, so its sum must stay NULL throughout.
    auto bill = [&](const char *xfid, const char *hykh, const char *xfje, const char *xj) {
        runQuery(db(),
                 QStringLiteral("insert into xfxx (xfid, hykh, xfje, xj, czk, xfrq) values (?, ?, ?, ?, NULL, "
                                "'2024-03-15 10:00:00')"),
                 {QString::fromLatin1(xfid), QString::fromLatin1(hykh),
                  xfje ? cur(xfje).toDb() : QVariant(QMetaType(QMetaType::LongLong)),
                  xj ? cur(xj).toDb() : QVariant(QMetaType(QMetaType::LongLong))});
    };
    const QString kept =
        QStringLiteral("select hykh, n, xfje, xfje_n, xj, xj_n, czk, czk_n from xfxx_hz order by hykh");
    // One row with nothing set: n is 1, while each sum is NULL with a count of 0.
    bill("B1", "M1", nullptr, nullptr);
    EXPECT_EQ(rowsOf(db(), kept), QStringList{"M1|1|<null>|0|<null>|0|<null>|0"});
    bill("B2", "M1", "5", nullptr);
    // The card is written in lower case and still joins the key M1. The sum is 5 - 2 = 3, stored
    // as 30000, with two amounts set and one xj.
    bill("B3", "m1", "-2", "3");
    EXPECT_EQ(rowsOf(db(), kept), QStringList{"M1|3|30000|2|30000|1|<null>|0"});
    // One update both changes an amount and moves the row to another key. M1 loses the -2 and is
    // back at 50000 from one set amount; its xj returns to NULL and not to 0, because no row sets
    // it any more.
    runQuery(db(), QStringLiteral("update xfxx set xj=NULL, hykh='M2' where xfid='B3'"));
    EXPECT_EQ(rowsOf(db(), kept), (QStringList{"M1|2|50000|1|<null>|0|<null>|0", "M2|1|-20000|1|<null>|0|<null>|0"}));
    // Takes the last two rows of M1, and its key must go with them.
    runQuery(db(), QStringLiteral("delete from xfxx where xfid in ('B1', 'B2')"));
    EXPECT_EQ(rowsOf(db(), kept), QStringList{"M2|1|-20000|1|<null>|0|<null>|0"});
    EXPECT_EQ(SummaryMismatches(db()), QStringList());

    // A sum changed behind the triggers' back is found.
    runQuery(db(), QStringLiteral("update xfxx_hz set xfje=xfje+1"));
    EXPECT_EQ(SummaryMismatches(db()), QStringList{"xfxx_hz"});
    // Mends the altered sum first, so that the next check can name chongzhi_hz alone.
    RebuildSummaries(db());
    EXPECT_EQ(SummaryMismatches(db()), QStringList());
    // A key without any rows behind it must be found even though its sum is 0.
    runQuery(db(), QStringLiteral("insert into chongzhi_hz (hykh, n, czje) values ('X', 1, 0)"));
    EXPECT_EQ(SummaryMismatches(db()), QStringList{"chongzhi_hz"});
}

// A failed save leaves the sums as they were with its rows.
TEST_F(SummaryTables, AFailedSaveLeavesTheSums)
{
    // A saved sale first, so that the snapshot holds sums that a failed save could spoil.
    sell(QStringLiteral("M1"), {{QStringLiteral("00123"), 2}}, "25", "10", number(1));
    const QStringList before = rowsOf(db(), QStringLiteral("select * from xfsp_hz order by id"));
    enter({{QStringLiteral("T10"), 3}}, "1", "10", number(2));
    // The failure strikes as the bill itself is inserted, so anything the same save wrote before
    // that has to be taken back, the sums included.
    failOn(QStringLiteral("before insert on xfxx"));
    EXPECT_ANY_THROW(save(sale(QStringLiteral("M1"), counter::Payment::Direct, "30", "10", number(2))));
    stopFailing();
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select * from xfsp_hz order by id")), before);
    expectSumsOfTheRows();
}

// ---- data clearing ----

namespace
{

// Adds a history large enough for a clearing to sum afresh, and snapshots that show whether rows,
// sums and trigger texts are back as they were.
class SummariesBesideClearing : public SummaryTables
{
protected:
    // Bills of two lines each, recharges and saved redemption lines of one
    // day, n of each, spread over the members, written as the writers store them.
    void addHistory(const QString &day, int n, const QString &prefix)
    {
        // Card W has no member row from SetUp, so the sums also carry a key without a member.
        // Cards rotate with i, so 300 bills give 75 to each.
        const QStringList cards{QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("M4"), QStringLiteral("W")};
        // The rows are written in one transaction and become permanent only at the commit below.
        Transaction tx(db());
        for (int i = 0; i < n; ++i) {
            const QString moment =
                day + QStringLiteral(" %1:%2:00").arg(8 + i / 60 % 12).arg(i % 60, 2, 10, QLatin1Char('0'));
            const QString card = cards.at(i % cards.size());
            const QString xfid = prefix + QString::number(i);
            // Every third bill is paid through xj and the others through czk, with the unused
            // column NULL. Row 5, for example, belongs to M2 and has xj NULL and czk 30005.
            runQuery(
                db(),
                QStringLiteral("insert into xfxx (xfid, hykh, xfje, xj, czk, xfrq, czy) values (?, ?, ?, ?, ?, ?, ?)"),
                {xfid, card, qint64(30000 + i), i % 3 == 0 ? QVariant(qint64(30000 + i)) : QVariant(),
                 i % 3 == 0 ? QVariant() : QVariant(qint64(30000 + i)), moment, operatorName()});
            // Both goods appear under category 3 for even i and 7 for odd i, so one spid has lines
            // in two categories. For row 5 that means lbid 7, sl 2 and sdjf 0.
            for (const char *spid : {"00123", "T10"})
                runQuery(db(),
                         QStringLiteral("insert into xfsp (xfid, xfrq, hykh, spid, spmc, lbid, sl, hjje, sdjf) values "
                                        "(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {xfid, moment, card, QString::fromLatin1(spid),
                          QStringLiteral("商品") + QString::fromLatin1(spid), i % 2 == 0 ? 3 : 7, 1 + i % 4,
                          qint64(15000), qint64(i % 5)});
            // Odd rows leave yhje NULL, so unset amounts are among the summed recharges.
            runQuery(db(), QStringLiteral("insert into chongzhi (czid, hykh, czje, yhje, czy) values (?, ?, ?, ?, ?)"),
                     {moment, card, qint64(100000), i % 2 == 0 ? QVariant(qint64(5000)) : QVariant(), operatorName()});
            // These lines are complete from the start, unlike those of redeem(), so a clearing can
            // take them by their moment.
            runQuery(db(),
                     QStringLiteral("insert into jifen (jfid, hykh, spid, spmc, jf, sl, zjf, czy, jfid_bak) values "
                                    "(?, ?, 'L1', '礼品L1', 100, 1, 1000000, ?, ?)"),
                     {moment, card, operatorName(), xfid});
        }
        // A redemption never completed stays whatever the range.
        runQuery(db(),
                 QStringLiteral("insert into jifen (jfid, hykh, spid, spmc, jf, sl, zjf, jfid_bak) values "
                                "('', '', 'L2', '礼品L2', 100, 2, 2000000, ?)"),
                 {prefix + QStringLiteral("P")});
        tx.commit();
    }

    QStringList triggers()
    {
        // Includes the SQL text, so a trigger that was dropped and created again with other
        // wording counts as changed.
        return rowsOf(db(), QStringLiteral("select name, sql from sqlite_master where type='trigger' order by name"));
    }

    // The stored rows, the kept sums and the triggers, by table.
    QMap<QString, QString> state()
    {
        // Whole rows are kept as text in rowid order, so a row deleted and put back elsewhere in
        // the order would show. rzinfo is included, so a row written there by a clearing that then
        // fails would show too.
        QMap<QString, QString> out{{QStringLiteral("triggers"), triggers().join(QLatin1Char('\n'))}};
        for (const char *t : {"xfxx", "xfsp", "chongzhi", "jifen", "xfsp_hz", "xfxx_hz", "jifen_sphz", "jifen_hyhz",
                              "chongzhi_hz", "rzinfo"})
            out.insert(QString::fromLatin1(t),
                       rowsOf(db(), QStringLiteral("select * from %1 order by rowid").arg(QString::fromLatin1(t)))
                           .join(QLatin1Char('\n')));
        return out;
    }

    void expectState(const QMap<QString, QString> &before)
    {
        const QMap<QString, QString> now = state();
        // Compares with EXPECT_TRUE and prints only the first 2000 characters of a table that
        // differs; EXPECT_EQ would print both full texts.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_TRUE(now.value(it.key()) == it.value()) << it.key().toStdString() << " differs:\n"
                                                           << now.value(it.key()).left(2000).toStdString();
    }

    static DataClearRequest request(std::initializer_list<ClearItem> items, QDate from, QDate to)
    {
        DataClearRequest r;
        for (ClearItem item : items) {
            r.tick(item);
            r.setRange(item, from, to);
        }
        return r;
    }

    // After a clearing the triggers keep the sums again: a sale, a recharge
    // and a redemption later, every table equals a fresh sum of its rows.
    void expectTriggersAtWork()
    {
        // Bill 60 lies well above the numbers used elsewhere. A test that calls this again must
        // clear the bill first, as the loop over the clearing cases does.
        sell(QStringLiteral("M1"), {{QStringLiteral("00123"), 2}, {QStringLiteral("T10"), 1}}, "35", "10", number(60));
        points::RechargeInput in;
        in.hykh = QStringLiteral("M1");
        in.amount = QStringLiteral("20");
        in.standard = QStringLiteral("不积分");
        ASSERT_TRUE(points::SaveRecharge(db(), in, operatorName()).saved());
        redeem(QStringLiteral("2024-03-15 12:00:00"), QStringLiteral("M1"), QStringLiteral("L1"), 1, "100");
        expectSumsOfTheRows();
    }
};

const QDate Always(2000, 1, 1);
const QDate Ever(2100, 1, 1);

} // namespace

// A clearing of many summed rows sums their tables afresh beside the
// triggers; one of a few takes the rows out through the triggers. Either way
// the rows go, the triggers are as before and keep the sums afterwards.
TEST_F(SummariesBesideClearing, BigAndSmallClearingsKeepTheSumsAndTheTriggers)
{
    struct Case {
        const char *what;
        std::vector<ClearItem> items;
        QDate from, to;
        QStringList summedAfresh; // the tables summed afresh
    };
    const QStringList all = summaryTableNames();
    // The February rows are 5 of 305, few enough to go out through the triggers. The other cases
    // take much larger shares, and then only the tables belonging to the ticked items are summed
    // afresh.
    const Case cases[] = {
        {"a few bills", {ClearItem::Consumption}, QDate(2023, 2, 1), QDate(2023, 2, 28), {}},
        {"a few of each",
         {ClearItem::Consumption, ClearItem::Recharges, ClearItem::PointsRedemption},
         QDate(2023, 2, 1),
         QDate(2023, 2, 28),
         {}},
        {"every bill", {ClearItem::Consumption}, Always, Ever, {"xfsp_hz", "xfxx_hz"}},
        {"the big day's bills",
         {ClearItem::Consumption},
         QDate(2023, 1, 10),
         QDate(2023, 1, 10),
         {"xfsp_hz", "xfxx_hz"}},
        {"every recharge", {ClearItem::Recharges}, Always, Ever, {"chongzhi_hz"}},
        {"every redemption", {ClearItem::PointsRedemption}, Always, Ever, {"jifen_sphz", "jifen_hyhz"}},
        {"all three", {ClearItem::Consumption, ClearItem::Recharges, ClearItem::PointsRedemption}, Always, Ever, all},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every round starts from the same 305 bills, because the end of the loop empties the
        // tables again.
        addHistory(QStringLiteral("2023-01-10"), 300, QStringLiteral("BIG"));
        addHistory(QStringLiteral("2023-02-10"), 5, QStringLiteral("FEW"));
        expectSumsOfTheRows();
        const QStringList before = triggers();
        const QString from = c.from.toString(QStringLiteral("yyyy-MM-dd"));
        const QString to = c.to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
        // Counted before the clearing, so that both a ticked and an unticked case have an expected
        // number afterwards.
        const qint64 bills = value(QStringLiteral("select count(*) from xfxx")).toLongLong();
        const qint64 billsGoing =
            value(QStringLiteral("select count(*) from xfxx where xfrq between '%1' and '%2'").arg(from, to))
                .toLongLong();
        // A sum gone wrong behind the triggers' back stays wrong under them
        // and is mended by a fresh sum: it tells the two ways apart.
        for (const QString &t : all)
            runQuery(db(), QStringLiteral("update %1 set n=n+1000").arg(t));

        DataClearRequest r;
        for (ClearItem item : c.items) {
            r.tick(item);
            r.setRange(item, c.from, c.to);
        }
        ClearSelectedData(db(), r, operatorName());

        // Tables left to the triggers, or not touched at all, keep their 1000 too many. In the
        // first case M1 has 77 bills and a kept n of 1077; its two February bills go, which leaves
        // 1075 against 75 real rows. The names are gathered in the order of summaryTableNames(),
        // which the comparison depends on.
        QStringList stillWrong;
        for (const QString &t : all)
            if (!c.summedAfresh.contains(t))
                stillWrong << t;
        EXPECT_EQ(SummaryMismatches(db()), stillWrong);
        const bool billsTicked = std::find(c.items.begin(), c.items.end(), ClearItem::Consumption) != c.items.end();
        // Without Consumption ticked, the number of bills must not change.
        EXPECT_EQ(value(QStringLiteral("select count(*) from xfxx")).toLongLong(),
                  billsTicked ? bills - billsGoing : bills);
        // Bills and their lines have to go together, so no line may be left without its bill.
        EXPECT_EQ(value(QStringLiteral("select count(*) from xfsp where xfid not in (select xfid from xfxx)")).toInt(),
                  0);
        // One pending line from each of the two addHistory() calls, kept even when redemptions are
        // cleared over all dates.
        EXPECT_EQ(value(QStringLiteral("select count(*) from jifen where jfid=''")).toInt(), 2);
        EXPECT_EQ(triggers(), before);

        // Removes the 1000 still standing in some tables, since the next check expects no mismatch
        // at all.
        RebuildSummaries(db());
        expectTriggersAtWork();
        // Clears what this round left, including bill 60, so that the next round can write the
        // same numbers again.
        ClearSelectedData(
            db(), request({ClearItem::Consumption, ClearItem::Recharges, ClearItem::PointsRedemption}, Always, Ever),
            operatorName());
        // A clearing keeps pending lines, so they are removed directly; otherwise the next round
        // would count 4 instead of 2.
        runQuery(db(), QStringLiteral("delete from jifen"));
    }
}

// A failure anywhere in a clearing of many summed rows, with the triggers
// dropped or the tables half summed, leaves rows, sums and triggers as before.
TEST_F(SummariesBesideClearing, AFailureInTheMiddleLeavesRowsSumsAndTriggers)
{
    struct Case {
        const char *failure;
        QString message; // the step's; empty: a failure after the steps
    };
    // The failures fall at different depths: while rows are deleted, while fresh sums are
    // inserted, and after the three steps, where no step message applies.
    const Case cases[] = {
        {"before delete on jifen", QStringLiteral("会员积分兑换数据清除失败！")},
        {"before insert on jifen_hyhz", QStringLiteral("会员积分兑换数据清除失败！")},
        {"before delete on xfsp", QStringLiteral("会员消费数据清除失败！")},
        {"before delete on xfxx", QStringLiteral("会员消费数据清除失败！")},
        {"before insert on xfxx_hz", QStringLiteral("会员消费数据清除失败！")},
        {"before insert on chongzhi_hz", QStringLiteral("会员充值数据清除失败！")},
        {"before insert on rzinfo", QString()},
    };
    addHistory(QStringLiteral("2023-01-10"), 300, QStringLiteral("BIG"));
    // These rows survive the clearing and are needed: with nothing left to sum, no insert into a
    // summary table would happen and the failures set on those inserts would never strike.
    addHistory(QStringLiteral("2023-02-10"), 5, QStringLiteral("FEW"));
    // The big day goes, the sums of the few rows that stay are written afresh.
    const DataClearRequest r = request({ClearItem::PointsRedemption, ClearItem::Consumption, ClearItem::Recharges},
                                       Always, QDate(2023, 1, 31));
    // Taken once for all cases. Each failed clearing must return to exactly this state, so every
    // case also starts from it.
    const QMap<QString, QString> before = state();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failure);
        failOn(QString::fromLatin1(c.failure));
        // A clearing that goes through despite the injected failure is itself an error, hence the
        // explicit failure after the call.
        try {
            ClearSelectedData(db(), r, operatorName());
            ADD_FAILURE() << "no failure";
        } catch (const DataClearStepFailed &e) {
            // The text names the step that failed, while the detail carries the database's own
            // message.
            EXPECT_EQ(e.text(), c.message);
            EXPECT_TRUE(e.detail().contains(QStringLiteral("injected failure")));
        } catch (const DbError &e) {
            // Meant for the rzinfo case alone; a step's failure arriving as a plain DbError fails
            // here, because its expected message is not empty.
            EXPECT_TRUE(c.message.isEmpty());
            EXPECT_TRUE(e.text().contains(QStringLiteral("injected failure")));
        }
        // The injected failure is lifted before the state is read, and before the next case sets
        // its own.
        stopFailing();
        expectState(before);
    }
    // After all these rolled back clearings, ordinary writers must still find working triggers.
    expectTriggersAtWork();
}

} // namespace summaries_test
