// Saved bills: re-pointing (lines, bill, the member's points and their
// history) and deleting every kind of bill (the member and the stock as they
// were before the bill), with the refusals and all-or-nothing failures.
#include "billfixture.h"

#include <gtest/gtest.h>

namespace billedit_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::cur;
using zv::test::rowsOf;

namespace
{

// The prices are chosen for easy sums: G60 and G40 make 100 together, so a standard of 10 gives 6
// and 4 points. H3 and H9 are so small that dividing them by 2 leaves a half at the fifth decimal.
class BillEditTest : public zv::test::BillTest
{
protected:
    void SetUp() override
    {
        BillTest::SetUp();
        addGoods(
            {.bh = QStringLiteral("G60"), .spmc = QStringLiteral("六十"), .sj = QStringLiteral("60"), .stock = 50});
        addGoods(
            {.bh = QStringLiteral("G40"), .spmc = QStringLiteral("四十"), .sj = QStringLiteral("40"), .stock = 50});
        addGoods({.bh = QStringLiteral("H3"), .spmc = QStringLiteral("零点三"), .sj = QStringLiteral("0.0003")});
        addGoods({.bh = QStringLiteral("H9"), .spmc = QStringLiteral("零点九"), .sj = QStringLiteral("0.0009")});
    }
    // Pads to two digits, so number(1) ends in 01 and number(12) in 12, and the bills of a loop
    // get different numbers of equal length.
    static QString number(int i) { return QStringLiteral("XF2024031500%1").arg(i, 2, 10, QLatin1Char('0')); }
    QString returnOf(const QString &hykh, const QList<QString> &goods, RefundWay way, const char *refund,
                     const char *standard, const QString &n)
    {
        // The lines are entered and the return saved under the same number and standard; the
        // number is what ties the pending lines to the bill.
        enterReturn(goods, "1", standard, n);
        return saveReturn(memberReturn(hykh, way, refund, standard, n)).xfid;
    }
    BillRepoint repoint(const QString &xfid, const char *standard)
    {
        // The blanks around the note are deliberate: the bill is expected to keep it trimmed, as
        // 改过.
        return BillRepoint{xfid, QString::fromUtf8(standard), QStringLiteral("收银乙"), QStringLiteral(" 改过 ")};
    }
};

} // namespace

// Each case saves a bill under the old standard, re-points it and compares lines, bill, member and
// history. A line's points are its amount divided by the standard, and the bill's points are the
// sum of its rounded lines.
TEST_F(BillEditTest, RepointLinesBillAndMemberPoints)
{
    struct Case {
        const char *what;
        bool isReturn;
        QList<QString> goods;
        const char *oldStandard;
        const char *newStandard;
        QStringList linePoints;
        const char *billPoints;
        const char *difference; // "" when no history row
    };
    // From 10 to 3, the lines go from 6 and 4 to 60/3 = 20 and 40/3 = 13.3333, so the bill goes
    // from 10 to 33.3333 and the difference is 23.3333. The halves round to the even digit:
    // 0.0003/2 = 0.00015 becomes 0.0002 and 0.0009/2 = 0.00045 becomes 0.0004. Under 10 those
    // lines had 0 and 0.0001, hence the difference of 0.0005. Returns give the same figures with a
    // minus sign.
    const Case cases[] = {
        {"sale 10 to 不积分", false, {"G60", "G40"}, "10", "不积分", {"0", "0"}, "0", "-10"},
        {"sale 10 to 3", false, {"G60", "G40"}, "10", "3", {"20", "13.3333"}, "33.3333", "23.3333"},
        {"sale 不积分 to 10", false, {"G60", "G40"}, "不积分", "10", {"6", "4"}, "10", "10"},
        {"sale unchanged", false, {"G60", "G40"}, "10", "10.00", {"6", "4"}, "10", ""},
        {"sale halves at the fifth decimal", false, {"H3", "H9"}, "10", "2", {"0.0002", "0.0004"}, "0.0006", "0.0005"},
        {"return 10 to 3", true, {"G60", "G40"}, "10", "3", {"-20", "-13.3333"}, "-33.3333", "-23.3333"},
        {"return 不扣积分 to 4", true, {"G60", "G40"}, "不扣积分", "4", {"-15", "-10"}, "-25", "-25"},
        {"return halves", true, {"H3", "H9"}, "10", "2", {"-0.0002", "-0.0004"}, "-0.0006", "-0.0005"},
    };
    int i = 0;
    for (const Case &c : cases) {
        ++i;
        SCOPED_TRACE(c.what);
        // A member and a bill number of its own for each case, so the queries by card and by bill
        // see nothing of the earlier cases.
        const QString hykh = QStringLiteral("M%1").arg(i);
        addMember({.hykh = hykh,
                   .hyxm = QStringLiteral("会员"),
                   .hyklx = QStringLiteral("折扣卡"),
                   .points = QStringLiteral("50")});
        QString xfid;
        if (c.isReturn) {
            xfid = returnOf(hykh, c.goods, RefundWay::Cash, "0", c.oldStandard, number(i));
        } else {
            QList<QPair<QString, qint64>> lines;
            for (const QString &g : c.goods)
                lines << QPair<QString, qint64>{g, 1};
            xfid = sell(hykh, lines, "100", c.oldStandard, number(i));
        }
        // Read after the bill was saved, so it already holds the bill's old points: 50 + 10 = 60
        // for a sale at 10.
        const Currency pointsBefore = moneyValue(QStringLiteral("select hyjf from hyxx where hykh=?"), {hykh});
        const Currency oldPoints = moneyValue(QStringLiteral("select sdjf from xfxx where xfid=?"), {xfid});
        // Counts the whole table, because the case without a difference must add no row for
        // anybody.
        const qint64 historyBefore = count(QStringLiteral("hyjfinfo"));

        const RepointResult r = RepointBill(db(), repoint(xfid, c.newStandard), operatorName());

        QStringList lines;
        // The lines hold scaled whole numbers, so 133333 is turned back into 13.3333 before
        // comparing.
        for (const QString &p :
             rowsOf(db(), QStringLiteral("select sdjf from xfsp where xfid='%1' order by id").arg(xfid)))
            lines << Currency::fromRaw(p.toLongLong()).toShortest();
        EXPECT_EQ(lines, c.linePoints);
        // The bill keeps the standard as it was typed: "10.00" stays "10.00" although it gives the
        // same points as "10".
        EXPECT_EQ(
            rowsOf(db(), QStringLiteral("select czy,bz,jf_bl,sdjf from xfxx where xfid='%1'").arg(xfid)),
            QStringList{QStringLiteral("收银乙|改过|%1|%2").arg(QString::fromUtf8(c.newStandard), raw(c.billPoints))});
        EXPECT_EQ(r.oldPoints, oldPoints);
        EXPECT_EQ(r.newPoints, cur(c.billPoints));
        EXPECT_EQ(r.difference, cur(c.billPoints) - oldPoints);
        // The member holds the points the bill now carries.
        EXPECT_EQ(moneyValue(QStringLiteral("select hyjf from hyxx where hykh=?"), {hykh}),
                  pointsBefore + r.difference);
        EXPECT_EQ(r.member.hyjf, pointsBefore + r.difference);
        const QString d = QString::fromUtf8(c.difference);
        if (d.isEmpty()) {
            EXPECT_EQ(count(QStringLiteral("hyjfinfo")), historyBefore);
        } else {
            // The filter on the remark leaves out the row that the sale or return itself wrote.
            // The type follows the sign of the difference, jf holds it scaled (233333) and the
            // remark shows it as an amount (23.3333).
            EXPECT_EQ(rowsOf(db(), QStringLiteral("select jflx,jf,czy,remark from hyjfinfo where hykh='%1' and remark "
                                                  "like '修改%'")
                                       .arg(hykh)),
                      QStringList{QStringLiteral("%1|%2|%3|修改消费单：%4，调整【%5】个积分")
                                      .arg(cur(c.difference) > Currency() ? QStringLiteral("增加积分")
                                                                          : QStringLiteral("减少积分"),
                                           raw(c.difference), operatorName(), xfid, d)});
        }
        // Points agree with their history, the amounts and stock stay.
        EXPECT_EQ(moneyValue(QStringLiteral("select hyjf from hyxx where hykh=?"), {hykh}),
                  cur("50") +
                      moneyValue(QStringLiteral("select coalesce(sum(jf),0) from hyjfinfo where hykh=?"), {hykh}));
    }
}

// Tries each refusal twice, in the check that needs only the form's values and in the operation
// itself, and then lets statements fail in the middle of a re-pointing.
TEST_F(BillEditTest, RepointRefusalsChangeNothing)
{
    addMember({.hykh = QStringLiteral("D1"), .hyxm = QStringLiteral("丙"), .hyklx = QStringLiteral("折扣卡")});
    const QString xfid = sell(QStringLiteral("D1"), {{QStringLiteral("G60"), 1}}, "60");
    struct Case {
        BillRepoint edit;
        QString text;
    };
    // A blank counts as nothing chosen, and "0.00" is zero by value, not by spelling. 不扣积分 can
    // stand on a saved return but is refused as a new standard; the word accepted for no points is
    // 不积分.
    const Case cases[] = {
        {BillRepoint{xfid, QStringLiteral(" "), QStringLiteral("甲"), {}}, QStringLiteral("请选择消费积分标准！")},
        {BillRepoint{xfid, QStringLiteral("10"), QStringLiteral(" "), {}}, QStringLiteral("请选择收银员！")},
        {BillRepoint{xfid, QStringLiteral("0"), QStringLiteral("甲"), {}}, QStringLiteral("消费积分标准不能为零！")},
        {BillRepoint{xfid, QStringLiteral("0.00"), QStringLiteral("甲"), {}}, QStringLiteral("消费积分标准不能为零！")},
        {BillRepoint{xfid, QStringLiteral("不扣积分"), QStringLiteral("甲"), {}},
         QStringLiteral("输入的消费积分标准不合法！请检查。")},
        {BillRepoint{xfid, QStringLiteral("1' or '1'='1"), QStringLiteral("甲"), {}},
         QStringLiteral("输入的消费积分标准不合法！请检查。")},
        {BillRepoint{QStringLiteral("XF209901010001"), QStringLiteral("10"), QStringLiteral("甲"), {}},
         QStringLiteral("没有可修改的消费记录！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<Refusal<>> r = CheckBillRepoint(c.edit);
        // The check gets no database, so it cannot know that a bill does not exist. Only
        // RepointBill can give that refusal.
        if (c.text != QStringLiteral("没有可修改的消费记录！")) {
            EXPECT_EQ(r ? r->text : QString(), c.text);
        }
        // Taken anew for each case, so a failure is reported for the case that caused it.
        const QStringList before = saleTables();
        try {
            RepointBill(db(), c.edit, operatorName());
            ADD_FAILURE() << "saved";
        } catch (const UserError &e) {
            EXPECT_EQ(e.text(), c.text);
        }
        EXPECT_EQ(saleTables(), before);
    }
    // A failing statement rolls back the lines already re-pointed.
    for (const char *when : {"before update on xfxx", "before update on hyxx", "before insert on hyjfinfo"}) {
        SCOPED_TRACE(when);
        const QStringList before = saleTables();
        failOn(QString::fromLatin1(when));
        EXPECT_THROW(
            RepointBill(db(), BillRepoint{xfid, QStringLiteral("3"), QStringLiteral("甲"), {}}, operatorName()),
            DbError);
        // The forced failure is lifted before the next one is set up; the rollback leaves the bill
        // at its old standard for the next round.
        stopFailing();
        EXPECT_EQ(saleTables(), before);
    }
}

// Covers the questions asked before the edit form opens or a bill is deleted: no bill chosen, a
// bill of a count card, and a missing right.
TEST_F(BillEditTest, EditAndDeleteOpenChecks)
{
    addMember({.hykh = QStringLiteral("D1"), .hyxm = QStringLiteral("丙"), .hyklx = QStringLiteral("折扣卡")});
    addMember({.hykh = QStringLiteral("C1"),
               .hyxm = QStringLiteral("丁"),
               .hyklx = QStringLiteral("计次卡"),
               .balance = QStringLiteral("5")});
    const QString sale = sell(QStringLiteral("D1"), {{QStringLiteral("G60"), 1}}, "60");
    // Takes a second number because the sale above already uses the default one.
    const QString use = saveUse(countUse(QStringLiteral("C1"), "1", "1", number(2))).xfid;

    EXPECT_FALSE(CheckBillEditOpen(db(), operatorName(), sale).has_value());
    EXPECT_FALSE(CheckBillDelete(db(), operatorName(), sale).has_value());
    EXPECT_EQ(CheckBillEditOpen(db(), operatorName(), QString())->text, QStringLiteral("没有可修改的消费记录！"));
    EXPECT_EQ(CheckBillDelete(db(), operatorName(), QString())->text, QStringLiteral("没有要删除的消费记录！"));
    const std::optional<Refusal<>> edit = CheckBillEditOpen(db(), operatorName(), use);
    EXPECT_EQ(edit->text, QStringLiteral("计次卡消费不能修改！"));
    EXPECT_EQ(edit->icon, RefusalIcon::Warning);
    EXPECT_EQ(CheckBillDelete(db(), operatorName(), use)->text, QStringLiteral("计次卡消费不能被删除！"));
    // A count-card bill is refused by the operations themselves too.
    const QStringList before = saleTables();
    EXPECT_THROW(RepointBill(db(), repoint(use, "10"), operatorName()), UserError);
    EXPECT_THROW(DeleteBill(db(), use, operatorName()), UserError);
    EXPECT_THROW(DeleteBill(db(), QStringLiteral("XF209901010001"), operatorName()), UserError);
    EXPECT_EQ(saleTables(), before);

    // Comes last, since the checks above need both rights. The same sale passed them, so the
    // refusals that follow are due to the rights alone.
    withoutRight("base_editxf");
    withoutRight("base_deletexf");
    EXPECT_EQ(CheckBillEditOpen(db(), operatorName(), sale)->text, QStringLiteral("对不起，您没有这个权限！"));
    EXPECT_EQ(CheckBillDelete(db(), operatorName(), sale)->text, QStringLiteral("对不起，您没有这个权限！"));
}

// Notes the member's figures and the stock, saves a bill, re-points it in some cases, deletes it
// and expects the noted values again. The exception is a reward already granted, which is not
// taken back.
TEST_F(BillEditTest, DeletingEveryKindRestoresTheMemberAndTheStock)
{
    addOffer(QStringLiteral("满百送五"), 1, "100", "5");
    // Sale and Checkout take the same path below and differ only in their payment; Return alone
    // goes through returnOf.
    enum Kind { Sale, Checkout, Return };
    struct Case {
        const char *what;
        const char *hyklx;
        const char *balance;
        Kind kind;
        Payment payment;
        const char *paid; // the amount paid, or the refund of a return
        RefundWay way;
        const char *repointTo; // "" none
        bool reward;
        const char *card; // czk of the bill
    };
    const Payment D = Payment::Direct;
    // The goods cost 100 in each case. The card part is limited by the balance: with 60 on the
    // card, 60 come from it and the rest is cash. A refund to the card counts as negative, so such
    // a return has -100.
    const Case cases[] = {
        {"discount card sale", "折扣卡", "0", Sale, D, "100", RefundWay::Cash, "", false, "0"},
        {"stored value paid by card", "储值卡", "500", Sale, D, "100", RefundWay::Cash, "", false, "100"},
        {"stored value paid by card and cash", "储值卡", "60", Sale, D, "100", RefundWay::Cash, "", false, "60"},
        {"stored value paid in cash (balance 0)", "储值卡", "0", Sale, D, "100", RefundWay::Cash, "", false, "0"},
        {"checkout in cash", "储值卡", "500", Checkout, Payment::CheckoutCash, "120", RefundWay::Cash, "", false, "0"},
        {"checkout by card", "储值卡", "500", Checkout, Payment::CheckoutCard, "100", RefundWay::Cash, "", false,
         "100"},
        {"return of a discount card in cash", "折扣卡", "0", Return, D, "90", RefundWay::Cash, "", false, "0"},
        {"return refunded in cash", "储值卡", "500", Return, D, "100", RefundWay::Cash, "", false, "0"},
        {"return refunded to the card", "储值卡", "500", Return, D, "100", RefundWay::Card, "", false, "-100"},
        {"re-pointed sale", "储值卡", "500", Sale, D, "100", RefundWay::Cash, "3", false, "100"},
        {"re-pointed return", "储值卡", "500", Return, D, "100", RefundWay::Card, "不积分", false, "-100"},
        {"sale that earned a reward", "储值卡", "500", Sale, D, "100", RefundWay::Cash, "", true, "100"},
    };
    int i = 0;
    for (const Case &c : cases) {
        ++i;
        SCOPED_TRACE(c.what);
        const QString hykh = QStringLiteral("M%1").arg(i);
        addMember({.hykh = hykh,
                   .hyxm = QStringLiteral("会员"),
                   .hyklx = QString::fromUtf8(c.hyklx),
                   .balance = QString::fromUtf8(c.balance),
                   .points = QStringLiteral("20"),
                   .offer = c.reward ? QStringLiteral("满百送五") : QStringLiteral("不优惠"),
                   .spent = QStringLiteral("300"),
                   .toCash = QStringLiteral("7"),
                   .visits = 3});
        // Noted before the bill exists, as the state that the deletion has to bring back.
        const QString member = memberFigures(hykh);
        // The columns that memberFigures compares. memberRest covers all the others, which must
        // keep their values in the reward case too.
        const QStringList changed{QStringLiteral("knye_cs"), QStringLiteral("hyjf"), QStringLiteral("ljxf"),
                                  QStringLiteral("xfcs"), QStringLiteral("ljxftoxj")};
        const QString rest = memberRest(hykh, changed);
        const QString stock60 = stockOf(QStringLiteral("G60")), stock40 = stockOf(QStringLiteral("G40"));

        QString xfid;
        if (c.kind == Return) {
            xfid = returnOf(hykh, {QStringLiteral("G60"), QStringLiteral("G40")}, c.way, c.paid, "10", number(i));
        } else {
            enter({{QStringLiteral("G60"), 1}, {QStringLiteral("G40"), 1}}, "1", "10", number(i));
            xfid = save(sale(hykh, c.payment, c.paid, "10", number(i))).xfid;
        }
        // An empty text means the bill is deleted just as it was saved.
        if (*c.repointTo)
            RepointBill(db(), repoint(xfid, c.repointTo), operatorName());
        EXPECT_EQ(moneyValue(QStringLiteral("select coalesce(czk,0) from xfxx where xfid=?"), {xfid}), cur(c.card));
        // Read after any re-pointing: a sale moved to a standard of 3 must give back 33.3333
        // points, not the 10 it was saved with.
        const Currency points = moneyValue(QStringLiteral("select sdjf from xfxx where xfid=?"), {xfid});

        ASSERT_FALSE(CheckBillDelete(db(), operatorName(), xfid).has_value());
        const DeletedBill d = DeleteBill(db(), xfid, operatorName());

        EXPECT_EQ(d.card, cur(c.card));
        EXPECT_EQ(d.points, points);
        if (c.reward) {
            // The reward stays on the card; the spending that earned it is gone.
            EXPECT_EQ(memberFigures(hykh),
                      QStringLiteral("%1|%2|%3|3|%4").arg(raw("505"), raw("20"), raw("300"), raw("-93")));
        } else {
            EXPECT_EQ(memberFigures(hykh), member);
        }
        EXPECT_EQ(memberRest(hykh, changed), rest);
        EXPECT_EQ(d.member.knye_cs, moneyValue(QStringLiteral("select knye_cs from hyxx where hykh=?"), {hykh}));
        // The visit of the bill is taken back as well: 3 before it, 3 again now.
        EXPECT_EQ(d.member.xfcs, 3);
        EXPECT_EQ(stockOf(QStringLiteral("G60")), stock60);
        EXPECT_EQ(stockOf(QStringLiteral("G40")), stock40);
        EXPECT_EQ(value(QStringLiteral("select count(*) from xfxx where xfid=?"), {xfid}).toInt(), 0);
        EXPECT_EQ(value(QStringLiteral("select count(*) from xfsp where xfid=?"), {xfid}).toInt(), 0);
        // The type is 减少积分 whatever the sign. For a return of -10 points the row holds +100000 and
        // the remark shows -10, so the history still adds up to the member's points.
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select jflx,jf,czy,remark from hyjfinfo where hykh='%1' and remark like "
                                              "'删除%'")
                                   .arg(hykh)),
                  QStringList{QStringLiteral("减少积分|%1|%2|删除消费单：%3，扣减【%4】个积分")
                                  .arg(QString::number((-points).raw()), operatorName(), xfid, points.toShortest())});
    }
    // None of the bills, re-pointings and deletions above writes to rzinfo.
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

// A bill keeps the card it was sold on; once the member's card is changed no
// member holds that number, and a deletion could give the card part, the
// points and the visit back to nobody.
TEST_F(BillEditTest, ABillOfACardChangedSinceIsNotDeleted)
{
    addMember({.hykh = QStringLiteral("S1"),
               .hyxm = QStringLiteral("甲"),
               .hyklx = QStringLiteral("储值卡"),
               .balance = QStringLiteral("100")});
    const QString xfid = sell(QStringLiteral("S1"), {{QStringLiteral("G60"), 1}}, "60");
    // Changes the card directly in the table, so the bill still names S1 while the member is now
    // S2.
    runQuery(db(), QStringLiteral("update hyxx set hykh='S2' where hykh='S1'"));
    const QStringList before = saleTables();
    EXPECT_EQ(CheckBillDelete(db(), operatorName(), xfid)->text,
              QStringLiteral("该消费单的会员卡号已不存在（可能已换卡），不能删除！"));
    // The operation refuses by itself too, for callers that skip the check.
    EXPECT_THROW(DeleteBill(db(), xfid, operatorName()), UserError);
    EXPECT_EQ(saleTables(), before);
}

// Unlike a re-pointing without a difference, a deletion records itself in the history even when it
// moves 0 points.
TEST_F(BillEditTest, DeletingABillOfNoPointsStillWritesTheRow)
{
    addMember({.hykh = QStringLiteral("D1"), .hyxm = QStringLiteral("丙"), .hyklx = QStringLiteral("折扣卡")});
    const QString xfid = sell(QStringLiteral("D1"), {{QStringLiteral("G60"), 1}}, "60", "不积分");
    DeleteBill(db(), xfid, operatorName());
    // Reads the whole table without a filter, so it also shows that the sale without points wrote
    // no row of its own.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select jflx,jf,remark from hyjfinfo")),
              QStringList{QStringLiteral("减少积分|0|删除消费单：%1，扣减【0】个积分").arg(xfid)});
}

// Forces a failure at each of six statements in turn, one for each table the deletion touches.
// Whatever was done before that statement must be undone.
TEST_F(BillEditTest, DeletionFailingAtAnyStepRollsBackWhole)
{
    addMember({.hykh = QStringLiteral("S1"), .hyxm = QStringLiteral("甲"), .balance = QStringLiteral("500")});
    // Two of G60 and one of G40 come to 160, so there are two lines with different quantities to
    // put back.
    const QString xfid = sell(QStringLiteral("S1"), {{QStringLiteral("G60"), 2}, {QStringLiteral("G40"), 1}}, "160");
    for (const char *when : {"before update on sprkinfo", "before update on kcxx", "before update on hyxx",
                             "before insert on hyjfinfo", "before delete on xfsp", "before delete on xfxx"}) {
        SCOPED_TRACE(when);
        const QStringList before = saleTables();
        failOn(QString::fromLatin1(when));
        EXPECT_THROW(DeleteBill(db(), xfid, operatorName()), DbError);
        stopFailing();
        EXPECT_EQ(saleTables(), before);
    }
    // With nothing failing, the same bill can still be deleted, so the failed attempts left it
    // whole.
    DeleteBill(db(), xfid, operatorName());
    EXPECT_EQ(count(QStringLiteral("xfxx")), 0);
}

} // namespace billedit_test
