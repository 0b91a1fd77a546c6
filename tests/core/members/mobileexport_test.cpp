/*
 * Exercises the export of members' mobile numbers from query to file, then the account texts and
 * two member views. MobileStatement turns a selection into SQL or a refusal, ReadMobiles fetches
 * the stored texts, MobileFileBytes trims and lays them out, and WriteMobileFile puts bytes on
 * disk; MobileFileFromStatement must reach the same bytes straight from the query. The plain tests
 * need no database, while the fixtures fill tables on top of what DbTest sets up. Amounts and
 * points are stored as integers scaled by 10000, so 125000 reads as 12.5.
 */
#include "core/members/memberaccount.h"
#include "core/members/mobileexport.h"
#include "core/util/errors.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <unistd.h>

namespace mobileexport_test
{

using namespace zv;
using namespace zv::members;
using zv::test::DbTest;

namespace
{

TEST(MobileFile, BothFormatsByteForByte)
{
    // The list mixes a padded number, a null string, a string of spaces and a repeated number, so
    // trimming, skipping and keeping duplicates are checked in one go.
    const QStringList mobiles = {QStringLiteral(" 13900000001 "), QString(), QStringLiteral("   "),
                                 QStringLiteral("13900000002"), QStringLiteral("13900000001")};
    // Blank numbers are skipped, duplicates stay, every number of format 0
    // is followed by ';' (the last too), lines end in CR LF.
    EXPECT_EQ(MobileFileBytes(mobiles, MobileFormat::Semicolons),
              QByteArray("13900000001;13900000002;13900000001;\r\n"));
    EXPECT_EQ(MobileFileBytes(mobiles, MobileFormat::OnePerLine),
              QByteArray("13900000001\r\n13900000002\r\n13900000001\r\n"));
    // With no numbers the formats differ: the semicolon line still gets its CR LF, while one
    // number per line yields zero bytes.
    EXPECT_EQ(MobileFileBytes({}, MobileFormat::Semicolons), QByteArray("\r\n"));
    EXPECT_EQ(MobileFileBytes({}, MobileFormat::OnePerLine), QByteArray());
    EXPECT_EQ(MobileFormatNames(), (QStringList{"用；分隔每个手机号码", "每个手机号码单独一行"}));
}

TEST(MobileFile, TxtAddedOnlyWhenMissing)
{
    // Only the end of the name counts, and letter case does not: "/tmp/a.TXT" stays as chosen, but
    // "/tmp/a.txt.bak" gains ".txt" because its ".txt" is not last.
    const struct {
        const char *chosen;
        const char *written;
    } cases[] = {
        {"/tmp/a", "/tmp/a.txt"},
        {"/tmp/a.txt", "/tmp/a.txt"},
        {"/tmp/a.TXT", "/tmp/a.TXT"},
        {"/tmp/a.csv", "/tmp/a.csv.txt"},
        {"/tmp/a.txt.bak", "/tmp/a.txt.bak.txt"},
        {"/tmp/手机号", "/tmp/手机号.txt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MobileFileName(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.written)) << c.chosen;
}

TEST(MobileFile, WriteReplacesAndAnUnwritableFolderKeepsWhatWasThere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.txt"));
    WriteMobileFile(path, QByteArray("old\r\n"));
    // The second text is one byte shorter than the first (4 against 5), so a write that failed to
    // cut off the old content would leave a stray byte behind.
    WriteMobileFile(path, QByteArray("1;\r\n"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("1;\r\n"));
    // The same QFile is opened again at the end of the test, which needs it closed here.
    f.close();

    // A folder that is not there, or a file standing where the folder should be.
    EXPECT_THROW(WriteMobileFile(dir.filePath(QStringLiteral("missing/m.txt")), QByteArray("1;\r\n")), UserError);
    EXPECT_THROW(WriteMobileFile(path + QStringLiteral("/m.txt"), QByteArray("1;\r\n")), UserError);

    // A read-only folder (the superuser writes anywhere, so only for others).
    if (::geteuid() != 0) {
        // Without the folder's write permission no entry can be created or renamed in it, though
        // an existing file could still be rewritten in place. Expecting a refusal therefore
        // requires a writer that creates something beside the target first.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        try {
            WriteMobileFile(path, QByteArray("2;\r\n"));
            // ADD_FAILURE lets the test run on, so the permissions below are restored even when
            // this check fails; a fatal assertion would leave the function before that.
            ADD_FAILURE() << "written into a read-only folder";
        } catch (const UserError &e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("m.txt"))) << e.text().toStdString();
        }
        // QTemporaryDir deletes its content when destroyed, which needs the write permission back.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("1;\r\n"));
}

// Fixture with seven members whose numbers, birthdays and points each sit on an edge of some
// selection.
class MobileExport : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The member row that DbTest already provides gets no mobile and no points, so it adds
        // nothing to the expected bytes.
        runQuery(db(), QStringLiteral("update hyxx set mobile='', hyjf=0"));
        const struct {
            const char *card, *mobile, *birthday;
            qint64 hyjf;
        } members[] = {
            {"A1", "13900000001", "1990-03-15", 1000000},  // 100 points, birthday today
            {"A2", "13900000002", "2000-03-16", 125000},   // 12.5
            {"A3", "", "1985-03-15", -10000},              // no mobile
            {"A4", " 13900000004 ", "", 0},                // no birthday
            {"A5", "13900000005", "03-15", 5000},          // only month and day
            {"A'6", "13900000001", "2001-03-15", 1000000}, // the same mobile again
            {"A7",
             "\u3000"
             "13900000007\t",
             "", 50000}, // an ideographic space and a tab around it
        };
        // The values are bound, so the quote in A'6 needs no escaping; the card number serves as
        // the name too.
        for (const auto &m : members)
            runQuery(db(),
                     QStringLiteral("insert into hyxx (hykh, hyxm, hyzt, hyklx, hykjb, mobile, birthday, hyjf) "
                                    "values (?, ?, '可用', '折扣卡', '无卡客户', ?, ?, ?)"),
                     {QString::fromUtf8(m.card), QString::fromUtf8(m.card), QString::fromUtf8(m.mobile),
                      QString::fromUtf8(m.birthday), m.hyjf});
    }
    // Runs one selection as of 15 March 2024 and returns its semicolon format, after checking that
    // both ways of producing the file agree in both formats.
    QByteArray bytes(members::MobileSelection selection, const QString &comparison = {}, const QString &value = {})
    {
        const criteria::SqlText statement =
            zv::test::passed(MobileStatement(selection, QDate(2024, 3, 15), comparison, value));
        const QStringList mobiles = ReadMobiles(db(), statement);
        // The direct reading gives the very bytes of the texts read one by one.
        for (MobileFormat f : {MobileFormat::Semicolons, MobileFormat::OnePerLine}) {
            EXPECT_EQ(MobileFileFromStatement(db(), statement, f), MobileFileBytes(mobiles, f));
        }
        return MobileFileBytes(mobiles, MobileFormat::Semicolons);
    }
};

TEST_F(MobileExport, EachOption)
{
    using S = members::MobileSelection;
    // Numbers follow the order of insertion. A3 has none and drops out, A'6 repeats A1's, and A7
    // loses its ideographic space and tab.
    EXPECT_EQ(bytes(S::All),
              QByteArray("13900000001;13900000002;13900000004;13900000005;13900000001;13900000007;\r\n"));
    // The stored birthday ends in today's month and day.
    EXPECT_EQ(bytes(S::BirthdayToday), QByteArray("13900000001;13900000005;13900000001;\r\n"));
    EXPECT_EQ(bytes(S::NoPoints), QByteArray("13900000004;\r\n"));
    // The typed 100 is compared in points, not in stored units: A1 and A'6 hold 1000000, which is
    // exactly 100, so ">=" takes them.
    EXPECT_EQ(bytes(S::Points, QStringLiteral(">="), QStringLiteral("100")),
              QByteArray("13900000001;13900000001;\r\n"));
    EXPECT_EQ(bytes(S::Points, QStringLiteral("="), QStringLiteral("12.5")), QByteArray("13900000002;\r\n"));
    // A4 has 0 points and A5 has 0.5. A3, at -1, is below 1 as well but has no mobile to export.
    EXPECT_EQ(bytes(S::Points, QStringLiteral("<"), QStringLiteral("1")), QByteArray("13900000004;13900000005;\r\n"));

    // A missing comparison, a missing value and a value that is not a number each have their own
    // message, and no statement is built for them.
    const struct {
        const char *comparison, *value, *text;
    } refusals[] = {
        {"", "1", "请选择积分筛选条件！"},
        {">", "", "请输入积分数值！"},
        {">", "1 or 1=1", "输入的数据不合法！请检查。"},
    };
    for (const auto &r : refusals) {
        const auto built =
            MobileStatement(S::Points, QDate(2024, 3, 15), QString::fromUtf8(r.comparison), QString::fromUtf8(r.value));
        // The refusal is dereferenced next, so the test has to stop here if there is none.
        ASSERT_TRUE(built.refused()) << r.value;
        EXPECT_EQ(built.refusal->text, QString::fromUtf8(r.text));
        EXPECT_EQ(built.refusal->caption, QStringLiteral("提醒"));
    }
}

TEST_F(MobileExport, ProgressReachesTheEnd)
{
    QList<int> steps;
    const QStringList all =
        ReadMobiles(db(), zv::test::passed(MobileStatement(members::MobileSelection::All, QDate(2024, 3, 15))),
                    [&](int p) { steps << p; });
    // Seven members plus the row from DbTest: ReadMobiles returns blank numbers too, and they are
    // dropped only when the bytes are laid out.
    EXPECT_EQ(all.size(), 8);
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.first(), 0);
    EXPECT_EQ(steps.last(), 100);
}

// ---------------------------------------------------------------- account and views

TEST(MemberAccountTexts, ByCardKind)
{
    // The raw amounts check the scaling and the trimming of zeros: 1000000 shows as 100, 125000 as
    // 12.5, and 123456 keeps all four decimals as 12.3456.
    MemberRecord m;
    m.hykh = QStringLiteral("A1");
    m.hyklx = QStringLiteral("折扣卡");
    m.knye_cs = Currency::fromRaw(125000);
    m.ljxf = Currency::fromRaw(1000000);
    m.ljczje = Currency::fromRaw(0);
    m.czcs = 2;
    m.xfcs = 7;
    m.hyjf = Currency::fromRaw(123456);
    MemberAccountTexts t = MemberAccount(m);
    // A discount card shows its balance column under the balance caption, in yuan.
    EXPECT_EQ(t.balanceCaption, QStringLiteral("卡内余额："));
    EXPECT_EQ(t.balance, QStringLiteral("12.5元"));
    EXPECT_EQ(t.ljxf, QStringLiteral("100元"));
    EXPECT_EQ(t.ljczje, QStringLiteral("0元"));
    EXPECT_EQ(t.czcs, QStringLiteral("2次"));
    EXPECT_EQ(t.xfcs, QStringLiteral("7次"));
    EXPECT_EQ(t.hyjf, QStringLiteral("12.3456分"));
    // A count card uses the same knye_cs field for its remaining visits, so only hyklx decides the
    // caption and the unit.
    m.hyklx = QStringLiteral("计次卡");
    m.knye_cs = Currency::fromInt(3);
    t = MemberAccount(m);
    EXPECT_EQ(t.balanceCaption, QStringLiteral("剩余次数："));
    EXPECT_EQ(t.balance, QStringLiteral("3次"));
    // knye_cs is left at 3 on purpose: the same value now reads as yuan.
    m.hyklx = QStringLiteral("储值卡");
    t = MemberAccount(m);
    EXPECT_EQ(t.balanceCaption, QStringLiteral("卡内余额："));
    EXPECT_EQ(t.balance, QStringLiteral("3元"));
}

class MemberViews : public DbTest
{
};

TEST_F(MemberViews, PointsHistoryOfOneCardNewestFirstAndCardFees)
{
    runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm, hyklx) values ('B''1', 'O''Neil', '储值卡')"));
    runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm, hyklx) values ('B%1', '其他', '折扣卡')"));
    // The rows get ids 1 to 4 in this order. Id 2 belongs to B%1 and must stay out, while b'1 with
    // id 4 counts as the same card as B'1.
    for (const char *card : {"B'1", "B%1", "B'1", "b'1"})
        runQuery(db(),
                 QStringLiteral("insert into hyjfinfo (jfid, jflx, jf, hykh, czy, remark) values "
                                "('2024-03-15 10:00:00', '增加积分', 125000, ?, '甲', '')"),
                 {QString::fromUtf8(card)});
    const criteria::SqlText s = MemberPointsHistory(QStringLiteral("B'1"));
    QSqlQuery q = prepareQuery(db(), s.sql);
    for (const QVariant &v : s.binds)
        q.addBindValue(v);
    execQuery(q);
    QList<qint64> ids;
    while (q.next()) {
        ids << q.value(QStringLiteral("id")).toLongLong();
        EXPECT_EQ(q.value(QStringLiteral("hyxm")).toString(), QStringLiteral("O'Neil"));
        EXPECT_EQ(q.value(QStringLiteral("hyklx")).toString(), QStringLiteral("储值卡"));
    }
    // Card numbers ignore letter case, as everywhere.
    EXPECT_EQ(ids, (QList<qint64>{4, 3, 1}));

    // Ids 1 and 3 are card fees; id 2 is income of another kind (szxm) and must not be listed.
    runQuery(db(), QStringLiteral("insert into szjl (szid, szxm, szlx, srje, czy, bz) values "
                                  "('2024-03-15 10:00:00', '会员卡工本费', '收入', 0, '甲', '换卡'),"
                                  "('2024-03-15 11:00:00', '其它', '收入', 10000, '甲', ''),"
                                  "('2024-03-16 09:00:00', '会员卡工本费', '收入', 50000, '乙', '')"));
    const criteria::SqlText fees = criteria::compose(CardFeeList(), {});
    QSqlQuery f = prepareQuery(db(), fees.sql);
    for (const QVariant &v : fees.binds)
        f.addBindValue(v);
    execQuery(f);
    QList<qint64> feeIds;
    while (f.next())
        feeIds << f.value(QStringLiteral("id")).toLongLong();
    // Entries of 0 (a card change) are listed too.
    EXPECT_EQ(feeIds, (QList<qint64>{3, 1}));
}

} // namespace

} // namespace mobileexport_test
