// The consumption save: every column it writes across card kinds, balances,
// amounts and payment paths; points, levels and rewards; texts that would
// break a statement; and nothing at all written when any step fails.
#include "consumptionfixture.h"
#include "core/members/memberrecord.h"
#include "core/reports/statistics.h"

#include <QSqlDatabase>
#include <gtest/gtest.h>

namespace consumption_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::cur;

namespace
{

// An empty subclass, so the suite gets its own name while everything it uses comes from the base
// fixture. Most tests follow the same path: enter() puts pending lines under a bill number, sale()
// builds the request for that number, save() books it, and the tables are then read back. Cases
// looped inside one test share one database, which is why each loop gives every case its own
// member and bill number.
class Consumption : public zv::test::ConsumptionTest
{
};

} // namespace

// Runs the same bill of 20 through each combination of card kind, balance, amount and payment
// path, then reads back the header, member, points history, stock and pending lines. The table
// separates a NULL money column from a stored 0: a negative balance writes czk as 0 on the direct
// save but leaves it NULL when the checkout falls back to cash.
TEST_F(Consumption, EveryColumnByCardKindBalanceAmountAndPath)
{
    // The money is kept as text so that the amount goes in exactly as a cashier would type it,
    // blanks included, and the expected columns compare as displayed amounts. Worked row: a
    // balance of 15 and 20 paid gives czk 15, xj 5 and a balance of 0.
    struct Case {
        const char *what;
        const char *hyklx;
        const char *balance;
        Payment payment;
        const char *paid;
        // expected header columns ("-" NULL) and the balance after
        const char *xfje, *ysje, *xj, *czk, *balanceAfter;
    };
    // The direct save books the amount typed, so 25 paid on 20 due stores xfje 25. The two
    // checkout payments book the due instead: 100 tendered in cash still stores xfje 20, the rest
    // being change.
    const Payment D = Payment::Direct, Cash = Payment::CheckoutCash, Card = Payment::CheckoutCard;
    // The bill: 2 × T10 = 20 due, 2 points at 10 per point.
    const Case cases[] = {
        {"discount card, paid = due", "折扣卡", "0", D, "20", "20", "20", "20", "-", "0"},
        {"discount card, paid > due", "折扣卡", "0", D, "25", "25", "20", "25", "-", "0"},
        {"discount card, paid < due", "折扣卡", "0", D, "15", "15", "20", "15", "-", "0"},
        {"stored value, paid below balance", "储值卡", "50", D, "20", "20", "20", "-", "20", "30"},
        {"stored value, paid equal to balance", "储值卡", "20", D, "20", "20", "20", "-", "20", "0"},
        {"stored value, paid above balance", "储值卡", "15", D, "20", "20", "20", "5", "15", "0"},
        {"stored value, negative balance pays nothing", "储值卡", "-5", D, "20", "20", "20", "20", "0", "-5"},
        {"stored value, paid > due", "储值卡", "50", D, "25", "25", "20", "-", "25", "25"},
        {"stored value, paid < due", "储值卡", "50", D, "15", "15", "20", "-", "15", "35"},
        {"stored value, paid as typed with blanks", "储值卡", "50", D, " 20.00 ", "20", "20", "-", "20", "30"},
        {"checkout cash, tendered above due", "储值卡", "50", Cash, "100", "20", "20", "20", "-", "50"},
        {"checkout card within balance", "储值卡", "50", Card, "20", "20", "20", "-", "20", "30"},
        {"checkout card equal to balance", "储值卡", "20", Card, "20", "20", "20", "-", "20", "0"},
        {"checkout card short", "储值卡", "15", Card, "20", "20", "20", "5", "15", "0"},
        {"checkout card of balance 0 pays cash", "储值卡", "0", Card, "20", "20", "20", "20", "-", "0"},
        {"checkout card of negative balance pays cash", "储值卡", "-5", Card, "20", "20", "20", "20", "-", "-5"},
        {"checkout discount card pays cash", "折扣卡", "0", Card, "30", "20", "20", "20", "-", "0"},
    };
    // The counter names the member and the bill of each case, and after the loop it serves as the
    // number of sales made, so it has to go up exactly once per case.
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The increment happens here, and the bill number on the next line reads the new value:
        // the first case is M1 with XF202403150001. Swapping the two statements would pair each
        // member with the number of the case before.
        const QString hykh = QStringLiteral("M%1").arg(++i);
        const QString number = QStringLiteral("XF2024031500%1").arg(i, 2, 10, QLatin1Char('0'));
        // Every figure starts away from zero, so an update that overwrote a column instead of
        // adding to it would show: points 3 become 5, visits 4 become 5, and spent 100 becomes 120
        // for a bill of 20.
        addMember({.hykh = hykh,
                   .hyxm = QStringLiteral("会员%1").arg(i),
                   .hyklx = QString::fromUtf8(c.hyklx),
                   .balance = QString::fromUtf8(c.balance),
                   .points = QStringLiteral("3"),
                   .spent = QStringLiteral("100"),
                   .toCash = QStringLiteral("7"),
                   .visits = 4});
        enter({{QStringLiteral("T10"), 2}}, "1", "10", number);
        ConsumptionSale s = sale(hykh, c.payment, c.paid, "10", number);
        s.remark = QStringLiteral("  备注  ");
        // Read anew for each case because all of them sell the same goods, so the stock keeps
        // falling by two from one case to the next.
        const qint64 stockBefore = value(QStringLiteral("select kcsl from kcxx where bh='T10'")).toLongLong();

        const ConsumptionBill b = save(s);

        EXPECT_EQ(b.xfid, number);
        // Points are stored in ten-thousandths, so 2 points read as 20000. The remark went in with
        // blanks on both sides and is expected back without them.
        EXPECT_EQ(zv::test::rowsOf(db(), QStringLiteral("select xfid,hykh,sdjf,xfrq,czy,bz,jf_bl from xfxx where "
                                                        "xfid='%1'")
                                             .arg(number)),
                  QStringList{
                      QStringLiteral("%1|%2|20000|2024-03-15 10:00:00|%3|备注|10").arg(number, hykh, operatorName())});
        // A query of its own rather than rowsOf, because the money columns are compared as
        // displayed amounts, with NULL shown as a dash.
        QSqlQuery h = runQuery(db(), QStringLiteral("select xfje,ysje,xj,czk from xfxx where xfid=?"), {number});
        ASSERT_TRUE(h.next());
        EXPECT_EQ(moneyText(h.value(0)), QString::fromUtf8(c.xfje));
        EXPECT_EQ(moneyText(h.value(1)), QString::fromUtf8(c.ysje));
        EXPECT_EQ(moneyText(h.value(2)), QString::fromUtf8(c.xj));
        EXPECT_EQ(moneyText(h.value(3)), QString::fromUtf8(c.czk));
        // xj + czk = xfje
        EXPECT_EQ(Currency::fromDb(h.value(2)) + Currency::fromDb(h.value(3)), Currency::fromDb(h.value(0)));

        // The member's totals grow by the stored xfje, not by what was handed over: with 100
        // tendered at the checkout for 20 due, ljxf goes from 100 to 120 and ljxftoxj from 7 to
        // 27.
        const Currency paid = *Currency::parse(QString::fromUtf8(c.xfje));
        EXPECT_EQ(memberMoney(hykh, "knye_cs"), QString::fromUtf8(c.balanceAfter));
        EXPECT_EQ(memberMoney(hykh, "hyjf"), QStringLiteral("5"));
        EXPECT_EQ(memberMoney(hykh, "ljxf"), (cur("100") + paid).toShortest());
        EXPECT_EQ(memberMoney(hykh, "ljxftoxj"), (cur("7") + paid).toShortest());
        EXPECT_EQ(value(QStringLiteral("select xfcs from hyxx where hykh=?"), {hykh}).toLongLong(), 5);
        // Stays 0 on every path, whether the card or cash paid: a sale must not move this column.
        EXPECT_EQ(memberMoney(hykh, "ljczje"), QStringLiteral("0"));
        // The result carries the member's new figures.
        EXPECT_EQ(b.member.knye_cs.toShortest(), QString::fromUtf8(c.balanceAfter));
        EXPECT_EQ(b.member.hyjf, cur("5"));
        EXPECT_EQ(b.member.ljxf, cur("100") + paid);
        EXPECT_EQ(b.member.xfcs, 5);
        EXPECT_EQ(b.points, cur("2"));
        EXPECT_EQ(b.quantity, 2);

        EXPECT_EQ(
            zv::test::rowsOf(db(),
                             QStringLiteral("select jfid,jflx,jf,czy,remark from hyjfinfo where hykh='%1'").arg(hykh)),
            QStringList{QStringLiteral("2024-03-15 10:00:00|增加积分|20000|%1|会员消费，消费单号：%2，增加【2】个积分")
                            .arg(operatorName(), number)});
        // Both tables are compared with the one figure read from kcxx, so this also demands that
        // the two stock columns were equal before the sale and are still equal after it.
        EXPECT_EQ(value(QStringLiteral("select kcsl from kcxx where bh='T10'")).toLongLong(), stockBefore - 2);
        EXPECT_EQ(value(QStringLiteral("select rksl from sprkinfo where spid='T10'")).toLongLong(), stockBefore - 2);
        // The save consumes the pending lines under its own key. Left behind, they would turn up
        // again in the next bill entered under that key.
        EXPECT_EQ(scalar(db(), QStringLiteral("select count(*) from tempxfsp where xfid_bak=?"), {key(number)}).toInt(),
                  0);
        // No receipt was asked for in this sale, so the result must request no printing, drawer or
        // preview.
        EXPECT_FALSE(b.receiptPrinted);
        EXPECT_FALSE(b.openDrawer);
        EXPECT_FALSE(b.showPreview);
    }
    // Unlike the stock, the units sold are checked once as a running total: two units for each
    // case, so 17 cases make 34.
    EXPECT_EQ(value(QStringLiteral("select xfsl from sprkinfo where spid='T10'")).toLongLong(), 2 * i);
}

// Checks the lines column by column with two goods at a discount of 0.9: 12.5 × 2 × 0.9 = 22.5 and
// 1.5 × 0.9 = 1.35, together 23.85. The points are a tenth of each, 2.25 and 0.135, and the
// header's 2.385 is their sum.
TEST_F(Consumption, EveryColumnOfTheLines)
{
    addMember({.hykh = QStringLiteral("S1"), .hyxm = QStringLiteral("张三"), .balance = QStringLiteral("100")});
    enter({{QStringLiteral("00123"), 2}, {QStringLiteral("6901234567890"), 1}}, "0.9", "10");
    // The edit below addresses a line by its id, so the id of the first line entered, the one for
    // 00123, is looked up first.
    const qint64 first = PendingLines(db(), key(Bill)).first().id;
    // The figures passed are those the line already has (12.5 × 0.9 = 11.25, twice that is 22.5),
    // so the edit really changes only the remark. Its quote, percent sign and underscore must
    // arrive in xfsp unaltered.
    ASSERT_TRUE(
        SaveLineEdit(db(), key(Bill), first,
                     EditorValues{QStringLiteral("12.5"), QStringLiteral("2"), QStringLiteral("0.9"),
                                  QStringLiteral("11.25"), QStringLiteral("22.5"), QStringLiteral("it's 50%_off")},
                     QStringLiteral("10"), SaleLineEditor)
            .saved());
    // Someone else's pending line of the same goods stays where it is.
    addPending(PendingKey(Bill, QStringLiteral("WS2")), QStringLiteral("00123"), 1);
    // The category is read at save time.
    runQuery(db(), QStringLiteral("update kcxx set lbid=4 where bh='00123'"));

    save(sale(QStringLiteral("S1"), Payment::Direct, "23.85"));

    // In the rows expected, the first line has category 4, set after it was entered, while the
    // goods without a category gets -1. Both carry the key of the station that saved them.
    EXPECT_EQ(zv::test::rowsOf(db(), QStringLiteral("select xfid,xfrq,hykh,spid,spmc,lbid,dj,sl,zk,zhdj,hjje,mxbz,"
                                                    "sdjf,xfid_bak from xfsp order by id")),
              (QStringList{
                  QStringLiteral("XF202403150001|2024-03-15 10:00:00|S1|00123|牛奶|4|125000|2|9000|112500|225000|"
                                 "it's 50%_off|22500|XF202403150001WS1"),
                  QStringLiteral("XF202403150001|2024-03-15 10:00:00|S1|6901234567890|面包|-1|15000|1|9000|13500|"
                                 "13500||1350|XF202403150001WS1"),
              }));
    EXPECT_EQ(zv::test::rowsOf(db(), QStringLiteral("select xfje,ysje,sdjf,xj,czk from xfxx")),
              QStringList{QStringLiteral("238500|238500|23850|<null>|238500")});
    // Only the line of the other station is left. The pending key joins the bill number and the
    // station, so clearing by bill number alone would wipe a colleague's entry.
    EXPECT_EQ(zv::test::rowsOf(db(), QStringLiteral("select xfid_bak from tempxfsp")),
              QStringList{PendingKey(Bill, QStringLiteral("WS2"))});
    // Two units went out of a stock of 20. The unit pending at the other station does not count,
    // since stock moves when a bill is saved and not when a line is entered.
    EXPECT_EQ(value(QStringLiteral("select kcsl from kcxx where bh='00123'")).toLongLong(), 18);
    EXPECT_EQ(value(QStringLiteral("select xfsl from sprkinfo where spid='6901234567890'")).toLongLong(), 1);
}

// The standard can be a word instead of a number. It is then stored in jf_bl as it stands, the
// bill earns 0 points, and no history row is written, not even one of zero points.
TEST_F(Consumption, NoPointsWordWritesNoPointsRow)
{
    addMember({.hykh = QStringLiteral("D1"), .hyxm = QStringLiteral("李四"), .hyklx = QStringLiteral("折扣卡")});
    enter({{QStringLiteral("T10"), 1}}, "1", "不积分");
    const ConsumptionBill b = save(sale(QStringLiteral("D1"), Payment::Direct, "10", "不积分"));
    EXPECT_EQ(b.points, Currency());
    EXPECT_EQ(count(QStringLiteral("hyjfinfo")), 0);
    EXPECT_EQ(value(QStringLiteral("select jf_bl from xfxx")).toString(), QStringLiteral("不积分"));
    EXPECT_EQ(value(QStringLiteral("select sdjf from xfxx")).toLongLong(), 0);
}

// 9.99 × 0.85 = 8.4915 has more decimals than can be paid. The checkout stores 8.49 as both amount
// and due, while the direct save keeps 8.4915 as the due. The points come from the exact line in
// either case: 0.84915 is stored as 0.8492, where the rounded 8.49 would have given 0.8490.
TEST_F(Consumption, CheckoutStoresTheDueWithTwoDecimals)
{
    addMember({.hykh = QStringLiteral("D1"), .hyxm = QStringLiteral("李四"), .hyklx = QStringLiteral("折扣卡")});
    addGoods({.bh = QStringLiteral("P999"), .spmc = QStringLiteral("饼干"), .sj = QStringLiteral("9.99")});
    enter({{QStringLiteral("P999"), 1}}, "0.85", "10");
    EXPECT_EQ(ReadSaleFigures(db(), key(Bill), QStringLiteral("D1")).due, cur("8.4915"));
    const ConsumptionBill b = save(sale(QStringLiteral("D1"), Payment::CheckoutCash, "10"));
    EXPECT_EQ(zv::test::rowsOf(db(), QStringLiteral("select xfje,ysje,xj,czk,sdjf from xfxx")),
              QStringList{QStringLiteral("84900|84900|84900|<null>|8492")});
    // The change is taken from the rounded due: 10 - 8.49 = 1.51. The exact 8.4915 would leave
    // 1.5085, which cannot be handed out in coins.
    EXPECT_EQ(b.receipt.change, cur("1.51"));
    EXPECT_EQ(memberMoney(QStringLiteral("D1"), "ljxf"), QStringLiteral("8.49"));

    // The direct save keeps the exact due beside the amount typed.
    enter({{QStringLiteral("P999"), 1}}, "0.85", "10", QStringLiteral("XF202403150002"));
    save(sale(QStringLiteral("D1"), Payment::Direct, "8.49", "10", QStringLiteral("XF202403150002")));
    EXPECT_EQ(zv::test::rowsOf(db(), QStringLiteral("select xfje,ysje from xfxx where xfid='XF202403150002'")),
              QStringList{QStringLiteral("84900|84915")});

    // A tendered amount below the due is refused with nothing written.
    enter({{QStringLiteral("P999"), 1}}, "0.85", "10", QStringLiteral("XF202403150003"));
    // Taken after the line is entered, so that only something written by the refused save could
    // make the tables differ.
    const QStringList before = saleTables();
    EXPECT_THROW(
        save(sale(QStringLiteral("D1"), Payment::CheckoutCash, "8.48", "10", QStringLiteral("XF202403150003"))),
        UserError);
    EXPECT_EQ(saleTables(), before);
}

// A bill of an exact half cent is 10.13 whichever way it is paid: the amount
// the form proposes, the checkout's due and everything either save stores.
TEST_F(Consumption, ABillOfAnExactHalfCentIsTheSameAmountOnEveryPath)
{
    // With a quantity of 1 and no discount the due is exactly 10.125, the tie on which two
    // different ways of rounding would part.
    addGoods({.bh = QStringLiteral("H1"), .spmc = QStringLiteral("半分货"), .sj = QStringLiteral("10.125")});
    struct Case {
        const char *what;
        const char *hyklx;
        const char *balance;
        Payment payment;
        const char *xfje, *ysje, *xj, *czk, *balanceAfter, *ljxfAfter;
    };
    const Case cases[] = {
        // The form's own save keeps the exact due beside the amount received.
        {"direct, discount card", "折扣卡", "0", Payment::Direct, "10.13", "10.125", "10.13", "-", "0", "10.13"},
        {"direct, stored value", "储值卡", "50", Payment::Direct, "10.13", "10.125", "-", "10.13", "39.87", "10.13"},
        {"checkout, cash", "折扣卡", "0", Payment::CheckoutCash, "10.13", "10.13", "10.13", "-", "0", "10.13"},
        {"checkout, card", "储值卡", "50", Payment::CheckoutCard, "10.13", "10.13", "-", "10.13", "39.87", "10.13"},
        {"checkout, card short", "储值卡", "5", Payment::CheckoutCard, "10.13", "10.13", "5.13", "5", "0", "10.13"},
    };
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString hykh = QStringLiteral("H%1").arg(++i);
        const QString number = QStringLiteral("XF2024031500%1").arg(i, 2, 10, QLatin1Char('0'));
        addMember({.hykh = hykh,
                   .hyxm = QStringLiteral("会员%1").arg(i),
                   .hyklx = QString::fromUtf8(c.hyklx),
                   .balance = QString::fromUtf8(c.balance)});
        enter({{QStringLiteral("H1"), 1}}, "1", "10", number);
        // Has to be read before the save, which removes the pending lines these figures are summed
        // from.
        const SaleFigures figures = ReadSaleFigures(db(), key(number), hykh);
        ASSERT_EQ(figures.due, cur("10.125"));
        // What the form proposes as received and what the checkout asks for.
        const QString proposed = PendingTotal(db(), key(number)).toFixed2();
        // The tie rounds away from zero. Cutting off the third decimal, or rounding half to even,
        // would propose 10.12, a cent less than the checkout asks for.
        EXPECT_EQ(proposed, QStringLiteral("10.13"));
        EXPECT_EQ(CheckoutDue(figures.due), cur("10.13"));

        // The checkout cases tender 20, so change is due; the direct cases pay exactly the amount
        // the form proposes.
        const bool co = c.payment != Payment::Direct;
        ConsumptionSale s = sale(hykh, c.payment, co ? "20" : proposed.toUtf8().constData(), "10", number);
        const ConsumptionBill b = save(s);
        QSqlQuery h = runQuery(db(), QStringLiteral("select xfje,ysje,xj,czk from xfxx where xfid=?"), {number});
        ASSERT_TRUE(h.next());
        EXPECT_EQ(moneyText(h.value(0)), QString::fromUtf8(c.xfje));
        EXPECT_EQ(moneyText(h.value(1)), QString::fromUtf8(c.ysje));
        EXPECT_EQ(moneyText(h.value(2)), QString::fromUtf8(c.xj));
        EXPECT_EQ(moneyText(h.value(3)), QString::fromUtf8(c.czk));
        EXPECT_EQ(memberMoney(hykh, "knye_cs"), QString::fromUtf8(c.balanceAfter));
        EXPECT_EQ(memberMoney(hykh, "ljxf"), QString::fromUtf8(c.ljxfAfter));
        EXPECT_EQ(memberMoney(hykh, "ljxftoxj"), QString::fromUtf8(c.ljxfAfter));
        // Only the checkout gives change: 20 - 10.13 = 9.87. The receipt is built from the saved
        // result, so this also shows that the printed due and change agree with the stored ones.
        if (co) {
            EXPECT_EQ(b.receipt.change, cur("9.87"));
            const ReceiptContent printed = ConsumptionReceiptContent(b.receipt);
            EXPECT_EQ(printed.amountDue, cur("10.13"));
            EXPECT_TRUE(printed.payment.contains(QStringLiteral("找零款：9.87")));
        }
    }
    // The shift adds the amounts the bills were paid with.
    const reports::FigureTexts shift = reports::FigureTexts::of(
        reports::ShiftFigures(db(), operatorName(), reports::DayPeriod(QDate(2024, 3, 15), QDate(2024, 3, 15))));
    // Cash is 10.13 + 10.13 + 5.13 = 25.39 and card is 10.13 + 10.13 + 5 = 25.26. The total of
    // 50.65 is five times 10.13; adding up the exact dues would give 50.625 instead.
    EXPECT_EQ(QStringList({shift.xjxf, shift.czkxf, shift.hjxf}),
              QStringList({QStringLiteral("25.39"), QStringLiteral("25.26"), QStringLiteral("50.65")}));
}

// The checkout asks for the due the form proposes: a tendered amount a cent
// below it is refused, the due itself is taken.
TEST_F(Consumption, TheCheckoutAsksForTheDueToTheCentHalfAwayFromZero)
{
    // Each due is paired with the amount asked for and with the amount one cent lower. 2.675 is
    // there because a binary double holds it slightly too small and would round it to 2.67;
    // 12345678.995 checks that a large amount keeps its last cent.
    struct Case {
        const char *due;
        const char *shown;
        const char *belowIt;
    };
    const Case cases[] = {
        {"10.125", "10.13", "10.12"}, {"10.135", "10.14", "10.13"}, {"0.005", "0.01", "0"},
        {"2.675", "2.68", "2.67"},    {"8.4915", "8.49", "8.48"},   {"12345678.995", "12345679.00", "12345678.99"},
    };
    // The check works on the request and figures handed to it, so no member or pending line has to
    // exist. The request is shared by all cases, and only the amount paid changes.
    ConsumptionSale s;
    s.xfid = Bill;
    s.payment = Payment::CheckoutCash;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.due);
        SaleFigures f;
        f.due = cur(c.due);
        f.lines = 1;
        s.paid = QString::fromUtf8(c.belowIt);
        EXPECT_EQ(CheckCheckoutSave(s, QStringLiteral("张三"), QStringLiteral("折扣卡"), f).refusal->text,
                  QStringLiteral("实收金额不能小于应收金额！"));
        s.paid = QString::fromUtf8(c.shown);
        // Paying exactly the amount shown must pass with a change of 0.00. In the confirmation the
        // due and the paid amount come from the same text, so the two cannot differ by a cent.
        const CheckoutCheck ok = CheckCheckoutSave(s, QStringLiteral("张三"), QStringLiteral("折扣卡"), f);
        // The refusal is read only when the assertion fails, because GoogleTest evaluates the
        // streamed message in that case alone; on success there is no refusal to read.
        ASSERT_FALSE(ok.refusal) << ok.refusal->text.toStdString();
        EXPECT_EQ(ok.confirmation,
                  QStringLiteral("会员“张三”消费单号：%1，应收%2元，\n\n实收%2元，找零0.00元，是否确认？")
                      .arg(Bill, QString::fromUtf8(c.shown)));
    }
}

// The number was free when the lines were entered but is taken by the time of the save. The bill
// must move to 0002 as a whole: header, lines, their xfid_bak and the number named in the points
// remark. The pending lines are still found under the old key and removed.
TEST_F(Consumption, TakenNumberMovesToTheNextFreeOne)
{
    addMember({.hykh = QStringLiteral("D1"), .hyxm = QStringLiteral("李四"), .hyklx = QStringLiteral("折扣卡")});
    // Stands for a bill saved elsewhere in the meantime under the number this sale was entered
    // with.
    runQuery(db(), QStringLiteral("insert into xfxx (xfid,hykh,xfje) values ('XF202403150001','0000',0)"));
    enter({{QStringLiteral("T10"), 1}});
    const ConsumptionBill b = save(sale(QStringLiteral("D1"), Payment::Direct, "10"));
    EXPECT_EQ(b.xfid, QStringLiteral("XF202403150002"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from xfsp where xfid='XF202403150002'")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("select xfid_bak from xfsp")).toString(), QStringLiteral("XF202403150002WS1"));
    EXPECT_EQ(count(QStringLiteral("tempxfsp")), 0);
    EXPECT_TRUE(value(QStringLiteral("select remark from hyjfinfo")).toString().contains(b.xfid));
}

// Spending adds up in ljxftoxj, and each full threshold in it turns into one reward on the card,
// with the remainder kept. For 103 units, 0 + 1030 holds 500 twice: the reward is 40 and 30 stays.
// Reaching the threshold exactly counts, as 490 + 10 gives 20 and leaves 0.
TEST_F(Consumption, SpendToCashRewards)
{
    // The second argument is the kind of offer. Kind 1 rewards spending; the third offer has the
    // same amounts under kind 0 and must give nothing. The threshold of 0 must give nothing
    // either, as it would fit into any amount without end.
    addOffer(QStringLiteral("满500送20"), 1, "500", "20");
    addOffer(QStringLiteral("零门槛"), 1, "0", "20");
    addOffer(QStringLiteral("存款"), 0, "500", "20");
    struct Case {
        const char *what;
        const char *offer;
        const char *toCash;
        qint64 units; // of T10
        const char *reward, *toCashAfter;
    } cases[] = {
        {"n = 1", "满500送20", "480", 6, "20", "40"},
        {"n = 2", "满500送20", "0", 103, "40", "30"},
        {"n = 0", "满500送20", "0", 1, "0", "10"},
        {"exactly the threshold", "满500送20", "490", 1, "20", "0"},
        {"threshold 0 gives nothing", "零门槛", "0", 1, "0", "10"},
        {"another kind gives nothing", "存款", "490", 1, "0", "500"},
    };
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString hykh = QStringLiteral("R%1").arg(++i);
        const QString number = QStringLiteral("XF2024031500%1").arg(i, 2, 10, QLatin1Char('0'));
        addMember({.hykh = hykh,
                   .hyxm = QStringLiteral("奖%1").arg(i),
                   .balance = QStringLiteral("2000"),
                   .offer = QString::fromUtf8(c.offer),
                   .toCash = QString::fromUtf8(c.toCash)});
        enter({{QStringLiteral("T10"), c.units}}, "1", "10", number);
        // T10 costs 10 a unit, so the amount paid equals the due. The largest case, 1030, stays
        // below the balance of 2000, so the card covers every bill and the balance below follows
        // from a single subtraction.
        const Currency paid = Currency::fromInt(10 * c.units);
        const ConsumptionBill b =
            save(sale(hykh, Payment::Direct, paid.toShortest().toUtf8().constData(), "10", number));
        EXPECT_EQ(b.reward, cur(c.reward));
        EXPECT_EQ(memberMoney(hykh, "ljxftoxj"), QString::fromUtf8(c.toCashAfter));
        EXPECT_EQ(memberMoney(hykh, "knye_cs"), (cur("2000") - paid + cur(c.reward)).toShortest());
        EXPECT_EQ(b.member.knye_cs, cur("2000") - paid + cur(c.reward));
        // The receipt shows the balance with the reward already added, for example 2000 - 60 + 20
        // = 1960 in the first case.
        EXPECT_EQ(b.receipt.balanceAfter, b.member.knye_cs);
    }
}

// A level covers points from its lower bound up to but not including its upper one. The sale adds
// 12 points: 90 becomes 102 and falls in 100 to 1000, while 988 becomes exactly 1000 and falls in
// no range, so the level stays as it was. Where ranges overlap, the level inserted first wins.
TEST_F(Consumption, LevelByRangeWhateverTheInsertOrder)
{
    // Each row: the levels in insertion order (name, from, to), the points before, the expected level.
    struct Case {
        const char *what;
        QList<std::tuple<const char *, const char *, const char *>> levels;
        bool autoLevel;
        const char *pointsBefore;
        const char *expected;
    } cases[] = {
        {"second range first in table", {{"普通", "0", "100"}, {"银卡", "100", "1000"}}, true, "90", "银卡"},
        {"second range second in table", {{"银卡", "100", "1000"}, {"普通", "0", "100"}}, true, "90", "银卡"},
        {"stays in its range", {{"普通", "0", "100"}, {"银卡", "100", "1000"}}, true, "10", "普通"},
        {"upper bound excluded", {{"普通", "0", "100"}, {"银卡", "100", "1000"}}, true, "988", "无卡客户"},
        {"overlap: lowest id", {{"甲", "0", "200"}, {"乙", "100", "1000"}}, true, "90", "甲"},
        {"overlap inserted the other way", {{"乙", "100", "1000"}, {"甲", "0", "200"}}, true, "90", "乙"},
        {"without automatic upgrade", {{"普通", "0", "100"}, {"银卡", "100", "1000"}}, false, "90", "无卡客户"},
    };
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the levels of the case before, as a leftover range could match this one's points.
        // The level that new members start with is kept.
        runQuery(db(), QStringLiteral("delete from hyjb where hyjb<>'无卡客户'"));
        // The insertion order is part of the case: it decides the ids, and with them which of two
        // overlapping levels is chosen.
        for (const auto &[name, from, to] : c.levels)
            addLevel(QString::fromUtf8(name), "1", from, to);
        const QString hykh = QStringLiteral("L%1").arg(++i);
        const QString number = QStringLiteral("XF2024031500%1").arg(i, 2, 10, QLatin1Char('0'));
        addMember({.hykh = hykh,
                   .hyxm = QStringLiteral("级%1").arg(i),
                   .hyklx = QStringLiteral("折扣卡"),
                   .points = QString::fromUtf8(c.pointsBefore),
                   .autoLevel = c.autoLevel});
        enter({{QStringLiteral("T10"), 12}}, "1", "10", number); // 12 points
        const ConsumptionBill b = save(sale(hykh, Payment::Direct, "120", "10", number));
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_EQ(value(QStringLiteral("select hykjb from hyxx where hykh=?"), {hykh}).toString(), expected);
        EXPECT_EQ(b.member.hykjb, expected);
        // Every member here starts at 无卡客户, so the level has changed exactly when another one is
        // expected. A member left without a matching range must not be reported as changed.
        EXPECT_EQ(b.member.levelChanged, expected != QStringLiteral("无卡客户"));
        EXPECT_EQ(b.receipt.hykjb, expected);
    }
}

// One point puts the member into the range from 0 to 1000. The result reports the new level, but
// the checkout's receipt names the one held before the sale. A direct save differs: its receipt
// carries the new level, as the level test above checks.
TEST_F(Consumption, CheckoutReceiptKeepsTheLevelBeforeTheSale)
{
    addLevel(QStringLiteral("银卡"), "1", "0", "1000");
    addMember({.hykh = QStringLiteral("D1"),
               .hyxm = QStringLiteral("李四"),
               .hyklx = QStringLiteral("折扣卡"),
               .autoLevel = true});
    enter({{QStringLiteral("T10"), 1}});
    const ConsumptionBill b = save(sale(QStringLiteral("D1"), Payment::CheckoutCash, "10"));
    EXPECT_EQ(b.member.hykjb, QStringLiteral("银卡"));
    EXPECT_EQ(b.receipt.hykjb, QStringLiteral("无卡客户"));
}

// Quotes, percent signs and underscores appear in the name, card number, goods number and goods
// name, so each value is tried both where it is stored and where it is used to find a row.
TEST_F(Consumption, TextsThatWouldBreakAStatementAreStoredAsTyped)
{
    const QString name = QStringLiteral("O'Neil_100%");
    const QString card = QStringLiteral("K'1%_");
    addMember({.hykh = card, .hyxm = name, .hyklx = QStringLiteral("折扣卡")});
    addGoods({.bh = QStringLiteral("X'%_"), .spmc = QStringLiteral("Bob's 50%_茶"), .sj = QStringLiteral("3")});
    enter({{QStringLiteral("X'%_"), 1}});
    ConsumptionSale s = sale(card, Payment::Direct, "3");
    // Pasted into the text of a statement, this would close the string and start a delete on the
    // members. Bound as a value it is just a remark, and the count of members further down shows
    // that nothing was deleted.
    s.remark = QStringLiteral("'); delete from hyxx; --");
    const ConsumptionBill b = save(s);
    EXPECT_EQ(zv::test::rowsOf(db(), QStringLiteral("select hykh,spid,spmc from xfsp")),
              QStringList{card + QStringLiteral("|X'%_|Bob's 50%_茶")});
    EXPECT_EQ(value(QStringLiteral("select bz from xfxx")).toString(), s.remark);
    // The price of 3 at 10 a point earns 0.3 points, stored as 3000. Finding this row by its card
    // number also shows that the quote in the number did not upset the save's own update.
    EXPECT_EQ(value(QStringLiteral("select hyjf from hyxx where hykh=?"), {card}).toLongLong(), 3000);
    EXPECT_EQ(value(QStringLiteral("select kcsl from kcxx where bh=?"), {QStringLiteral("X'%_")}).toLongLong(), 9);
    EXPECT_EQ(count(QStringLiteral("hyxx")), 2);
    EXPECT_EQ(b.receipt.hyxm, name);
}

TEST_F(Consumption, RefusalsBeforeAnyWrite)
{
    addMember({.hykh = QStringLiteral("S1"), .hyxm = QStringLiteral("张三"), .balance = QStringLiteral("50")});
    addMember({.hykh = QStringLiteral("C1"),
               .hyxm = QStringLiteral("次卡"),
               .hyklx = QStringLiteral("计次卡"),
               .balance = QStringLiteral("3")});
    enter({{QStringLiteral("T10"), 1}});
    const QStringList before = saleTables();
    // Each case takes the same ordinary sale and spoils one field, so a refusal can be put down to
    // that field alone.
    struct Case {
        const char *what;
        std::function<void(ConsumptionSale &)> change;
    } cases[] = {
        {"amount not money", [](ConsumptionSale &s) { s.paid = QStringLiteral("1x"); }},
        {"negative amount", [](ConsumptionSale &s) { s.paid = QStringLiteral("-1"); }},
        {"no lines under the key", [](ConsumptionSale &s) { s.xfid = QStringLiteral("XF202403150009"); }},
        {"member gone", [](ConsumptionSale &s) { s.hykh = QStringLiteral("404"); }},
        {"count card", [](ConsumptionSale &s) { s.hykh = QStringLiteral("C1"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ConsumptionSale s = sale(QStringLiteral("S1"), Payment::Direct, "10");
        c.change(s);
        // The type matters: a UserError is a refusal with a message for the cashier, whereas a
        // DbError here would mean the save had got as far as a failing statement.
        EXPECT_THROW(save(s), UserError);
        EXPECT_EQ(saleTables(), before);
    }
    runQuery(db(), QStringLiteral("update hyxx set hyzt='挂失' where hykh='S1'"));
    EXPECT_THROW(save(sale(QStringLiteral("S1"), Payment::Direct, "10")), UserError);
    // The state is put back to usable first, so that only the expiry date can cause the refusal.
    // The date is the day of the sale itself, so a card is already refused on its dqrq and not
    // only from the day after.
    runQuery(db(), QStringLiteral("update hyxx set hyzt='可用', dqrq='2024-03-15' where hykh='S1'"));
    EXPECT_THROW(save(sale(QStringLiteral("S1"), Payment::Direct, "10")), UserError);
}

// A receipt that cannot be printed must undo the sale, or stock and balance would change for a
// bill the cashier was told had failed.
TEST_F(Consumption, PrinterFailureLeavesEveryRowAsBefore)
{
    addMember({.hykh = QStringLiteral("S1"), .hyxm = QStringLiteral("张三"), .balance = QStringLiteral("50")});
    enter({{QStringLiteral("T10"), 2}});
    WriteBaseSet(db(), {{"ismoneybox", true}});
    breakPrinter();
    const QStringList before = saleTables();
    ConsumptionSale s = sale(QStringLiteral("S1"), Payment::Direct, "20");
    s.printReceipt = true;
    EXPECT_THROW(save(s), PortError);
    EXPECT_EQ(saleTables(), before);

    // Saved again once the printer is back: the same number, the receipt printed, the drawer asked for.
    setPortOverride(QStringLiteral("LPT1"), portPath());
    // The very same request is sent again. That works because the failed save left the pending
    // lines in place and the number unused, which is why the bill comes back under the number it
    // was entered with.
    const ConsumptionBill b = save(s);
    EXPECT_EQ(b.xfid, Bill);
    EXPECT_TRUE(b.receiptPrinted);
    EXPECT_TRUE(b.openDrawer);
    EXPECT_FALSE(b.showPreview);
    EXPECT_FALSE(printed().isEmpty());
}

// With printtype 1 the receipt goes through a preview instead of the port. The save then succeeds
// with a broken printer, and the drawer stays shut although ismoneybox is on.
TEST_F(Consumption, PrintedFormIsPreviewedAfterTheSaveAndNeverOpensTheDrawer)
{
    addMember({.hykh = QStringLiteral("S1"), .hyxm = QStringLiteral("张三"), .balance = QStringLiteral("50")});
    WriteBaseSet(db(), {{"printtype", 1}, {"ismoneybox", true}});
    breakPrinter(); // the template path does not touch the port
    enter({{QStringLiteral("T10"), 1}});
    ConsumptionSale s = sale(QStringLiteral("S1"), Payment::Direct, "10");
    s.printReceipt = true;
    const ConsumptionBill b = save(s);
    EXPECT_TRUE(b.showPreview);
    EXPECT_FALSE(b.openDrawer);
    EXPECT_FALSE(b.receiptPrinted);

    // No receipt asked for: neither.
    WriteBaseSet(db(), {{"printtype", 0}});
    enter({{QStringLiteral("T10"), 1}}, "1", "10", QStringLiteral("XF202403150002"));
    const ConsumptionBill quiet =
        save(sale(QStringLiteral("S1"), Payment::Direct, "10", "10", QStringLiteral("XF202403150002")));
    // The drawer setting is still on here, so this shows that the drawer follows a printed receipt
    // and not the setting alone.
    EXPECT_FALSE(quiet.showPreview || quiet.openDrawer || quiet.receiptPrinted);
}

// Breaks one statement of the save at a time and expects every table as it was. The level, the
// offer and the second goods are needed for that: without them the level update, the reward update
// or the insert for 00123 would never run, and its trigger would not fire.
TEST_F(Consumption, FailingStatementAtEachStepLeavesEveryRowAsBefore)
{
    addLevel(QStringLiteral("银卡"), "1", "0", "1000");
    addOffer(QStringLiteral("满10送1"), 1, "10", "1");
    addMember({.hykh = QStringLiteral("S1"),
               .hyxm = QStringLiteral("张三"),
               .balance = QStringLiteral("50"),
               .offer = QStringLiteral("满10送1"),
               .autoLevel = true});
    enter({{QStringLiteral("T10"), 2}, {QStringLiteral("00123"), 1}});
    ConsumptionSale s = sale(QStringLiteral("S1"), Payment::Direct, "32.5");
    s.printReceipt = true;
    // The conditions single out one statement where several touch the same table. The insert for
    // 00123 fails after the line for T10 is already in. The visit count changes only in the sale's
    // own member update, and ljxftoxj goes down only when a reward is taken out of it.
    const char *steps[] = {
        "before update on sprkinfo for each row",
        "before update on kcxx for each row",
        "before insert on xfsp for each row when new.spid='00123'",
        "before insert on xfxx for each row",
        "before update of knye_cs on hyxx for each row when new.xfcs<>old.xfcs",
        "before insert on hyjfinfo for each row",
        "before update of hykjb on hyxx for each row",
        "before update of ljxftoxj on hyxx for each row when new.ljxftoxj<old.ljxftoxj",
        "before delete on tempxfsp for each row",
    };
    const QStringList before = saleTables();
    for (const char *step : steps) {
        SCOPED_TRACE(step);
        failOn(QString::fromLatin1(step));
        EXPECT_THROW(save(s), DbError);
        // The trigger has to go before the next round, or that step could fail on the one left
        // over and prove nothing about its own statement.
        stopFailing();
        EXPECT_EQ(saleTables(), before);
        // The request asks for a receipt, so empty output shows that nothing is printed until
        // these statements have succeeded. Paper cannot be rolled back.
        EXPECT_TRUE(printed().isEmpty());
    }
    // With no trigger left, the same request goes through, so the failures above came from the
    // triggers. 32.5 spent holds the threshold of 10 three times: the reward is 3 and the balance
    // 50 - 32.5 + 3 = 20.5.
    const ConsumptionBill b = save(s);
    EXPECT_TRUE(b.member.levelChanged);
    EXPECT_EQ(b.reward, cur("3"));
    EXPECT_EQ(b.member.knye_cs, cur("20.5"));
}

// The cashier confirmed 30 from a card showing 50. If the balance drops to 25 before the save,
// that split no longer holds, and the save must refuse instead of quietly moving 5 to cash or
// taking the card below zero.
TEST_F(Consumption, BalanceLoweredByAnotherWorkstationRefusesTheSave)
{
    addMember({.hykh = QStringLiteral("S1"), .hyxm = QStringLiteral("张三"), .balance = QStringLiteral("50")});
    enter({{QStringLiteral("T10"), 3}});
    const ConsumptionSale s = sale(QStringLiteral("S1"), Payment::Direct, "30"); // the questions showed 50
    {
        // A second named connection to the same file plays the other workstation, so its change
        // arrives from outside the connection that the save uses.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-station"));
        other.setDatabaseName(dm().mainPath());
        ASSERT_TRUE(other.open());
        runQuery(other, QStringLiteral("update hyxx set knye_cs=knye_cs-? where hykh='S1'"), {cur("25").toDb()});
        other.close();
    }
    // Qt wants no QSqlDatabase copy alive when a connection is removed. The block above exists to
    // destroy its handle before this call.
    QSqlDatabase::removeDatabase(QStringLiteral("other-station"));
    const QStringList before = saleTables();
    // Caught by hand rather than with EXPECT_THROW because the message is checked as well: it has
    // to name the balance of 25 that is now on the card.
    try {
        save(s);
        FAIL() << "a fallen balance was drawn on";
    } catch (const UserError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("25"))) << e.text().toStdString();
    }
    EXPECT_EQ(saleTables(), before);

    // A balance raised meanwhile keeps the confirmed split.
    runQuery(db(), QStringLiteral("update hyxx set knye_cs=? where hykh='S1'"), {cur("60").toDb()});
    const ConsumptionBill b = save(s);
    // With 60 on the card the confirmed 30 is still taken from it, leaving 30. Only a balance that
    // has fallen calls the confirmation into question.
    EXPECT_EQ(b.split.card, cur("30"));
    EXPECT_EQ(b.member.knye_cs, cur("30"));
}

// Follows the questions a direct save asks, in their order: amount against due, card short of the
// amount, final confirmation. The figures are read once from the database and then altered by
// hand, since the check itself takes them as an argument.
TEST_F(Consumption, QuestionsOfTheDirectSave)
{
    addMember({.hykh = QStringLiteral("S1"), .hyxm = QStringLiteral("张三"), .balance = QStringLiteral("50")});
    enter({{QStringLiteral("T10"), 6}});
    SaleFigures f = ReadSaleFigures(db(), key(Bill), QStringLiteral("S1"));
    EXPECT_EQ(f.due, cur("60"));
    EXPECT_EQ(f.balance, cur("50"));
    EXPECT_EQ(f.lines, 1);
    // Joins caption and text of each question, so one list comparison covers wording, order and
    // number of questions together.
    const auto texts = [](const SaleCheck &c) {
        QStringList out;
        for (const SaleQuestion &q : c.questions)
            out << q.caption + QLatin1Char('|') + q.text;
        return out;
    };
    // 80 is paid on 60 due with 50 on the card. The cash part is worked out from the amount paid,
    // not the due: 80 - 50 = 30.
    ConsumptionSale s = sale(QStringLiteral("S1"), Payment::Direct, "80");
    EXPECT_EQ(
        texts(CheckDirectSave(s, QStringLiteral("张三"), QStringLiteral("储值卡"), f)),
        (QStringList{QStringLiteral("提醒|本次消费实收金额大于应收金额，是否继续？"),
                     QStringLiteral("提示|卡内金额不足，从储值卡中支付：50元，另支付现金：30元，是否确认？"),
                     QStringLiteral("提示|会员“张三”消费单号：XF202403150001，应收：60元，实收：80元，是否确认？")}));
    // The card's part as the form's balance label reads ("50.00" after the password dialog).
    s.balanceText = QStringLiteral("50.00");
    EXPECT_EQ(texts(CheckDirectSave(s, QStringLiteral("张三"), QStringLiteral("储值卡"), f))[1],
              QStringLiteral("提示|卡内金额不足，从储值卡中支付：50.00元，另支付现金：30元，是否确认？"));
    s.balanceText = QStringLiteral("50");
    EXPECT_EQ(texts(CheckDirectSave(s, QStringLiteral("张三"), QStringLiteral("储值卡"), f))[1],
              QStringLiteral("提示|卡内金额不足，从储值卡中支付：50元，另支付现金：30元，是否确认？"));
    // 40 is below the due but within the balance of 50, so the question about the short card
    // disappears and only the one about the lower amount remains.
    s.paid = QStringLiteral("40");
    EXPECT_EQ(
        texts(CheckDirectSave(s, QStringLiteral("张三"), QStringLiteral("储值卡"), f)),
        (QStringList{QStringLiteral("提醒|本次消费实收金额小于应收金额，是否继续？"),
                     QStringLiteral("提示|会员“张三”消费单号：XF202403150001，应收：60元，实收：40元，是否确认？")}));
    s.paid = QStringLiteral("60");
    EXPECT_EQ(texts(CheckDirectSave(s, QStringLiteral("张三"), QStringLiteral("折扣卡"), f)).size(), 1);
    s.paid = QStringLiteral("6o");
    EXPECT_EQ(CheckDirectSave(s, QStringLiteral("张三"), QStringLiteral("储值卡"), f).refusal->text,
              QStringLiteral("输入的不是货币型数据！请检查。"));
    // The amount is still the unreadable one from the check before, yet the refusal speaks of
    // missing goods: an empty bill is reported ahead of a bad amount.
    f.lines = 0;
    EXPECT_EQ(CheckDirectSave(s, QStringLiteral("张三"), QStringLiteral("储值卡"), f).refusal->text,
              QStringLiteral("还没有选择销售明细商品！"));

    // The amount received is compared with the due to the cent, as the form proposes it.
    f.lines = 1;
    // Both sides are taken to the cent before they are compared. A due of 10.125 therefore matches
    // 10.13 as well as 10.125, while for 10.124 the amount 10.13 is a cent too much.
    struct Case {
        const char *due;
        const char *paid;
        QString question; // none: only the final confirmation
    } cases[] = {
        {"10.125", "10.13", QString()},
        {"10.125", "10.125", QString()},
        {"10.124", "10.12", QString()},
        {"10.124", "10.124", QString()},
        {"10.124", "10.11", QStringLiteral("本次消费实收金额小于应收金额，是否继续？")},
        {"10.124", "10.13", QStringLiteral("本次消费实收金额大于应收金额，是否继续？")},
        {"10.125", "10.14", QStringLiteral("本次消费实收金额大于应收金额，是否继续？")},
        {"10.125", "10.12", QStringLiteral("本次消费实收金额小于应收金额，是否继续？")},
        {"25.4915", "25.49", QString()},
        {"25.4915", "25.50", QStringLiteral("本次消费实收金额大于应收金额，是否继续？")},
        {"60", "60", QString()},
    };
    for (const Case &c : cases) {
        f.due = cur(c.due);
        s.paid = QString::fromLatin1(c.paid);
        // A discount card is used so that no question about the balance can mix with the ones on
        // the amount.
        const QStringList asked = texts(CheckDirectSave(s, QStringLiteral("张三"), QStringLiteral("折扣卡"), f));
        QStringList expected;
        if (!c.question.isEmpty())
            expected << QStringLiteral("提醒|") + c.question;
        // The confirmation names the exact due.
        expected << QStringLiteral("提示|会员“张三”消费单号：XF202403150001，应收：%1元，实收：%2元，是否确认？")
                        .arg(QString::fromLatin1(c.due), QString::fromLatin1(c.paid));
        EXPECT_EQ(asked, expected) << c.due << " " << c.paid;
    }
}

// Walks through the checkout's refusals, its notice and its confirmation. The due of 50.004 counts
// as 50.00, so 49.99 is refused and 50 is enough.
TEST_F(Consumption, ChecksOfTheCheckoutDialog)
{
    SaleFigures f;
    f.due = cur("50.004");
    f.balance = cur("30");
    f.lines = 1;
    ConsumptionSale s;
    s.xfid = Bill;
    s.payment = Payment::CheckoutCard;
    // Captures the request and the figures by reference, so later changes to the balance, the
    // label or the payment kind take effect at the next call.
    const auto check = [&](const char *tendered) {
        s.paid = QString::fromUtf8(tendered);
        return CheckCheckoutSave(s, QStringLiteral("张三"), QStringLiteral("储值卡"), f);
    };
    EXPECT_EQ(check(" ").refusal->text, QStringLiteral("请输入实收金额！"));
    EXPECT_EQ(check("abc").refusal->text, QStringLiteral("输入的数据不合法！请检查。"));
    EXPECT_EQ(check("49.99").refusal->text, QStringLiteral("实收金额不能小于应收金额！"));
    // The box has no key filter: a negative amount is a money value below the due.
    EXPECT_EQ(check("-5").refusal->text, QStringLiteral("实收金额不能小于应收金额！"));
    CheckoutCheck c = check("100");
    ASSERT_FALSE(c.refusal);
    // The card gives its 30 and cash covers the rest of the due, 50.00 - 30 = 20. The 100 tendered
    // does not enter into this split; it only sets the change of 50.00 in the confirmation.
    EXPECT_EQ(c.notice->text, QStringLiteral("会员卡余额不足，现从充值卡中支付：30元，另支付现金：20元！"));
    EXPECT_FALSE(c.switchToCash);
    // The balance is named as the form's balance label reads it.
    for (const auto &[label, named] : {std::pair{"30", "30"}, std::pair{"30.00", "30.00"}, std::pair{"29", "30"}}) {
        s.balanceText = QString::fromUtf8(label);
        EXPECT_EQ(
            check("100").notice->text,
            QStringLiteral("会员卡余额不足，现从充值卡中支付：%1元，另支付现金：20元！").arg(QString::fromUtf8(named)))
            << label;
    }
    // Empties the label again so that the zero balance tested next is not accompanied by a text
    // from the loop.
    s.balanceText.clear();
    EXPECT_EQ(
        c.confirmation,
        QStringLiteral("会员“张三”消费单号：XF202403150001，应收50.00元，\n\n实收100元，找零50.00元，是否确认？"));
    f.balance = Currency();
    // An empty card cannot pay any part, so the check does not refuse but tells the cashier and
    // asks the dialog to switch to cash. Once cash is chosen, the same zero balance gives no
    // notice.
    c = check("50");
    EXPECT_EQ(c.notice->text, QStringLiteral("该会员卡余额为零，请会员用现金支付！"));
    EXPECT_TRUE(c.switchToCash);
    s.payment = Payment::CheckoutCash;
    EXPECT_FALSE(check("50").notice);
}

} // namespace consumption_test
