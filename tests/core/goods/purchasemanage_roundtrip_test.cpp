/*
 * Runs the real save, a later payment or refund, and then the deletion of the same document, and
 * expects the tables to end as they began. Each test takes its picture of the tables first, saves
 * lines entered beforehand under the document's number, settles part or all of the rest, and
 * deletes by the number the save returned. The log is checked separately, because it keeps its
 * rows.
 */
#include "core/goods/purchasemanage.h"
#include "core/goods/purchasereceipt.h"
#include "core/goods/purchasereturn.h"
#include "core/goods/supplierpay.h"

#include "core/util/clock.h"
#include "purchasefixture.h"

namespace purchasemanage_roundtrip_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::money;
using zv::test::Pc;
using zv::test::rowsOf;

namespace
{

class SavedAndDeleted : public zv::test::PurchaseTest
{
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        // Numbers drawn later without a date, and so the numbers in the expected log texts, depend
        // on this day.
        Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
        addSupplier(QStringLiteral("甲"));
        addStockedGoods(QStringLiteral("A"), 10, money("3"));
        addStockedGoods(QStringLiteral("B"), 4, money("2.5"));
        // Opening ledger rows that match the stock above: 10 x 3 is 30, stored as 300000
        // ten-thousandths, and 4 x 2.5 is 10.
        runQuery(db(), QStringLiteral("insert into spzhd (bj, djh, spid, sl, zje) values "
                                      "('rk', '期初', 'A', 10, 300000), ('rk', '期初', 'B', 4, 100000)"));
        // The account exists before the document, so a deletion has to restore this row rather
        // than remove it.
        runQuery(db(),
                 QStringLiteral("insert into ghsyfyt (ghs, lxr, dh, yhzh) values ('甲', '张三', '8888', '6222')"));
    }
    // The tables as they were, without the log and the last purchase price and date that a receipt leaves.
    QStringList tables()
    {
        runQuery(db(), QStringLiteral("update kcxx set zjjj=0, zjjhrq=''"));
        // The list is cut at the log's entry, so whatever snapshot lists after it is left out of
        // the comparison too.
        QStringList all = snapshot();
        return all.mid(0, all.indexOf(QStringLiteral("rzinfo")));
    }
};

} // namespace

// A receipt saved through the receipt save, paid once more later, and then
// deleted from the manager: stock, cost, ledger, lines, payments and the
// supplier's account are back where they were.
TEST_F(SavedAndDeleted, Receipt)
{
    const QStringList before = tables();
    PurchaseReceipt r;
    r.rkid = NextDocumentNumber(db(), series::Receipt, QDate(2024, 3, 1));
    r.fkid = NextDocumentNumber(db(), series::Payment, QDate(2024, 3, 1));
    r.rkrq = QDate(2024, 3, 1);
    r.ghs = QStringLiteral("甲");
    r.fkfs = QStringLiteral("挂帐");
    r.confirmedPaid = money("20");
    r.computerName = Pc;
    receiptLine(r.rkid, QStringLiteral("A"), money("5"), 10, money("50"));
    receiptLine(r.rkid, QStringLiteral("B"), money("2.5"), 3, money("7.5"));
    receiptLine(r.rkid, QStringLiteral("A"), money("6"), 2, money("12"));
    const SavedReceipt saved = SavePurchaseReceipt(db(), r, operatorName());
    // Both lines of A count in turn: (10 x 3 + 50) / 20 = 4, then (20 x 4 + 12) / 22 = 4.1818.
    EXPECT_EQ(cost(QStringLiteral("A")), QStringLiteral("4.1818"));
    SupplierSettlement pay;
    pay.document = saved.rkid;
    pay.number = NextDocumentNumber(db(), series::Payment);
    pay.amount = money("10");
    PaySupplier(db(), pay, operatorName());

    // Taking the lines back in order undoes the rounding as well: (22 x 4.1818 - 50) / 12 rounds
    // to 3.5, and (12 x 3.5 - 12) / 10 is 3 again.
    DeletePurchaseReceipt(db(), saved.rkid, operatorName());

    // The first row is the log of the save. The receipt's own payment took number 0001, so the
    // later one is 0002.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rzsx from rzinfo order by id")).mid(1),
              (QStringList{QStringLiteral("给供货商《甲》付款：10元，付款单号：FK202403010002"),
                           QStringLiteral("删除采购入库单，删除的入库单号：RK202403010001")}));
    EXPECT_EQ(tables(), before);
}

TEST_F(SavedAndDeleted, Return)
{
    const QStringList before = tables();
    PurchaseReturn t;
    t.thid = NextDocumentNumber(db(), series::Return, QDate(2024, 3, 1));
    t.tkid = NextDocumentNumber(db(), series::Refund, QDate(2024, 3, 1));
    t.thrq = QDate(2024, 3, 1);
    t.ghs = QStringLiteral("甲");
    t.tkfs = QStringLiteral("挂帐");
    t.confirmedRefund = money("5");
    t.computerName = Pc;
    returnLine(t.thid, QStringLiteral("A"), money("3"), 4, money("12"));
    returnLine(t.thid, QStringLiteral("B"), money("2.5"), 1, money("2.5"));
    const SavedReturn saved = SavePurchaseReturn(db(), t, operatorName());
    SupplierSettlement refund;
    refund.document = saved.thid;
    refund.number = NextDocumentNumber(db(), series::Refund);
    refund.amount = money("9.5");
    // The refund of 9.5 and the 5 confirmed at the save make up the full 14.5, so the return is
    // settled.
    EXPECT_TRUE(ReceiveRefund(db(), refund, operatorName()).settled);

    DeletePurchaseReturn(db(), saved.thid, operatorName());

    // Skips the rows logged by the save and the refund.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rzsx from rzinfo order by id")).mid(2),
              QStringList{QStringLiteral("删除采购退货单，删除的退货单号：TH202403010001")});
    EXPECT_EQ(tables(), before);
}

} // namespace purchasemanage_roundtrip_test
