/*
 * Drives the level window Tfrmhyjb_set and the dialogs it opens, then checks both the text in the
 * grid and the raw rows of table hyjb. Each test puts its rows in the database before the window
 * is shown. What should happen in a dialog is queued with script.next before the button is
 * pressed, because the dialog runs inside that press; values copied out of the callback are
 * compared once the press returns. Expected lists and counts include the level 无卡客户, which is
 * there without being added by a test.
 */
#include "gui/members/hyjb_set.h"

#include "core/util/sql.h"
#include "core/util/texts.h"
#include "dbfixture.h"
#include "gui/util/commandregistry.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace hyjb_set_test
{

using namespace zv;
using namespace zv::members;
using zv::test::child;
using zv::test::rowsOf;

namespace
{

// Fixture that pairs database helpers with window helpers. The former work on raw integers, the
// latter on the decimal text a user sees, so a test comparing both also checks the conversion
// between them.
class LevelWindow : public zv::test::DbTest
{
protected:
    // Takes values as the table stores them, in ten-thousandths: a zk of 9000 appears as 0.9, and
    // a from of 1000000 as 100. The bound parameters let names such as O'Neil through without
    // escaping.
    void addLevel(const QString &name, qint64 zk, qint64 from, qint64 to)
    {
        runQuery(db(), QStringLiteral("insert into hyjb (hyjb, zk, sjjf1, sjjf2) values (?, ?, ?, ?)"),
                 {name, zk, from, to});
    }
    // The card number doubles as the member's name. The link to a level is the level's name in
    // hykjb, not an id, which is why renaming a level has to touch the members too.
    void addMember(const QString &card, const QString &level)
    {
        runQuery(db(),
                 QStringLiteral("insert into hyxx (hykh, hyxm, hyzt, hyklx, hykjb) values (?, ?, '可用', '折扣卡', ?)"),
                 {card, card, level});
    }
    // Reads the table directly, bypassing the window. Ordering by id gives the order of insertion,
    // so a renamed level is expected at its old position.
    QStringList levels() const
    {
        return rowsOf(db(), QStringLiteral("select hyjb, zk, sjjf1, sjjf2 from hyjb order by id"));
    }
    // Joins the first four columns of each row by position, using the formatted cell text. A
    // change in column order therefore breaks these comparisons as well as the title check.
    static QStringList shown(const Tfrmhyjb_set &w)
    {
        QStringList out;
        for (int r = 0; r < w.grid()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << w.grid()->cellText(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // A missing button ends only this helper, since a fatal assertion returns from the function it
    // is in; the calling test goes on. When the button opens a dialog, the click returns after
    // that dialog has closed.
    static void press(Tfrmhyjb_set &w, const char *button)
    {
        auto *b = child<QToolButton>(w, button);
        ASSERT_NE(b, nullptr);
        b->click();
    }
    // Finds the row by the field's value rather than by a fixed index. If no row matches, the
    // failure is recorded and the current row stays as it was.
    static void selectLevel(Tfrmhyjb_set &w, const QString &name)
    {
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            if (w.grid()->value(r, QStringLiteral("hyjb")).toString() == name) {
                w.grid()->setCurrentRow(r);
                return;
            }
        ADD_FAILURE() << "no row " << name.toStdString();
    }
    // Sets the four boxes directly, without key presses or focus changes, so anything that depends
    // on leaving a box has to be tested with real keys instead.
    static void fill(QDialog &d, const QString &name, const QString &zk, const QString &from, const QString &to)
    {
        child<QLineEdit>(d, "Edthyjb")->setText(name);
        child<QLineEdit>(d, "Edtzhekou")->setText(zk);
        child<QLineEdit>(d, "Edtsjjf1")->setText(from);
        child<QLineEdit>(d, "Edtsjjf2")->setText(to);
    }
    // Returns an empty string when nothing in the dialog has the focus, so a comparison fails
    // cleanly instead of reading through a null pointer.
    static QString focused(QDialog &d) { return d.focusWidget() ? d.focusWidget()->objectName() : QString(); }
};

} // namespace

// Covers the conversion from stored integers to displayed decimals, with both whole and fractional
// results.
TEST_F(LevelWindow, ShowsTheLevelsInIdOrderWithTheirCount)
{
    addLevel(QStringLiteral("金卡"), 9000, 1000000, 2000000);
    addLevel(QStringLiteral("O'Neil"), 8850, 5000, 5000);
    Tfrmhyjb_set w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("会员卡级别设置"));
    // 8850 / 10000 gives 0.885 and 5000 / 10000 gives 0.5, while 10000 shows as a plain 1 without
    // trailing zeros.
    EXPECT_EQ(shown(w), (QStringList{"无卡客户|1|0|0", "金卡|0.9|100|200", "O'Neil|0.885|0.5|0.5"}));
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("共3条记录"));
    QStringList titles;
    for (const GridColumn &c : w.grid()->gridColumns())
        titles << c.title;
    EXPECT_EQ(titles, (QStringList{"会员卡级别", "享受折扣", "升级积分(从)", "升级积分(之间)"}));
}

// The add dialog stays open after a save, so two levels are entered in one visit. Everything about
// the dialog is copied inside the callback, as it can't be asked once the press has returned.
TEST_F(LevelWindow, AddDialogSavesOneLevelAfterAnother)
{
    Tfrmhyjb_set w;
    w.show();
    Msg::Recorder rec;
    ModalScript script;
    QString caption;
    QStringList footers, afterSave;
    bool stillOpen = false;
    script.next([&](QDialog &d) {
        caption = d.windowTitle();
        // The spaces around the name must be gone in the saved row. The % and _ must be kept as
        // they are, and equal start and end points are accepted as a valid range.
        fill(d, QStringLiteral(" 100%_级 "), QStringLiteral("0.9"), QStringLiteral("100"), QStringLiteral("100"));
        zv::test::click(d, "BtnSave");
        // Read while the dialog is still open: the list behind it has to reload after each save,
        // going from 2 to 3 records, and not only when the dialog closes.
        footers << w.grid()->footerText(0);
        for (const char *name : {"Edthyjb", "Edtzhekou", "Edtsjjf1", "Edtsjjf2"})
            afterSave << child<QLineEdit>(d, name)->text();
        // After a save the boxes are empty and the focus is back on the name, ready for the next
        // level.
        afterSave << focused(d);
        // The quote must survive the insert, and the end value 0.5 must reach the table as 5000.
        fill(d, QStringLiteral("O'Neil"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0.5"));
        zv::test::click(d, "BtnSave");
        footers << w.grid()->footerText(0);
        stillOpen = d.isVisible();
    });
    press(w, "TBtnAdd");
    EXPECT_EQ(caption, QStringLiteral("新增会员卡级别"));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(afterSave, (QStringList{"", "", "", "", "Edthyjb"}));
    EXPECT_EQ(footers, (QStringList{"共2条记录", "共3条记录"}));
    // Fatal, because the lines below index into the list of messages.
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("保存成功！"));
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提醒"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
    EXPECT_EQ(levels(), (QStringList{"无卡客户|10000|0|0", "100%_级|9000|1000000|1000000", "O'Neil|10000|0|5000"}));
    EXPECT_EQ(shown(w).last(), QStringLiteral("O'Neil|1|0|0.5"));
}

// Each case breaks a single rule and leaves the other boxes valid, so the message and the focus
// can be tied to that rule. The order in which the rules are checked isn't covered here.
TEST_F(LevelWindow, RefusedSavesShowTheirMessageAndFocusTheirBox)
{
    addLevel(QStringLiteral("VIP"), 10000, 0, 0);
    // The level VIP is already stored, so the last case, vip, shows that names are compared
    // without regard to case. In the case before it the start of 200 exceeds the end of 100, and
    // the focus goes to the start box.
    struct {
        const char *name, *zk, *from, *to;
        QString text;
        QString caption;
        Msg::Icon icon;
        QString focus;
    } const cases[] = {
        {"", "1", "0", "0", "请填写会员卡级别名称！", "提示", Msg::Icon::Information, "Edthyjb"},
        {"金卡", "", "0", "0", "请填写享受折扣！", "提示", Msg::Icon::Information, "Edtzhekou"},
        {"金卡", "1", "", "0", "请填写该会员级别的升级起始积分！", "提示", Msg::Icon::Information, "Edtsjjf1"},
        {"金卡", "1", "0", "", "请填写该会员级别的升级结束积分！", "提示", Msg::Icon::Information, "Edtsjjf2"},
        {"金卡", "1", "200", "100", "升级的起始积分不能大于结束积分！", "提醒", Msg::Icon::Warning, "Edtsjjf1"},
        {"vip", "1", "0", "0", "该会员卡级别名称重复！请检查。", "提示", Msg::Icon::Error, "Edthyjb"},
    };
    Tfrmhyjb_set w;
    w.show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A fresh recorder for each case keeps the message count at one.
        Msg::Recorder rec;
        ModalScript script;
        QString focus;
        script.next([&](QDialog &d) {
            fill(d, QString::fromUtf8(c.name), QString::fromUtf8(c.zk), QString::fromUtf8(c.from),
                 QString::fromUtf8(c.to));
            zv::test::click(d, "BtnSave");
            focus = focused(d);
        });
        press(w, "TBtnAdd");
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, c.text);
        EXPECT_EQ(rec.shown()[0].caption, c.caption);
        EXPECT_EQ(rec.shown()[0].icon, c.icon);
        EXPECT_EQ(focus, c.focus);
        // A refused save must leave the table as it was, with no partly filled level.
        EXPECT_EQ(levels(), (QStringList{"无卡客户|10000|0|0", "VIP|10000|0|0"}));
    }
}

// Uses real key presses, since both the defaults and the refusal of bad text happen when a box is
// left with Enter.
TEST_F(LevelWindow, EmptyBoxesLeftTakeTheirDefaultsAndBadTextIsRefused)
{
    Tfrmhyjb_set w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Msg::Recorder rec;
    ModalScript script;
    QStringList texts;
    QString refusedFocus;
    script.next([&](QDialog &d) {
        d.activateWindow();
        // Enter walks the boxes of the active window only; the list's dialog
        // counts as active with its owner before it really is.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &d; }));
        auto *name = child<QLineEdit>(d, "Edthyjb");
        name->setFocus();
        name->insert(QStringLiteral("金卡")); // typed
        // Enter walks the boxes; the empty ones take 1, 0 and 0 as they are left.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(d.focusWidget(), Qt::Key_Return);
        // The first Enter leaves the name, and the next three leave the discount and the two point
        // boxes. Their texts are read before saving, because a successful save empties the boxes.
        for (const char *box : {"Edtzhekou", "Edtsjjf1", "Edtsjjf2"})
            texts << child<QLineEdit>(d, box)->text();
        auto *zk = child<QLineEdit>(d, "Edtzhekou");
        zk->setFocus();
        // This text isn't a number, so Enter must show the message and keep the focus in the same
        // box.
        zk->setText(QStringLiteral("九折"));
        QTest::keyClick(zk, Qt::Key_Return);
        refusedFocus = focused(d);
        zk->setText(QStringLiteral("0.95"));
        zv::test::click(d, "BtnSave");
    });
    press(w, "TBtnAdd");
    EXPECT_EQ(texts, (QStringList{"1", "0", "0"}));
    EXPECT_EQ(refusedFocus, QStringLiteral("Edtzhekou"));
    // The order matters: first the refusal, then the success once 0.95 has replaced the bad text.
    // It is stored as 9500.
    EXPECT_EQ(rec.texts(), (QStringList{texts::NotValid, QStringLiteral("保存成功！")}));
    EXPECT_EQ(levels().last(), QStringLiteral("金卡|9500|0|0"));
}

// Renaming has to carry over to the members that hold the old name. The two levels differ in one
// character only, so the second member shows that a similar name isn't caught up in the change.
TEST_F(LevelWindow, ModifyRenamesTheLevelAndItsMembers)
{
    addLevel(QStringLiteral("O'Neil"), 9000, 1000000, 2000000);
    addLevel(QStringLiteral("O_Neil"), 10000, 0, 0);
    addMember(QStringLiteral("1"), QStringLiteral("O'Neil"));
    addMember(QStringLiteral("2"), QStringLiteral("O_Neil"));
    Tfrmhyjb_set w;
    w.resize(600, 400);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Msg::Recorder rec;
    ModalScript script;
    QString caption;
    QStringList loaded;
    // Starts as true so that the later check fails if the callback didn't run at all.
    bool openAfter = true;
    script.next([&](QDialog &d) {
        caption = d.windowTitle();
        for (const char *name : {"Edthyjb", "Edtzhekou", "Edtsjjf1", "Edtsjjf2"})
            loaded << child<QLineEdit>(d, name)->text();
        child<QLineEdit>(d, "Edthyjb")->setText(QStringLiteral("金卡%"));
        child<QLineEdit>(d, "Edtzhekou")->setText(QStringLiteral("0.8"));
        zv::test::click(d, "BtnSave");
        openAfter = d.isVisible();
    });
    // A double-click on the level's row opens it.
    selectLevel(w, QStringLiteral("O'Neil"));
    // The mouse events need real coordinates, which is why the window has to be exposed before the
    // cell's rectangle is taken.
    const QRect cell = w.grid()->visualRect(w.grid()->model()->index(w.grid()->currentRow(), 0));
    QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(caption, QStringLiteral("修改会员卡级别"));
    EXPECT_EQ(loaded, (QStringList{"O'Neil", "0.9", "100", "200"}));
    EXPECT_FALSE(openAfter);
    EXPECT_EQ(rec.texts(), QStringList{"修改成功！"});
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提醒"));
    // Only the name and the discount were edited, 0.8 becoming 8000; the point limits keep the
    // values that were loaded into the dialog.
    EXPECT_EQ(levels(), (QStringList{"无卡客户|10000|0|0", "金卡%|8000|1000000|2000000", "O_Neil|10000|0|0"}));
    // Card 0000 isn't added by this test, so the query leaves it out.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select hykh, hykjb from hyxx where hykh<>'0000' order by hykh")),
              (QStringList{"1|金卡%", "2|O_Neil"}));
    // The reloaded list must come back to the edited level, found here under its new name.
    EXPECT_EQ(w.grid()->value(w.grid()->currentRow(), QStringLiteral("hyjb")).toString(), QStringLiteral("金卡%"));
}

// Lets the update of hyjb fail and checks that the level and its members still agree afterwards.
TEST_F(LevelWindow, AFailedRenameIsShownAndChangesNothing)
{
    addLevel(QStringLiteral("金卡"), 9000, 0, 0);
    addMember(QStringLiteral("1"), QStringLiteral("金卡"));
    // The trigger aborts the update in the database itself, so the window meets a genuine SQL
    // error. Being temporary, it belongs to this connection and not to the main database.
    execSql(db(), QStringLiteral("create temp trigger fail_rename before update on main.hyjb "
                                 "begin select raise(abort, 'injected failure'); end"));
    Tfrmhyjb_set w;
    w.show();
    selectLevel(w, QStringLiteral("金卡"));
    Msg::Recorder rec;
    ModalScript script;
    bool openAfter = false;
    script.next([&](QDialog &d) {
        child<QLineEdit>(d, "Edthyjb")->setText(QStringLiteral("银卡"));
        zv::test::click(d, "BtnSave");
        openAfter = d.isVisible();
    });
    press(w, "TBtnModify");
    execSql(db(), QStringLiteral("drop trigger temp.fail_rename"));
    // Unlike a successful change, a failed one keeps the dialog open, so the user's input isn't
    // lost.
    EXPECT_TRUE(openAfter);
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Error);
    EXPECT_TRUE(rec.shown()[0].text.contains(QStringLiteral("injected failure"))) << rec.shown()[0].text.toStdString();
    EXPECT_EQ(levels(), (QStringList{"无卡客户|10000|0|0", "金卡|9000|0|0"}));
    // The member must still carry the old name, or it would point at a level that doesn't exist.
    EXPECT_EQ(value(QStringLiteral("select hykjb from hyxx where hykh='1'")).toString(), QStringLiteral("金卡"));
}

// The first three cases are refused outright; the fourth gets as far as the question and is
// answered with No. All four must leave the three levels in place.
TEST_F(LevelWindow, ProtectionsAndTheDeleteQuestion)
{
    addLevel(QStringLiteral("金卡"), 9000, 0, 0);
    addLevel(QStringLiteral("O'Neil"), 9000, 0, 0);
    addMember(QStringLiteral("1"), QStringLiteral("金卡"));
    Tfrmhyjb_set w;
    w.show();
    struct {
        const char *level;
        const char *button;
        Msg::Button answer;
        QString text;
        Msg::Icon icon;
    } const cases[] = {
        {"无卡客户", "TBtnModify", Msg::Button::Ok, "无卡客户是系统的会员卡级别，不能修改！", Msg::Icon::Warning},
        {"无卡客户", "TBtnDelete", Msg::Button::Ok, "无卡客户是系统默认的会员卡级别，不能删除！", Msg::Icon::Warning},
        {"金卡", "TBtnDelete", Msg::Button::Ok, "该会员卡级别已经在会员库中启用，不能删除！", Msg::Icon::Warning},
        {"O'Neil", "TBtnDelete", Msg::Button::No, "确实要删除会员卡级别〖O'Neil〗吗？", Msg::Icon::Question},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        selectLevel(w, QString::fromUtf8(c.level));
        Msg::Recorder rec;
        rec.answer(c.answer);
        ModalScript script;
        press(w, c.button);
        // Modifying the system level has to be refused before the edit dialog opens.
        EXPECT_TRUE(script.shownDialogs().isEmpty());
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, c.text);
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(rec.shown()[0].icon, c.icon);
        EXPECT_EQ(count(QStringLiteral("hyjb")), 3);
    }
    // The same level once more, now with Yes, so that it is the answer alone that decides about
    // the deletion.
    selectLevel(w, QStringLiteral("O'Neil"));
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    press(w, "TBtnDelete");
    EXPECT_EQ(rec.shown()[0].defaultButton, Msg::Button::Yes);
    EXPECT_EQ(levels(), (QStringList{"无卡客户|10000|0|0", "金卡|9000|0|0"}));
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("共2条记录"));
}

// With no current row, each of the three buttons must stop at an information message and open no
// dialog.
TEST_F(LevelWindow, AnEmptyListHasNothingToModifyDeleteOrExport)
{
    // Removes the system level as well, which the window itself refuses to do.
    execSql(db(), QStringLiteral("delete from hyjb"));
    Tfrmhyjb_set w;
    w.show();
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("共0条记录"));
    Msg::Recorder rec;
    ModalScript script;
    for (const char *b : {"TBtnModify", "TBtnDelete", "TBtnExport"})
        press(w, b);
    EXPECT_TRUE(script.shownDialogs().isEmpty());
    EXPECT_EQ(rec.texts(), (QStringList{"没有要修改的会员级别数据！", "没有要删除的会员卡级别数据！",
                                        "表格内没有要导出的会员等级名称数据！"}));
    for (const Msg::Shown &s : rec.shown())
        EXPECT_EQ(s.icon, Msg::Icon::Information);
}

// Search matches part of a name and treats %, _ and the quote as ordinary characters.
TEST_F(LevelWindow, SearchNarrowsTheListAndRefreshBringsItBack)
{
    for (const char *name : {"100%", "1000", "a_c", "abc", "O'Neil"})
        addLevel(QString::fromUtf8(name), 10000, 0, 0);
    Tfrmhyjb_set w;
    w.show();
    // As a wildcard, _ would also find abc and 1000. The typed " 10 " is trimmed to 10 and finds
    // two names, and an empty search finds all six levels.
    struct {
        QString typed;
        QStringList found;
    } const cases[] = {
        {"%", {"100%"}},
        {"_", {"a_c"}},
        {"'", {"O'Neil"}},
        {" 10 ", {"100%", "1000"}},
        {"", {"无卡客户", "100%", "1000", "a_c", "abc", "O'Neil"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ModalScript script;
        QString caption;
        script.next([&](QDialog &d) {
            caption = d.windowTitle();
            auto *box = child<QLineEdit>(d, "Edthyjb");
            // The box is filled by key presses and confirmed with Enter, which also covers the
            // default button.
            QTest::keyClicks(box, c.typed);
            QTest::keyClick(box, Qt::Key_Return); // the search button is the default
        });
        press(w, "TBtnSearch");
        EXPECT_EQ(script.shownDialogs(), QStringList{"frmhyjb_set_search"});
        EXPECT_EQ(caption, QStringLiteral("查询"));
        QStringList names;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            names << w.grid()->value(r, QStringLiteral("hyjb")).toString();
        EXPECT_EQ(names, c.found);
        EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("共%1条记录").arg(c.found.size()));
        // Refresh drops the filter, so the next case starts from the full list: five added levels
        // and the system one.
        press(w, "TBtnRefresh");
        EXPECT_EQ(w.grid()->rowCount(), 6);
    }
}

// Opens the window by its command name, as a modal dialog, so the title has to be read in the
// callback.
TEST_F(LevelWindow, TheMenuCommandOpensTheList)
{
    ModalScript script;
    QString title;
    script.next([&](QDialog &d) { title = d.windowTitle(); });
    EXPECT_TRUE(openTarget(QStringLiteral("Tfrmhyjb_set")));
    EXPECT_EQ(script.shownDialogs(), QStringList{"frmhyjb_set"});
    EXPECT_EQ(title, QStringLiteral("会员卡级别设置"));
}

} // namespace hyjb_set_test
