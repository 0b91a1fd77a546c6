// Pricing of a sale line: the level discount, the line total and the points,
// each computed exactly and rounded once; the minimum price on the pickers.
#include "core/counter/saleline.h"

#include <gtest/gtest.h>

namespace pricing_test
{

using namespace zv;
using namespace zv::counter;

namespace
{

// Turns a literal of the tables into money. The result of the parse is used unchecked, so pass
// only texts that are valid amounts.
Currency m(const char *text)
{
    return *Currency::parse(QString::fromUtf8(text));
}

} // namespace

// Each row checks the discount kept, the net price, the line total and the points together, since
// a wrong rounding in one of them need not show in the others.
TEST(SaleLinePricing, TableOfCases)
{
    // The fields up to downZdsj are the input and the last four the expected line. zdsj is the
    // lowest price, and it counts only when downZdsj is true and the path is the picker.
    struct Case {
        const char *what;
        PricePath path;
        const char *sj, *zk;
        qint64 n;
        const char *standard;
        const char *zdsj;
        bool downZdsj;
        const char *zkOut, *zhdj, *hjje, *sdjf;
    };
    const PricePath code = PricePath::CodeEntry;
    const PricePath pick = PricePath::Picker;
    // Total and points come from the exact product: 3 × 1.2345 × 0.55 = 2.036925 gives 2.0369,
    // while 3 × the rounded 0.679 would give 2.037. The lowest price is compared with the exact
    // product too: 0.678975 is below 0.679, so the discount is dropped although the rounded net
    // price would be equal.
    const Case cases[] = {
        {"level discount 0.85 of 9.99", code, "9.99", "0.85", 1, "10", "0", false, "0.85", "8.4915", "8.4915",
         "0.8492"},
        {"browser: 3 × 1.2345 × 0.55 rounded once", pick, "1.2345", "0.55", 3, "10", "0", false, "0.55", "0.679",
         "2.0369", "0.2037"},
        {"no points word", pick, "1.2345", "0.55", 3, "不积分", "0", false, "0.55", "0.679", "2.0369", "0"},
        {"standard with blanks", pick, "10", "1", 2, " 5 ", "0", false, "1", "10", "20", "4"},
        {"standard 0 earns nothing", pick, "10", "1", 2, "0", "0", false, "1", "10", "20", "0"},
        {"standard not a number earns nothing", pick, "10", "1", 2, "abc", "0", false, "1", "10", "20", "0"},
        // exact halves at the fifth decimal go to the even digit
        {"half down to even", code, "1.0001", "0.5", 1, "不积分", "0", false, "0.5", "0.5", "0.5", "0"},
        {"half up to even", code, "1.0003", "0.5", 1, "不积分", "0", false, "0.5", "0.5002", "0.5002", "0"},
        {"total from the exact product, not 3 × 0.5", pick, "1.0001", "0.5", 3, "不积分", "0", false, "0.5", "0.5",
         "1.5002", "0"},
        {"points half to even", pick, "1.0001", "0.5", 3, "3", "0", false, "0.5", "0.5", "1.5002", "0.5"},
        // minimum price on the pickers only, and only with DownZdsj
        {"discounted price equal to the lowest keeps it", pick, "10", "0.8", 2, "10", "8", true, "0.8", "8", "16",
         "1.6"},
        {"below the lowest drops the discount", pick, "10", "0.8", 2, "10", "8.5", true, "1", "10", "20", "2"},
        {"without DownZdsj the discount stays", pick, "10", "0.8", 2, "10", "8.5", false, "0.8", "8", "16", "1.6"},
        {"code entry never applies the lowest", code, "10", "0.8", 1, "10", "8.5", true, "0.8", "8", "8", "0.8"},
        {"exact product below the lowest, its rounding equal", pick, "1.2345", "0.55", 1, "10", "0.679", true, "1",
         "1.2345", "1.2345", "0.1234"},
        {"exact product equal to the lowest", pick, "9.99", "0.85", 1, "10", "8.4915", true, "0.85", "8.4915", "8.4915",
         "0.8492"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const PricedLine p =
            PriceSaleLine(m(c.sj), m(c.zk), c.n, QString::fromUtf8(c.standard), m(c.zdsj), c.downZdsj, c.path);
        // The price stays the full one in every row, even where the discount is dropped; only zk
        // and the figures after it change.
        EXPECT_EQ(p.dj, m(c.sj));
        EXPECT_EQ(p.sl, c.n);
        EXPECT_EQ(p.zk, m(c.zkOut));
        EXPECT_EQ(p.zhdj, m(c.zhdj));
        EXPECT_EQ(p.hjje, m(c.hjje));
        EXPECT_EQ(p.sdjf, m(c.sdjf));
    }
}

// The two ways to the points can differ by one unit in the last place, so setting the same
// standard again after entry may change a line's points.
TEST(SaleLinePricing, StandardChangeDividesTheRoundedTotal)
{
    // Entered: r4(3 × 1.0001 × 0.5 ÷ 3) = r4(0.50005) = 0.5 (half to even).
    const PricedLine entered =
        PriceSaleLine(m("1.0001"), m("0.5"), 3, QStringLiteral("3"), {}, false, PricePath::CodeEntry);
    EXPECT_EQ(entered.sdjf, m("0.5"));
    // A later change of the standard divides the stored total 1.5002: 0.5001.
    EXPECT_EQ(LinePoints(entered.hjje, QStringLiteral("3")), m("0.5001"));
    // The word for no points gives a zero amount here, not an error, so callers need no special
    // case for it.
    EXPECT_EQ(LinePoints(entered.hjje, QStringLiteral("不积分")), Currency());
    EXPECT_EQ(LinePoints(m("120"), QStringLiteral("10")), m("12"));
}

// Blanks around the standard are ignored. No value comes back unless the text is a plain decimal
// above 0, so a caller can divide by what it gets. 1e3 is refused although it could be read as a
// number.
TEST(SaleLinePricing, PointsDivisor)
{
    EXPECT_EQ(PointsDivisor(QStringLiteral("10")), m("10"));
    EXPECT_EQ(PointsDivisor(QStringLiteral(" 2.5 ")), m("2.5"));
    for (const char *none : {"不积分", " 不积分 ", "", "  ", "0", "-1", "1e3", "abc"})
        EXPECT_FALSE(PointsDivisor(QString::fromUtf8(none)).has_value()) << none;
}

} // namespace pricing_test
