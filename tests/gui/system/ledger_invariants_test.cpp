// The member ledger checks on a shop's own data: cards of any number, a
// change of card whose history stays under the old number, an opening balance
// no remark states. The books as the program writes them pass; a member row
// that no longer agrees with its history is found.
#include "core/members/cardchange.h"
#include "core/members/cardstatus.h"
#include "core/members/membersave.h"
#include "core/points/recharge.h"
#include "core/util/clock.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "registry.h"

#include <QDir>

#include <vector>

namespace ledger_invariants_test
{

using namespace zv;

namespace
{

class LedgerInvariants : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 0)));
        runQuery(db(), QStringLiteral("insert into hyjb (hyjb, zk) values ('金卡', 10000)"));
        runQuery(db(), QStringLiteral("insert into czjcset (yhmc, yhzl, yhzl_type, yhsm, yhl, ljxf, yhje_cs) values "
                                      "('原价', '存款优惠', 0, '原价', 10000, 0, 0)"));
        // A stored-value card opened with 150.00 and 20 points, its remark the shop's own.
        members::MemberForm m;
        m.hykh = QStringLiteral("8801");
        m.hyxm = QStringLiteral("张三");
        m.hyzt = members::cardstatus::Usable;
        m.hyklx = QStringLiteral("储值卡");
        m.hykjb = QStringLiteral("金卡");
        m.hyjf = QStringLiteral("20");
        m.bz = QStringLiteral("老顾客");
        m.hypass = m.surepass = QStringLiteral("1");
        m.knye_cs = QStringLiteral("150");
        m.czjcyhms = QStringLiteral("原价");
        m.bkrq = Clock::today();
        m.fee = QStringLiteral("0");
        ASSERT_TRUE(members::SaveMember(db(), members::MemberEditMode::Add, QString(), m, operatorName(), folder(), {})
                        .saved());
        // A recharge under the first card, the card changed, a recharge under the new one.
        recharge(QStringLiteral("8801"), QStringLiteral("100"));
        members::CardChangeInput change;
        change.oldCard = QStringLiteral("8801");
        change.shownStatus = members::cardstatus::Usable;
        change.newCard = QStringLiteral("A-9901");
        change.fee = QStringLiteral("5");
        change.oldPassword = change.newPassword = change.confirmPassword = QStringLiteral("1");
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(11, 0, 0)));
        ASSERT_TRUE(members::SaveCardChange(db(), folder(), change, operatorName()).saved());
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0)));
        recharge(QStringLiteral("A-9901"), QStringLiteral("30"));
    }
    void TearDown() override
    {
        Clock::reset();
        DbTest::TearDown();
    }
    void recharge(const QString &card, const QString &amount)
    {
        points::RechargeInput in;
        in.hykh = card;
        in.amount = amount;
        in.standard = QStringLiteral("10");
        ASSERT_TRUE(points::SaveRecharge(db(), in, operatorName()).saved());
    }
    QStringList memberLedgerViolations() const
    {
        zv::crash::Findings f;
        const std::vector<zv::crash::JournalEntry> none;
        const zv::crash::CheckInput in{db(), &none, 0};
        for (const zv::crash::Invariant &inv : zv::crash::invariants())
            if (qstrcmp(inv.name, "member ledgers") == 0)
                inv.check(in, f);
        EXPECT_GT(f.checks, 0);
        return f.violations;
    }
};

} // namespace

TEST_F(LedgerInvariants, HoldForTheBooksAsTheProgramWritesThem)
{
    ASSERT_EQ(value(QStringLiteral("select knye_cs from hyxx where hykh='A-9901'")).toLongLong(), 2800000);
    EXPECT_EQ(memberLedgerViolations(), QStringList());
}

TEST_F(LedgerInvariants, FindAMemberRowThatNoLongerAgreesWithItsHistory)
{
    const struct {
        const char *fault;
        bool found;
    } cases[] = {
        {"update hyxx set hyjf=hyjf+10000", true},
        {"update hyxx set ljczje=ljczje-10000", true},
        {"update hyxx set czcs=czcs+1", true},
        {"delete from chongzhi where hykh='8801'", true},
        // More than its recharges took in: the opening then was below nothing.
        {"update hyxx set knye_cs=knye_cs-1500001", true},
        // The history of the first card is the member's under either number.
        {"update chongzhi set hykh='A-9901'", false},
    };
    for (const auto &c : cases) {
        runQuery(db(), QStringLiteral("savepoint fault"));
        runQuery(db(), QString::fromLatin1(c.fault));
        const QStringList found = memberLedgerViolations();
        runQuery(db(), QStringLiteral("rollback to fault"));
        runQuery(db(), QStringLiteral("release fault"));
        EXPECT_EQ(!found.isEmpty(), c.found) << c.fault << ": " << found.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(memberLedgerViolations(), QStringList());
}

} // namespace ledger_invariants_test
