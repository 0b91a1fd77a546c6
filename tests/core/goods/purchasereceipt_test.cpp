/*
 * Saves purchase receipts into a test database and checks what they leave behind: average cost,
 * stock, ledger rows, payment, supplier account and log. A test takes a receipt number, adds
 * pending lines under that number and a workstation name, then saves; the save turns those lines
 * into documents. Results are read back as text rows joined by "|", where money is raw, in 1/10000
 * yuan, so 7 yuan reads 70000. Expected costs come from literals and from a separate calculation
 * on whole numbers.
 */
#include "core/goods/purchasereceipt.h"

#include "core/util/clock.h"
#include "purchasefixture.h"

#include <numeric>

namespace purchasereceipt_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::money;
using zv::test::Pc;
using zv::test::rowsOf;

namespace
{

// The average cost rule worked out on exact fractions of a yuan, rounded to
// 0.0001 with an exact half to the even digit.
Currency exactCost(qint64 q, Currency c, qint64 sl, Currency zje, Currency zhdj)
{
    // Without positive stock before and after the receipt there is nothing to average, so the
    // discounted price becomes the cost. The second condition also keeps the divisor above zero.
    if (q <= 0 || q + sl <= 0)
        return zhdj;
    // cost = (zje + q c) / (q + sl) yuan = n / d yuan
    __int128 n = static_cast<__int128>(zje.raw()) + static_cast<__int128>(q) * c.raw(); // in 1/10000 yuan
    __int128 d = static_cast<__int128>(q + sl) * 10000;
    // Shortens the fraction before the multiplication by 10000. The gcd works on long long, so n
    // must fit it; the large stock case reaches 1999999998000000001, which does. Three pieces at 1
    // plus three for 2 in total give 50000 / 60000, shortened to 5 / 6.
    const __int128 g = std::gcd(static_cast<long long>(n < 0 ? -n : n), static_cast<long long>(d));
    n /= g;
    d /= g;
    // In ten-thousandths: n * 10000 / d.
    const __int128 scaled = n * 10000;
    // For 5 / 6 this is 50000 / 6 = 8333 with a rest of 2, so the cost is 0.8333.
    __int128 whole = scaled / d;
    const __int128 rest = scaled - whole * d; // 0 <= rest < d for n >= 0
    // Comparing twice the rest with d finds the half without leaving whole numbers. One piece at
    // 2.0001 plus one for 3 gives 25000 and a half, which stays 25000 because that is even; with
    // 2.0003 it is 25001 and a half, which goes up to 25002.
    if (2 * rest > d || (2 * rest == d && whole % 2 != 0))
        ++whole;
    // A negative average is dropped for the discounted price: ten pieces at -50 plus one for 1
    // come to about -45.36, so the result is 1. An average of exactly 0 is kept.
    const Currency r = Currency::fromRaw(static_cast<qint64>(whole));
    return r < Currency() ? zhdj : r;
}

// Fixture for the receipt tests. The lines are not part of the PurchaseReceipt: the save finds
// them by receipt number and workstation, so a test has to add them under r.rkid before it calls
// save().
class Receipt : public zv::test::PurchaseTest
{
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        // The clock stands on the default receipt day, so a row dated by the clock instead of by
        // the receipt shows up only when a test passes another day.
        Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
        addSupplier(QStringLiteral("甲供货商"), QStringLiteral("李四"), QStringLiteral("010-1"),
                    QStringLiteral("bank-1"));
    }
    // Builds a header without storing it. Both numbers are drawn for the given day, so that day
    // appears in them. With paid left empty the kind alone decides the payment; a value stands for
    // an amount confirmed by the user and can change the kind that is stored.
    PurchaseReceipt receipt(const QString &kind = purchasetexts::AtOnce, std::optional<Currency> paid = std::nullopt,
                            QDate day = QDate(2024, 3, 1))
    {
        PurchaseReceipt r;
        r.rkid = NextDocumentNumber(db(), series::Receipt, day);
        r.fkid = NextDocumentNumber(db(), series::Payment, day);
        r.rkrq = day;
        // The blanks around the supplier and the remark are deliberate: the tests expect both to
        // be stored trimmed.
        r.ghs = QStringLiteral(" 甲供货商 ");
        r.fkfs = kind;
        r.confirmedPaid = paid;
        r.bz = QStringLiteral(" 备注 ");
        r.computerName = Pc;
        return r;
    }
    // A save the test expects to be taken.
    SavedReceipt save(const PurchaseReceipt &r)
    {
        const SavedReceipt s = SavePurchaseReceipt(db(), r, operatorName());
        // The message after the macro is evaluated only when the check fails, so the refusal is
        // not dereferenced for a receipt that was saved.
        EXPECT_TRUE(s.saved()) << s.refusal->text.toStdString();
        return s;
    }
};

} // namespace

TEST(MovingAverageCost, RuleAgainstExactFractions)
{
    // q and c are stock and cost before the receipt, sl and zje the quantity and total of the
    // line, and zhdj its discounted price. The worked example is (70 + 10 × 5) ÷ 20 = 6.
    struct Case {
        const char *what;
        qint64 q;
        const char *c;
        qint64 sl;
        const char *zje;
        const char *zhdj;
        const char *expected;
    } cases[] = {
        {"no stock takes the discounted price", 0, "5", 10, "70", "7", "7"},
        {"worked example", 10, "5", 10, "70", "7", "6"},
        {"five sixths", 3, "1", 3, "2", "0.6667", "0.8333"},
        {"half tie to the even digit below", 1, "2.0001", 1, "3", "3", "2.5"},
        {"half tie to the even digit above", 1, "2.0003", 1, "3", "3", "2.5002"},
        {"negative stock takes the discounted price", -3, "5", 10, "100", "10", "10"},
        {"stock brought back to exactly 0", -4, "5", 4, "40", "10", "10"},
        {"negative cost before the receipt cannot make a negative cost", 10, "-50", 1, "1", "1", "1"},
        {"large stock", 2000000000, "99999.9999", 3, "0.0001", "0.0001", "99999.9998"},
    };
    for (const Case &k : cases) {
        const Currency got = MovingAverageCost(k.q, money(k.c), k.sl, money(k.zje), money(k.zhdj));
        EXPECT_EQ(got.toShortest(), QString::fromLatin1(k.expected)) << k.what;
        // The literal above pins the value and this second comparison pins the rule, so a wrong
        // literal and a wrong formula cannot cover for each other.
        EXPECT_EQ(got, exactCost(k.q, money(k.c), k.sl, money(k.zje), money(k.zhdj))) << k.what;
    }
}

// Saves five goods on one receipt, so that each starts from its own stock and cost. Besides the
// new cost, the discounted price becomes the last purchase price and the receipt day its date.
TEST_F(Receipt, CostStockAndLastPurchaseOfEachLine)
{
    // The typed total matters: 3 pieces at 0.6667 would make 2.0001, but the line says 2. The cost
    // is then (2 + 3) ÷ 6 = 0.8333, while 2.0001 would be an exact half and round to 0.8334.
    struct Line {
        const char *what;
        qint64 q; // stock before
        const char *c;
        const char *jhj;
        qint64 sl;
        const char *zk;
        const char *zje; // typed or computed total
    } lines[] = {
        {"no stock", 0, "0", "7", 10, "1", "70"},          {"half tie", 1, "2.0001", "3", 1, "1", "3"},
        {"typed total", 3, "1", "1", 3, "0.6667", "2"},    {"negative stock", -3, "5", "10", 10, "1", "100"},
        {"back to zero", -4, "5", "12.5", 4, "0.8", "40"},
    };
    const PurchaseReceipt r = receipt();
    QStringList expected;
    for (int i = 0; i < int(std::size(lines)); ++i) {
        const Line &l = lines[i];
        const QString bh = QStringLiteral("G%1").arg(i);
        addGoods(bh, l.q, money(l.c));
        const Currency zhdj = money(l.jhj) * money(l.zk);
        receiptLine(r.rkid, bh, money(l.jhj), l.sl, money(l.zje), money(l.zk));
        const Currency c = exactCost(l.q, money(l.c), l.sl, money(l.zje), zhdj);
        // Cost and price are compared raw. For the goods going from -4 to 0 the price is 12.5 ×
        // 0.8 = 10, so the row reads G4|0|100000|100000|2024-03-01.
        expected << QStringLiteral("%1|%2|%3|%4|2024-03-01").arg(bh).arg(l.q + l.sl).arg(c.raw()).arg(zhdj.raw());
    }
    const SavedReceipt s = save(r);
    EXPECT_EQ(s.rkid, QStringLiteral("RK202403010001"));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select bh, kcsl, cbj, zjjj, zjjhrq from kcxx order by ID")), expected);
    EXPECT_EQ(cost(QStringLiteral("G0")), QStringLiteral("7"));
    EXPECT_EQ(cost(QStringLiteral("G1")), QStringLiteral("2.5"));
    EXPECT_EQ(cost(QStringLiteral("G2")), QStringLiteral("0.8333"));
    EXPECT_EQ(cost(QStringLiteral("G3")), QStringLiteral("10"));
    EXPECT_EQ(cost(QStringLiteral("G4")), QStringLiteral("10"));
    // The stock record moves with the goods' stock; a new one copies the line's texts.
    EXPECT_EQ(
        rowsOf(db(), QStringLiteral("select spid, spmc, spgg, sptm, dw, rksl, xfsl from sprkinfo where spid='G0'")),
        QStringList{"G0|商品G0|规格|69G0|个|10|0"});
}

// The second line must start from the stock and cost the first one left. Taken from the original
// 10 pieces at 5, it would give (40 + 50) ÷ 15 = 6 instead. The last purchase price is that of the
// later line, 8.
TEST_F(Receipt, OneGoodsOnTwoLinesIsAveragedTwiceInLineOrder)
{
    addStockedGoods(QStringLiteral("A"), 10, money("5"));
    const PurchaseReceipt r = receipt();
    receiptLine(r.rkid, QStringLiteral("A"), money("7"), 10, money("70"));
    receiptLine(r.rkid, QStringLiteral("A"), money("8"), 5, money("40"));
    save(r);
    // (70 + 10 × 5) ÷ 20 = 6, then (40 + 20 × 6) ÷ 25 = 6.4
    EXPECT_EQ(cost(QStringLiteral("A")), QStringLiteral("6.4"));
    EXPECT_EQ(value(QStringLiteral("select kcsl from kcxx where bh='A'")).toInt(), 25);
    EXPECT_EQ(value(QStringLiteral("select rksl from sprkinfo where spid='A'")).toInt(), 25);
    EXPECT_EQ(moneyOf(QStringLiteral("select zjjj from kcxx where bh='A'")).toShortest(), QStringLiteral("8"));
    // The ledger keeps one row for each line, in line order, rather than one for the goods.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select bj, djh, spid, dj, sl, zhdj, zje, djlx from spzhd order by id")),
              (QStringList{"rk|RK202403010001|A|70000|10|70000|700000|采购入库",
                           "rk|RK202403010001|A|80000|5|80000|400000|采购入库"}));
}

// The clock says 1 March and the receipt 15 January. Both document numbers, the last purchase date
// and the rows in four tables must follow the receipt, not the clock.
TEST_F(Receipt, BackDatedReceiptIsDatedThroughout)
{
    addGoods(QStringLiteral("A"));
    const QDate day(2024, 1, 15);
    const PurchaseReceipt r = receipt(purchasetexts::AtOnce, std::nullopt, day);
    receiptLine(r.rkid, QStringLiteral("A"), money("2.5"), 4, money("10"));
    const SavedReceipt s = save(r);
    EXPECT_EQ(s.rkid, QStringLiteral("RK202401150001"));
    EXPECT_EQ(s.fkid, QStringLiteral("FK202401150001"));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select zjjhrq, cbj from kcxx")), QStringList{"2024-01-15|25000"});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rkrq from rkd union all select kdrq from spzhd union all "
                                          "select fkrq from ghsyfkinfo union all select rkrq from rkinfo")),
              QStringList(4, QStringLiteral("2024-01-15")));
}

// The number shown in the window is only provisional. If it has been used by the time of the save,
// the receipt takes the next one and its own pending lines move along, while those of another
// workstation stay put.
TEST_F(Receipt, SavedLinesAndHeaderLog)
{
    addGoods(QStringLiteral("A"));
    PurchaseReceipt r = receipt(purchasetexts::OnAccount);
    receiptLine(r.rkid, QStringLiteral("A"), money("10"), 3, money("27"), money("0.9"));
    // Another workstation's line of the same number is not this receipt's.
    runQuery(db(), QStringLiteral("insert into rkinfo (rkid, rkid_bak, spid, sl, zje) values (?, ?, 'A', 1, 10000)"),
             {r.rkid, PendingKey(r.rkid, QStringLiteral("PC-2"))});
    // Meanwhile another workstation saved the number this window shows.
    runQuery(db(),
             QStringLiteral("insert into rkd (rkid, ghs, rkrq, fkfs, yfje) values (?, '甲供货商', "
                            "'2024-03-01', '挂帐', 0)"),
             {r.rkid});
    // The competing header was inserted after receipt() had drawn 0001, so the save has to notice
    // the clash itself and move on to 0002.
    const SavedReceipt s = save(r);
    EXPECT_EQ(s.rkid, QStringLiteral("RK202403010002"));
    EXPECT_EQ(s.lines, 1);
    // The key in rkid_bak is rewritten together with rkid. The PC-2 line keeps its old number and
    // key, and its date, operator and supplier stay empty.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rkid, rkid_bak, rkrq, czy, ghs from rkinfo order by id")),
              (QStringList{"RK202403010002|RK202403010002PC-1|2024-03-01|" + operatorName() + "|甲供货商",
                           "RK202403010001|RK202403010001PC-2|||"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rkid, ghs, rkrq, fkfs, bz, czy from rkd where id=2")),
              QStringList{"RK202403010002|甲供货商|2024-03-01|挂帐|备注|" + operatorName()});
    // The quantity in the log text counts lines: it is 1 here although the line holds 3 pieces.
    EXPECT_EQ(value(QStringLiteral("select rzsx from rzinfo order by id desc")).toString(),
              QStringLiteral("采购入库，数量：1，入库单号：RK202403010002"));
}

// Runs each way of paying a total of 100 twice, with and without an existing account row for the
// supplier. Paid and owed must add up to the total, as in 30.0001 + 69.9999.
TEST_F(Receipt, PaymentKindsWithAndWithoutAnAccount)
{
    // kind and confirmed are what the user chose; fkfs, yf and wfje are the stored kind, the
    // amount paid and the amount owed. paymentRow tells whether a payment document is expected,
    // which is so only when something was paid.
    struct Case {
        const char *what;
        QString kind;
        std::optional<const char *> confirmed;
        const char *fkfs;
        const char *yf;
        const char *wfje;
        bool paymentRow;
    } cases[] = {
        {"paid at once", purchasetexts::AtOnce, std::nullopt, "现付", "100", "0", true},
        {"on account", purchasetexts::OnAccount, std::nullopt, "挂帐", "0", "100", false},
        {"part paid", purchasetexts::OnAccount, "30.0001", "挂帐", "30.0001", "69.9999", true},
        {"whole total confirmed", purchasetexts::AtOnce, "100", "现付", "100", "0", true},
        {"nothing confirmed", purchasetexts::OnAccount, "0", "挂帐", "0", "100", false},
    };
    for (bool account : {false, true}) {
        for (const Case &k : cases) {
            SCOPED_TRACE(std::string(k.what) + (account ? " with an account row" : " without one"));
            // Every turn expects numbers ending in 0001 and a single account row, so nothing of
            // the turn before may remain.
            clearPurchases();
            addGoods(QStringLiteral("A"));
            if (account)
                addOldAccount(QStringLiteral("甲供货商"));
            const std::optional<Currency> p = k.confirmed ? std::optional(money(*k.confirmed)) : std::nullopt;
            const PurchaseReceipt r = receipt(k.kind, p);
            receiptLine(r.rkid, QStringLiteral("A"), money("12.5"), 8, money("100"));
            const SavedReceipt s = save(r);
            const Currency yf = money(k.yf), wfje = money(k.wfje);
            EXPECT_EQ(rowsOf(db(), QStringLiteral("select fkfs, yfje, yf, wfje from rkd")),
                      QStringList{QStringLiteral("%1|1000000|%2|%3").arg(k.fkfs).arg(yf.raw()).arg(wfje.raw())});
            if (k.paymentRow) {
                EXPECT_EQ(s.fkid, QStringLiteral("FK202403010001"));
                EXPECT_EQ(rowsOf(db(), QStringLiteral("select fkid, fkrq, ghs, fkje, czy, bz, rkid from ghsyfkinfo")),
                          QStringList{QStringLiteral("FK202403010001|2024-03-01|甲供货商|%1|%2|备注|RK202403010001")
                                          .arg(yf.raw())
                                          .arg(operatorName())});
            } else {
                // With nothing paid the result carries no payment number, although the header had
                // drawn one.
                EXPECT_TRUE(s.fkid.isEmpty());
                EXPECT_EQ(count(QStringLiteral("ghsyfkinfo")), 0);
            }
            // An existing row keeps its own contact texts and has the amounts added: part paid
            // gives 1000005, 300003 and 700002. The last three columns belong to returns and stay
            // 7, 1 and 6. A new row takes its texts from the supplier list.
            const QString expectedAccount =
                account
                    ? QStringLiteral("甲供货商|旧|旧|旧|%1|%2|%3|7|1|6")
                          .arg(1000000 + 5)
                          .arg(yf.raw() + 2)
                          .arg(wfje.raw() + 3)
                    : QStringLiteral("甲供货商|李四|010-1|bank-1|1000000|%1|%2|0|0|0").arg(yf.raw()).arg(wfje.raw());
            EXPECT_EQ(accountRows(), QStringList{expectedAccount});
        }
    }
}

// The confirmed amount is kept as it is and not raised to the new total. Of 80, the 50 counts as
// paid and 30 stays owed, which turns the kind from paid at once into on account.
TEST_F(Receipt, LinesAddedAfterAConfirmedPaymentStayOwed)
{
    addGoods(QStringLiteral("A"));
    // 50 was the whole total when the payment dialog was confirmed; a line came after.
    const PurchaseReceipt r = receipt(purchasetexts::AtOnce, money("50"));
    receiptLine(r.rkid, QStringLiteral("A"), money("5"), 10, money("50"));
    receiptLine(r.rkid, QStringLiteral("A"), money("10"), 3, money("30"));
    const SavedReceipt s = save(r);
    EXPECT_EQ(s.settlement.kind, purchasetexts::OnAccount);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select fkfs, yfje, yf, wfje from rkd")),
              QStringList{"挂帐|800000|500000|300000"});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select fkje from ghsyfkinfo")), QStringList{"500000"});
}

// A refused receipt must give its exact text and leave the database untouched, both when only
// checked and when saved.
TEST_F(Receipt, RefusalsWriteNothing)
{
    addGoods(QStringLiteral("A"));
    // Each case spoils one thing in an otherwise valid receipt. The supplier name with quotes has
    // to be compared as a plain value; spliced into the SQL text it would match any supplier. The
    // payment limit is tested one step above the total, 10.0001 against 10.
    struct Case {
        const char *what;
        std::function<void(PurchaseReceipt &)> setUp;
        QString text;
    } cases[] = {
        {"no supplier", [](PurchaseReceipt &r) { r.ghs = QStringLiteral("  "); }, QStringLiteral("请选择供货商！")},
        {"unknown supplier", [](PurchaseReceipt &r) { r.ghs = QStringLiteral("甲供货商' or '1'='1"); },
         QStringLiteral("所填写的供货商不存在！")},
        {"no lines", [](PurchaseReceipt &r) { r.computerName = QStringLiteral("PC-9"); },
         QStringLiteral("还没有选择入库明细商品！")},
        {"paid above the total", [](PurchaseReceipt &r) { r.confirmedPaid = money("10.0001"); },
         QStringLiteral("部分付款金额不能大于总应付金额！")},
        {"goods gone",
         [this](PurchaseReceipt &r) { receiptLine(r.rkid, QStringLiteral("Gone"), money("1"), 1, money("1")); },
         QStringLiteral("商品〖Gone〗商品Gone已不在商品资料中，不能入库！请删除该明细。")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        PurchaseReceipt r = receipt();
        // Refused receipts leave their pending lines behind, so the line is added once and serves
        // all the cases. A second one would raise the total to 20 and let the payment of 10.0001
        // through.
        if (count(QStringLiteral("rkinfo")) == 0)
            receiptLine(r.rkid, QStringLiteral("A"), money("10"), 1, money("10"));
        k.setUp(r);
        // Taken after setUp, because a case may itself add a line.
        const QStringList before = snapshot();
        for (int pass = 0; pass < 2; ++pass) {
            const std::optional<PurchaseRefusal> refusal = pass == 0
                                                               ? CheckPurchaseReceipt(db(), r).refusal
                                                               : SavePurchaseReceipt(db(), r, operatorName()).refusal;
            EXPECT_TRUE(refusal) << "accepted";
            // value_or lets a wrongly accepted receipt fail on an empty text instead of throwing
            // on an empty optional.
            EXPECT_EQ(refusal.value_or(PurchaseRefusal{}).text, k.text);
        }
        EXPECT_EQ(snapshot(), before);
        // Removes the line of the last case, which would otherwise get later cases refused for the
        // missing goods.
        runQuery(db(), QStringLiteral("delete from rkinfo where spid='Gone'"));
    }
}

// The supplier is found regardless of letter case, and the listed spelling goes into the header,
// account, ledger and lines, so that one supplier does not appear under two names.
TEST_F(Receipt, SupplierIsStoredAsTheSupplierListSpellsIt)
{
    addSupplier(QStringLiteral("Acme"));
    addGoods(QStringLiteral("A"));
    PurchaseReceipt r = receipt();
    r.ghs = QStringLiteral("ACME");
    receiptLine(r.rkid, QStringLiteral("A"), money("1"), 1, money("1"));
    save(r);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select ghs from rkd union all select ghs from ghsyfyt union all "
                                          "select ghs from spzhd union all select ghs from rkinfo")),
              QStringList(4, QStringLiteral("Acme")));
}

// Pending lines belong to a number and a workstation together. Moving, counting, deleting and
// discarding must all respect both parts, which is why PC-2 has a line under the same number
// throughout.
TEST_F(Receipt, PendingLinesFollowANewNumberAndAreDiscardedByKey)
{
    addGoods(QStringLiteral("A"));
    const QString a = QStringLiteral("RK202403010001"), b = QStringLiteral("RK202402290001");
    const qint64 first = receiptLine(a, QStringLiteral("A"), money("1"), 1, money("1"));
    receiptLine(a, QStringLiteral("A"), money("2"), 1, money("2"));
    runQuery(db(), QStringLiteral("insert into rkinfo (rkid, rkid_bak, spid, sl, zje) values (?, ?, 'A', 1, 10000)"),
             {a, PendingKey(a, QStringLiteral("PC-2"))});
    EXPECT_EQ(MovePendingReceiptLines(db(), a, b, Pc), 2);
    EXPECT_EQ(PendingReceiptLineCount(db(), a, Pc), 0);
    EXPECT_EQ(PendingReceiptLineCount(db(), b, Pc), 2);
    EXPECT_EQ(PendingReceiptTotal(db(), b, Pc).toShortest(), QStringLiteral("3"));
    // Checks that number and key were changed together; a line with only one of them updated would
    // not be counted here.
    EXPECT_EQ(value(QStringLiteral("select count(*) from rkinfo where rkid=? and rkid_bak=?"), {b, PendingKey(b, Pc)})
                  .toInt(),
              2);
    // A line is deleted only under its own key.
    DeletePendingReceiptLine(db(), first, a, Pc);
    EXPECT_EQ(PendingReceiptLineCount(db(), b, Pc), 2);
    // After the move the line answers only to the new number, so the same id that was left alone
    // under the old one is now deleted.
    DeletePendingReceiptLine(db(), first, b, Pc);
    EXPECT_EQ(PendingReceiptLineCount(db(), b, Pc), 1);
    EXPECT_EQ(DiscardPendingReceiptLines(db(), b, Pc), 1);
    EXPECT_EQ(count(QStringLiteral("rkinfo")), 1); // the other workstation's line
}

} // namespace purchasereceipt_test
