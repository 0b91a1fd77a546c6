// Sales saved by another process that is killed outright at random moments:
// the files stay sound, and every bill is either booked with its pending lines
// gone or not booked with its lines still waiting; never booked twice, never
// lost.
#include "consumptionfixture.h"
#include "killedchild.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>

namespace salecrash_test
{

using namespace zv;
using namespace zv::counter;

namespace
{

const char *FolderVariable = "ZV_SALE_CRASH_DIR";
const QString ChildStation = QStringLiteral("CHILD");
constexpr int Bills = 600;

QString billNumber(int i)
{
    return QStringLiteral("XF20240315%1").arg(i, 4, 10, QLatin1Char('0'));
}
// Odd bills are paid from a stored-value card, even ones by a discount card.
QString billMember(int i)
{
    return i % 2 ? QStringLiteral("A") : QStringLiteral("D");
}

class SaleCrash : public zv::test::ConsumptionTest
{
protected:
    void prepare()
    {
        addMember({.hykh = QStringLiteral("A"), .hyxm = QStringLiteral("甲"), .balance = QStringLiteral("100000")});
        addMember({.hykh = QStringLiteral("D"), .hyxm = QStringLiteral("丙"), .hyklx = QStringLiteral("折扣卡")});
        runQuery(db(), QStringLiteral("update kcxx set kcsl=100000"));
        runQuery(db(), QStringLiteral("update sprkinfo set rksl=100000"));
        Transaction t(db());
        for (int i = 1; i <= Bills; ++i) {
            const QString k = PendingKey(billNumber(i), ChildStation);
            ASSERT_TRUE(
                AddPickedLine(db(), k, QStringLiteral("T10"), 1, Currency::fromInt(1), QStringLiteral("10")).added());
            ASSERT_TRUE(
                AddPickedLine(db(), k, QStringLiteral("00123"), 1, zv::test::cur("0.9"), QStringLiteral("10")).added());
        }
        t.commit();
    }

    // Runs the child until it is killed after killAfterMs (or, with -1, until it ends).
    void runChild(int killAfterMs)
    {
        zv::test::RunKilledChild(FolderVariable, folder(), QStringLiteral("SaleCrashChild.SavesThePendingBills"),
                                 killAfterMs);
    }

    // What must hold whatever moment the child died at. Returns how many bills are booked.
    int expectSound()
    {
        EXPECT_EQ(value(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        int booked = 0;
        for (int i = 1; i <= Bills; ++i) {
            SCOPED_TRACE(billNumber(i).toStdString());
            const int headers =
                value(QStringLiteral("select count(*) from xfxx where xfid=?"), {billNumber(i)}).toInt();
            const int lines = value(QStringLiteral("select count(*) from xfsp where xfid=?"), {billNumber(i)}).toInt();
            const int pending = value(QStringLiteral("select count(*) from tempxfsp where xfid_bak=?"),
                                      {PendingKey(billNumber(i), ChildStation)})
                                    .toInt();
            EXPECT_TRUE((headers == 1 && lines == 2 && pending == 0) || (headers == 0 && lines == 0 && pending == 2))
                << "headers " << headers << " lines " << lines << " pending " << pending;
            booked += headers;
        }
        EXPECT_EQ(count(QStringLiteral("xfxx")), booked);
        EXPECT_EQ(Currency::fromDb(value(QStringLiteral("select knye_cs from hyxx where hykh='A'"))),
                  Currency::fromInt(100000) -
                      Currency::fromDb(value(QStringLiteral("select coalesce(sum(czk),0) from xfxx"))));
        for (const char *hykh : {"A", "D"}) {
            const QString card = QString::fromLatin1(hykh);
            EXPECT_EQ(value(QStringLiteral("select hyjf from hyxx where hykh=?"), {card}),
                      value(QStringLiteral("select coalesce(sum(jf),0) from hyjfinfo where hykh=?"), {card}));
            EXPECT_EQ(value(QStringLiteral("select ljxf from hyxx where hykh=?"), {card}),
                      value(QStringLiteral("select coalesce(sum(xfje),0) from xfxx where hykh=?"), {card}));
            EXPECT_EQ(value(QStringLiteral("select xfcs from hyxx where hykh=?"), {card}),
                      value(QStringLiteral("select count(*) from xfxx where hykh=?"), {card}));
        }
        EXPECT_EQ(value(QStringLiteral("select kcsl from kcxx where bh='T10'")).toLongLong(), 100000 - booked);
        EXPECT_EQ(value(QStringLiteral("select rksl from sprkinfo where spid='00123'")).toLongLong(), 100000 - booked);
        return booked;
    }
};

} // namespace

TEST_F(SaleCrash, KilledWhileSavingNeitherLosesNorDoublesASale)
{
    prepare();
    zv::test::KillAtRandomUntilDone(
        20240315, Bills, [this](int ms) { runChild(ms); }, [this] { reopen(); }, [this] { return expectSound(); });
    EXPECT_EQ(count(QStringLiteral("tempxfsp")), 0);
}

// The child side: saves every bill still pending on its workstation, one
// sale at a time, as a cashier's program would. Runs only when started by
// the test above.
TEST(SaleCrashChild, SavesThePendingBills)
{
    const QString folder = qEnvironmentVariable(FolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by SaleCrash only";
    TDM dm(folder);
    const QSqlDatabase db = dm.ADOC1();
    const QStringList numbers = zv::test::PendingNumbersForChild(db);
    for (const QString &number : numbers) {
        const int i = number.right(4).toInt();
        const QString key = PendingKey(number, ChildStation);
        const SaleFigures f = ReadSaleFigures(db, key, billMember(i));
        ConsumptionSale s;
        s.xfid = number;
        s.hykh = billMember(i);
        s.payment = Payment::Direct;
        s.paid = f.due.toShortest();
        s.standard = QStringLiteral("10");
        s.balanceShown = f.balance;
        s.discount = Currency::fromInt(1);
        const ConsumptionBill b = SaveConsumption(db, s, QStringLiteral("系统管理员"), ChildStation);
        ASSERT_EQ(b.xfid, number);
    }
}

} // namespace salecrash_test
