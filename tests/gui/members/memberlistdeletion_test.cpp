/*
 * Tests deleting members and zeroing their counters, from the window Tfrmhygl and from the member
 * view in the main window. A typical test selects a card, sets the recorder's answer, triggers the
 * action, and then compares messages, grid and tables. The helper everything() takes a copy of
 * seven tables before an action, so a refused or failed one can be shown to have changed none of
 * them. Failures are produced by temporary triggers that abort a statement inside the database.
 */
#include "../../core/members/memberlistfixture.h"
#include "core/members/memberphoto.h"
#include "core/util/clock.h"
#include "core/util/permissions.h"
#include "core/util/sql.h"
#include "gui/app/commands.h"
#include "gui/app/main.h"
#include "gui/members/hygl.h"
#include "gui/members/memberview.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace memberlistdeletion_test
{

using namespace zv;
using namespace zv::members;
using zv::test::child;
using zv::test::rowsOf;

namespace
{

// Builds on the six members of the shared fixture and gives A004 related records, so that a
// deletion has something to clean up beyond the member's own row.
class MemberListDeletion : public zv::test::MemberListAtNoon
{
protected:
    void SetUp() override
    {
        // Must come first, because the lines below use the database and folder it sets up.
        MemberListAtNoon::SetUp();
        setAllRights(1);

        // A004 has a bill with a line, a recharge, a reminder and a photo.
        runQuery(db(), QStringLiteral("insert into xfxx (xfid, hykh, xfje) values ('XF1', 'A004', 10000)"));
        runQuery(db(), QStringLiteral("insert into xfsp (xfid, hykh, spid, sl) values ('XF1', 'A004', 'G1', 1)"));
        runQuery(db(), QStringLiteral("insert into chongzhi (czid, hykh, czje) values ('2024-01-01 10:00:00', "
                                      "'A004', 50000)"));
        runQuery(db(), QStringLiteral("insert into sjtx (hykh, txnr) values ('A004', '生日')"));
        QDir().mkpath(MemberPhotoFolder(folder()));
        // Only the file's existence is checked later, so its content needn't be a real image. The
        // file is closed when this object goes out of scope.
        QFile photo(MemberPhotoPath(folder(), QStringLiteral("A004")));
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        photo.write("jpeg");
    }

    std::unique_ptr<Tfrmhygl> openWindow()
    {
        auto w = std::make_unique<Tfrmhygl>();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    // Works by card number, since rows shift when members are deleted. A missing card is reported
    // as a failure and leaves the selection alone.
    static void selectCard(DBGridEh &grid, const char *card)
    {
        for (int r = 0; r < grid.rowCount(); ++r)
            if (grid.value(r, QStringLiteral("hykh")).toString() == QString::fromLatin1(card)) {
                grid.setCurrentRow(r);
                return;
            }
        ADD_FAILURE() << "no row " << card;
    }
    // Keeps the order of the grid, because the tests also check where the rows stand.
    static QStringList shownCards(const DBGridEh &grid)
    {
        QStringList cards;
        for (int r = 0; r < grid.rowCount(); ++r)
            cards << grid.value(r, QStringLiteral("hykh")).toString();
        return cards;
    }
    // Finds the action by its object name and triggers it directly, so no popup menu has to be
    // opened on screen.
    static void trigger(QWidget &w, const char *action)
    {
        QAction *a = w.findChild<QAction *>(QString::fromLatin1(action));
        ASSERT_TRUE(a) << action;
        a->trigger();
    }
    // Setting the current item makes the tree filter the list, as a user's choice would. The first
    // node with this text is taken.
    static void selectNode(QWidget &w, const char *text)
    {
        auto *tree = child<QTreeWidget>(w, "TreeView1");
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == QString::fromUtf8(text)) {
                tree->setCurrentItem(*it);
                return;
            }
        ADD_FAILURE() << "no node " << text;
    }
    // A table name can't be a bound parameter, so it is placed into the SQL text; the card is
    // bound.
    qint64 rowsOfCard(const char *table, const char *card) const
    {
        return value(QStringLiteral("select count(*) from %1 where hykh=?").arg(QLatin1String(table)),
                     {QString::fromLatin1(card)})
            .toLongLong();
    }
    // Returns all rows of the seven tables, the log included, as one list. Sorting by the first
    // column makes two copies comparable, and a single changed value makes them differ.
    QStringList everything() const
    {
        QStringList all;
        for (const char *table : {"hyxx", "xfxx", "xfsp", "chongzhi", "hyjfinfo", "sjtx", "rzinfo"})
            all << rowsOf(db(), QStringLiteral("select * from %1 order by 1").arg(QLatin1String(table)));
        return all;
    }
    static const QString DeleteQuestion;
};

// Kept in one place because it is checked both when the question is refused and when it is
// accepted.
const QString MemberListDeletion::DeleteQuestion =
    QStringLiteral("删除该会员，会同时删除与之相关的消费、充值记录，\n\n确实要删除会员〖A004〗，《李四》吗？");

// Goes through the same deletion twice, first with No and then with Yes, and follows its effect on
// tables, photo, log and grid.
TEST_F(MemberListDeletion, WindowDeletesTheMemberAfterYesAndMovesToTheNextRow)
{
    auto w = openWindow();
    DBGridEh &grid = *w->grid();
    selectCard(grid, "A004");
    // Taken after the window has opened, so only the deletion itself can cause a difference.
    const QStringList before = everything();
    {
        // No: nothing happens.
        Msg::Recorder rec;
        rec.answer(Msg::Button::No);
        child<QToolButton>(*w, "TBtnDelete")->click();
        ASSERT_EQ(rec.shown().size(), 1);
        const Msg::Shown &asked = rec.shown().first();
        EXPECT_EQ(asked.text, DeleteQuestion);
        EXPECT_EQ(asked.caption, QStringLiteral("提示"));
        EXPECT_EQ(asked.icon, Msg::Icon::Question);
        EXPECT_EQ(asked.buttons, (QList<Msg::Button>{Msg::Button::Yes, Msg::Button::No}));
        EXPECT_EQ(asked.defaultButton, Msg::Button::Yes);
    }
    // Also proves that a declined question leaves no entry in the log.
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(grid.rowCount(), 6);

    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    child<QToolButton>(*w, "TBtnDelete")->click();
    // No success message: the question is all the user sees.
    EXPECT_EQ(rec.texts(), QStringList{DeleteQuestion});
    for (const char *table : {"hyxx", "xfxx", "xfsp", "chongzhi"})
        EXPECT_EQ(rowsOfCard(table, "A004"), 0) << table;
    // The reminder in sjtx outlives the member; the deletion covers the member, bills, bill lines
    // and recharges checked above.
    EXPECT_EQ(rowsOfCard("sjtx", "A004"), 1);
    EXPECT_FALSE(QFile::exists(MemberPhotoPath(folder(), QStringLiteral("A004"))));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select czy, rzsx from rzinfo")),
              QStringList{QStringLiteral("收银员|删除了会员〖李四〗资料")});
    EXPECT_EQ(shownCards(grid), (QStringList{"0000", "A001", "A002", "A003", "A005"}));
    // A005 has moved up into the row that A004 held, and the selection stays at that position.
    EXPECT_EQ(grid.currentValue(QStringLiteral("hykh")).toString(), QStringLiteral("A005"));
    // The footer under the name column counts the members, so it has to drop from 6 to 5.
    EXPECT_EQ(grid.footerText(grid.columnOfField(QStringLiteral("hyxm"))), QStringLiteral("5"));
}

// A failure halfway through must undo the whole deletion, not just the statement that failed.
TEST_F(MemberListDeletion, FailedDeletionShowsTheErrorAndKeepsRowsPhotoAndList)
{
    auto w = openWindow();
    DBGridEh &grid = *w->grid();
    selectCard(grid, "A004");
    const QStringList before = everything();
    // Aborts when the bills are deleted, so the error comes from one of several dependent
    // statements.
    execSql(db(), QStringLiteral("CREATE TEMP TRIGGER injected BEFORE DELETE ON main.xfxx BEGIN SELECT "
                                 "RAISE(ABORT, 'injected failure'); END"));
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    child<QToolButton>(*w, "TBtnDelete")->click();
    // The question comes first and the error second, which is why the error is read at index 1.
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[1].icon, Msg::Icon::Error);
    EXPECT_TRUE(rec.shown()[1].text.contains(QStringLiteral("injected failure")));
    EXPECT_EQ(everything(), before);
    // A file can't be rolled back with the database, so the photo must still be there when the
    // deletion fails.
    EXPECT_TRUE(QFile::exists(MemberPhotoPath(folder(), QStringLiteral("A004"))));
    EXPECT_EQ(grid.rowCount(), 6);
    // The selection must stay on the member, so the user can try again at once.
    EXPECT_EQ(grid.currentValue(QStringLiteral("hykh")).toString(), QStringLiteral("A004"));
}

// The three routes must all ask the same question and end in the same deletion, each with its own
// log entry.
TEST_F(MemberListDeletion, MemberViewDeletesThroughItsMenuTheMainMenuAndDel)
{
    TfrmMain main;
    main.BtnhyglClick();
    // Gives null if the main window holds some other kind of widget there, which the next line
    // catches.
    auto *view = qobject_cast<MemberView *>(main.viewContent(MainView::Members));
    ASSERT_TRUE(view);
    DBGridEh &grid = *view->grid();
    // Each route uses a different member, because the one before it is already gone. The names
    // include an underscore and a quote, which have to appear unchanged in the question and the
    // log.
    const struct {
        const char *card;
        const char *name;
        std::function<void()> run;
    } ways[] = {
        {"A004", "李四", [&] { trigger(*view, "pop4_member_delete"); }},
        {"A003", "张_三", [&] { EXPECT_TRUE(RunCommand(QStringLiteral("Menu_base_member_delete"), &main)); }},
        {"A001", "O'Neil",
         [&] {
             grid.setFocus();
             QTest::keyClick(&grid, Qt::Key_Delete);
         }},
    };
    for (const auto &way : ways) {
        selectCard(grid, way.card);
        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        way.run();
        ASSERT_EQ(rec.shown().size(), 1) << way.card;
        // Compares only the end of the text, the part that changes with card and name.
        EXPECT_TRUE(rec.shown().first().text.endsWith(QStringLiteral("确实要删除会员〖") +
                                                      QString::fromLatin1(way.card) + QStringLiteral("〗，《") +
                                                      QString::fromUtf8(way.name) + QStringLiteral("》吗？")))
            << way.card;
        EXPECT_EQ(rowsOfCard("hyxx", way.card), 0) << way.card;
        EXPECT_FALSE(shownCards(grid).contains(QString::fromLatin1(way.card))) << way.card;
    }
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 3);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rzsx from rzinfo order by id")),
              (QStringList{QStringLiteral("删除了会员〖李四〗资料"), QStringLiteral("删除了会员〖张_三〗资料"),
                           QStringLiteral("删除了会员〖O'Neil〗资料")}));
}

// Describes one counter's pair of actions, one for the current member and one for all members,
// with the texts that each must show.
struct ZeroCase {
    const char *currentAction;
    const char *allAction;
    const char *caption;
    // Follows directly after the member's name, so it starts with the closing quotation mark.
    const char *questionEnding;
    const char *done;
    const char *allCaption;
    const char *allQuestion;
    const char *allDone;
    // Used in two ways: whole, as an SQL condition, and up to the first equals sign, as the name
    // of a grid column.
    const char *columns; // zeroed, as "col=0 and ..."
};

const ZeroCase ZeroCases[] = {
    {"popmenu_hyjftozero_currentmember", "popmenu_hyjftozero_allmember", "当前会员积分清零", "”的积分清零吗？",
     "会员积分清零成功！", "所有会员积分清零", "确实要将所有会员的积分清零吗？", "所有会员积分清零成功！", "hyjf=0"},
    {"popmenu_knyetozero_currentmember", "popmenu_knyetozero_allmember", "当前会员卡内余额/次数清零",
     "”的卡内余额/次数清零吗？", "会员卡内余额/次数清零成功！", "所有会员卡内余额/次数清零",
     "确实要将所有会员的卡内余额/次数清零吗？", "所有会员卡内余额/次数清零成功！", "knye_cs=0"},
    {"popmenu_ljxftozero_currentmember", "popmenu_ljxftozero_allmember", "当前会员累计消费金额/次数清零",
     "”的累计消费金额/次数清零吗？", "会员累计消费金额/次数清零成功！", "所有会员累计消费金额/次数清零",
     "确实要将所有会员的累计消费金额/次数清零吗？", "所有会员累计消费金额/次数清零成功！", "ljxf=0 and xfcs=0"},
    {"popmenu_ljcztozero_currentmember", "popmenu_ljcztozero_allmember", "当前会员累计充值金额/次数清零",
     "”的累计充值金额/次数清零吗？", "会员累计充值金额/次数清零成功！", "所有会员累计充值金额/次数清零",
     "确实要将所有会员的累计充值金额/次数清零吗？", "所有会员累计充值金额/次数清零成功！", "ljczje=0 and czcs=0"},
};

// Runs all four counters on one member, each first with No and then with Yes.
TEST_F(MemberListDeletion, ZeroingTheCurrentMemberAsksThenShowsTheZeroedRow)
{
    auto w = openWindow();
    DBGridEh &grid = *w->grid();
    for (const ZeroCase &c : ZeroCases) {
        selectCard(grid, "A002"); // 100%_张: a lost count card with every counter set
        // Remembered so that the reload after zeroing can be shown to keep the selection in place.
        const int row = grid.currentRow();
        // Yields 1 when every column of the case is zero for A002, and 0 otherwise.
        const QString zeroedSql =
            QStringLiteral("select count(*) from hyxx where hykh='A002' and ") + QLatin1String(c.columns);
        const QStringList before = everything();
        {
            Msg::Recorder rec;
            rec.answer(Msg::Button::No);
            trigger(*w, c.currentAction);
            ASSERT_EQ(rec.shown().size(), 1) << c.caption;
            const Msg::Shown &asked = rec.shown().first();
            EXPECT_EQ(asked.text,
                      QStringLiteral("确实要将当前会员“A002”，“100%_张") + QString::fromUtf8(c.questionEnding));
            EXPECT_EQ(asked.caption, QString::fromUtf8(c.caption));
            EXPECT_EQ(asked.icon, Msg::Icon::Question);
            EXPECT_EQ(asked.defaultButton, Msg::Button::Yes);
            EXPECT_EQ(everything(), before) << c.caption;
        }
        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        trigger(*w, c.currentAction);
        // The question and the success message. A deletion, by contrast, shows no message after
        // its question.
        ASSERT_EQ(rec.shown().size(), 2) << c.caption;
        EXPECT_EQ(rec.shown()[1].text, QString::fromUtf8(c.done));
        EXPECT_EQ(rec.shown()[1].icon, Msg::Icon::Information);
        EXPECT_EQ(rec.shown()[1].caption, QStringLiteral("提示"));
        EXPECT_EQ(value(zeroedSql).toInt(), 1) << c.caption;
        // The grid shows the row as it is now, in its place.
        EXPECT_EQ(grid.currentRow(), row);
        // For "ljxf=0 and xfcs=0" this gives ljxf, so the grid is checked on the first column
        // only, while the query above covers both.
        const QString firstColumn = QString::fromLatin1(c.columns).section(QLatin1Char('='), 0, 0);
        EXPECT_EQ(grid.currentValue(firstColumn).toLongLong(), 0) << c.caption;
    }
    // One entry for each of the four counters; the answers with No have added none.
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 4);
    // Of the four counters only the points leave a record in hyjfinfo, here with the new value 0.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select hykh, jf, czy from hyjfinfo")),
              QStringList{QStringLiteral("A002|0|收银员")});
}

// Zeroing all members can hit far more than the list shows, and here the question defaults to No,
// unlike the one for a single member.
TEST_F(MemberListDeletion, ZeroingEveryMemberDefaultsToNoThenListsEveryMember)
{
    auto w = openWindow();
    DBGridEh &grid = *w->grid();
    for (const ZeroCase &c : ZeroCases) {
        // The tree narrows the list again only when its choice changes.
        selectNode(*w, "可用");
        selectNode(*w, "停用");
        // Fatal, because the checks below mean something only if the list is really narrowed to
        // one member.
        ASSERT_EQ(shownCards(grid), QStringList{"A003"});
        const QStringList before = everything();
        {
            // The default answer, No, changes nothing and keeps the list's filter.
            Msg::Recorder rec;
            trigger(*w, c.allAction);
            ASSERT_EQ(rec.shown().size(), 1) << c.allCaption;
            const Msg::Shown &asked = rec.shown().first();
            EXPECT_EQ(asked.text, QString::fromUtf8(c.allQuestion));
            EXPECT_EQ(asked.caption, QString::fromUtf8(c.allCaption));
            EXPECT_EQ(asked.icon, Msg::Icon::Question);
            EXPECT_EQ(asked.defaultButton, Msg::Button::No);
        }
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(shownCards(grid), QStringList{"A003"});

        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        trigger(*w, c.allAction);
        EXPECT_EQ(rec.texts(), (QStringList{QString::fromUtf8(c.allQuestion), QString::fromUtf8(c.allDone)}));
        // All six members are zeroed although the list showed only A003, so the filter doesn't
        // limit the action.
        EXPECT_EQ(value(QStringLiteral("select count(*) from hyxx where ") + QLatin1String(c.columns)).toInt(), 6);
        // Success drops the filter: the list shows all six members with the last row, index 5,
        // selected.
        EXPECT_EQ(grid.rowCount(), 6);
        EXPECT_EQ(grid.currentRow(), 5);
    }
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rzsx from rzinfo order by id")),
              (QStringList{QStringLiteral("所有会员的积分清零"), QStringLiteral("所有会员的卡内余额/次数清零"),
                           QStringLiteral("所有会员的累计消费金额/次数清零"),
                           QStringLiteral("所有会员的累计充值金额/次数清零")}));
    // One record for each of the six members, from the points case alone.
    EXPECT_EQ(count(QStringLiteral("hyjfinfo")), 6);
}

// An error while zeroing all members must leave every member as before, including those already
// updated.
TEST_F(MemberListDeletion, FailedZeroingShowsTheErrorAndNoSuccess)
{
    auto w = openWindow();
    selectCard(*w->grid(), "A001");
    const QStringList before = everything();
    // Fails only at A004, so members updated before it within the same statement have to be
    // restored.
    execSql(db(), QStringLiteral("CREATE TEMP TRIGGER injected BEFORE UPDATE ON main.hyxx WHEN old.hykh='A004' "
                                 "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    // Covers points, which also write to hyjfinfo, and consumption, which zeroes two columns. The
    // trigger stays in place for both.
    for (const char *action : {"popmenu_hyjftozero_allmember", "popmenu_ljxftozero_allmember"}) {
        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        trigger(*w, action);
        ASSERT_EQ(rec.shown().size(), 2) << action;
        EXPECT_EQ(rec.shown()[1].icon, Msg::Icon::Error) << action;
        // The copy includes the log and the point records, so a failed run may leave no trace
        // there either.
        EXPECT_EQ(everything(), before) << action;
    }
}

} // namespace

} // namespace memberlistdeletion_test
