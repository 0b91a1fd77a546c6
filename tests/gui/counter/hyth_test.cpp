/*
 * Drives the return form by its keys and buttons and checks the outcome in the database. A code
 * that is found adds a pending line to tempxfsp; F5 turns the form's lines into a booked return in
 * xfxx and xfsp, and closing the form removes them. Money, discounts and points are stored as
 * whole numbers at 10000 to the unit, so 85000 reads as 8.5. Questions and warnings are caught by
 * Msg::Recorder, whose answers are queued before the key that brings them up.
 */
#include "core/util/numbers.h"
#include "countertest.h"
#include "gui/counter/hyth.h"
#include "gui/counter/hyth_spinfo.h"
#include "gui/util/datebox.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "messagestandin.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

namespace hyth_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::child;

namespace
{

// The two cards differ in how they can be refunded: 1001 holds 50 in stored value and may have the
// refund put on the card, 2001 is a discount card and gets cash.
class ReturnFormTest : public zv::test::CounterTest
{
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        addMember({QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("储值卡"), QStringLiteral("可用"),
                   QStringLiteral("金卡"), 50});
        addMember({QStringLiteral("2001"), QStringLiteral("李四"), QStringLiteral("折扣卡"), QStringLiteral("可用"),
                   QStringLiteral("金卡"), 0});
        // Every member starts with 10 points, 100 spent and an xfcs of 4, so a return can be seen
        // to move each of them.
        runQuery(db(), QStringLiteral("update hyxx set hyjf=100000, ljxf=1000000, xfcs=4"));
        addGoods(QStringLiteral("G001"), QStringLiteral("可乐"), 10, 5, QStringLiteral("6901234567890"));
        addGoods(QStringLiteral("G002"), QStringLiteral("饼干"), 9.99, 2);
        // Nothing left in stock: it can still come back.
        addGoods(QStringLiteral("G003"), QStringLiteral("空货"), 3, 0);
        runQuery(db(), QStringLiteral("insert into jfmoney (jfmoney, isselect) values (100000, 0)"));
    }

    SaleMember member(const char *card)
    {
        const auto m = members::LoadMember(db(), QString::fromLatin1(card));
        return SaleMemberFromRow(*m, LevelDiscount(db(), m->hykjb));
    }
    // Types the code key by key and presses Enter, which is what looks the goods up. The box is
    // not emptied here, so the form has to do it, or one code would run into the next.
    static void scan(Tfrmhyth &form, const QString &code)
    {
        auto *box = child<QLineEdit>(form, "Edtspid");
        box->setFocus();
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Return);
    }
    static QString text(Tfrmhyth &form, const char *name)
    {
        if (auto *l = form.findChild<QLabel *>(QString::fromLatin1(name)))
            return l->text();
        return child<QLineEdit>(form, name)->text();
    }
    static void pressF5(Tfrmhyth &form) { QTest::keyClick(child<QLineEdit>(form, "Edtspid"), Qt::Key_F5); }
};

TEST_F(ReturnFormTest, ShowsTheMemberAndTakesBackAnyGoodsEverReceived)
{
    Tfrmhyth form(member("2001"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("会员退货"));
    EXPECT_EQ(text(form, "Lblxfdh"), QStringLiteral("XF202403150001"));
    // The key joins the document number and the computer's name. Pending lines carry such a key in
    // xfid_bak, which keeps the workstations apart in the table they share.
    EXPECT_EQ(form.key(), QStringLiteral("XF202403150001") + LoadComputerName());
    EXPECT_EQ(text(form, "Lblzk_cz"), QStringLiteral("会员积分："));
    EXPECT_EQ(text(form, "Lblknye_jf"), QStringLiteral("10"));
    EXPECT_EQ(text(form, "Edtshitui"), QStringLiteral("0"));
    // A discount card is refunded in cash only.
    EXPECT_TRUE(child<QRadioButton>(form, "Rad_xianjin")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(form, "Rad_czk")->isEnabled());
    auto *box = child<QComboBox>(form, "Edtxfjetojf");
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("不扣积分")}));
    EXPECT_EQ(box->currentText(), QStringLiteral("1"));
    EXPECT_TRUE(box->isEnabled());

    {
        Msg::Recorder rec;
        scan(form, QStringLiteral("G003"));
        scan(form, QStringLiteral("6901234567890"));
        EXPECT_TRUE(rec.shown().isEmpty()) << rec.texts().join(QLatin1Char('|')).toStdString();
    }
    // At the level's 0.85: 3 × 0.85 = 2.55 and 10 × 0.85 = 8.5.
    EXPECT_EQ(rows(QStringLiteral("select spid, dj, sl, zk, zhdj, hjje, sdjf from tempxfsp order by id")),
              (QStringList{QStringLiteral("G003|30000|1|8500|25500|25500|25500"),
                           QStringLiteral("G001|100000|1|8500|85000|85000|85000")}));
    EXPECT_EQ(text(form, "Edtshitui"), QStringLiteral("11.05"));
    // The second code contains quotes. Taken as plain text it matches no goods; read as part of a
    // query condition it could match them all. After a miss the box is emptied and the grid keeps
    // its two lines.
    for (const QString &code : {QStringLiteral("nothing"), QStringLiteral("' or '1'='1")}) {
        Msg::Recorder rec;
        scan(form, code);
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("没有找到符合该条件的商品信息！")});
        EXPECT_TRUE(text(form, "Edtspid").isEmpty());
    }
    EXPECT_EQ(form.grid()->rowCount(), 2);

    // The lookup lists goods without stock too, and adds without the stock rule.
    {
        // The lookup adds its line to the form it was given. G003 goes in a second time as a line
        // of its own, so the refund rises by 2.55, from 11.05 to 13.60.
        Tfrmhyth_spinfo lookup(form);
        lookup.show();
        auto *search = child<QLineEdit>(lookup, "Edtsearch");
        QTest::keyClicks(search, QStringLiteral("G003"));
        auto *list = child<DBGridEh>(lookup, "DBGridEh1");
        ASSERT_EQ(list->rowCount(), 1);
        EXPECT_EQ(list->columnOfField(QStringLiteral("zdsj")), -1);
        list->setCurrentRow(0);
        Msg::Recorder rec;
        child<QPushButton>(lookup, "BtnOk")->click();
        EXPECT_TRUE(rec.shown().isEmpty()) << rec.texts().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(form.grid()->rowCount(), 3);
    EXPECT_EQ(text(form, "Edtshitui"), QStringLiteral("13.60"));
}

// On a screen of 1024 pixels the return form's lines show every column
// whole as they open, 明细备注 the last of them.
TEST_F(ReturnFormTest, TheLinesShowEveryColumnWholeOnTheSmallestScreen)
{
    Tfrmhyth form(member("1001"));
    scan(form, QStringLiteral("G001"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The widths are measured only after the window is exposed and the pending events have run,
    // since the layout may still change before that.
    QCoreApplication::processEvents();
    EXPECT_LE(form.frameGeometry().width(), 1024);
    EXPECT_EQ(form.grid()->rowCount(), 1);
    EXPECT_EQ(zv::test::ColumnsCut(form.grid()), "");
}

TEST_F(ReturnFormTest, TheStandardRestatesEveryLineAndNoPointsZeroesThem)
{
    Tfrmhyth form(member("1001"));
    EXPECT_TRUE(child<QRadioButton>(form, "Rad_czk")->isEnabled());
    scan(form, QStringLiteral("G002"));
    scan(form, QStringLiteral("G001"));
    auto *box = child<QComboBox>(form, "Edtxfjetojf");
    // At standard 10 the points are a tenth of the amount: 8.4915 gives 0.84915, stored as 8492
    // after rounding to four decimals. Going from no points back to 1 restores 84915 and 85000, so
    // the points are worked out from the line's amount and not from its earlier points.
    for (const auto &[standard, points] : {std::pair{QStringLiteral("10"), QStringLiteral("8492,8500")},
                                           std::pair{QStringLiteral("不扣积分"), QStringLiteral("0,0")},
                                           std::pair{QStringLiteral("1"), QStringLiteral("84915,85000")},
                                           std::pair{QStringLiteral("不扣积分"), QStringLiteral("0,0")}}) {
        box->setCurrentText(standard);
        EXPECT_EQ(rows(QStringLiteral("select group_concat(sdjf) from (select sdjf from tempxfsp order by id)")),
                  QStringList{points})
            << standard.toStdString();
    }
    // A line added under "不扣积分" takes nothing back either; the refund box is left alone.
    scan(form, QStringLiteral("G003"));
    EXPECT_EQ(rows(QStringLiteral("select sdjf from tempxfsp where spid='G003'")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(text(form, "Edtshitui"), QStringLiteral("19.54"));
}

TEST_F(ReturnFormTest, LinesAreEditedAndDeletedWithTheReturnsTexts)
{
    Tfrmhyth form(member("2001"));
    Msg::Recorder rec;
    form.BtneditClick();
    form.BtndeleteClick();
    form.DeleteAllClick();
    EXPECT_EQ(rec.texts(), (QStringList{QStringLiteral("没有要修改的退货商品信息！"),
                                        QStringLiteral("表格内没有要删除的退货商品信息！"),
                                        QStringLiteral("表格内没有要删除的退货商品信息！")}));
    scan(form, QStringLiteral("G001"));
    scan(form, QStringLiteral("G002"));
    form.grid()->setCurrentRow(0);

    // The editor: no lowest price; a price below the opening one is pointed out and kept.
    {
        Tfrmhyth_edit editor(form, form.grid()->currentRecord());
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        editor.activateWindow();
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("修改退货商品信息"));
        EXPECT_FALSE(child<QLabel>(editor, "Lblzdsj")->isVisibleTo(&editor));
        auto *price = child<QLineEdit>(editor, "Edtxdj");
        auto *qty = child<QLineEdit>(editor, "Edtsl");
        price->setFocus();
        price->setText(QStringLiteral("6"));
        rec.clear();
        // Enter is what sets off the price check. 6 is below the opening 10, which brings one
        // message, but the 6 stays in the box.
        QTest::keyClick(price, Qt::Key_Return);
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("退货单价低于原销售单价！")});
        EXPECT_EQ(price->text(), QStringLiteral("6"));
        qty->setFocus();
        qty->setText(QStringLiteral("3"));
        QTest::keyClick(qty, Qt::Key_Return);
        child<QPushButton>(editor, "BtnOk")->click();
        EXPECT_FALSE(editor.isVisible());
    }
    // 3 × 6 × 0.85 = 15.3, one point per yuan.
    EXPECT_EQ(rows(QStringLiteral("select spid, dj, sl, hjje, sdjf from tempxfsp order by id")),
              (QStringList{QStringLiteral("G001|60000|3|153000|153000"), QStringLiteral("G002|99900|1|84915|84915")}));
    // 15.3 for the edited line and 8.4915 for G002 make 23.7915, shown as 23.79. Once G001 is
    // deleted below, 8.4915 is left and shows as 8.49.
    EXPECT_EQ(text(form, "Edtshitui"), QStringLiteral("23.79"));

    rec.clear();
    rec.answer(Msg::Button::No);
    form.grid()->setCurrentRow(0);
    form.BtndeleteClick();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("确实要删除当前选择的退货商品？")});
    EXPECT_EQ(form.grid()->rowCount(), 2);
    rec.clear();
    rec.answer(Msg::Button::Yes);
    form.BtndeleteClick();
    EXPECT_EQ(form.grid()->rowCount(), 1);
    EXPECT_EQ(text(form, "Edtshitui"), QStringLiteral("8.49"));
    rec.clear();
    rec.answer(Msg::Button::Yes);
    form.DeleteAllClick();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("确实要删除表格内所有退货商品？")});
    EXPECT_EQ(form.grid()->rowCount(), 0);
    EXPECT_EQ(text(form, "Edtshitui"), QStringLiteral("0.00"));
}

TEST_F(ReturnFormTest, F5AsksAboutTheRefundThenBooksTheReturnAndClosingClearsOnlyThisWorkstation)
{
    // A line left pending by another workstation. Its goods code is one this form scans too, so
    // xfid_bak is what tells them apart. The first F5 below must still find nothing chosen, and
    // closing must leave this line in place.
    runQuery(db(), QStringLiteral("insert into tempxfsp (spid, spmc, dj, sl, hjje, xfid_bak) values ('G001', '可乐', "
                                  "100000, 1, 100000, 'XF202403150009OTHERPC')"));
    Tfrmhyth form(member("1001"));
    form.show();
    {
        Msg::Recorder rec;
        pressF5(form);
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("还没有选择退货商品！")});
    }
    scan(form, QStringLiteral("G001"));
    scan(form, QStringLiteral("G001"));
    auto *refund = child<QLineEdit>(form, "Edtshitui");
    EXPECT_EQ(refund->text(), QStringLiteral("17.00"));
    child<QRadioButton>(form, "Rad_czk")->setChecked(true);

    struct Case {
        QString refund;
        QString question; // empty: none before the confirmation
    } cases[] = {
        {QStringLiteral("20"), QStringLiteral("本次退货实退金额大于应退金额，是否继续？")},
        {QStringLiteral("0"), QStringLiteral("本次退货实退金额小于应退金额，是否继续？")},
    };
    // Two scans make 17.00 due, so 20 is above it and 0 below. No to this first question ends the
    // save at once: a single text is recorded, and the confirmation is not reached.
    for (const Case &c : cases) {
        refund->setText(c.refund);
        Msg::Recorder rec;
        rec.answer(Msg::Button::No);
        pressF5(form);
        EXPECT_EQ(rec.texts(), QStringList{c.question}) << c.refund.toStdString();
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提醒"));
        EXPECT_TRUE(form.isVisible());
    }
    // The confirmation answered No books nothing.
    refund->setText(QStringLiteral("17"));
    {
        Msg::Recorder rec;
        rec.answer(Msg::Button::No);
        pressF5(form);
        EXPECT_EQ(rec.texts(),
                  QStringList{QStringLiteral(
                      "会员“张三”退货，消费单号：XF202403150001，实退17元，退款方式：退款到储值卡，是否确认？")});
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from xfxx")).toInt(), 0);
    EXPECT_TRUE(form.isVisible());

    // 16.5 is less than the 17 due, so two answers are needed: one for the difference and one for
    // the confirmation.
    refund->setText(QStringLiteral("16.5"));
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    rec.answer(Msg::Button::Yes);
    pressF5(form);
    EXPECT_EQ(rec.texts().size(), 2) << rec.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(form.saved());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.saved()->xfid, QStringLiteral("XF202403150001"));
    // The 16.5 actually refunded goes onto the card: 50 + 16.5 = 66.5. saved() holds the member as
    // it stands after the booking.
    EXPECT_EQ(form.saved()->member.knye_cs, Currency::fromDouble(66.5));
    // A return is booked with negative figures. ysje is the 17 due, xfje and czk are the 16.5 put
    // back on the card, and xj stays null because no cash moved. The points in sdjf follow the 17
    // due, not the 16.5 refunded.
    EXPECT_EQ(
        rows(QStringLiteral("select xfid, hykh, ysje, xfje, sdjf, xj, czk, jf_bl from xfxx")).join(u';').toStdString(),
        "XF202403150001|1001|-170000|-165000|-170000|<null>|-165000|1");
    EXPECT_EQ(rows(QStringLiteral("select sl, hjje, sdjf, dj, zhdj from xfsp")),
              (QStringList{QStringLiteral("-1|-85000|-85000|100000|85000"),
                           QStringLiteral("-1|-85000|-85000|100000|85000")}));
    // Points may go below zero: 10 - 17 = -7. The total spent falls by what was refunded, 100 -
    // 16.5 = 83.5, while xfcs goes up by one, from 4 to 5. The two pieces returned raise the stock
    // from 5 to 7.
    EXPECT_EQ(rows(QStringLiteral("select knye_cs, hyjf, ljxf, xfcs from hyxx where hykh='1001'")),
              QStringList{QStringLiteral("665000|-70000|835000|5")});
    EXPECT_EQ(rows(QStringLiteral("select kcsl from kcxx where bh='G001'")), QStringList{QStringLiteral("7")});
    // Only this workstation's pending lines went with the closing.
    EXPECT_EQ(rows(QStringLiteral("select xfid_bak from tempxfsp")),
              QStringList{QStringLiteral("XF202403150009OTHERPC")});
}

TEST_F(ReturnFormTest, F4AndEscCloseWithoutBookingAndLeaveOtherWorkstationsLines)
{
    runQuery(db(), QStringLiteral("insert into tempxfsp (spid, spmc, dj, sl, hjje, xfid_bak) values ('G001', '可乐', "
                                  "100000, 1, 100000, 'XF202403150009OTHERPC')"));
    // Each key gets a form of its own with one pending line. Closing removes that line without a
    // question and leaves the other workstation's, which the second round then starts from again.
    for (const Qt::Key key : {Qt::Key_F4, Qt::Key_Escape}) {
        Tfrmhyth form(member("2001"));
        form.show();
        scan(form, QStringLiteral("G001"));
        Msg::Recorder rec;
        QTest::keyClick(child<QLineEdit>(form, "Edtspid"), key);
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(rec.shown().isEmpty());
        EXPECT_EQ(rows(QStringLiteral("select xfid_bak from tempxfsp")),
                  QStringList{QStringLiteral("XF202403150009OTHERPC")});
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from xfxx")).toInt(), 0);
}

// A date typed wrong stops the return as it stops a sale; closing still closes.
TEST_F(ReturnFormTest, ADateTypedWrongStopsTheReturnAndTheFormStillCloses)
{
    const struct {
        const char *name;
        std::function<void(Tfrmhyth &)> run;
        bool closes;
    } commands[] = {
        {"F5", [](Tfrmhyth &f) { QTest::keyClick(child<QDateEdit>(f, "DTxfrq"), Qt::Key_F5); }, false},
        {"确定(F5)", [](Tfrmhyth &f) { zv::test::click(f, "BtnSave"); }, false},
        {"F4", [](Tfrmhyth &f) { QTest::keyClick(child<QDateEdit>(f, "DTxfrq"), Qt::Key_F4); }, true},
        {"关闭(F4)", [](Tfrmhyth &f) { zv::test::click(f, "Btnclose"); }, true},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.name);
        Tfrmhyth form(member("2001"));
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 30000));
        scan(form, QStringLiteral("G001"));
        auto *date = child<QDateEdit>(form, "DTxfrq");
        // Position 5 is the first digit of the month in 2024-03-15, so typing 13 there makes the
        // text 2024-13-15.
        zv::test::clickIntoText(date, 5);
        QTest::keyClicks(date, QStringLiteral("13"));
        Msg::Recorder rec;
        // More answers than are needed: were a question to come up, it would be agreed to and the
        // return could be booked, which the count of xfxx below would show.
        for (int i = 0; i < 3; ++i)
            rec.answer(Msg::Button::Yes);
        QStringList shownMeanwhile;
        // The callback reads the date box while the message is up, so the check below proves that
        // the wrong text is not corrected behind the message.
        zv::test::MessagesTakeTheFocus desktop(rec, [&](const Msg::Shown &) { shownMeanwhile << date->text(); });
        c.run(form);
        EXPECT_EQ(value(QStringLiteral("select count(*) from xfxx")).toInt(), 0);
        if (c.closes) {
            EXPECT_FALSE(form.isVisible());
            EXPECT_TRUE(rec.texts().isEmpty()) << rec.texts().join(u'|').toStdString();
            continue;
        }
        EXPECT_EQ(rec.texts(), QStringList{NotADate});
        EXPECT_EQ(shownMeanwhile, QStringList{QStringLiteral("2024-13-15")});
        // Once the focus is handed back it must land in the date box with the wrong text still
        // there, so the cashier can correct it in place.
        ASSERT_TRUE(desktop.giveBack(&form));
        EXPECT_TRUE(date->hasFocus());
        EXPECT_EQ(date->text(), QStringLiteral("2024-13-15"));
    }
}

TEST_F(ReturnFormTest, AFailedSaveBooksNothingAndKeepsTheFormWithItsLines)
{
    Tfrmhyth form(member("2001"));
    form.show();
    scan(form, QStringLiteral("G001"));
    const QStringList stock = rows(QStringLiteral("select kcsl from kcxx order by bh"));
    // The member's card is stopped while the cashier enters the return.
    runQuery(db(), QStringLiteral("update hyxx set hyzt='停用' where hykh='2001'"));
    // The refund equals the amount due, so the first message is the confirmation and the second is
    // the error from the save.
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    rec.answer(Msg::Button::Yes);
    pressF5(form);
    ASSERT_EQ(rec.shown().size(), 2) << rec.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rec.shown()[1].icon, Msg::Icon::Error);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.saved());
    EXPECT_EQ(form.grid()->rowCount(), 1);
    // The save is all or nothing: no header, no lines, and stock, points, total and count as they
    // were. The form keeps its line, so the goods need not be scanned again.
    EXPECT_EQ(value(QStringLiteral("select count(*) from xfxx")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from xfsp")).toInt(), 0);
    EXPECT_EQ(rows(QStringLiteral("select kcsl from kcxx order by bh")), stock);
    EXPECT_EQ(rows(QStringLiteral("select hyjf, ljxf, xfcs from hyxx where hykh='2001'")),
              QStringList{QStringLiteral("100000|1000000|4")});
}

} // namespace

} // namespace hyth_test
