// Rules every kind of counter bill shares: one daily number sequence for
// sales, returns and count-card uses, the signs and empty columns of each
// kind, and the points a return line takes back when it is added.
#include "billfixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace billrules_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::cur;
using zv::test::rowsOf;

namespace
{

class BillRulesTest : public zv::test::BillTest
{
protected:
    QString nextNumber() const { return NextDocumentNumber(db(), series::Bill, QDate(2024, 3, 15)); }
};

} // namespace

// A sale, a count-card use and a return of one day draw 0001, 0002 and 0003;
// the return of one 12.5 unit refunded 12.5 stores the negative amounts, the
// use stores its uses and points and leaves the money columns empty.
TEST_F(BillRulesTest, OneSequenceForEveryKindAndTheSignsOfEach)
{
    addMember({.hykh = QStringLiteral("S1"), .hyxm = QStringLiteral("甲"), .balance = QStringLiteral("100")});
    addMember({.hykh = QStringLiteral("C1"),
               .hyxm = QStringLiteral("乙"),
               .hyklx = QStringLiteral("计次卡"),
               .balance = QStringLiteral("10")});

    const QString first = nextNumber();
    EXPECT_EQ(first, QStringLiteral("XF202403150001"));
    EXPECT_EQ(sell(QStringLiteral("S1"), {{QStringLiteral("00123"), 1}}, "12.5", "10", first), first);

    const QString second = nextNumber();
    EXPECT_EQ(second, QStringLiteral("XF202403150002"));
    EXPECT_EQ(saveUse(countUse(QStringLiteral("C1"), "2", "5", second)).xfid, second);

    const QString third = nextNumber();
    EXPECT_EQ(third, QStringLiteral("XF202403150003"));
    enterReturn({QStringLiteral("00123")}, "1", "10", third);
    EXPECT_EQ(saveReturn(memberReturn(QStringLiteral("S1"), RefundWay::Cash, "12.5", "10", third)).xfid, third);
    EXPECT_EQ(nextNumber(), QStringLiteral("XF202403150004"));

    const auto money = [](const char *m) { return QString::number(cur(m).raw()); };
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select xfid,xfje,ysje,sdjf,jf_bl,xj,czk from xfxx order by id")),
              (QStringList{QStringLiteral("%1|%2|%2|%3|10|<null>|%2").arg(first, money("12.5"), money("1.25")),
                           QStringLiteral("%1|%2|<null>|%3|<null>|<null>|<null>").arg(second, money("2"), money("10")),
                           QStringLiteral("%1|%2|%2|%3|10|%2|<null>").arg(third, money("-12.5"), money("-1.25"))}));
    EXPECT_EQ(
        rowsOf(db(), QStringLiteral("select xfid,dj,sl,hjje,sdjf from xfsp order by id")),
        (QStringList{QStringLiteral("%1|%2|1|%2|%3").arg(first, money("12.5"), money("1.25")),
                     QStringLiteral("%1|%2|-1|%4|%3").arg(third, money("12.5"), money("-1.25"), money("-12.5"))}));
}

// A return line added by code or from the lookup earns its points from the
// exact discounted price, as a sale line does: 1.2345 at 0.9 is 1.11105,
// stored as 1.1110, and at 3 yuan a point 1.11105 / 3 = 0.37035 gives 0.3704
// (the rounded total would give 0.3703).
TEST_F(BillRulesTest, AReturnLineTakesItsPointsFromTheExactDiscountedPrice)
{
    addGoods({.bh = QStringLiteral("P1"), .spmc = QStringLiteral("散装"), .sj = QStringLiteral("1.2345")});
    struct Case {
        const char *what;
        const char *zk;
        const char *standard;
        const char *total;
        const char *points;
    };
    const Case cases[] = {
        {"a fifth decimal", "0.9", "3", "1.111", "0.3704"},
        {"a tenth of a yuan a point", "0.9", "0.1", "1.111", "11.1105"},
        {"no discount", "1", "3", "1.2345", "0.4115"},
        {"no points deducted", "0.9", "不扣积分", "1.111", "0"},
    };
    int i = 0;
    for (const Case &c : cases) {
        ++i;
        SCOPED_TRACE(c.what);
        const QString number = QStringLiteral("XF2024031500%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString hykh = QStringLiteral("M%1").arg(i);
        addMember({.hykh = hykh, .hyxm = QStringLiteral("丙"), .hyklx = QStringLiteral("折扣卡")});
        const QString standard = QString::fromUtf8(c.standard);
        const AddLineResult byCode = AddReturnLineByCode(db(), key(number), QStringLiteral("P1"), cur(c.zk), standard);
        ASSERT_TRUE(byCode.added());
        const AddLineResult picked = AddPickedReturnLine(db(), key(number), QStringLiteral("P1"), cur(c.zk), standard);
        ASSERT_TRUE(picked.added());
        for (const PendingLine &l : PendingLines(db(), key(number))) {
            EXPECT_EQ(l.hjje, cur(c.total));
            EXPECT_EQ(l.zhdj, cur(c.total));
            EXPECT_EQ(l.sdjf, cur(c.points));
        }
        // The save takes back what the lines carry.
        const ReturnBill b = saveReturn(memberReturn(hykh, RefundWay::Cash, "0", c.standard, number));
        EXPECT_EQ(b.points, cur(c.points) + cur(c.points));
    }
}

// A bill is one moment: its lines and its points-history row carry the
// bill's own time even when the clock turns while the save runs, here a
// second at every reading, over midnight. Statistics of a day then never
// split a bill, and an edit leaves the lines dated with their bill.
TEST_F(BillRulesTest, EveryLineAndPointsRowCarryTheirBillsMoment)
{
    addMember({.hykh = QStringLiteral("S1"), .hyxm = QStringLiteral("甲"), .balance = QStringLiteral("500")});
    addMember({.hykh = QStringLiteral("C1"),
               .hyxm = QStringLiteral("乙"),
               .hyklx = QStringLiteral("计次卡"),
               .balance = QStringLiteral("10")});
    const QList<QPair<QString, qint64>> goods{
        {QStringLiteral("00123"), 1}, {QStringLiteral("6901234567890"), 2}, {QStringLiteral("T10"), 3}};
    struct Case {
        const char *what;
        bool lines;
        std::function<QString(const QString &number)> save;
    };
    const Case cases[] = {
        {"a sale saved directly", true,
         [&](const QString &n) {
             enter(goods, "1", "10", n);
             return save(sale(QStringLiteral("S1"), Payment::Direct, "45.5", "10", n)).xfid;
         }},
        {"a sale through the checkout dialog", true,
         [&](const QString &n) {
             enter(goods, "1", "10", n);
             return save(sale(QStringLiteral("S1"), Payment::CheckoutCard, "45.5", "10", n)).xfid;
         }},
        {"a member return", true,
         [&](const QString &n) {
             enterReturn({QStringLiteral("00123"), QStringLiteral("T10"), QStringLiteral("T10")}, "1", "10", n);
             return saveReturn(memberReturn(QStringLiteral("S1"), RefundWay::Card, "32.5", "10", n)).xfid;
         }},
        {"a count-card use", false,
         [&](const QString &n) { return saveUse(countUse(QStringLiteral("C1"), "2", "5", n)).xfid; }},
    };
    const auto texts = [](const QStringList &rows) { return rows.join(u',').toStdString(); };
    QDateTime clock;
    Clock::setSource([&clock] {
        clock = clock.addSecs(1);
        return clock;
    });
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString number = QStringLiteral("XF2024031500%1").arg(++i, 2, 10, QLatin1Char('0'));
        clock = QDateTime(QDate(2024, 3, 15), QTime(23, 59, 58));
        const QString saved = c.save(number);
        const QString moment = value(QStringLiteral("select xfrq from xfxx where xfid=?"), {saved}).toString();
        EXPECT_EQ(texts(rowsOf(db(), QStringLiteral("select distinct xfrq from xfsp where xfid=?"), {saved})),
                  c.lines ? moment.toStdString() : std::string());
        EXPECT_EQ(texts(rowsOf(db(),
                               QStringLiteral("select p.jfid from hyjfinfo p join xfxx x on x.hykh=p.hykh and "
                                              "x.sdjf=p.jf and (x.ysje is null or p.remark like '%'||x.xfid||'%') "
                                              "where x.xfid=?"),
                               {saved})),
                  moment.toStdString());
    }

    Clock::setFixed(QDateTime(QDate(2024, 3, 16), QTime(9, 0, 0)));
    // Repointing the sale rewrites its lines' points and leaves every line at the bill's moment.
    BillRepoint edit;
    edit.xfid = QStringLiteral("XF202403150001");
    edit.standard = QStringLiteral("5");
    edit.cashier = operatorName();
    RepointBill(db(), edit, operatorName());
    EXPECT_EQ(value(QStringLiteral("select count(*) from xfsp s join xfxx x on x.xfid=s.xfid where s.xfrq<>x.xfrq"))
                  .toLongLong(),
              0);
}

} // namespace billrules_test
