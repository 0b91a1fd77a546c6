/*
 * Runs the member sale form against a test database and checks what it shows, asks and writes.
 * Scanned goods become tempxfsp rows tagged with the form's key, the bill number followed by the
 * workstation name; a save books them in xfxx and xfsp and updates member and stock. Amounts are
 * stored in ten-thousandths, so 8.5 reads 85000. Some tests build the form from a member row,
 * others open it through the main window. Recorder answers and ModalScript steps must be in place
 * before the call that raises the box or dialog.
 */
#include "core/app/operators.h"
#include "core/util/gbk.h"
#include "core/util/numbers.h"
#include "countertest.h"
#include "gui/app/main.h"
#include "gui/counter/counterview.h"
#include "gui/counter/hyxf.h"
#include "gui/counter/hyxf_money_select.h"
#include "gui/util/datebox.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "messagestandin.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>

namespace hyxf_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::child;

namespace
{

class SaleFormTest : public zv::test::CounterTest
{
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        addMember({QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("储值卡"), QStringLiteral("可用"),
                   QStringLiteral("金卡"), 50});
        addMember({QStringLiteral("2001"), QStringLiteral("李四"), QStringLiteral("折扣卡"), QStringLiteral("可用"),
                   QStringLiteral("金卡"), 0});
        // The fourth value is the stock: 5, 2 and 0 units. At the discount of 0.85 the price of 10
        // gives an even 8.5, while 9.99 gives 8.4915 and so brings out the rounding to cents.
        addGoods(QStringLiteral("G001"), QStringLiteral("可乐"), 10, 5, QStringLiteral("6901234567890"));
        addGoods(QStringLiteral("G002"), QStringLiteral("饼干"), 9.99, 2);
        addGoods(QStringLiteral("G003"), QStringLiteral("空货"), 3, 0);
    }

    // Reads the row anew on each call, so a form built after a database change starts from the
    // changed balance. The card must have been added before, since the loaded row is used
    // directly.
    SaleMember member(const char *card)
    {
        const auto m = members::LoadMember(db(), QString::fromLatin1(card));
        return SaleMemberFromRow(*m, LevelDiscount(db(), m->hykjb));
    }
    // Types the code key by key and ends with Return, as at the counter. The box is not cleared
    // here; a scan relies on the form having done that after the one before.
    static void scan(Tfrmhyxf &form, const QString &code)
    {
        auto *box = child<QLineEdit>(form, "Edtspid");
        box->setFocus();
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Return);
    }
    static QString text(Tfrmhyxf &form, const char *name)
    {
        // A figure may stand in a label or in an edit box. The label is tried first, so callers
        // need not know which it is.
        if (auto *l = form.findChild<QLabel *>(QString::fromLatin1(name)))
            return l->text();
        return child<QLineEdit>(form, name)->text();
    }
    // Expected keys are built from the real computer name, so they hold on whatever machine runs
    // the tests.
    QString host() const { return LoadComputerName(); }
};

TEST_F(SaleFormTest, CodeEntryPricesWithTheLevelDiscountAndKeepsToTheStock)
{
    Tfrmhyxf form(member("2001"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("新增会员消费"));
    // The number is XF, the date and a four-digit counter. No bill exists yet for 15 March 2024,
    // so the counter starts at 0001.
    EXPECT_EQ(text(form, "Lblxfdh"), QStringLiteral("XF202403150001"));
    // The workstation name keeps the pending lines of two workstations apart even when both have
    // drawn the same number.
    EXPECT_EQ(form.key(), QStringLiteral("XF202403150001") + host());
    EXPECT_EQ(text(form, "Lblzk_cz"), QStringLiteral("会员积分："));
    EXPECT_EQ(text(form, "Lblhyzk"), QStringLiteral("0.85"));
    EXPECT_EQ(child<QComboBox>(form, "Edtxfjetojf")->currentText(), QStringLiteral("1"));
    {
        Msg::Recorder rec;
        scan(form, QStringLiteral("G002"));
        EXPECT_TRUE(rec.shown().isEmpty());
    }
    // 9.99 × 0.85 = 8.4915, shown received "8.49".
    EXPECT_EQ(rows(QStringLiteral("select spid, dj, sl, zk, zhdj, hjje, sdjf, xfid_bak from tempxfsp")),
              QStringList{QStringLiteral("G002|99900|1|8500|84915|84915|84915|") + form.key()});
    EXPECT_EQ(text(form, "Edtshishou"), QStringLiteral("8.49"));
    EXPECT_TRUE(text(form, "Edtspid").isEmpty());
    // By barcode, every scan a line of its own.
    scan(form, QStringLiteral("6901234567890"));
    // The lower-case code finds G001 too. Together with the G002 line and the barcode scan that
    // makes three rows, as a repeated article is not merged into its earlier line.
    scan(form, QStringLiteral("g001"));
    EXPECT_EQ(form.grid()->rowCount(), 3);
    struct Case {
        QString code;
        QString message;
        Msg::Icon icon;
        QString left; // what stays in the box
    } cases[] = {
        {QStringLiteral("nothing"), QStringLiteral("没有找到符合该条件的商品信息！"), Msg::Icon::Information,
         QString()},
        {QStringLiteral("G003"), QStringLiteral("该商品库存数量为0，请另选！"), Msg::Icon::Information, QString()},
        {QStringLiteral("' or '1'='1"), QStringLiteral("没有找到符合该条件的商品信息！"), Msg::Icon::Information,
         QString()},
    };
    // Each of these refusals empties the box, ready for the next code. The third code has quotes
    // in it and is looked up as plain text, so it finds nothing, like any unknown code.
    for (const Case &c : cases) {
        Msg::Recorder rec;
        scan(form, c.code);
        ASSERT_EQ(rec.shown().size(), 1) << c.code.toStdString();
        EXPECT_EQ(rec.shown()[0].text, c.message);
        EXPECT_EQ(rec.shown()[0].icon, c.icon);
        EXPECT_EQ(text(form, "Edtspid"), c.left);
    }
    // Two of G002 in stock: the third unit, counting another workstation's pending line, is refused.
    runQuery(db(), QStringLiteral("insert into tempxfsp (spid, spmc, dj, sl, xfid_bak) values ('G002', '饼干', 99900, "
                                  "1, 'XF202403150009OTHERPC')"));
    // The count is 1 here, 1 on OTHERPC and 1 new, so 3 against a stock of 2. Unlike the refusals
    // above, this one is a warning and leaves the code in the box.
    Msg::Recorder rec;
    scan(form, QStringLiteral("G002"));
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("准备消费的数量大于该商品的库存数量！")});
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Warning);
    EXPECT_EQ(text(form, "Edtspid"), QStringLiteral("G002"));
    EXPECT_EQ(form.grid()->rowCount(), 3);
}

TEST_F(SaleFormTest, ADateChangeDrawsANumberAndTheLinesFollowIt)
{
    // The 16th already has number 0004, so a form moved to that day has to draw 0005 and cannot
    // just swap the date in its own 0001.
    runQuery(db(), QStringLiteral("insert into xfxx (xfid, hykh, xfrq) values ('XF202403160004', '1001', '')"));
    Tfrmhyxf form(member("1001"));
    scan(form, QStringLiteral("G001"));
    scan(form, QStringLiteral("G001"));
    // A new date means a new number and so a new key. The two pending rows have to be retagged
    // with it, or they would stay behind under a key the form no longer has.
    child<QDateEdit>(form, "DTxfrq")->setDate(QDate(2024, 3, 16));
    EXPECT_EQ(form.number(), QStringLiteral("XF202403160005"));
    EXPECT_EQ(form.key(), QStringLiteral("XF202403160005") + host());
    EXPECT_EQ(form.grid()->rowCount(), 2);
    EXPECT_EQ(value(QStringLiteral("select count(*) from tempxfsp where xfid_bak=?"), {form.key()}).toInt(), 2);
    // 2 × 10 × 0.85 = 17.00, so the lines kept their amounts through the move.
    EXPECT_EQ(text(form, "Edtshishou"), QStringLiteral("17.00"));
}

TEST_F(SaleFormTest, TheStandardRestatesEveryLinesPointsAndIsLockedWithoutTheRight)
{
    // 100000 is a standard of 10. The list shows it between 1, which is offered without a row
    // here, and the entry for no points.
    runQuery(db(), QStringLiteral("insert into jfmoney (jfmoney, isselect) values (100000, 0)"));
    Tfrmhyxf form(member("1001"));
    auto *box = child<QComboBox>(form, "Edtxfjetojf");
    EXPECT_TRUE(box->isEnabled());
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("不积分")}));
    scan(form, QStringLiteral("G002"));
    scan(form, QStringLiteral("G001"));
    // Points are the line amount divided by the standard: 8.4915 / 10 = 0.84915, stored as 8492,
    // and 8.5 / 10 = 0.85, stored as 8500. Going back to 1 last gives 84915 again, which works
    // only if the points come from the line amount and not from the rounded or zeroed points
    // before.
    for (const auto &[standard, points] : {std::pair{QStringLiteral("10"), QStringLiteral("8492,8500")},
                                           std::pair{QStringLiteral("不积分"), QStringLiteral("0,0")},
                                           std::pair{QStringLiteral("1"), QStringLiteral("84915,85000")}}) {
        box->setCurrentText(standard);
        // The inner select sorts by id so that the points read in scan order, G002 first.
        EXPECT_EQ(rows(QStringLiteral("select group_concat(sdjf) from (select sdjf from tempxfsp order by id)")),
                  QStringList{points})
            << standard.toStdString();
    }

    // An operator without the right keeps the default standard.
    ASSERT_EQ(AddOperator(db(), QStringLiteral("收银"), QStringLiteral("p")), AddOperatorResult::Added);
    // The switch has to come before the second form is built, since that form is the one that must
    // find its box locked.
    loginAs(QStringLiteral("收银"));
    Tfrmhyxf locked(member("1001"));
    EXPECT_FALSE(child<QComboBox>(locked, "Edtxfjetojf")->isEnabled());
}

TEST_F(SaleFormTest, DeletingLinesAndClosingTouchOnlyThisWorkstationsLines)
{
    // This line carries the same bill number the form will draw and differs only in the
    // workstation name. A delete that matched the number alone would take it along.
    runQuery(db(), QStringLiteral("insert into tempxfsp (spid, spmc, dj, sl, hjje, xfid_bak) values ('G001', '可乐', "
                                  "100000, 1, 100000, 'XF202403150001OTHERPC')"));
    {
        Tfrmhyxf form(member("1001"));
        scan(form, QStringLiteral("G001"));
        scan(form, QStringLiteral("G002"));
        // Row 0 is the G001 line, so deleting it leaves the 8.49 of G002 as the amount received.
        form.grid()->setCurrentRow(0);
        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        child<QPushButton>(form, "Btndelete")->click();
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("确实要删除当前明细商品？")});
        EXPECT_EQ(text(form, "Edtshishou"), QStringLiteral("8.49"));
        EXPECT_EQ(form.grid()->rowCount(), 1);
        // Clearing drops the texts already compared, so the next check sees only its own box. The
        // answer for that box is queued afresh.
        rec.clear();
        rec.answer(Msg::Button::Yes);
        form.DeleteAllClick();
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("确实要删除所有明细商品？")});
        EXPECT_EQ(text(form, "Edtshishou"), QStringLiteral("0.00"));
        rec.clear();
        // With an empty grid there is nothing to confirm: the form only tells the cashier so, and
        // no answer is queued.
        form.BtndeleteClick();
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("表格内没有要删除的明细商品！")});
        // A line is left pending on purpose, so that the close has something of its own to remove.
        scan(form, QStringLiteral("G001"));
        // Without this the visibility check after F4 would hold even if the key did nothing, as a
        // form never shown is not visible.
        form.show();
        QTest::keyClick(child<QLineEdit>(form, "Edtspid"), Qt::Key_F4);
        EXPECT_FALSE(form.isVisible());
    }
    // The other workstation's pending line is still there; this one's are gone.
    EXPECT_EQ(rows(QStringLiteral("select xfid_bak from tempxfsp")),
              QStringList{QStringLiteral("XF202403150001OTHERPC")});
}

TEST_F(SaleFormTest, RechargeKeyChecksTheMemberAndTheSaveReadsTheBalanceAfterIt)
{
    {
        Tfrmhyxf form(member("2001"));
        form.show();
        Msg::Recorder rec;
        // The key is pressed in the code box and still reaches the form's recharge command. That
        // command goes by the card kind, so 2001 gets this message and nothing more.
        QTest::keyClick(child<QLineEdit>(form, "Edtspid"), Qt::Key_F9);
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("“折扣卡”不能充值！")});
    }
    // The recharge window for the form's member; here a stand-in that books 100.
    QString handed;
    // The opener adds 1000000, which is 100, straight to the member row and returns nothing. The
    // form can learn of the new balance only by reading the database.
    commandOpeners().insert(QStringLiteral("Tfrmhychongzhi.ForMember"), [&](const CommandCall &call) {
        handed = call.key;
        runQuery(db(), QStringLiteral("update hyxx set knye_cs=knye_cs+1000000 where hykh=?"), {call.key});
    });
    Tfrmhyxf form(member("1001"));
    form.show();
    EXPECT_EQ(text(form, "Lblknye_jf"), QStringLiteral("50.00"));
    // Five scans use up the whole stock of G001, which is still allowed; only a sixth would go
    // beyond it.
    for (int i = 0; i < 5; ++i)
        scan(form, QStringLiteral("G001"));
    QTest::keyClick(child<QLineEdit>(form, "Edtspid"), Qt::Key_F9);
    EXPECT_EQ(handed, QStringLiteral("1001"));
    // 5 × 10 × 0.85 = 42.5 — within the balance either way; 80 received is above the old balance only.
    child<QLineEdit>(form, "Edtshishou")->setText(QStringLiteral("80"));
    // 80 is more than the 42.5 due, so the form asks about that first and for the confirmation
    // second. No answers are queued, and the sale still passes both questions.
    Msg::Recorder rec;
    QTest::keyClick(child<QLineEdit>(form, "Edtspid"), Qt::Key_F5);
    ASSERT_EQ(rec.texts().size(), 2);
    EXPECT_EQ(rec.texts()[0], QStringLiteral("本次消费实收金额大于应收金额，是否继续？"));
    EXPECT_EQ(rec.texts()[1],
              QStringLiteral("会员“张三”消费单号：XF202403150001，应收：42.5元，实收：80元，是否确认？"));
    // The card is charged the 80 received and not the 42.5 due. The due is kept beside it in ysje,
    // and the cash part stays null because the card covers everything.
    EXPECT_EQ(rows(QStringLiteral("select xfje, ysje, xj, czk from xfxx")),
              QStringList{QStringLiteral("800000|425000|<null>|800000")});
    // 50 + 100 − 80 = 70. With the 50 the form was opened with, the card could not have paid 80.
    EXPECT_EQ(rows(QStringLiteral("select knye_cs from hyxx where hykh='1001'")),
              QStringList{QStringLiteral("700000")});
    ASSERT_TRUE(form.saved());
    // The result handed to the caller carries the balance after the booking, the same 70 as in the
    // row.
    EXPECT_EQ(form.saved()->member.knye_cs, Currency::fromInt(70));
}

// The cashier clicks into the month of the date, types 13 and saves (or
// recharges): the box says so once, showing the date typed meanwhile, has the
// focus again with it, and nothing is written, on that date or another.
TEST_F(SaleFormTest, ADateTypedWrongStopsEverySaveAndTheFormStillCloses)
{
    // The commands are functions over the form, so the key, the button and the recharge all go
    // through one and the same check.
    const struct {
        const char *name;
        std::function<void(Tfrmhyxf &)> run;
    } commands[] = {
        {"F5", [](Tfrmhyxf &f) { QTest::keyClick(child<QDateEdit>(f, "DTxfrq"), Qt::Key_F5); }},
        {"确认收费(F5)", [](Tfrmhyxf &f) { zv::test::click(f, "BtnSave"); }},
        {"F9", [](Tfrmhyxf &f) { QTest::keyClick(child<QDateEdit>(f, "DTxfrq"), Qt::Key_F9); }},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.name);
        // A discount card is used, for which F9 has a message of its own. Since only the date
        // message may appear, the date has to be checked before the card kind.
        Tfrmhyxf form(member("2001"));
        form.show();
        form.activateWindow();
        // The focus checks below mean something only in an active window, so the test stops here
        // if the window does not become active in time.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 30000));
        scan(form, QStringLiteral("G001"));
        auto *date = child<QDateEdit>(form, "DTxfrq");
        // In 2024-03-15 position 5 is the start of the month, after four digits and a dash, so the
        // typed 13 replaces the 03.
        zv::test::clickIntoText(date, 5);
        QTest::keyClicks(date, QStringLiteral("13"));
        Msg::Recorder rec;
        // Yes is queued for more boxes than should appear. A form that went on past the date would
        // then save, and the bill count below would show it.
        for (int i = 0; i < 3; ++i)
            rec.answer(Msg::Button::Yes);
        QStringList shownMeanwhile;
        // Takes the focus away at each message, as a real box on the desktop would, and notes what
        // the date box reads at that moment. This shows that the typed text is not reset before
        // the cashier sees the message.
        zv::test::MessagesTakeTheFocus desktop(rec, [&](const Msg::Shown &) { shownMeanwhile << date->text(); });
        c.run(form);
        EXPECT_EQ(rec.texts(), QStringList{NotADate});
        EXPECT_EQ(shownMeanwhile, QStringList{QStringLiteral("2024-13-15")});
        EXPECT_EQ(count(QStringLiteral("xfxx")), 0);
        // The number is still that of the 15th, so the wrong text neither moved the date nor drew
        // a new number.
        EXPECT_EQ(text(form, "Lblxfdh"), QStringLiteral("XF202403150001"));
        // Hands the focus back as closing the box would. Only after that can the test tell whether
        // the form put it on the date box again.
        ASSERT_TRUE(desktop.giveBack(&form));
        EXPECT_TRUE(date->hasFocus());
        EXPECT_EQ(date->text(), QStringLiteral("2024-13-15"));
    }

    // Closing is no save: F4, 关闭返回(F4) and Esc close the form whatever the date shows, without a word.
    const struct {
        const char *name;
        std::function<void(Tfrmhyxf &)> run;
    } closings[] = {
        {"F4", [](Tfrmhyxf &f) { QTest::keyClick(child<QDateEdit>(f, "DTxfrq"), Qt::Key_F4); }},
        {"关闭返回(F4)", [](Tfrmhyxf &f) { zv::test::click(f, "Btnclose"); }},
        {"Esc", [](Tfrmhyxf &f) { QTest::keyClick(child<QDateEdit>(f, "DTxfrq"), Qt::Key_Escape); }},
    };
    for (const auto &c : closings) {
        SCOPED_TRACE(c.name);
        Tfrmhyxf form(member("2001"));
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 30000));
        scan(form, QStringLiteral("G001"));
        auto *date = child<QDateEdit>(form, "DTxfrq");
        zv::test::clickIntoText(date, 5);
        QTest::keyClicks(date, QStringLiteral("13"));
        // No answer is queued, and none should be needed: any box that appears leaves its text
        // here and fails the check below.
        Msg::Recorder rec;
        zv::test::MessagesTakeTheFocus desktop(rec);
        c.run(form);
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(rec.texts().isEmpty()) << rec.texts().join(u'|').toStdString();
        EXPECT_EQ(count(QStringLiteral("xfxx")), 0);
    }

    // Mended, F5 saves on the date typed.
    Tfrmhyxf form(member("2001"));
    form.show();
    scan(form, QStringLiteral("G001"));
    auto *date = child<QDateEdit>(form, "DTxfrq");
    date->setFocus();
    // The edit inside the date box is selected as a whole, so the eight digits replace the old
    // date without the cursor being placed first.
    date->findChild<QLineEdit *>()->selectAll();
    QTest::keyClicks(date, QStringLiteral("20240316"));
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    QTest::keyClick(date, Qt::Key_F5);
    // The number belongs to the 16th, so F5 took over the typed date before the bill was booked.
    // It ends in 0001 because none of the stopped saves left a bill behind.
    EXPECT_EQ(rows(QStringLiteral("select xfid from xfxx")), QStringList{QStringLiteral("XF202403160001")});
}

TEST_F(SaleFormTest, ABalanceLoweredAfterTheQuestionsRefusesTheSaleWithNothingWritten)
{
    Tfrmhyxf form(member("1001"));
    form.show();
    scan(form, QStringLiteral("G001"));
    // 8.5 is exactly the due, so there is no question about the amount. That makes the first box
    // the confirmation and the second one the error.
    child<QLineEdit>(form, "Edtshishou")->setText(QStringLiteral("8.5"));
    const QStringList before = rows(QStringLiteral("select hykh, knye_cs, hyjf, ljxf, xfcs from hyxx order by id"));
    Msg::Recorder rec;
    // The callback runs while the confirmation is up, after the form's own questions and before it
    // writes. Taking 45 off leaves 5 on the card, too little for 8.5, so the save has to look at
    // the balance again.
    rec.onShown([&](const Msg::Shown &box) {
        // Another workstation spends from the card while the cashier reads the confirmation.
        if (box.text.startsWith(QStringLiteral("会员“")))
            runQuery(db(), QStringLiteral("update hyxx set knye_cs=knye_cs-450000 where hykh='1001'"));
    });
    form.BtnSaveClick();
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[1].icon, Msg::Icon::Error);
    EXPECT_TRUE(rec.shown()[1].text.contains(QStringLiteral("余额")));
    // Bill, lines, points entry and stock must all be untouched: the sale is booked as a whole or
    // not at all.
    EXPECT_EQ(count(QStringLiteral("xfxx")), 0);
    EXPECT_EQ(count(QStringLiteral("xfsp")), 0);
    EXPECT_EQ(count(QStringLiteral("hyjfinfo")), 0);
    EXPECT_EQ(rows(QStringLiteral("select kcsl from kcxx where bh='G001'")), QStringList{QStringLiteral("5")});
    // 50 − 45 = 5, so only the other workstation's spending is missing from the card.
    EXPECT_EQ(rows(QStringLiteral("select knye_cs from hyxx where hykh='1001'")), QStringList{QStringLiteral("50000")});
    // The form stays open with its line for another try.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.grid()->rowCount(), 1);
    EXPECT_FALSE(form.saved());
    // The balance was changed on purpose while the box was up, so only the number of member rows
    // is compared with the start.
    EXPECT_EQ(before.size(), count(QStringLiteral("hyxx")));
}

TEST_F(SaleFormTest, APortThatFailsRollsTheSaleBackAndTheDrawerOpensOnlyAfterACommit)
{
    const QString port = receiptPort();
    // printtype 0 sends a plain text receipt to the port, and ismoneybox 1 adds the drawer command
    // after it. That command is set as an expression: Chr(27)+'p'+Chr(0) becomes the three bytes
    // 1B 70 00.
    WriteBaseSet(db(), {{"printtype", 0},
                        {"dk", 0},
                        {"ismoneybox", 1},
                        {"isprintxiaopiao", 1},
                        {"kzf", QStringLiteral("Chr(27)+'p'+Chr(0)")},
                        {"printtitle", QStringLiteral("小店")}});
    TfrmMain main;
    auto *view = qobject_cast<CounterView *>(main.viewContent(MainView::Counter));
    auto *lookup = child<QLineEdit>(*view, "Edthykh");
    lookup->setText(QStringLiteral("1001"));
    view->EdthykhKeyPress();
    // Whole rows are kept, so a change in any column after the failed save would show.
    const QStringList before = rows(QStringLiteral("select * from hyxx order by id"));

    // The printer is away: nothing is booked, the panel is as it was, the form keeps its line.
    setPortOverride(QStringLiteral("LPT1"), QDir(folder()).filePath(QStringLiteral("absent")));
    ModalScript script;
    QStringList shown;
    QStringList afterFailure;
    script.next([&](QDialog &d) {
        // The step receives a plain QDialog, but the sale command opens the sale form here, so the
        // cast to its own type holds.
        auto &form = static_cast<Tfrmhyxf &>(d);
        scan(form, QStringLiteral("G001"));
        Msg::Recorder rec;
        form.BtnSaveClick();
        shown = rec.texts();
        // Must be read inside this step, because the second save further down does change the
        // member row.
        afterFailure = rows(QStringLiteral("select * from hyxx order by id"));
        EXPECT_EQ(count(QStringLiteral("xfxx")), 0);
        EXPECT_EQ(count(QStringLiteral("xfsp")), 0);
        EXPECT_EQ(rows(QStringLiteral("select kcsl from kcxx where bh='G001'")), QStringList{QStringLiteral("5")});
        EXPECT_EQ(view->labelText(QStringLiteral("Lblye_or_cs")), QStringLiteral("50"));
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.grid()->rowCount(), 1);
        // Back on the paper: the same form saves; the drawer's kick comes after the receipt.
        setPortOverride(QStringLiteral("LPT1"), port);
        rec.clear();
        form.BtnSaveClick();
        EXPECT_EQ(rec.shown().size(), 1); // the confirmation
    });
    view->BtnaddxfClick();
    // The first text is the confirmation and the second the port error. The receipt is thus
    // written after the cashier agrees but before the sale is final, which is why a failed port
    // can still undo everything.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].contains(QStringLiteral("LPT1"))) << shown[1].toStdString();
    EXPECT_EQ(afterFailure, before);
    // The port is written as a file each time: the drawer's command replaced the receipt.
    EXPECT_EQ(fileBytes(port), QByteArray("\x1bp\x00", 3));
    // One sale booked, the panel follows its result.
    EXPECT_EQ(count(QStringLiteral("xfxx")), 1);
    // 50 − 8.5 = 41.5. The panel writes figures without trailing zeros, whereas a form filled from
    // the member row would show 41.50.
    EXPECT_EQ(view->labelText(QStringLiteral("Lblye_or_cs")), QStringLiteral("41.5"));
    EXPECT_EQ(view->labelText(QStringLiteral("Lblxfcs")), QStringLiteral("1"));
    EXPECT_EQ(view->labelText(QStringLiteral("Lblljje")), QStringLiteral("8.5"));
    EXPECT_EQ(view->labelText(QStringLiteral("Lblhykjf")), QStringLiteral("8.5"));
    EXPECT_EQ(view->billsGrid()->rowCount(), 1);

    // The next sale's form shows the panel's figures as they read now.
    ModalScript again;
    QStringList figures;
    // This form is only read and then rejected, so the bill above stays the only one.
    again.next([&](QDialog &d) {
        auto &form = static_cast<Tfrmhyxf &>(d);
        figures << text(form, "Lblljxf") << text(form, "Lblxfcs") << text(form, "Lblknye_jf");
        form.reject();
    });
    view->BtnaddxfClick();
    EXPECT_EQ(figures, (QStringList{QStringLiteral("8.5"), QStringLiteral("1"), QStringLiteral("41.5")}));
}

TEST_F(SaleFormTest, TheTextReceiptKeepsToThirtyColumns)
{
    const QString port = receiptPort();
    WriteBaseSet(db(), {{"printtype", 0},
                        {"dk", 0},
                        {"ismoneybox", 0},
                        {"isprintxiaopiao", 1},
                        {"printtitle", QStringLiteral("小店")},
                        {"printend1", QStringLiteral("谢谢惠顾")}});
    // A balance of 5 for 8.5: 5 from the card, the rest in cash.
    runQuery(db(), QStringLiteral("update hyxx set knye_cs=50000 where hykh='1001'"));
    // The form is built after the update, because member reads the balance from the row at this
    // point.
    Tfrmhyxf form(member("1001"));
    form.show();
    scan(form, QStringLiteral("G001"));
    Msg::Recorder rec;
    form.BtnSaveClick();
    ASSERT_EQ(rec.texts().size(), 2) << rec.texts().join(QLatin1Char('/')).toStdString();
    // The form filled from the member row shows the balance as "5.00", and the question names it so.
    EXPECT_EQ(rec.texts()[0], QStringLiteral("卡内金额不足，从储值卡中支付：5.00元，另支付现金：3.5元，是否确认？"));
    // The port receives GBK bytes with CRLF line ends, so they are decoded before the lines can be
    // compared.
    const QStringList lines = fromGbk(fileBytes(port)).split(QStringLiteral("\r\n"));
    // An article takes two lines: the code with price, quantity, discounted price and total, then
    // the name on a line of its own, where its length cannot push the figures out of their
    // columns.
    EXPECT_EQ(lines.mid(0, 9),
              (QStringList{QStringLiteral("          小店"), QStringLiteral("-").repeated(30),
                           QStringLiteral("消费单号：XF202403150001"), QStringLiteral("会员卡号：1001"),
                           QStringLiteral("会员姓名：张三"), QStringLiteral("-").repeated(30),
                           QStringLiteral("商品名称 单价 数量 折后价 合计"),
                           QStringLiteral("G001     10.0  1   8.5   8.5"), QStringLiteral("可乐")}));
    EXPECT_TRUE(lines.contains(QStringLiteral("充值卡支付：5.00")));
    EXPECT_TRUE(lines.contains(QStringLiteral("现金支付：3.50")));
    // The order matters as well as the text: the card's part is printed above the cash part.
    EXPECT_LT(lines.indexOf(QStringLiteral("充值卡支付：5.00")), lines.indexOf(QStringLiteral("现金支付：3.50")));
    EXPECT_TRUE(lines.contains(QStringLiteral("卡内余额：0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("谢谢惠顾")));
    // The width is counted in GBK bytes, where a Chinese character takes two, as it takes two
    // columns on paper. Counting QString characters would let a line of 20 Chinese characters pass
    // although it is 40 columns wide.
    for (const QString &line : lines)
        EXPECT_LE(toGbk(line).size(), 30) << line.toStdString();
}

TEST_F(SaleFormTest, TheTemplatePathPreviewsAfterTheCommitAndNeverOpensTheDrawer)
{
    const QString port = receiptPort();
    // printtype 1 selects the report preview instead of the text receipt. The drawer is left
    // switched on, so an empty port at the end shows that this path does not kick it even then.
    WriteBaseSet(
        db(),
        {{"printtype", 1}, {"dk", 0}, {"ismoneybox", 1}, {"isprintxiaopiao", 1}, {"gs_name", QStringLiteral("小店")}});
    Tfrmhyxf form(member("1001"));
    form.show();
    scan(form, QStringLiteral("G001"));
    // No count can be −1, so the check below fails if the preview step never ran.
    qint64 billsAtPreview = -1;
    ModalScript script;
    script.next([&](QDialog &d) {
        // Counted while the preview is still open. A 1 here means the bill was booked before the
        // preview appeared, and rejecting the preview does not take it back.
        billsAtPreview = count(QStringLiteral("xfxx"));
        d.reject();
    });
    Msg::Recorder rec;
    form.BtnSaveClick();
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("ReportPreview")});
    EXPECT_EQ(billsAtPreview, 1);
    EXPECT_TRUE(fileBytes(port).isEmpty());
}

// A bill of 10.125: the form proposes 10.13 received. Saved so, it asks only
// for the confirmation; an amount that differs from the due to the cent still
// asks. The bill keeps its exact due.
TEST_F(SaleFormTest, TheReceivedAmountTheFormProposedAsksNothingAboutTheDue)
{
    // A discount of 10000 is a factor of 1, so the due is the bare price of 10.125 with its half
    // cent.
    runQuery(db(), QStringLiteral("insert into hyjb (hyjb, zk, sjjf1, sjjf2) values ('普通', 10000, 0, 0)"));
    addMember({QStringLiteral("3001"), QStringLiteral("王五"), QStringLiteral("折扣卡"), QStringLiteral("可用"),
               QStringLiteral("普通"), 0});
    addGoods(QStringLiteral("G010"), QStringLiteral("半价"), 10.125, 9);
    const QString confirm =
        QStringLiteral("会员“王五”消费单号：XF202403150001，应收：10.125元，实收：%1元，是否确认？");
    // 10.13 and 10.12 both lie 0.005 from the exact due, yet only 10.12 is questioned. The
    // comparison is made with the due rounded to cents, 10.13, so 10.14 counts as one cent above
    // it and 10.12 as one cent below.
    struct Case {
        QString typed; // empty: the received box as the form filled it
        QStringList asked;
        QString stored; // xfje|ysje
    } cases[] = {
        {QString(), {confirm.arg(QStringLiteral("10.13"))}, QStringLiteral("101300|101250")},
        {QStringLiteral("10.14"),
         {QStringLiteral("本次消费实收金额大于应收金额，是否继续？"), confirm.arg(QStringLiteral("10.14"))},
         QStringLiteral("101400|101250")},
        {QStringLiteral("10.12"),
         {QStringLiteral("本次消费实收金额小于应收金额，是否继续？"), confirm.arg(QStringLiteral("10.12"))},
         QStringLiteral("101200|101250")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Removing the bill lets every case draw number 0001 again, which the expected question
        // names.
        execSql(db(), QStringLiteral("delete from xfxx"));
        execSql(db(), QStringLiteral("delete from xfsp"));
        Tfrmhyxf form(member("3001"));
        form.show();
        scan(form, QStringLiteral("G010"));
        auto *received = child<QLineEdit>(form, "Edtshishou");
        EXPECT_EQ(received->text(), QStringLiteral("10.13"));
        if (!c.typed.isEmpty())
            received->setText(c.typed);
        Msg::Recorder rec;
        QTest::keyClick(child<QLineEdit>(form, "Edtspid"), Qt::Key_F5);
        EXPECT_EQ(rec.texts(), c.asked);
        // xfje holds the amount received and ysje the exact due, so the rounding of the proposal
        // does not reach the stored due.
        EXPECT_EQ(rows(QStringLiteral("select xfje, ysje from xfxx")), QStringList{c.stored});
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(SaleFormTest, TheCheckoutStoresTheRoundedDueAndNeverTheChange)
{
    // With this setting F5 opens the checkout dialog first, and the dialog decides how the amount
    // is split between cash and card.
    WriteBaseSet(db(), {{"hyxf_money_select", 1}});
    // The cases share one member row, so the order counts. The first pays in cash and leaves the
    // 50 whole; the second takes 8.49 from it and leaves 41.51, stored as 415100.
    struct Case {
        const char *card;
        int units;
        const char *tendered;
        Qt::Key choice;
        QString stored; // xfje|ysje|xj|czk
        QString balance;
    } cases[] = {
        // 8.4915 due shows 8.49; cash.
        {"1001", 1, "10", Qt::Key_F2, QStringLiteral("84900|84900|84900|<null>"), QStringLiteral("500000")},
        // Card within the balance.
        {"1001", 1, "8.49", Qt::Key_F3, QStringLiteral("84900|84900|<null>|84900"), QStringLiteral("415100")},
        // A discount card pays cash; F3 does nothing.
        {"2001", 1, "9", Qt::Key_F3, QStringLiteral("84900|84900|84900|<null>"), QStringLiteral("0")},
    };
    for (const Case &c : cases) {
        execSql(db(), QStringLiteral("delete from xfxx"));
        // Every sale takes its unit off rksl, and G002 starts with 2. Without the refill the third
        // case would find nothing left to sell.
        execSql(db(), QStringLiteral("update sprkinfo set rksl=2"));
        Tfrmhyxf form(member(c.card));
        form.show();
        for (int i = 0; i < c.units; ++i)
            scan(form, QStringLiteral("G002"));
        ModalScript script;
        QString change;
        script.next([&](QDialog &d) {
            auto &checkout = static_cast<Tfrmhyxf_money_select &>(d);
            EXPECT_EQ(checkout.windowTitle(), QStringLiteral("会员结帐"));
            EXPECT_EQ(child<QLabel>(checkout, "Lblyingshou")->text(), QStringLiteral("8.49"));
            auto *tendered = child<QLineEdit>(checkout, "Edtshishou");
            tendered->selectAll();
            QTest::keyClicks(tendered, QString::fromLatin1(c.tendered));
            // The payment is chosen before F5 completes the checkout. For the discount card F3
            // changes nothing, so the sale stays in cash.
            QTest::keyClick(tendered, c.choice);
            // Read before F5, while the dialog still shows the change for the amount typed.
            change = child<QLabel>(checkout, "Lblzhaoling")->text();
            QTest::keyClick(tendered, Qt::Key_F5);
        });
        Msg::Recorder rec;
        QTest::keyClick(child<QLineEdit>(form, "Edtspid"), Qt::Key_F5);
        EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("frmhyxf_money_select")}) << c.card;
        EXPECT_EQ(rows(QStringLiteral("select xfje, ysje, xj, czk from xfxx")), QStringList{c.stored}) << c.card;
        EXPECT_EQ(
            value(QStringLiteral("select knye_cs from hyxx where hykh=?"), {QString::fromLatin1(c.card)}).toString(),
            c.balance)
            << c.card;
        // For the first case 10 − 8.49 = 1.51. That is only shown to the cashier; the stored cash
        // part stays at 8.49, so the change never enters the books.
        EXPECT_EQ(change,
                  (Currency::parse(QString::fromLatin1(c.tendered)).value() - Currency::fromDouble(8.49)).toFixed2());
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(SaleFormTest, TheCheckoutNamesTheCardsPartAsTheBalanceLabelReads)
{
    // A balance of 5 for a due of 8.50, the card chosen: the warning names the
    // balance as the form shows it ("5" from the counter panel, "5.00" after
    // the password dialog), then 5 from the card and 3.5 in cash are stored.
    WriteBaseSet(db(), {{"hyxf_money_select", 1}});
    // Both passes expect the same stored amounts. Only the balance text differs, and the warning
    // has to repeat it exactly as it was handed in.
    for (const QString &label : {QStringLiteral("5"), QStringLiteral("5.00")}) {
        execSql(db(), QStringLiteral("delete from xfxx"));
        // The sale of the first pass empties the card, so the 5 is put back before the second.
        runQuery(db(), QStringLiteral("update hyxx set knye_cs=50000 where hykh='1001'"));
        SaleMember m = member("1001");
        m.knye_jf = label;
        Tfrmhyxf form(m);
        form.show();
        scan(form, QStringLiteral("G001"));
        ModalScript script;
        script.next([&](QDialog &d) {
            auto *tendered = child<QLineEdit>(d, "Edtshishou");
            // The amount is left as the dialog proposed it. Choosing the card with too small a
            // balance is not refused; the warning splits the payment instead.
            QTest::keyClick(tendered, Qt::Key_F3);
            QTest::keyClick(tendered, Qt::Key_F5);
        });
        Msg::Recorder rec;
        QTest::keyClick(child<QLineEdit>(form, "Edtspid"), Qt::Key_F5);
        ASSERT_FALSE(rec.shown().isEmpty()) << label.toStdString();
        EXPECT_EQ(rec.shown()[0].text,
                  QStringLiteral("会员卡余额不足，现从充值卡中支付：%1元，另支付现金：3.5元！").arg(label));
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提醒"));
        // The 5 from the card and the 3.5 in cash add up to the 8.5 received, so no part of the
        // due is lost in the split.
        EXPECT_EQ(rows(QStringLiteral("select xfje, ysje, xj, czk from xfxx")),
                  QStringList{QStringLiteral("85000|85000|35000|50000")})
            << label.toStdString();
    }
}

TEST_F(SaleFormTest, AWholeSaleWithTheKeyboardAlone)
{
    TfrmMain main;
    auto *view = qobject_cast<CounterView *>(main.viewContent(MainView::Counter));
    auto *lookup = child<QLineEdit>(*view, "Edthykh");
    lookup->setFocus();
    QTest::keyClicks(lookup, QStringLiteral("1001"));
    QTest::keyClick(lookup, Qt::Key_Return);
    ModalScript script;
    script.next([&](QDialog &d) {
        // The whole sale is typed into this one box: each Return enters the line and leaves the
        // box empty for the next code, and F5 works from it too.
        QWidget *box = d.findChild<QLineEdit *>(QStringLiteral("Edtspid"));
        for (const QString &code : {QStringLiteral("G001"), QStringLiteral("6901234567890"), QStringLiteral("G002")}) {
            QTest::keyClicks(box, code);
            QTest::keyClick(box, Qt::Key_Return);
        }
        QTest::keyClick(box, Qt::Key_F5);
    });
    Msg::Recorder rec;
    // F2 returns only after the sale form has closed, so everything checked from here on is the
    // finished sale.
    QTest::keyClick(lookup, Qt::Key_F2);
    ASSERT_EQ(script.shownDialogs(), QStringList{QStringLiteral("frmhyxf")});
    // 10 × 0.85 × 2 + 8.4915 = 25.4915; received 25.49 as the form proposed it, within the balance.
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral(
                               "会员“张三”消费单号：XF202403150001，应收：25.4915元，实收：25.49元，是否确认？")});
    // The card pays the rounded 25.49, while the due and the points keep the exact 25.4915. The
    // points equal the due because the standard jf_bl is 1.
    EXPECT_EQ(rows(QStringLiteral("select xfid, hykh, xfje, ysje, sdjf, czy, jf_bl, xj, czk from xfxx")),
              QStringList{QStringLiteral("XF202403150001|1001|254900|254915|254915|") + share::CurrentOperator +
                          QStringLiteral("|1|<null>|254900")});
    EXPECT_EQ(rows(QStringLiteral("select spid, sl, hjje, xfid_bak from xfsp order by id")),
              (QStringList{QStringLiteral("G001|1|85000|XF202403150001") + host(),
                           QStringLiteral("G001|1|85000|XF202403150001") + host(),
                           QStringLiteral("G002|1|84915|XF202403150001") + host()}));
    // Two units of G001 leave 5 − 2 = 3 and one of G002 leaves 2 − 1 = 1. G003 was not sold and
    // must not move.
    EXPECT_EQ(rows(QStringLiteral("select bh, kcsl from kcxx order by bh")),
              (QStringList{QStringLiteral("G001|3"), QStringLiteral("G002|1"), QStringLiteral("G003|0")}));
    // The receipt rows tell the same story in two columns: what is left in rksl and what was sold
    // in xfsl, so the two still add up to the first stock.
    EXPECT_EQ(rows(QStringLiteral("select spid, rksl, xfsl from sprkinfo order by spid")),
              (QStringList{QStringLiteral("G001|3|2"), QStringLiteral("G002|1|1"), QStringLiteral("G003|0|0")}));
    // The balance is 50 − 25.49 = 24.51. The points grow by the exact due of 25.4915, but the
    // total spent grows by the 25.49 received.
    EXPECT_EQ(rows(QStringLiteral("select knye_cs, hyjf, ljxf, xfcs, ljxftoxj from hyxx where hykh='1001'")),
              QStringList{QStringLiteral("245100|254915|254900|1|254900")});
    EXPECT_EQ(
        rows(QStringLiteral("select jflx, jf, hykh, remark from hyjfinfo")),
        QStringList{QStringLiteral("增加积分|254915|1001|会员消费，消费单号：XF202403150001，增加【25.4915】个积分")});
    // The pending lines are gone once the sale is booked, so they no longer count against the
    // stock in another sale.
    EXPECT_EQ(count(QStringLiteral("tempxfsp")), 0);
    EXPECT_EQ(view->labelText(QStringLiteral("Lblye_or_cs")), QStringLiteral("24.51"));
    EXPECT_EQ(view->billsGrid()->rowCount(), 1);
}

} // namespace

} // namespace hyxf_test
