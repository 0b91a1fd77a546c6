/*
 * Checks how money amounts are written in Chinese capitals, by passing a table of decimal texts
 * through Currency::parse and AmountInCapitals and comparing the whole result.
 */
#include "core/util/capitals.h"

#include <gtest/gtest.h>

namespace capitals_test
{

using namespace zv;

namespace
{

// A text that doesn't parse is reported but doesn't stop the run: zero takes its place, and the
// caller's loop goes on to the next row.
Currency amount(const char *text)
{
    const auto v = Currency::parse(QString::fromLatin1(text));
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Currency());
}

} // namespace

TEST(Capitals, AmountsReadAsOnPrintedDocuments)
{
    struct Case {
        const char *amount;
        const char *capitals;
    };
    // 整 closes an amount without fen. Zeros between digits read as one 零 (10010), but zeros that
    // run up to the 万 place are silent before a filled thousands place: 10001000 gives 壹仟万壹仟,
    // while 1000001 gives 壹佰万零壹.
    const Case cases[] = {
        {"0", "零元整"},
        {"0.05", "伍分"},
        {"0.5", "伍角整"},
        {"0.55", "伍角伍分"},
        {"1", "壹元整"},
        {"10", "壹拾元整"},
        {"12.05", "壹拾贰元零伍分"},
        {"12.34", "壹拾贰元叁角肆分"},
        {"12.5", "壹拾贰元伍角整"},
        {"101", "壹佰零壹元整"},
        {"1010", "壹仟零壹拾元整"},
        {"10010", "壹万零壹拾元整"},
        {"20000.07", "贰万元零柒分"},
        {"105000", "壹拾万伍仟元整"},
        {"123456.78", "壹拾贰万叁仟肆佰伍拾陆元柒角捌分"},
        {"100000000", "壹亿元整"},
        {"100010000", "壹亿零壹万元整"},
        {"120003000.4", "壹亿贰仟万叁仟元肆角整"},
        {"1000000000000", "壹万亿元整"},
        // rounding to the fen decides, never the raw value
        {"0.004", "零元整"},
        {"0.0049", "零元整"},
        {"0.005", "壹分"},
        {"0.995", "壹元整"},
        {"12.344", "壹拾贰元叁角肆分"},
        {"12.345", "壹拾贰元叁角伍分"},
        {"10001000", "壹仟万壹仟元整"},
        {"1000001", "壹佰万零壹元整"},
        {"9999999999999.99", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        // beyond thirteen digits the units go on
        {"10000000000000", "壹拾万亿元整"},
        {"123456789012345.6", "壹佰贰拾叁万肆仟伍佰陆拾柒亿捌仟玖佰零壹万贰仟叁佰肆拾伍元陆角整"},
        // a negative amount keeps its sign
        {"-12.05", "负壹拾贰元零伍分"},
        {"-0.004", "零元整"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(AmountInCapitals(amount(c.amount)), QString::fromUtf8(c.capitals));
    }
}

} // namespace capitals_test
