/*
 * Table-driven checks of the recharge and points arithmetic, working on values alone without a
 * database. An offer and an amount go into RechargeCredit, which gives either a credit or a
 * refusal, and RechargeCreditText turns the same outcome into the text of the credit box. The
 * points half first parses or validates a standard and then divides an amount by the resulting
 * rate. The last test fixes the order in which CheckRechargeInput reports problems. Amounts are
 * compared as text through toShortest, so a wrong fourth decimal shows up directly.
 */
#include "core/points/recharge.h"
#include "core/points/standards.h"
#include "core/util/texts.h"

#include <gtest/gtest.h>

namespace credit_test
{

using namespace zv;
using namespace zv::points;

namespace
{

// The parse result is dereferenced unchecked, so pass only literals that are valid amounts. Texts
// meant to be refused go to the functions under test as strings instead.
Currency money(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// The kind is a plain int so that the tests can build kinds that do not exist, such as 7 and -1.
// Kind 0 calculates with yhl, kind 1 needs a ljxf other than 0, and kind 2 uses ljxf as the price
// and yhje_cs as the uses bought for it.
Offer offer(int kind, const char *yhl, const char *ljxf, const char *yhje_cs)
{
    Offer o;
    // The refusal texts expected further down quote this name, so changing it here breaks those
    // comparisons.
    o.yhmc = QStringLiteral("测试优惠");
    o.yhzl_type = kind;
    o.yhl = money(yhl);
    o.ljxf = money(ljxf);
    o.yhje_cs = money(yhje_cs);
    return o;
}

} // namespace

// Kind 0 credits amount × yhl, kind 1 the amount itself, and kind 2 amount × yhje_cs / ljxf. The
// result keeps four decimals and a tie goes to the even digit: 0.0001 × 0.5 = 0.00005 becomes 0,
// while 0.0003 × 0.5 = 0.00015 becomes 0.0002.
TEST(RechargeCredit, EachKindRoundedOnceHalvesToEven)
{
    struct Case {
        const char *what;
        Offer offer;
        const char *amount;
        const char *credit;
    };
    // The case of two thirds shows why rounding may happen only once, at the end: 2 × 1 / 3 gives
    // 0.6667, but rounding 1 / 3 to 0.3333 first would give 0.6666.
    const Case cases[] = {
        {"deposit 110 per 100", offer(0, "1.1", "0", "0"), "100", "110"},
        {"deposit of 0", offer(0, "1.1", "0", "0"), "0", "0"},
        {"deposit, fraction kept", offer(0, "1.1", "0", "0"), "0.01", "0.011"},
        {"deposit tie down to even", offer(0, "0.5", "0", "0"), "0.0001", "0"},
        {"deposit tie up to even", offer(0, "0.5", "0", "0"), "0.0003", "0.0002"},
        {"deposit 1.5, tie to even", offer(0, "1.5", "0", "0"), "0.0001", "0.0002"},
        {"deposit 1.5, other tie", offer(0, "1.5", "0", "0"), "0.0003", "0.0004"},
        {"deposit 1/3 per yuan", offer(0, "0.3333", "0", "0"), "100", "33.33"},
        {"no offer credits what is paid", offer(0, "1", "0", "0"), "123.4567", "123.4567"},
        {"spend to cash credits the amount", offer(1, "0", "500", "20"), "88.88", "88.88"},
        {"spend to cash of 0", offer(1, "0", "500", "20"), "0", "0"},
        {"package 300 for 12, half", offer(2, "0", "300", "12"), "150", "6"},
        {"package 300 for 12, a third", offer(2, "0", "300", "12"), "100", "4"},
        {"package 300 for 12, fractional uses", offer(2, "0", "300", "12"), "7", "0.28"},
        {"package 3 for 1, a third of a use", offer(2, "0", "3", "1"), "1", "0.3333"},
        {"package 3 for 1, two thirds", offer(2, "0", "3", "1"), "2", "0.6667"},
        {"package, tie down to even", offer(2, "0", "8", "1"), "0.0004", "0"},
        {"package, tie up to even", offer(2, "0", "8", "1"), "0.0012", "0.0002"},
        {"package of 0", offer(2, "0", "300", "12"), "0", "0"},
        {"package of 0 uses", offer(2, "0", "300", "0"), "300", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CreditResult r = RechargeCredit(c.offer, money(c.amount));
        // Must stop the test here, since the credit is only meaningful when there is no refusal.
        ASSERT_FALSE(r.refusal.has_value());
        EXPECT_EQ(r.credit.toShortest(), QString::fromLatin1(c.credit));
    }
}

// Kind 2 divides by ljxf, so a price of 0 has no result. Kind 1 is refused for a threshold of 0 as
// well, although its credit is just the amount paid.
TEST(RechargeCredit, OffersThatCannotComputeAreRefused)
{
    struct Case {
        const char *what;
        Offer offer;
        QString text;
    };
    const Case cases[] = {
        {"package price 0", offer(2, "0", "0", "12"), "该会员的优惠方式〖测试优惠〗的缴费金额为0，不能充值！"},
        {"spend threshold 0", offer(1, "0", "0", "20"), "该会员的优惠方式〖测试优惠〗的累计消费金额为0，不能充值！"},
        {"unknown kind", offer(7, "1", "1", "1"), "该会员的优惠方式〖测试优惠〗的优惠种类不正确，不能充值！"},
        {"negative kind", offer(-1, "1", "1", "1"), "该会员的优惠方式〖测试优惠〗的优惠种类不正确，不能充值！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CreditResult r = RechargeCredit(c.offer, money("100"));
        ASSERT_TRUE(r.refusal.has_value());
        EXPECT_EQ(r.refusal->text, c.text);
        EXPECT_EQ(r.refusal->icon, RefusalIcon::Warning);
        // The credit box shows 0 rather than a value that cannot be saved.
        EXPECT_EQ(RechargeCreditText(c.offer, QStringLiteral("100")), QStringLiteral("0"));
    }
    // A credit beyond what a card can hold is refused, not wrapped round.
    const CreditResult huge = RechargeCredit(offer(2, "0", "0.0001", "10000000000"), money("10000000000"));
    // Each input is a valid amount by itself; only the result, 10000000000 × 10000000000 / 0.0001
    // = 10^24, is too large. The refusal points to the amount because that is the box the user can
    // change.
    ASSERT_TRUE(huge.refusal.has_value());
    EXPECT_EQ(huge.refusal->field, RechargeField::Amount);
}

// Outer spaces are ignored, and empty, malformed or negative input shows 0 instead of an error.
// For kind 1 the box keeps the digits as typed, so 100.50 does not become 100.5, whereas a
// calculated credit is shortened: 100.0 × 12 / 300 is shown as 4.
TEST(RechargeCredit, CreditBoxFollowsTheTypedAmount)
{
    struct Case {
        Offer offer;
        const char *typed;
        const char *shown;
    };
    const Case cases[] = {
        {offer(0, "1.1", "0", "0"), "100", "110"},
        {offer(0, "1.1", "0", "0"), " 100 ", "110"},
        {offer(0, "1.1", "0", "0"), "", "0"},
        {offer(0, "1.1", "0", "0"), "abc", "0"},
        {offer(0, "1.1", "0", "0"), "1.2.3", "0"},
        {offer(0, "1.1", "0", "0"), "-5", "0"},
        {offer(1, "0", "500", "20"), "100.50", "100.50"},
        {offer(2, "0", "300", "12"), "150", "6"},
        {offer(2, "0", "300", "12"), "100.0", "4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(RechargeCreditText(c.offer, QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown));
    }
}

// Follows the same rounding as the credit: 100 / 3 gives 33.3333, 0.0001 / 2 = 0.00005 goes down
// to 0 and 0.0003 / 2 = 0.00015 goes up to 0.0002. The no-points word is a valid standard too; its
// rate gives 0 points for an amount of 100.
TEST(PointsStandard, PointsAreTheAmountOverTheStandardRoundedOnce)
{
    struct Case {
        const char *standard;
        const char *amount;
        const char *points;
    };
    const Case cases[] = {
        {"3", "100", "33.3333"}, {"1", "100", "100"},       {"10", "5", "0.5"},     {"8", "1", "0.125"},
        {"2", "0.0001", "0"},    {"2", "0.0003", "0.0002"}, {"0.3", "1", "3.3333"}, {"3", "0", "0"},
        {"不积分", "100", "0"},  {" 不积分 ", "100", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.standard);
        const std::optional<PointsRate> rate = ParsePointsStandard(QString::fromUtf8(c.standard), NoPointsWord);
        // The rate is dereferenced on the next line, so an empty one has to end the test here.
        ASSERT_TRUE(rate.has_value());
        EXPECT_EQ(PointsForAmount(money(c.amount), *rate).toShortest(), QString::fromLatin1(c.points));
    }
    // A standard that would be refused gives no rate to divide by.
    for (const char *refused : {"0", "0.00", "", "abc", "-1"})
        EXPECT_FALSE(ParsePointsStandard(QString::fromUtf8(refused), NoPointsWord).has_value()) << refused;
}

// Empty and zero standards come with the caption 提醒, malformed ones with 提示. The text is trimmed
// before it is judged, and neither an exponent (1e3) nor a sign (-1) counts as a number.
TEST(PointsStandard, ValidatePointsStandardOverInputsAndForms)
{
    const QString empty = QStringLiteral("请选择消费积分标准！");
    const QString zero = QStringLiteral("消费积分标准不能为零！");
    const QString invalid = QStringLiteral("输入的消费积分标准不合法！请检查。");
    struct Case {
        const char *text;
        QString word;
        QString refusal; // empty: passes
        QString caption;
    };
    const Case cases[] = {
        {"", NoPointsWord, empty, "提醒"},
        {"   ", NoPointsWord, empty, "提醒"},
        {"0", NoPointsWord, zero, "提醒"},
        {"0.00", NoPointsWord, zero, "提醒"},
        {" 0 ", NoPointsDeductedWord, zero, "提醒"},
        {"abc", NoPointsWord, invalid, "提示"},
        {"1e3", NoPointsWord, invalid, "提示"},
        {"-1", NoPointsWord, invalid, "提示"},
        {"1.2.3", NoPointsWord, invalid, "提示"},
        {"10", NoPointsWord, {}, {}},
        {" 1.5 ", NoPointsWord, {}, {}},
        {"0.0001", NoPointsWord, {}, {}},
        {"不积分", NoPointsWord, {}, {}},
        {" 不积分 ", NoPointsWord, {}, {}},
        // Each form has its own word: the member return's is not the sale's.
        {"不积分", NoPointsDeductedWord, invalid, "提示"},
        {"不扣积分", NoPointsDeductedWord, {}, {}},
        {"不扣积分", NoPointsWord, invalid, "提示"},
        {"10", NoPointsDeductedWord, {}, {}},
    };
    for (const Case &c : cases) {
        // The trace names the word as well, because the same text passes with one word and is
        // refused with the other.
        SCOPED_TRACE(std::string(c.text) + " / " + c.word.toStdString());
        const std::optional<StandardRefusal> r = ValidatePointsStandard(QString::fromUtf8(c.text), c.word);
        if (c.refusal.isEmpty()) {
            EXPECT_FALSE(r.has_value());
            continue;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->text, c.refusal);
        EXPECT_EQ(r->caption, c.caption);
        EXPECT_EQ(r->icon, RefusalIcon::Warning);
        EXPECT_EQ(r->field, StandardField::Value);
    }
}

// A missing card is reported first, then an empty amount, then the standard, and only then an
// amount that is no number. The case "standard 0" proves the last step: its amount is abc, yet the
// standard is what gets reported. A thousands separator, as in 1,000, is not accepted.
TEST(RechargeInput, ChecksBeforeTheQuestionInTheirOrder)
{
    struct Case {
        const char *what;
        RechargeInput input;
        QString text;
        RechargeField field;
    };
    const Case cases[] = {
        {"no member", {"", "", "", "", false}, "请先选择要充值的会员资料！", RechargeField::Card},
        {"no amount", {"1001", " ", "", "", false}, "请输入充值金额！", RechargeField::Amount},
        {"no standard", {"1001", "100", " ", "", false}, "请选择消费积分标准！", RechargeField::Standard},
        {"standard 0", {"1001", "abc", "0", "", false}, "消费积分标准不能为0！", RechargeField::Standard},
        {"standard no number",
         {"1001", "100", "十", "", false},
         "输入的消费积分标准不合法！请检查。",
         RechargeField::Standard},
        {"amount no number", {"1001", "1,000", "10", "", false}, texts::NotMoney, RechargeField::Amount},
        {"amount negative", {"1001", "-5", "10", "", false}, texts::NotMoney, RechargeField::Amount},
        {"amount too large", {"1001", "99999999999", "10", "", false}, texts::NotMoney, RechargeField::Amount},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<RechargeRefusal> r = CheckRechargeInput(c.input);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->text, c.text);
        EXPECT_EQ(r->field, c.field);
    }
    // An amount of 0 passes these checks, as does the no-points word in place of a number.
    EXPECT_FALSE(CheckRechargeInput({"1001", "0", "不积分", "", false}).has_value());
    EXPECT_FALSE(CheckRechargeInput({"1001", "100.5", " 3 ", "", false}).has_value());
}

} // namespace credit_test
