/*
 * Drives the member query, account, points history and card fee windows against a database filled
 * by the fixtures, and compares grids, footers, labels and notices with values worked out from
 * those rows. Each fixture fixes the clock and inserts its rows before a window is built, because
 * dates and lists follow from both. Child widgets are found by object name and clicked as a user
 * would. Dialogs opened by a click are handled by steps queued beforehand in a ModalScript, while
 * message boxes are collected by a Msg::Recorder. The last test opens windows through the command
 * registry instead of building them directly.
 */
#include "core/members/memberrecord.h"
#include "core/util/clock.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/members/hybillinfo.h"
#include "gui/members/hygbfinfo.h"
#include "gui/members/hyjfinfo.h"
#include "gui/members/hyxxinfo.h"
#include "gui/members/hyxxinfo_search.h"
#include "gui/util/DBGrid2Excel.h"
#include "gui/util/commandregistry.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace memberquery_test
{

using namespace zv;
using namespace zv::members;
using zv::test::child;

namespace
{

// Points, amounts and balances are stored as integers in ten-thousandths: hyjf 1005000 shows as
// 100.5 and knye_cs 500000 as 50. The counts czcs and xfcs are stored plainly. Expected texts in
// the tests below are derived from the rows of SetUp, so changing a row means recalculating the
// footers and searches that include it.
class MemberQuery : public zv::test::DbTest
{
protected:
    // The base set-up comes first because the inserts go through db(). The clock is fixed before a
    // test builds a window, as the default date ranges start from today, 2024-03-15.
    void SetUp() override
    {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        // This level becomes the third entry of the advanced search's level box, after the blank
        // and 无卡客户.
        runQuery(db(), QStringLiteral("insert into hyjb (hyjb) values ('金卡')"));
        // The rows sit on the edges the tests probe. The dates 03-15 and 03-18 are the two ends of
        // the default expiry range and 03-19 is one day past it. A quote in B'3 and O'Neil, and %
        // and _ in the last row, would upset a statement or pattern built by pasting text
        // together. The mobile 139 is both a whole number of A001 and a part of two others.
        const struct {
            const char *card, *name, *pyjm, *kind, *mobile, *dqrq;
            qint64 hyjf, ljxf, ljczje, knye_cs;
            int czcs, xfcs;
        } members[] = {
            {"A001", "张三", "ZS", "储值卡", "139", "2024-03-18", 1005000, 1000000, 2000000, 500000, 2, 3},
            {"A002", "张三丰", "ZSF", "计次卡", "13912345678", "2024-03-15", 125000, 250000, 300000, 30000, 1, 1},
            {"B'3", "O'Neil", "ON", "折扣卡", "", "2024-03-19", 0, 0, 0, 0, 0, 0},
            {"C%4", "100%_李", "L", "折扣卡", "0139", "", 5000, 0, 0, 0, 0, 0},
        };
        for (const auto &m : members)
            runQuery(db(),
                     QStringLiteral("insert into hyxx (hykh, hyxm, pyjm, hyzt, hyklx, hykjb, mobile, dqrq, hyjf, ljxf, "
                                    "ljczje, knye_cs, czcs, xfcs, zdy1) values (?, ?, ?, '可用', ?, '金卡', ?, ?, ?, "
                                    "?, ?, ?, ?, ?, 'x')"),
                     {QString::fromUtf8(m.card), QString::fromUtf8(m.name), QString::fromUtf8(m.pyjm),
                      QString::fromUtf8(m.kind), QString::fromUtf8(m.mobile), QString::fromUtf8(m.dqrq), m.hyjf, m.ljxf,
                      m.ljczje, m.knye_cs, m.czcs, m.xfcs});
        // Gives the first custom field a name of its own; zdy2 keeps its default, so the grid test
        // can compare a renamed column with an untouched one.
        runQuery(db(), QStringLiteral("update zdsz set new_name='会员爱好' where zd='zdy1'"));
        // Puts a do-nothing function in place of opening a file, so an export in a test starts no
        // other program.
        TDBGridToExcel::setOpenFileHook([](const QUrl &) {});
    }
    // The hook is static and outlives the fixture, so it is emptied here before the next test; the
    // base clean-up comes last, in the reverse order of SetUp.
    void TearDown() override
    {
        TDBGridToExcel::setOpenFileHook({});
        DbTest::TearDown();
    }

    // Collects the card numbers of all grid rows and sorts them, so tests using it check which
    // members are listed and not in which order. An expected list must therefore be in ascending
    // order too, either written that way or passed through sorted().
    static QStringList cards(const DBGridEh *grid)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->value(r, QStringLiteral("hykh")).toString();
        std::sort(out.begin(), out.end());
        return out;
    }
    // Takes the list by value, so a braced list can be passed directly and is sorted in the copy.
    static QStringList sorted(QStringList l)
    {
        std::sort(l.begin(), l.end());
        return l;
    }
    // Waits for the grid to finish reading first, since a sum taken earlier could cover only part
    // of the rows. The column is looked up by field name, which keeps the checks independent of
    // column positions.
    static QString footer(const DBGridEh *grid, const char *field)
    {
        grid->waitForReading();
        return grid->footerText(grid->columnOfField(QString::fromLatin1(field)));
    }
};

// ---------------------------------------------------------------- query window

TEST_F(MemberQuery, OpensOnEveryMemberWithTheirSumsAndLabels)
{
    // No criterion is set, so the four inserted members appear together with 0000, which is in the
    // database before the fixture adds its rows.
    Tfrmhyxxinfo w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("会员情况查询"));
    EXPECT_EQ(cards(w.grid()), sorted({"0000", "A001", "A002", "B'3", "C%4"}));
    const QList<GridColumn> &columns = w.grid()->gridColumns();
    // Stops the test if the count differs, because the fixed indexes below would then read other
    // columns or run past the end.
    ASSERT_EQ(columns.size(), 33);
    EXPECT_EQ(columns[10].field, QStringLiteral("hyjf"));
    EXPECT_EQ(columns[27].title, QStringLiteral("会员爱好"));
    EXPECT_EQ(columns[28].title, QStringLiteral("自定义2"));
    EXPECT_EQ(footer(w.grid(), "hykh"), QStringLiteral("会员合计："));
    EXPECT_EQ(footer(w.grid(), "hyxm"), QStringLiteral("5"));
    // The stored points 1005000 + 125000 + 0 + 5000 make 1135000, shown as 113.5. In the same way
    // ljxf gives 1250000 or ￥125.00, and ljczje 2300000 or ￥230.00. Member 0000 adds nothing to
    // these sums.
    EXPECT_EQ(footer(w.grid(), "hyjf"), QStringLiteral("113.5"));
    EXPECT_EQ(footer(w.grid(), "ljxf"), QStringLiteral("￥125.00"));
    EXPECT_EQ(footer(w.grid(), "ljczje"), QStringLiteral("￥230.00"));
    EXPECT_EQ(footer(w.grid(), "czcs"), QStringLiteral("3"));
    // Adds balances and remaining times alike, without regard to the card kind: 50 of A001 and 3
    // of A002 make 53.
    EXPECT_EQ(footer(w.grid(), "knye_cs"), QStringLiteral("53"));
}

// The three quick search boxes narrow the list together, and an empty box sets no condition. The
// name 张 alone finds two members, with card A002 added only one. Initials zs find ZS but not ZSF,
// which shows a whole comparison.
TEST_F(MemberQuery, QuickSearchAndRefresh)
{
    Tfrmhyxxinfo w;
    w.show();
    const struct {
        const char *card, *name, *pyjm;
        QStringList expected;
    } cases[] = {
        {"", "张", "", {"A001", "A002"}},
        {"A002", "张", "", {"A002"}},
        {"A00", "", "", {}},      // the card number is compared whole
        {"", "", "zs", {"A001"}}, // the initials too, regardless of case
        {"", "%", "", {"C%4"}},   // a name holding the typed text, not a pattern
        {"B'3", "", "", {"B'3"}},
        {"", "", "", {"0000", "A001", "A002", "B'3", "C%4"}},
    };
    // One window serves all cases, so each pass sets all three boxes, the empty ones included;
    // otherwise text from the pass before would still narrow the result.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.card);
        child<QLineEdit>(w, "Edthykh")->setText(QString::fromUtf8(c.card));
        child<QLineEdit>(w, "Edtxm")->setText(QString::fromUtf8(c.name));
        child<QLineEdit>(w, "Edtpyjm")->setText(QString::fromUtf8(c.pyjm));
        child<QPushButton>(w, "Btnsearch")->click();
        EXPECT_EQ(cards(w.grid()), c.expected);
    }
    // Narrows the list to two rows first, so that the five rows after the refresh prove that the
    // criteria were dropped and the list was read again.
    child<QLineEdit>(w, "Edtxm")->setText(QStringLiteral("张"));
    child<QPushButton>(w, "Btnsearch")->click();
    ASSERT_EQ(w.grid()->rowCount(), 2);
    w.findChild<QAction *>(QStringLiteral("Pop_Refresh"))->trigger();
    EXPECT_TRUE(child<QLineEdit>(w, "Edtxm")->text().isEmpty());
    EXPECT_EQ(w.grid()->rowCount(), 5);
}

// Fills the advanced search dialog's boxes and searches.
void fillAndSearch(QDialog &d, const std::function<void(QDialog &)> &fill)
{
    // The boxes must be filled before the click, since the search takes its conditions from them
    // at that moment.
    fill(d);
    child<QPushButton>(d, "SearchBtn")->click();
}

// Two query windows are open at once, and a search started from one must not reach the other. The
// test searches from the first, then from the second with other conditions, and checks both grids
// after each search.
TEST_F(MemberQuery, AdvancedSearchFillsOnlyTheWindowThatOpenedIt)
{
    Tfrmhyxxinfo first;
    Tfrmhyxxinfo second;
    first.show();
    second.show();
    {
        // The script lives in its own block, so it is gone before the second one is created
        // further down. Its step has to be queued before the click that opens the dialog.
        ModalScript script;
        script.next([](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("高级查询"));
            // What the dialog starts with.
            EXPECT_TRUE(child<QRadioButton>(d, "Opt1")->isChecked());
            // The expiry range starts today and ends three days on, 03-15 to 03-18. The card issue
            // range ends today, while the birthday range is fixed and does not follow the clock.
            EXPECT_EQ(child<QDateEdit>(d, "dqrq_DTP1")->date(), QDate(2024, 3, 15));
            EXPECT_EQ(child<QDateEdit>(d, "dqrq_DTP2")->date(), QDate(2024, 3, 18));
            EXPECT_EQ(child<QDateEdit>(d, "bkrq_DTP2")->date(), QDate(2024, 3, 15));
            EXPECT_EQ(child<QDateEdit>(d, "birthday_DTP1")->date(), QDate(1970, 1, 1));
            EXPECT_EQ(child<QDateEdit>(d, "birthday_DTP2")->date(), QDate(2000, 12, 31));
            QComboBox *levels = child<QComboBox>(d, "Edthykjb");
            EXPECT_EQ(levels->count(), 3); // blank, 无卡客户, 金卡
            EXPECT_EQ(levels->itemText(2), QStringLiteral("金卡"));
            EXPECT_EQ(child<QComboBox>(d, "Edthyfz")->count(), 1); // the root group is not offered
            // Only the tick is set, so the search uses the prefilled expiry dates. Without it the
            // dates in the boxes are no condition, as the bound values in the next test show.
            fillAndSearch(d, [](QDialog &d) { child<QCheckBox>(d, "Chkdqrq")->setChecked(true); });
        });
        child<QPushButton>(first, "BtnMoreSearch")->click();
        EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("Tfrmhyxxinfo_search")});
    }
    // Expiring today up to three days on, both ends included.
    EXPECT_EQ(cards(first.grid()), sorted({"A001", "A002"}));
    // The second window was open during the whole search and still lists everyone.
    EXPECT_EQ(second.grid()->rowCount(), 5);

    ModalScript script;
    script.next([](QDialog &d) {
        fillAndSearch(d, [](QDialog &d) {
            // The 12.5 is compared as 125000, so A001 with 1005000 and A002 with exactly 125000
            // both pass, while C%4 with 5000 does not. That leaves the mobile number to decide
            // between the two.
            child<QComboBox>(d, "Cmbtj_jf")->setCurrentText(QStringLiteral(">="));
            child<QLineEdit>(d, "Edtvalue_jf")->setText(QStringLiteral("12.5"));
            child<QLineEdit>(d, "Edtmobile")->setText(QStringLiteral("139"));
            // Opt2 compares texts whole. A002's 13912345678 contains 139 and would stay in the
            // list under the default choice, so the single result A001 depends on this button.
            child<QRadioButton>(d, "Opt2")->setChecked(true);
        });
    });
    child<QPushButton>(second, "BtnMoreSearch")->click();
    EXPECT_EQ(cards(second.grid()), QStringList{"A001"});
    // The first window keeps the result of its own search, although the second has searched since.
    EXPECT_EQ(cards(first.grid()), sorted({"A001", "A002"}));
}

// Covers the ways a search can fail: a comparison without a number, a number that cannot be read,
// and an error from the opener. In each case the dialog must stay open, and in the first two the
// opener's function must not be called. The same dialog then carries out a good search, which
// shows that the refusals leave it usable.
TEST_F(MemberQuery, AdvancedSearchRefusalsAndErrorsKeepTheDialogAndTheList)
{
    int applied = 0;
    // The opener is replaced by a counter, so the test can tell whether a condition was handed
    // over without needing a grid.
    Tfrmhyxxinfo_search dialog([&](const MemberListQuery &) { ++applied; });
    QSignalSpy searched(&dialog, &Tfrmhyxxinfo_search::searched);
    dialog.show();

    Msg::Recorder rec;
    // Choosing a comparison makes the number beside it required. The notice names the field, and
    // the focus moves to the empty box so that the user can type at once.
    child<QComboBox>(dialog, "Cmbtj_knye_cs")->setCurrentText(QStringLiteral("<"));
    child<QPushButton>(dialog, "SearchBtn")->click();
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("请输入卡内余额/次数的比较数值！"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(dialog.focusWidget(), child<QLineEdit>(dialog, "Edtvalue_knye_cs"));

    // The box takes no letters; pasted text that slips past is still refused.
    child<QLineEdit>(dialog, "Edtvalue_knye_cs")->setText(QStringLiteral("1..2"));
    // Cleared between attempts, because the recorder keeps adding up and the checks expect exactly
    // one message each.
    rec.clear();
    child<QPushButton>(dialog, "SearchBtn")->click();
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Error);
    EXPECT_EQ(applied, 0);
    // A refused search must leave no condition behind: the accessor stays empty and the signal is
    // not sent.
    EXPECT_FALSE(dialog.query().has_value());
    EXPECT_EQ(searched.count(), 0);

    // A refused statement is shown and the dialog stays.
    Tfrmhyxxinfo_search failing([](const MemberListQuery &) { throw DbError(QStringLiteral("no such table")); });
    // Here the opener's function throws a DbError, as a failing statement would. The dialog has to
    // catch it and show its text; an exception escaping from the click would end the test.
    failing.show();
    rec.clear();
    child<QPushButton>(failing, "SearchBtn")->click();
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_TRUE(rec.shown()[0].text.contains(QStringLiteral("no such table")));
    EXPECT_TRUE(failing.isVisible());

    // A good search: the condition goes to the opener, its accessor and its signal.
    child<QLineEdit>(dialog, "Edtvalue_knye_cs")->setText(QStringLiteral("1,000"));
    child<QLineEdit>(dialog, "Edthyname")->setText(QStringLiteral("O'Neil"));
    rec.clear();
    child<QPushButton>(dialog, "SearchBtn")->click();
    EXPECT_TRUE(rec.shown().isEmpty());
    EXPECT_EQ(applied, 1);
    ASSERT_TRUE(dialog.query().has_value());
    // The name is bound between % signs and its quote stays as typed, since it travels as a value
    // and not inside the statement. The order, name before balance, must match the order of the
    // placeholders. The unticked date ranges add no values.
    EXPECT_EQ(dialog.query()->binds,
              (QVariantList{QStringLiteral("%O'Neil%"), QVariant::fromValue<qlonglong>(10000000)}));
    EXPECT_EQ(searched.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

// The dialog and the window both have a box named Edthykh, so it matters which of them child()
// searches: text typed into the dialog's box before cancelling must not narrow the window's list.
TEST_F(MemberQuery, CancelLeavesTheListAndExportNeedsRows)
{
    Tfrmhyxxinfo w;
    w.show();
    ModalScript script;
    script.next([](QDialog &d) {
        child<QLineEdit>(d, "Edthykh")->setText(QStringLiteral("A001"));
        child<QPushButton>(d, "CancelBtn")->click();
    });
    child<QPushButton>(w, "BtnMoreSearch")->click();
    EXPECT_EQ(w.grid()->rowCount(), 5);

    // No card has this number, so the grid is empty and the export answers with its notice.
    child<QLineEdit>(w, "Edthykh")->setText(QStringLiteral("nobody"));
    child<QPushButton>(w, "Btnsearch")->click();
    Msg::Recorder rec;
    child<QPushButton>(w, "BtnExport")->click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("表格内没有要导出的会员数据！")});
}

// ---------------------------------------------------------------- account and points

TEST_F(MemberQuery, AccountWindowByCardKind)
{
    // The caption and unit of the balance follow the card kind. A002 has a 计次卡, so its 30000 reads
    // 3次 under 剩余次数, while the other two kinds show an amount in 元. Trailing zeros are dropped,
    // giving 50元 and 12.5分, and zero still shows as 0元.
    const struct {
        const char *card;
        const char *caption, *balance, *points;
    } cases[] = {
        {"A001", "卡内余额：", "50元", "100.5分"},
        {"A002", "剩余次数：", "3次", "12.5分"},
        {"B'3", "卡内余额：", "0元", "0分"},
    };
    for (const auto &c : cases) {
        const auto member = LoadMember(db(), QString::fromUtf8(c.card));
        // Must stop the test, since the next line dereferences the result.
        ASSERT_TRUE(member);
        Tfrmhybillinfo w(*member);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("会员帐务信息"));
        EXPECT_EQ(child<QLabel>(w, "Lblhykh")->text(), QString::fromUtf8(c.card));
        EXPECT_EQ(child<QLabel>(w, "Label1")->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(child<QLabel>(w, "Lblknye")->text(), QString::fromUtf8(c.balance));
        EXPECT_EQ(child<QLabel>(w, "Lblhyjf")->text(), QString::fromUtf8(c.points));
    }
    const auto a1 = LoadMember(db(), QStringLiteral("A001"));
    Tfrmhybillinfo w(*a1);
    // Totals use the same scale, 1000000 giving 100元, while the two counts are shown as stored.
    EXPECT_EQ(child<QLabel>(w, "Lblljxfje")->text(), QStringLiteral("100元"));
    EXPECT_EQ(child<QLabel>(w, "Lblljczje")->text(), QStringLiteral("200元"));
    EXPECT_EQ(child<QLabel>(w, "Lblczcs")->text(), QStringLiteral("2次"));
    EXPECT_EQ(child<QLabel>(w, "Lblxfcs")->text(), QStringLiteral("3次"));
}

// Goes through the toolbar's actions in their order and returns the texts of the visible ones. An
// action whose widget is not a QToolButton, such as a separator, fails the cast and is left out.
QStringList visibleButtons(QWidget &w)
{
    QStringList out;
    QToolBar *bar = child<QToolBar>(w, "ToolBar1");
    for (QAction *a : bar->actions())
        if (a->isVisible())
            if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(a)))
                out << b->text();
    return out;
}

TEST_F(MemberQuery, PointsHistoryOfTheMemberOnly)
{
    // A001 gets a gain of 12.5 and a loss of 2.5 with A002's gain between them, so a list that
    // ignored the card would show three rows.
    for (const auto &[card, jf] : {std::pair{"A001", 125000}, {"A002", 10000}, {"A001", -25000}})
        runQuery(db(),
                 QStringLiteral("insert into hyjfinfo (jfid, jflx, jf, hykh, czy, remark) values "
                                "('2024-03-15 10:00:00', ?, ?, ?, '甲', '')"),
                 {jf > 0 ? QStringLiteral("增加积分") : QStringLiteral("减少积分"), jf, QString::fromUtf8(card)});
    Tfrmhyjfinfo w(QStringLiteral("A001"));
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("会员积分变化情况查询"));
    EXPECT_EQ(visibleButtons(w), (QStringList{"导出Excel(&E)", "打印(&P)", "关闭(&X)"}));
    ASSERT_EQ(w.grid()->rowCount(), 2);
    // Both rows of A001 carry the same time, yet the one inserted last stands first. The name in
    // the next check is not part of the history row; it comes from the member's record.
    EXPECT_EQ(w.grid()->value(0, QStringLiteral("jflx")).toString(), QStringLiteral("减少积分"));
    EXPECT_EQ(w.grid()->value(0, QStringLiteral("hyxm")).toString(), QStringLiteral("张三"));
    EXPECT_EQ(footer(w.grid(), "jflx"), QStringLiteral("2"));
    // Losses are stored as negative numbers, so the sum is 125000 - 25000 = 100000, shown as 10.
    EXPECT_EQ(footer(w.grid(), "jf"), QStringLiteral("10"));

    // A member without history: export and print refuse with their notices.
    Tfrmhyjfinfo none(QStringLiteral("B'3"));
    none.show();
    EXPECT_EQ(none.grid()->rowCount(), 0);
    Msg::Recorder rec;
    child<QToolButton>(none, "TBtnExport")->click();
    child<QToolButton>(none, "TBtnPrint")->click();
    EXPECT_EQ(rec.texts(), (QStringList{QStringLiteral("表格内没有要导出的数据！"),
                                        QStringLiteral("表格内没有要打印的会员积分变化情况数据！")}));

    // With rows the export asks first; No writes nothing.
    rec.clear();
    // The answer is queued before the click, because the question is asked while the click is
    // being handled. The file script then proves that no file name was asked for after No.
    rec.answer(Msg::Button::No);
    FileDialogs::Script files;
    child<QToolButton>(w, "TBtnExport")->click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("确实要导出会员积分变化情况数据到EXCEL文件吗？")});
    EXPECT_TRUE(files.asked().isEmpty());
}

// ---------------------------------------------------------------- card fees

class CardFees : public MemberQuery
{
protected:
    // Adds an operator and income rows to the members of the base fixture. The times lie on the
    // edges of the default search range, 03-08 to 03-15: one second before it, its first second
    // and its last second. The last row is income of another kind and must stay out of the list
    // and the sums.
    void SetUp() override
    {
        MemberQuery::SetUp();
        runQuery(db(), QStringLiteral("insert into operator (czy, pass) values ('乙', '')"));
        const struct {
            const char *szid, *szxm;
            qint64 srje;
            const char *czy, *bz;
        } rows[] = {
            {"2024-03-07 23:59:59", "会员卡工本费", 50000, "系统管理员", "新增会员"},
            {"2024-03-08 00:00:00", "会员卡工本费", 0, "乙", "换卡"},
            {"2024-03-15 23:59:59", "会员卡工本费", 100000, "乙", "O'Neil 100%"},
            {"2024-03-15 12:00:00", "其它收入", 990000, "乙", ""},
        };
        for (const auto &r : rows)
            runQuery(
                db(),
                QStringLiteral("insert into szjl (szid, szxm, szlx, srje, czy, bz) values (?, ?, '收入', ?, ?, ?)"),
                {QString::fromUtf8(r.szid), QString::fromUtf8(r.szxm), r.srje, QString::fromUtf8(r.czy),
                 QString::fromUtf8(r.bz)});
    }
    // Keeps the rows in grid order, unlike cards(), so that comparing the result also checks the
    // sorting.
    static QStringList times(const DBGridEh *grid)
    {
        grid->waitForReading();
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->value(r, QStringLiteral("szid")).toString();
        return out;
    }
    // Runs the search dialog with a criterion and its value.
    static void search(Tfrmhygbfinfo &w, const std::function<void(QDialog &)> &fill)
    {
        // The step is queued before the button is clicked. It captures fill by reference, which
        // holds because it is used before this method returns.
        ModalScript script;
        script.next([&](QDialog &d) {
            fill(d);
            child<QPushButton>(d, "SearchBtn")->click();
        });
        child<QToolButton>(w, "TBtnSearch")->click();
    }
    // A criterion that is not in the list gives index -1, which leaves the combo box without a
    // selection, so the search that follows would not use the intended criterion.
    static void choose(QDialog &d, const char *criterion)
    {
        QComboBox *c = child<QComboBox>(d, "TiaoJianCmb");
        c->setCurrentIndex(c->findText(QString::fromUtf8(criterion)));
    }
};

// The fees were inserted oldest first, so the expected order shows real sorting. The fee of 0
// counts as a row but adds nothing: 50000 + 0 + 100000 gives ￥15.00.
TEST_F(CardFees, ListsFeesNewestFirstIncludingZero)
{
    Tfrmhygbfinfo w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("会员工本费查询"));
    EXPECT_EQ(times(w.grid()), (QStringList{"2024-03-15 23:59:59", "2024-03-08 00:00:00", "2024-03-07 23:59:59"}));
    EXPECT_EQ(footer(w.grid(), "szxm"), QStringLiteral("3"));
    EXPECT_EQ(footer(w.grid(), "srje"), QStringLiteral("￥15.00"));
}

TEST_F(CardFees, SearchByEachCriterion)
{
    Tfrmhygbfinfo w;
    w.show();
    // Seven days ago to today, up to the last second of today.
    search(w, [](QDialog &d) {
        QComboBox *c = child<QComboBox>(d, "TiaoJianCmb");
        QStringList listed;
        for (int i = 0; i < c->count(); ++i)
            listed << c->itemText(i);
        EXPECT_EQ(listed, (QStringList{"时间", "收入金额", "操作员", "备注"}));
        choose(d, "时间");
        // Seven days before the fixed 03-15. The fee of 03-07 23:59:59 misses this start by one
        // second, while the one at midnight on 03-08 is just inside.
        EXPECT_EQ(child<QDateEdit>(d, "DTP1")->date(), QDate(2024, 3, 8));
    });
    EXPECT_EQ(times(w.grid()), (QStringList{"2024-03-15 23:59:59", "2024-03-08 00:00:00"}));

    // Each search starts again from all fees: the row of 03-07, excluded by the search before, is
    // back here. The limit 5 is compared as 50000 and includes the fee of exactly that amount.
    search(w, [](QDialog &d) {
        choose(d, "收入金额");
        child<QComboBox>(d, "Cmbtiaojian")->setCurrentText(QStringLiteral(">="));
        child<QLineEdit>(d, "Edtvalue")->setText(QStringLiteral("5"));
    });
    EXPECT_EQ(times(w.grid()), (QStringList{"2024-03-15 23:59:59", "2024-03-07 23:59:59"}));

    // The operator 乙 also has the 其它收入 row at 12:00 on 03-15. It stays out, so the criterion is
    // added to the window's own choice of fees and does not replace it.
    search(w, [](QDialog &d) {
        choose(d, "操作员");
        QComboBox *ops = child<QComboBox>(d, "Cmbdjlx");
        EXPECT_GE(ops->findText(QStringLiteral("乙")), 0);
        child<QRadioButton>(d, "Opt2")->setChecked(true);
        ops->setCurrentText(QStringLiteral("乙"));
    });
    EXPECT_EQ(times(w.grid()), (QStringList{"2024-03-15 23:59:59", "2024-03-08 00:00:00"}));

    // Finds the text inside the remark O'Neil 100%, the only one that holds it.
    search(w, [](QDialog &d) {
        choose(d, "备注");
        child<QLineEdit>(d, "SearchStrEdt")->setText(QStringLiteral("0%"));
    });
    EXPECT_EQ(times(w.grid()), QStringList{"2024-03-15 23:59:59"});

    child<QToolButton>(w, "TBtnRefresh")->click();
    EXPECT_EQ(w.grid()->rowCount(), 3);
}

// The amount criterion needs both its parts. The test leaves out the number first and the
// comparison second, and each time expects a notice of its own and an unchanged list.
TEST_F(CardFees, AComparisonWithoutAnAmountIsRefused)
{
    Tfrmhygbfinfo w;
    w.show();
    Msg::Recorder rec;
    ModalScript script;
    bool stayed = false;
    script.next([&](QDialog &d) {
        choose(d, "收入金额");
        child<QComboBox>(d, "Cmbtiaojian")->setCurrentText(QStringLiteral(">"));
        child<QPushButton>(d, "SearchBtn")->click();
        // Read inside the step, as the dialog can only be looked at while it is open; the result
        // is checked after the click has returned.
        stayed = d.isVisible();
        // Goes back to the first entry, which counts as no comparison chosen, so the number typed
        // next stands alone.
        child<QComboBox>(d, "Cmbtiaojian")->setCurrentIndex(0);
        child<QLineEdit>(d, "Edtvalue")->setText(QStringLiteral("1"));
        child<QPushButton>(d, "SearchBtn")->click();
    });
    child<QToolButton>(w, "TBtnSearch")->click();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(rec.texts(),
              (QStringList{QStringLiteral("请输入要比较的收入金额！"), QStringLiteral("请选择判断条件！")}));
    EXPECT_EQ(w.grid()->rowCount(), 3);

    rec.clear();
    for (const char *button : {"TBtnExport", "TBtnPrint"}) {
        Tfrmhygbfinfo empty;
        // The rows are deleted after the window is built but before it is shown, so the notices
        // depend on the list being read after this point.
        execSql(db(), QStringLiteral("delete from szjl"));
        empty.show();
        child<QToolButton>(empty, button)->click();
    }
    EXPECT_EQ(rec.texts(), (QStringList{QStringLiteral("表格内没有要导出的数据！"),
                                        QStringLiteral("表格内没有要打印的会员卡工本费数据！")}));
}

// ---------------------------------------------------------------- menu commands

TEST_F(MemberQuery, MenuCommandsOpenTheirWindows)
{
    // Pairs the name given to openTarget with the class name of the dialog it must show.
    const struct {
        const char *target, *dialog;
    } cases[] = {
        {"Tfrmhyxxinfo", "Tfrmhyxxinfo"},
        {"Tfrmhygbfinfo", "Tfrmhygbfinfo"},
        {"Tfrmsjtx", "Tfrmsjtx"},
        {"Tfrmmrsjtx_alert", "Tfrmmrsjtx_alert"},
    };
    for (const auto &c : cases) {
        ModalScript script;
        // The step closes the window as soon as it appears, so that openTarget can return and its
        // result be checked.
        script.next([](QDialog &d) { d.reject(); });
        EXPECT_TRUE(openTarget(QString::fromLatin1(c.target)));
        EXPECT_EQ(script.shownDialogs(), QStringList{QString::fromLatin1(c.dialog)});
    }
    // These commands are only looked up and not run; the name is added to the failure text because
    // the loop would otherwise not tell which one was not found.
    for (const char *name : {"Menu_system_alert", "Menu_system_todayalert", "Menu_tj_memberinfo", "Menu_tj_hyhk_bk"})
        EXPECT_NE(findCommand(QString::fromLatin1(name)), nullptr) << name;
}

} // namespace

} // namespace memberquery_test
