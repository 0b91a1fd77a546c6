/*
 * Checks that ZeroMemberCounter sets the right counters to 0 for one member or for everyone, and
 * what it records while doing so. The tests take a snapshot of the counters, run the command, and
 * compare each member with the snapshot in which only the command's columns are replaced by 0.
 * They also compare the log in rzinfo and the points history in hyjfinfo, whose times are
 * predictable because SetUp fixes the clock. Tests that loop over the commands put the snapshot
 * back between rounds. The last test makes the command fail at a late step and expects nothing to
 * have changed.
 */
#include "core/members/memberzeroing.h"
#include "core/util/clock.h"
#include "core/util/errors.h"
#include "core/util/sql.h"
#include "memberlistfixture.h"

#include <QSqlQuery>

namespace memberzeroing_test
{

using namespace zv;
using namespace zv::members;
using zv::test::rowsOf;

namespace
{

// The order is a contract: counters() reads these seven columns in turn, putBack() binds them in
// the same order, and the positions in Cases are indexes into it, from 0 for hyjf to 6 for czcs.
// Adding or moving a column means changing all of them.
const char *const Counters = "hyjf, knye_cs, ljxf, xfcs, ljxftoxj, ljczje, czcs";

// The shop of the member lists (every card kind and status, names holding
// ', % and _), every member with a spend-to-cash count as well.
class MemberZeroingTest : public zv::test::MemberListData
{
protected:
    void SetUp() override
    {
        MemberListData::SetUp();
        // Log and history rows carry this time, so the tests can compare them as literal text.
        Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 30, 0)));
        // Every counter should have something to lose. Amounts are stored times 10000, so this
        // adds one point to each member, including those that had none. ljxftoxj belongs to no
        // command in Cases, so its 70000 must survive each of them.
        runQuery(db(), QStringLiteral("update hyxx set ljxftoxj=70000, hyjf=hyjf+10000"));
    }
    void TearDown() override
    {
        // The clock is set outside the fixture object, so without the reset a later test would
        // still see the fixed time.
        Clock::reset();
        MemberListData::TearDown();
    }
    // card -> the counters as stored
    QMap<QString, QString> counters() const
    {
        QMap<QString, QString> all;
        QSqlQuery q = runQuery(db(), QStringLiteral("select hykh, %1 from hyxx").arg(QLatin1String(Counters)));
        while (q.next()) {
            QStringList values;
            // Column 0 is the card number, so the seven counters are columns 1 to 7.
            for (int c = 1; c <= 7; ++c)
                values << q.value(c).toString();
            all.insert(q.value(0).toString(), values.join(QLatin1Char('|')));
        }
        return all;
    }
    // The counters with the given positions (in Counters' order) set to 0.
    static QString zeroed(const QString &stored, const QList<int> &positions)
    {
        QStringList values = stored.split(QLatin1Char('|'));
        for (int p : positions)
            values[p] = QStringLiteral("0");
        return values.join(QLatin1Char('|'));
    }
    // Puts the counters back as a snapshot had them and forgets what was written.
    void putBack(const QMap<QString, QString> &snapshot)
    {
        for (auto it = snapshot.begin(); it != snapshot.end(); ++it) {
            // The parts come back in Counters' order, and all seven must be there because v is
            // indexed up to 6 below.
            const QStringList v = it.value().split(QLatin1Char('|'));
            runQuery(db(),
                     QStringLiteral("update hyxx set hyjf=?, knye_cs=?, ljxf=?, xfcs=?, ljxftoxj=?, ljczje=?, czcs=? "
                                    "where hykh=?"),
                     {v[0], v[1], v[2], v[3], v[4], v[5], v[6], it.key()});
        }
        // Each round expects exactly one log row and a fixed number of history rows, so what the
        // previous round wrote has to go.
        runQuery(db(), QStringLiteral("delete from rzinfo"));
        runQuery(db(), QStringLiteral("delete from hyjfinfo"));
    }
    QStringList logRows() const { return rowsOf(db(), QStringLiteral("select rzsj, czy, rzsx from rzinfo")); }
};

// memberLog names A002 and its member name, so it only fits a run for that card.
struct Case {
    MemberCounter what;
    QList<int> positions; // in Counters' order
    const char *memberLog;
    const char *allLog;
};

const Case Cases[] = {
    {MemberCounter::Points, {0}, "会员《A002》，〖100%_张〗的积分清零", "所有会员的积分清零"},
    {MemberCounter::Balance, {1}, "会员《A002》，〖100%_张〗的卡内余额/次数清零", "所有会员的卡内余额/次数清零"},
    {MemberCounter::Consumption,
     {2, 3},
     "会员《A002》，〖100%_张〗的累计消费金额/次数清零",
     "所有会员的累计消费金额/次数清零"},
    {MemberCounter::Recharge,
     {5, 6},
     "会员《A002》，〖100%_张〗的累计充值金额/次数清零",
     "所有会员的累计充值金额/次数清零"},
};

// Goes through every member after zeroing A002 alone: A002 must have 0 at the command's positions
// and its old values elsewhere, the others must be untouched. The return value is the number of
// members zeroed.
TEST_F(MemberZeroingTest, OneMemberLosesOnlyTheCommandsColumns)
{
    const auto before = counters();
    for (const Case &c : Cases) {
        EXPECT_EQ(ZeroMemberCounter(db(), c.what, QStringLiteral("A002"), operatorName()), 1);
        const auto after = counters();
        for (auto it = before.begin(); it != before.end(); ++it)
            EXPECT_EQ(after.value(it.key()),
                      it.key() == QLatin1String("A002") ? zeroed(it.value(), c.positions) : it.value())
                << c.memberLog << " " << it.key().toStdString();
        EXPECT_EQ(logRows(),
                  QStringList{
                      QStringLiteral("2024-05-06 09:30:00|%1|%2").arg(operatorName(), QString::fromUtf8(c.memberLog))});
        // Only points leave a trace in the points history; nothing else is written.
        EXPECT_EQ(count(QStringLiteral("hyjfinfo")), c.what == MemberCounter::Points ? 1 : 0);
        EXPECT_EQ(count(QStringLiteral("chongzhi")) + count(QStringLiteral("xfxx")), 0);
        // Without this the columns already zeroed would still be 0 in the next round and no longer
        // match the snapshot taken before the loop.
        putBack(before);
    }
}

TEST_F(MemberZeroingTest, EveryMemberLosesOnlyTheCommandsColumns)
{
    const auto before = counters();
    for (const Case &c : Cases) {
        // No card means every member; the six include the walk-in member 0000.
        EXPECT_EQ(ZeroMemberCounter(db(), c.what, std::nullopt, operatorName()), 6);
        const auto after = counters();
        // Checked before the loop because value() gives an empty string for a missing card, which
        // would be harder to read as a lost member.
        ASSERT_EQ(after.size(), 6);
        for (auto it = before.begin(); it != before.end(); ++it)
            EXPECT_EQ(after.value(it.key()), zeroed(it.value(), c.positions))
                << c.allLog << " " << it.key().toStdString();
        EXPECT_EQ(
            logRows(),
            QStringList{QStringLiteral("2024-05-06 09:30:00|%1|%2").arg(operatorName(), QString::fromUtf8(c.allLog))});
        // Points write one history row per member, the other commands none, yet the log above gets
        // a single row for the whole run.
        EXPECT_EQ(count(QStringLiteral("hyjfinfo")), c.what == MemberCounter::Points ? 6 : 0);
        putBack(before);
    }
}

TEST_F(MemberZeroingTest, PointsRowsRecordWhatEachMemberLost)
{
    runQuery(db(), QStringLiteral("update hyxx set hyjf=125000 where hykh='A001'")); // 12.5
    runQuery(db(), QStringLiteral("update hyxx set hyjf=0 where hykh='A005'"));
    ZeroMemberCounter(db(), MemberCounter::Points, QStringLiteral("A001"), operatorName());
    ZeroMemberCounter(db(), MemberCounter::Points, QStringLiteral("A005"), operatorName());
    // The places stand for the stored change, the card and the remark. The change is negative and
    // in stored units, the remark positive and in points: 125000 gives -125000 in the row and 12.5
    // in the text.
    const QString row = QStringLiteral("2024-05-06 09:30:00|减少积分|%1|%2|") + operatorName() + QStringLiteral("|%3");
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select jfid, jflx, jf, hykh, czy, remark from hyjfinfo order by id")),
              (QStringList{row.arg(QStringLiteral("-125000"), QStringLiteral("A001"),
                                   QStringLiteral("会员《A001，O'Neil》积分清零，扣减【12.5】个积分")),
                           // No points: the row is still written, with 0.
                           row.arg(QStringLiteral("0"), QStringLiteral("A005"),
                                   QStringLiteral("会员《A005，王%五》积分清零，扣减【0】个积分"))}));

    // All members: one row each, the walk-in member and those with no points among them.
    runQuery(db(), QStringLiteral("delete from hyjfinfo"));
    // Gives the walk-in member 3 points. A001 and A005 are at 0 after the two runs above, while
    // A002 still has the one point added in SetUp and A003 has 100.5 plus 1, which is 101.5.
    runQuery(db(), QStringLiteral("update hyxx set hyjf=30000 where hykh='0000'"));
    ZeroMemberCounter(db(), MemberCounter::Points, std::nullopt, operatorName());
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select hykh, jf, remark from hyjfinfo order by id")),
              (QStringList{QStringLiteral("0000|-30000|会员《0000，无卡客户》积分清零，扣减【3】个积分"),
                           QStringLiteral("A001|0|会员《A001，O'Neil》积分清零，扣减【0】个积分"),
                           QStringLiteral("A002|-10000|会员《A002，100%_张》积分清零，扣减【1】个积分"),
                           QStringLiteral("A003|-1015000|会员《A003，张_三》积分清零，扣减【101.5】个积分"),
                           QStringLiteral("A004|-30000|会员《A004，李四》积分清零，扣减【3】个积分"),
                           QStringLiteral("A005|0|会员《A005，王%五》积分清零，扣减【0】个积分")}));
    // Only the history was cleared in between, so the log still has the rows for A001 and A005
    // besides the one for all members.
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 3);
}

TEST_F(MemberZeroingTest, WalkInAndCountCardsAreZeroedLikeAnyOther)
{
    // Gives the walk-in member a balance of 5, so that the zeroing has something to change.
    runQuery(db(), QStringLiteral("update hyxx set knye_cs=50000 where hykh='0000'"));
    ZeroMemberCounter(db(), MemberCounter::Balance, QStringLiteral("0000"), operatorName());
    // A002 is a lost count card: its uses left go to 0 all the same.
    ZeroMemberCounter(db(), MemberCounter::Balance, QStringLiteral("A002"), operatorName());
    EXPECT_EQ(value(QStringLiteral("select knye_cs from hyxx where hykh='0000'")).toLongLong(), 0);
    EXPECT_EQ(value(QStringLiteral("select knye_cs from hyxx where hykh='A002'")).toLongLong(), 0);
}

TEST_F(MemberZeroingTest, UnknownCardIsRefusedWithoutWriting)
{
    // An unknown card must end in a UserError, not in a return value of 0, and must leave neither
    // a log nor a history row.
    EXPECT_THROW(ZeroMemberCounter(db(), MemberCounter::Points, QStringLiteral("NONE"), operatorName()), UserError);
    EXPECT_EQ(count(QStringLiteral("rzinfo")) + count(QStringLiteral("hyjfinfo")), 0);
}

// Enough members for several chunks, the failure well past the first.
TEST_F(MemberZeroingTest, FailureAtAMemberOfALaterChunkKeepsEveryMember)
{
    // Prepared once and run again for each member with new values. Every counter a command clears
    // gets a value other than 0, so a partly kept change would show in the snapshot.
    QSqlQuery add = prepareQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm, hyzt, hyklx, hyjf, knye_cs, "
                                                      "ljxf, xfcs, ljczje, czcs) values (?, ?, '可用', '储值卡', "
                                                      "10000, 20000, 30000, 4, 50000, 6)"));
    // One transaction around the inserts spares the database a commit for each of the 4500 rows.
    execSql(db(), QStringLiteral("BEGIN"));
    for (int i = 1; i <= 4500; ++i) {
        // Padding to five digits gives M00001 to M04500, so the cards sort in number order. With
        // the six fixture members ahead of it, M04100 is the 4106th member and falls in the third
        // chunk of 2000.
        add.addBindValue(QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0')));
        add.addBindValue(QStringLiteral("会员%1").arg(i));
        execQuery(add);
    }
    execSql(db(), QStringLiteral("COMMIT"));
    const auto before = counters();
    const QStringList history = rowsOf(db(), QStringLiteral("select * from hyjfinfo"));

    for (const Case &c : Cases) {
        // The failure is placed at three different steps: changing a member, writing a member's
        // history row, and writing the log row.
        for (const char *trigger :
             {"BEFORE UPDATE ON main.hyxx WHEN old.hykh='M04100'",
              "BEFORE INSERT ON main.hyjfinfo WHEN new.hykh='M04100'", "BEFORE INSERT ON main.rzinfo"}) {
            // Only points write history. For the other commands this trigger would not fire, and
            // no error would be thrown.
            if (QByteArray(trigger).contains("hyjfinfo") && c.what != MemberCounter::Points)
                continue;
            // RAISE(ABORT) undoes just the failing statement by itself. The unchanged data checked
            // below therefore depends on the command rolling back its earlier chunks too.
            execSql(db(), QStringLiteral("CREATE TEMP TRIGGER injected %1 BEGIN SELECT RAISE(ABORT, 'injected "
                                         "failure'); END")
                              .arg(QLatin1String(trigger)));
            QList<qint64> reported;
            EXPECT_THROW(ZeroMemberCounter(db(), c.what, std::nullopt, operatorName(),
                                           [&](qint64 done, qint64) { reported << done; }),
                         DbError)
                << c.allLog << " " << trigger;
            // The trigger has to go before the next round creates one under the same name, and
            // before the successful run at the end.
            execSql(db(), QStringLiteral("DROP TRIGGER temp.injected"));
            // Compares all 4506 members at once, including those in chunks that had been reported
            // as done.
            EXPECT_EQ(counters(), before) << c.allLog << " " << trigger;
            EXPECT_EQ(rowsOf(db(), QStringLiteral("select * from hyjfinfo")), history);
            EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
            // Chunks before the failing one had been reported as done.
            if (QByteArray(trigger).contains("M04100")) {
                // The first call reports 0 before any chunk is finished. The third chunk holds the
                // failing member, so 4000 is the last number seen.
                EXPECT_EQ(reported, (QList<qint64>{0, 2000, 4000}));
            }
        }
    }

    // Then the whole run, reported chunk by chunk up to every member.
    QList<qint64> reported;
    qint64 total = 0;
    // Every failed run has left the counters as they were, so this one starts with recharge values
    // still to clear.
    EXPECT_EQ(ZeroMemberCounter(db(), MemberCounter::Recharge, std::nullopt, operatorName(),
                                [&](qint64 done, qint64 all) {
                                    reported << done;
                                    total = all;
                                }),
              4506);
    EXPECT_EQ(total, 4506);
    // The last chunk is a short one of 506 members, and the final report must equal the total and
    // not the next multiple of 2000.
    EXPECT_EQ(reported, (QList<qint64>{0, 2000, 4000, 4506}));
    EXPECT_EQ(value(QStringLiteral("select count(*) from hyxx where ljczje<>0 or czcs<>0")).toLongLong(), 0);
}

} // namespace

} // namespace memberzeroing_test
