// Sales saved by another process that is killed outright at random moments:
// the files stay sound, and every bill is either booked with its pending lines
// gone or not booked with its lines still waiting; never booked twice, never
// lost.
#include "consumptionfixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>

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
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(FolderVariable), folder());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SaleCrashChild.SavesThePendingBills")});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray out;
        while (!out.contains("ready") && child.waitForReadyRead(20000))
            out += child.readAllStandardOutput();
        ASSERT_TRUE(out.contains("ready")) << out.toStdString();
        if (killAfterMs >= 0) {
            if (!child.waitForFinished(killAfterMs)) {
                child.kill(); // SIGKILL: no destructor, no rollback, no close
                child.waitForFinished(10000);
            }
            return;
        }
        ASSERT_TRUE(child.waitForFinished(120000));
        out += child.readAllStandardOutput();
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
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
    QRandomGenerator random(20240315);
    int booked = 0;
    bool killedMidway = false;
    for (int round = 0; round < 6 && booked < Bills; ++round) {
        SCOPED_TRACE(round);
        runChild(random.bounded(30, 600));
        reopen(); // a fresh connection reads the files as the next start of the program would
        const int now = expectSound();
        EXPECT_GE(now, booked);
        killedMidway = killedMidway || (now > booked && now < Bills);
        booked = now;
    }
    EXPECT_TRUE(killedMidway) << "no kill landed while bills were being saved";
    // Started once more, the child finishes every bill left.
    runChild(-1);
    reopen();
    EXPECT_EQ(expectSound(), Bills);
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
    QSqlQuery q = runQuery(db, QStringLiteral("select xfid_bak from tempxfsp group by xfid_bak order by min(id)"));
    QStringList numbers;
    while (q.next())
        numbers << q.value(0).toString().left(14);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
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
