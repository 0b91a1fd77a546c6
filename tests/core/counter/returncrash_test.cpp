// Member returns saved by another process that is killed outright at random
// moments: the files stay sound, and every return is either booked with its
// pending lines gone or not booked with its lines still waiting; never booked
// twice, never lost.
#include "billfixture.h"
#include "killedchild.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace returncrash_test
{

using namespace zv;
using namespace zv::counter;

namespace
{

const char *FolderVariable = "ZV_RETURN_CRASH_DIR";
const QString ChildStation = QStringLiteral("CHILD");
constexpr int Returns = 500;
constexpr qint64 Opening = 100000;

QString returnNumber(int i)
{
    return QStringLiteral("XF20240315%1").arg(i, 4, 10, QLatin1Char('0'));
}
// Odd returns go back to a stored-value card (refunded to the card every
// third one), even ones to a discount card in cash.
QString returnMember(int i)
{
    return i % 2 ? QStringLiteral("A") : QStringLiteral("D");
}
RefundWay returnWay(int i)
{
    return i % 2 && i % 3 == 0 ? RefundWay::Card : RefundWay::Cash;
}

class ReturnCrash : public zv::test::BillTest
{
protected:
    void prepare()
    {
        addMember({.hykh = QStringLiteral("A"), .hyxm = QStringLiteral("甲"), .balance = QStringLiteral("1000")});
        addMember({.hykh = QStringLiteral("D"), .hyxm = QStringLiteral("丙"), .hyklx = QStringLiteral("折扣卡")});
        runQuery(db(), QStringLiteral("update kcxx set kcsl=?"), {Opening});
        runQuery(db(), QStringLiteral("update sprkinfo set rksl=?"), {Opening});
        Transaction t(db());
        for (int i = 1; i <= Returns; ++i) {
            const QString k = PendingKey(returnNumber(i), ChildStation);
            ASSERT_TRUE(AddPickedReturnLine(db(), k, QStringLiteral("T10"), Currency::fromInt(1), QStringLiteral("10"))
                            .added());
            ASSERT_TRUE(
                AddPickedReturnLine(db(), k, QStringLiteral("00123"), zv::test::cur("0.9"), QStringLiteral("10"))
                    .added());
        }
        t.commit();
    }

    void runChild(int killAfterMs)
    {
        zv::test::RunKilledChild(FolderVariable, folder(), QStringLiteral("ReturnCrashChild.SavesThePendingReturns"),
                                 killAfterMs);
    }

    // What must hold whatever moment the child died at. Returns how many returns are booked.
    int expectSound()
    {
        EXPECT_EQ(value(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        int booked = 0;
        for (int i = 1; i <= Returns; ++i) {
            SCOPED_TRACE(returnNumber(i).toStdString());
            const int headers =
                value(QStringLiteral("select count(*) from xfxx where xfid=?"), {returnNumber(i)}).toInt();
            const int lines =
                value(QStringLiteral("select count(*) from xfsp where xfid=?"), {returnNumber(i)}).toInt();
            const int pending = value(QStringLiteral("select count(*) from tempxfsp where xfid_bak=?"),
                                      {PendingKey(returnNumber(i), ChildStation)})
                                    .toInt();
            EXPECT_TRUE((headers == 1 && lines == 2 && pending == 0) || (headers == 0 && lines == 0 && pending == 2))
                << "headers " << headers << " lines " << lines << " pending " << pending;
            booked += headers;
        }
        EXPECT_EQ(count(QStringLiteral("xfxx")), booked);
        // A card refund is a negative czk: the balance rose by exactly those.
        EXPECT_EQ(Currency::fromDb(value(QStringLiteral("select knye_cs from hyxx where hykh='A'"))),
                  Currency::fromInt(1000) -
                      Currency::fromDb(value(QStringLiteral("select coalesce(sum(czk),0) from xfxx"))));
        for (const char *hykh : {"A", "D"}) {
            const QString card = QString::fromLatin1(hykh);
            EXPECT_EQ(value(QStringLiteral("select hyjf from hyxx where hykh=?"), {card}),
                      value(QStringLiteral("select coalesce(sum(jf),0) from hyjfinfo where hykh=?"), {card}));
            EXPECT_EQ(value(QStringLiteral("select hyjf from hyxx where hykh=?"), {card}),
                      value(QStringLiteral("select coalesce(sum(sdjf),0) from xfxx where hykh=?"), {card}));
            EXPECT_EQ(value(QStringLiteral("select ljxf from hyxx where hykh=?"), {card}),
                      value(QStringLiteral("select coalesce(sum(xfje),0) from xfxx where hykh=?"), {card}));
            EXPECT_EQ(value(QStringLiteral("select xfcs from hyxx where hykh=?"), {card}),
                      value(QStringLiteral("select count(*) from xfxx where hykh=?"), {card}));
        }
        for (const char *spid : {"T10", "00123"}) {
            const QString g = QString::fromLatin1(spid);
            EXPECT_EQ(value(QStringLiteral("select kcsl from kcxx where bh=?"), {g}).toLongLong(), Opening + booked);
            EXPECT_EQ(value(QStringLiteral("select rksl from sprkinfo where spid=?"), {g}).toLongLong(),
                      Opening + booked);
            EXPECT_EQ(value(QStringLiteral("select xfsl from sprkinfo where spid=?"), {g}).toLongLong(), -booked);
        }
        return booked;
    }
};

} // namespace

TEST_F(ReturnCrash, KilledWhileSavingNeitherLosesNorDoublesAReturn)
{
    prepare();
    zv::test::KillAtRandomUntilDone(
        20240316, Returns, [this](int ms) { runChild(ms); }, [this] { reopen(); }, [this] { return expectSound(); });
    EXPECT_EQ(count(QStringLiteral("tempxfsp")), 0);
}

// The child side: saves every return still pending on its workstation, one
// at a time, as a cashier's program would. Runs only when started by the
// test above.
TEST(ReturnCrashChild, SavesThePendingReturns)
{
    const QString folder = qEnvironmentVariable(FolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by ReturnCrash only";
    TDM dm(folder);
    const QSqlDatabase db = dm.ADOC1();
    const QStringList numbers = zv::test::PendingNumbersForChild(db);
    for (const QString &number : numbers) {
        const int i = number.right(4).toInt();
        MemberReturn r;
        r.xfid = number;
        r.hykh = returnMember(i);
        r.hyxm = QStringLiteral("某人");
        r.way = returnWay(i);
        r.refund = PendingTotal(db, PendingKey(number, ChildStation)).toFixed2();
        r.standard = QStringLiteral("10");
        const ReturnBill b = SaveMemberReturn(db, r, QStringLiteral("系统管理员"), ChildStation, Clock::now());
        ASSERT_EQ(b.xfid, number);
    }
}

} // namespace returncrash_test
