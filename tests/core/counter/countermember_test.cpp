// The counter's member: lookup by card, pinyin or name with hostile text,
// the refusals of an expired or unusable card, the browser's list and the
// checks before a sale or a return, in their order.
#include "core/counter/countermember.h"
#include "counterfixture.h"

#include <gtest/gtest.h>

namespace countermember_test
{

using namespace zv;
using namespace zv::counter;

namespace
{

// Seven members whose names, cards and initials overlap on purpose, so that a wrong search order
// or an unescaped wildcard picks a different card. The walk-in member 0000 is already in the
// database and makes eight.
class CounterMembers : public zv::test::CounterTest
{
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        addMember({.hykh = QStringLiteral("1001"), .hyxm = QStringLiteral("张三"), .pyjm = QStringLiteral("ZS")});
        // A card number that is someone else's pinyin initials.
        addMember({.hykh = QStringLiteral("ZS"), .hyxm = QStringLiteral("李四"), .pyjm = QStringLiteral("LS")});
        // Shares 张三 and the initials ZS with card 1001 but has a higher id, so it shows which of
        // two matches wins. It is also the one member with a mobile number.
        addMember({.hykh = QStringLiteral("1003"),
                   .hyxm = QStringLiteral("张三丰"),
                   .pyjm = QStringLiteral("ZSF"),
                   .mobile = QStringLiteral("13900001111")});
        addMember({.hykh = QStringLiteral("1004"), .hyxm = QStringLiteral("O'Neil"), .pyjm = QStringLiteral("ON")});
        // If a typed % were taken as a LIKE wildcard, it would match the members added earlier and
        // this one would not be the answer.
        addMember({.hykh = QStringLiteral("1005"), .hyxm = QStringLiteral("100%会员"), .pyjm = QStringLiteral("HY")});
        addMember({.hykh = QStringLiteral("1006"), .hyxm = QStringLiteral("a_b"), .pyjm = QStringLiteral("AB")});
        // Differs from a_b just where LIKE's _ stands for one arbitrary character, so an unescaped
        // pattern would match both.
        addMember({.hykh = QStringLiteral("1007"), .hyxm = QStringLiteral("axb"), .pyjm = QStringLiteral("AXB")});
    }
    // Gives "-" when nobody is found, so hits and misses fit in one table of expected strings.
    QString found(const char *text)
    {
        const auto m = FindCounterMember(db(), QString::fromUtf8(text));
        return m ? m->hykh : QStringLiteral("-");
    }
    // The card must exist, as the loaded member is dereferenced unchecked. The result is a copy:
    // tests change it to imitate a panel that differs from the stored row.
    CurrentMember panel(const QString &hykh) { return CurrentMemberFrom(*members::LoadMember(db(), hykh)); }
    // Runs the statement as the browser would. Values are bound by position, so their order must
    // follow the placeholders in the SQL. Column 0 is the card number.
    QStringList listed(const QString &text)
    {
        const Statement s = CounterBrowserStatement(text);
        QSqlQuery q = prepareQuery(db(), s.sql);
        for (const QVariant &v : s.values)
            q.addBindValue(v);
        execQuery(q);
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // A moment in March 2024, the month of the expiry dates used below.
    static QDateTime at(int day, int h, int m, int s) { return QDateTime(QDate(2024, 3, day), QTime(h, m, s)); }
};

} // namespace

// ZS is both 李四's card and 张三's initials, and the card wins. LS is no card, so it reaches 李四 by
// initials. 三 occurs in two names and gives 1001, the lower id, while 三丰 fits 1003 alone. Outer
// blanks are dropped but an inner one counts, so "张 三" finds nobody.
TEST_F(CounterMembers, LookupPrefersCardThenPinyinThenNameByLowestId)
{
    const struct {
        const char *text;
        const char *hykh;
    } cases[] = {
        {"1001", "1001"},   {" 1001 ", "1001"}, {"ZS", "ZS"},   {"zs", "ZS"},     {"ZSF", "1003"},
        {"LS", "ZS"},       {"张三", "1001"},   {"三", "1001"}, {"三丰", "1003"}, {"'", "1004"},
        {"O'Neil", "1004"}, {"%", "1005"},      {"_", "1006"},  {"a_b", "1006"},  {"' or '1'='1", "-"},
        {"%'--", "-"},      {"", "-"},          {"   ", "-"},   {"nobody", "-"},  {"张 三", "-"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(found(c.text), QString::fromUtf8(c.hykh)) << c.text;
}

// The time is passed in rather than read from the clock, so the cases can stand on either side of
// midnight. A card dated 2024-03-15 is still accepted at 00:00:00 that day and refused one second
// later.
TEST_F(CounterMembers, LookupRefusesExpiredFromMidnightThenUnusable)
{
    runQuery(db(), QStringLiteral("update hyxx set dqrq='2024-03-15' where hykh='1001'"));
    // Both unusable and expiring: on the 14th only the status can refuse it, on the 16th both
    // could and the expiry message appears, which proves that expiry is checked first.
    runQuery(db(), QStringLiteral("update hyxx set hyzt='停用', dqrq='2024-03-15' where hykh='1003'"));
    runQuery(db(), QStringLiteral("update hyxx set hyzt='挂失' where hykh='1004'"));
    // A date that cannot be read counts as no expiry, so the member is accepted.
    runQuery(db(), QStringLiteral("update hyxx set dqrq='not a date' where hykh='1005'"));
    const struct {
        const char *text;
        QDateTime now;
        const char *refusal; // empty: accepted
    } cases[] = {
        {"1001", at(15, 0, 0, 0), ""},
        {"1001", at(15, 0, 0, 1), "该会员已过期，不能再消费！"},
        {"1001", at(14, 23, 59, 59), ""},
        {"1003", at(14, 12, 0, 0), "该会员卡不可用，不能消费！"},
        {"1003", at(16, 12, 0, 0), "该会员已过期，不能再消费！"},
        {"1004", at(15, 10, 0, 0), "该会员卡不可用，不能消费！"},
        {"1005", at(15, 10, 0, 0), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.now.toString().toStdString());
        const CounterLookup l = LookupCounterMember(db(), QString::fromUtf8(c.text), c.now);
        // A refused member is still returned together with the refusal; callers have to ask
        // accepted() and not just whether a member is there.
        ASSERT_TRUE(l.member);
        EXPECT_EQ(l.member->hykh, QString::fromUtf8(c.text));
        if (*c.refusal) {
            ASSERT_TRUE(l.refusal);
            EXPECT_EQ(l.refusal->text, QString::fromUtf8(c.refusal));
            EXPECT_EQ(l.refusal->icon, RefusalIcon::Warning);
            EXPECT_FALSE(l.accepted());
        } else {
            EXPECT_TRUE(l.accepted());
        }
    }
    // Blank input and an unknown name both give no member, but with different messages: one asks
    // for input, the other reports that nothing matched.
    CounterLookup l = LookupCounterMember(db(), QStringLiteral("  "), at(15, 10, 0, 0));
    EXPECT_FALSE(l.member);
    EXPECT_EQ(l.refusal->text, QStringLiteral("请输入会员卡号/姓名/拼音简码！"));
    l = LookupCounterMember(db(), QStringLiteral("nobody"), at(15, 10, 0, 0));
    EXPECT_FALSE(l.member);
    EXPECT_EQ(l.refusal->text, QStringLiteral("没有符合该条件的会员资料！请检查。"));

    // The browser asks for another choice.
    l = TakeBrowserMember(db(), QStringLiteral("1001"), at(16, 0, 0, 0));
    EXPECT_EQ(l.refusal->text, QStringLiteral("该会员已过期，不能再消费，请另外选取！"));
    // This card has no expiry date, so the refusal can come from its status alone.
    l = TakeBrowserMember(db(), QStringLiteral("1004"), at(10, 0, 0, 0));
    EXPECT_EQ(l.refusal->text, QStringLiteral("该会员卡不可用，不能消费，请另外选取！"));
    // None of the updates above touched this card, so it passes both checks.
    EXPECT_TRUE(TakeBrowserMember(db(), QStringLiteral("ZS"), at(10, 0, 0, 0)).accepted());
}

TEST_F(CounterMembers, WalkInMemberIsTakenWithoutChecks)
{
    // Either of these two values would make the ordinary lookup refuse the card.
    runQuery(db(), QStringLiteral("update hyxx set hyzt='停用', dqrq='2000-01-01' where hykh='0000'"));
    const std::optional<CurrentMember> m = WalkInCounterMember(db());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->hyxm, QStringLiteral("无卡客户"));
}

// The search looks for the text anywhere in a column, ignores the case of Latin letters and
// returns members in the order they were added.
TEST_F(CounterMembers, BrowserListsFiveColumnsContainingTheText)
{
    // Seven from SetUp plus the walk-in member. Blank text is treated like no text and lists
    // everybody.
    EXPECT_EQ(listed(QString()).size(), 8);
    EXPECT_EQ(listed(QStringLiteral("  ")).size(), 8);
    // Part of 13900001111, so the mobile number is among the searched columns. Card 0000 is too
    // short to match.
    EXPECT_EQ(listed(QStringLiteral("0000111")), QStringList{QStringLiteral("1003")});
    EXPECT_EQ(listed(QStringLiteral("张三")), (QStringList{QStringLiteral("1001"), QStringLiteral("1003")}));
    // 1001 and 1003 match by their initials ZS and ZSF, and the middle one by its card number.
    // Unlike the lookup, the browser gives a matching card no precedence.
    EXPECT_EQ(listed(QStringLiteral("zs")),
              (QStringList{QStringLiteral("1001"), QStringLiteral("ZS"), QStringLiteral("1003")}));
    EXPECT_EQ(listed(QStringLiteral("_")), QStringList{QStringLiteral("1006")});
    EXPECT_EQ(listed(QStringLiteral("%")), QStringList{QStringLiteral("1005")});
    EXPECT_EQ(listed(QStringLiteral("'")), QStringList{QStringLiteral("1004")});
    // addMember writes 男 for its seven members; the walk-in row does not match, hence seven and
    // not eight.
    EXPECT_EQ(listed(QStringLiteral("男")).size(), 7); // the sex column is searched too
}

// Several cases break two rules at once, and the message they get shows which check runs first.
// The accepted cases differ in card type and password, which together decide the next window.
TEST_F(CounterMembers, ConsumptionStartChecksInOrder)
{
    // An operator with no rights granted. The case using it also has an empty panel, so its
    // message proves that the right is checked before the member.
    runQuery(db(), QStringLiteral("insert into operator (czy, pass) values ('收银员', '')"));
    // Two uses left and no password. The two cases that need a used-up card change the panel's
    // copy, not this row.
    addMember({.hykh = QStringLiteral("C1"),
               .hyxm = QStringLiteral("次卡"),
               .hyklx = QStringLiteral("计次卡"),
               .balance = QStringLiteral("2")});
    addMember({.hykh = QStringLiteral("C2"),
               .hyxm = QStringLiteral("次卡密"),
               .hyklx = QStringLiteral("计次卡"),
               .balance = QStringLiteral("1"),
               .hypass = QStringLiteral("9")});
    addMember({.hykh = QStringLiteral("S2"), .hyxm = QStringLiteral("储值密"), .hypass = QStringLiteral("9")});
    // Has a password although its case expects the form without a prompt, so the password must be
    // ignored for this card type.
    addMember({.hykh = QStringLiteral("D1"),
               .hyxm = QStringLiteral("折扣"),
               .hyklx = QStringLiteral("折扣卡"),
               .hypass = QStringLiteral("9")});
    const QDateTime now = at(15, 10, 0, 0);
    // Changes a copy of the panel and leaves the database alone. The cases therefore show that
    // status, expiry and remaining uses are taken from the panel, while card 9999 is refused
    // because the stored members are consulted as well.
    const auto with = [&](const QString &hykh, auto change) {
        CurrentMember p = panel(hykh);
        change(p);
        return p;
    };
    const auto same = [](CurrentMember &) {};
    // The operator signed in by the fixture, who has the rights that 收银员 lacks.
    const QString admin = operatorName();
    const struct {
        const char *what;
        QString czy;
        CurrentMember panel;
        const char *refusal;
        StartWindow window;
    } cases[] = {
        {"no right comes first", QStringLiteral("收银员"), CurrentMember{}, "对不起，您没有这个权限！",
         StartWindow::None},
        {"no member", admin, CurrentMember{}, "没有要增加消费的会员信息！请输入会员资料。", StartWindow::None},
        {"member deleted meanwhile", admin,
         with(QStringLiteral("1001"), [](CurrentMember &p) { p.hykh = QStringLiteral("9999"); }),
         "会员资料库中没有该会员资料，不能消费！", StartWindow::None},
        {"status before expiry", admin,
         with(QStringLiteral("1001"),
              [](CurrentMember &p) {
                  // Unusable and expired together. Here the status message wins, the reverse of
                  // the order in LookupCounterMember.
                  p.hyzt = QStringLiteral("停用");
                  p.dqrq = QStringLiteral("2024-03-01");
              }),
         "该会员卡不可用，不能消费！", StartWindow::None},
        {"expired", admin,
         with(QStringLiteral("1001"), [](CurrentMember &p) { p.dqrq = QStringLiteral("2024-03-15"); }),
         "该会员卡已过期，不能再消费！", StartWindow::None},
        {"count card used up", admin, with(QStringLiteral("C1"), [](CurrentMember &p) { p.knye_cs = {}; }),
         "该会员卡的剩余次数已用完，不能再消费！", StartWindow::None},
        {"count card below nothing, as older data or an import may hold", admin,
         with(QStringLiteral("C1"), [](CurrentMember &p) { p.knye_cs = Currency::fromInt(-1); }),
         "该会员卡的剩余次数已用完，不能再消费！", StartWindow::None},
        {"count card", admin, with(QStringLiteral("C1"), same), "", StartWindow::CountCardForm},
        {"count card with password", admin, with(QStringLiteral("C2"), same), "", StartWindow::CountCardPassword},
        {"stored value", admin, with(QStringLiteral("1001"), same), "", StartWindow::ConsumptionForm},
        {"stored value with password", admin, with(QStringLiteral("S2"), same), "", StartWindow::StoredValuePassword},
        {"discount card never asks", admin, with(QStringLiteral("D1"), same), "", StartWindow::ConsumptionForm},
        {"walk-in member", admin, *WalkInCounterMember(db()), "", StartWindow::ConsumptionForm},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const SaleStart s = CheckConsumptionStart(db(), c.czy, c.panel, now);
        // Compared for refusals too: a refused start must name no window to open.
        EXPECT_EQ(s.window, c.window);
        if (*c.refusal) {
            ASSERT_TRUE(s.refusal);
            EXPECT_EQ(s.refusal->text, QString::fromUtf8(c.refusal));
        } else {
            EXPECT_TRUE(s.started());
        }
    }
}

// The same order of checks as for a sale, then two of its own: count cards cannot return goods,
// and there must be bills to return from.
TEST_F(CounterMembers, ReturnStartChecksInOrder)
{
    runQuery(db(), QStringLiteral("insert into operator (czy, pass) values ('收银员', '')"));
    addMember({.hykh = QStringLiteral("C1"),
               .hyxm = QStringLiteral("次卡"),
               .hyklx = QStringLiteral("计次卡"),
               .balance = QStringLiteral("2")});
    addMember({.hykh = QStringLiteral("D1"), .hyxm = QStringLiteral("折扣"), .hyklx = QStringLiteral("折扣卡")});
    const QDateTime now = at(15, 10, 0, 0);
    CurrentMember expired = panel(QStringLiteral("1001"));
    expired.dqrq = QStringLiteral("2024-03-10");
    // Copied from the expired panel, so it breaks both rules, and the status message has to come
    // first.
    CurrentMember stopped = expired;
    stopped.hyzt = QStringLiteral("挂失");
    CurrentMember gone = panel(QStringLiteral("1001"));
    // No member has this card, so the refusal comes from looking it up in the database.
    gone.hykh = QStringLiteral("404");
    const QString admin = operatorName();
    const struct {
        const char *what;
        QString czy;
        CurrentMember panel;
        // Whether there are bills is told by the caller, not looked up. The count-card case passes
        // true, so its refusal cannot be due to absent bills. Member 1001 has no password and yet
        // gets the password window when bills exist, unlike at a sale.
        bool bills;
        const char *refusal;
        StartWindow window;
    } cases[] = {
        {"no right", QStringLiteral("收银员"), CurrentMember{}, false, "对不起，您没有这个权限！", StartWindow::None},
        {"no member", admin, CurrentMember{}, true, "没有要退货的会员信息！请输入会员资料。", StartWindow::None},
        {"not stored", admin, gone, true, "会员资料库中没有该会员资料，不能退货！", StartWindow::None},
        {"status first", admin, stopped, true, "该会员卡不可用，不能退货！", StartWindow::None},
        {"expired", admin, expired, true, "该会员卡已过期，不能再退货！", StartWindow::None},
        {"count card", admin, panel(QStringLiteral("C1")), true, "计次卡不能退货！", StartWindow::None},
        {"no bills", admin, panel(QStringLiteral("1001")), false, "没有可修改的消费记录！", StartWindow::None},
        {"stored value always asks", admin, panel(QStringLiteral("1001")), true, "", StartWindow::ReturnPassword},
        {"discount card", admin, panel(QStringLiteral("D1")), true, "", StartWindow::ReturnForm},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const SaleStart s = CheckReturnStart(db(), c.czy, c.panel, c.bills, now);
        EXPECT_EQ(s.window, c.window);
        // An absent refusal is compared as an empty string, so the check fails with a readable
        // message and no empty optional is dereferenced.
        if (*c.refusal)
            EXPECT_EQ(s.refusal ? s.refusal->text : QString(), QString::fromUtf8(c.refusal));
        else
            EXPECT_TRUE(s.started());
    }
}

// A level without a discount of its own counts as factor 1, the full price. The hostile text must
// be bound as a value: pasted into the SQL it would match the 金卡 row as well.
TEST_F(CounterMembers, LevelDiscount)
{
    addLevel(QStringLiteral("金卡"), "0.85", "0", "100");
    EXPECT_EQ(LevelDiscount(db(), QStringLiteral("金卡")), zv::test::cur("0.85"));
    EXPECT_EQ(LevelDiscount(db(), QStringLiteral("无卡客户")), Currency::fromInt(1));
    EXPECT_EQ(LevelDiscount(db(), QStringLiteral("' or 1=1 --")), Currency::fromInt(1));
}

} // namespace countermember_test
