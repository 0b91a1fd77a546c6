/*
 * Closes the real main window and checks that the exit question, the log row in rzinfo and the
 * database connection behave as one sequence, then checks the rights lookup that guards functions.
 * A Msg::Recorder with its answer must be in place before close() is called, since the question is
 * raised inside it. A completed exit disconnects the database, so the tests reconnect before they
 * read the log.
 */
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "dbfixture.h"
#include "gui/app/main.h"
#include "gui/util/msgbox.h"
#include "gui/util/rights.h"
#include "gui/util/share.h"

#include <QSqlQuery>

namespace shell_exit_test
{

using namespace zv;
using zv::test::DbTest;

using ExitSequence = DbTest;

TEST_F(ExitSequence, NoChangesNothing)
{
    TfrmMain w;
    w.show();
    Msg::Recorder rec;
    rec.answer(Msg::Button::No);
    // close() returns false when the window ignores the close event, which is how a declined exit
    // appears to the caller.
    EXPECT_FALSE(w.close());
    ASSERT_EQ(rec.shown().size(), 1);
    const Msg::Shown &box = rec.shown().first();
    EXPECT_EQ(box.text, QStringLiteral("确定要退出Zelvan会员管理系统 单机版吗？"));
    EXPECT_EQ(box.caption, QStringLiteral("提示"));
    EXPECT_EQ(box.icon, Msg::Icon::Question);
    EXPECT_EQ(box.defaultButton, Msg::Button::Yes);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
    EXPECT_TRUE(dm().isConnected());
}

TEST_F(ExitSequence, YesLogsExactlyOneExitRowForTheCurrentOperator)
{
    share::CurrentOperator = QStringLiteral("夜班");
    {
        TfrmMain w;
        w.show();
        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        EXPECT_TRUE(w.close());
    }
    EXPECT_FALSE(dm().isConnected());
    // Leaving closed the connection, so the log can only be read after connecting again.
    dm().connect();
    QSqlQuery q = runQuery(db(), QStringLiteral("select czy, rzsx from rzinfo"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("夜班"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("退出系统"));
    // No second row: the exit was logged once, not once per step of the shutdown.
    EXPECT_FALSE(q.next());
}

TEST_F(ExitSequence, FailedExitRowKeepsTheProgramOpenAndLeavingAgainRepeats)
{
    share::CurrentOperator = QStringLiteral("夜班");
    TfrmMain w;
    w.show();
    // With the table renamed, writing the log row fails while the connection itself stays up.
    execSql(db(), QStringLiteral("alter table rzinfo rename to rzinfo_away"));
    {
        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        EXPECT_FALSE(w.close());
        ASSERT_EQ(rec.shown().size(), 2);
        EXPECT_EQ(rec.shown()[0].text, texts::ExitQuestion);
        EXPECT_EQ(rec.shown()[1].icon, Msg::Icon::Error);
        EXPECT_FALSE(rec.shown()[1].text.isEmpty());
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(dm().isConnected());

    execSql(db(), QStringLiteral("alter table rzinfo_away rename to rzinfo"));
    {
        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        EXPECT_TRUE(w.close());
        EXPECT_EQ(rec.shown().size(), 1);
    }
    dm().connect();
    // One row after two attempts: the failed one left nothing behind and the repeated one wrote
    // its entry.
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 1);
}

TEST_F(ExitSequence, ReconnectsADisconnectedDatabaseToLogTheExit)
{
    share::CurrentOperator = QStringLiteral("夜班");
    {
        TfrmMain w;
        w.show();
        // The connection is dropped while the window is open, so the exit has to restore it before
        // it can write its row.
        dm().disconnect();
        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        EXPECT_TRUE(w.close());
        EXPECT_EQ(rec.shown().size(), 1);
    }
    EXPECT_FALSE(dm().isConnected());
    dm().connect();
    EXPECT_EQ(value(QStringLiteral("select count(*) from rzinfo where rzsx=? and czy=?"),
                    {QStringLiteral("退出系统"), QStringLiteral("夜班")})
                  .toInt(),
              1);
}

using RightCheck = DbTest;

// The lookup must follow the database on each call, because rights can change while the operator
// is logged in.
TEST_F(RightCheck, GrantedRunsRefusedShowsTheMessage)
{
    const QString clerk = QStringLiteral("O'Neil");
    runQuery(db(), QStringLiteral("insert into operator (czy, pass) values (?, '')"), {clerk});
    runQuery(db(), QStringLiteral("update operator set xtgl_xtrz=1 where czy=?"), {clerk});
    share::CurrentOperator = clerk;

    Msg::Recorder rec;
    EXPECT_TRUE(OperatorHasRight(QStringLiteral("xtgl_xtrz")));
    EXPECT_TRUE(rec.shown().isEmpty());

    // This right was not granted to the new operator, so the lookup refuses and shows the message
    // itself; the caller only gets false.
    EXPECT_FALSE(OperatorHasRight(QStringLiteral("sjwh_sjbf")));
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("对不起，您没有这个权限！"));
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);

    // Revoked while logged in: the very next check refuses.
    runQuery(db(), QStringLiteral("update operator set xtgl_xtrz=0 where czy=?"), {clerk});
    EXPECT_FALSE(OperatorHasRight(QStringLiteral("xtgl_xtrz")));
    // The recorder wasn't cleared, so this is the earlier refusal plus the new one.
    EXPECT_EQ(rec.shown().size(), 2);
}

} // namespace shell_exit_test
