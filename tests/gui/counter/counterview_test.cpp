/*
 * Drives the counter view inside a real main window, by key presses and button slots, and checks
 * what the cashier would see: the member panel, the bill and line lists, the messages and the
 * windows opened. Rows are written to the test database first, then a lookup, the walk-in key or
 * the member browser puts a member in the panel, and the later keys act on that member. Steps for
 * a window are queued in a ModalScript before the key that opens it, because they run while that
 * key press is still being handled. A Msg::Recorder is likewise in place before the action whose
 * messages are compared.
 */
#include "core/util/sql.h"
#include "core/util/zvdata.h"
#include "countertest.h"
#include "gui/app/main.h"
#include "gui/counter/counterview.h"
#include "gui/counter/hyselect.h"
#include "gui/points/jf_to_lp.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace counterview_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::child;

namespace
{

// Three members cover the outcomes of a lookup: 1001 is accepted, 1002 is expired and 1003 is
// stopped. Tests change these rows or add their own, then look the member up again so that the
// panel reads the new values.
class CounterViewTest : public zv::test::CounterTest
{
protected:
    void SetUp() override
    {
        // The base comes first: it opens the database the rows below go into and fixes the clock
        // that decides whether 1002 has expired.
        CounterTest::SetUp();
        addMember({QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("储值卡"), QStringLiteral("可用"),
                   QStringLiteral("金卡"), 50});
        // The expiry day equals the fixed clock's day, 2024-03-15, so this member is the boundary
        // case and not one long expired.
        addMember({QStringLiteral("1002"), QStringLiteral("过期"), QStringLiteral("储值卡"), QStringLiteral("可用"),
                   QStringLiteral("金卡"), 0, QStringLiteral("2024-03-15")});
        addMember({QStringLiteral("1003"), QStringLiteral("停用者"), QStringLiteral("折扣卡"), QStringLiteral("停用")});
        // Each has a bill, so that a list left from the member before would show.
        for (const char *card : {"1001", "1002", "1003"})
            runQuery(db(),
                     QStringLiteral("insert into xfxx (xfid, hykh, xfje, ysje, sdjf, xfrq, czy) values (?, ?, 100000, "
                                    "100000, 0, '2024-03-01 09:00:00', 'a')"),
                     {QStringLiteral("XF2024030100") + QString::fromLatin1(card).right(2), QString::fromLatin1(card)});
        // The window is built but not shown; a test that depends on real geometry shows it itself.
        // Tests that check visibility without showing it have to ask isHidden, not isVisible.
        m_main = std::make_unique<TfrmMain>();
        m_view = qobject_cast<CounterView *>(m_main->viewContent(MainView::Counter));
        // A fatal failure here keeps the test body from running, so the tests can use m_view
        // without checking it.
        ASSERT_TRUE(m_view);
        m_lookup = child<QLineEdit>(*m_view, "Edthykh");
    }
    void TearDown() override
    {
        // The window goes before the base tears down, while the database and the fixed clock it
        // was built on are still in place. m_view and m_lookup come from this window and must not
        // be used afterwards.
        m_main.reset();
        CounterTest::TearDown();
    }

    // Types text into the lookup box and presses Enter.
    void lookUp(const QString &text)
    {
        // Typed as a cashier's scanner or input method delivers it: the whole text, then Enter.
        m_lookup->setText(text);
        // Enter is the one key event sent; the characters arrive in one change of text. A test
        // that needs each character typed uses keyClicks instead.
        m_lookup->setFocus();
        QTest::keyClick(m_lookup, Qt::Key_Return);
    }
    // Gives the text as displayed, not the stored value: points stored as 125000 read "12.5" here.
    QString label(const char *name) const { return m_view->labelText(QString::fromLatin1(name)); }
    // The counter counts as showing whenever the member view does not, so the two views are
    // treated as exclusive.
    bool counterShowing() const { return !m_main->memberViewShowing(); }

    std::unique_ptr<TfrmMain> m_main;
    CounterView *m_view = nullptr;
    QLineEdit *m_lookup = nullptr;
};

TEST_F(CounterViewTest, LookupFillsThePanelAndListsTheBillsWithTheirLines)
{
    // Category 7 is the sole category row added, so it matches the first line below, while the
    // second line's -1 finds no partner.
    runQuery(db(), QStringLiteral("insert into splb (id, pid, lb_name) values (7, -1, '饮料')"));
    // The bill number is the one SetUp built for 1001: "XF2024030100" plus the card's last two
    // digits, "01". The lines have to carry it to appear under that bill.
    runQuery(db(),
             QStringLiteral("insert into xfsp (xfid, hykh, spid, spmc, lbid, dj, sl, zk, zhdj, hjje, sdjf) values "
                            "('XF202403010001', '1001', 'G1', '可乐', 7, 30000, 2, 10000, 30000, 60000, 60000), "
                            "('XF202403010001', '1001', 'G2', '无类', -1, 40000, 1, 10000, 40000, 40000, 40000)"));
    // Amounts and points are stored times 10000: 12345000 shows as 1234.50 and 125000 as 12.5. The
    // number of purchases, xfcs, is stored plain and shows as 3.
    runQuery(db(),
             QStringLiteral("update hyxx set ljxf=12345000, xfcs=3, hyjf=125000, phone='0571' where hykh='1001'"));
    Msg::Recorder rec;
    // The blanks around the number must be ignored by the search, yet stay in the box.
    lookUp(QStringLiteral("  1001 "));
    EXPECT_TRUE(rec.shown().isEmpty());
    EXPECT_EQ(label("Lblhykh"), QStringLiteral("1001"));
    EXPECT_EQ(label("Lblhyname"), QStringLiteral("张三"));
    EXPECT_EQ(label("Lblhyklx"), QStringLiteral("储值卡"));
    EXPECT_EQ(label("Lblye_or_cs"), QStringLiteral("50"));
    EXPECT_EQ(label("Lblljje"), QStringLiteral("1234.50"));
    EXPECT_EQ(label("Lblxfcs"), QStringLiteral("3"));
    EXPECT_EQ(label("Lblhykjf"), QStringLiteral("12.5"));
    EXPECT_EQ(label("Lblphone"), QStringLiteral("0571"));
    EXPECT_EQ(label("Label10"), QStringLiteral("卡内余额"));
    EXPECT_EQ(m_view->currentMember().knye_cs, Currency::fromInt(50));
    // The text typed stays.
    EXPECT_EQ(m_lookup->text(), QStringLiteral("  1001 "));
    DBGridEh *bills = m_view->billsGrid();
    ASSERT_TRUE(bills->isOpen());
    EXPECT_EQ(bills->rowCount(), 1);
    DBGridEh *lines = m_view->linesGrid();
    ASSERT_TRUE(lines->isOpen());
    ASSERT_EQ(lines->rowCount(), 2);
    // The category by left join: a line without one is listed all the same.
    EXPECT_EQ(lines->value(0, QStringLiteral("lb_name")).toString(), QStringLiteral("饮料"));
    // The missing category comes back as null, which toString turns into an empty string.
    EXPECT_EQ(lines->value(1, QStringLiteral("lb_name")).toString(), QString());
    // The footer adds up the quantities of both lines, 2 + 1 = 3.
    EXPECT_EQ(lines->footerText(lines->columnOfField(QStringLiteral("sl"))), QStringLiteral("3"));
}

// The walk-in card of a busy shop carries a bill of every sale without a
// member: the panel shows the newest at once and reads the rest as needed.
TEST_F(CounterViewTest, AMemberWithManyBillsShowsTheNewestWithoutReadingThemAll)
{
    // Prepared once with the member and the amounts in the text; the loop binds just the bill
    // number.
    QSqlQuery insert = prepareQuery(
        db(), QStringLiteral("insert into xfxx (xfid, hykh, xfje, ysje, sdjf, xfrq, czy) values (?, '1001', 10000, "
                             "10000, 0, '2024-03-02 09:00:00', 'a')"));
    {
        // One transaction around all the inserts spares a commit for each of the 5000 rows.
        Transaction t(db());
        for (int i = 1; i <= 5000; ++i) {
            // Padded to five digits so that the numbers sort as text: i = 5000 gives
            // XF202403020005000, the number expected in the first row below.
            insert.bindValue(0, QStringLiteral("XF2024030200%1").arg(i, 5, 10, QLatin1Char('0')));
            execQuery(insert);
        }
        t.commit();
    }
    lookUp(QStringLiteral("1001"));
    DBGridEh *bills = m_view->billsGrid();
    ASSERT_TRUE(bills->isOpen());
    // All 5000 bills carry the same time, so the time alone cannot decide which is first; the
    // highest bill number must lead.
    EXPECT_EQ(bills->value(0, QStringLiteral("xfid")).toString(), QStringLiteral("XF202403020005000"));
    // The member has 5000 new bills and the one from SetUp, 5001 in all. Fewer rows read proves
    // the list opened before reaching the end.
    EXPECT_LT(bills->dataSet().rowsRead(), 5001);
    // The full count and the last row are compared after everything is fetched. The bill of 1
    // March, older than the rest, must then be at index 5000.
    bills->dataSet().fetchAll();
    EXPECT_EQ(bills->rowCount(), 5001);
    EXPECT_EQ(bills->value(5000, QStringLiteral("xfid")).toString(), QStringLiteral("XF202403010001"));
}

// Covers quotes and SQL wildcards in the typed text, and the order in which card number, pinyin
// and name are tried when several members match.
TEST_F(CounterViewTest, LookupTakesTypedTextLiterallyAndInItsOrder)
{
    addMember({QStringLiteral("X'1"), QStringLiteral("O'Neil")});
    addMember({QStringLiteral("2001"), QStringLiteral("百分100%")});
    addMember({QStringLiteral("2002"), QStringLiteral("下划a_b")});
    addMember({QStringLiteral("2003"), QStringLiteral("下划axb")});
    addMember({QStringLiteral("1'; drop table hyxx;--"), QStringLiteral("注入")});
    // A card number that is someone else's pinyin and a third one's name part.
    addMember({QStringLiteral("LS"), QStringLiteral("卡号LS")});
    addMember({QStringLiteral("3001"), QStringLiteral("李四"), QStringLiteral("储值卡"), QStringLiteral("可用"),
               QStringLiteral("金卡"), 0, QString(), QString(), QStringLiteral("LS")});
    addMember({QStringLiteral("3002"), QStringLiteral("名字LSx")});
    addMember({QStringLiteral("3003"), QStringLiteral("拼音ZW"), QStringLiteral("储值卡"), QStringLiteral("可用"),
               QStringLiteral("金卡"), 0, QString(), QString(), QStringLiteral("ZW")});
    addMember({QStringLiteral("3004"), QStringLiteral("ZW名")});
    // A lone quote reaches X'1 through the name O'Neil, since no card equals it. Read as
    // wildcards, % would match every name and a_b would also match 2003's "axb". "LS" fits three
    // members, by card LS, by the pinyin of 3001 and by the name of 3002, and the card must win.
    struct Case {
        QString typed;
        QString card;
    } cases[] = {
        {QStringLiteral("'"), QStringLiteral("X'1")},
        {QStringLiteral("%"), QStringLiteral("2001")},
        {QStringLiteral("_"), QStringLiteral("2002")},
        {QStringLiteral("a_b"), QStringLiteral("2002")},
        {QStringLiteral("1'; drop table hyxx;--"), QStringLiteral("1'; drop table hyxx;--")},
        {QStringLiteral("LS"), QStringLiteral("LS")},     // card first
        {QStringLiteral("ZW"), QStringLiteral("3003")},   // then pinyin
        {QStringLiteral("名字"), QStringLiteral("3002")}, // then a name containing it
        {QStringLiteral("ls"), QStringLiteral("LS")},     // letter case aside
    };
    for (const Case &c : cases) {
        Msg::Recorder rec;
        lookUp(c.typed);
        EXPECT_TRUE(rec.shown().isEmpty()) << c.typed.toStdString();
        EXPECT_EQ(label("Lblhykh"), c.card) << c.typed.toStdString();
    }
    // Three members from SetUp and ten added here make 13; the count also shows that the table
    // survived the text containing a drop statement.
    EXPECT_GT(count(QStringLiteral("hyxx")), 10);

    // Nothing found, or nothing typed: the member shown before stays.
    for (const auto &[typed, text] :
         {std::pair{QStringLiteral("%%zz"), QStringLiteral("没有符合该条件的会员资料！请检查。")},
          std::pair{QStringLiteral("   "), QStringLiteral("请输入会员卡号/姓名/拼音简码！")}}) {
        Msg::Recorder rec;
        lookUp(typed);
        // Stops the test unless there is exactly one message, so that the indexing below stays in
        // range.
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, text);
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
        // LS is the member the last case above left in the panel.
        EXPECT_EQ(label("Lblhykh"), QStringLiteral("LS"));
    }
}

// Refusal is checked at three points: at the lookup, at the start of a sale with F2, and through
// pop_hythClick.
TEST_F(CounterViewTest, ARefusedMemberShowsWithoutBillsAndCannotStartASale)
{
    lookUp(QStringLiteral("1001"));
    // Shows that the list does hold a bill for an accepted member, without which finding it closed
    // later would prove nothing.
    ASSERT_EQ(m_view->billsGrid()->rowCount(), 1);
    struct Case {
        // The expired card has two wordings, one from the lookup and one from starting the sale;
        // the stopped card gives the same text both times.
        const char *card;
        QString refusal;
        QString startRefusal;
    } cases[] = {
        // Expired from midnight of its expiry day (the clock stands at 10:00 that day).
        {"1002", QStringLiteral("该会员已过期，不能再消费！"), QStringLiteral("该会员卡已过期，不能再消费！")},
        {"1003", QStringLiteral("该会员卡不可用，不能消费！"), QStringLiteral("该会员卡不可用，不能消费！")},
    };
    for (const Case &c : cases) {
        // Puts an accepted member with an open bill list back in the panel each round, so that the
        // refused lookup has something to clear away.
        lookUp(QStringLiteral("1001"));
        {
            Msg::Recorder rec;
            lookUp(QString::fromLatin1(c.card));
            EXPECT_EQ(rec.texts(), QStringList{c.refusal}) << c.card;
        }
        // The panel shows the refused member; no bill of the member before is left to act on.
        EXPECT_EQ(label("Lblhykh"), QString::fromLatin1(c.card));
        EXPECT_FALSE(m_view->billsGrid()->isOpen()) << c.card;
        EXPECT_FALSE(m_view->linesGrid()->isOpen()) << c.card;
        EXPECT_FALSE(m_view->memberAccepted());
        // No step is queued: the script is here to show that no window was opened.
        ModalScript script;
        Msg::Recorder rec;
        QTest::keyClick(m_lookup, Qt::Key_F2);
        EXPECT_EQ(rec.texts(), QStringList{c.startRefusal}) << c.card;
        EXPECT_TRUE(script.shownDialogs().isEmpty());
        // Drops the message from F2, so that the size checked next counts what pop_hythClick shows
        // and nothing else.
        rec.clear();
        m_view->pop_hythClick();
        EXPECT_EQ(rec.shown().size(), 1) << c.card;
        EXPECT_TRUE(script.shownDialogs().isEmpty());
    }
}

TEST_F(CounterViewTest, EachHotKeyInBothViews)
{
    lookUp(QStringLiteral("1001"));
    struct Case {
        // Each row gives the key, the view it is pressed in and the expected result. F2, F4 and F9
        // pressed in the member view must end with the counter showing, whereas F6 there changes
        // neither the view nor the panel.
        Qt::Key key;
        bool fromMemberView;
        QStringList dialogs; // windows opened
        QStringList texts;   // messages shown
        bool counterAfter;   // the counter view shows afterwards
        bool panelCleared;
    } cases[] = {
        // F2 starts a sale: the consumption form for this stored-value card without password.
        {Qt::Key_F2, false, {QStringLiteral("frmhyxf")}, {}, true, false},
        {Qt::Key_F2, true, {QStringLiteral("frmhyxf")}, {}, true, false},
        // F4: the redemption window for the panel's member.
        {Qt::Key_F4, false, {QStringLiteral("frmjf_to_lp")}, {}, true, false},
        {Qt::Key_F4, true, {QStringLiteral("frmjf_to_lp")}, {}, true, false},
        // F9: the member browser.
        {Qt::Key_F9, false, {QStringLiteral("frmMain_hyselect")}, {}, true, false},
        {Qt::Key_F9, true, {QStringLiteral("frmMain_hyselect")}, {}, true, false},
        // F6 clears only while the counter view shows.
        {Qt::Key_F6, true, {}, {}, false, false},
        {Qt::Key_F6, false, {}, {}, true, true},
        // Del belongs to the member view only.
        {Qt::Key_Delete, false, {}, {}, true, false},
    };
    for (const Case &c : cases) {
        // This local name hides the fixture's label() for the rest of the loop body, which is why
        // the panel is checked through currentMember().
        const std::string label =
            QKeySequence(c.key).toString().toStdString() + (c.fromMemberView ? " member" : " counter");
        // Refills the panel, since a case may have cleared it. The view is set after the lookup,
        // so each case starts in the view it names.
        lookUp(QStringLiteral("1001"));
        if (c.fromMemberView)
            m_main->BtnhyglClick();
        else
            m_main->BtnhyxfClick();
        // More closing steps are queued than any case expects windows, so an unexpected second
        // window has a step to close it and appears in the comparison of names.
        ModalScript script;
        for (int i = 0; i < 3; ++i)
            script.next([](QDialog &d) { d.reject(); });
        Msg::Recorder rec;
        // Sent to the main window itself, not to a control in it, so the key has to work as a
        // shortcut of the whole window.
        QTest::keyClick(m_main.get(), c.key);
        EXPECT_EQ(script.shownDialogs(), c.dialogs) << label;
        EXPECT_EQ(rec.texts(), c.texts) << label;
        EXPECT_EQ(counterShowing(), c.counterAfter) << label;
        EXPECT_EQ(m_view->currentMember().isEmpty(), c.panelCleared) << label;
    }

    // Home takes the walk-in member unchecked, also from the member view and while typing in the lookup box.
    for (bool fromMemberView : {true, false}) {
        lookUp(QStringLiteral("1001"));
        if (fromMemberView)
            m_main->BtnhyglClick();
        // A half-typed number, so that the empty box checked below shows that Home cleared it.
        // Home in a line edit would by itself just move the cursor, so the counter has to take the
        // key first.
        m_lookup->setText(QStringLiteral("10"));
        Msg::Recorder rec;
        if (fromMemberView)
            QTest::keyClick(m_main.get(), Qt::Key_Home);
        else
            QTest::keyClick(m_lookup, Qt::Key_Home);
        EXPECT_TRUE(rec.shown().isEmpty());
        EXPECT_TRUE(counterShowing());
        EXPECT_EQ(label("Lblhykh"), QStringLiteral("0000"));
        EXPECT_EQ(label("Lblhyname"), QStringLiteral("无卡客户"));
        EXPECT_TRUE(m_lookup->text().isEmpty());
        // An open list marks an accepted member, even an empty one; SetUp gives no bill to 0000.
        EXPECT_TRUE(m_view->billsGrid()->isOpen());
    }
}

// One visit to the browser goes through the searches, a take from an empty list, a refused take
// and finally an accepted one.
TEST_F(CounterViewTest, TheBrowserSearchesAsTypedAndTakesWithTheLookupsChecks)
{
    // The one woman, the one mobile number and the one name with a % all belong to this member, so
    // three different searches must each list 4001 alone.
    addMember({QStringLiteral("4001"), QStringLiteral("百分%"), QStringLiteral("储值卡"), QStringLiteral("可用"),
               QStringLiteral("金卡"), 0, QString(), QString(), QString(), QStringLiteral("女"),
               QStringLiteral("13900001111")});
    ModalScript script;
    QStringList listed;
    // Runs while the F9 press near the end of the test is still being handled. It fills listed by
    // reference, and the checks after that press see the result.
    script.next([&](QDialog &d) {
        auto &browser = static_cast<TfrmMain_hyselect &>(d);
        auto *search = child<QLineEdit>(browser, "Edtsearch");
        DBGridEh *grid = browser.grid();
        // Rows are read in the background, so a count taken before the reading ends could be too
        // low.
        grid->waitForReading();
        EXPECT_EQ(grid->rowCount(), count(QStringLiteral("hyxx")));
        // Waits again on each call, because a changed search text has the list read anew.
        const auto cards = [&] {
            grid->waitForReading();
            QStringList out;
            for (int r = 0; r < grid->rowCount(); ++r)
                out << grid->value(r, QStringLiteral("hykh")).toString();
            return out;
        };
        // Sex, mobile, a literal %, hostile text.
        search->setText(QStringLiteral("女"));
        EXPECT_EQ(cards(), QStringList{QStringLiteral("4001")});
        search->clear();
        // A part from the middle of the mobile number 13900001111 is enough to find it.
        QTest::keyClicks(search, QStringLiteral("0000111"));
        EXPECT_EQ(cards(), QStringList{QStringLiteral("4001")});
        search->clear();
        // Taken as a wildcard, this would list every member instead of one.
        QTest::keyClicks(search, QStringLiteral("%"));
        EXPECT_EQ(cards(), QStringList{QStringLiteral("4001")});
        search->clear();
        QTest::keyClicks(search, QStringLiteral("' or 1=1 --"));
        EXPECT_TRUE(cards().isEmpty());
        {
            Msg::Recorder rec;
            // With an empty list there is no current row to take; the message comes and the
            // browser stays open for the searches that follow.
            QTest::keyClick(search, Qt::Key_F5);
            EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("没有会员信息，无法选择！")});
        }
        search->clear();
        EXPECT_EQ(cards().size(), count(QStringLiteral("hyxx")));
        // A stopped member is shown and refused; the browser stays for another choice.
        QTest::keyClicks(search, QStringLiteral("1003"));
        {
            Msg::Recorder rec;
            QTest::keyClick(search, Qt::Key_Return);
            EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("该会员卡不可用，不能消费，请另外选取！")});
        }
        EXPECT_TRUE(browser.isVisible());
        // The refused member already fills the panel behind the open browser, with the bills
        // closed, just as after a refused lookup.
        EXPECT_EQ(label("Lblhykh"), QStringLiteral("1003"));
        EXPECT_FALSE(m_view->billsGrid()->isOpen());
        search->clear();
        QTest::keyClicks(search, QStringLiteral("1001"));
        Msg::Recorder rec;
        QTest::keyClick(search, Qt::Key_F5);
        EXPECT_TRUE(rec.shown().isEmpty());
        listed = cards();
    });
    // Left in the lookup box so that the check at the end can show that taking a member from the
    // browser empties it.
    m_lookup->setText(QStringLiteral("typed"));
    QTest::keyClick(m_main.get(), Qt::Key_F9);
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("frmMain_hyselect")});
    EXPECT_EQ(listed, QStringList{QStringLiteral("1001")});
    EXPECT_EQ(label("Lblhykh"), QStringLiteral("1001"));
    EXPECT_TRUE(m_lookup->text().isEmpty());
    EXPECT_EQ(m_view->billsGrid()->rowCount(), 1);
}

// Three namesakes: the cashier narrows the list by the name, moves to the
// one wanted from the search box and takes it, without the mouse.
TEST_F(CounterViewTest, TheBrowserTakesANamesakeByTheKeyboardAlone)
{
    for (const char *card : {"7001", "7002", "7003"})
        addMember({QString::fromLatin1(card), QStringLiteral("李明")});
    // The list starts on 7001, so two Downs reach 7003 and one Up from there gives 7002. With
    // three rows a Page Down goes straight to 7003 and a Page Up back to 7001. The moves go to the
    // search box, which has to pass them on to the list.
    const struct {
        const char *what;
        QList<Qt::Key> moves; // in the search box
        bool fromList;        // the last key pressed on the list itself
        Qt::Key take;
        const char *taken;
    } cases[] = {
        {"Down twice, Enter in the search box", {Qt::Key_Down, Qt::Key_Down}, false, Qt::Key_Return, "7003"},
        {"Down past the end stays on the last",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down},
         false,
         Qt::Key_Return,
         "7003"},
        {"Down twice and Up, Enter on the list",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up},
         true,
         Qt::Key_Return,
         "7002"},
        {"Down, F5 on the list", {Qt::Key_Down}, true, Qt::Key_F5, "7002"},
        {"Page Down in the search box goes to the last", {Qt::Key_PageDown}, false, Qt::Key_Return, "7003"},
        {"Page Down, Page Up and Down in the search box",
         {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Down},
         false,
         Qt::Key_Return,
         "7002"},
        {"Enter on the keypad", {}, true, Qt::Key_Enter, "7001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Neighbouring cases expect the same card, 7003 twice and later 7002 twice. Emptying the
        // panel first keeps a failed take from passing on the member of the case before.
        m_view->BtnclearClick();
        ModalScript script;
        script.next([&](QDialog &d) {
            auto &browser = static_cast<TfrmMain_hyselect &>(d);
            auto *search = child<QLineEdit>(browser, "Edtsearch");
            search->setText(QStringLiteral("李明"));
            // The rows must be in before a move is sent, as there would be nothing to move over.
            browser.grid()->waitForReading();
            ASSERT_EQ(browser.grid()->rowCount(), 3);
            for (Qt::Key k : c.moves)
                QTest::keyClick(search, k);
            QWidget *target = search;
            if (c.fromList) {
                // The taking key goes to the list here, so Enter and F5 are proved to work outside
                // the search box too.
                browser.grid()->setFocus();
                target = browser.grid();
            }
            Msg::Recorder rec;
            QTest::keyClick(target, c.take);
            EXPECT_TRUE(rec.shown().isEmpty());
            // A take that worked has closed the browser. If it did not, closing it here lets the
            // F9 press below return and the label check report the failure.
            if (browser.isVisible())
                browser.reject();
        });
        QTest::keyClick(m_main.get(), Qt::Key_F9);
        EXPECT_EQ(label("Lblhykh"), QString::fromLatin1(c.taken));
    }
}

// A member's bills, the oldest selected at the list's end: the counter made
// 900×600 keeps it whole above the footer. Its lines (one, with a memo).
TEST_F(CounterViewTest, TheBillListsShowEveryColumnAt1024AndKeepTheCurrentBillInViewAt900By600)
{
    {
        Transaction t(db());
        // Sixty bills dated after the one from SetUp, so that one becomes the last of 61 rows, at
        // index 60.
        for (int i = 1; i <= 60; ++i)
            runQuery(db(),
                     QStringLiteral("insert into xfxx (xfid, hykh, xfje, ysje, sdjf, xfrq, czy) values (?, '1001', "
                                    "10000, 10000, 0, '2024-03-02 09:00:00', 'a')"),
                     {QStringLiteral("XF2024030200%1").arg(i, 2, 10, QLatin1Char('0'))});
        // The line belongs to the oldest bill, the one selected later, so the lines list has a row
        // to show. The long name, the amounts of 1234.50 and 2469.00 and the memo put its column
        // widths to the test.
        runQuery(db(), QStringLiteral("insert into xfsp (xfid, hykh, spid, spmc, dj, sl, zk, zhdj, hjje, sdjf, mxbz) "
                                      "values ('XF202403010001', '1001', '6901234567890', '三只松鼠巧克力味糕点', "
                                      "12345000, 2, 10000, 12345000, 24690000, 24690000, '周末买二送一')"));
        t.commit();
    }
    m_main->resize(1024, 768);
    // The first show runs the login; let it pass.
    ModalScript script;
    script.next([](QDialog &d) { d.accept(); });
    m_main->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !script.shownDialogs().isEmpty(); }, 30000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_main.get()));
    // The size of a shop's screen, whatever the test's screen is.
    m_main->setWindowState(Qt::WindowNoState);
    // Set again after the show, since the window may have come up in another state or size. The
    // width is then awaited because the window system applies it in its own time.
    m_main->resize(1024, 768);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_main->width() == 1024; }, 30000));
    lookUp(QStringLiteral("1001"));
    DBGridEh *bills = m_view->billsGrid();
    bills->waitForReading();
    const int last = bills->rowCount() - 1;
    ASSERT_EQ(last, 60);
    bills->setFocus();
    // Ctrl+End goes to the last row; End alone would move within the row.
    QTest::keyClick(bills, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(bills->currentRow(), last);
    // True when the last bill's row lies wholly in the visible band. The footer lies over the
    // grid, so the band ends at its top edge, measured from the viewport's top: with the viewport
    // at 25 and the footer at 425 the band is 400 high, and the row must end at 399 or above.
    const auto lastShownWhole = [&] {
        const QWidget *footer = bills->findChild<QWidget *>(QStringLiteral("footer"));
        const int band = footer && footer->isVisible() ? footer->geometry().top() - bills->viewport()->geometry().top()
                                                       : bills->viewport()->height();
        // The model holds a window of the rows, so the overall row number is reduced by the
        // window's start. A row outside that window gives an invalid rectangle, which the next
        // line rejects.
        const QRect r = bills->visualRect(bills->model()->index(last - bills->windowStart(), 0));
        return r.isValid() && r.top() >= 0 && r.bottom() < band;
    };
    ASSERT_TRUE(QTest::qWaitFor(lastShownWhole, 30000));
    // At 1024×768 both lists show every column whole, the lines' 明细备注 the last of them.
    EXPECT_EQ(zv::test::ColumnsCut(bills), "");
    // Makes sure the line with the memo has been loaded before the widths are judged.
    ASSERT_GT(m_view->linesGrid()->rowCount(), 0);
    EXPECT_EQ(zv::test::ColumnsCut(m_view->linesGrid()), "");
    const int before = bills->height();
    m_main->resize(900, 600);
    // The new height reaches the grid through the layout, some time after resize returns. The
    // events processed next let the work this sets off finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bills->height() < before; }, 30000));
    QCoreApplication::processEvents();
    // No key is pressed after the resize, so the grid itself has to keep the current row in view.
    EXPECT_TRUE(lastShownWhole());
    EXPECT_EQ(bills->currentRow(), last);
}

TEST_F(CounterViewTest, CountCardsChangeTheCaptionAndTheBillColumns)
{
    addMember({QStringLiteral("5001"), QStringLiteral("次卡"), QStringLiteral("计次卡"), QStringLiteral("可用"),
               QStringLiteral("金卡"), 0});
    // Two uses, of 1 and of 90: their bills keep the uses in the amount column.
    runQuery(db(), QStringLiteral("insert into xfxx (xfid, hykh, xfje, sdjf, xfrq, czy) values "
                                  "('XF202403020001', '5001', 10000, 0, '2024-03-02 09:00:00', 'a'), "
                                  "('XF202403020002', '5001', 900000, 0, '2024-03-02 10:00:00', 'a')"));
    lookUp(QStringLiteral("5001"));
    DBGridEh *bills = m_view->billsGrid();
    // Found once and used again after the switch to a stored-value card: the caption and the
    // format of this column change, its position does not.
    const int paid = bills->columnOfField(QStringLiteral("xfje"));
    EXPECT_EQ(label("Label10"), QStringLiteral("剩余次数"));
    EXPECT_FALSE(bills->isColumnVisible(bills->columnOfField(QStringLiteral("ysje"))));
    EXPECT_EQ(bills->model()->headerData(paid, Qt::Horizontal).toString(), QStringLiteral("消费次数"));
    // Uses are a count: no currency sign in the cells or the footer.
    ASSERT_EQ(bills->rowCount(), 2);
    // The newest bill comes first: 900000 at 10:00 shows as 90 uses, and 10000 at 09:00 as 1.
    EXPECT_EQ(bills->cellText(0, paid), QStringLiteral("90"));
    EXPECT_EQ(bills->cellText(1, paid), QStringLiteral("1"));
    EXPECT_EQ(bills->footerText(paid), QStringLiteral("91"));
    // A count card with no uses left starts nothing, also when older data or
    // an import left it below nothing; one use left opens the count-card form.
    const QString usedUp = QStringLiteral("该会员卡的剩余次数已用完，不能再消费！");
    const struct {
        double uses;
        QStringList messages;
        QStringList dialogs;
    } cases[] = {
        {0.0, {usedUp}, {}},
        {-2.0, {usedUp}, {}},
        {1.0, {}, {QStringLiteral("frmhyxf_jck")}},
    };
    for (const auto &c : cases) {
        // The balance is changed behind the view's back, so the member is looked up again for the
        // panel to pick it up before F2.
        runQuery(db(), QStringLiteral("update hyxx set knye_cs=? where hykh='5001'"),
                 {Currency::fromDouble(c.uses).toDb()});
        lookUp(QStringLiteral("5001"));
        ModalScript script;
        // Used when the count-card form opens, with one use left; with 0 or -2 uses the step stays
        // unused.
        script.next([](QDialog &d) { d.reject(); });
        Msg::Recorder rec;
        QTest::keyClick(m_main.get(), Qt::Key_F2);
        EXPECT_EQ(rec.texts(), c.messages) << c.uses;
        EXPECT_EQ(script.shownDialogs(), c.dialogs) << c.uses;
    }
    // Back to a stored-value card in the same view: caption, hidden column and currency format
    // must all return. The stored 100000 then shows as ￥10.00, in the footer as well because there
    // is one bill.
    lookUp(QStringLiteral("1001"));
    EXPECT_EQ(label("Label10"), QStringLiteral("卡内余额"));
    EXPECT_TRUE(bills->isColumnVisible(bills->columnOfField(QStringLiteral("ysje"))));
    EXPECT_EQ(bills->model()->headerData(paid, Qt::Horizontal).toString(), QStringLiteral("实收金额"));
    // Money again for a member of another card.
    EXPECT_EQ(bills->cellText(0, paid), QStringLiteral("￥10.00"));
    EXPECT_EQ(bills->footerText(paid), QStringLiteral("￥10.00"));
}

TEST_F(CounterViewTest, PhotoButtonShowsTheMembersPhotoEnlarged)
{
    const QString pic = QDir(TDM::dataFolder()).filePath(QStringLiteral("pic"));
    // Remembered so that the folder is removed at the end only if this test made it.
    const bool hadFolder = QDir(pic).exists();
    QDir().mkpath(pic);
    QImage photo(40, 60, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    addMember({QStringLiteral("PHOTO-CTR-1"), QStringLiteral("照片")});
    // The photo is found by the card number as its file name, so this card has a number unlikely
    // to meet a real photo in the data folder.
    const QString file = QDir(pic).filePath(QStringLiteral("PHOTO-CTR-1.jpg"));
    ASSERT_TRUE(photo.save(file, "JPG"));
    auto *button = child<QPushButton>(*m_view, "Btnphoto");
    lookUp(QStringLiteral("PHOTO-CTR-1"));
    // The main window is not shown in this test, so isVisible would be false for every button in
    // it; isHidden tells the button's own state.
    EXPECT_FALSE(button->isHidden());
    ModalScript script;
    script.next([&](QDialog &d) { d.reject(); });
    button->click();
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("frmviewmemberphoto")});
    // A member without a photo hides the button (a refused one too).
    Msg::Recorder rec;
    // 1003 has no photo and is refused as well, so one lookup covers both cases; the recorder
    // takes the refusal message.
    lookUp(QStringLiteral("1003"));
    EXPECT_TRUE(button->isHidden());
    QFile::remove(file);
    // rmdir removes an empty folder only, so any other file in it would keep it in place.
    if (!hadFolder)
        QDir().rmdir(pic);
}

TEST_F(CounterViewTest, TheRedemptionLowersThePanelsPointsByWhatItSaved)
{
    // Stored times 10000, so the panel starts at 100 points.
    runQuery(db(), QStringLiteral("update hyxx set hyjf=1000000 where hykh='1001'"));
    lookUp(QStringLiteral("1001"));
    ASSERT_EQ(label("Lblhykjf"), QStringLiteral("100"));
    ModalScript script;
    QString handed;
    script.next([&](QDialog &d) {
        auto &w = static_cast<points::Tfrmjf_to_lp &>(d);
        EXPECT_EQ(w.origin(), points::RedemptionFromMainPanel::Yes);
        handed = w.member() ? w.member()->hykh : QString();
        // The signal is sent by hand and nothing is redeemed in the database, so the panel must
        // work from the amount it is given: 100 - 12.5 = 87.5. The window is then rejected, which
        // must not undo the lowering.
        Q_EMIT w.panelPointsLowered(Currency::fromDouble(12.5));
        d.reject();
    });
    QTest::keyClick(m_main.get(), Qt::Key_F4);
    EXPECT_EQ(handed, QStringLiteral("1001"));
    EXPECT_EQ(label("Lblhykjf"), QStringLiteral("87.5"));
    // The member held by the view has to follow the label, since later actions work from it.
    EXPECT_EQ(m_view->currentMember().hyjf, Currency::fromDouble(87.5));
    // Refusals before the window.
    Msg::Recorder rec;
    lookUp(QStringLiteral("1002"));
    // Looking up the expired member has already shown a refusal; clearing it leaves the
    // redemption's own message to compare.
    rec.clear();
    QTest::keyClick(m_main.get(), Qt::Key_F4);
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("该会员已到期，不能进行积分兑换！")});
}

} // namespace

} // namespace counterview_test
