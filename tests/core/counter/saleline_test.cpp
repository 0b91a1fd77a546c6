// Pending sale lines: additions under the stock rule, deletions and clears
// that stay within their key or workstation, the standard change and the
// line editor.
#include "core/counter/saleline.h"
#include "counterfixture.h"

#include <gtest/gtest.h>

namespace saleline_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::cur;

namespace
{

// Two bill numbers on the same day, so a test can hold lines for one bill and check that work on
// the other leaves them alone.
const QString Bill = QStringLiteral("XF202403150001");
const QString OtherBill = QStringLiteral("XF202403150002");

// Each test starts from the same four goods and fills tempxfsp itself. The goods differ just
// enough to set one rule against another: a lowest price, a barcode that collides with a number,
// an empty stock, and goods never received.
class SaleLines : public zv::test::CounterTest
{
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        // With a price of 10 and a lowest price of 8.5, a discount of 0.8 gives 8 and falls under
        // the floor, so a test can tell whether the floor was applied. The stock of 5 is the limit
        // the stock rule test counts up to.
        addGoods({.bh = QStringLiteral("G1"),
                  .spmc = QStringLiteral("牛奶"),
                  .sj = QStringLiteral("10"),
                  .zdsj = QStringLiteral("8.5"),
                  .stock = 5,
                  .sptm = QStringLiteral("6901")});
        // The barcode repeats G1's number on purpose, which makes the typed text "G1" ambiguous.
        // The price of 9.99 gives amounts that need rounding.
        addGoods({.bh = QStringLiteral("G2"),
                  .spmc = QStringLiteral("面包"),
                  .sj = QStringLiteral("9.99"),
                  .stock = 7,
                  .sptm = QStringLiteral("G1")});
        // Received, but with nothing left. This must stay distinct from G4 below, which has no
        // receipt at all: the picker refuses the two with different messages.
        addGoods({.bh = QStringLiteral("G3"), .spmc = QStringLiteral("空货"), .stock = 0});
        addGoods({.bh = QStringLiteral("G4"), .spmc = QStringLiteral("未入库"), .received = false});
    }
    // Runs a list statement and returns its first column as text, in the order the statement
    // yields. Comparisons with more than one row therefore also check the statement's ordering.
    QStringList column(const Statement &s)
    {
        QSqlQuery q = prepareQuery(db(), s.sql);
        // Values are bound by position, so they must come in the order of the placeholders in the
        // SQL.
        for (const QVariant &v : s.values)
            q.addBindValue(v);
        execQuery(q);
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // The keys of all pending lines of every workstation, oldest row first, so that a test sees
    // what a delete left behind as well as what it removed.
    QStringList keys() const
    {
        return zv::test::rowsOf(db(), QStringLiteral("select xfid_bak from tempxfsp order by id"));
    }
};

} // namespace

TEST_F(SaleLines, CodeEntryFindsNumberBeforeBarcodeAndAddsOneUnitPerScan)
{
    // "G1" is G1's number and G2's barcode: the number wins.
    AddLineResult r = AddLineByCode(db(), key(Bill), QStringLiteral(" G1 "), cur("0.8"), QStringLiteral("10"));
    ASSERT_TRUE(r.added());
    // A second scan of the same goods, this time by barcode, makes a second line of one unit; it
    // does not raise the first line to two.
    r = AddLineByCode(db(), key(Bill), QStringLiteral("6901"), cur("0.8"), QStringLiteral("10"));
    ASSERT_TRUE(r.added());
    // Code entry keeps the discount below the lowest price.
    const QList<PendingLine> lines = PendingLines(db(), key(Bill));
    ASSERT_EQ(lines.size(), 2);
    // Both lines must carry the same figures whichever way the goods were found: 10 × 0.8 = 8 for
    // one unit, and 8 / 10 = 0.8 points under the standard "10".
    for (const PendingLine &l : lines) {
        EXPECT_EQ(l.spid, QStringLiteral("G1"));
        EXPECT_EQ(l.sl, 1);
        EXPECT_EQ(l.zk, cur("0.8"));
        EXPECT_EQ(l.zhdj, cur("8"));
        EXPECT_EQ(l.hjje, cur("8"));
        EXPECT_EQ(l.sdjf, cur("0.8"));
        EXPECT_EQ(l.spmc, QStringLiteral("牛奶"));
    }
    // The result carries the total of the whole bill after the addition, 8 + 8 = 16, not the
    // amount of the line just added.
    EXPECT_EQ(r.billTotal, cur("16"));
    EXPECT_EQ(PendingTotal(db(), key(Bill)), cur("16"));

    // G4 exists but was never received, so code entry treats it as unknown. The other texts would
    // find goods if they were spliced into the SQL or used as a pattern: "%" would match
    // everything and "_1" would match G1.
    for (const char *missing : {"G4", "nothing", "' or 1=1 --", "%", "_1"}) {
        SCOPED_TRACE(missing);
        r = AddLineByCode(db(), key(Bill), QString::fromUtf8(missing), cur("1"), QStringLiteral("10"));
        ASSERT_FALSE(r.added());
        EXPECT_EQ(r.refusal->text, QStringLiteral("没有找到符合该条件的商品信息！"));
    }
    // Only the two accepted scans left a line; a refused entry writes nothing.
    EXPECT_EQ(count(QStringLiteral("tempxfsp")), 2);
}

TEST_F(SaleLines, StockRuleCountsEveryKeysPendingLines)
{
    // Four units of G1 (received 5) wait on another workstation's bill and on a return being entered.
    addPending(PendingKey(OtherBill, QStringLiteral("WS2")), QStringLiteral("G1"), 3);
    // A different bill on this same workstation counts too: 3 + 1 = 4 units are spoken for before
    // the bill under test has a line.
    addPending(PendingKey(QStringLiteral("XF202403150003"), Station), QStringLiteral("G1"), 1);

    // 4 + 1 = 5 equals the received quantity and is accepted. The next scan would make 6 and is
    // refused, so the limit is inclusive.
    EXPECT_TRUE(AddLineByCode(db(), key(Bill), QStringLiteral("G1"), cur("1"), QStringLiteral("10")).added());
    AddLineResult r = AddLineByCode(db(), key(Bill), QStringLiteral("G1"), cur("1"), QStringLiteral("10"));
    ASSERT_FALSE(r.added());
    EXPECT_EQ(r.refusal->text, QStringLiteral("准备消费的数量大于该商品的库存数量！"));
    EXPECT_EQ(r.refusal->icon, RefusalIcon::Warning);

    // The browser: 2 units of G2 (received 7) beside 6 pending is one too many; 1 reaches it exactly.
    addPending(PendingKey(OtherBill, QStringLiteral("WS2")), QStringLiteral("G2"), 6);
    r = AddPickedLine(db(), key(Bill), QStringLiteral("G2"), 2, cur("1"), QStringLiteral("10"));
    ASSERT_FALSE(r.added());
    EXPECT_EQ(r.refusal->text, QStringLiteral("准备消费的数量大于该商品的库存数量！"));
    EXPECT_TRUE(AddPickedLine(db(), key(Bill), QStringLiteral("G2"), 1, cur("1"), QStringLiteral("10")).added());

    // Nothing received in stock.
    for (qint64 n : {1, 5}) {
        r = AddPickedLine(db(), key(Bill), QStringLiteral("G3"), n, cur("1"), QStringLiteral("10"));
        ASSERT_FALSE(r.added());
        EXPECT_EQ(r.refusal->text, QStringLiteral("该商品库存数量为0，请另选！"));
        EXPECT_EQ(r.refusal->icon, RefusalIcon::Information);
    }
    // One unit of G1 and one of G2; none of the refused additions left a row under this key.
    EXPECT_EQ(scalar(db(), QStringLiteral("select count(*) from tempxfsp where xfid_bak=?"), {key(Bill)}).toInt(), 2);
}

// The same goods and discount are added twice with the setting switched in between, which also
// shows that the setting is read at each addition and that lines already stored are not revised.
TEST_F(SaleLines, PickerAppliesTheLowestPriceOnlyWithDownZdsj)
{
    WriteBaseSet(db(), {{"DownZdsj", true}});
    AddLineResult r = AddPickedLine(db(), key(Bill), QStringLiteral("G1"), 2, cur("0.8"), QStringLiteral("10"));
    ASSERT_TRUE(r.added());
    WriteBaseSet(db(), {{"DownZdsj", false}});
    ASSERT_TRUE(AddPickedLine(db(), key(Bill), QStringLiteral("G1"), 1, cur("0.8"), QStringLiteral("不积分")).added());
    const QList<PendingLine> lines = PendingLines(db(), key(Bill));
    ASSERT_EQ(lines.size(), 2);
    // 10 × 0.8 = 8 lies under the lowest price of 8.5, so the discount is dropped altogether to 1
    // rather than trimmed to reach 8.5. Two units then come to 20, with 20 / 10 = 2 points.
    EXPECT_EQ(lines[0].zk, cur("1"));
    EXPECT_EQ(lines[0].hjje, cur("20"));
    EXPECT_EQ(lines[0].sdjf, cur("2"));
    EXPECT_EQ(lines[1].zk, cur("0.8"));
    EXPECT_EQ(lines[1].hjje, cur("8"));
    // The standard "不积分" stores zero points, although the line has an amount of 8.
    EXPECT_EQ(lines[1].sdjf, Currency());

    // The quantity must be at least 1. A negative one would otherwise pass any check that only
    // compares it with the stock.
    for (qint64 n : {0, -1}) {
        r = AddPickedLine(db(), key(Bill), QStringLiteral("G1"), n, cur("1"), QStringLiteral("10"));
        ASSERT_FALSE(r.added());
        EXPECT_EQ(r.refusal->caption, QStringLiteral("提醒"));
    }
    // Goods without a receipt get the picker's own text here, not the "not found" text of code
    // entry.
    r = AddPickedLine(db(), key(Bill), QStringLiteral("G4"), 1, cur("1"), QStringLiteral("10"));
    ASSERT_FALSE(r.added());
    EXPECT_EQ(r.refusal->text, QStringLiteral("没有商品信息，无法选择！"));
}

TEST_F(SaleLines, DeletesAndClearsKeepToTheirKeyAndWorkstation)
{
    ASSERT_TRUE(AddLineByCode(db(), key(Bill), QStringLiteral("G2"), cur("1"), QStringLiteral("10")).added());
    // The row id is kept for later: it must still name this line after the line has moved to
    // another key.
    const qint64 mine = PendingLines(db(), key(Bill)).first().id;
    addPending(PendingKey(Bill, QStringLiteral("WS2")), QStringLiteral("G2"), 1);
    addPending(PendingKey(OtherBill, QStringLiteral("MYWS1")), QStringLiteral("G2"), 1);
    // Another bill on this workstation. It survives the deletions by key and goes only when the
    // whole workstation is cleared.
    addPending(key(OtherBill), QStringLiteral("G2"), 1);
    const qint64 foreign =
        value(QStringLiteral("select id from tempxfsp where xfid_bak=?"), {PendingKey(Bill, QStringLiteral("WS2"))})
            .toLongLong();

    // The id exists but is stored under another workstation's key. A deletion needs both id and
    // key to match; otherwise it reports false and removes nothing.
    EXPECT_FALSE(DeletePendingLine(db(), key(Bill), foreign));
    EXPECT_EQ(count(QStringLiteral("tempxfsp")), 4);

    // Moving the lines to a new bill number changes only the key they are found under. The old key
    // is then empty, and the saved id deletes the line under the new key.
    RekeyPendingLines(db(), key(Bill), key(QStringLiteral("XF202403160001")));
    EXPECT_TRUE(PendingLines(db(), key(Bill)).isEmpty());
    EXPECT_TRUE(DeletePendingLine(db(), key(QStringLiteral("XF202403160001")), mine));

    // Clearing goes by workstation, whatever the bill. The remaining line of this workstation
    // disappears, while the lines of WS2 and MYWS1 stay, even though they share its bill numbers.
    ClearWorkstationLines(db(), Station);
    EXPECT_EQ(keys(),
              (QStringList{PendingKey(Bill, QStringLiteral("WS2")), PendingKey(OtherBill, QStringLiteral("MYWS1"))}));
    // This deletion goes by the full key, so the other workstation's bill is untouched.
    DeletePendingLines(db(), PendingKey(Bill, QStringLiteral("WS2")));
    EXPECT_EQ(keys(), QStringList{PendingKey(OtherBill, QStringLiteral("MYWS1"))});
}

TEST_F(SaleLines, StandardChangeRewritesThePointsOfTheBillsLines)
{
    ASSERT_TRUE(AddLineByCode(db(), key(Bill), QStringLiteral("G2"), cur("0.85"), QStringLiteral("10")).added());
    ASSERT_TRUE(AddPickedLine(db(), key(Bill), QStringLiteral("G1"), 3, cur("1"), QStringLiteral("10")).added());
    addPending(key(OtherBill), QStringLiteral("G2"), 1, "100");
    // Reads the lines from the database on each call, so the comparisons below see what was stored
    // and not a copy taken earlier.
    const auto points = [&] {
        QStringList out;
        for (const PendingLine &l : PendingLines(db(), key(Bill)))
            out << l.sdjf.toShortest();
        return out;
    };
    // The first line is 9.99 × 0.85 = 8.4915, and a tenth of it, 0.84915, rounds to 0.8492 at four
    // decimals. The second is 3 × 10 = 30, giving 3.
    EXPECT_EQ(points(), (QStringList{QStringLiteral("0.8492"), QStringLiteral("3")}));
    EXPECT_FALSE(RestandardPendingLines(db(), key(Bill), QStringLiteral("不积分")));
    EXPECT_EQ(points(), (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    // The points were just set to zero, so the new ones can only come from the line amounts:
    // 8.4915 / 3 = 2.8305 and 30 / 3 = 10.
    EXPECT_FALSE(RestandardPendingLines(db(), key(Bill), QStringLiteral("3")));
    EXPECT_EQ(points(), (QStringList{QStringLiteral("2.8305"), QStringLiteral("10")}));
    // A blank standard is accepted but leaves the stored points as they are; it does not mean "no
    // points".
    EXPECT_FALSE(RestandardPendingLines(db(), key(Bill), QStringLiteral(" ")));
    EXPECT_EQ(points(), (QStringList{QStringLiteral("2.8305"), QStringLiteral("10")}));
    // Text that is not a number is refused before anything is written, so the points of the last
    // valid standard remain.
    const std::optional<Refusal<>> r = RestandardPendingLines(db(), key(Bill), QStringLiteral("1a"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, QStringLiteral("输入的不是货币型数据！请检查。"));
    EXPECT_EQ(points(), (QStringList{QStringLiteral("2.8305"), QStringLiteral("10")}));
    // The line of the other bill on the same workstation keeps its zero through all the changes
    // above.
    EXPECT_EQ(value(QStringLiteral("select sdjf from tempxfsp where xfid_bak=?"), {key(OtherBill)}).toLongLong(), 0);
}

TEST_F(SaleLines, GoodsListMatchesTypedTextLiterally)
{
    // These goods contain the characters that have a meaning in SQL: both LIKE wildcards and a
    // quote. Each search below must find only the goods that really contain the typed character.
    addGoods({.bh = QStringLiteral("100%"), .spmc = QStringLiteral("纯果汁"), .pyjm = QStringLiteral("CGZ")});
    addGoods({.bh = QStringLiteral("A_1"), .spmc = QStringLiteral("O'Brien茶")});
    addGoods({.bh = QStringLiteral("AX1"), .spmc = QStringLiteral("茶"), .stock = 0});
    EXPECT_EQ(column(SaleGoodsStatement(QStringLiteral("%"))), QStringList{QStringLiteral("100%")});
    EXPECT_EQ(column(SaleGoodsStatement(QStringLiteral("_"))), QStringList{QStringLiteral("A_1")});
    EXPECT_EQ(column(SaleGoodsStatement(QStringLiteral("'"))), QStringList{QStringLiteral("A_1")});
    // Lower-case text finds the upper-case short code in pyjm, and the next search finds G1 by the
    // beginning of its barcode.
    EXPECT_EQ(column(SaleGoodsStatement(QStringLiteral("cg"))), QStringList{QStringLiteral("100%")});
    EXPECT_EQ(column(SaleGoodsStatement(QStringLiteral("690"))), QStringList{QStringLiteral("G1")});
    EXPECT_EQ(column(SaleGoodsStatement(QStringLiteral("茶"))),
              (QStringList{QStringLiteral("A_1"), QStringLiteral("AX1")}));
    // The second argument leaves out goods with no stock, so AX1 drops from the result above.
    EXPECT_EQ(column(SaleGoodsStatement(QStringLiteral("茶"), true)), QStringList{QStringLiteral("A_1")});
    // Only received goods are listed.
    EXPECT_EQ(column(SaleGoodsStatement(QString())).size(), 6);
    // Of the six received goods, G3 and AX1 have a stock of 0 and are left out, which leaves four.
    EXPECT_EQ(column(SaleGoodsStatement(QString(), true)).size(), 4);
}

// Leaving a box recomputes the boxes that depend on it. Price, quantity and discount lead to the
// net price and total; the net price leads back to the discount and on to the total; the total
// leads back to the net price and the discount.
TEST(LineEditor, ExitRules)
{
    struct Case {
        const char *what;
        EditorField field;
        EditorValues in;
        const char *lowest;
        // Decides whether the lowest price binds the discount and net boxes. The price box ignores
        // it: a price of 7 under a lowest price of 8 is refused even when this is false.
        bool downZdsj;
        const char *refusal; // empty: accepted
        // Expected boxes for an accepted exit. A refused exit is compared with the input instead.
        EditorValues out;
    };
    // Takes the boxes in screen order: price, quantity, discount, net price, total. The note stays
    // empty because no exit rule here concerns it.
    const auto v = [](const char *price, const char *qty, const char *zk, const char *net, const char *total) {
        return EditorValues{QString::fromUtf8(price), QString::fromUtf8(qty),   QString::fromUtf8(zk),
                            QString::fromUtf8(net),   QString::fromUtf8(total), QString()};
    };
    const EditorValues base = v("10", "2", "1", "10", "20");
    const char *notMoney = "输入的不是货币型数据！请检查。";
    // Each result is rounded from unrounded factors: 1.2345 × 0.55 = 0.678975 gives a net of
    // 0.679, but the total is 1.2345 × 3 × 0.55 = 2.036925, so 2.0369 and not 3 × 0.679 = 2.037.
    // Going back from a total of 10 for 3 units gives a net of 3.3333 and a discount of 0.3333,
    // while the typed total stays 10. A price of 0 cannot be divided by, so the discount becomes
    // 1; a net above the price also gives 1, never more.
    const Case cases[] = {
        {"price empty", EditorField::Price, v("", "2", "1", "10", "20"), "0", false, "销售单价不能为空！", base},
        {"price letters", EditorField::Price, v("1x", "2", "1", "10", "20"), "0", false, notMoney, base},
        {"price below lowest without DownZdsj", EditorField::Price, v("7", "2", "1", "10", "20"), "8", false,
         "销售单价不能低于最低售价", base},
        {"price recomputes", EditorField::Price, v("12", "2", "0.9", "10", "20"), "0", false, "",
         v("12", "2", "0.9", "10.8", "21.6")},
        {"price rounds once", EditorField::Price, v("1.2345", "3", "0.55", "", ""), "0", false, "",
         v("1.2345", "3", "0.55", "0.679", "2.0369")},
        {"quantity empty", EditorField::Quantity, v("10", "", "1", "10", "20"), "0", false, "",
         v("10", "1", "1", "10", "10")},
        {"quantity 0", EditorField::Quantity, v("10", "0", "1", "10", "20"), "0", false, "",
         v("10", "1", "1", "10", "10")},
        {"quantity letters", EditorField::Quantity, v("10", "2x", "1", "10", "20"), "0", false,
         "输入的数据不合法！请检查。", v("10", "2x", "1", "10", "20")},
        {"quantity 3", EditorField::Quantity, v("10", "3", "0.9", "9", "18"), "0", false, "",
         v("10", "3", "0.9", "9", "27")},
        {"discount empty", EditorField::Discount, v("10", "2", "", "8", "16"), "0", false, "",
         v("10", "2", "1", "10", "20")},
        {"discount above 1", EditorField::Discount, v("10", "2", "1.2", "10", "20"), "0", false, "", base},
        {"discount letters", EditorField::Discount, v("10", "2", "a", "10", "20"), "0", false,
         "输入的数据不合法！请检查。如不打折，输入1，打9折，输入0.9", v("10", "2", "a", "10", "20")},
        {"discount below lowest with DownZdsj", EditorField::Discount, v("10", "2", "0.8", "10", "20"), "8.5", true,
         "折扣单价不能低于最低售价", v("10", "2", "0.8", "10", "20")},
        {"discount below lowest without DownZdsj", EditorField::Discount, v("10", "2", "0.8", "10", "20"), "8.5", false,
         "", v("10", "2", "0.8", "8", "16")},
        {"net empty", EditorField::Net, v("10", "2", "1", "", "20"), "0", false, "折后单价不能为空！",
         v("10", "2", "1", "", "20")},
        {"net above price", EditorField::Net, v("10", "2", "0.5", "12", "20"), "0", false, "",
         v("10", "2", "1", "12", "24")},
        {"net gives discount", EditorField::Net, v("10", "2", "1", "8", "20"), "0", false, "",
         v("10", "2", "0.8", "8", "16")},
        {"net below lowest with DownZdsj", EditorField::Net, v("10", "2", "1", "7", "20"), "8", true,
         "折后单价不能低于最低售价", v("10", "2", "1", "7", "20")},
        {"net below lowest without DownZdsj", EditorField::Net, v("10", "2", "1", "7", "20"), "8", false, "",
         v("10", "2", "0.7", "7", "14")},
        {"net with price 0", EditorField::Net, v("0", "2", "0.5", "5", "0"), "0", false, "",
         v("0", "2", "1", "5", "10")},
        {"total empty", EditorField::Total, v("10", "2", "1", "10", ""), "0", false, "", v("10", "2", "0", "0", "0")},
        {"total above quantity × price", EditorField::Total, v("10", "2", "0.9", "9", "25"), "0", false, "",
         v("10", "2", "1", "12.5", "25")},
        {"total gives discount", EditorField::Total, v("10", "2", "1", "10", "15"), "0", false, "",
         v("10", "2", "0.75", "7.5", "15")},
        {"discount from the rounded net", EditorField::Total, v("10", "3", "1", "10", "10"), "0", false, "",
         v("10", "3", "0.3333", "3.3333", "10")},
        {"total with price 0", EditorField::Total, v("0", "2", "0.5", "0", "5"), "0", false, "",
         v("0", "2", "1", "2.5", "5")},
        {"total letters", EditorField::Total, v("10", "2", "1", "10", "x"), "0", false, notMoney,
         v("10", "2", "1", "10", "x")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const EditorExit e = LeaveEditorField(c.field, c.in, cur(c.lowest), c.downZdsj);
        // An empty text marks a row whose exit must be accepted, so this looks only at its first
        // character.
        if (*c.refusal) {
            ASSERT_TRUE(e.refusal);
            EXPECT_EQ(e.refusal->text, QString::fromUtf8(c.refusal));
            // A refusal must hand back what was typed, so that the cashier can correct it.
            EXPECT_EQ(e.values.price, c.in.price);
            EXPECT_EQ(e.values.quantity, c.in.quantity);
            EXPECT_EQ(e.values.discount, c.in.discount);
            continue;
        }
        // The message is read only when the assertion fails, that is, when there is a refusal to
        // read.
        ASSERT_FALSE(e.refusal) << e.refusal->text.toStdString();
        EXPECT_EQ(e.values.price, c.out.price);
        EXPECT_EQ(e.values.quantity, c.out.quantity);
        EXPECT_EQ(e.values.discount, c.out.discount);
        EXPECT_EQ(e.values.net, c.out.net);
        EXPECT_EQ(e.values.total, c.out.total);
    }
}

// Price times quantity is about 10^20 here, although each number alone is readable. The three
// exits tried are those that multiply the price by the quantity; the net exit would multiply the
// small net price instead.
TEST(LineEditor, TotalsTooLargeToHoldAreRefused)
{
    const EditorValues in{QStringLiteral("99999999999"), QStringLiteral("999999999"), QStringLiteral("1"),
                          QStringLiteral("1"),           QStringLiteral("1"),         QString()};
    for (EditorField f : {EditorField::Price, EditorField::Quantity, EditorField::Discount}) {
        const EditorExit e = LeaveEditorField(f, in, Currency(), false);
        ASSERT_TRUE(e.refusal);
        EXPECT_EQ(e.refusal->icon, RefusalIcon::Error);
        // The old total must stay in its box; an overflowed figure must not reach it.
        EXPECT_EQ(e.values.total, in.total);
    }
}

TEST_F(SaleLines, EditorSaveChecksStockAgainstGoodsStockAndOtherLines)
{
    // G2: kcxx.kcsl 7; this line 2 units, another bill 3 units.
    ASSERT_TRUE(AddPickedLine(db(), key(Bill), QStringLiteral("G2"), 2, cur("1"), QStringLiteral("10")).added());
    const qint64 id = PendingLines(db(), key(Bill)).first().id;
    addPending(PendingKey(OtherBill, QStringLiteral("WS2")), QStringLiteral("G2"), 3);
    // Only the quantity varies. The other boxes hold the figures for 4 units: 9.99 × 0.9 = 8.991,
    // and 4 × 8.991 = 35.964. The spaces around the note check that it is trimmed on saving.
    const auto values = [](const char *qty) {
        return EditorValues{QStringLiteral("9.99"),  QString::fromUtf8(qty),   QStringLiteral("0.9"),
                            QStringLiteral("8.991"), QStringLiteral("35.964"), QStringLiteral(" 赠品 ")};
    };
    // The line's own 2 stored units are replaced, not added to: 3 on the other bill + 6 new = 9,
    // over the stock of 7. With 4 the sum is exactly 7 and the save goes through.
    EditorSave s = SaveLineEdit(db(), key(Bill), id, values("6"), QStringLiteral("10"), SaleLineEditor);
    ASSERT_FALSE(s.saved());
    EXPECT_EQ(s.refusal->text, QStringLiteral("当前准备消费的数量与已消费数量之和不能大于库存数量！"));
    EXPECT_EQ(s.refusal->field, EditorField::Quantity);
    EXPECT_EQ(PendingLines(db(), key(Bill)).first().sl, 2);

    s = SaveLineEdit(db(), key(Bill), id, values("4"), QStringLiteral("10"), SaleLineEditor);
    ASSERT_TRUE(s.saved());
    const PendingLine l = PendingLines(db(), key(Bill)).first();
    EXPECT_EQ(l.sl, 4);
    EXPECT_EQ(l.zk, cur("0.9"));
    EXPECT_EQ(l.zhdj, cur("8.991"));
    EXPECT_EQ(l.hjje, cur("35.964"));
    EXPECT_EQ(l.sdjf, cur("3.5964"));
    EXPECT_EQ(l.mxbz, QStringLiteral("赠品"));
    EXPECT_EQ(s.billTotal, cur("35.964"));

    // Alone on the goods: the quantity against the stock. This line already
    // holds more than one unit, so the message still names the sum.
    DeletePendingLines(db(), PendingKey(OtherBill, QStringLiteral("WS2")));
    s = SaveLineEdit(db(), key(Bill), id, values("8"), QStringLiteral("10"), SaleLineEditor);
    ASSERT_FALSE(s.saved());
    EXPECT_EQ(s.refusal->text, QStringLiteral("当前准备消费的数量与已消费数量之和不能大于库存数量！"));
    // 7 units reach the stock exactly. The standard given with the save also sets the points, here
    // to zero. The line now holds 7 units, which the last check of this test relies on.
    EXPECT_TRUE(SaveLineEdit(db(), key(Bill), id, values("7"), QStringLiteral("不积分"), SaleLineEditor).saved());
    EXPECT_EQ(PendingLines(db(), key(Bill)).first().sdjf, Currency());

    // The checks in their order, each with its box.
    struct Case {
        EditorValues in;
        const char *text;
        EditorField focus;
    };
    // Each row leaves the later boxes empty, so several checks would fail and the reported one
    // shows which comes first. The stock is weighed right after the quantity: 99 units are refused
    // for stock although the discount is still missing.
    const Case cases[] = {
        {{"", "", "", "", "", ""}, "请输入现单价！", EditorField::Price},
        {{"1", "", "", "", "", ""}, "数量不能为空！", EditorField::Quantity},
        {{"1", "0", "", "", "", ""}, "数量不能为0！", EditorField::Quantity},
        {{"1", "99", "", "", "", ""}, "当前准备消费的数量与已消费数量之和不能大于库存数量！", EditorField::Quantity},
        {{"1", "1", "", "", "", ""}, "请输入现折扣！", EditorField::Discount},
        {{"1", "1", "1", "", "", ""}, "请输入折后单价！", EditorField::Net},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        s = SaveLineEdit(db(), key(Bill), id, c.in, QStringLiteral("10"), SaleLineEditor);
        ASSERT_FALSE(s.saved());
        EXPECT_EQ(s.refusal->text, QString::fromUtf8(c.text));
        EXPECT_EQ(s.refusal->field, c.focus);
    }
    // A line of another key is not this editor's.
    s = SaveLineEdit(db(), key(OtherBill), id, values("1"), QStringLiteral("10"), SaleLineEditor);
    EXPECT_FALSE(s.saved());
    // Still the 7 units saved above, so neither the refused rows nor the attempt under the wrong
    // key changed the line.
    EXPECT_EQ(PendingLines(db(), key(Bill)).first().sl, 7);
}

TEST_F(SaleLines, EditorStockMessageFollowsThePendingUnitsOfTheGoods)
{
    // G2: kcxx.kcsl 7. The message depends on all pending units of the goods
    // (this line's stored ones included): one unit in all weighs the new
    // quantity alone, more names the sum.
    const auto values = [](const char *qty) {
        return EditorValues{QStringLiteral("9.99"), QString::fromUtf8(qty), QStringLiteral("1"),
                            QStringLiteral("9.99"), QStringLiteral("9.99"), QString()};
    };
    const QString alone = QStringLiteral("当前准备消费的数量不能大于该商品的库存数量！");
    const QString sum = QStringLiteral("当前准备消费的数量与已消费数量之和不能大于库存数量！");
    struct Case {
        const char *what;
        qint64 lineUnits;
        qint64 otherUnits;
        const char *qty;
        // Empty when the save must go through.
        QString refusal;
    };
    // With one pending unit in all, 8 is weighed alone against 7. With two units on the line the
    // limit is the same, but the text names the sum. With 3 units elsewhere, 6 makes 9 and is
    // refused, while 4 makes 7 and passes.
    const Case cases[] = {
        {"one unit in all, 8 above the stock", 1, 0, "8", alone},
        {"one unit in all, 7 reaches the stock", 1, 0, "7", QString()},
        {"two units on this line alone", 2, 0, "8", sum},
        {"two units on this line alone, 7 passes", 2, 0, "7", QString()},
        {"another bill holds 3: 2 + 3 - 2 + 6 > 7", 2, 3, "6", sum},
        {"another bill holds 3: 3 + 4 = 7 passes", 2, 3, "4", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case needs an empty table, since units left from the case before would count as
        // pending and could change both the outcome and the message.
        runQuery(db(), QStringLiteral("delete from tempxfsp"));
        ASSERT_TRUE(
            AddPickedLine(db(), key(Bill), QStringLiteral("G2"), c.lineUnits, cur("1"), QStringLiteral("10")).added());
        const qint64 id = PendingLines(db(), key(Bill)).first().id;
        if (c.otherUnits > 0)
            addPending(PendingKey(OtherBill, QStringLiteral("WS2")), QStringLiteral("G2"), c.otherUnits);
        const EditorSave s = SaveLineEdit(db(), key(Bill), id, values(c.qty), QStringLiteral("10"), SaleLineEditor);
        EXPECT_EQ(s.refusal ? s.refusal->text : QString(), c.refusal);
        // An accepted save stores the new quantity, and a refused one leaves the line's original
        // units.
        EXPECT_EQ(PendingLines(db(), key(Bill)).first().sl,
                  c.refusal.isEmpty() ? QString::fromUtf8(c.qty).toLongLong() : c.lineUnits);
    }
}

} // namespace saleline_test
