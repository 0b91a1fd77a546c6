// Member returns: line entry without stock or minimum price, the editor's
// rules, the questions before the save, and every column the save writes by
// card kind, refund way, refund against due and points standard; nothing
// written when a step fails; only this workstation's lines cleared.
#include "billfixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace memberreturn_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::cur;
using zv::test::rowsOf;

namespace
{

// Adds nothing to BillTest. It only names the suite, so every helper called below without a
// definition here comes from the base class.
class MemberReturnTest : public zv::test::BillTest
{
};

} // namespace

// Runs 3 card and way pairs × 4 refunds × 2 standards, 24 returns in one database. Each pass has
// its own member and bill number so that its rows can be selected alone. Stock is shared by all
// passes and grows by 3 in each, which is why it is read again at the start of every pass.
TEST_F(MemberReturnTest, EveryColumnByCardWayRefundAndStandard)
{
    // A card kind together with a way it may be refunded. The fourth pair, a discount card
    // refunded to the card, is refused by the save and is tested in RefusalsWriteNothing.
    struct Way {
        const char *hyklx;
        RefundWay way;
    };
    // Against the due of 27 the refunds below are less, equal, more and nothing. The due comes
    // from 10 × 0.9 × (1 + 2) and does not depend on the refund.
    const Way ways[] = {{"折扣卡", RefundWay::Cash}, {"储值卡", RefundWay::Cash}, {"储值卡", RefundWay::Card}};
    // Two lines of one goods: 1 and 2 units of T10 at 0.9, due 27; 2.7 points at 10.
    const char *refunds[] = {"20", "27", "30", "0"};
    // The second standard is the word for taking no points: the lines, the bill and the member's
    // points must then all show 0 taken.
    const char *standards[] = {"10", "不扣积分"};
    int i = 0;
    for (const Way &w : ways)
        for (const char *refund : refunds)
            for (const char *standard : standards) {
                ++i;
                const QString hykh = QStringLiteral("M%1").arg(i);
                // Padded to two digits, so pass 1 gives XF202403150001 and pass 24 gives
                // XF202403150024. A number already in use would be replaced during the save, and
                // the check of b.xfid would fail.
                const QString number = QStringLiteral("XF2024031500%1").arg(i, 2, 10, QLatin1Char('0'));
                SCOPED_TRACE(QStringLiteral("%1 %2 refund %3 standard %4")
                                 .arg(QString::fromUtf8(w.hyklx), w.way == RefundWay::Cash ? "cash" : "card",
                                      QString::fromUtf8(refund), QString::fromUtf8(standard))
                                 .toStdString());
                // The starting figures differ from one another, so a value written to the wrong
                // column shows. The single point is less than the 2.7 taken, which brings the
                // member to -1.7 in the passes with points.
                addMember({.hykh = hykh,
                           .hyxm = QStringLiteral("会员%1").arg(i),
                           .hyklx = QString::fromUtf8(w.hyklx),
                           .balance = QStringLiteral("50"),
                           .points = QStringLiteral("1"),
                           .level = QStringLiteral("金卡"),
                           .spent = QStringLiteral("100"),
                           .toCash = QStringLiteral("7"),
                           .visits = 4,
                           .autoLevel = true});
                // The member columns a return may change. Leaving them out of the snapshot lets
                // the later comparison prove that the rest of the row is untouched.
                const QStringList changed{QStringLiteral("knye_cs"), QStringLiteral("hyjf"), QStringLiteral("ljxf"),
                                          QStringLiteral("xfcs")};
                const QString rest = memberRest(hykh, changed);
                const QString stockBefore = stockOf(QStringLiteral("T10"));
                // Read before the save because the expected figures after it are relative: 3 units
                // come back into stock, and the sold count goes down by the same 3.
                const qint64 kcsl = value(QStringLiteral("select kcsl from kcxx where bh='T10'")).toLongLong();
                const qint64 xfsl = value(QStringLiteral("select xfsl from sprkinfo where spid='T10'")).toLongLong();
                // Both lines are entered with one unit. The second is then raised to 2, so the
                // save has to deal with two separate lines of the same goods instead of one line
                // of 3.
                enterReturn({QStringLiteral("T10"), QStringLiteral("T10")}, "0.9", standard, number);
                setReturnQuantity(PendingLines(db(), key(number)).last().id, 2, standard, number);
                EXPECT_EQ(stockOf(QStringLiteral("T10")), stockBefore); // pending lines hold no stock

                MemberReturn r = memberReturn(hykh, w.way, refund, standard, number);
                // The outer blanks must be trimmed and the rest stored as typed. The apostrophe
                // would end a quoted SQL string if the remark were not bound. In the expected row
                // below, the percent sign must not be followed by a digit, or QString::arg would
                // take it for a placeholder.
                r.remark = QStringLiteral("  it's 50%_off  ");
                const ReturnBill b = saveReturn(r);

                const bool points = QString::fromUtf8(standard) == QStringLiteral("10");
                // Points follow the due and not the refund: 27 ÷ 10 = 2.7 even when 20, 30 or 0 is
                // paid back.
                const Currency R = cur(refund), P = points ? cur("2.7") : Currency();
                const bool card = w.way == RefundWay::Card;
                EXPECT_EQ(b.xfid, number);
                EXPECT_EQ(b.due, cur("27"));
                EXPECT_EQ(b.refund, R);
                EXPECT_EQ(b.points, P);
                EXPECT_EQ(b.quantity, 3);
                // A return is stored as a bill with negative amounts. The refund goes to xj for
                // cash or to czk for the card, and the other column stays null. With a refund of 0
                // the column in use holds 0, not null, so the way of refunding can still be read
                // from the row.
                EXPECT_EQ(rowsOf(db(), QStringLiteral("select xfid,hykh,xfje,ysje,sdjf,xfrq,czy,bz,jf_bl,xj,czk from "
                                                      "xfxx where xfid='%1'")
                                           .arg(number)),
                          QStringList{QStringLiteral("%1|%2|%3|%4|%5|2024-03-15 10:00:00|%6|it's 50%_off|%7|%8|%9")
                                          .arg(number, hykh, QString::number((-R).raw()), raw("-27"),
                                               QString::number((-P).raw()), operatorName(), QString::fromUtf8(standard),
                                               card ? QStringLiteral("<null>") : QString::number((-R).raw()),
                                               card ? QString::number((-R).raw()) : QStringLiteral("<null>"))});
                // Each line carries its own share of the points: 9 ÷ 10 = 0.9 and 18 ÷ 10 = 1.8,
                // together the 2.7 on the bill.
                const QString p1 = points ? raw("-0.9") : QStringLiteral("0");
                const QString p2 = points ? raw("-1.8") : QStringLiteral("0");
                // Quantity, line total and points turn negative while the prices and the discount
                // stay positive, so sl × zhdj still gives hjje: -2 × 90000 = -180000. Money and
                // discounts are stored in ten-thousandths, so 100000 is 10. xfid_bak keeps the key
                // the line had while it was pending.
                EXPECT_EQ(
                    rowsOf(db(), QStringLiteral("select xfid,xfrq,hykh,spid,spmc,lbid,dj,sl,zk,zhdj,hjje,mxbz,"
                                                "sdjf,xfid_bak from xfsp where xfid='%1' order by id")
                                     .arg(number)),
                    (QStringList{QStringLiteral("%1|2024-03-15 10:00:00|%2|T10|十元货|7|100000|-1|9000|90000|-90000||"
                                                "%3|%4")
                                     .arg(number, hykh, p1, key(number)),
                                 QStringLiteral("%1|2024-03-15 10:00:00|%2|T10|十元货|7|100000|-2|9000|90000|"
                                                "-180000||%3|%4")
                                     .arg(number, hykh, p2, key(number))}));
                // The member: points may fall below 0; level and the reward counter stay.
                EXPECT_EQ(rowsOf(db(), QStringLiteral("select knye_cs,hyjf,ljxf,xfcs,ljxftoxj,hykjb from hyxx where "
                                                      "hykh='%1'")
                                           .arg(hykh)),
                          QStringList{QStringLiteral("%1|%2|%3|5|%4|金卡")
                                          .arg(QString::number((cur("50") + (card ? R : Currency())).raw()),
                                               QString::number((cur("1") - P).raw()),
                                               QString::number((cur("100") - R).raw()), raw("7"))});
                // Compared with the snapshot taken before the lines were entered, so neither the
                // entry nor the save may touch another column of the member.
                EXPECT_EQ(memberRest(hykh, changed), rest);
                // The bill returned by the save carries the member's figures after the return.
                // They have to agree with the row checked above, otherwise a caller would show
                // figures that the database does not hold.
                EXPECT_EQ(b.member.hyjf, cur("1") - P);
                EXPECT_EQ(b.member.ljxf, cur("100") - R);
                EXPECT_EQ(b.member.xfcs, 5);
                EXPECT_EQ(b.member.knye_cs, cur("50") + (card ? R : Currency()));
                // The points log gets one row, and only when points were taken. Its number is
                // negative, while the text names the points without a sign.
                EXPECT_EQ(
                    rowsOf(db(),
                           QStringLiteral("select jfid,jflx,jf,czy,remark from hyjfinfo where hykh='%1'").arg(hykh)),
                    points ? QStringList{QStringLiteral("2024-03-15 10:00:00|减少积分|%1|%2|会员退货，消费单号：%3，"
                                                        "减少【2.7】个积分")
                                             .arg(raw("-2.7"), operatorName(), number)}
                           : QStringList{});
                EXPECT_EQ(value(QStringLiteral("select kcsl from kcxx where bh='T10'")).toLongLong(), kcsl + 3);
                // rksl is expected to equal the new stock in kcxx, so the same starting value
                // serves for both checks. xfsl has a start of its own and falls by 3.
                EXPECT_EQ(value(QStringLiteral("select rksl from sprkinfo where spid='T10'")).toLongLong(), kcsl + 3);
                EXPECT_EQ(value(QStringLiteral("select xfsl from sprkinfo where spid='T10'")).toLongLong(), xfsl - 3);
                // Counted over the whole table: a saved return leaves none of its pending lines
                // behind, so the next pass starts from an empty list.
                EXPECT_EQ(value(QStringLiteral("select count(*) from tempxfsp")).toInt(), 0);
            }
    // No receipt, no log row.
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
    EXPECT_EQ(printed(), QByteArray());
}

// A return of an exact half cent refunds what the sale of it received: the
// refund box proposes 10.13 and the save pays back 10.13 either way.
TEST_F(MemberReturnTest, AnExactHalfCentIsRefundedAsItWasReceived)
{
    addGoods({.bh = QStringLiteral("H1"), .spmc = QStringLiteral("半分货"), .sj = QStringLiteral("10.125")});
    // One case for each way. "-" is how moneyText shows the column that the chosen way leaves
    // null. Only the card refund moves the balance: 50 + 10.13 = 60.13.
    const struct {
        RefundWay way;
        const char *xj, *czk, *balanceAfter;
    } cases[] = {{RefundWay::Cash, "-10.13", "-", "50"}, {RefundWay::Card, "-", "-10.13", "60.13"}};
    int i = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(++i);
        const QString hykh = QStringLiteral("H%1").arg(i);
        const QString number = QStringLiteral("XF2024031500%1").arg(i, 2, 10, QLatin1Char('0'));
        addMember({.hykh = hykh, .hyxm = QStringLiteral("会员"), .balance = QStringLiteral("50")});
        // Enters the goods as the picker does, at discount 1. billTotal is then the exact 10.125,
        // and only toFixed2 turns it into the 10.13 that the refund box proposes.
        const AddLineResult added =
            AddPickedReturnLine(db(), key(number), QStringLiteral("H1"), cur("1"), QStringLiteral("10"));
        ASSERT_TRUE(added.added());
        const QString proposed = added.billTotal.toFixed2();
        EXPECT_EQ(proposed, QStringLiteral("10.13"));
        // The proposed text goes back in as the refund, so this covers the whole way from the box
        // to the saved row. Rounding down at any step would give 10.12.
        const ReturnBill b = saveReturn(memberReturn(hykh, c.way, proposed.toUtf8().constData(), "10", number));
        EXPECT_EQ(b.refund, cur("10.13"));
        QSqlQuery h = runQuery(db(), QStringLiteral("select xfje,ysje,xj,czk from xfxx where xfid=?"), {number});
        ASSERT_TRUE(h.next());
        // The due stays exact beside the amount paid back.
        EXPECT_EQ(moneyText(h.value(0)), QStringLiteral("-10.13"));
        EXPECT_EQ(moneyText(h.value(1)), QStringLiteral("-10.125"));
        EXPECT_EQ(moneyText(h.value(2)), QString::fromUtf8(c.xj));
        EXPECT_EQ(moneyText(h.value(3)), QString::fromUtf8(c.czk));
        EXPECT_EQ(memberMoney(hykh, "knye_cs"), QString::fromUtf8(c.balanceAfter));
        // The total spent falls by the amount paid back, 10.13, and not by the exact due of
        // 10.125. It may go below 0.
        EXPECT_EQ(memberMoney(hykh, "ljxf"), QStringLiteral("-10.13"));
    }
}

// Each case spoils one condition of a return, then compares the tables with a snapshot taken just
// before the save. The text is compared as well, so a case cannot pass by being refused for
// another reason.
TEST_F(MemberReturnTest, RefusalsWriteNothing)
{
    addMember({.hykh = QStringLiteral("D1"), .hyxm = QStringLiteral("丙"), .hyklx = QStringLiteral("折扣卡")});
    addMember({.hykh = QStringLiteral("C1"),
               .hyxm = QStringLiteral("丁"),
               .hyklx = QStringLiteral("计次卡"),
               .balance = QStringLiteral("5")});
    addMember({.hykh = QStringLiteral("X1"), .hyxm = QStringLiteral("戊"), .hyzt = QStringLiteral("停用")});
    // withLines is false only where the missing lines are themselves the reason for the refusal.
    // In the other cases a line must be present, or that refusal could hide the one being tested.
    struct Case {
        const char *what;
        QString hykh;
        RefundWay way;
        const char *refund;
        bool withLines;
        QString text;
    };
    // A text that is no number and a number beyond the range get the same answer. The count card
    // is tried with a cash refund, so it is the card kind that is refused and not the way.
    const Case cases[] = {
        {"no lines", QStringLiteral("D1"), RefundWay::Cash, "1", false, QStringLiteral("还没有选择退货商品！")},
        {"refund not money", QStringLiteral("D1"), RefundWay::Cash, "1x", true,
         QStringLiteral("输入的不是货币型数据！请检查。")},
        {"refund beyond any amount", QStringLiteral("D1"), RefundWay::Cash, "99999999999", true,
         QStringLiteral("输入的不是货币型数据！请检查。")},
        {"discount card refunded to the card", QStringLiteral("D1"), RefundWay::Card, "1", true,
         QStringLiteral("“折扣卡”不能退款到储值卡，请选择现金退款！")},
        {"count card", QStringLiteral("C1"), RefundWay::Cash, "1", true, QStringLiteral("计次卡不能退货！")},
        {"member gone", QStringLiteral("nobody"), RefundWay::Cash, "1", true,
         QStringLiteral("会员资料库中没有该会员资料，不能退货！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A refused save leaves its lines pending. Without this the lines of one case would pile
        // up in the next.
        DeletePendingLines(db(), key(Bill));
        if (c.withLines)
            enterReturn({QStringLiteral("T10")});
        // Taken after the lines are entered, because entering them changes the database too and
        // must not count as a write by the save.
        const QStringList before = saleTables();
        try {
            saveReturn(memberReturn(c.hykh, c.way, c.refund));
            // Reached only when the save does not throw. An exception of another type is not
            // caught here and fails the test by itself.
            ADD_FAILURE() << "saved";
        } catch (const UserError &e) {
            EXPECT_EQ(e.text(), c.text);
        }
        EXPECT_EQ(saleTables(), before);
    }
    // A member the counter refuses (stopped) is refused inside the save too.
    enterReturn({QStringLiteral("T10")});
    const QStringList before = saleTables();
    EXPECT_THROW(saveReturn(memberReturn(QStringLiteral("X1"), RefundWay::Cash, "1")), UserError);
    EXPECT_EQ(saleTables(), before);
}

// Makes one statement of the save fail at a time, in a different table on each pass. The tables
// must afterwards equal the snapshot, whatever had already been written when the failure came.
TEST_F(MemberReturnTest, AFailingStatementRollsBackWhole)
{
    addMember({.hykh = QStringLiteral("S1"), .hyxm = QStringLiteral("甲"), .balance = QStringLiteral("10")});
    for (const char *when : {"before insert on hyjfinfo", "before update on hyxx", "before insert on xfxx",
                             "before update on kcxx", "before delete on tempxfsp"}) {
        SCOPED_TRACE(when);
        // The rollback keeps the pending lines of the pass before, so they are cleared to have
        // exactly two lines in each pass.
        DeletePendingLines(db(), key(Bill));
        enterReturn({QStringLiteral("T10"), QStringLiteral("00123")});
        const QStringList before = saleTables();
        failOn(QString::fromLatin1(when));
        // The refund is the due of the two goods, 10 + 12.5 = 22.5. The error must arrive as
        // DbError and not as a UserError, which stands for a refusal with a text for the user.
        EXPECT_THROW(saveReturn(memberReturn(QStringLiteral("S1"), RefundWay::Card, "22.5")), DbError);
        // The failure has to be lifted before the next pass sets its own, and before the final
        // save, which must succeed.
        stopFailing();
        EXPECT_EQ(saleTables(), before);
    }
    // Once the failure is gone, the same lines save once.
    const ReturnBill b = saveReturn(memberReturn(QStringLiteral("S1"), RefundWay::Card, "22.5"));
    // One bill with two lines proves that the five failed tries left nothing behind. The lines
    // saved are those still pending from the last try. The balance confirms it: 10 + 22.5 = 32.5,
    // the refund added once.
    EXPECT_EQ(count(QStringLiteral("xfxx")), 1);
    EXPECT_EQ(count(QStringLiteral("xfsp")), 2);
    EXPECT_EQ(b.member.knye_cs, cur("32.5"));
}

TEST_F(MemberReturnTest, TakenNumberMovesLinesToTheNextNumberAndKey)
{
    addMember({.hykh = QStringLiteral("D1"), .hyxm = QStringLiteral("丙"), .hyklx = QStringLiteral("折扣卡")});
    // Puts a bill under the number that the pending lines were entered for, as if another
    // workstation had saved first.
    runQuery(db(), QStringLiteral("insert into xfxx (xfid,hykh,xfje) values ('XF202403150001','0000',0)"));
    enterReturn({QStringLiteral("T10")});
    const ReturnBill b = saveReturn(memberReturn(QStringLiteral("D1"), RefundWay::Cash, "10"));
    EXPECT_EQ(b.xfid, QStringLiteral("XF202403150002"));
    // The key is the bill number followed by the workstation. When the save moves on to 0002 the
    // key stored in xfid_bak has to move with it, or the saved line would point to a key made from
    // the number of another bill.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select xfid,xfid_bak from xfsp")),
              QStringList{QStringLiteral("XF202403150002|XF202403150002WS1")});
    EXPECT_EQ(count(QStringLiteral("tempxfsp")), 0);
}

// CheckReturnSave only decides: it returns either a refusal or the questions to put to the user,
// and the save is a separate call.
TEST_F(MemberReturnTest, QuestionsBeforeTheSave)
{
    addGoods({.bh = QStringLiteral("Q1"), .spmc = QStringLiteral("零头货"), .sj = QStringLiteral("2.0369")});
    enterReturn({QStringLiteral("Q1")});
    // The refund box proposes the due with two decimals.
    EXPECT_EQ(PendingTotal(db(), key(Bill)).toFixed2(), QStringLiteral("2.04"));
    // The questions are compared as a list, so their order counts: first the one about the amount,
    // then the confirmation.
    struct Case {
        const char *refund;
        RefundWay way;
        QStringList questions;
    };
    const QString confirmCash =
        QStringLiteral("会员“某人”退货，消费单号：XF202403150001，实退%1元，退款方式：现金，是否确认？");
    const QString confirmCard =
        QStringLiteral("会员“某人”退货，消费单号：XF202403150001，实退%1元，退款方式：退款到储值卡，是否确认？");
    const QString above = QStringLiteral("本次退货实退金额大于应退金额，是否继续？");
    const QString below = QStringLiteral("本次退货实退金额小于应退金额，是否继续？");
    // The comparison uses the exact due of 2.0369. The proposed 2.04 is therefore already above it
    // and brings up the question, while 2.0369 typed in full goes straight to the confirmation.
    // The confirmation shows the amount without the blanks typed around it.
    const Case cases[] = {
        {"2.04", RefundWay::Cash, {above, confirmCash.arg(QStringLiteral("2.04"))}},
        {"2.0369", RefundWay::Card, {confirmCard.arg(QStringLiteral("2.0369"))}},
        {"0", RefundWay::Cash, {below, confirmCash.arg(QStringLiteral("0"))}},
        {" 1.5 ", RefundWay::Card, {below, confirmCard.arg(QStringLiteral("1.5"))}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refund);
        const ReturnCheck check = CheckReturnSave(db(), memberReturn(QStringLiteral("D1"), c.way, c.refund), Station);
        ASSERT_FALSE(check.refusal.has_value());
        QStringList texts;
        for (const SaleQuestion &q : check.questions)
            texts << q.text;
        EXPECT_EQ(texts, c.questions);
        EXPECT_EQ(check.due, cur("2.0369"));
    }
    // The bill still has its line here, so the refusal can only come from the text. After the line
    // is deleted, a valid refund is refused for want of goods.
    EXPECT_EQ(CheckReturnSave(db(), memberReturn(QStringLiteral("D1"), RefundWay::Cash, "abc"), Station).refusal->text,
              QStringLiteral("输入的不是货币型数据！请检查。"));
    DeletePendingLines(db(), key(Bill));
    EXPECT_EQ(CheckReturnSave(db(), memberReturn(QStringLiteral("D1"), RefundWay::Cash, "1"), Station).refusal->text,
              QStringLiteral("还没有选择退货商品！"));

    // The refund box on leaving.
    EXPECT_EQ(LeaveRefundBox(QStringLiteral("  ")).text, QStringLiteral("0.00"));
    // A valid amount stays as typed and is not filled up to two decimals; only a blank box becomes
    // 0.00. A negative refund counts as not being money.
    EXPECT_EQ(LeaveRefundBox(QStringLiteral("3.5")).text, QStringLiteral("3.5"));
    EXPECT_EQ(LeaveRefundBox(QStringLiteral("-1")).refusal->text, QStringLiteral("输入的不是货币型数据！请检查。"));
}

TEST_F(MemberReturnTest, LinesNeedNoStockAndNoMinimumPrice)
{
    // Stock 0 and a lowest price of 7.9, just under the price of 8, so that nearly any discount
    // goes below the lowest.
    addGoods({.bh = QStringLiteral("Z0"),
              .spmc = QStringLiteral("售罄"),
              .sj = QStringLiteral("8"),
              .zdsj = QStringLiteral("7.9"),
              .stock = 0,
              .sptm = QStringLiteral("690000")});
    addGoods({.bh = QStringLiteral("N1"), .spmc = QStringLiteral("未入库"), .received = false});
    // With this setting on, the pickers of a sale drop a discount that goes below the lowest
    // price. It is switched on to show that a return keeps its discount all the same: 8 × 0.5 = 4.
    WriteBaseSet(db(), {{"DownZdsj", true}});
    // By barcode, with no stock and a discounted price below the minimum.
    const AddLineResult a =
        AddReturnLineByCode(db(), key(Bill), QStringLiteral(" 690000 "), cur("0.5"), QStringLiteral("不扣积分"));
    ASSERT_TRUE(a.added());
    EXPECT_EQ(a.billTotal, cur("4"));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select spid,dj,sl,zk,zhdj,hjje,sdjf,xfid_bak from tempxfsp")),
              QStringList{QStringLiteral("Z0|80000|1|5000|40000|40000|0|%1").arg(key(Bill))});
    // Goods never received, and typed text that would break a statement, are not found.
    for (const char *code : {"N1", "x' or '1'='1", "%"}) {
        SCOPED_TRACE(code);
        const AddLineResult r =
            AddReturnLineByCode(db(), key(Bill), QString::fromUtf8(code), cur("1"), QStringLiteral("10"));
        ASSERT_FALSE(r.added());
        EXPECT_EQ(r.refusal->text, QStringLiteral("没有找到符合该条件的商品信息！"));
    }
    // Picking from the list refuses goods never received with a text of its own, different from
    // the one for a code that finds nothing.
    EXPECT_EQ(AddPickedReturnLine(db(), key(Bill), QStringLiteral("N1"), cur("1"), QStringLiteral("10")).refusal->text,
              QStringLiteral("没有商品信息，无法选择！"));
    // Still the one line of Z0: none of the refused entries left a line behind.
    EXPECT_EQ(count(QStringLiteral("tempxfsp")), 1);

    // The editor takes any quantity: no stock test.
    const qint64 id = PendingLines(db(), key(Bill)).first().id;
    // The values are positional: price, quantity, discount, net price, total, remark. 500 units
    // pass although the stock is 0. The points are worked out with the standard given here: 2000 ÷
    // 10 = 200, although the line was entered with no points.
    const EditorSave s = SaveLineEdit(db(), key(Bill), id,
                                      EditorValues{QStringLiteral("8"), QStringLiteral("500"), QStringLiteral("0.5"),
                                                   QStringLiteral("4"), QStringLiteral("2000"), QStringLiteral("坏了")},
                                      QStringLiteral("10"), ReturnLineEditor);
    ASSERT_TRUE(s.saved());
    EXPECT_EQ(s.billTotal, cur("2000"));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select sl,hjje,sdjf,mxbz from tempxfsp")),
              QStringList{QStringLiteral("500|20000000|2000000|坏了")});

    // The lookup's list: typed text bound and escaped.
    const Statement st = ReturnGoodsStatement(QStringLiteral("售"));
    QSqlQuery q = prepareQuery(db(), st.sql);
    // The values are bound by position, in the order the statement lists them, so the typed text
    // never becomes part of the SQL.
    for (int i = 0; i < st.values.size(); ++i)
        q.bindValue(i, st.values[i]);
    execQuery(q);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.record().count(), 4);
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Z0"));
    // Exactly one row: the typed text filters by name, and the goods named 未入库 do not contain it.
    EXPECT_FALSE(q.next());
}

// Covers two stages with different rules. Leaving a field may correct or recalculate the values,
// while saving checks every field again and only refuses.
TEST_F(MemberReturnTest, EditorRules)
{
    // The editor as it opens for one T10 at discount 0.9: price 10, quantity 1, discount, net
    // price 9, total 9 and no remark. Each case below changes a single field of a copy.
    const EditorValues opened{QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("0.9"),
                              QStringLiteral("9"),  QStringLiteral("9"), QString()};
    // A refusal rejects the value, while a notice only warns and lets the recalculation go on. An
    // empty text means that none is expected.
    struct Case {
        const char *what;
        EditorField field;
        EditorValues values;
        QString refusal;
        QString notice;
        QString total;
    };
    EditorValues emptyPrice = opened, notMoney = opened, lower = opened, higher = opened, zeroQty = opened,
                 cheapNet = opened;
    emptyPrice.price = QString();
    notMoney.price = QStringLiteral("1a");
    lower.price = QStringLiteral("8");
    higher.price = QStringLiteral("12");
    zeroQty.quantity = QStringLiteral("0");
    cheapNet.net = QStringLiteral("0.01");
    // A refused price leaves the total at 9. An accepted one is worked through the discount: 8 ×
    // 0.9 = 7.2 with a notice, 12 × 0.9 = 10.8 without. A changed net price goes directly into the
    // total and has no lower limit from the goods.
    const Case cases[] = {
        {"empty price", EditorField::Price, emptyPrice, QStringLiteral("退货单价不能为空！"), {}, QStringLiteral("9")},
        {"price not money",
         EditorField::Price,
         notMoney,
         QStringLiteral("输入的不是货币型数据！请检查。"),
         {},
         QStringLiteral("9")},
        {"price below the opening price",
         EditorField::Price,
         lower,
         {},
         QStringLiteral("退货单价低于原销售单价！"),
         QStringLiteral("7.2")},
        {"price above", EditorField::Price, higher, {}, {}, QStringLiteral("10.8")},
        {"quantity 0 becomes 1", EditorField::Quantity, zeroQty, {}, {}, QStringLiteral("9")},
        {"a net price of a cent passes", EditorField::Net, cheapNet, {}, {}, QStringLiteral("0.01")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The last argument is the price the editor opened with. The notice about a lower price
        // compares with this and not with the goods' current price.
        const ReturnEditorExit e = LeaveReturnEditorField(c.field, c.values, cur("10"));
        EXPECT_EQ(e.refusal ? e.refusal->text : QString(), c.refusal);
        EXPECT_EQ(e.notice ? e.notice->text : QString(), c.notice);
        EXPECT_EQ(e.values.total, c.total);
    }

    enterReturn({QStringLiteral("T10")});
    const qint64 id = PendingLines(db(), key(Bill)).first().id;
    struct SaveCase {
        EditorValues values;
        QString text;
    };
    EditorValues noPrice = opened, noQty = opened, zero = opened, noDiscount = opened, noNet = opened;
    noPrice.price = QString();
    noQty.quantity = QString();
    // Leaving the field turns a 0 into 1, but a save that still receives 0 refuses it, with a text
    // different from the one for an empty quantity.
    zero.quantity = QStringLiteral("0");
    noDiscount.discount = QString();
    noNet.net = QString();
    for (const SaveCase &c :
         {SaveCase{noPrice, QStringLiteral("请输入现退货单价！")},
          SaveCase{noQty, QStringLiteral("退货数量不能为空！")}, SaveCase{zero, QStringLiteral("退货数量不能为0！")},
          SaveCase{noDiscount, QStringLiteral("请输入现折扣！")},
          SaveCase{noNet, QStringLiteral("请输入折后单价！")}}) {
        SCOPED_TRACE(c.text.toStdString());
        const EditorSave s = SaveLineEdit(db(), key(Bill), id, c.values, QStringLiteral("10"), ReturnLineEditor);
        ASSERT_FALSE(s.saved());
        EXPECT_EQ(s.refusal->text, c.text);
    }
    // Another workstation's key cannot edit the line.
    EXPECT_FALSE(
        SaveLineEdit(db(), PendingKey(Bill, QStringLiteral("WS2")), id, opened, QStringLiteral("10"), ReturnLineEditor)
            .saved());
}

TEST_F(MemberReturnTest, StandardChangeRepointsEveryLine)
{
    enterReturn({QStringLiteral("T10"), QStringLiteral("00123")}, "1", "10");
    addPending(PendingKey(Bill, QStringLiteral("WS2")), QStringLiteral("T10"), 1, "10");
    // Marks the other workstation's line with a raw value that none of the standards used here
    // would give, so any recalculation of that line would show at the end.
    runQuery(db(), QStringLiteral("update tempxfsp set sdjf=5 where xfid_bak=?"),
             {PendingKey(Bill, QStringLiteral("WS2"))});
    // Reads the stored points again at every call, for this workstation's key only and in the
    // order of entry.
    const auto points = [&] {
        return rowsOf(db(), QStringLiteral("select sdjf from tempxfsp where xfid_bak='%1' order by id").arg(key(Bill)));
    };
    EXPECT_EQ(points(), (QStringList{raw("1"), raw("1.25")}));
    EXPECT_FALSE(RestandardReturnLines(db(), key(Bill), QStringLiteral("不扣积分")).has_value());
    EXPECT_EQ(points(), (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_FALSE(RestandardReturnLines(db(), key(Bill), QStringLiteral("3")).has_value());
    // 10 ÷ 3 and 12.5 ÷ 3, each rounded to four decimals. A standard of 0 means no points and is
    // not refused, so it never becomes a divisor.
    EXPECT_EQ(points(), (QStringList{raw("3.3333"), raw("4.1667")}));
    EXPECT_FALSE(RestandardReturnLines(db(), key(Bill), QStringLiteral("0")).has_value());
    EXPECT_EQ(points(), (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_FALSE(RestandardReturnLines(db(), key(Bill), QStringLiteral("")).has_value());
    EXPECT_EQ(RestandardReturnLines(db(), key(Bill), QStringLiteral("abc"))->text,
              QStringLiteral("输入的不是货币型数据！请检查。"));
    // The refused standard changes no line: the zeros left by the blank one before it are still
    // there.
    EXPECT_EQ(points(), (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    // Another workstation's line is left alone.
    EXPECT_EQ(
        value(QStringLiteral("select sdjf from tempxfsp where xfid_bak=?"), {PendingKey(Bill, QStringLiteral("WS2"))})
            .toLongLong(),
        5);
}

TEST_F(MemberReturnTest, ClosingClearsOnlyThisWorkstation)
{
    enterReturn({QStringLiteral("T10")});
    // A second bill number on the same workstation. Both must go, so the clearing cannot depend on
    // one bill number.
    enterReturn({QStringLiteral("T10")}, "1", "10", QStringLiteral("XF202403150009"));
    addPending(PendingKey(Bill, QStringLiteral("WS2")), QStringLiteral("T10"), 1);
    // The name XWS1 ends in WS1, so this key ends like the keys of this workstation. Comparing
    // only the end of the key would delete another workstation's line.
    addPending(PendingKey(Bill, QStringLiteral("XWS1")), QStringLiteral("T10"), 1);
    ClearWorkstationLines(db(), Station);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select xfid_bak from tempxfsp order by id")),
              (QStringList{PendingKey(Bill, QStringLiteral("WS2")), PendingKey(Bill, QStringLiteral("XWS1"))}));
}

} // namespace memberreturn_test
