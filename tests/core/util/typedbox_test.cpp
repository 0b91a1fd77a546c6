// The rules by which a count or money box's text is read.
#include "core/util/typedbox.h"

#include <gtest/gtest.h>

namespace typedbox_test
{

using namespace zv;

namespace
{

// Returns an optional so that one table column can hold either an amount or nullopt.
std::optional<Currency> money(const char *text)
{
    return Currency::parse(QString::fromUtf8(text));
}

TEST(TypedBox, CountBoxTakesUpToNineAsciiDigits)
{
    // Spaces around the digits are dropped but not those between them, so " 12 " gives 12 and "1
    // 2" gives nothing. Leading zeros are accepted. Signs, points and exponents are refused even
    // where the value would be a whole number, as in "1.0".
    const struct {
        const char *text;
        std::optional<qint64> value;
    } cases[] = {
        {"7", 7},
        {" 12 ", 12},
        {"007", 7},
        {"0", 0},
        {"999999999", 999999999},
        {"1000000000", std::nullopt}, // ten digits
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"1.0", std::nullopt},
        {"1 2", std::nullopt},
        {"１２", std::nullopt}, // full-width digits
        {"٣", std::nullopt},    // a digit of another script
        {"1e3", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WholeBox(QString::fromUtf8(c.text)), c.value);
    }
}

TEST(TypedBox, MoneyBoxTakesZeroOrMoreAndAnEmptyBoxAsAsked)
{
    // The two result columns differ only for blank text, where Zero turns "" and "  " into an
    // amount of 0. Text that is wrong rather than blank, such as "abc" or "-0.01", is refused
    // either way.
    const struct {
        const char *text;
        std::optional<Currency> refused; // EmptyBox::Refused
        std::optional<Currency> zero;    // EmptyBox::Zero
    } cases[] = {
        {"12.5", money("12.5"), money("12.5")},
        {" 0.0001 ", money("0.0001"), money("0.0001")},
        {"0", money("0"), money("0")},
        {"-0.01", std::nullopt, std::nullopt},
        {"", std::nullopt, money("0")},
        {"  ", std::nullopt, money("0")},
        {"abc", std::nullopt, std::nullopt},
        {"1,000", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt}, // beyond what an amount holds
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // No second argument is passed, which also pins Refused as the default behaviour.
        EXPECT_EQ(MoneyBox(QString::fromUtf8(c.text)), c.refused);
        EXPECT_EQ(MoneyBox(QString::fromUtf8(c.text), EmptyBox::Zero), c.zero);
    }
}

TEST(TypedBox, BoundedValueBoxStopsAtTheLargestInput)
{
    // The limit itself is accepted and the next step above it refused: 10000000000 passes,
    // 10000000000.0001 does not. The whole flag rules out fractions, so "10.5" passes only without
    // it. The limit has eleven digits, so whole values here are not held to the nine digits of
    // WholeBox.
    const struct {
        const char *text;
        bool whole;
        std::optional<Currency> value;
    } cases[] = {
        {"10", true, money("10")},
        {"10.5", true, std::nullopt},
        {"10.5", false, money("10.5")},
        {"10000000000", false, MaxMoneyInput},
        {"10000000000", true, MaxMoneyInput},
        {"10000000000.0001", false, std::nullopt},
        {"10000000001", true, std::nullopt},
        {"-1", false, std::nullopt},
        {"", false, std::nullopt},
        {"", true, std::nullopt},
        {"１", true, std::nullopt},
    };
    for (const auto &c : cases) {
        // The same text occurs with both flags, so the trace names the flag too.
        SCOPED_TRACE(std::string(c.text) + (c.whole ? " whole" : " money"));
        EXPECT_EQ(BoxValue(QString::fromUtf8(c.text), c.whole), c.value);
    }
}

} // namespace

} // namespace typedbox_test
