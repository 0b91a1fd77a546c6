/*
 * Exercises the member card services against a small seeded database: look-up, status changes,
 * loss reports, card changes and balance transfers. The fixture stores members of several kinds
 * and statuses, fixes the clock, and offers helpers that read columns, log rows and whole-table
 * snapshots or make a chosen write fail. Most tests walk a table of cases, call a service, then
 * compare both its result and the stored rows with what is expected. Failure tests take a
 * snapshot, install a trigger that aborts one write, and require the snapshot to be unchanged
 * afterwards. Balances, fees and points are stored as integers counting ten-thousandths, so
 * 1005000 reads as 100.5.
 */
#include "core/members/cardchange.h"
#include "core/members/cardstatus.h"
#include "core/members/cardtransfer.h"
#include "core/members/memberphoto.h"
#include "core/util/clock.h"
#include "core/util/errors.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "core/util/zvdata.h"
#include "dbfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace cardservices_test
{

using namespace zv;
using namespace zv::members;
using zv::test::DbTest;
using zv::test::rowsOf;

namespace
{

using Icon = RefusalIcon;

// A few members of every kind and status; names, initials and passwords
// holding ', % and _.
class CardServices : public DbTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because add() below writes through db().
        DbTest::SetUp();
        // Log rows and booking ids carry the current time, so a fixed clock lets the tests compare
        // them as whole strings. The value must agree with Now.
        Clock::setFixed(QDateTime(QDate(2024, 3, 8), QTime(14, 5, 9)));
        // The order of the inserts matters: where several members match what was typed, the
        // look-up tests expect the one added first. The balance is 1005000 / 10000 = 100.5, a
        // figure the transfer tests reuse as their limit.
        add("S1", "O'Neil", "ON", "储值卡", "可用", 1005000, "p'w%_");
        add("S2", "张_三", "ZS", "储值卡", "可用", 20000, "");
        add("S3", "李%四", "ZS", "储值卡", "挂失", 30000, "");
        add("S4", "王五", "WW", "储值卡", "停用", 40000, "");
        add("C1", "计次", "JC", "计次卡", "可用", 100000, "cc");
        // The trailing argument gives points of 125000, shown as 12.5. The balance stays 0, so a
        // label that took the wrong column for a discount card would show.
        add("D1", "折扣", "ZK", "折扣卡", "可用", 0, "", 125000);
        add("D2", "折扣停", "ZKT", "折扣卡", "停用", 0, "");
        add("D3", "折扣失", "ZKS", "折扣卡", "挂失", 0, "");
        // Card number of one member equal to the initials of an earlier one.
        add("WW", "卡号WW", "KH", "储值卡", "可用", 0, "");
    }

    void add(const char *card, const char *name, const char *pyjm, const char *kind, const char *status, qint64 knye,
             const char *pass, qint64 hyjf = 0)
    {
        // The member's data is bound rather than pasted into the statement, so quotes, % and _
        // arrive in the table exactly as given. The last column gets the same nonzero 123400 for
        // each member, which lets the transfer test see that this total is left alone.
        runQuery(db(),
                 QStringLiteral("insert into hyxx (hykh, hyxm, pyjm, hyklx, hyzt, hykjb, knye_cs, hypass, hyjf, ljxf) "
                                "values (?, ?, ?, ?, ?, '普通会员', ?, ?, ?, 123400)"),
                 {QString::fromUtf8(card), QString::fromUtf8(name), QString::fromUtf8(pyjm), QString::fromUtf8(kind),
                  QString::fromUtf8(status), knye, QString::fromUtf8(pass), hyjf});
    }
    QString col(const QString &card, const char *column) const
    {
        // A column name cannot be bound as a parameter, so it is put into the statement text and
        // callers pass fixed names only. The card number is bound, which is why numbers such as
        // N'%_1 work here.
        return value(QStringLiteral("select %1 from hyxx where hykh=?").arg(QLatin1String(column)), {card}).toString();
    }
    // Ordered by id, so the rows come in the order they were written. Each row is one string with
    // its columns joined by "|", the form the expectations are written in.
    QStringList log() const { return rowsOf(db(), QStringLiteral("select rzsj, czy, rzsx from rzinfo order by id")); }
    // Everything the card services may write.
    QStringList everything() const
    {
        // The rows of the four tables are joined into one list in a fixed order, so two snapshots
        // can be compared with a single equality. A changed, added or removed row in one of them
        // makes the lists differ.
        QStringList all;
        for (const char *sql : {"select * from hyxx order by id", "select * from rzinfo order by id",
                                "select * from szjl order by id", "select * from chongzhi order by id"})
            all << rowsOf(db(), QString::fromLatin1(sql));
        return all;
    }
    void inject(const char *event, const char *table)
    {
        // A temporary trigger belongs to this connection and is not stored in the database file.
        // RAISE(ABORT) undoes just the statement that fired it and leaves an open transaction
        // open, so writes made earlier by the service disappear only if the service itself rolls
        // back. That is what the failure tests measure.
        execSql(db(), QStringLiteral("CREATE TEMP TRIGGER injected BEFORE %1 ON main.%2 BEGIN SELECT "
                                     "RAISE(ABORT, 'injected failure'); END")
                          .arg(QLatin1String(event), QLatin1String(table)));
    }
    // The trigger name is fixed, so each inject() needs its uninject() before the next one. It
    // also has to go before the test makes further writes to that table.
    void uninject() { execSql(db(), QStringLiteral("DROP TRIGGER temp.injected")); }
    // The same moment SetUp() fixes, in the text form the services store.
    const QString Now = QStringLiteral("2024-03-08 14:05:09");
};

// ---------------------------------------------------------------- look-up

TEST_F(CardServices, LookupByCardOrInitialsTakesTheFirstMember)
{
    struct Case {
        const char *typed;
        const char *card; // nullptr: refused
        const char *message;
    };
    // The last two cases guard how the typed text reaches the query. Read as a pattern, "S%" would
    // match S1, and pasted into the statement, "S'%_" would end the string early. Both must simply
    // find nobody.
    const Case cases[] = {
        {"S2", "S2", nullptr},
        {" s2 ", "S2", nullptr}, // trimmed, letter case aside
        {"ZS", "S2", nullptr},   // two members share the initials: the first
        {"WW", "S4", nullptr},   // initials of S4 come before the card WW
        {"KH", "WW", nullptr},
        {"", nullptr, "请输入会员卡号或拼音简码！"},
        {"   ", nullptr, "请输入会员卡号或拼音简码！"},
        {"9999", nullptr, "没有该会员资料！请检查。"},
        {"S'%_", nullptr, "没有该会员资料！请检查。"},
        {"S%", nullptr, "没有该会员资料！请检查。"},
    };
    for (const Case &c : cases) {
        // The trace names the typed text in a failure message, since all cases share the same
        // assertions.
        SCOPED_TRACE(c.typed);
        const CardLookup found = FindMemberByCardOrPinyin(db(), QString::fromUtf8(c.typed));
        if (c.card) {
            // A fatal assertion, because the lines below dereference the member. The result holds
            // either a member or a refusal, so each branch also checks that the other one is
            // absent.
            ASSERT_TRUE(found.member);
            EXPECT_FALSE(found.refusal);
            EXPECT_EQ(found.member->hykh, QString::fromUtf8(c.card));
        } else {
            ASSERT_TRUE(found.refusal);
            EXPECT_FALSE(found.member);
            EXPECT_EQ(found.refusal->text, QString::fromUtf8(c.message));
            EXPECT_EQ(found.refusal->icon, Icon::Information);
            EXPECT_EQ(found.refusal->field, CardField::Card);
        }
    }
}

// The look-up keeps its statement per connection: it must still find the
// members of the file open now after the connection was closed, opened again
// or replaced, never those of another connection, and it must leave nothing
// running that would hold the file (VACUUM refuses to run beside a statement).
TEST_F(CardServices, LookupFollowsTheConnectionItIsGiven)
{
    // Returns an empty string for a refusal, so a look-up that finds nobody can be compared like a
    // card number.
    const auto card = [](const QSqlDatabase &on, const char *typed) {
        const CardLookup found = FindMemberByCardOrPinyin(on, QString::fromUtf8(typed));
        return found.member ? found.member->hykh : QString();
    };
    // This first look-up makes the connection's statement exist before the connection is closed
    // below. The VACUUM after it succeeds only if the look-up has finished its statement.
    ASSERT_EQ(card(db(), "ZS"), QStringLiteral("S2"));
    execSql(db(), QStringLiteral("VACUUM"));

    // Closing and connecting again invalidates what was prepared before, so the same look-up must
    // work with a fresh statement.
    dm().disconnect();
    dm().connect();
    EXPECT_EQ(card(db(), "ZS"), QStringLiteral("S2"));

    reopen();
    EXPECT_EQ(card(db(), "S2"), QStringLiteral("S2"));

    // Another shop open beside this one: each connection finds its own members.
    QTemporaryDir otherDir;
    ASSERT_TRUE(otherDir.isValid());
    TDM other(otherDir.path());
    // T1 gets the initials ZS, which S2 has in the first database. A statement used on the wrong
    // connection would therefore still find somebody, but the wrong card.
    runQuery(other.ADOC1(), QStringLiteral("insert into hyxx (hykh, hyxm, pyjm, hyzt, hyklx) values "
                                           "('T1', '他人', 'ZS', '可用', '折扣卡')"));
    // The calls alternate between the connections, so remembering only the most recent one is not
    // enough. S2 exists in the first database alone and must not be found through the other.
    EXPECT_EQ(card(other.ADOC1(), "ZS"), QStringLiteral("T1"));
    EXPECT_EQ(card(db(), "ZS"), QStringLiteral("S2"));
    EXPECT_EQ(card(other.ADOC1(), "S2"), QString());
    execSql(db(), QStringLiteral("VACUUM"));
    execSql(other.ADOC1(), QStringLiteral("VACUUM"));
}

TEST_F(CardServices, ValueLabelFollowsTheCardKind)
{
    // The loaded member is dereferenced unchecked, so this helper is only for cards SetUp() has
    // stored.
    const auto label = [&](const char *card) { return CardValueFor(*LoadMember(db(), QString::fromUtf8(card))); };
    EXPECT_EQ(label("S1").caption, QStringLiteral("卡内余额："));
    // The raw values are divided by 10000 and trailing zeros are dropped: 1005000 gives 100.5, the
    // count card's 100000 gives 10, and the discount card's points of 125000 give 12.5.
    EXPECT_EQ(label("S1").value, QStringLiteral("100.5"));
    EXPECT_EQ(label("C1").caption, QStringLiteral("剩余次数："));
    EXPECT_EQ(label("C1").value, QStringLiteral("10"));
    EXPECT_EQ(label("D1").caption, QStringLiteral("会员积分："));
    EXPECT_EQ(label("D1").value, QStringLiteral("12.5"));
}

// ---------------------------------------------------------------- status

TEST_F(CardServices, StatusTransitionsOfEveryStateAndChoice)
{
    struct Case {
        const char *current;
        const char *choice;
        const char *stored;  // nullptr: refused
        const char *refusal; // the refusal's text
    };
    // Three current states times four choices make twelve cases, so no combination is left out.
    // The stored status differs from the choice in one accepted case: cancelling a loss stores 可用.
    const Case cases[] = {
        {"可用", "挂失", "挂失", nullptr},
        {"可用", "解除挂失", nullptr, "该会员状态已经是“可用”状态下，不能解除挂失！"},
        {"可用", "停用", "停用", nullptr},
        {"可用", "可用", nullptr, "该会员状态已经是“可用”状态下！"},
        {"停用", "挂失", "挂失", nullptr},
        {"停用", "解除挂失", nullptr, "该会员状态已经是“停用”状态下，不能解除挂失！"},
        {"停用", "停用", nullptr, "该会员状态已经是“停用”状态下！"},
        {"停用", "可用", "可用", nullptr},
        {"挂失", "挂失", nullptr, "该会员状态已经是“挂失”状态下！"},
        {"挂失", "解除挂失", "可用", nullptr},
        {"挂失", "停用", "停用", nullptr},
        {"挂失", "可用", "可用", nullptr},
    };
    const QString card = QStringLiteral("S2");
    for (const Case &c : cases) {
        const QString current = QString::fromUtf8(c.current);
        const QString choice = QString::fromUtf8(c.choice);
        SCOPED_TRACE((current + QLatin1String(" -> ") + choice).toStdString());
        // The state is written directly and the log emptied, so each case starts from its own
        // state whatever the one before did. The same member can then serve for all of them.
        runQuery(db(), QStringLiteral("update hyxx set hyzt=? where hykh=?"), {current, card});
        runQuery(db(), QStringLiteral("delete from rzinfo"));
        // The rule is asked twice: once on its own with the status passed in, once through the
        // save, which works from the stored row. Both must agree. The operator name holds a quote
        // to show that it reaches the log intact.
        const auto checked = CheckStatusChange(card, current, choice);
        const StatusResult r = SetMemberStatus(db(), card, choice, QStringLiteral("O'Neil"));
        if (c.stored) {
            EXPECT_FALSE(checked);
            ASSERT_TRUE(r.saved());
            EXPECT_EQ(r.stored, QString::fromUtf8(c.stored));
            EXPECT_EQ(col(card, "hyzt"), QString::fromUtf8(c.stored));
            // The log names the choice, so a cancelled loss reads "解除挂失".
            EXPECT_EQ(log(), QStringList{Now + QStringLiteral("|O'Neil|会员〖张_三〗状态由原来“") + current +
                                         QStringLiteral("”设置成为“") + choice + QStringLiteral("”")});
        } else {
            ASSERT_TRUE(checked);
            EXPECT_EQ(checked->text, QString::fromUtf8(c.refusal));
            EXPECT_EQ(checked->field, CardField::Status);
            ASSERT_FALSE(r.saved());
            EXPECT_EQ(r.refusal->text, checked->text);
            EXPECT_EQ(col(card, "hyzt"), current);
            // A refusal is not logged: since the log was emptied before the call, even one row
            // here would mean something was booked.
            EXPECT_TRUE(log().isEmpty());
        }
    }
}

TEST_F(CardServices, StatusChecksComeInOrder)
{
    // With all three values empty, several checks could refuse; the missing card must win over the
    // missing choice. The next case supplies card and status, so only the choice is left to
    // complain about.
    EXPECT_EQ(CheckStatusChange(QString(), QString(), QString())->text,
              QStringLiteral("请先选择要设置状态的会员资料！"));
    EXPECT_EQ(CheckStatusChange(QString(), QString(), QString())->field, CardField::Card);
    EXPECT_EQ(CheckStatusChange(QStringLiteral("S1"), QStringLiteral("可用"), QString())->text,
              QStringLiteral("请先选择要设置的会员状态！"));
    EXPECT_EQ(StatusQuestion(QStringLiteral("O'Neil"), QStringLiteral("解除挂失")),
              QStringLiteral("确实要将会员〖O'Neil〗的状态设置为【解除挂失】吗？"));
    // The list is compared with its order, not just its contents.
    EXPECT_EQ(StatusChoices(), (QStringList{"挂失", "解除挂失", "停用", "可用"}));
    // The save reads the member as stored: a card that vanished or the walk-in member changes nothing.
    EXPECT_FALSE(SetMemberStatus(db(), QStringLiteral("nobody"), QStringLiteral("停用"), operatorName()).saved());
    // Card 0000 is not added by this fixture's SetUp(), yet its status is read below, so the row
    // comes with the database. Without it the refusal would be that of an unknown card.
    const StatusResult walkIn = SetMemberStatus(db(), QStringLiteral("0000"), QStringLiteral("停用"), operatorName());
    ASSERT_FALSE(walkIn.saved());
    EXPECT_EQ(walkIn.refusal->text, QStringLiteral("“无卡客户”是系统默认客户，不能设置会员的状态！"));
    EXPECT_EQ(col(QStringLiteral("0000"), "hyzt"), QStringLiteral("可用"));
}

TEST_F(CardServices, StatusSaveThatFailsLeavesNothing)
{
    const QStringList before = everything();
    // One round for each of the two writes of a status change. Whichever fails, the call must
    // throw and the other write must not remain.
    for (const auto &[event, table] : {std::pair{"UPDATE", "hyxx"}, std::pair{"INSERT", "rzinfo"}}) {
        inject(event, table);
        EXPECT_THROW(SetMemberStatus(db(), QStringLiteral("S1"), QStringLiteral("挂失"), operatorName()), DbError)
            << table;
        uninject();
        EXPECT_EQ(everything(), before) << table;
    }
}

// ---------------------------------------------------------------- loss report

TEST_F(CardServices, LossReportAndCancellingByKindAndStatus)
{
    struct Case {
        const char *card;
        ReportLossMode mode;
        const char *password;
        const char *refusal; // nullptr: done
        const char *log;
    };
    const auto R = ReportLossMode::Report;
    const auto C = ReportLossMode::Cancel;
    // The cases run in this order on purpose, because the member's status carries over from one to
    // the next. S1 goes from usable to lost, is refused a second report, is refused a cancel with
    // a wrong password, is cancelled, and is then refused a second cancel. Reordering or removing
    // a case changes what the later ones for that card must expect.
    const Case cases[] = {
        // A card holding value needs its password, trimmed, exact.
        {"S1", R, " p'w%_ ", nullptr, "办理了会员〖O'Neil〗挂失"},
        {"S1", R, "", "该会员已经挂失了！", nullptr},
        {"S1", C, "P'W%_", "会员密码错误，不能办理！", nullptr},
        {"S1", C, "p'w%_", nullptr, "取消了会员〖O'Neil〗的挂失"},
        {"S1", C, "p'w%_", "该会员卡没有挂失！", nullptr},
        // A stopped card may be reported lost.
        {"S4", R, "", nullptr, "办理了会员〖王五〗挂失"},
        {"C1", R, "wrong", "会员密码错误，不能办理！", nullptr},
        {"C1", R, "cc", nullptr, "办理了会员〖计次〗挂失"},
        // A discount card is confirmed, not asked for a password.
        {"D1", R, "anything", nullptr, "办理了会员〖折扣〗挂失"},
        {"D3", C, "", nullptr, "取消了会员〖折扣失〗的挂失"},
        {"D2", C, "", "该会员卡没有挂失！", nullptr},
        {"0000", R, "", "“无卡客户”是系统默认客户，不能挂失！", nullptr},
        {"0000", C, "", "该会员卡没有挂失！", nullptr},
    };
    for (const Case &c : cases) {
        const QString card = QString::fromUtf8(c.card);
        SCOPED_TRACE(card.toStdString() + (c.mode == R ? " report" : " cancel"));
        // Read just before the call, since earlier cases may have changed the status. After a
        // refusal the card must still have exactly this value.
        const QString statusBefore = col(card, "hyzt");
        // Only the log is cleared between the cases; the member rows keep what the previous cases
        // did to them.
        runQuery(db(), QStringLiteral("delete from rzinfo"));
        const LossResult r = ChangeLossState(db(), c.mode, card, QString::fromUtf8(c.password), QStringLiteral("czy"));
        if (c.refusal) {
            ASSERT_FALSE(r.saved());
            EXPECT_EQ(r.refusal->text, QString::fromUtf8(c.refusal));
            EXPECT_EQ(col(card, "hyzt"), statusBefore);
            EXPECT_TRUE(log().isEmpty());
        } else {
            ASSERT_TRUE(r.saved());
            // A successful cancel sets the status to 可用; a successful report sets it to 挂失 whether
            // the card was usable or stopped before.
            EXPECT_EQ(col(card, "hyzt"), c.mode == R ? QStringLiteral("挂失") : QStringLiteral("可用"));
            EXPECT_EQ(log(), QStringList{Now + QStringLiteral("|czy|") + QString::fromUtf8(c.log)});
        }
    }
    EXPECT_EQ(LossCaption(R), QStringLiteral("会员挂失"));
    EXPECT_EQ(LossCaption(C), QStringLiteral("取消挂失"));
    EXPECT_EQ(LossQuestion(R, QStringLiteral("折扣")), QStringLiteral("会员〖折扣〗要挂失吗？"));
    EXPECT_EQ(LossQuestion(C, QStringLiteral("折扣")), QStringLiteral("要取消会员〖折扣〗挂失吗？"));
}

TEST_F(CardServices, LossReportWritesTheMemberAndTheLogTogetherOrNeither)
{
    // The log row comes after the member row: a failure of either leaves both as they were.
    const QStringList before = everything();
    // D1 is a usable discount card, so the call gets through with an empty password and reaches
    // the writes that the triggers abort.
    for (const auto &[event, table] : {std::pair{"UPDATE", "hyxx"}, std::pair{"INSERT", "rzinfo"}}) {
        inject(event, table);
        EXPECT_THROW(ChangeLossState(db(), ReportLossMode::Report, QStringLiteral("D1"), QString(), operatorName()),
                     DbError)
            << table;
        uninject();
        EXPECT_EQ(everything(), before) << table;
    }
}

// ---------------------------------------------------------------- card change

TEST_F(CardServices, CardChangeChecksInOrder)
{
    // The doubled quote is SQL for one quote, so the bill carries the card number OLD'1. No member
    // has that number, so the case using it can be refused only because of the bill.
    runQuery(db(), QStringLiteral("insert into xfxx (xfid, hykh) values ('XF1', 'OLD''1')"));
    const QString hint = QStringLiteral("提示");
    const QString remind = QStringLiteral("提醒");
    const QString used = QStringLiteral("会员卡号已启用");
    struct Case {
        const char *label;
        CardChangeInput input;
        QString text;
        QString caption;
        Icon icon;
        CardField field;
    };
    // Each input holds, in this order: card, status, new number, fee, old password, new password
    // and its repetition. A case usually fails in one respect and is valid in the others, so the
    // refusal shows which check acted. For " s2 " the old password is right, and the number is
    // trimmed and matched without regard to letter case.
    const Case cases[] = {
        {"no member",
         {"", "", "N1", "0", "", "", ""},
         "请先选择要换卡或补卡的会员资料！",
         hint,
         Icon::Information,
         CardField::Card},
        {"lost",
         {"S3", "挂失", "N1", "0", "", "", ""},
         "该会员已经停用或挂失，不能换卡或补卡！",
         hint,
         Icon::Information,
         CardField::Card},
        {"stopped",
         {"D2", "停用", "N1", "0", "", "", ""},
         "该会员已经停用或挂失，不能换卡或补卡！",
         hint,
         Icon::Information,
         CardField::Card},
        {"no new number",
         {"S1", "可用", "  ", "0", "p'w%_", "", ""},
         "请填写新会员卡号！",
         hint,
         Icon::Information,
         CardField::NewCard},
        {"number of another member",
         {"S1", "可用", " s2 ", "0", "p'w%_", "", ""},
         "新会员卡号【s2】已经在会员库中启用，请重新填写！",
         used,
         Icon::Warning,
         CardField::NewCard},
        {"number an earlier card's bills carry",
         {"D1", "可用", "OLD'1", "0", "", "", ""},
         "新会员卡号【OLD'1】已经在会员库中启用，请重新填写！",
         used,
         Icon::Warning,
         CardField::NewCard},
        {"old password",
         {"S1", "可用", "N1", "0", "P'W%_", "", ""},
         "旧卡的会员密码错误！",
         remind,
         Icon::Warning,
         CardField::OldPassword},
        {"new passwords differ",
         {"S1", "可用", "N1", "0", "p'w%_", "a", "b"},
         "新卡的密码两次输入的不一样！",
         remind,
         Icon::Information,
         CardField::NewPassword},
        {"count card password",
         {"C1", "可用", "N1", "0", "", "", ""},
         "旧卡的会员密码错误！",
         remind,
         Icon::Warning,
         CardField::OldPassword},
        {"fee not a number",
         {"D1", "可用", "N1", "1.2.3", "", "", ""},
         texts::NotMoney,
         hint,
         Icon::Error,
         CardField::Fee},
        {"fee below 0", {"D1", "可用", "N1", "-5", "", "", ""}, texts::NotMoney, hint, Icon::Error, CardField::Fee},
    };
    const QStringList before = everything();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The check on its own and the save must refuse alike. The window can show the message
        // early, and the save still holds if it is called directly.
        const auto checked = CheckCardChange(db(), folder(), c.input);
        ASSERT_TRUE(checked);
        // Compares text, caption, icon and field in one go; the field tells the window where to
        // put the focus.
        EXPECT_EQ(*checked, (CardRefusal{c.text, c.caption, c.icon, c.field}));
        const CardChangeResult r = SaveCardChange(db(), folder(), c.input, operatorName());
        ASSERT_FALSE(r.saved());
        EXPECT_EQ(r.refusal->text, c.text);
        // The snapshot was taken before the loop and no case restores anything, so each refusal
        // must have written nothing at all.
        EXPECT_EQ(everything(), before);
    }
    // A discount card asks no passwords: leftovers of the other panel do not count.
    EXPECT_FALSE(CheckCardChange(db(), folder(), {"D1", "可用", "N1", "0", "x", "y", "z"}));
}

TEST_F(CardServices, CardChangeWritesTheMemberTheFeeAndTheLog)
{
    runQuery(db(), QStringLiteral("insert into chongzhi (czid, hykh, czje, sjczje) values ('x', 'S1', 10000, 10000)"));
    // The new number, the fee and the new password carry blanks, and the later expectations show
    // all of them trimmed. The fee is worded as typed, 5.5, and booked as 5.5 × 10000 = 55000.
    const CardChangeInput input{"S1", "可用", " N'%_1 ", " 5.5 ", "p'w%_", " new ", "new"};
    EXPECT_EQ(CardChangeQuestion(QStringLiteral("O'Neil"), input),
              QStringLiteral("会员【O'Neil】原卡号《S1》，新卡号《N'%_1》，收工本费〖5.5〗元，是否确认？"));
    const CardChangeResult r = SaveCardChange(db(), folder(), input, QStringLiteral("czy"));
    ASSERT_TRUE(r.saved());
    EXPECT_EQ(r.card, QStringLiteral("N'%_1"));
    EXPECT_EQ(CardChangeSavedText(r.hyxm, input),
              QStringLiteral("会员【O'Neil】更换的新会员卡号为〖N'%_1〗，收取工本费〖5.5〗元！"));
    // The row is read by the new number: the same member row now bears it, with the new password
    // and the balance unchanged. The count of 0 for S1 shows that no copy stayed behind.
    EXPECT_EQ(col(QStringLiteral("N'%_1"), "hypass"), QStringLiteral("new"));
    EXPECT_EQ(col(QStringLiteral("N'%_1"), "knye_cs"), QStringLiteral("1005000"));
    EXPECT_EQ(count(QStringLiteral("hyxx where hykh='S1'")), 0);
    const QString text = QStringLiteral("会员【O'Neil】换卡或补卡，原卡号《S1》，新卡号《N'%_1》，收工本费：5.5元");
    // The fee is booked as income, with the expense column left null. The booking id is the time
    // of the change, and the remark is the same text the log receives.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select szid, szxm, szlx, srje, zcje, czy, bz from szjl")),
              QStringList{Now + QStringLiteral("|会员卡工本费|收入|55000|<null>|czy|") + text});
    EXPECT_EQ(log(), QStringList{Now + QStringLiteral("|czy|") + text});
    // The history keeps the old number, and that number is not given out again.
    EXPECT_EQ(value(QStringLiteral("select hykh from chongzhi")).toString(), QStringLiteral("S1"));
    // No member has S1 any more at this point. The recharge row written at the start of the test
    // still does, and that alone makes the number unavailable.
    const auto again = CheckCardChange(db(), folder(), {"D1", "可用", "S1", "0", "", "", ""});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text, QStringLiteral("新会员卡号【S1】已经在会员库中启用，请重新填写！"));
}

TEST_F(CardServices, ReplacementKeepsTheNumberAndBooksAFeeOfZero)
{
    // The same number (letter case aside) is a replacement card: not looked up, only the password changes.
    runQuery(db(), QStringLiteral("insert into hyjfinfo (jfid, hykh) values ('x', 'S2')"));
    // S2 belongs to a member and also has a points row, so looking the number up would refuse it.
    // Because "s2" equals the member's own number apart from letter case, that check is skipped.
    // The card keeps its stored spelling S2, while the booked text shows the typed s2.
    const CardChangeResult r = SaveCardChange(db(), folder(), {"S2", "可用", "s2", "0", "", "x", "x"}, operatorName());
    ASSERT_TRUE(r.saved());
    EXPECT_EQ(r.card, QStringLiteral("S2"));
    EXPECT_EQ(col(QStringLiteral("S2"), "hypass"), QStringLiteral("x"));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select srje, bz from szjl")),
              QStringList{QStringLiteral("0|会员【张_三】换卡或补卡，原卡号《S2》，新卡号《s2》，收工本费：0元")});
    // A discount card keeps no password.
    ASSERT_TRUE(SaveCardChange(db(), folder(), {"D1", "可用", "D1X", "0", "a", "b", "c"}, operatorName()).saved());
    // The three passwords "a", "b" and "c" do not match each other, yet the change went through
    // and none of them was stored.
    EXPECT_EQ(col(QStringLiteral("D1X"), "hypass"), QString());
    // Each of the two changes booked its own row, although both fees were 0.
    EXPECT_EQ(count(QStringLiteral("szjl")), 2);
}

TEST_F(CardServices, CardChangeRefusesANumberAPhotoStillBears)
{
    // The photo exists only as a file, with no row in the database for P1. So the refusal below
    // can come only from looking into the photo folder, which has to exist before the file can be
    // created.
    QDir().mkpath(MemberPhotoFolder(folder()));
    QFile photo(MemberPhotoPath(folder(), QStringLiteral("P1")));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write("jpeg");
    photo.close();
    EXPECT_TRUE(CardNumberHasHistory(db(), folder(), QStringLiteral("P1")));
    // P2 has neither rows nor a photo, which shows that the folder's existence alone does not mark
    // a number as used.
    EXPECT_FALSE(CardNumberHasHistory(db(), folder(), QStringLiteral("P2")));
    const auto r = CheckCardChange(db(), folder(), {"D1", "可用", "P1", "0", "", "", ""});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->field, CardField::NewCard);
}

TEST_F(CardServices, CardChangeThatFailsLeavesNothing)
{
    const QStringList before = everything();
    // A card change writes the member, the fee and the log. Each of the three is made to fail in
    // turn, and the other two must then leave no trace.
    for (const auto &[event, table] :
         {std::pair{"UPDATE", "hyxx"}, std::pair{"INSERT", "szjl"}, std::pair{"INSERT", "rzinfo"}}) {
        inject(event, table);
        // The old password is right, the new ones agree and N1 is unused, so the call passes its
        // checks and reaches the writes.
        EXPECT_THROW(SaveCardChange(db(), folder(), {"S1", "可用", "N1", "3", "p'w%_", "n", "n"}, operatorName()),
                     DbError)
            << table;
        uninject();
        EXPECT_EQ(everything(), before) << table;
    }
}

// ---------------------------------------------------------------- transfer

TEST_F(CardServices, PayerAndReceiverRefusalsInOrder)
{
    struct Case {
        const char *card;
        const char *payer;    // nullptr: may pay
        const char *receiver; // nullptr: may receive from S1
    };
    // Paying and receiving follow different rules. A lost or stopped stored-value card may not pay
    // but may receive; a card of another kind may do neither. S1 may pay, but is refused as
    // receiver because it is the paying card itself.
    const Case cases[] = {
        {"0000", "“无卡客户”是系统默认客户，不能转帐！", "“无卡客户”是系统默认客户，不能转帐！"},
        {"D1", "“折扣卡”不能转帐！", "转入的帐户类型必须是储值卡才能转帐！"},
        {"C1", "“计次卡”不能转帐！", "转入的帐户类型必须是储值卡才能转帐！"},
        {"S3", "该会员已挂失，不能转帐！", nullptr},
        {"S4", "该会员已停用，不能转帐！", nullptr},
        {"S2", nullptr, nullptr},
        {"S1", nullptr, "转入和转出不能是同一个会员卡号！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.card);
        const MemberRecord m = *LoadMember(db(), QString::fromUtf8(c.card));
        const auto payer = CheckTransferPayer(m);
        // The payer is given as "s1", so the case for S1 also proves that the same-card test
        // ignores letter case.
        const auto receiver = CheckTransferReceiver(QStringLiteral("s1"), m);
        // A missing refusal becomes an empty string on both sides, so one comparison covers
        // allowed and refused cases.
        EXPECT_EQ(payer ? payer->text : QString(), c.payer ? QString::fromUtf8(c.payer) : QString());
        EXPECT_EQ(receiver ? receiver->text : QString(), c.receiver ? QString::fromUtf8(c.receiver) : QString());
        if (payer) {
            EXPECT_EQ(payer->icon, Icon::Warning);
        }
    }
}

TEST_F(CardServices, TransferPasswordOfTheMemberOrTheLoggedInAdministrator)
{
    // The fixture logs in the administrator, whose delivered password is 888.
    const QString admin = texts::Administrator;
    // The arguments after the card are the typed password and the logged-in operator. The member's
    // own password is trimmed and works for any operator; 888 passes only when the operator is the
    // administrator, and 887 fails even then.
    EXPECT_EQ(CheckTransferPassword(db(), QStringLiteral("S1"), QStringLiteral(" p'w%_ "), QStringLiteral("x")),
              TransferPasswordCheck::Passed);
    EXPECT_EQ(CheckTransferPassword(db(), QStringLiteral("S1"), QStringLiteral("888"), QStringLiteral("x")),
              TransferPasswordCheck::Refused);
    EXPECT_EQ(CheckTransferPassword(db(), QStringLiteral("S1"), QStringLiteral("888"), admin),
              TransferPasswordCheck::Passed);
    EXPECT_EQ(CheckTransferPassword(db(), QStringLiteral("S1"), QStringLiteral("887"), admin),
              TransferPasswordCheck::Refused);
    // S2 has an empty password stored, so an empty entry matches it.
    EXPECT_EQ(CheckTransferPassword(db(), QStringLiteral("S2"), QString(), QStringLiteral("x")),
              TransferPasswordCheck::Passed);
}

TEST_F(CardServices, TransferAmountChecks)
{
    const Currency limit = Currency::fromRaw(1005000);
    struct Case {
        const char *receiver;
        const char *amount;
        const char *refusal; // nullptr: passes
        CardField field;
    };
    // The limit is 1005000, that is 100.5. The amount 100.51 is 1005100 and lies above it, while
    // 100.5 equals it and passes, so the bound is inclusive. The receiver is checked before the
    // amount, and an unreadable amount gets a different message from one that is zero or negative.
    const Case cases[] = {
        {"", "1", "请先选择要转入的会员资料！", CardField::Card},
        {"s1", "1", "转入和转出不能是同一个会员！", CardField::Card},
        {"S2", " ", "请先选择要转入的金额！", CardField::Amount},
        {"S2", "1.2.3", "输入的不是货币型数据！请检查。", CardField::Amount},
        {"S2", "abc", "输入的不是货币型数据！请检查。", CardField::Amount},
        {"S2", "0", "转入的金额必须大于0！", CardField::Amount},
        {"S2", "-5", "转入的金额必须大于0！", CardField::Amount},
        {"S2", "100.51", "转入的金额不能大于转出会员的卡内余额！", CardField::Amount},
        {"S2", "100.5", nullptr, CardField::None},
        {"S2", "0.01", nullptr, CardField::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        // This check needs no database: it judges the amount by the limit handed in. SaveTransfer
        // is the one that compares with the stored balance.
        const auto r = CheckTransfer({"S1", QString::fromUtf8(c.receiver), QString::fromUtf8(c.amount), limit});
        if (!c.refusal) {
            EXPECT_FALSE(r);
            continue;
        }
        ASSERT_TRUE(r);
        EXPECT_EQ(r->text, QString::fromUtf8(c.refusal));
        EXPECT_EQ(r->field, c.field);
    }
}

TEST_F(CardServices, TransferMovesTheBalanceWithTwoRechargeRowsAndTheLog)
{
    const TransferInput input{"S1", "S3", " 100.5 ", Currency::fromRaw(1005000)};
    EXPECT_EQ(TransferQuestion(QStringLiteral("O'Neil"), input.amount.trimmed(), QStringLiteral("李%四")),
              QStringLiteral("从会员〖O'Neil〗帐户转入【100.5】元到会员〖李%四〗的帐户，确认吗？"));
    // A lost stored-value card may receive; the whole balance may go.
    const TransferResult r = SaveTransfer(db(), input, QStringLiteral("czy"));
    ASSERT_TRUE(r.saved());
    // The payer falls from 1005000 to 0 and the receiver rises from 30000 to 1035000, so the sum
    // of both balances stays the same.
    EXPECT_EQ(col(QStringLiteral("S1"), "knye_cs"), QStringLiteral("0"));
    EXPECT_EQ(col(QStringLiteral("S3"), "knye_cs"), QStringLiteral("1035000"));
    // The payer's row comes first with a negative amount, the receiver's second with the same
    // amount positive, so the two cancel out. Each remark names the other party, and both rows
    // share one id taken from the clock.
    EXPECT_EQ(
        rowsOf(db(), QStringLiteral("select czid, hykh, czje, yhje, sjczje, czy, bz from chongzhi order by ID")),
        (QStringList{Now + QStringLiteral("|S1|-1005000|<null>|-1005000|czy|转出【100.5】元到会员〖S3，李%四〗的帐户"),
                     Now + QStringLiteral("|S3|1005000|<null>|1005000|czy|从会员〖S1，O'Neil〗转入【100.5】元")}));
    EXPECT_EQ(log(), QStringList{Now + QStringLiteral(
                                           "|czy|从会员〖S1，O'Neil〗帐户转入【100.5】元到会员〖S3，李%四〗的帐户")});
    // Points, totals and statuses stay.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select hyzt, hyjf, ljxf, ljczje, czcs from hyxx where hykh in ('S1','S3') "
                                          "order by id")),
              (QStringList{"可用|0|123400|0|0", "挂失|0|123400|0|0"}));
}

// The two rows of one transfer are one moment, also when the clock turns
// midnight while it is booked.
TEST_F(CardServices, BothRowsOfATransferCarryOneMoment)
{
    // Each reading moves the clock on by a second: the first returns 23:59:59 and the second
    // midnight of the next day. Reading it separately for each row would give two different ids.
    QDateTime clock(QDate(2024, 3, 15), QTime(23, 59, 58));
    Clock::setSource([&clock] {
        clock = clock.addSecs(1);
        return clock;
    });
    ASSERT_TRUE(SaveTransfer(db(), {"S1", "S3", "10", Currency::fromInt(10)}, operatorName()).saved());
    Clock::reset();
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select distinct czid from chongzhi")).size(), 1);
}

// The amount offered at first is the whole balance: booked unchanged, it leaves
// the paying card at 0, also where a discounted sale left parts of a cent.
TEST_F(CardServices, TheOfferedAmountMovesTheWholeBalance)
{
    // The offered text has at least two decimals and more where the balance needs them: 500000
    // gives 50.00, 904995 gives 90.4995. Rounding to cents would offer 90.50, more than the card
    // holds, and the transfer would be refused. Rounding down would leave a remainder on the card.
    const struct {
        qint64 balance;
        const char *offered;
    } cases[] = {
        {500000, "50.00"}, {123000, "12.30"}, {904995, "90.4995"}, {999950, "99.995"}, {1, "0.0001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offered);
        runQuery(db(), QStringLiteral("update hyxx set knye_cs=? where hykh='S2'"), {c.balance});
        // The receiver starts from 0, so its balance afterwards is exactly the amount moved.
        runQuery(db(), QStringLiteral("update hyxx set knye_cs=0 where hykh='S1'"));
        const Currency balance = Currency::fromRaw(c.balance);
        const QString offered = TransferDefaultAmount(balance);
        EXPECT_EQ(offered, QString::fromUtf8(c.offered));
        ASSERT_TRUE(SaveTransfer(db(), {"S2", "S1", offered, balance}, operatorName()).saved());
        EXPECT_EQ(col(QStringLiteral("S2"), "knye_cs"), QStringLiteral("0"));
        EXPECT_EQ(col(QStringLiteral("S1"), "knye_cs"), QString::number(c.balance));
    }
}

TEST_F(CardServices, TransferRefusedOrFailingLeavesBothSides)
{
    const QStringList before = everything();
    // Refused again at the booking: a payer that was stopped meanwhile, a receiver no longer a stored-value card.
    runQuery(db(), QStringLiteral("update hyxx set hyzt='停用' where hykh='S2'"));
    // A second snapshot that includes the changed status. The refusals below are compared with
    // this one, since S2 already differs from the first.
    const QStringList stopped = everything();
    EXPECT_EQ(SaveTransfer(db(), {"S2", "S1", "1", Currency::fromInt(2)}, operatorName()).refusal->text,
              QStringLiteral("该会员已停用，不能转帐！"));
    EXPECT_EQ(SaveTransfer(db(), {"S1", "C1", "1", Currency::fromInt(2)}, operatorName()).refusal->text,
              QStringLiteral("转入的帐户类型必须是储值卡才能转帐！"));
    EXPECT_EQ(SaveTransfer(db(), {"S1", "S2", "-1", Currency::fromInt(2)}, operatorName()).refusal->text,
              QStringLiteral("转入的金额必须大于0！"));
    // None of the three refusals, by payer, receiver or amount, may have written anything.
    EXPECT_EQ(everything(), stopped);
    // The limit shown when the window opened, above what a sale since has left on the card.
    EXPECT_EQ(SaveTransfer(db(), {"S1", "S3", "100.5001", Currency::fromRaw(1005001)}, operatorName()).refusal->text,
              QStringLiteral("转入的金额不能大于转出会员的卡内余额！"));
    // Takes one ten-thousandth off the card, as a sale in the meantime would, leaving 1004999.
    runQuery(db(), QStringLiteral("update hyxx set knye_cs=knye_cs-1 where hykh='S1'"));
    // The typed 100.5 equals the limit passed in and gets past that comparison, but it is 1005000
    // against a stored 1004999. The stored balance therefore has the last word. The previous case
    // does the same by raising the limit one step above the stored 1005000.
    EXPECT_EQ(SaveTransfer(db(), {"S1", "S3", "100.5", Currency::fromRaw(1005000)}, operatorName()).refusal->text,
              QStringLiteral("转入的金额不能大于转出会员的卡内余额！"));
    // Puts the step back, so the snapshot comparison sees only what the refused transfers did.
    runQuery(db(), QStringLiteral("update hyxx set knye_cs=knye_cs+1 where hykh='S1'"));
    EXPECT_EQ(everything(), stopped);
    runQuery(db(), QStringLiteral("update hyxx set hyzt='可用' where hykh='S2'"));
    // A fatal check, because the failure rounds below compare with the first snapshot and mean
    // nothing if it has not been restored.
    ASSERT_EQ(everything(), before);
    // A transfer updates members and inserts recharge and log rows. A failure in each of the three
    // tables in turn must undo the whole transfer.
    for (const auto &[event, table] :
         {std::pair{"UPDATE", "hyxx"}, std::pair{"INSERT", "chongzhi"}, std::pair{"INSERT", "rzinfo"}}) {
        inject(event, table);
        EXPECT_THROW(SaveTransfer(db(), {"S1", "S2", "10", Currency::fromInt(100)}, operatorName()), DbError) << table;
        uninject();
        EXPECT_EQ(everything(), before) << table;
    }
    // The receiving side alone failing rolls back the paying side too.
    execSql(db(), QStringLiteral("CREATE TEMP TRIGGER injected BEFORE UPDATE ON main.hyxx WHEN old.hykh='S2' BEGIN "
                                 "SELECT RAISE(ABORT, 'injected failure'); END"));
    // The trigger's condition spares the payer's row, so only the update of S2 aborts. Unlike the
    // plain member trigger in the loop, this separates the two updates and shows that S1 does not
    // lose money that never arrived.
    EXPECT_THROW(SaveTransfer(db(), {"S1", "S2", "10", Currency::fromInt(100)}, operatorName()), DbError);
    uninject();
    EXPECT_EQ(everything(), before);
}

} // namespace

} // namespace cardservices_test
