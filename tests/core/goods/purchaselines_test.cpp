/*
 * Checks what becomes of the five texts of a purchase line when one of its boxes is left. A table
 * gives the texts before, the box left and an optional stock limit; one loop passes each row
 * through LinePriceEditor::leave and compares either the texts afterwards or the refusal. The
 * other tests recompute the total in plain integers, read the five texts as values to be stored,
 * and turn a preset line into texts. The editor gets its input through its arguments, so no row
 * depends on an earlier one.
 */
#include "core/goods/purchaselines.h"
#include "core/util/texts.h"
#include "linetexts.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace purchaselines_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::boxes;
using zv::test::show;

namespace
{

// Names a box in failure messages. The switch has no default label, so the return after it serves
// a value that no label matches.
const char *boxName(LineBox b)
{
    switch (b) {
    case LineBox::Price:
        return "price";
    case LineBox::Quantity:
        return "quantity";
    case LineBox::Discount:
        return "discount";
    case LineBox::Discounted:
        return "discounted";
    case LineBox::Total:
        return "total";
    }
    return "?";
}

// The messages; a refusal names the box left.
const Refusal<> NotMoney{texts::NotMoney, QStringLiteral("提示"), RefusalIcon::Error};
// Covers a quantity that is no whole number, such as 2.5, one too large, such as 2147483648, and
// one whose total would be too large.
const Refusal<> NotValid{texts::NotValid, QStringLiteral("提示"), RefusalIcon::Error};
const Refusal<> NotDiscount{linetexts::NotDiscount, QStringLiteral("提示"), RefusalIcon::Error};
// Shown as information, unlike the refusals above: the quantity is readable but exceeds the stock
// limit.
const Refusal<> AboveStock{QStringLiteral("退货数量不能大于库存数量！"), QStringLiteral("提示"),
                           RefusalIcon::Information};

// One exit from a box. A row fills either after or refusal: the loop looks at refusal first, and
// when it is set, after stays empty and is not read.
struct Case {
    const char *what;
    LineBox box;
    LineTexts before; // the box left already holds the typed text
    // Highest quantity allowed, inclusive: with 5, a quantity of 5 passes and 6 is refused. No
    // value means no limit, which differs from 0, where even the default quantity of 1 is refused.
    std::optional<qint64> limit;
    LineTexts after;                  // accepted: the boxes afterwards
    std::optional<Refusal<>> refusal; // refused: the message; the boxes keep their texts
};

// The five exit rules, their branches, defaults and refusals, on numbers of our own.
const std::vector<Case> &cases()
{
    // Built on the first call, which comes from a running test, so the refusals above are
    // initialised before the rows copy them. The texts of a row run P, Q, Z, D, T. In the first
    // tie row D is 0.0333 x 0.5 = 0.01665, written 0.0166, while T is 0.0333 x 0.5 x 3 = 0.04995,
    // written 0.05; D x Q would give 0.0498.
    static const std::vector<Case> c{
        // Unit price: D = P x Z, T = P x Z x Q.
        {"price recomputes D and T",
         LineBox::Price,
         boxes("8", "3", "0.75", "1", "1"),
         {},
         boxes("8", "3", "0.75", "6", "18"),
         {}},
        {"empty price is 0",
         LineBox::Price,
         boxes("", "3", "0.75", "6", "18"),
         {},
         boxes("0", "3", "0.75", "0", "0"),
         {}},
        {"blank price is 0", LineBox::Price, boxes("  ", "2", "1", "6", "18"), {}, boxes("0", "2", "1", "0", "0"), {}},
        {"price with two points refused", LineBox::Price, boxes("1.2.3", "3", "1", "6", "18"), {}, {}, NotMoney},
        {"price with a sign refused", LineBox::Price, boxes("-4", "3", "1", "6", "18"), {}, {}, NotMoney},
        {"price beyond a line refused", LineBox::Price, boxes("10000000000001", "1", "1", "6", "18"), {}, {}, NotMoney},
        {"a total beyond a line refuses the price",
         LineBox::Price,
         boxes("999999999999", "3", "1", "6", "18"),
         {},
         {},
         NotMoney},
        // Ties go to the even digit; P x Z x Q is one product, not D x Q.
        {"tie of D down to even, T one product",
         LineBox::Price,
         boxes("0.0333", "3", "0.5", "0", "0"),
         {},
         boxes("0.0333", "3", "0.5", "0.0166", "0.05"),
         {}},
        {"tie of D up to even",
         LineBox::Price,
         boxes("0.0003", "1", "0.5", "0", "0"),
         {},
         boxes("0.0003", "1", "0.5", "0.0002", "0.0002"),
         {}},
        {"tie of D down to zero",
         LineBox::Price,
         boxes("0.0001", "7", "0.5", "0", "0"),
         {},
         boxes("0.0001", "7", "0.5", "0", "0.0004"),
         {}},
        {"writing D does not run its rule (Z stays)",
         LineBox::Price,
         boxes("0.3337", "1", "0.5", "0", "0"),
         {},
         boxes("0.3337", "1", "0.5", "0.1668", "0.1668"),
         {}},

        // Quantity: T = P x Z x Q, D unchanged.
        {"quantity recomputes T only",
         LineBox::Quantity,
         boxes("2.5", "4", "0.8", "1.99", "0"),
         {},
         boxes("2.5", "4", "0.8", "1.99", "8"),
         {}},
        {"empty quantity is 1",
         LineBox::Quantity,
         boxes("2.5", "", "0.8", "2", "0"),
         {},
         boxes("2.5", "1", "0.8", "2", "2"),
         {}},
        {"quantity 0 is 1",
         LineBox::Quantity,
         boxes("2.5", "0", "1", "2.5", "0"),
         {},
         boxes("2.5", "1", "1", "2.5", "2.5"),
         {}},
        {"quantity 00 is worth 0 and becomes 1",
         LineBox::Quantity,
         boxes("2.5", "00", "1", "2.5", "0"),
         {},
         boxes("2.5", "1", "1", "2.5", "2.5"),
         {}},
        {"leading zeros are kept",
         LineBox::Quantity,
         boxes("2.5", "007", "1", "2.5", "0"),
         {},
         boxes("2.5", "007", "1", "2.5", "17.5"),
         {}},
        {"fractional quantity refused", LineBox::Quantity, boxes("2.5", "2.5", "1", "2.5", "2.5"), {}, {}, NotValid},
        {"quantity beyond a whole number refused",
         LineBox::Quantity,
         boxes("1", "2147483648", "1", "1", "1"),
         {},
         {},
         NotValid},
        {"a total beyond a line refuses the quantity",
         LineBox::Quantity,
         boxes("500000", "2147483647", "1", "1", "1"),
         {},
         {},
         NotValid},
        {"quantity at the stock limit",
         LineBox::Quantity,
         boxes("3", "5", "1", "3", "3"),
         5,
         boxes("3", "5", "1", "3", "15"),
         {}},
        {"quantity above the stock limit", LineBox::Quantity, boxes("3", "6", "1", "3", "3"), 5, {}, AboveStock},
        {"empty quantity against no stock", LineBox::Quantity, boxes("3", "", "1", "3", "3"), 0, {}, AboveStock},

        // Discount: empty 1, above 1 is 1, D = P x Z, T = P x Z x Q.
        {"discount recomputes D and T",
         LineBox::Discount,
         boxes("20", "2", "0.85", "20", "40"),
         {},
         boxes("20", "2", "0.85", "17", "34"),
         {}},
        {"empty discount is 1",
         LineBox::Discount,
         boxes("20", "2", "", "17", "34"),
         {},
         boxes("20", "2", "1", "20", "40"),
         {}},
        {"discount above 1 is 1",
         LineBox::Discount,
         boxes("20", "2", "1.5", "17", "34"),
         {},
         boxes("20", "2", "1", "20", "40"),
         {}},
        {"discount 0", LineBox::Discount, boxes("20", "2", "0", "17", "34"), {}, boxes("20", "2", "0", "0", "0"), {}},
        {"discount not a number", LineBox::Discount, boxes("20", "2", "0..9", "17", "34"), {}, {}, NotDiscount},

        // Discounted price: D above P keeps D and Z 1; else Z = D / P (1 when P is 0); T = Q x D.
        {"discounted price gives Z and T",
         LineBox::Discounted,
         boxes("20", "2", "1", "15", "40"),
         {},
         boxes("20", "2", "0.75", "15", "30"),
         {}},
        {"discounted price above P",
         LineBox::Discounted,
         boxes("20", "2", "0.5", "25", "20"),
         {},
         boxes("20", "2", "1", "25", "50"),
         {}},
        {"discounted price equal to P",
         LineBox::Discounted,
         boxes("20", "2", "0.5", "20", "20"),
         {},
         boxes("20", "2", "1", "20", "40"),
         {}},
        {"price 0: discount 1",
         LineBox::Discounted,
         boxes("0", "3", "0.5", "3", "0"),
         {},
         boxes("0", "3", "1", "3", "9"),
         {}},
        {"Z = D / P rounded once",
         LineBox::Discounted,
         boxes("20", "1", "1", "6.6666", "20"),
         {},
         boxes("20", "1", "0.3333", "6.6666", "6.6666"),
         {}},
        {"empty discounted price is 0",
         LineBox::Discounted,
         boxes("20", "2", "1", "", "40"),
         {},
         boxes("20", "2", "0", "0", "0"),
         {}},
        {"discounted price not a number", LineBox::Discounted, boxes("20", "2", "1", "x", "40"), {}, {}, NotMoney},

        // Total: D = T / Q; below Q x P: Z = D / P with D as written; else Z 1.
        {"total below the undiscounted amount",
         LineBox::Total,
         boxes("20", "3", "1", "20", "50"),
         {},
         boxes("20", "3", "0.8333", "16.6667", "50"),
         {}},
        // Z from D as written (0.2667 / 1.37), not from T / (Q x P) (0.1946).
        {"discount from the discounted price written",
         LineBox::Total,
         boxes("1.37", "3", "1", "1.37", "0.8"),
         {},
         boxes("1.37", "3", "0.1947", "0.2667", "0.8"),
         {}},
        {"total above the undiscounted amount",
         LineBox::Total,
         boxes("20", "3", "0.5", "10", "70"),
         {},
         boxes("20", "3", "1", "23.3333", "70"),
         {}},
        {"total equal to the undiscounted amount",
         LineBox::Total,
         boxes("20", "3", "0.5", "10", "60"),
         {},
         boxes("20", "3", "1", "20", "60"),
         {}},
        {"empty total is 0", LineBox::Total, boxes("20", "3", "1", "20", ""), {}, boxes("20", "3", "0", "0", "0"), {}},
        {"price 0 with a total",
         LineBox::Total,
         boxes("0", "3", "1", "0", "9"),
         {},
         boxes("0", "3", "1", "3", "9"),
         {}},
        {"total not a number", LineBox::Total, boxes("20", "3", "1", "20", "9.9.9"), {}, {}, NotMoney},
        {"a total per unit tie to even",
         LineBox::Total,
         boxes("1", "2", "1", "1", "0.0001"),
         {},
         boxes("1", "2", "0", "0", "0.0001"),
         {}},
        {"a total per unit tie up to even",
         LineBox::Total,
         boxes("1", "2", "1", "1", "0.0003"),
         {},
         boxes("1", "2", "0.0002", "0.0002", "0.0003"),
         {}},
    };
    return c;
}

} // namespace

TEST(LinePriceEditor, FiveExitRules)
{
    for (const Case &c : cases()) {
        // Adds the row's description to failures inside the loop, which would otherwise point to
        // the same source lines for every row.
        SCOPED_TRACE(c.what);
        // The limit belongs to the editor and not to the call, so each row gets an editor of its
        // own.
        const LineExit exit = LinePriceEditor(c.limit).leave(c.box, c.before);
        if (c.refusal) {
            // A failed ASSERT ends the whole test, not just this row; it also guards the
            // dereference of the refusal that follows.
            ASSERT_FALSE(exit.accepted()) << boxName(c.box);
            // The table states the message without a box; to() adds the box left, so the
            // comparison covers the box as well as the text and icon.
            EXPECT_EQ(*exit.refusal, c.refusal->to(c.box)) << exit.refusal->text.toStdString();
            // Nothing is recomputed; only the box left may have got its default.
            for (const LineBox b :
                 {LineBox::Price, LineBox::Quantity, LineBox::Discount, LineBox::Discounted, LineBox::Total})
                if (b != c.box) {
                    // The box left is exempt because its default may be filled in before the
                    // refusal: an empty quantity against a stock of 0 counts as 1, and 1 exceeds
                    // 0.
                    EXPECT_EQ(exit.texts[b], c.before[b]) << boxName(b);
                }
        } else {
            // The text after << is evaluated only when the assertion fails, which is when there is
            // a refusal to dereference.
            ASSERT_TRUE(exit.accepted()) << exit.refusal->text.toStdString();
            EXPECT_EQ(show(exit.texts), show(c.after));
        }
    }
}

// The total of a line is P x Z x Q rounded once, which differs from the
// rounded D times Q exactly when the rounding of D moved.
TEST(LinePriceEditor, TotalIsOneProductNotDiscountedPriceTimesQuantity)
{
    // Price and discount as typed, and the quantity. No expected total is stored, because the test
    // derives it from these.
    struct Row {
        const char *p, *z;
        qint64 q;
    };
    // In the first three rows D is rounded: 12.3457 x 0.33 = 4.074081 becomes 4.0741, and times 7
    // that is 28.5187, while the single product 28.518567 becomes 28.5186. In the last row 9.99 x
    // 0.95 = 9.4905 fits four decimals, so both ways give 113.886.
    const Row rows[] = {{"0.0333", "0.5", 3}, {"12.3457", "0.33", 7}, {"0.0007", "0.5", 1000}, {"9.99", "0.95", 12}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.p);
        // The result of parse is dereferenced unchecked, so a row added above must hold readable
        // amounts. The raw value counts ten-thousandths: 0.0333 is 333 and 0.5 is 5000.
        const Currency p = *Currency::parse(QString::fromLatin1(r.p));
        const Currency z = *Currency::parse(QString::fromLatin1(r.z));
        // The exact product in ten-thousandths of ten-thousandths, rounded here by hand.
        const __int128 exact = static_cast<__int128>(p.raw()) * z.raw() * r.q;
        // Splits the product into whole ten-thousandths and the part to round: 333 x 5000 x 3 =
        // 4995000 gives 499 and a rest of 5000.
        __int128 whole = exact / 10000, rest = exact % 10000;
        // A rest of exactly one half raises only an odd whole, so 499 becomes 500, which is 0.05.
        // This holds for products that are not negative, as in these rows; a negative rest would
        // need its own test.
        if (rest * 2 > 10000 || (rest * 2 == 10000 && whole % 2 != 0))
            ++whole;
        // D and T start at 0, so the amounts found there afterwards come from leaving the price
        // box.
        const LineExit exit = LinePriceEditor().leave(LineBox::Price, {QString::fromLatin1(r.p), QString::number(r.q),
                                                                       QString::fromLatin1(r.z), QStringLiteral("0"),
                                                                       QStringLiteral("0")});
        ASSERT_TRUE(exit.accepted());
        EXPECT_EQ(exit.texts.total, Currency::fromRaw(static_cast<qint64>(whole)).toShortest());
        const Currency d = *Currency::parse(exit.texts.discounted);
        // The product of two Currency values is itself rounded to four decimals, so D is compared
        // with P x Z directly.
        EXPECT_EQ(d, p * z);
        // The 9.99 row is left out because its D needs no rounding and both totals agree.
        if (QString::fromLatin1(r.p) != QLatin1String("9.99")) {
            EXPECT_NE(exit.texts.total, (d * r.q).toShortest()) << "D x Q would differ";
        }
    }
}

TEST(LinePriceEditor, ReadsTheValuesToWrite)
{
    const LinePriceEditor editor;
    // Reading checks all five boxes at once but does not recompute one from another: the total of
    // 25 stays although P x Z x Q is 12.5 here. An empty discount and a quantity worth 0 get the
    // same defaults as on leaving their boxes.
    const OrRefusal<LineValues, LineBox> read = editor.read(boxes("12.5", "00", "", "12.5", "25"));
    ASSERT_FALSE(read.refused()) << read.refusal->text.toStdString();
    const LineValues &v = read.value;
    EXPECT_EQ(v.price, Currency::fromRaw(125000));
    EXPECT_EQ(v.quantity, 1); // a quantity worth 0 is 1, never a divisor of 0
    EXPECT_EQ(v.discount, Currency::fromInt(1));
    EXPECT_EQ(v.discounted, Currency::fromRaw(125000));
    EXPECT_EQ(v.total, Currency::fromInt(25));

    // One unreadable box among four readable ones, so the field of the refusal can be traced to a
    // single cause.
    struct Bad {
        LineTexts texts;
        LineBox box;
        QString text;
    };
    // Price, discounted price and total share one message, so the text alone would not tell them
    // apart; the field does.
    const Bad bad[] = {
        {boxes("a", "1", "1", "1", "1"), LineBox::Price, texts::NotMoney},
        {boxes("1", "1.5", "1", "1", "1"), LineBox::Quantity, texts::NotValid},
        {boxes("1", "1", "-1", "1", "1"), LineBox::Discount, linetexts::NotDiscount},
        {boxes("1", "1", "1", "1..", "1"), LineBox::Discounted, texts::NotMoney},
        {boxes("1", "1", "1", "1", "x"), LineBox::Total, texts::NotMoney},
    };
    for (const Bad &b : bad) {
        const OrRefusal<LineValues, LineBox> r = editor.read(b.texts);
        // Adding a failure and going on, instead of asserting, keeps the remaining boxes checked
        // and avoids dereferencing an empty refusal.
        if (!r.refused()) {
            ADD_FAILURE() << boxName(b.box) << " accepted";
            continue;
        }
        EXPECT_EQ(r.refusal->field, b.box);
        EXPECT_EQ(r.refusal->text, b.text);
        EXPECT_EQ(r.refusal->icon, RefusalIcon::Error);
    }
}

TEST(LinePriceEditor, PresetLineAndItsTexts)
{
    // A preset line has quantity 1 and discount 1, so its discounted price and total equal the
    // price. The raw 125000 is 12.5, written without trailing zeros.
    const LineValues v = LineValues::preset(Currency::fromRaw(125000));
    EXPECT_EQ(show(v.texts()), show(boxes("12.5", "1", "1", "12.5", "12.5")));
}

} // namespace purchaselines_test
