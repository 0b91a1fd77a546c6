/*
 * Saves purchase returns into a test database and checks stock, ledger, refund, supplier account
 * and log. As with receipts, pending lines are stored first under the return number and
 * workstation, and the save picks them up from there. A return lowers stock without touching the
 * average cost, and what the supplier does not refund at once is owed on the account. Refused
 * returns are compared by a snapshot of the database taken before and after.
 */
#include "core/goods/purchasereturn.h"

#include "core/util/clock.h"
#include "purchasefixture.h"

namespace purchasereturn_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::money;
using zv::test::Pc;
using zv::test::rowsOf;

namespace
{

// Fixture for the return tests. It starts with one supplier and ten pieces of goods A, which is
// the limit the quantity checks work against.
class Return : public zv::test::PurchaseTest
{
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(17, 0)));
        addSupplier(QStringLiteral("乙供货商"), QStringLiteral("王五"), QStringLiteral("021-2"),
                    QStringLiteral("bank-2"));
        // Stocks A in both places a return lowers, the goods row and the stock record. Goods added
        // with addGoods alone have no stock record and count as having 0 pieces.
        addStockedGoods(QStringLiteral("A"), 10, money("4.5"));
    }
    // Builds a header without storing it; lines must be added under its thid before the save. An
    // empty refund leaves the decision to the kind, while a value is the confirmed amount. The
    // supplier can be replaced because a return, unlike a receipt, may go without one.
    PurchaseReturn ret(const QString &kind = purchasetexts::AtOnce, std::optional<Currency> refund = std::nullopt,
                       const QString &supplier = QStringLiteral("乙供货商"))
    {
        PurchaseReturn r;
        r.thid = NextDocumentNumber(db(), series::Return, QDate(2024, 3, 1));
        r.tkid = NextDocumentNumber(db(), series::Refund, QDate(2024, 3, 1));
        r.thrq = QDate(2024, 3, 1);
        r.ghs = supplier;
        r.tkfs = kind;
        r.confirmedRefund = refund;
        r.bz = QStringLiteral("退回");
        r.computerName = Pc;
        return r;
    }
    // A save the test expects to be taken.
    SavedReturn save(const PurchaseReturn &r)
    {
        const SavedReturn s = SavePurchaseReturn(db(), r, operatorName());
        // The refusal text is read only if this check fails, so a saved return without a refusal
        // is not dereferenced.
        EXPECT_TRUE(s.saved()) << s.refusal->text.toStdString();
        return s;
    }
};

} // namespace

// Three of ten pieces go back at 5 while their cost is 4.5. The cost stays 4.5, since a return is
// not averaged in, and the last purchase price and date stay as they were.
TEST_F(Return, LowersBothStocksKeepsTheCostAndBooksNegativeLedgerRows)
{
    // Gives the last purchase a price and date that differ from those of the return, so that
    // overwriting them would be noticed.
    runQuery(db(), QStringLiteral("update kcxx set zjjj=51000, zjjhrq='2024-02-01' where bh='A'"));
    const PurchaseReturn r = ret();
    returnLine(r.thid, QStringLiteral("A"), money("5"), 3, money("15"));
    const SavedReturn s = save(r);
    EXPECT_EQ(s.thid, QStringLiteral("TH202403010001"));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select k.kcsl, s.rksl, k.cbj, k.zjjj, k.zjjhrq from kcxx k, sprkinfo s "
                                          "where s.spid=k.bh")),
              QStringList{"7|7|45000|51000|2024-02-01"});
    // Only quantity and total turn negative in the ledger, -3 and -150000; the prices stay
    // positive. The return's own line, checked next, keeps 3 and 150000.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select bj, djh, kdrq, spid, dj, sl, zk, zhdj, zje, ghs, djlx from spzhd")),
              QStringList{"tk|TH202403010001|2024-03-01|A|50000|-3|10000|50000|-150000|乙供货商|采购退货"});
    EXPECT_EQ(
        rowsOf(db(), QStringLiteral("select thid, thid_bak, thrq, czy, ghs, dj, sl, zje from thinfo")),
        QStringList{"TH202403010001|TH202403010001PC-1|2024-03-01|" + operatorName() + "|乙供货商|50000|3|150000"});
    // The figure in the log is the number of lines, 1, not the 3 pieces returned.
    EXPECT_EQ(value(QStringLiteral("select rzsx from rzinfo order by id desc")).toString(),
              QStringLiteral("采购退货，数量：1，退货单号：TH202403010001"));
}

// Runs each way of refunding a total of 20 with and without an existing account row. Refunded and
// owed must add up to the total, as in 0.0001 + 19.9999.
TEST_F(Return, RefundKindsWithAndWithoutAnAccount)
{
    // confirmed outweighs the chosen kind: confirming the whole 20 on a return put on account
    // stores it as refunded at once. refundRow is true where some money came back, even as little
    // as 0.0001.
    struct Case {
        const char *what;
        QString kind;
        std::optional<const char *> confirmed;
        const char *tkfs;
        const char *yt;
        const char *wtje;
        bool refundRow;
    } cases[] = {
        {"refunded at once", purchasetexts::AtOnce, std::nullopt, "现付", "20", "0", true},
        {"owed", purchasetexts::OnAccount, std::nullopt, "挂帐", "0", "20", false},
        {"part refunded", purchasetexts::OnAccount, "0.0001", "挂帐", "0.0001", "19.9999", true},
        {"whole total confirmed", purchasetexts::OnAccount, "20", "现付", "20", "0", true},
    };
    for (bool account : {false, true}) {
        for (const Case &k : cases) {
            SCOPED_TRACE(std::string(k.what) + (account ? " with an account row" : " without one"));
            // Clears the previous turn's documents, since every turn expects numbers ending in
            // 0001 and one account row.
            clearPurchases();
            addStockedGoods(QStringLiteral("A"), 10, money("4.5"));
            if (account)
                addOldAccount(QStringLiteral("乙供货商"));
            const std::optional<Currency> p = k.confirmed ? std::optional(money(*k.confirmed)) : std::nullopt;
            const PurchaseReturn r = ret(k.kind, p);
            returnLine(r.thid, QStringLiteral("A"), money("5"), 4, money("20"));
            const SavedReturn s = save(r);
            const Currency yt = money(k.yt), wtje = money(k.wtje);
            EXPECT_EQ(rowsOf(db(), QStringLiteral("select tkfs, ytje, yt, wtje, bz from thd")),
                      QStringList{QStringLiteral("%1|200000|%2|%3|退回").arg(k.tkfs).arg(yt.raw()).arg(wtje.raw())});
            if (k.refundRow) {
                EXPECT_EQ(
                    rowsOf(db(), QStringLiteral("select tkid, tkrq, ghs, tkje, bz, djid from ghsytkinfo")),
                    QStringList{
                        QStringLiteral("TK202403010001|2024-03-01|乙供货商|%1|退回|TH202403010001").arg(yt.raw())});
                EXPECT_EQ(s.tkid, QStringLiteral("TK202403010001"));
            } else {
                EXPECT_EQ(count(QStringLiteral("ghsytkinfo")), 0);
                EXPECT_TRUE(s.tkid.isEmpty());
            }
            // A return adds to the last three amounts and leaves the three for receipts, 5, 2 and
            // 3, alone. Part refunded on an old account gives 200007, 1 + 1 = 2 and 199999 + 6 =
            // 200005.
            const QString expectedAccount =
                account ? QStringLiteral("乙供货商|旧|旧|旧|5|2|3|%1|%2|%3")
                              .arg(200007)
                              .arg(yt.raw() + 1)
                              .arg(wtje.raw() + 6)
                        : QStringLiteral("乙供货商|王五|021-2|bank-2|0|0|0|200000|%1|%2").arg(yt.raw()).arg(wtje.raw());
            EXPECT_EQ(accountRows(), QStringList{expectedAccount});
        }
    }
}

// A blank supplier is accepted only if nothing remains owed, because a debt needs an account to
// stand on. The refund document is still written, with an empty supplier.
TEST_F(Return, WithoutSupplierOnlyRefundedAtOnceAndInNoAccount)
{
    // An account row with an empty name is planted as a trap: an update by supplier name would hit
    // it, so its amounts must still be 0 after the save.
    runQuery(db(), QStringLiteral("insert into ghsyfyt (ghs, ytje) values ('', 0)"));
    const PurchaseReturn r = ret(purchasetexts::AtOnce, std::nullopt, QStringLiteral("  "));
    returnLine(r.thid, QStringLiteral("A"), money("5"), 2, money("10"));
    save(r);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select ghs, tkfs, ytje, yt, wtje from thd")),
              QStringList{"|现付|100000|100000|0"});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select ghs, tkje, djid from ghsytkinfo")),
              QStringList{"|100000|TH202403010001"});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select ghs, ytje, yt, wtje from ghsyfyt")), QStringList{"|0|0|0"});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select ghs from spzhd")), QStringList{""});

    // Owed by nobody: refused, by the kind chosen or by a part refund confirmed.
    for (const std::optional<Currency> &confirmed : {std::optional<Currency>(), std::optional(money("3"))}) {
        // The two turns reach a debt in different ways: first by choosing on account, then by
        // confirming 3 of 5 on a return chosen as refunded at once, which leaves 2 owed.
        PurchaseReturn owed = ret(confirmed ? purchasetexts::AtOnce : purchasetexts::OnAccount, confirmed, QString());
        returnLine(owed.thid, QStringLiteral("A"), money("5"), 1, money("5"));
        const QStringList before = snapshot();
        const SavedReturn refused = SavePurchaseReturn(db(), owed, operatorName());
        EXPECT_TRUE(refused.refusal) << "accepted";
        EXPECT_EQ(refused.refusal.value_or(PurchaseRefusal{}).text, QStringLiteral("没有选择退货的供货商，不能挂帐！"));
        EXPECT_EQ(snapshot(), before);
        // A refusal keeps the pending lines, and the next turn draws the same number again.
        // Without the discard it would find two lines and a total of 10.
        DiscardPendingReturnLines(db(), owed.thid, Pc);
    }
}

// Checks the exact refusal text and an unchanged database, for the check alone and for the save.
TEST_F(Return, RefusalsWriteNothing)
{
    addGoods(QStringLiteral("NoStock"));
    // The stock limit applies to the sum over all lines of one goods: 1 and 10 pieces each fit a
    // stock of 10, but together make 11. The second line spells the code in lower case and must
    // still count as A.
    struct Case {
        const char *what;
        std::function<void(PurchaseReturn &)> setUp;
        QString text;
    } cases[] = {
        {"unknown supplier", [](PurchaseReturn &r) { r.ghs = QStringLiteral("丙"); },
         QStringLiteral("没有该供货商，请在下拉列表中选取！")},
        {"no lines", [](PurchaseReturn &r) { r.computerName = QStringLiteral("PC-9"); },
         QStringLiteral("还没有选择要退货的明细商品！")},
        {"refund above the total", [](PurchaseReturn &r) { r.confirmedRefund = money("5.0001"); },
         QStringLiteral("部分退款金额不能大于总应退金额！")},
        {"two lines of one goods above its stock",
         [this](PurchaseReturn &r) { returnLine(r.thid, QStringLiteral("a"), money("5"), 10, money("50")); },
         QStringLiteral("商品〖A〗商品A的退货数量11大于当前库存数量10，不能保存！请修改退货数量。")},
        {"goods without a stock record",
         [this](PurchaseReturn &r) { returnLine(r.thid, QStringLiteral("NoStock"), money("5"), 1, money("5")); },
         QStringLiteral("商品〖NoStock〗商品NoStock的退货数量1大于当前库存数量0，不能保存！请修改退货数量。")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Drops the lines of the case before, so that the quantities and totals in the expected
        // texts come from this case alone.
        runQuery(db(), QStringLiteral("delete from thinfo"));
        PurchaseReturn r = ret();
        returnLine(r.thid, QStringLiteral("A"), money("5"), 1, money("5"));
        k.setUp(r);
        // Comes after setUp, whose added lines are part of the starting state and not a change
        // made by the check or the save.
        const QStringList before = snapshot();
        for (int pass = 0; pass < 2; ++pass) {
            const std::optional<PurchaseRefusal> refusal =
                pass == 0 ? CheckPurchaseReturn(db(), r).refusal : SavePurchaseReturn(db(), r, operatorName()).refusal;
            EXPECT_TRUE(refusal) << "accepted";
            EXPECT_EQ(refusal.value_or(PurchaseRefusal{}).text, k.text);
        }
        EXPECT_EQ(snapshot(), before);
    }
}

// The limit is inclusive: 6 + 4 takes all ten pieces and is accepted. Both stock rows remain with
// 0 rather than being deleted.
TEST_F(Return, TheWholeStockCanGoBack)
{
    const PurchaseReturn r = ret();
    returnLine(r.thid, QStringLiteral("A"), money("5"), 6, money("30"));
    returnLine(r.thid, QStringLiteral("A"), money("5"), 4, money("20"));
    save(r);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select k.kcsl, s.rksl from kcxx k, sprkinfo s where s.spid=k.bh")),
              QStringList{"0|0"});
}

} // namespace purchasereturn_test
