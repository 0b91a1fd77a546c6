/*
 * Deletes members through DeleteMemberCascade and checks the rows that go, the log entry in rzinfo
 * and the photo file. The database part succeeds or fails as a whole, and the photo is still there
 * when one of its statements fails. A photo that cannot be removed does not bring the rows back;
 * the result reports it instead. Cards that may not be deleted or do not exist raise UserError, a
 * failing statement raises DbError. SetUp fills the tables for three cards, and the tests compare
 * what is left.
 */
#include "core/members/memberdeletion.h"
#include "core/members/memberphoto.h"
#include "core/util/clock.h"
#include "core/util/errors.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace memberdeletion_test
{

using namespace zv;
using namespace zv::members;
using zv::test::DbTest;
using zv::test::rowsOf;

namespace
{

// A member with every kind of history, a transfer partner and a second
// member whose rows must not be touched; names hold ', % and _.
class MemberDeletionTest : public DbTest
{
protected:
    void SetUp() override
    {
        // The database must exist before the rows below go in, and the fixed clock makes the time
        // in the log entry predictable.
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 30, 0)));
        member("A001", "O'Neil_100%", 1500000);
        member("B002", "李_四%", 20000);
        member("a%_1", "张'三", 0); // a card the LIKE wildcards would match

        // The card is part of the xfid, so the three purchases get different ids. Each card gets
        // one row per table here, which the counts of 1 further down rely on.
        for (const char *card : {"A001", "B002", "a%_1"}) {
            const QString c = QString::fromLatin1(card);
            runQuery(db(),
                     QStringLiteral("insert into xfxx (xfid, hykh, xfje, xfrq, czy) values (?, ?, 100000, "
                                    "'2024-05-01 10:00:00', '系统管理员')"),
                     {QStringLiteral("XF202405010001-") + c, c});
            runQuery(db(),
                     QStringLiteral("insert into xfsp (xfid, hykh, spid, spmc, sl, hjje) values (?, ?, 'G1', "
                                    "'可乐', 2, 100000)"),
                     {QStringLiteral("XF202405010001-") + c, c});
            runQuery(db(),
                     QStringLiteral("insert into chongzhi (czid, hykh, czje, sjczje, czy, bz) values "
                                    "('2024-05-02 10:00:00', ?, 500000, 500000, '系统管理员', '充值')"),
                     {c});
            runQuery(db(),
                     QStringLiteral("insert into jifen (jfid, hykh, spid, spmc, jf, sl, zjf, czy) values "
                                    "('2024-05-03 10:00:00', ?, 'L1', '雨伞', 100000, 1, 100000, '系统管理员')"),
                     {c});
            runQuery(db(),
                     QStringLiteral("insert into hyjfinfo (jfid, jflx, jf, hykh, czy, remark) values "
                                    "('2024-05-01 10:00:00', '增加积分', 100000, ?, '系统管理员', '消费')"),
                     {c});
            runQuery(db(), QStringLiteral("insert into sjtx (hykh, txnr) values (?, '生日')"), {c});
        }
        // A transfer from A001 to B002 books one row under each card.
        runQuery(db(), QStringLiteral("insert into chongzhi (czid, hykh, czje, sjczje, czy, bz) values "
                                      "('2024-05-04 10:00:00', 'A001', -200000, -200000, '系统管理员', "
                                      "'转帐给B002')"));
        runQuery(db(), QStringLiteral("insert into chongzhi (czid, hykh, czje, sjczje, czy, bz) values "
                                      "('2024-05-04 10:00:00', 'B002', 200000, 200000, '系统管理员', "
                                      "'由A001转入')"));
        // The card fee of A001's issue: income that stays in the books.
        runQuery(db(), QStringLiteral("insert into szjl (szid, szxm, szlx, srje, czy, bz) values "
                                      "('2024-01-01 08:00:00', '会员卡工本费', '收入', 100000, '系统管理员', "
                                      "'新增会员《A001》')"));
        // The stock must stay at 40 even when the purchase of 2 is deleted.
        runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, kcsl, cbj) values ('G1', '可乐', 40, 25000)"));
        writePhoto("A001");
        writePhoto("B002");
    }
    void TearDown() override
    {
        // The fixed time is static state and would otherwise carry over to later tests in the same
        // process.
        Clock::reset();
        DbTest::TearDown();
    }

    void member(const char *card, const char *name, qint64 points)
    {
        runQuery(db(),
                 QStringLiteral("insert into hyxx (hykh, hyxm, hyzt, hyklx, hykjb, hyjf, knye_cs, ljxf, xfcs) "
                                "values (?, ?, '可用', '储值卡', '无卡客户', ?, 300000, 100000, 1)"),
                 {QString::fromLatin1(card), QString::fromUtf8(name), points});
    }
    QString photo(const char *card) const { return MemberPhotoPath(folder(), QString::fromLatin1(card)); }
    // mkpath comes first because opening a file does not create its folder. A failed ASSERT ends
    // just this helper, and SetUp goes on. The content does not matter, since the tests ask only
    // whether the file exists.
    void writePhoto(const char *card)
    {
        QDir().mkpath(MemberPhotoFolder(folder()));
        QFile f(photo(card));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xFF\xD8 jpeg");
    }
    // Every table the deletion could touch, as text.
    QStringList everything() const
    {
        // Builds one string per table, starting with the table's name, so a mismatch shows where
        // it is. rzinfo is in the list, so a log entry left by a failed deletion shows up too.
        QStringList all;
        for (const char *table :
             {"hyxx", "xfxx", "xfsp", "chongzhi", "jifen", "hyjfinfo", "sjtx", "szjl", "kcxx", "rzinfo"})
            all << QString::fromLatin1(table) + QStringLiteral(": ") +
                       rowsOf(db(), QStringLiteral("select * from %1 order by 1").arg(QLatin1String(table)))
                           .join(QLatin1Char(';'));
        return all;
    }
    // A table name cannot be a bound parameter and is put into the text. The card is bound and
    // compared with =, so a%_1 counts just its own rows.
    qint64 rowsOfCard(const char *table, const char *card) const
    {
        return value(QStringLiteral("select count(*) from %1 where hykh=?").arg(QLatin1String(table)),
                     {QString::fromLatin1(card)})
            .toLongLong();
    }
};

TEST_F(MemberDeletionTest, DeletesTheMemberWithItsHistoryAndKeepsTheRest)
{
    const QStringList stock = rowsOf(db(), QStringLiteral("select * from kcxx"));
    const QStringList fees = rowsOf(db(), QStringLiteral("select * from szjl"));
    const QStringList partner = rowsOf(db(), QStringLiteral("select * from hyxx where hykh='B002'"));

    const MemberDeletion done = DeleteMemberCascade(db(), QStringLiteral("A001"), operatorName(), folder());
    EXPECT_EQ(done.hyxm, QStringLiteral("O'Neil_100%"));
    EXPECT_TRUE(done.photoProblem.isEmpty());

    for (const char *table : {"hyxx", "xfxx", "xfsp", "chongzhi", "jifen", "hyjfinfo"})
        EXPECT_EQ(rowsOfCard(table, "A001"), 0) << table;
    // The reminders stay with the card number; the others' rows are untouched.
    EXPECT_EQ(rowsOfCard("sjtx", "A001"), 1);
    // chongzhi is missing from this list because B002 has two rows there.
    for (const char *card : {"B002", "a%_1"}) {
        for (const char *table : {"hyxx", "xfxx", "xfsp", "jifen", "hyjfinfo", "sjtx"})
            EXPECT_EQ(rowsOfCard(table, card), 1) << table << " " << card;
    }
    // The partner keeps the transfer it received, and its balance: nothing is reversed.
    EXPECT_EQ(rowsOfCard("chongzhi", "B002"), 2);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select * from hyxx where hykh='B002'")), partner);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select * from kcxx")), stock);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select * from szjl")), fees);

    // The log keeps the member's name, not the card. The % in O'Neil_100% stays as it is, because
    // arg() replaces a % followed by a digit.
    EXPECT_EQ(
        rowsOf(db(), QStringLiteral("select rzsj, sj_date, czy, rzsx from rzinfo")),
        QStringList{
            QStringLiteral("2024-05-06 09:30:00|2024-05-06|%1|删除了会员〖O'Neil_100%〗资料").arg(operatorName())});
    EXPECT_FALSE(QFile::exists(photo("A001")));
    EXPECT_TRUE(QFile::exists(photo("B002")));
}

TEST_F(MemberDeletionTest, MemberWithoutHistoryOrPhotoIsDeletedAndLogged)
{
    // C003 has a row in hyxx and nowhere else, so the history deletions find nothing, which must
    // not count as a failure.
    member("C003", "王五", 0);
    EXPECT_TRUE(DeleteMemberCascade(db(), QStringLiteral("C003"), operatorName(), folder()).photoProblem.isEmpty());
    EXPECT_EQ(rowsOfCard("hyxx", "C003"), 0);
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 1);
    EXPECT_EQ(count(QStringLiteral("xfxx")), 3);

    // Without a photo folder at all there is nothing to remove either.
    QDir(MemberPhotoFolder(folder())).removeRecursively();
    EXPECT_TRUE(DeleteMemberCascade(db(), QStringLiteral("B002"), operatorName(), folder()).photoProblem.isEmpty());
    EXPECT_EQ(rowsOfCard("hyxx", "B002"), 0);
}

TEST_F(MemberDeletionTest, WildcardsInTheCardNumberDeleteOnlyThatCard)
{
    // As a case-insensitive LIKE pattern, a%_1 also matches A001: a, then 0 for the %, 0 for the
    // _, then 1.
    DeleteMemberCascade(db(), QStringLiteral("a%_1"), operatorName(), folder());
    EXPECT_EQ(rowsOfCard("xfsp", "a%_1"), 0);
    EXPECT_EQ(rowsOfCard("xfsp", "A001"), 1);
    EXPECT_EQ(rowsOfCard("hyxx", "A001"), 1);
}

TEST_F(MemberDeletionTest, FailureAtAnyStepKeepsEveryRowAndThePhoto)
{
    const QStringList before = everything();
    const struct {
        const char *event;
        const char *table;
    } steps[] = {{"DELETE", "chongzhi"}, {"DELETE", "hyjfinfo"}, {"DELETE", "jifen"}, {"DELETE", "xfsp"},
                 {"DELETE", "xfxx"},     {"INSERT", "rzinfo"},   {"DELETE", "hyxx"}};
    for (const auto &step : steps) {
        // The trigger fires once per row, so a DELETE step fails only because SetUp gave A001 a
        // row in that table. The rounds need no cleanup in between, since a deletion rolled back
        // leaves the state that the next one starts from.
        execSql(db(), QStringLiteral("CREATE TEMP TRIGGER injected BEFORE %1 ON main.%2 BEGIN SELECT "
                                     "RAISE(ABORT, 'injected failure'); END")
                          .arg(QLatin1String(step.event), QLatin1String(step.table)));
        EXPECT_THROW(DeleteMemberCascade(db(), QStringLiteral("A001"), operatorName(), folder()), DbError)
            << step.table;
        // The next round reuses the name, and the deletion after the loop has to run without the
        // trigger.
        execSql(db(), QStringLiteral("DROP TRIGGER temp.injected"));
        EXPECT_EQ(everything(), before) << step.table;
        // The photo must outlive a failed deletion, as a removed file cannot be rolled back with
        // the rows.
        EXPECT_TRUE(QFile::exists(photo("A001"))) << step.table;
    }
    // Nothing was left open: the deletion still runs afterwards.
    DeleteMemberCascade(db(), QStringLiteral("A001"), operatorName(), folder());
    EXPECT_EQ(rowsOfCard("hyxx", "A001"), 0);
}

TEST_F(MemberDeletionTest, APhotoThatCannotBeRemovedIsReportedAfterTheRowsAreGone)
{
    // A folder in the photo's place cannot be removed as a file.
    QFile::remove(photo("A001"));
    QDir().mkpath(photo("A001") + QStringLiteral("/inside"));
    const MemberDeletion done = DeleteMemberCascade(db(), QStringLiteral("A001"), operatorName(), folder());
    // The problem comes back as text, not as an exception, so the caller can tell that the member
    // itself is deleted.
    EXPECT_TRUE(done.photoProblem.contains(QStringLiteral("删除失败"))) << done.photoProblem.toStdString();
    EXPECT_EQ(rowsOfCard("hyxx", "A001"), 0);
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 1);
}

TEST_F(MemberDeletionTest, WalkInMemberAndMissingCardsAreRefused)
{
    // The walk-in customer is known by its name, whatever card it holds.
    runQuery(db(), QStringLiteral("update hyxx set hykh='9999' where hyxm='无卡客户'"));
    // The purchase gives the refused card some history, so the comparison at the end shows that
    // this stays too.
    runQuery(db(), QStringLiteral("insert into xfxx (xfid, hykh) values ('XF1', '9999')"));
    const QStringList before = everything();
    try {
        DeleteMemberCascade(db(), QStringLiteral("9999"), operatorName(), folder());
        // Reached when nothing was thrown. The try block stands in for EXPECT_THROW so that the
        // message can be read.
        ADD_FAILURE() << "walk-in member deleted";
    } catch (const UserError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("“无卡客户”是系统默认客户，不能删除！"));
    }
    EXPECT_THROW(DeleteMemberCascade(db(), QStringLiteral("NONE"), operatorName(), folder()), UserError);
    // everything() covers rzinfo, so this also shows that a refusal writes no log entry.
    EXPECT_EQ(everything(), before);
}

} // namespace

} // namespace memberdeletion_test
