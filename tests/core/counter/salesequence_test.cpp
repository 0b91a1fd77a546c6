// A day at the counter: sales by every payment path, recharges, transfers and
// spend rewards in a scripted order. After every step the member figures, the
// stock and the bills agree with the rows that record them.
#include "consumptionfixture.h"
#include "core/members/cardtransfer.h"
#include "core/points/recharge.h"

#include <gtest/gtest.h>

namespace salesequence_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::cur;

namespace
{

// Runs sixty scripted steps on three members and after each one recomputes balances, points,
// spending and stock from the recorded rows, to compare them with the stored figures. The members
// list starts with the opening balances and gains the rewards that saved sales report.
// expectInvariants() relies on that list and on goodsOpening, so both must match the database
// before the first step. A generator with a fixed seed picks the steps, so a failure repeats.
class SaleSequence : public zv::test::ConsumptionTest
{
protected:
    struct Opening {
        QString hykh;
        Currency balance;
        Currency reward; // rewards credited so far
    };
    QList<Opening> members;
    const QMap<QString, qint64> goodsOpening{{QStringLiteral("T10"), 1000}, {QStringLiteral("00123"), 100}};

    Currency sum(const QString &sql, const QString &hykh) const { return Currency::fromDb(value(sql, {hykh})); }

    void expectInvariants()
    {
        for (const Opening &m : members) {
            SCOPED_TRACE(m.hykh.toStdString());
            const Currency balance = sum(QStringLiteral("select knye_cs from hyxx where hykh=?"), m.hykh);
            const Currency credited =
                sum(QStringLiteral("select coalesce(sum(sjczje),0) from chongzhi where hykh=?"), m.hykh);
            const Currency byCard = sum(QStringLiteral("select coalesce(sum(czk),0) from xfxx where hykh=?"), m.hykh);
            // Opening 100, recharged 20, paid 50 by card and rewarded 5 must leave 75. Transfers
            // have no term of their own, so they must show in the summed rows.
            EXPECT_EQ(balance, m.balance + credited - byCard + m.reward);
            // Points, spending and visits have no opening term: a member starting above zero
            // without matching rows would fail.
            EXPECT_EQ(sum(QStringLiteral("select hyjf from hyxx where hykh=?"), m.hykh),
                      sum(QStringLiteral("select coalesce(sum(jf),0) from hyjfinfo where hykh=?"), m.hykh));
            EXPECT_EQ(sum(QStringLiteral("select ljxf from hyxx where hykh=?"), m.hykh),
                      sum(QStringLiteral("select coalesce(sum(xfje),0) from xfxx where hykh=?"), m.hykh));
            EXPECT_EQ(value(QStringLiteral("select xfcs from hyxx where hykh=?"), {m.hykh}).toLongLong(),
                      value(QStringLiteral("select count(*) from xfxx where hykh=?"), {m.hykh}).toLongLong());
        }
        for (auto it = goodsOpening.begin(); it != goodsOpening.end(); ++it) {
            const qint64 sold =
                value(QStringLiteral("select coalesce(sum(sl),0) from xfsp where spid=?"), {it.key()}).toLongLong();
            // With 5 of T10 sold, kcsl and rksl must both read 995 and xfsl 5.
            EXPECT_EQ(value(QStringLiteral("select kcsl from kcxx where bh=?"), {it.key()}).toLongLong(),
                      it.value() - sold);
            EXPECT_EQ(value(QStringLiteral("select rksl from sprkinfo where spid=?"), {it.key()}).toLongLong(),
                      it.value() - sold);
            EXPECT_EQ(value(QStringLiteral("select xfsl from sprkinfo where spid=?"), {it.key()}).toLongLong(), sold);
        }
        EXPECT_EQ(value(QStringLiteral("select count(*) from xfxx where coalesce(xj,0)+coalesce(czk,0)<>xfje")).toInt(),
                  0);
        EXPECT_EQ(value(QStringLiteral("select count(*) from xfxx x where sdjf<>(select coalesce(sum(sdjf),0) from "
                                       "xfsp s where s.xfid=x.xfid)"))
                      .toInt(),
                  0);
        EXPECT_EQ(count(QStringLiteral("tempxfsp")), 0);
    }
};

} // namespace

TEST_F(SaleSequence, FiguresAgreeWithTheirRowsAfterEveryStep)
{
    addOffer(QStringLiteral("满50送5"), 1, "50", "5");
    // Both tables are set, because each is compared with the 100 in goodsOpening.
    runQuery(db(), QStringLiteral("update kcxx set kcsl=100 where bh='00123'"));
    runQuery(db(), QStringLiteral("update sprkinfo set rksl=100 where spid='00123'"));
    addMember({.hykh = QStringLiteral("A"),
               .hyxm = QStringLiteral("甲"),
               .balance = QStringLiteral("100"),
               .offer = QStringLiteral("满50送5")});
    addMember({.hykh = QStringLiteral("B"), .hyxm = QStringLiteral("乙"), .balance = QStringLiteral("30")});
    addMember({.hykh = QStringLiteral("D"), .hyxm = QStringLiteral("丙"), .hyklx = QStringLiteral("折扣卡")});
    members = {
        {QStringLiteral("A"), cur("100"), {}}, {QStringLiteral("B"), cur("30"), {}}, {QStringLiteral("D"), {}, {}}};
    const QDateTime start(QDate(2024, 3, 15), QTime(9, 0, 0));

    quint32 seed = 20240315;
    const auto next = [&seed](quint32 n) {
        // Unsigned overflow wraps, which the generator relies on. The low bits repeat after few
        // draws, so they are shifted out. An extra draw anywhere changes all later steps.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(step);
        Clock::setFixed(start.addSecs(step));
        const quint32 kind = next(6);
        const int who = static_cast<int>(next(3));
        Opening &m = members[who];
        // A recharge drawn for D falls through to the last branch and becomes a direct sale.
        if (kind == 4 && m.hykh != QStringLiteral("D")) {
            // Braces evaluate left to right, so the amount, 10 to 59, is always drawn before the
            // points choice.
            const points::RechargeResult r = points::SaveRecharge(
                db(),
                points::RechargeInput{m.hykh, QString::number(10 + next(50)),
                                      next(2) ? QStringLiteral("10") : QStringLiteral("不积分"), QString(), false},
                operatorName());
            ASSERT_TRUE(r.saved()) << r.refusal->text.toStdString();
        } else if (kind == 5) {
            // With less than 5 on A the step does nothing, but the figures are still checked.
            const Currency limit = sum(QStringLiteral("select knye_cs from hyxx where hykh=?"), QStringLiteral("A"));
            if (limit >= cur("5")) {
                const members::TransferResult r = members::SaveTransfer(
                    db(), members::TransferInput{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("5"), limit},
                    operatorName());
                ASSERT_TRUE(r.saved()) << r.refusal->text.toStdString();
            }
        } else {
            // Both enter() calls share this number, so their lines belong to one bill.
            const QString number = NextDocumentNumber(db(), series::Bill, Clock::today());
            enter({{QStringLiteral("T10"), 1 + next(3)}}, "1", "10", number);
            if (next(2))
                enter({{QStringLiteral("00123"), 1}}, "0.9", "7", number);
            const Currency due = ReadSaleFigures(db(), key(number), m.hykh).due;
            // Checkout payments add 0 to 4 to the due. For direct ones the draw is cast to int
            // first, since an unsigned 0 − 1 would wrap.
            const Payment payment = kind == 0   ? Payment::CheckoutCash
                                    : kind == 1 ? Payment::CheckoutCard
                                                : Payment::Direct;
            // Direct sales are paid as due, a little more or a little less.
            const Currency paid = payment == Payment::Direct ? due + Currency::fromInt(static_cast<int>(next(3)) - 1)
                                                             : due + Currency::fromInt(next(5));
            const ConsumptionBill b = save(sale(m.hykh, payment, paid.toShortest().toUtf8().constData(), "10", number));
            // Must come before expectInvariants(), whose balance formula includes the reward.
            m.reward += b.reward;
            EXPECT_EQ(b.member.knye_cs, sum(QStringLiteral("select knye_cs from hyxx where hykh=?"), m.hykh));
        }
        expectInvariants();
    }
    // These bounds prove that the script really reached sales, recharges and rewards.
    EXPECT_GT(count(QStringLiteral("xfxx")), 20);
    EXPECT_GT(count(QStringLiteral("chongzhi")), 4);
    EXPECT_GT(members[0].reward, Currency());
}

} // namespace salesequence_test
