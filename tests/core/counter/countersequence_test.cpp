// A day at the counter with every kind of bill: recharges, sales, member
// returns, count-card uses, re-pointed and deleted bills in a scripted
// order. After every step the members' figures and the stock agree with the
// rows that record them.
#include "billfixture.h"
#include "core/points/recharge.h"

#include <gtest/gtest.h>

namespace countersequence_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::cur;

namespace
{

// Keeps its own small ledger beside the database. The script adds to it what recharges and sales
// report, and expectInvariants compares it with the stored figures, so an error in one step shows
// at that step and not at the end.
class CounterSequence : public zv::test::BillTest
{
protected:
    // What the bills cannot tell on their own. The balance stays as it was at the start, while the
    // other two amounts grow as the script runs.
    struct Opening {
        QString hykh;
        Currency balance;
        Currency reward;         // spend rewards credited so far
        Currency rechargePoints; // points earned by recharges
    };
    // The script uses positions: 0 is A, 1 is D and 2 is C. Keep that order when filling it.
    QList<Opening> members;
    // Must equal the stock really stored when the script begins, or the stock comparisons fail at
    // the first step.
    const QMap<QString, qint64> goodsOpening{{QStringLiteral("T10"), 1000}, {QStringLiteral("00123"), 100}};
    // Must match A's offer in the test. They turn credited rewards back into the spending they
    // used up: 15 credited is 15 / 5 = 3 rewards, which took 3 × 50 = 150.
    const Currency threshold = cur("50"), rewardEach = cur("5");

    // Hides the fixture's money(text) inside this class: here the first argument is a query with
    // one placeholder for the card. addMember still uses the fixture's own.
    Currency money(const QString &sql, const QString &hykh) const { return Currency::fromDb(value(sql, {hykh})); }
    qint64 whole(const QString &sql, const QString &hykh) const { return value(sql, {hykh}).toLongLong(); }

    void expectInvariants()
    {
        for (const Opening &m : members) {
            SCOPED_TRACE(m.hykh.toStdString());
            // For the count card, knye_cs, sjczje and xfje hold uses rather than money, so it
            // needs formulas of its own.
            const bool count = m.hykh == QStringLiteral("C");
            const Currency recharged =
                money(QStringLiteral("select coalesce(sum(sjczje),0) from chongzhi where hykh=?"), m.hykh);
            const Currency balance = money(QStringLiteral("select knye_cs from hyxx where hykh=?"), m.hykh);
            if (count) {
                // Uses left = uses recharged − uses taken.
                EXPECT_EQ(balance,
                          m.balance + recharged -
                              money(QStringLiteral("select coalesce(sum(xfje),0) from xfxx where hykh=?"), m.hykh));
                // A use larger than what is left has to be refused, so the remaining uses may
                // reach zero but not go below.
                EXPECT_GE(balance, Currency());
                // For this card xfcs counts uses, not bills: one bill taking 3 uses adds 3.
                // Dividing the raw amount by the scale makes it a whole number.
                EXPECT_EQ(whole(QStringLiteral("select xfcs from hyxx where hykh=?"), m.hykh),
                          money(QStringLiteral("select coalesce(sum(xfje),0) from xfxx where hykh=?"), m.hykh).raw() /
                              Currency::Scale);
            } else {
                // Only the part paid from the card, czk, lowers the balance; a refund to the card
                // must be stored as a negative czk for this to hold.
                EXPECT_EQ(balance,
                          m.balance + recharged -
                              money(QStringLiteral("select coalesce(sum(czk),0) from xfxx where hykh=?"), m.hykh) +
                              m.reward);
                // Sums sales and returns together, whereas the spending towards the next reward
                // further down takes only bills with a positive amount.
                EXPECT_EQ(money(QStringLiteral("select ljxf from hyxx where hykh=?"), m.hykh),
                          money(QStringLiteral("select coalesce(sum(xfje),0) from xfxx where hykh=?"), m.hykh));
                EXPECT_EQ(whole(QStringLiteral("select xfcs from hyxx where hykh=?"), m.hykh),
                          whole(QStringLiteral("select count(*) from xfxx where hykh=?"), m.hykh));
                // The spending towards the next reward: what the stored sales paid, less what rewards used up.
                EXPECT_EQ(
                    money(QStringLiteral("select ljxftoxj from hyxx where hykh=?"), m.hykh),
                    money(QStringLiteral("select coalesce(sum(xfje),0) from xfxx where hykh=? and xfje>0"), m.hykh) -
                        (m.hykh == QStringLiteral("A") ? threshold * (m.reward.raw() / rewardEach.raw()) : Currency()));
            }
            // Points: their history, and the bills' points plus the recharges'.
            const Currency points = money(QStringLiteral("select hyjf from hyxx where hykh=?"), m.hykh);
            // Points are derived in two independent ways, here from the history and below from
            // bills and recharges. Re-pointing or deleting a bill has to correct both.
            EXPECT_EQ(points, money(QStringLiteral("select coalesce(sum(jf),0) from hyjfinfo where hykh=?"), m.hykh));
            EXPECT_EQ(points, money(QStringLiteral("select coalesce(sum(sdjf),0) from xfxx where hykh=?"), m.hykh) +
                                  m.rechargePoints);
        }
        for (auto it = goodsOpening.begin(); it != goodsOpening.end(); ++it) {
            // A net figure: return lines must carry a negative quantity for it to agree with the
            // stock, which rises again on a return. Selling 3 of T10 and taking 1 back gives 2,
            // with 998 in stock.
            const qint64 sold =
                value(QStringLiteral("select coalesce(sum(sl),0) from xfsp where spid=?"), {it.key()}).toLongLong();
            EXPECT_EQ(value(QStringLiteral("select kcsl from kcxx where bh=?"), {it.key()}).toLongLong(),
                      it.value() - sold);
            EXPECT_EQ(value(QStringLiteral("select rksl from sprkinfo where spid=?"), {it.key()}).toLongLong(),
                      it.value() - sold);
            EXPECT_EQ(value(QStringLiteral("select xfsl from sprkinfo where spid=?"), {it.key()}).toLongLong(), sold);
        }
        // A bill's points must be the sum of its lines' points, also after re-pointing. Count-card
        // bills are left out.
        EXPECT_EQ(value(QStringLiteral("select count(*) from xfxx x where hykh<>'C' and sdjf<>(select "
                                       "coalesce(sum(sdjf),0) from xfsp s where s.xfid=x.xfid)"))
                      .toInt(),
                  0);
        // Finds lines whose bill is gone, as a deletion that forgot them would leave.
        EXPECT_EQ(value(QStringLiteral("select count(*) from xfsp s where not exists (select 1 from xfxx x where "
                                       "x.xfid=s.xfid)"))
                      .toInt(),
                  0);
        // Saving has to use up the pending lines; leftovers would show here. This is the fixture's
        // count function, as the flag of that name ended with the loop.
        EXPECT_EQ(count(QStringLiteral("tempxfsp")), 0);
    }

    // A bill of A or D still stored, picked by the script; empty when there is none.
    QString storedBill(quint32 pick) const
    {
        // The fixed order makes a given pick mean the same bill on each run.
        const QStringList all =
            zv::test::rowsOf(db(), QStringLiteral("select xfid from xfxx where hykh<>'C' order by id"));
        return all.isEmpty() ? QString() : all.at(static_cast<int>(pick % all.size()));
    }
};

} // namespace

// Runs 90 steps drawn from a fixed seed, so a failing step number can be reproduced.
TEST_F(CounterSequence, FiguresAgreeWithTheirRowsAfterEveryStep)
{
    addOffer(QStringLiteral("满50送5"), 1, "50", "5");
    // addOffer writes only the spending sort, so the count-card offer is inserted directly: paying
    // 100 gives 10 uses.
    runQuery(db(),
             QStringLiteral("insert into czjcset (yhmc,yhzl,yhzl_type,yhsm,yhl,ljxf,yhje_cs) values "
                            "('十次卡','计次卡',2,'缴费100元，可消费10次',0,?,?)"),
             {cur("100").toDb(), cur("10").toDb()});
    // Brings the stock of 00123 in line with goodsOpening; the receipt row below needs the same
    // figure.
    runQuery(db(), QStringLiteral("update kcxx set kcsl=100 where bh='00123'"));
    runQuery(db(), QStringLiteral("update sprkinfo set rksl=100 where spid='00123'"));
    addMember({.hykh = QStringLiteral("A"),
               .hyxm = QStringLiteral("甲"),
               .balance = QStringLiteral("100"),
               .offer = QStringLiteral("满50送5")});
    addMember({.hykh = QStringLiteral("D"), .hyxm = QStringLiteral("丙"), .hyklx = QStringLiteral("折扣卡")});
    addMember({.hykh = QStringLiteral("C"),
               .hyxm = QStringLiteral("丁"),
               .hyklx = QStringLiteral("计次卡"),
               .balance = QStringLiteral("5"),
               .offer = QStringLiteral("十次卡")});
    // The balances repeat those given to addMember above; change both together.
    members = {{QStringLiteral("A"), cur("100"), {}, {}},
               {QStringLiteral("D"), {}, {}, {}},
               {QStringLiteral("C"), cur("5"), {}, {}}};
    const QDateTime start(QDate(2024, 3, 15), QTime(9, 0, 0));

    quint32 seed = 20240316;
    const auto next = [&seed](quint32 n) {
        // The unsigned product wraps at 32 bits, which the generator relies on. The low bits of
        // such a generator repeat quickly, so the next line drops eight of them. Adding or
        // removing a draw anywhere changes all steps after it.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    QMap<QString, int> done;
    for (int step = 0; step < 90; ++step) {
        SCOPED_TRACE(step);
        // One second per step gives each step its own time and keeps the whole run on one day.
        Clock::setFixed(start.addSecs(step));
        const quint32 kind = next(7);
        // Drawn on each step, even for kinds that do not need it.
        const QString goodsMember = next(2) ? QStringLiteral("A") : QStringLiteral("D");
        const int at = goodsMember == QStringLiteral("A") ? 0 : 1;
        const QString number = NextDocumentNumber(db(), series::Bill, Clock::today());
        if (kind == 0) {
            const int who = next(2) ? 0 : 2;
            // Draws inside braces are evaluated left to right, so the script does not depend on
            // the compiler. C pays the 100 its offer asks for; A pays 10 to 59.
            const points::RechargeResult r = points::SaveRecharge(
                db(),
                points::RechargeInput{members[who].hykh,
                                      who == 2 ? QStringLiteral("100") : QString::number(10 + next(50)),
                                      next(2) ? QStringLiteral("10") : QStringLiteral("不积分"), QString(), false},
                operatorName());
            ASSERT_TRUE(r.saved()) << r.refusal->text.toStdString();
            members[who].rechargePoints += r.points;
            ++done[QStringLiteral("recharge")];
        } else if (kind == 1) {
            enter({{QStringLiteral("T10"), 1 + next(3)}}, "1", "10", number);
            if (next(2))
                enter({{QStringLiteral("00123"), 1}}, "0.9", "7", number);
            // Read before saving, because the figures come from the pending lines.
            const Currency due = ReadSaleFigures(db(), key(number), goodsMember).due;
            // Pays 1 too little, the exact sum or 1 too much. The cast comes before the
            // subtraction, as an unsigned 0 − 1 would wrap to a huge number.
            const Currency paid = due + Currency::fromInt(static_cast<int>(next(3)) - 1);
            const ConsumptionBill b =
                save(sale(goodsMember, Payment::Direct, paid.toShortest().toUtf8().constData(), "10", number));
            members[at].reward += b.reward;
            ++done[QStringLiteral("sale")];
        } else if (kind == 2) {
            enterReturn({QStringLiteral("T10"), QStringLiteral("00123")}, "0.9", next(2) ? "10" : "不扣积分", number);
            const Currency due = PendingTotal(db(), key(number));
            // D holds no stored value, so it gets cash. The second draw happens only for A, since
            // && stops early.
            const bool card = goodsMember == QStringLiteral("A") && next(2);
            const ReturnBill b = saveReturn(
                memberReturn(goodsMember, card ? RefundWay::Card : RefundWay::Cash,
                             (due - Currency::fromInt(next(2))).toShortest().toUtf8().constData(), "10", number));
            // The bill handed back must already carry the balance after the refund.
            EXPECT_EQ(b.member.knye_cs, money(QStringLiteral("select knye_cs from hyxx where hykh=?"), goodsMember));
            ++done[QStringLiteral("return")];
        } else if (kind == 3) {
            const Currency left = money(QStringLiteral("select knye_cs from hyxx where hykh=?"), QStringLiteral("C"));
            const qint64 n = 1 + next(3);
            if (Currency::fromInt(n) > left) {
                // With 2 uses left and 3 wanted the save must throw, and the invariants at the end
                // of the step then show whether the refused use changed anything.
                EXPECT_THROW(saveUse(countUse(QStringLiteral("C"), QByteArray::number(n).constData(), "2", number)),
                             UserError);
                ++done[QStringLiteral("use refused")];
            } else {
                saveUse(countUse(QStringLiteral("C"), QByteArray::number(n).constData(), next(2) ? "2" : "0", number));
                ++done[QStringLiteral("use")];
            }
        } else if (kind == 4 || kind == 5) {
            // With no bill stored yet the step ends early and skips the invariants, as nothing was
            // written to any bill.
            const QString xfid = storedBill(next(1000));
            if (xfid.isEmpty())
                continue;
            const char *standards[] = {"10", "3", "不积分", "7.5"};
            RepointBill(db(), BillRepoint{xfid, QString::fromUtf8(standards[next(4)]), QStringLiteral("乙"), {}},
                        operatorName());
            ++done[QStringLiteral("repoint")];
        } else {
            const QString xfid = storedBill(next(1000));
            if (xfid.isEmpty())
                continue;
            // The ledger's reward is left alone: a deleted sale does not take back what it earned.
            // The spending towards the next reward may therefore fall below zero.
            DeleteBill(db(), xfid, operatorName());
            ++done[QStringLiteral("delete")];
        }
        expectInvariants();
    }
    // Guards the script itself: if a change of seed or draws left a kind with fewer than three
    // runs, the test would prove little about it.
    for (const char *what : {"recharge", "sale", "return", "use", "repoint", "delete"})
        EXPECT_GT(done.value(QString::fromLatin1(what)), 2) << what;
    // Without at least one reward the reward terms in the invariants would stay zero and go
    // untested.
    EXPECT_GT(members[0].reward, Currency());
}

} // namespace countersequence_test
