/*
 * Checks how a payment to a supplier, or a refund from one, settles a stored receipt or return.
 * The names in Sides let one test body run on both. The fixture books documents with onAccount,
 * settles them with settle and reads the header back as one joined string. Amounts are stored as
 * whole ten-thousandths, so 100.0049 reads back as 1000049. Later tests look at the rows and log
 * text written, refusals, number clashes, a missing account row and failures between the writes.
 */
#include "core/goods/supplierpay.h"

#include "core/util/clock.h"
#include "core/util/errors.h"
#include "core/util/numbers.h"
#include "dbfixture.h"
#include "storeddocs.h"

namespace supplierpay_test
{

using namespace zv;
using namespace zv::goods;
using namespace zv::test::stored;
using zv::test::rowsOf;

namespace
{

// The two sides of settling: payments for receipts, refunds for returns.
struct SideOf {
    StoredDocument kind;
    const char *header, *number, *kindColumn, *done, *open; // rkd, rkid, fkfs, yf, wfje
    const char *rows, *rowNumber, *rowAmount, *rowKey;      // ghsyfkinfo, fkid, fkje, rkid
    const char *prefix;                                     // FK / TK
};

// Some tests pick a side by index instead of looping: 0 has to stay the receipts and 1 the
// returns, or they would settle against the wrong tables.
const SideOf Sides[] = {
    {StoredDocument::Receipt, "rkd", "rkid", "fkfs", "yf", "wfje", "ghsyfkinfo", "fkid", "fkje", "rkid", "FK"},
    {StoredDocument::Return, "thd", "thid", "tkfs", "yt", "wtje", "ghsytkinfo", "tkid", "tkje", "djid", "TK"},
};

// Each test starts with supplier 甲, goods 001 and the clock at 2024-03-05, then books its own
// documents. Those are dated 2024-03-01, so a payment made while booking is numbered FK20240301
// and onwards, one made by settle FK20240305 and onwards.
class Settling : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        addSupplier(db(), QStringLiteral("甲"), QStringLiteral("李四"), QStringLiteral("010-1"),
                    QStringLiteral("bank-1"));
        addGoods(db(), QStringLiteral("001"), QStringLiteral("可乐"), 50, money("3"));
    }
    static QString documentNumber(const SideOf &s, int n)
    {
        // The fixed digits end in the first zero of a four-digit counter: n = 1 gives
        // RK202403010001. An n above 999 would lengthen the number.
        return QString::fromLatin1(s.kind == StoredDocument::Receipt ? "RK" : "TH") + QStringLiteral("202403010") +
               QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
    }
    // A document on account of total 100.0049 with paid at once already paid.
    QString onAccount(const SideOf &s, int n, Currency paid = {}, const QString &ghs = QStringLiteral("甲"),
                      const QString &kind = QStringLiteral("挂帐"))
    {
        DocumentSpec d;
        d.number = documentNumber(s, n);
        d.date = QStringLiteral("2024-03-01");
        d.ghs = ghs;
        d.kind = kind;
        d.paid = paid;
        // Quantity 1 makes the total equal the price. Its fourth decimal shows up any rounding to
        // cents, which would turn 1000049 into 1000000.
        d.lines = {{QStringLiteral("001"), 1, money("100.0049"), money("100.0049")}};
        if (s.kind == StoredDocument::Receipt)
            bookReceipt(db(), d);
        else
            bookReturn(db(), d);
        return d.number;
    }
    SupplierSettlementResult settle(const SideOf &s, const QString &document, Currency amount,
                                    const QString &number = {}, const QString &typed = {})
    {
        SupplierSettlement in;
        in.document = document;
        // Without a number, the next free one of the side's series is drawn now. A caller passes
        // one to act as a dialog that drew it earlier.
        in.number = number.isEmpty()
                        ? NextDocumentNumber(db(), s.kind == StoredDocument::Receipt ? series::Payment : series::Refund)
                        : number;
        in.amount = amount;
        in.amountText = typed;
        in.remark = QStringLiteral(" 第一笔 ");
        return s.kind == StoredDocument::Receipt ? PaySupplier(db(), in, operatorName())
                                                 : ReceiveRefund(db(), in, operatorName());
    }
    QString documentRow(const SideOf &s, const QString &number) const
    {
        return rowsOf(db(), QStringLiteral("select %1, %2, %3 from %4 where %5='%6'")
                                .arg(s.kindColumn, s.done, s.open, s.header, s.number, number))
            .value(0);
    }
};

} // namespace

// Part, whole, nothing, and the last ten-thousandths of a debt: the stored
// amounts decide, and the document is settled exactly when nothing is left.
TEST_F(Settling, AmountsAgainstTheStoredDocument)
{
    struct Step {
        const char *amount;
        const char *row; // kind|done|open of the document afterwards
        bool settled;
    };
    struct Case {
        const char *what;
        QList<Step> steps;
    } cases[] = {
        {"part", {{"30", "挂帐|300000|700049", false}}},
        {"whole", {{"100.0049", "现付|1000049|0", true}}},
        {"nothing", {{"0", "挂帐|0|1000049", false}}},
        {"all but the last ten-thousandths, then those",
         {{"100", "挂帐|1000000|49", false}, {"0.0049", "现付|1000049|0", true}}},
    };
    int n = 0;
    for (const SideOf &s : Sides)
        for (const Case &k : cases) {
            const QString doc = onAccount(s, ++n);
            // Steps build on one another. In the last case 100 leaves 1000049 - 1000000 = 49 open
            // and the kind stays 挂帐; 0.0049 clears exactly those 49 and the kind becomes 现付.
            for (const Step &step : k.steps) {
                const SupplierSettlementResult r = settle(s, doc, money(step.amount));
                EXPECT_EQ(documentRow(s, doc), QString::fromUtf8(step.row)) << k.what << ' ' << s.header;
                EXPECT_EQ(r.settled, step.settled) << k.what;
                EXPECT_EQ(QString::number(r.open.raw()), QString::fromUtf8(step.row).section('|', 2)) << k.what;
            }
            // One row per step, even for the amount 0: paying nothing is accepted and still
            // recorded.
            EXPECT_EQ(value(QStringLiteral("select count(*) from %1 where %2=?").arg(s.rows, s.rowKey), {doc}).toInt(),
                      k.steps.size())
                << k.what;
            expectInvariants(db(), k.what);
        }
}

TEST_F(Settling, RowsAndLogOfOnePayment)
{
    const QString rk = onAccount(Sides[0], 1, money("20"));
    const SupplierSettlementResult r = settle(Sides[0], rk, money("30.5"), QString(), QStringLiteral(" 30.50 "));
    EXPECT_EQ(r.number, QStringLiteral("FK202403050001"));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select fkid, fkrq, ghs, fkje, czy, bz, rkid from ghsyfkinfo order by id")),
              (QStringList{
                  QStringLiteral("FK202403010001|2024-03-01|甲|200000|系统管理员||RK202403010001"),
                  QStringLiteral("FK202403050001|2024-03-05|甲|305000|%1|第一笔|RK202403010001").arg(operatorName())}));
    // The payment made at booking counts too: paid is 200000 + 305000 = 505000, open is 1000049 -
    // 505000 = 495049.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select yfje, yf, wfje from ghsyfyt where ghs='甲'")),
              QStringList{QStringLiteral("1000049|505000|495049")});
    // The log repeats the amount as typed, only trimmed: 30.50, not 30.5. A single row is
    // expected, so booking the receipt must not add one.
    EXPECT_EQ(
        rowsOf(db(), QStringLiteral("select czy, rzsx from rzinfo")),
        QStringList{QStringLiteral("%1|给供货商《甲》付款：30.50元，付款单号：FK202403050001").arg(operatorName())});

    const QString th = onAccount(Sides[1], 2);
    // No typed text is given, so the log line below shows the amount itself, 1元. Refunds are
    // numbered apart from payments and start at 0001.
    settle(Sides[1], th, money("1"));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select tkid, tkrq, ghs, tkje, bz, djid from ghsytkinfo")),
              QStringList{QStringLiteral("TK202403050001|2024-03-05|甲|10000|第一笔|TH202403010002")});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rzsx from rzinfo order by id")).value(1),
              QStringLiteral("供货商《甲》给我公司退款：1元，退款单号：TK202403050001"));
}

// Refusals write nothing: too much, a negative amount, a document already
// settled or gone.
TEST_F(Settling, Refusals)
{
    for (const SideOf &s : Sides) {
        const bool receipt = s.kind == StoredDocument::Receipt;
        const QString open = onAccount(s, 1);
        const QString settled = onAccount(s, 2, {}, QStringLiteral("甲"), QStringLiteral("现付"));
        const auto before = snapshot(db());
        // 100.005 is 1000050 against 1000049 open, one ten-thousandth too much. An amount of 0 is
        // accepted for an open document, so the settled one is refused because of its state and
        // not because of the amount.
        const struct {
            QString document;
            const char *amount;
            QString text;
        } cases[] = {
            {open, "100.005",
             receipt ? QStringLiteral("本次付款金额不能超过未付金额！")
                     : QStringLiteral("本次退款金额不能超过未退金额！")},
            {open, "-1", QStringLiteral("输入的不是货币型数据！请检查。")},
            {settled, "0",
             receipt ? QStringLiteral("该笔入库单已经付过款了！") : QStringLiteral("该笔退货单已经退过款了！")},
            {QStringLiteral("XX1"), "1",
             receipt ? QStringLiteral("入库单【XX1】已经不存在！请刷新后再试。")
                     : QStringLiteral("退货单【XX1】已经不存在！请刷新后再试。")},
        };
        for (const auto &k : cases) {
            const SupplierSettlementResult r = settle(s, k.document, money(k.amount));
            // ASSERT and not EXPECT, because the next line dereferences the optional.
            ASSERT_TRUE(r.refusal) << "accepted " << k.amount;
            EXPECT_EQ(r.refusal->text, k.text);
            EXPECT_EQ(snapshot(db()), before) << k.amount;
        }
        runQuery(db(), QStringLiteral("delete from %1").arg(s.header));
        runQuery(db(), QStringLiteral("delete from %1").arg(s.rows));
    }
}

// A number another payment took since the dialog drew it moves on to the next free one.
TEST_F(Settling, ATakenNumberMovesOn)
{
    for (const SideOf &s : Sides) {
        const QString first = onAccount(s, 1);
        const QString second = onAccount(s, 2);
        // Drawing does not reserve the number, and both calls below are handed the same one. The
        // first payment takes it; the second must store itself under 0002 and report that number.
        const QString drawn =
            NextDocumentNumber(db(), s.kind == StoredDocument::Receipt ? series::Payment : series::Refund);
        EXPECT_EQ(settle(s, first, money("1"), drawn).number, drawn);
        const SupplierSettlementResult r = settle(s, second, money("2"), drawn);
        EXPECT_EQ(r.number, QString::fromLatin1(s.prefix) + QStringLiteral("202403050002"));
        EXPECT_EQ(value(QStringLiteral("select %1 from %2 where %3=?").arg(s.rowKey, s.rows, s.rowNumber), {r.number})
                      .toString(),
                  second);
    }
}

// Without an account row the payment makes one that holds the sums of the
// supplier's documents on both sides, with the supplier's contact details;
// a name that is no supplier gets empty ones.
TEST_F(Settling, AccountRowMadeWhenMissing)
{
    onAccount(Sides[0], 1, money("10"));
    const QString rk = onAccount(Sides[0], 2);
    const QString th = onAccount(Sides[1], 3, money("5"));
    runQuery(db(), QStringLiteral("delete from ghsyfyt"));
    // Receipts total 2 × 1000049 = 2000098; paid is 10 at booking plus 40 now, 500000. The new
    // payment must count once: adding it to sums that already include it would give 900000.
    settle(Sides[0], rk, money("40"));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select ghs, lxr, dh, yhzh, yfje, yf, wfje, ytje, yt, wtje from ghsyfyt")),
              QStringList{QStringLiteral("甲|李四|010-1|bank-1|2000098|500000|1500098|1000049|50000|950049")});
    runQuery(db(), QStringLiteral("delete from ghsyfyt"));
    // The refund rebuilds the receipt side as well. Refunded is 50000 + 10000 = 60000, open
    // 1000049 - 60000 = 940049.
    settle(Sides[1], th, money("1"));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select yfje, yf, wfje, ytje, yt, wtje from ghsyfyt")),
              QStringList{QStringLiteral("2000098|500000|1500098|1000049|60000|940049")});
    expectInvariants(db(), "made from the documents");

    const QString stranger = onAccount(Sides[0], 4, {}, QStringLiteral("丙"));
    runQuery(db(), QStringLiteral("delete from ghsyfyt where ghs='丙'"));
    settle(Sides[0], stranger, money("1"));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select lxr, dh, yhzh, yfje, yf, wfje from ghsyfyt where ghs='丙'")),
              QStringList{QStringLiteral("|||1000049|10000|990049")});
}

// A failure at any write of a payment or a refund leaves every table as before.
TEST_F(Settling, AFailureAtAnyWriteChangesNothing)
{
    const QString rk = onAccount(Sides[0], 1);
    const QString th = onAccount(Sides[1], 2);
    // A payment inserts into ghsyfyt only when the account row is missing; for rk the row exists
    // and is updated. The insert case therefore needs this document.
    const QString orphan = onAccount(Sides[0], 3, {}, QStringLiteral("丙"));
    runQuery(db(), QStringLiteral("delete from ghsyfyt where ghs='丙'"));
    const auto before = snapshot(db());
    struct Case {
        const char *event, *table;
        int side;
        QString document;
    } cases[] = {
        {"insert", "ghsyfkinfo", 0, rk}, {"update", "rkd", 0, rk},         {"update", "ghsyfyt", 0, rk},
        {"insert", "rzinfo", 0, rk},     {"insert", "ghsyfyt", 0, orphan}, {"insert", "ghsytkinfo", 1, th},
        {"update", "thd", 1, th},        {"update", "ghsyfyt", 1, th},     {"insert", "rzinfo", 1, th},
    };
    for (const Case &k : cases) {
        {
            // The inner block ends the lifetime of the failure before the snapshot is compared and
            // the next case creates its own.
            InjectedFailure failure(db(), QString::fromLatin1(k.event), QString::fromLatin1(k.table));
            EXPECT_THROW(settle(Sides[k.side], k.document, money("1")), DbError) << k.event << ' ' << k.table;
        }
        // Since a failed attempt leaves nothing behind, the same three documents can serve all
        // nine cases.
        EXPECT_EQ(snapshot(db()), before) << k.event << ' ' << k.table;
    }
}

} // namespace supplierpay_test
