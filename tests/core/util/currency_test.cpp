/*
 * Pins down the fixed-point money type, whose raw value is a qint64 count of ten-thousandths. Two
 * rounding rules meet here: parsing, products, quotients and doubles round half to even at the
 * fourth decimal, while cents and the fixed-decimal texts round an exact half away from zero. The
 * range is symmetric, from -MaxRaw to MaxRaw. Outside it parsing returns nothing, whereas
 * arithmetic and the conversions from numbers throw AmountOutOfRange.
 */
#include "core/util/currency.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace currency_test
{

using namespace zv;

TEST(Currency, ParseRoundsHalfToEvenAtFourDecimals)
{
    struct Case {
        const char *text;
        qint64 raw;
    };
    // In ten-thousandths, 0.00015 is 1.5 and 0.00025 is 2.5; both ties go to the even 2. 0.000251
    // is 2.51, no tie, and rounds up to 3.
    const Case cases[] = {
        {"0", 0},
        {"12", 120000},
        {"12.5", 125000},
        {"-3.25", -32500},
        {"0.00005", 0},
        {"0.00015", 2},
        {"0.00025", 2},
        {"0.000251", 3},
        {"-0.00015", -2},
        {" 7.1 ", 71000},
        {".5", 5000},
        {"5.", 50000},
        {"99999999.9999", 999999999999},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto v = Currency::parse(QString::fromLatin1(c.text));
        // Has to stop the test on failure, because the next line reads the value.
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->raw(), c.raw);
    }
}

TEST(Currency, ParseRefusesNonNumbers)
{
    // An exponent, a thousands separator and a point without digits are refused, and so are
    // full-width digits. Those are outside Latin-1, hence fromUtf8 below.
    for (const char *text : {"", " ", "abc", "1.2.3", "1e5", "--1", "1,000", ".", "１２"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Currency::parse(QString::fromUtf8(text)).has_value());
    }
}

TEST(Currency, ProductsAndQuotientsRoundOnceHalfToEven)
{
    struct Case {
        const char *a;
        const char *b;
        const char *product;
        const char *quotient;
    };
    // Each exact result is rounded a single time: 9.99 / 0.85 is 11.75294..., giving 11.7529, and
    // 0.0001 * 0.5 is half a unit, which goes to the even 0.
    const Case cases[] = {
        // 0.0005 * 0.5 = 0.00025 -> 0.0002 (tie to even); 0.0015*0.5 = 0.00075 -> 0.0008
        {"0.0005", "0.5", "0.0002", "0.001"},  {"0.0015", "0.5", "0.0008", "0.003"},
        {"10", "3", "30", "3.3333"},           {"2", "3", "6", "0.6667"},
        {"9.99", "0.85", "8.4915", "11.7529"}, {"-1", "3", "-3", "-0.3333"},
        {"0.0001", "0.5", "0", "0.0002"},      {"0.0003", "0.5", "0.0002", "0.0006"},
    };
    for (const Case &c : cases) {
        // The first operand must be a std::string, since two char pointers can't be joined with +.
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        const Currency a = *Currency::parse(QString::fromLatin1(c.a));
        const Currency b = *Currency::parse(QString::fromLatin1(c.b));
        EXPECT_EQ((a * b).toShortest(), QString::fromLatin1(c.product));
        EXPECT_EQ((a / b).toShortest(), QString::fromLatin1(c.quotient));
    }
}

TEST(Currency, TextForms)
{
    struct Case {
        const char *value;
        const char *fixed2;
        const char *fixed3;
        const char *yuan;
        const char *shortest;
    };
    // The fixed forms drop the minus sign when the rounded text is zero, while the shortest form
    // keeps every stored decimal: -0.0004 reads 0.00 but also -0.0004. Each form rounds from the
    // stored value, so 0.0049 is 0.00 with two decimals and 0.005 with three. A negative yuan text
    // has its sign after the currency mark.
    const Case cases[] = {
        {"0", "0.00", "0.000", "￥0.00", "0"},
        {"9.99", "9.99", "9.990", "￥9.99", "9.99"},
        {"10", "10.00", "10.000", "￥10.00", "10"},
        {"1234.5", "1234.50", "1234.500", "￥1234.50", "1234.5"},
        {"0.005", "0.01", "0.005", "￥0.01", "0.005"},
        {"0.0049", "0.00", "0.005", "￥0.00", "0.0049"},
        {"0.0005", "0.00", "0.001", "￥0.00", "0.0005"},
        {"-0.0004", "0.00", "0.000", "￥0.00", "-0.0004"},
        {"-2.5", "-2.50", "-2.500", "￥-2.50", "-2.5"},
        {"-1.2345", "-1.23", "-1.235", "￥-1.23", "-1.2345"},
        {"12.3456", "12.35", "12.346", "￥12.35", "12.3456"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const Currency v = *Currency::parse(QString::fromLatin1(c.value));
        EXPECT_EQ(v.toFixed2(), QString::fromUtf8(c.fixed2));
        EXPECT_EQ(v.toFixed3(), QString::fromUtf8(c.fixed3));
        EXPECT_EQ(v.toYuan(), QString::fromUtf8(c.yuan));
        EXPECT_EQ(v.toShortest(), QString::fromUtf8(c.shortest));
    }
}

TEST(Currency, DatabaseRoundTripAndNull)
{
    const Currency v = *Currency::parse(QStringLiteral("123.4567"));
    EXPECT_EQ(Currency::fromDb(v.toDb()), v);
    // A null column reads as zero, so a caller can't tell a missing amount from a stored 0 after
    // fromDb.
    EXPECT_EQ(Currency::fromDb(QVariant()), Currency());
    // The double sum lies slightly above 0.3; rounding to four decimals removes the excess.
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).raw(), 3000);
    EXPECT_EQ(Currency::fromDouble(0.00005).raw(), 0); // exact tie in ten-thousandths goes to even
}

// To the cent an exact half goes away from zero, on the value itself and on
// its text alike: no double in between, no half to even.
TEST(Currency, ToTheCentAnExactHalfGoesAwayFromZero)
{
    struct Case {
        const char *value;
        const char *cents; // roundedToCents(), shortest form
        const char *fixed2;
    };
    // The rows near the limit guard the rounding step itself. Adding half a cent, 50 raw units, to
    // MaxRaw before dividing would overflow qint64, yet 922337203685477.5807 must give .58, which
    // is raw 7 lower and still fits.
    const Case cases[] = {
        {"10.125", "10.13", "10.13"},
        {"10.135", "10.14", "10.14"},
        {"-10.125", "-10.13", "-10.13"},
        {"-10.135", "-10.14", "-10.14"},
        {"0.005", "0.01", "0.01"},
        {"-0.005", "-0.01", "-0.01"},
        {"0.125", "0.13", "0.13"},
        {"-0.125", "-0.13", "-0.13"},
        {"0.135", "0.14", "0.14"},
        // 2.675 as a double lies below the half and would round down.
        {"2.675", "2.68", "2.68"},
        {"-2.675", "-2.68", "-2.68"},
        {"1.005", "1.01", "1.01"},
        {"8.4915", "8.49", "8.49"},
        {"10.1249", "10.12", "10.12"},
        {"10.1251", "10.13", "10.13"},
        {"0.0049", "0", "0.00"},
        {"-0.0049", "0", "0.00"},
        {"-0.0051", "-0.01", "-0.01"},
        {"99.995", "100", "100.00"},
        {"-99.995", "-100", "-100.00"},
        {"123456789012.345", "123456789012.35", "123456789012.35"},
        {"-123456789012.345", "-123456789012.35", "-123456789012.35"},
        {"922337203685477.575", "922337203685477.58", "922337203685477.58"},
        {"922337203685477.5807", "922337203685477.58", "922337203685477.58"},
        {"-922337203685477.5807", "-922337203685477.58", "-922337203685477.58"},
        {"922337203685477.5749", "922337203685477.57", "922337203685477.57"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const Currency v = *Currency::parse(QString::fromLatin1(c.value));
        const Currency cents = v.roundedToCents();
        EXPECT_EQ(cents.toShortest(), QString::fromLatin1(c.cents));
        EXPECT_EQ(v.toFixed2(), QString::fromLatin1(c.fixed2));
        EXPECT_EQ(v.toYuan(), QStringLiteral("￥") + QString::fromLatin1(c.fixed2));
        // Once in cents a value stays there.
        EXPECT_EQ(cents.roundedToCents(), cents);
        // Rounding first and formatting later must read the same as formatting directly, or a
        // stored total and its printed text could differ by a cent.
        EXPECT_EQ(cents.toFixed2(), v.toFixed2());
    }
    // Three decimals follow the same rule.
    EXPECT_EQ(Currency::fromRaw(Currency::MaxRaw).toFixed3(), QStringLiteral("922337203685477.581"));
    // The rounded figure ends in .5810 and is larger than the limit of .5807, so the text can't be
    // made by first storing the rounded amount in a Currency.
    EXPECT_EQ(Currency::fromRaw(-Currency::MaxRaw).toFixed3(), QStringLiteral("-922337203685477.581"));
    // Half to even would leave this at -1.000, so the row tells the two rules apart.
    EXPECT_EQ(Currency::parse(QStringLiteral("-1.0005"))->toFixed3(), QStringLiteral("-1.001"));
}

TEST(Currency, ParseRefusesWhatTheValueCannotHold)
{
    struct Case {
        const char *text;
        std::optional<qint64> raw; // nothing: refused
    };
    // The limit applies after rounding: .58065 is a tie that falls to the even 5806 and is
    // accepted, .58075 rises to 5808 and is refused. Fifteen nines fit a qint64 as a whole number
    // but not once scaled by 10000. Surplus decimals are no ground for refusal.
    const Case cases[] = {
        {"922337203685477.5807", Currency::MaxRaw},
        {"-922337203685477.5807", -Currency::MaxRaw},
        {"922337203685477.58065", Currency::MaxRaw - 1}, // half to even
        {"922337203685477.58075", std::nullopt},         // rounds past the largest
        {"922337203685477.5808", std::nullopt},
        {"-922337203685477.5808", std::nullopt},
        {"999999999999999", std::nullopt},
        {"9999999999999999999", std::nullopt},
        {"1e20", std::nullopt},
        {"NaN", std::nullopt},
        {"inf", std::nullopt},
        {"0.12345678901234567890", 1235},
        {"0", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Currency> v = Currency::parse(QString::fromLatin1(c.text));
        // Once both sides agree, a parsed value implies an expected one, so reading c.raw inside
        // the if is valid.
        ASSERT_EQ(v.has_value(), c.raw.has_value());
        if (v) {
            EXPECT_EQ(v->raw(), *c.raw);
        }
    }
}

TEST(Currency, ArithmeticBeyondTheValueThrowsInsteadOfWrapping)
{
    const Currency max = Currency::fromRaw(Currency::MaxRaw);
    const Currency one = Currency::fromInt(1);
    const Currency two = Currency::fromInt(2);
    // The computation is kept as a function so that it runs inside the try block; evaluated in the
    // table, the exception would end the test before the loop.
    struct Case {
        const char *what;
        std::function<Currency()> compute;
    };
    // The difference gives the lowest qint64, which the integer type could hold but the symmetric
    // range excludes. Dividing by raw 1 means dividing by 0.0001, so it multiplies the largest
    // amount by ten thousand. MaxRaw / 1000 as a whole number is about ten times too large.
    const Case overflowing[] = {
        {"sum", [&] { return max + Currency::fromRaw(1); }},
        {"difference", [&] { return -max - Currency::fromRaw(1); }},
        {"added in place",
         [&] {
             Currency c = max;
             c += one;
             return c;
         }},
        {"taken in place",
         [&] {
             Currency c = -max;
             c -= one;
             return c;
         }},
        {"product", [&] { return max * two; }},
        {"product by a count", [&] { return max * qint64(2); }},
        {"quotient", [&] { return max / Currency::fromRaw(1); }},
        {"whole number", [] { return Currency::fromInt(Currency::MaxRaw / 1000); }},
        {"NaN", [] { return Currency::fromDouble(std::nan("")); }},
        {"infinity", [] { return Currency::fromDouble(HUGE_VAL); }},
        {"double past the largest", [] { return Currency::fromDouble(1e15); }},
    };
    for (const Case &c : overflowing) {
        SCOPED_TRACE(c.what);
        try {
            // Reached only when nothing was thrown; the raw value then shows what the arithmetic
            // produced.
            const Currency wrapped = c.compute();
            ADD_FAILURE() << "gave " << wrapped.raw();
        } catch (const AmountOutOfRange &e) {
            EXPECT_EQ(e.text(), QStringLiteral("金额或数量超出了程序能够处理的范围（最大 922337203685477.5807），"
                                               "本次操作没有保存。"));
        }
    }
    // The edges themselves are values.
    EXPECT_EQ((max - one + one).raw(), Currency::MaxRaw);
    EXPECT_EQ((-max).raw(), -Currency::MaxRaw);
    EXPECT_EQ((max * one).raw(), Currency::MaxRaw);
    // Cents at the limit go down from 5807 to 5800 in the last four places, hence the 7.
    EXPECT_EQ(max.roundedToCents().raw(), Currency::MaxRaw - 7);
    // The raw result is above 2^53 but even, so a double can still hold it exactly.
    EXPECT_EQ(Currency::fromDouble(922337203685.0).raw(), 9223372036850000);
}

} // namespace currency_test
