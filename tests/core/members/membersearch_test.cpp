/*
 * Runs advanced member searches against a small set of rows and compares the cards found with
 * lists worked out by hand. SetUp adjusts the list fixture's rows so that neighbouring values fall
 * just inside or just outside a criterion. Each test fills a MemberSearchForm, turns it into a
 * query, and checks either the cards it lists or the refusal it gives. Forms that must be accepted
 * go through built and found; the refusal test calls BuildMemberSearch directly to read the
 * message, field and icon.
 */
#include "core/members/membersearch.h"
#include "memberlistfixture.h"

namespace membersearch_test
{

using namespace zv;
using namespace zv::members;

namespace
{

using Text = MemberSearchText;
using Choice = MemberSearchChoice;
using Number = MemberSearchNumberField;
using zv::test::built;

// The list fixture's members with the columns the advanced search reads:
// mobiles that contain one another, dates on both ends of the ranges, and
// fractional points.
class MemberSearch : public zv::test::MemberListData
{
protected:
    void SetUp() override
    {
        // The base data must come first: set() only updates, so a card that does not exist yet
        // would be left out without an error.
        MemberListData::SetUp();
        set("A001", "mobile='139', phone='010-1', dwzy='O''Neil & Co', hyzjmc='身份证', zjhm='11%', lxdz='北京',"
                    "qtxx='', bz='老客户', birthday='1970-01-01', bkrq='2024-03-12', dqrq='2024-03-15'");
        set("A002", "mobile='13912345678', phone='', dwzy='教师', hyzjmc='护照', zjhm='110', lxdz='北京市',"
                    "qtxx='a_b', bz='', birthday='2000-12-31', bkrq='2024-03-15', dqrq='2024-03-18'");
        set("A003", "mobile='', phone='010-2', dwzy='', hyzjmc='', zjhm='', lxdz='', qtxx='axb', bz='老客户2',"
                    "birthday='2001-01-01', bkrq='2024-03-16', dqrq='2024-03-19'");
        set("A004", "mobile='0139', birthday='1969-12-31', bkrq='2024-03-11', dqrq='2020-01-01'");
        set("A005", "mobile='139', birthday='', bkrq='', dqrq=''");
    }
    // The assignments are pasted in as raw SQL, so a quote inside a value has to be doubled by the
    // caller, as in 'O''Neil & Co'. Columns not named keep the fixture's values.
    void set(const char *card, const char *assignments)
    {
        // Both values go into one arg call, which fills the two places in a single pass; a percent
        // sign followed by a digit in the assignments would not be taken for another place. The
        // assignments are UTF-8 because they hold Chinese text.
        execSql(db(), QStringLiteral("update hyxx set %1 where hykh='%2'")
                          .arg(QString::fromUtf8(assignments), QString::fromLatin1(card)));
    }
    QStringList found(const MemberSearchForm &f) const { return cardsOf(built(f)); }
};

// One form gathers blanks, a number without a comparison and an unticked range, so the last two
// checks show that even together they add no criterion.
TEST_F(MemberSearch, NothingFilledListsEveryMemberAndBlanksDoNotCount)
{
    MemberSearchForm f;
    EXPECT_TRUE(built(f).isAll());
    for (QString &t : f.texts)
        t = QStringLiteral("   ");
    f.choice(Choice::Sex) = QStringLiteral(" ");
    // A number typed without a comparison and a range left unticked do not count either.
    f.number(Number::Points).value = QStringLiteral("100");
    // The false is the tick. With it set, these two days in January 2000 would match none of the
    // birthdays given in SetUp.
    f.birthday = {false, QDate(2000, 1, 1), QDate(2000, 1, 2)};
    EXPECT_TRUE(built(f).isAll());
    EXPECT_EQ(found(f), allCards());
}

TEST_F(MemberSearch, TextCriteriaContainOrEqualByMode)
{
    // Each row gives the cards for "contains" (fuzzy) and for "equals" (exact). For 139, the
    // numbers 13912345678 and 0139 match only the first way, so A002 and A004 drop out of the
    // second. For 11%, A002's 110 would turn up if the percent sign acted as a wildcard, and for
    // a_b, A003's axb would.
    const struct {
        Text field;
        const char *value;
        const char *fuzzy;
        const char *exact;
    } cases[] = {
        {Text::Mobile, "139", "A001 A002 A004 A005", "A001 A005"},
        {Text::Card, "a00", "A001 A002 A003 A004 A005", ""},
        {Text::Card, "a001", "A001", "A001"}, // card numbers ignore letter case
        {Text::Name, "张", "A002 A003", ""},
        {Text::Phone, "010", "A001 A003", ""},
        {Text::Employer, "O'Neil", "A001", ""},
        {Text::Employer, "O'Neil & Co", "A001", "A001"},
        {Text::DocumentKind, "护照", "A002", "A002"},
        // %, _ and ' are plain characters, not patterns or quotes.
        {Text::DocumentNumber, "11%", "A001", "A001"},
        {Text::DocumentNumber, "1%", "A001", ""},
        {Text::Other, "a_b", "A002", "A002"},
        {Text::Address, "北京", "A001 A002", "A001"},
        {Text::Remark, "老客户", "A001 A003", "A001"},
        {Text::Name, "' or 1=1 --", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        MemberSearchForm f;
        // The blanks around the value must be trimmed before comparing, or the exact searches
        // below would find nothing.
        f.text(c.field) = QStringLiteral("  ") + QString::fromUtf8(c.value) + QStringLiteral(" ");
        EXPECT_EQ(found(f), cards(c.fuzzy));
        // Only the mode changes here; the same typed text is searched again.
        f.exact = true;
        EXPECT_EQ(found(f), cards(c.exact));
    }
}

TEST_F(MemberSearch, ListsCompareExactlyInBothModes)
{
    // There is one expected list per value because the mode must make no difference. 存款 finds
    // nobody although A001 has 存款优惠: part of an entry is not enough.
    const struct {
        Choice field;
        const char *value;
        const char *expected;
    } cases[] = {
        {Choice::Sex, "女", "A002 A003"},
        {Choice::Status, "可用", "0000 A001 A004 A005"},
        {Choice::CardKind, "计次卡", "A002 A005"},
        // "金卡" is not a pattern of "金卡%".
        {Choice::Level, "金卡", "A001 A003"},
        {Choice::Level, "金卡%", "A004"},
        {Choice::Offer, "存款", ""},
        {Choice::Offer, "存款优惠", "A001"},
        {Choice::Group, "100%_组", "A002"},
        {Choice::Group, "O'Neil组", "A001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        // The expected cards are the same in both passes, so a list value treated as a "contains"
        // search when exact is off would fail here.
        for (bool exact : {false, true}) {
            MemberSearchForm f;
            f.exact = exact;
            f.choice(c.field) = QString::fromUtf8(c.value);
            EXPECT_EQ(found(f), cards(c.expected));
        }
    }
}

TEST_F(MemberSearch, NumbersCompareOnlyWithAComparisonAsFixedPoint)
{
    // Points 12.5, 0, 100.5, 2, 0, 0 (0000 first); recharged 200, 30, 0, 5, 0; balance 50, 10, 0, 1.2345, 3.
    const struct {
        Number field;
        const char *comparison;
        const char *value;
        const char *expected;
    } cases[] = {
        {Number::Points, ">=", "100", "A003"},
        {Number::Points, ">", "12.5", "A003"},
        {Number::Points, ">=", "12.5", "A001 A003"},
        {Number::Points, "=", "12.5", "A001"},
        {Number::Points, "<", "12.5", "0000 A002 A004 A005"},
        {Number::Points, "<=", "0", "0000 A002 A005"},
        {Number::Points, ">", "1,00", "A003"}, // the box's thousands separator
        {Number::Recharged, ">", "29.99", "A001 A002"},
        {Number::Recharged, "=", "30", "A002"},
        {Number::Recharges, ">=", "2", "A001 A004"},
        {Number::Recharges, ">", "1.5", "A001 A004"},
        {Number::Spent, ">", "100", "A003"},
        {Number::Spent, "=", "100.5", "A003"},
        {Number::Visits, "=", "1", "A002 A004"},
        {Number::Balance, "=", "1.2345", "A004"},
        {Number::Balance, "<", "3", "0000 A003 A004"},
    };
    for (const auto &c : cases) {
        // The std::string is needed because two plain char pointers cannot be added; the trace
        // then reads like >=100.
        SCOPED_TRACE(std::string(c.comparison) + c.value);
        MemberSearchForm f;
        f.number(c.field) = {QString::fromUtf8(c.comparison), QString::fromUtf8(c.value)};
        EXPECT_EQ(found(f), cards(c.expected));
    }
}

TEST_F(MemberSearch, AComparisonWithoutAValidNumberIsRefused)
{
    // A missing number is reported with the information icon, while text that is not a number gets
    // the error icon. Blanks alone count as missing.
    const struct {
        const char *value;
        const char *message;
        bool errorIcon;
    } cases[] = {
        {"", "请输入会员积分的比较数值！", false},
        {"   ", "请输入会员积分的比较数值！", false},
        {"abc", "会员积分的比较数值不是数字！请检查。", true},
        {"1 or 1=1", "会员积分的比较数值不是数字！请检查。", true},
        {"1.2.3", "会员积分的比较数值不是数字！请检查。", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        MemberSearchForm f;
        // A usable name criterion is filled in as well, so the refusal has to come from the number
        // even when the rest of the form could be searched.
        f.text(Text::Name) = QStringLiteral("张");
        f.number(Number::Points) = {QStringLiteral(">="), QString::fromUtf8(c.value)};
        const auto search = BuildMemberSearch(f);
        // The refusal is dereferenced in the next lines, so the test has to stop here if there is
        // none.
        ASSERT_TRUE(search.refused());
        EXPECT_EQ(search.refusal->text, QString::fromUtf8(c.message));
        EXPECT_EQ(search.refusal->field, Number::Points);
        EXPECT_EQ(search.refusal->icon, c.errorIcon ? RefusalIcon::Error : RefusalIcon::Information);
    }
    // The caption named is the criterion's own.
    MemberSearchForm f;
    f.number(Number::Balance) = {QStringLiteral("<"), QString()};
    const auto empty = BuildMemberSearch(f);
    ASSERT_TRUE(empty.refused());
    EXPECT_EQ(empty.refusal->text, QStringLiteral("请输入卡内余额/次数的比较数值！"));
    EXPECT_EQ(empty.refusal->field, Number::Balance);
    // Only the five comparisons reach a statement.
    f.number(Number::Balance) = {QStringLiteral("<>"), QStringLiteral("1")};
    // The value 1 is a valid number, so the refusal can only come from the comparison.
    EXPECT_TRUE(BuildMemberSearch(f).refused());
}

TEST_F(MemberSearch, TickedDateRangesIncludeBothEnds)
{
    const QDate today(2024, 3, 15);
    const struct {
        // A pointer to member picks which of the form's ranges a row fills, so one loop serves
        // issued, expires and birthday.
        MemberSearchRange MemberSearchForm::*range;
        QDate from, to;
        const char *expected;
    } cases[] = {
        // The dialog's first ranges: issued today, expiring in the next three days and today.
        {&MemberSearchForm::issued, today, today, "A002"},
        {&MemberSearchForm::expires, today, today.addDays(3), "A001 A002"},
        {&MemberSearchForm::expires, today, today.addDays(4), "A001 A002 A003"},
        {&MemberSearchForm::birthday, QDate(1970, 1, 1), QDate(2000, 12, 31), "A001 A002"},
        {&MemberSearchForm::issued, QDate(2024, 3, 11), QDate(2024, 3, 12), "A001 A004"},
        // Members without a date are never in a range.
        {&MemberSearchForm::birthday, QDate(1900, 1, 1), QDate(2100, 1, 1), "A001 A002 A003 A004"},
    };
    for (const auto &c : cases) {
        MemberSearchForm f;
        f.*c.range = {true, c.from, c.to};
        EXPECT_EQ(found(f), cards(c.expected)) << c.from.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(MemberSearch, CriteriaCombineAndValuesAreBound)
{
    // Every criterion here has to hold at once. Mobile 139 leaves A001, A002, A004 and A005; the
    // status removes A002; more than 1 point removes A005; the March expiry removes A004, which
    // ran out in 2020. Only A001 is left.
    MemberSearchForm f;
    f.text(Text::Mobile) = QStringLiteral("139");
    f.choice(Choice::Status) = QStringLiteral("可用");
    f.number(Number::Points) = {QStringLiteral(">"), QStringLiteral("1")};
    f.expires = {true, QDate(2024, 3, 1), QDate(2024, 3, 31)};
    EXPECT_EQ(found(f), cards("A001"));

    // Clearing the form matters: the earlier criteria would otherwise go on narrowing the result.
    f = {};
    f.text(Text::Name) = QStringLiteral("x' or '1'='1");
    f.choice(Choice::Group) = QStringLiteral("'); drop table hyxx; --");
    const MemberListQuery q = built(f);
    EXPECT_FALSE(q.where.contains(QLatin1Char('\'')) && q.where.contains(QStringLiteral("drop")));
    EXPECT_TRUE(found(f).isEmpty());
    // The table still holds its six members after the search has run, so the drop text was handled
    // as a value.
    EXPECT_EQ(count(QStringLiteral("hyxx")), 6);
}

} // namespace

} // namespace membersearch_test
