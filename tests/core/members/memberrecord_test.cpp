/*
 * These tests cover reading a member and the rules around one: card expiry, the walk-in customer,
 * password checks and the points log. The expiry and walk-in tests need no database. The others
 * put rows straight into the member table and call the functions under test on the same
 * connection. Two password checks are compared with different rules, one exact and one that trims
 * the entry and may accept the administrator. The last test shows that a points row lives and dies
 * with the transaction of its caller.
 */
#include "core/app/operators.h"
#include "core/members/memberrecord.h"
#include "core/util/clock.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "dbfixture.h"
#include "expirycases.h"

#include <stdexcept>

namespace memberrecord_test
{

using namespace zv;
using namespace zv::members;
using zv::test::DbTest;

namespace
{

TEST(MemberCardExpired, TableOfDatesAndMoments)
{
    // Each case is run through both forms, so the explicit moment and the fixed clock must give
    // the same answer.
    for (const auto &c : zv::test::expiryCases()) {
        EXPECT_EQ(MemberCardExpired(c.dqrq, c.now), c.expired) << c.label;
        // The one-argument form reads the program's clock.
        Clock::setFixed(c.now);
        EXPECT_EQ(MemberCardExpired(c.dqrq), c.expired) << c.label;
    }
    // The fixed clock outlives the test body, so it is reset by hand here. EXPECT lets the test go
    // on after a failure, so the reset is still reached.
    Clock::reset();
}

TEST(WalkInMember, KnownByItsExactName)
{
    // The argument is a name, not a card number: "0000" is refused. A trailing blank also makes it
    // a different name, so the function does not trim.
    EXPECT_TRUE(IsWalkInMember(QStringLiteral("无卡客户")));
    EXPECT_FALSE(IsWalkInMember(QStringLiteral("无卡客户 ")));
    EXPECT_FALSE(IsWalkInMember(QStringLiteral("0000")));
    EXPECT_FALSE(IsWalkInMember(QString()));
}

class MemberRecords : public DbTest
{
protected:
    // The values are bound as parameters, so a password such as Ab'1 needs no escaping.
    void addMember(const QString &card, const QString &name, const QString &password)
    {
        runQuery(db(),
                 QStringLiteral("insert into hyxx (hykh, hyxm, hyzt, hyklx, hykjb, hypass) values (?, ?, '可用', "
                                "'储值卡', '无卡客户', ?)"),
                 {card, name, password});
    }
};

TEST_F(MemberRecords, LoadMemberReadsTheRowByCardRegardlessOfCase)
{
    // Amounts are stored as integers in ten-thousandths: 125000 is read back as 12.5 and 1234567
    // as 123.4567.
    runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm, hyjf, knye_cs, dqrq, zdsj, zdy3) values "
                                  "('AB_1', 'O''Brien 50%', 125000, 1234567, '2025-01-01', 1, 'x')"));
    const auto m = LoadMember(db(), QStringLiteral("ab_1"));
    ASSERT_TRUE(m);
    // The lookup used ab_1, but the record carries the spelling of the stored row.
    EXPECT_EQ(m->hykh, QStringLiteral("AB_1"));
    EXPECT_EQ(m->hyxm, QStringLiteral("O'Brien 50%"));
    EXPECT_EQ(m->hyjf.toShortest(), QStringLiteral("12.5"));
    EXPECT_EQ(m->knye_cs.toShortest(), QStringLiteral("123.4567"));
    EXPECT_EQ(m->dqrq, QStringLiteral("2025-01-01"));
    EXPECT_TRUE(m->zdsj);
    // The array counts from zero, so index 2 is the column zdy3.
    EXPECT_EQ(m->zdy[2], QStringLiteral("x"));
    // "_" is no wildcard here.
    EXPECT_FALSE(LoadMember(db(), QStringLiteral("ABx1")));
}

TEST_F(MemberRecords, PasswordComparesExactlyAndAnEmptyOneTakesAnEmptyEntry)
{
    addMember(QStringLiteral("1"), QStringLiteral("甲"), QString());
    addMember(QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("Ab'1"));
    runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm, hypass) values ('3', '丙', NULL)"));
    // Here the entry is not trimmed: a single blank does not match an empty password, and "Ab'1 "
    // does not match Ab'1. A NULL password counts as empty, but a card without a member matches
    // nothing, not even an empty entry.
    struct Case {
        const char *card;
        QString entry;
        bool matches;
    } cases[] = {
        {"1", QString(), true},
        {"1", QStringLiteral(" "), false},
        {"2", QStringLiteral("Ab'1"), true},
        {"2", QStringLiteral("ab'1"), false},
        {"2", QStringLiteral("Ab'1 "), false},
        {"2", QString(), false},
        {"3", QString(), true},
        {"9", QString(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MemberPasswordMatches(db(), QString::fromLatin1(c.card), c.entry), c.matches)
            << c.card << " " << c.entry.toStdString();
}

TEST_F(MemberRecords, AdministratorBypassOnlyWhileTheAdministratorIsLoggedIn)
{
    // The cashier is a real operator with a password, so the rows entering it show that it is
    // refused and not just unknown.
    ASSERT_EQ(AddOperator(db(), QStringLiteral("收银员"), QStringLiteral("cash")), AddOperatorResult::Added);
    addMember(QStringLiteral("E"), QStringLiteral("空"), QString());
    addMember(QStringLiteral("S"), QStringLiteral("设"), QStringLiteral("Ab1"));
    const QString admin = texts::Administrator;
    const QString cashier = QStringLiteral("收银员");
    const QString adminPass = texts::InitialAdminPassword;
    using R = MemberPasswordCheck;
    // The member's own password is tried under either login. The administrator's is accepted just
    // when the administrator is logged in, even for card X, which has no member. The result tells
    // which password matched: an empty entry on card E gives MemberPassword under both logins.
    struct Case {
        const char *card;
        QString entry;
        QString loggedIn;
        R expected;
    } cases[] = {
        // stored empty
        {"E", QString(), admin, R::MemberPassword},
        {"E", QString(), cashier, R::MemberPassword},
        {"E", QStringLiteral("  "), cashier, R::MemberPassword}, // the entry is trimmed
        {"E", adminPass, admin, R::AdministratorPassword},
        {"E", adminPass, cashier, R::Refused},
        {"E", QStringLiteral("cash"), cashier, R::Refused},
        // stored set
        {"S", QStringLiteral("Ab1"), admin, R::MemberPassword},
        {"S", QStringLiteral(" Ab1 "), cashier, R::MemberPassword},
        {"S", QStringLiteral("ab1"), cashier, R::Refused},
        {"S", QStringLiteral("ab1"), admin, R::Refused},
        {"S", adminPass, admin, R::AdministratorPassword},
        {"S", QStringLiteral(" 888 "), admin, R::AdministratorPassword},
        {"S", adminPass, cashier, R::Refused},
        {"S", QString(), admin, R::Refused},
        // the operator's own password opens nothing
        {"S", QStringLiteral("cash"), cashier, R::Refused},
        // a card with no member
        {"X", adminPass, admin, R::AdministratorPassword},
        {"X", QString(), cashier, R::Refused},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckMemberPasswordOrAdministrator(db(), QString::fromLatin1(c.card), c.entry, c.loggedIn),
                  c.expected)
            << c.card << " [" << c.entry.toStdString() << "] " << c.loggedIn.toStdString();
}

TEST_F(MemberRecords, PointsLogRowsInsideTheCallersTransaction)
{
    Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    {
        Transaction t(db());
        AppendPointsLog(db(), PointsIncrease, Currency::parse(QStringLiteral("12.5")).value(), QStringLiteral("88"),
                        QStringLiteral("会员开户，增加【12.5】个积分"), QStringLiteral("O'Neil"));
        // The caller supplies the sign: a decrease of 3 is passed as -3 and stored as -30000. The
        // kind of entry is a separate text.
        AppendPointsLog(db(), PointsDecrease, -Currency::fromInt(3), QStringLiteral("88"), QStringLiteral("50%_扣"),
                        QStringLiteral("O'Neil"));
        t.commit();
    }
    EXPECT_EQ(test::rowsOf(db(), QStringLiteral("select jfid, jflx, jf, hykh, czy, remark from hyjfinfo order by id")),
              (QStringList{QStringLiteral("2024-05-06 07:08:09|增加积分|125000|88|O'Neil|会员开户，增加【12.5】个积分"),
                           QStringLiteral("2024-05-06 07:08:09|减少积分|-30000|88|O'Neil|50%_扣")}));

    // Rolled back with the transaction that held it.
    {
        // This block has no commit, so leaving the scope rolls the row back and the count stays at
        // 2.
        Transaction t(db());
        AppendPointsLog(db(), PointsIncrease, Currency::fromInt(1), QStringLiteral("88"), QString(), QString());
    }
    EXPECT_EQ(count(QStringLiteral("hyjfinfo")), 2);

    // Outside any transaction the row would not commit with the points: refused.
    EXPECT_THROW(
        AppendPointsLog(db(), PointsIncrease, Currency::fromInt(1), QStringLiteral("88"), QString(), QString()),
        std::logic_error);
    // The refusal must come before the insert; an exception after it would leave a third row.
    EXPECT_EQ(count(QStringLiteral("hyjfinfo")), 2);
}

} // namespace

} // namespace memberrecord_test
