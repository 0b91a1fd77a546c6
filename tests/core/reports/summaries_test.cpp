#include "../counter/billfixture.h"
#include "app/maintenance.h"
#include "goods/goodsrecord.h"
#include "members/cardtransfer.h"
#include "members/memberdeletion.h"
#include "points/recharge.h"
#include "reports/consumptionqueries.h"
#include "reports/rankings.h"
#include "reports/summaries.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

// The sums kept per key are changed by the writers' own statements through
// the triggers: after each writer of a scripted day every summary table
// equals a fresh sum of its rows, and the all-time lists read from them equal
// the lists summed from the lines.

using namespace zv;
using namespace zv::reports;
using zv::test::cur;
using zv::test::rowsOf;

namespace
{

class SummaryTables : public zv::test::BillTest
{
protected:
    void SetUp() override
    {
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

    static QString number(int n) { return QStringLiteral("XF2024031500%1").arg(n, 2, 10, QLatin1Char('0')); }

    // Every summary table against its rows, and every all-time list against the one summed from the lines.
    void expectSumsOfTheRows()
    {
        EXPECT_EQ(SummaryMismatches(db()), QStringList());
        for (RankingKind kind : {RankingKind::GoodsSold, RankingKind::MemberSpending, RankingKind::GoodsRedeemed,
                                 RankingKind::MemberRedemption, RankingKind::MemberRecharge})
            for (int places : {1, 2, 3, 10}) {
                SCOPED_TRACE(::testing::Message() << static_cast<int>(kind) << " top " << places);
                const criteria::SqlText kept = RankingStatement(kind, places);
                const criteria::SqlText lines = RankingLinesStatement(kind, places);
                EXPECT_EQ(rows(kept.sql, kept.binds), rows(lines.sql, lines.binds));
            }
        for (SummaryList list : {SummaryList::Goods, SummaryList::Categories}) {
            const QString order = list == SummaryList::Goods ? QStringLiteral(") order by spid, spmc, lb_name")
                                                             : QStringLiteral(") order by lb_name");
            EXPECT_EQ(
                rows(QStringLiteral("select * from (") + criteria::compose(SummaryListStatement(list), {}).sql + order,
                     {}),
                rows(QStringLiteral("select * from (") + criteria::compose(SummaryLinesStatement(list), {}).sql + order,
                     {}));
        }
    }

    void redeem(const QString &jfid, const QString &hykh, const QString &spid, qint64 sl, const char *zjf)
    {
        // A line is pending (no jfid) until its batch is saved, as the redemption writes it.
        const QString batch = QStringLiteral("B") + spid + hykh;
        runQuery(db(),
                 QStringLiteral("insert into jifen (jfid, hykh, spid, spmc, jf, sl, zjf, jfid_bak) values "
                                "('', '', ?, ?, 0, ?, ?, ?)"),
                 {spid, QStringLiteral("礼品") + spid, sl, cur(zjf).toDb(), batch});
        EXPECT_EQ(SummaryMismatches(db()), QStringList());
        if (!jfid.isEmpty())
            runQuery(db(), QStringLiteral("update jifen set jfid=?, hykh=?, czy=? where jfid_bak=?"),
                     {jfid, hykh, operatorName(), batch});
    }
};

} // namespace

TEST_F(SummaryTables, EveryWriterKeepsTheSumsOfItsRows)
{
    const QList<std::pair<const char *, std::function<void()>>> steps = {
        {"sales",
         [&] {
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
             for (const char *amount : {"100", "30"}) {
                 points::RechargeInput in;
                 in.hykh = QStringLiteral("M1");
                 in.amount = QString::fromLatin1(amount);
                 in.standard = QStringLiteral("不积分");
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
             redeem(QString(), QStringLiteral("M2"), QStringLiteral("L2"), 9, "900");
         }},
        {"a goods item renamed and moved to no category",
         [&] {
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
             DataClearRequest r;
             for (ClearItem item : {ClearItem::Consumption, ClearItem::Recharges, ClearItem::PointsRedemption}) {
                 r.tick(item);
                 r.setRange(item, QDate(2000, 1, 1), QDate(2100, 1, 1));
             }
             ClearSelectedData(db(), r, operatorName());
         }},
    };
    for (const auto &[what, step] : steps) {
        SCOPED_TRACE(what);
        step();
        expectSumsOfTheRows();
    }
    for (const QString &table : summaryTableNames())
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 0) << table.toStdString();
}

// The kept sums hold what sum() gives: NULL while no row sets a column that
// may be unset, the count of the rows that do, and no row for a key whose
// last row is gone.
TEST_F(SummaryTables, UnsetAmountsSumAsSumDoes)
{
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
    bill("B1", "M1", nullptr, nullptr);
    EXPECT_EQ(rowsOf(db(), kept), QStringList{"M1|1|<null>|0|<null>|0|<null>|0"});
    bill("B2", "M1", "5", nullptr);
    bill("B3", "m1", "-2", "3");
    EXPECT_EQ(rowsOf(db(), kept), QStringList{"M1|3|30000|2|30000|1|<null>|0"});
    runQuery(db(), QStringLiteral("update xfxx set xj=NULL, hykh='M2' where xfid='B3'"));
    EXPECT_EQ(rowsOf(db(), kept), (QStringList{"M1|2|50000|1|<null>|0|<null>|0", "M2|1|-20000|1|<null>|0|<null>|0"}));
    runQuery(db(), QStringLiteral("delete from xfxx where xfid in ('B1', 'B2')"));
    EXPECT_EQ(rowsOf(db(), kept), QStringList{"M2|1|-20000|1|<null>|0|<null>|0"});
    EXPECT_EQ(SummaryMismatches(db()), QStringList());

    // A sum changed behind the triggers' back is found.
    runQuery(db(), QStringLiteral("update xfxx_hz set xfje=xfje+1"));
    EXPECT_EQ(SummaryMismatches(db()), QStringList{"xfxx_hz"});
    RebuildSummaries(db());
    EXPECT_EQ(SummaryMismatches(db()), QStringList());
    runQuery(db(), QStringLiteral("insert into chongzhi_hz (hykh, n, czje) values ('X', 1, 0)"));
    EXPECT_EQ(SummaryMismatches(db()), QStringList{"chongzhi_hz"});
}

// A failed save leaves the sums as they were with its rows.
TEST_F(SummaryTables, AFailedSaveLeavesTheSums)
{
    sell(QStringLiteral("M1"), {{QStringLiteral("00123"), 2}}, "25", "10", number(1));
    const QStringList before = rowsOf(db(), QStringLiteral("select * from xfsp_hz order by id"));
    enter({{QStringLiteral("T10"), 3}}, "1", "10", number(2));
    failOn(QStringLiteral("before insert on xfxx"));
    EXPECT_ANY_THROW(save(sale(QStringLiteral("M1"), counter::Payment::Direct, "30", "10", number(2))));
    stopFailing();
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select * from xfsp_hz order by id")), before);
    expectSumsOfTheRows();
}
