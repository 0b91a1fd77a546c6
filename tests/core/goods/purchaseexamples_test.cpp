/*
 * Works through purchase sums against literal expected values, so a change in rounding, averaging
 * or numbering shows up as a wrong figure. The first test feeds boxes to the line editor and needs
 * no database; the others put pending lines into the line tables, save or edit under the same
 * document number, then read the tables back. Those share a fixture that fixes the clock first,
 * because document numbers and payment dates contain that day. Stored amounts are integers in
 * ten-thousandths, so 50000 in an expected row is 5.00, while quantities are plain counts.
 */
#include "core/goods/purchasemanage.h"
#include "core/goods/purchasereceipt.h"
#include "core/goods/purchasereturn.h"
#include "core/goods/scratchpick.h"
#include "core/goods/supplierpay.h"

#include "core/util/clock.h"
#include "linetexts.h"
#include "purchasefixture.h"

// Purchase figures followed from one box, document or payment to the next,
// as a shop works them through: a line typed box by box, a receipt saved and
// deleted again, goods received and partly sent back, a receipt paid off in
// two steps.
namespace purchaseexamples_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::boxes;
using zv::test::money;
using zv::test::Pc;
using zv::test::rowsOf;
using zv::test::show;

namespace
{

// One supplier serves all database cases, which is why accountRows() is compared with a single
// row.
class Examples : public zv::test::PurchaseTest
{
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        // The two-step payment test draws its payment numbers without giving a date, so their
        // 20240402 part and the stored fkrq rest on this clock. It has to agree with the dates
        // written out in receipt() and ret().
        Clock::setFixed(QDateTime(QDate(2024, 4, 2), QTime(9, 0)));
        addSupplier(QStringLiteral("甲供货商"));
    }
    // The header owns only lines inserted under the same rkid and Pc, so a test passes r.rkid to
    // receiptLine before it saves. No paid amount is set: the kind alone decides whether the total
    // is paid or stays owed.
    PurchaseReceipt receipt(const QString &kind)
    {
        PurchaseReceipt r;
        r.rkid = NextDocumentNumber(db(), series::Receipt, QDate(2024, 4, 2));
        r.fkid = NextDocumentNumber(db(), series::Payment, QDate(2024, 4, 2));
        r.rkrq = QDate(2024, 4, 2);
        r.ghs = QStringLiteral("甲供货商");
        r.fkfs = kind;
        r.computerName = Pc;
        return r;
    }
    // Needs its lines under r.thid before the save, as receipt() does under r.rkid.
    PurchaseReturn ret()
    {
        PurchaseReturn r;
        r.thid = NextDocumentNumber(db(), series::Return, QDate(2024, 4, 2));
        r.tkid = NextDocumentNumber(db(), series::Refund, QDate(2024, 4, 2));
        r.thrq = QDate(2024, 4, 2);
        r.ghs = QStringLiteral("甲供货商");
        r.tkfs = purchasetexts::AtOnce;
        r.computerName = Pc;
        return r;
    }
    // Reads the count in kcxx. The second count, rksl in sprkinfo, is queried apart from it, so a
    // save that moves only one of the two is noticed.
    qint64 kcsl(const QString &bh) const
    {
        return value(QStringLiteral("select kcsl from kcxx where bh=?"), {bh}).toLongLong();
    }
};

} // namespace

// One line typed box after box: each exit works on what the earlier exits
// left in the boxes.
TEST(LineTypedBoxByBox, EachExitOnTheBoxesTheLastOneLeft)
{
    struct Step {
        LineBox box;
        const char *typed; // what the user leaves in that box
        // All five boxes in the order price, quantity, discount, discounted price, total, so an
        // exit that disturbs an unrelated box fails too.
        LineTexts after;
    };
    // A total of 25 for 3 pieces gives a discounted price of 25 / 3 = 8.3333 and a discount of
    // 8.3333 / 10 = 0.8333. A total of 40 gives 13.3333, above the price of 10, and the discount
    // stops at 1 while the price box keeps 10. With a price of 0 there is nothing to divide by, so
    // a discounted price of 7 also sets the discount to 1.
    struct Case {
        const char *what;
        LineTexts start;
        // Steps build on each other, so their order matters. In the last case 0.3333 x 0.5 =
        // 0.16665 shows as 0.1666, yet the total is 0.5: it fits 0.9999 x 0.5 = 0.49995 rounded
        // once, whereas 0.1666 x 3 would give 0.4998.
        QList<Step> steps;
    } cases[] = {
        {"price 10, quantity 3, discount 0.9, then a total of 25",
         boxes("10", "1", "1", "10", "10"),
         {{LineBox::Quantity, "3", boxes("10", "3", "1", "10", "30")},
          {LineBox::Discount, "0.9", boxes("10", "3", "0.9", "9", "27")},
          {LineBox::Total, "25", boxes("10", "3", "0.8333", "8.3333", "25")}}},
        {"price 10, quantity 3, a total of 40",
         boxes("10", "3", "1", "10", "30"),
         {{LineBox::Total, "40", boxes("10", "3", "1", "13.3333", "40")}}},
        {"a discounted price of 12 above the price of 10",
         boxes("10", "3", "0.9", "9", "27"),
         {{LineBox::Discounted, "12", boxes("10", "3", "1", "12", "36")}}},
        {"price 0, then a discounted price",
         boxes("10", "2", "0.5", "5", "10"),
         {{LineBox::Price, "0", boxes("0", "2", "0.5", "0", "0")},
          {LineBox::Discounted, "7", boxes("0", "2", "1", "7", "14")}}},
        {"discount 1.5, then 0",
         boxes("8", "2", "1", "8", "16"),
         {{LineBox::Discount, "1.5", boxes("8", "2", "1", "8", "16")},
          {LineBox::Discount, "0", boxes("8", "2", "0", "0", "0")}}},
        {"price 0.3333, discount 0.5, quantity 3",
         boxes("1", "3", "1", "1", "3"),
         {{LineBox::Price, "0.3333", boxes("0.3333", "3", "1", "0.3333", "0.9999")},
          {LineBox::Discount, "0.5", boxes("0.3333", "3", "0.5", "0.1666", "0.5")}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        LineTexts now = k.start;
        for (const Step &s : k.steps) {
            // Only the box being left is overwritten; the other four keep what the previous exit
            // put there, rounding included.
            now[s.box] = QString::fromUtf8(s.typed);
            // A new editor is built for each exit, so nothing but the texts in now carries over
            // between steps.
            const LineExit exit = LinePriceEditor().leave(s.box, now);
            // Stops the test on a refusal, since the following steps would start from texts that
            // were not worked out. The refusal is read only when the check fails.
            ASSERT_TRUE(exit.accepted()) << exit.refusal->text.toStdString();
            EXPECT_EQ(show(exit.texts), show(s.after)) << s.typed;
            now = exit.texts;
        }
    }
}

// A receipt of 10 at 5.00 into a stock of 10 at 3.00 raises the cost to
// 4.00; deleting it while the stock is all there gives 3.00 back.
TEST_F(Examples, ReceiptSavedAndDeletedGivesTheCostBack)
{
    // The new cost is the average weighted by quantity: (10 x 3 + 10 x 5) / 20 = 4.
    addStockedGoods(QStringLiteral("A"), 10, money("3"));
    PurchaseReceipt r = receipt(purchasetexts::AtOnce);
    receiptLine(r.rkid, QStringLiteral("A"), money("5"), 10, money("50"));
    const SavedReceipt saved = SavePurchaseReceipt(db(), r, operatorName());
    ASSERT_TRUE(saved.saved()) << saved.refusal->text.toStdString();
    EXPECT_EQ(cost(QStringLiteral("A")), QStringLiteral("4"));
    EXPECT_EQ(kcsl(QStringLiteral("A")), 20);

    // A false result means there was no refusal. Taking the receipt out reverses the average: (20
    // x 4 - 50) / 10 = 3.
    EXPECT_FALSE(DeletePurchaseReceipt(db(), saved.rkid, operatorName()));
    EXPECT_EQ(cost(QStringLiteral("A")), QStringLiteral("3"));
    EXPECT_EQ(kcsl(QStringLiteral("A")), 10);
    EXPECT_EQ(value(QStringLiteral("select rksl from sprkinfo where spid='A'")).toLongLong(), 10);
    // The account row outlives the receipt with its six amounts back at 0, and the contact fields
    // are those addSupplier gave the supplier.
    EXPECT_EQ(accountRows(), QStringList{QStringLiteral("甲供货商|张三|8888|6222|0|0|0|0|0|0")});
}

// Goods received 10 and sent back 4 at 5.00: the return books -4 and -20.00
// and leaves the cost alone; the history shows both rows and nets 6.
TEST_F(Examples, ReceivedTenReturnedFour)
{
    // Starts with no stock and no sprkinfo row, so the receipt has to create that row, and the
    // cost becomes 60 / 10 = 6.
    addGoods(QStringLiteral("B"));
    PurchaseReceipt r = receipt(purchasetexts::AtOnce);
    receiptLine(r.rkid, QStringLiteral("B"), money("6"), 10, money("60"));
    EXPECT_TRUE(SavePurchaseReceipt(db(), r, operatorName()).saved());
    EXPECT_EQ(cost(QStringLiteral("B")), QStringLiteral("6"));

    PurchaseReturn t = ret();
    // Sent back at 5 although the cost is 6, so a cost worked out anew would show: (60 - 20) / 6 =
    // 6.6667 instead of the 6 expected below.
    returnLine(t.thid, QStringLiteral("B"), money("5"), 4, money("20"));
    EXPECT_TRUE(SavePurchaseReturn(db(), t, operatorName()).saved());
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select bj, djlx, dj, zhdj, sl, zje from spzhd where bj='tk'")),
              QStringList{QStringLiteral("tk|采购退货|50000|50000|-4|-200000")});
    EXPECT_EQ(cost(QStringLiteral("B")), QStringLiteral("6"));
    EXPECT_EQ(kcsl(QStringLiteral("B")), 6);
    EXPECT_EQ(value(QStringLiteral("select rksl from sprkinfo where spid='B'")).toLongLong(), 6);

    ASSERT_TRUE(HasPurchaseHistory(db(), QStringLiteral("B")));
    const criteria::SqlText history = PurchaseHistoryStatement(QStringLiteral("B"));
    QSqlQuery q = prepareQuery(db(), history.sql);
    // addBindValue fills placeholders by position, so the values must go in the order the
    // statement lists them.
    for (const QVariant &v : history.binds)
        q.addBindValue(v);
    execQuery(q);
    qint64 rows = 0, quantity = 0;
    while (q.next()) {
        ++rows;
        quantity += q.value(QStringLiteral("sl")).toLongLong();
    }
    // One row for the receipt with 10 and one for the return with -4; the sum relies on returns
    // being stored as negative quantities.
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(quantity, 6);
    EXPECT_FALSE(HasPurchaseHistory(db(), QStringLiteral("Z")));
}

// A pending return line of 2, stock 10 and 9 in the return's pending lines
// (this one included): 3 makes 10 and is taken, 4 would make 11.
TEST_F(Examples, PendingReturnLineEditedUpToTheStock)
{
    addStockedGoods(QStringLiteral("C"), 10, money("2"));
    // Both lines share one number and one pending key, since the check adds up the pending lines
    // under that key. The id of the line of 2 is kept because that is the line edited.
    const QString thid = NextDocumentNumber(db(), series::Return, QDate(2024, 4, 2));
    const QString key = PendingKey(thid, Pc);
    returnLine(thid, QStringLiteral("C"), money("2"), 7, money("14"));
    const qint64 id = returnLine(thid, QStringLiteral("C"), money("2"), 2, money("4"));
    const qint64 limit = ReturnEditLimit(db(), ReturnLineMode::ReturnLineEditSaved, QStringLiteral("C"), key);
    EXPECT_EQ(limit, 10);

    // The total does not follow the quantity here, so it is set by hand: 4 x 2 = 8.
    LineValues four = LineValues::preset(money("2"));
    four.quantity = 4;
    four.total = money("8");
    const std::optional<LineRefusal> refused =
        SaveReturnLineEdit(db(), ReturnLineMode::ReturnLineEditSaved, id, QStringLiteral("C"), key, limit, four);
    // Branches instead of asserting, so the refusal is read only if there is one and the checks on
    // the stored quantity still run.
    if (refused) {
        EXPECT_EQ(refused->text, QStringLiteral("本次退货数量与已退货数量之和不能大于库存数量！"));
        EXPECT_EQ(refused->caption, QStringLiteral("提醒"));
        EXPECT_EQ(refused->field, LineBox::Quantity);
    } else {
        ADD_FAILURE() << "4 taken";
    }
    // The refused edit leaves the line at 2, so the sum is still 7 + 2 = 9.
    EXPECT_EQ(PendingReturnQuantity(db(), QStringLiteral("C"), key), 9);

    LineValues three = LineValues::preset(money("2"));
    three.quantity = 3;
    three.total = money("6");
    // The line's own old quantity is replaced, not added: 9 - 2 + 3 = 10, and reaching the stock
    // exactly is allowed.
    EXPECT_FALSE(
        SaveReturnLineEdit(db(), ReturnLineMode::ReturnLineEditSaved, id, QStringLiteral("C"), key, limit, three));
    EXPECT_EQ(PendingReturnQuantity(db(), QStringLiteral("C"), key), 10);
}

// A receipt on account paid in two steps: part of it keeps it on account,
// the rest settles it; the account moves with the receipt.
TEST_F(Examples, ReceiptOnAccountPaidInTwoSteps)
{
    addGoods(QStringLiteral("D"));
    PurchaseReceipt r = receipt(purchasetexts::OnAccount);
    receiptLine(r.rkid, QStringLiteral("D"), money("10"), 10, money("100"));
    const SavedReceipt saved = SavePurchaseReceipt(db(), r, operatorName());
    ASSERT_TRUE(saved.saved()) << saved.refusal->text.toStdString();
    // receipt() filled in a payment number, but nothing was paid, so the saved receipt reports
    // none.
    EXPECT_TRUE(saved.fkid.isEmpty());

    SupplierSettlement first;
    first.document = saved.rkid;
    first.number = NextDocumentNumber(db(), series::Payment);
    first.amount = money("30");
    first.amountText = QStringLiteral("30");
    const SupplierSettlementResult a = PaySupplier(db(), first, operatorName());
    EXPECT_TRUE(a.saved()) << a.refusal->text.toStdString();
    EXPECT_FALSE(a.settled);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select fkfs, yfje, yf, wfje from rkd")),
              QStringList{QStringLiteral("挂帐|1000000|300000|700000")});

    // Copies the document from the first step. The new number must be drawn after the first
    // payment is stored, or it would be 0001 again.
    SupplierSettlement rest = first;
    rest.number = NextDocumentNumber(db(), series::Payment);
    rest.amount = money("70");
    rest.amountText = QStringLiteral("70.00");
    const SupplierSettlementResult b = PaySupplier(db(), rest, operatorName());
    EXPECT_TRUE(b.saved()) << b.refusal->text.toStdString();
    // 30 + 70 reaches the 100 owed, and the kind of the receipt turns from 挂帐 to 现付.
    EXPECT_TRUE(b.settled);
    // The first payment gets 0001 although receipt() had already asked for a payment number:
    // asking alone does not use a number up.
    EXPECT_EQ(a.number, QStringLiteral("FK202404020001"));
    EXPECT_EQ(b.number, QStringLiteral("FK202404020002"));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select fkfs, yfje, yf, wfje from rkd")),
              QStringList{QStringLiteral("现付|1000000|1000000|0")});
    // The inner parentheses keep the commas of the brace list from splitting the macro's
    // arguments.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select fkid, fkrq, fkje, rkid from ghsyfkinfo order by id")),
              (QStringList{QStringLiteral("FK202404020001|2024-04-02|300000|") + saved.rkid,
                           QStringLiteral("FK202404020002|2024-04-02|700000|") + saved.rkid}));
    EXPECT_EQ(accountRows(), QStringList{QStringLiteral("甲供货商|张三|8888|6222|1000000|1000000|0|0|0|0")});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rzsx from rzinfo order by rowid desc limit 1")),
              QStringList{QStringLiteral("给供货商《甲供货商》付款：70.00元，付款单号：FK202404020002")});

    // Settled, it takes no further payment.
    SupplierSettlement more = first;
    more.number = NextDocumentNumber(db(), series::Payment);
    // An amount of zero cannot exceed what is open, so the refusal must come from the receipt
    // being settled.
    more.amount = Currency();
    const QStringList paid =
        rowsOf(db(), QStringLiteral("select fkid, fkje from ghsyfkinfo order by id")) + accountRows();
    const SupplierSettlementResult refused = PaySupplier(db(), more, operatorName());
    // value_or turns a missing refusal into an empty text, which fails the comparison instead of
    // reading an empty optional.
    EXPECT_EQ(refused.refusal.value_or(Refusal<>{}).text, settletexts::ReceiptPaid);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select fkid, fkje from ghsyfkinfo order by id")) + accountRows(), paid);
}

} // namespace purchaseexamples_test
