/*
 * Drives the counter view's commands on saved bills (correcting, deleting, reprinting) along with
 * returns and the use of a count card. A test looks up a member through the card box, calls the
 * view's handler directly, and then compares the database, the recorded messages, the panel's
 * labels and the bytes sent to the receipt port. Money and points are stored as whole
 * ten-thousandths, so 1000000 stands for 100. The lookup comes first because the handlers act on
 * the member and bill the panel shows, and dialog steps and answers are queued before the handler
 * that needs them.
 */
#include "core/app/operators.h"
#include "core/util/gbk.h"
#include "countertest.h"
#include "gui/app/main.h"
#include "gui/counter/counterview.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

namespace counterbills_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::child;

namespace
{

// Editing, deleting and reprinting the counter's saved bills.
class CounterBillsTest : public zv::test::CounterTest
{
protected:
    // Seeds three cards with one bill each before the main window is built: 1001 is a stored-value
    // card with goods, 1002 is a card the lookup refuses, and 5001 is a count card.
    void SetUp() override
    {
        CounterTest::SetUp();
        addMember({QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("储值卡"), QStringLiteral("可用"),
                   QStringLiteral("金卡"), 50});
        // Unlike the other two, this card carries a date. Its bill below exists so that the tests
        // can prove it is not offered for editing or deletion.
        addMember({QStringLiteral("1002"), QStringLiteral("过期"), QStringLiteral("储值卡"), QStringLiteral("可用"),
                   QStringLiteral("金卡"), 0, QStringLiteral("2024-03-15")});
        addMember({QStringLiteral("5001"), QStringLiteral("王五"), QStringLiteral("计次卡"), QStringLiteral("可用"),
                   QStringLiteral("金卡"), 7});
        addGoods(QStringLiteral("G1"), QStringLiteral("可乐"), 60, 10);
        addGoods(QStringLiteral("G2"), QStringLiteral("饼干"), 40, 10);
        // The member's points, total and visit count match the one bill below exactly, so deleting
        // that bill must bring all three to zero.
        runQuery(db(), QStringLiteral("update hyxx set hyjf=1000000, ljxf=1000000, xfcs=1 where hykh='1001'"));
        // A sale of 100 (60 + 40), 60 from the card and 40 in cash, one point per yuan.
        runQuery(db(), QStringLiteral("insert into xfxx (xfid, hykh, ysje, xfje, sdjf, xfrq, czy, bz, jf_bl, xj, czk) "
                                      "values ('XF202403010001', '1001', 1000000, 1000000, 1000000, "
                                      "'2024-03-01 09:00:00', 'admin', '旧备注', '1', 400000, 600000)"));
        // Quantity sl is a plain number, while zk is in ten-thousandths like the money: 10000 is a
        // factor of 1, so price and discounted price agree. The two lines add up to the bill's
        // 1000000.
        runQuery(db(), QStringLiteral("insert into xfsp (xfid, xfrq, hykh, spid, spmc, dj, sl, zk, zhdj, hjje, sdjf) "
                                      "values ('XF202403010001', '2024-03-01 09:00:00', '1001', 'G1', '可乐', 600000, "
                                      "1, 10000, 600000, 600000, 600000), ('XF202403010001', '2024-03-01 09:00:00', "
                                      "'1001', 'G2', '饼干', 400000, 1, 10000, 400000, 400000, 400000)"));
        // On a count card xfje holds uses instead of money, in the same scale: 20000 is the "2次"
        // that the reprint shows. The bill has no goods lines.
        runQuery(db(), QStringLiteral("insert into xfxx (xfid, hykh, xfje, sdjf, xfrq, czy, bz) values "
                                      "('XF202403020001', '5001', 20000, 20000, '2024-03-02 09:00:00', 'admin', '')"));
        runQuery(db(), QStringLiteral("insert into xfxx (xfid, hykh, ysje, xfje, sdjf, xfrq, czy) values "
                                      "('XF202403030001', '1002', 10000, 10000, 0, '2024-03-03 09:00:00', 'admin')"));
        m_main = std::make_unique<TfrmMain>();
        // The view belongs to the main window. The cast gives null if the content is of another
        // class, and the assertion then stops the test before any use.
        m_view = qobject_cast<CounterView *>(m_main->viewContent(MainView::Counter));
        ASSERT_TRUE(m_view);
    }
    void TearDown() override
    {
        // The window goes first, while everything the base class prepared still exists. After this
        // m_view points to nothing usable.
        m_main.reset();
        CounterTest::TearDown();
    }
    // Enters a card number as a cashier would, with Return in the card box. Messages of the lookup
    // end up in a recorder of its own, so tests create theirs after calling this and see just what
    // their command reports.
    void lookUp(const QString &text)
    {
        auto *box = child<QLineEdit>(*m_view, "Edthykh");
        box->setText(text);
        box->setFocus();
        Msg::Recorder rec;
        QTest::keyClick(box, Qt::Key_Return);
    }
    QString label(const char *name) const { return m_view->labelText(QString::fromLatin1(name)); }
    // Adds the operator 收银, takes one right away and logs in as that operator. The name must not
    // be in the table yet, otherwise the result is not Added and the assertion fails.
    void loginWithout(const char *right)
    {
        ASSERT_EQ(AddOperator(db(), QStringLiteral("收银"), QStringLiteral("p")), AddOperatorResult::Added);
        // A column name cannot be a bound value, so it is put into the text; callers pass fixed
        // column names.
        runQuery(db(), QStringLiteral("update operator set %1=0 where czy='收银'").arg(QString::fromLatin1(right)));
        loginAs(QStringLiteral("收银"));
    }

    std::unique_ptr<TfrmMain> m_main;
    // Borrowed from m_main, which owns it; valid between SetUp and TearDown.
    CounterView *m_view = nullptr;
};

// Each case runs both commands on the same view and expects one refusal from each, in that order.
// The case without a card has to come first, because later lookups leave a member on the panel.
TEST_F(CounterBillsTest, EditAndDeleteAreRefusedBeforeAnythingOpensOrChanges)
{
    struct Case {
        const char *card; // empty: nobody looked up
        QString edit;
        QString remove;
    } cases[] = {
        {"", QStringLiteral("没有可修改的消费记录！"), QStringLiteral("没有要删除的消费记录！")},
        // Refused by the lookup: shown without bills, so no bill is there to act on.
        {"1002", QStringLiteral("没有可修改的消费记录！"), QStringLiteral("没有要删除的消费记录！")},
        {"5001", QStringLiteral("计次卡消费不能修改！"), QStringLiteral("计次卡消费不能被删除！")},
    };
    // A full copy of the bills, compared at the end, so a change to any column is noticed and not
    // just a missing row.
    const QStringList before = rows(QStringLiteral("select * from xfxx order by id"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.card);
        if (*c.card)
            lookUp(QString::fromLatin1(c.card));
        // Without a queued step, the script serves to show that no dialog was opened.
        ModalScript script;
        Msg::Recorder rec;
        m_view->pop_editxfClick();
        m_view->pop_deletexfClick();
        EXPECT_EQ(rec.texts(), (QStringList{c.edit, c.remove}));
        EXPECT_TRUE(script.shownDialogs().isEmpty());
    }
    EXPECT_EQ(rows(QStringLiteral("select * from xfxx order by id")), before);
    // A refused command must not leave an entry in the points journal either.
    EXPECT_EQ(value(QStringLiteral("select count(*) from hyjfinfo")).toInt(), 0);
}

TEST_F(CounterBillsTest, EditAndDeleteNeedTheirRights)
{
    lookUp(QStringLiteral("1001"));
    for (const char *right : {"base_editxf", "base_deletexf"}) {
        SCOPED_TRACE(right);
        // Removes the operator of the previous pass. AddOperator can then add it again, and the
        // second pass lacks its own right without the loss from the first.
        runQuery(db(), QStringLiteral("delete from operator where czy='收银'"));
        loginWithout(right);
        ModalScript script;
        Msg::Recorder rec;
        // Yes is prepared although no question is expected. If the check of rights were passed by
        // mistake, the deletion would go through and the count at the end would show it.
        rec.answer(Msg::Button::Yes);
        // Comparing through QByteArray compares the characters; two plain char pointers would
        // compare addresses.
        if (QByteArray(right) == "base_editxf")
            m_view->pop_editxfClick();
        else
            m_view->pop_deletexfClick();
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("对不起，您没有这个权限！")});
        EXPECT_TRUE(script.shownDialogs().isEmpty());
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from xfxx where xfid='XF202403010001'")).toInt(), 1);
}

// Saves the bill with a new points standard and follows the result from the lines through the bill
// and the member to the panel. The step runs inside pop_editxfClick, so the checks after that call
// see the state once the window has closed.
TEST_F(CounterBillsTest, TheEditWindowRepointsTheBillAndThePanelFollowsTheMembersPoints)
{
    lookUp(QStringLiteral("1001"));
    ModalScript script;
    Msg::Recorder rec;
    script.next([&](QDialog &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("修改会员消费"));
        // Every column of the lines whole on a screen of 1024 pixels.
        QCoreApplication::processEvents();
        EXPECT_LE(w.frameGeometry().width(), 1024);
        EXPECT_EQ(zv::test::ColumnsCut(w.findChild<DBGridEh *>(QStringLiteral("DBGridEh1"))), "");
        EXPECT_EQ(child<QLabel>(w, "Lblxfdh")->text(), QStringLiteral("XF202403010001"));
        EXPECT_EQ(child<QLabel>(w, "Lblzk_cz")->text(), QStringLiteral("卡内余额："));
        // The panel's balance and total as they stand there.
        EXPECT_EQ(child<QLabel>(w, "Lblknye_jf")->text(), QStringLiteral("50"));
        EXPECT_EQ(child<QLabel>(w, "Lblljxf")->text(), QStringLiteral("100.00"));
        EXPECT_EQ(child<QLabel>(w, "Lblhyzk")->text(), QStringLiteral("0.85"));
        EXPECT_EQ(child<QLineEdit>(w, "Edtyingshou")->text(), QStringLiteral("100.00"));
        EXPECT_EQ(child<QLineEdit>(w, "Edtshishou")->text(), QStringLiteral("100.00"));
        EXPECT_EQ(child<QLineEdit>(w, "Edtmemo")->text(), QStringLiteral("旧备注"));
        auto *standard = child<QComboBox>(w, "Edtxfjetojf");
        EXPECT_EQ(standard->currentText(), QStringLiteral("1"));
        // The last entry stands for a sale without points, beside the numeric standards.
        EXPECT_EQ(standard->itemText(standard->count() - 1), QStringLiteral("不积分"));
        auto *cashier = child<QComboBox>(w, "Edtczy");
        EXPECT_EQ(cashier->currentText(), QStringLiteral("admin"));
        // Refusals first, nothing written.
        cashier->setCurrentText(QString());
        // F5 saves. This attempt lacks just the cashier, the next one has a cashier but a standard
        // of zero, so each message can be tied to one check.
        QTest::keyClick(child<QLineEdit>(w, "Edtmemo"), Qt::Key_F5);
        standard->setCurrentText(QStringLiteral("0"));
        cashier->setCurrentText(QStringLiteral("李会计"));
        QTest::keyClick(child<QLineEdit>(w, "Edtmemo"), Qt::Key_F5);
        EXPECT_EQ(rec.texts(),
                  (QStringList{QStringLiteral("请选择收银员！"), QStringLiteral("消费积分标准不能为零！")}));
        EXPECT_TRUE(w.isVisible());
        // Drops the two refusals, so that the recorder holds nothing but the success message when
        // it is checked after the window has closed.
        rec.clear();
        // Points are the amount divided by the standard, so going from 1 to 3 cuts them to a
        // third.
        standard->setCurrentText(QStringLiteral("3"));
        child<QLineEdit>(w, "Edtmemo")->setText(QStringLiteral("新备注"));
        QTest::keyClick(child<QLineEdit>(w, "Edtmemo"), Qt::Key_F5);
        EXPECT_FALSE(w.isVisible());
    });
    m_view->pop_editxfClick();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("修改成功！")});
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提醒"));
    // 60 / 3 = 20 and 40 / 3 = 13.3333; the bill 33.3333; the member gives back 100 − 33.3333.
    EXPECT_EQ(rows(QStringLiteral("select sdjf from xfsp order by id")),
              (QStringList{QStringLiteral("200000"), QStringLiteral("133333")}));
    EXPECT_EQ(rows(QStringLiteral("select czy, bz, jf_bl, sdjf from xfxx where xfid='XF202403010001'")),
              QStringList{QStringLiteral("李会计|新备注|3|333333")});
    // Only the difference is taken from the member: 100 − 66.6667 = 33.3333. The same figure as
    // the bill's, because this bill was the source of all the member's points.
    EXPECT_EQ(rows(QStringLiteral("select hyjf from hyxx where hykh='1001'")), QStringList{QStringLiteral("333333")});
    EXPECT_EQ(label("Lblhykjf"), QStringLiteral("33.3333"));
    // The amount of the bill is unchanged, so the member's total stays at 100.
    EXPECT_EQ(label("Lblljje"), QStringLiteral("100.00"));
    // The bill stays selected, its lines read again.
    EXPECT_EQ(m_view->selectedBill(), QStringLiteral("XF202403010001"));
    // Row 1 is the second line, 40 / 3. The grid must show the recomputed value and not the one
    // loaded by the lookup.
    EXPECT_EQ(m_view->linesGrid()->value(1, QStringLiteral("sdjf")).toLongLong(), 133333);
}

// The first attempt is answered with No and must leave the bill in place; the second, answered
// with Yes, is checked against every amount the sale had moved.
TEST_F(CounterBillsTest, DeletingASaleAsksThenPutsEverythingBack)
{
    lookUp(QStringLiteral("1001"));
    {
        Msg::Recorder rec;
        rec.answer(Msg::Button::No);
        m_view->pop_deletexfClick();
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("确实要删除这条消费记录吗？")});
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Question);
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from xfxx where hykh='1001'")).toInt(), 1);
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    m_view->pop_deletexfClick();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("确实要删除这条消费记录吗？")});
    EXPECT_EQ(value(QStringLiteral("select count(*) from xfxx where hykh='1001'")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from xfsp")).toInt(), 0);
    // The card part goes back onto the card; the cash part does not.
    EXPECT_EQ(rows(QStringLiteral("select knye_cs, hyjf, ljxf, xfcs from hyxx where hykh='1001'")),
              QStringList{QStringLiteral("1100000|0|0|0")});
    // One piece of each article was sold, so both stocks rise from 10 to 11.
    EXPECT_EQ(rows(QStringLiteral("select kcsl from kcxx order by bh")),
              (QStringList{QStringLiteral("11"), QStringLiteral("11")}));
    // The journal records the points taken back as a negative amount, −1000000 for 100, while its
    // remark names the amount without a sign.
    EXPECT_EQ(rows(QStringLiteral("select jflx, jf, remark from hyjfinfo")),
              QStringList{QStringLiteral("减少积分|-1000000|删除消费单：XF202403010001，扣减【100】个积分")});
    // A deletion writes the balance and the total with two decimals.
    EXPECT_EQ(label("Lblye_or_cs"), QStringLiteral("110.00"));
    EXPECT_EQ(label("Lblljje"), QStringLiteral("0.00"));
    EXPECT_EQ(label("Lblhykjf"), QStringLiteral("0"));
    EXPECT_EQ(label("Lblxfcs"), QStringLiteral("0"));
    EXPECT_EQ(m_view->billsGrid()->rowCount(), 0);
}

// After a deletion the bill that followed the deleted one in the list is
// selected, or the one before it when the last was deleted; the lines list
// shows the selected bill's lines.
TEST_F(CounterBillsTest, DeletingABillSelectsTheNextOneAndItsLines)
{
    // Two further bills paid wholly in cash and without points. Deleting the first of them leaves
    // the card balance alone, so the balance checked at the end comes from the original bill.
    for (const char *xfid : {"XF202403010002", "XF202403010003"}) {
        runQuery(db(),
                 QStringLiteral("insert into xfxx (xfid, hykh, ysje, xfje, sdjf, xfrq, czy, jf_bl, xj) values "
                                "(?, '1001', 400000, 400000, 0, '2024-03-01 10:00:00', 'admin', '不积分', "
                                "400000)"),
                 {QString::fromLatin1(xfid)});
        runQuery(db(),
                 QStringLiteral("insert into xfsp (xfid, xfrq, hykh, spid, spmc, dj, sl, zk, zhdj, hjje, sdjf) "
                                "values (?, '2024-03-01 10:00:00', '1001', 'G2', '饼干', 400000, 1, 10000, "
                                "400000, 400000, 0)"),
                 {QString::fromLatin1(xfid)});
    }
    lookUp(QStringLiteral("1001"));
    DBGridEh *bills = m_view->billsGrid();
    ASSERT_EQ(bills->rowCount(), 3); // newest first: 0003, 0002, 0001
    // Each call has its own recorder, so exactly one question is expected per deletion.
    const auto deleteSelected = [this] {
        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        m_view->pop_deletexfClick();
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("确实要删除这条消费记录吗？")});
    };
    // Joins bill number and article, as in "XF202403010001 G1". With the article alone, leftover
    // lines of a deleted bill could pass, since every bill here contains G2.
    const auto shownLines = [this] {
        QStringList out;
        for (int r = 0; r < m_view->linesGrid()->rowCount(); ++r)
            out << m_view->linesGrid()->value(r, QStringLiteral("xfid")).toString() + QLatin1Char(' ') +
                       m_view->linesGrid()->value(r, QStringLiteral("spid")).toString();
        return out;
    };

    // The middle bill, 0002. Once it is gone the list is 0003, 0001, and the selection must be on
    // 0001, which followed it.
    bills->setCurrentRow(1);
    ASSERT_EQ(m_view->selectedBill(), QStringLiteral("XF202403010002"));
    deleteSelected();
    EXPECT_EQ(bills->rowCount(), 2);
    EXPECT_EQ(m_view->selectedBill(), QStringLiteral("XF202403010001"));
    EXPECT_EQ(shownLines(), (QStringList{QStringLiteral("XF202403010001 G1"), QStringLiteral("XF202403010001 G2")}));

    // The last bill of the list: the one before it is selected.
    deleteSelected();
    EXPECT_EQ(bills->rowCount(), 1);
    // 0001 was the last in the list, so the selection steps back to 0003, the one bill left.
    EXPECT_EQ(m_view->selectedBill(), QStringLiteral("XF202403010003"));
    EXPECT_EQ(shownLines(), QStringList{QStringLiteral("XF202403010003 G2")});

    // The deletions wrote the balance with two decimals; a reprint prints it as shown.
    EXPECT_EQ(label("Lblye_or_cs"), QStringLiteral("110.00"));
    const QString port = receiptPort();
    // With printtype 0 the receipt goes out as text, which can be read back from the file that
    // takes the place of the port.
    WriteBaseSet(db(), {{"printtype", 0}, {"dk", 0}});
    // Empties the file, so that the bytes read below come from this reprint.
    QFile::resize(port, 0);
    m_view->pop_printxiaopiaoClick();
    const QString printed = fromGbk(fileBytes(port));
    // The line breaks on both sides pin the whole line, so a longer number that merely begins or
    // ends the same way would not match.
    EXPECT_TRUE(printed.contains(QStringLiteral("\r\n卡内余额：110.00\r\n"))) << printed.toStdString();
}

// The drawer is switched on and its command set to a recognisable word, so the word's absence from
// the output shows that a reprint leaves the drawer shut.
TEST_F(CounterBillsTest, TheCounterReprintPrintsTheTextLayoutsAndNeverKicksTheDrawer)
{
    const QString port = receiptPort();
    WriteBaseSet(db(), {{"printtype", 0}, {"dk", 0}, {"ismoneybox", 1}, {"kzf", QStringLiteral("KICK")}});
    {
        Msg::Recorder rec;
        // Nobody has been looked up yet, so there is no bill to print and the command answers with
        // a message.
        m_view->pop_printxiaopiaoClick();
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("表格内没有可打印的消费记录！")});
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提醒"));
    }
    const QStringList before = rows(QStringLiteral("select * from xfxx order by id"));
    // Each card type has its own text layout. The stored-value receipt splits the 100 into 40 cash
    // and 60 from the card; the count card receipt gives uses, 7 before and 2 for this bill.
    struct Case {
        const char *card;
        QStringList parts;
    } cases[] = {
        {"1001",
         {QStringLiteral("消费单号：XF202403010001"), QStringLiteral("金额共：100.00"),
          QStringLiteral("现金支付：40.00"), QStringLiteral("充值卡支付：60.00"), QStringLiteral("卡内余额：50")}},
        {"5001",
         {QStringLiteral("消费单号：XF202403020001"), QStringLiteral("上次剩余：7次"),
          QStringLiteral("本次消费：2次")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.card);
        // Without emptying the file, the receipt of the first card could satisfy or spoil the
        // checks for the second.
        QFile::resize(port, 0);
        lookUp(QString::fromLatin1(c.card));
        Msg::Recorder rec;
        ModalScript script;
        m_view->pop_printxiaopiaoClick();
        EXPECT_TRUE(rec.shown().isEmpty()) << rec.texts().join(QLatin1Char('|')).toStdString();
        // The text layouts go straight to the port, without a preview in between.
        EXPECT_TRUE(script.shownDialogs().isEmpty());
        const QString printed = fromGbk(fileBytes(port));
        for (const QString &part : c.parts)
            EXPECT_TRUE(printed.contains(part)) << part.toStdString() << "\n" << printed.toStdString();
        EXPECT_FALSE(printed.contains(QStringLiteral("KICK")));
    }
    // Reprinting reads the bills and must not alter them.
    EXPECT_EQ(rows(QStringLiteral("select * from xfxx order by id")), before);
}

TEST_F(CounterBillsTest, TheCounterReprintPreviewsTheTemplateLayouts)
{
    // With printtype 1 the same command opens a preview built from a template instead of writing
    // text.
    WriteBaseSet(db(), {{"printtype", 1}});
    for (const char *card : {"1001", "5001"}) {
        SCOPED_TRACE(card);
        lookUp(QString::fromLatin1(card));
        ModalScript script;
        QString title;
        // The title is read while the preview is open and compared afterwards, because it depends
        // on the type of card.
        script.next([&](QDialog &d) { title = d.windowTitle(); });
        Msg::Recorder rec;
        m_view->pop_printxiaopiaoClick();
        EXPECT_TRUE(rec.shown().isEmpty()) << rec.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("ReportPreview")});
        EXPECT_EQ(title,
                  QByteArray(card) == "1001" ? QStringLiteral("会员消费单") : QStringLiteral("计次卡会员消费单"));
    }
}

} // namespace

namespace
{

// The return and count-card forms opened from the counter report what they saved to its panel.
TEST_F(CounterBillsTest, AReturnBehindThePasswordAndACountCardUseUpdateThePanelAfterTheirCommit)
{
    runQuery(db(), QStringLiteral("update hyxx set hypass='' where hykh='1001'"));
    lookUp(QStringLiteral("1001"));
    // G2 returned behind the password (40 × 0.85 = 34), refunded in full in cash or onto the card.
    const auto returnG2 = [this](bool ontoCard) {
        ModalScript script;
        script.next([](QDialog &pass) {
            auto *box = child<QLineEdit>(pass, "Edtpass");
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
        });
        script.next([ontoCard](QDialog &form) {
            auto *code = child<QLineEdit>(form, "Edtspid");
            code->setFocus();
            QTest::keyClicks(code, QStringLiteral("G2"));
            // Return takes the typed article code into the form, so it has to come before F5,
            // which completes the return.
            QTest::keyClick(code, Qt::Key_Return);
            if (ontoCard)
                child<QRadioButton>(form, "Rad_czk")->setChecked(true);
            QTest::keyClick(code, Qt::Key_F5);
        });
        Msg::Recorder rec;
        // Answers the single message of the return with Yes; a second message would break the
        // count checked below.
        rec.answer(Msg::Button::Yes);
        m_view->pop_hythClick();
        EXPECT_EQ(script.shownDialogs(), (QStringList{QStringLiteral("frmhyxf_jck_pass"), QStringLiteral("frmhyth")}));
        EXPECT_EQ(rec.texts().size(), 1) << rec.texts().join(QLatin1Char('|')).toStdString();
    };
    returnG2(false);
    // The return takes 34 from points and total, 100 − 34 = 66, and counts as a further visit. The
    // balance stays at 500000, because the refund was paid in cash.
    EXPECT_EQ(rows(QStringLiteral("select knye_cs, hyjf, ljxf, xfcs from hyxx where hykh='1001'")),
              QStringList{QStringLiteral("500000|660000|660000|2")});
    EXPECT_EQ(label("Lblhykjf"), QStringLiteral("66"));
    EXPECT_EQ(label("Lblxfcs"), QStringLiteral("2"));
    // A return writes the total with two decimals; a cash refund leaves the balance as shown.
    EXPECT_EQ(label("Lblljje"), QStringLiteral("66.00"));
    EXPECT_EQ(label("Lblye_or_cs"), QStringLiteral("50"));
    // The return is a bill of its own in the list, beside the original sale.
    EXPECT_EQ(m_view->billsGrid()->rowCount(), 2);

    // A refund onto the card writes the balance with two decimals too.
    returnG2(true);
    // The second return takes another 34, so the total is 66 − 34 = 32, and this time the card
    // gains it: 50 + 34 = 84.
    EXPECT_EQ(rows(QStringLiteral("select knye_cs, ljxf from hyxx where hykh='1001'")),
              QStringList{QStringLiteral("840000|320000")});
    EXPECT_EQ(label("Lblljje"), QStringLiteral("32.00"));
    EXPECT_EQ(label("Lblye_or_cs"), QStringLiteral("84.00"));

    // Switches the panel to the count card, for which the same add button opens another form.
    lookUp(QStringLiteral("5001"));
    {
        ModalScript script;
        script.next([](QDialog &form) {
            child<QLineEdit>(form, "Edtxfcs")->setText(QStringLiteral("2"));
            child<QPushButton>(form, "Btnok")->click();
        });
        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        m_view->BtnaddxfClick();
        EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("frmhyxf_jck")});
    }
    // Two of the seven uses are spent, which leaves 5. Visits and points both read 2, and the new
    // bill joins the seeded one in the list.
    EXPECT_EQ(label("Lblye_or_cs"), QStringLiteral("5"));
    EXPECT_EQ(label("Lblxfcs"), QStringLiteral("2"));
    EXPECT_EQ(label("Lblhykjf"), QStringLiteral("2"));
    EXPECT_EQ(m_view->billsGrid()->rowCount(), 2);
}

} // namespace

namespace
{

// Prints from the open edit window in three setups: text without the drawer, text with the drawer,
// and template preview. The bills are compared before the last one to prove that printing saves
// nothing, even with a changed cashier.
TEST_F(CounterBillsTest, TheEditWindowPrintsWithWhatItShowsAndItsTextPathKicksTheDrawer)
{
    const QString port = receiptPort();
    lookUp(QStringLiteral("1001"));
    const QStringList before = rows(QStringLiteral("select * from xfxx order by id"));
    // Opens the edit window, changes the cashier, prints with F6 and returns what the port then
    // holds. The window must stay open, since F6 prints without saving.
    const auto printFromWindow = [&] {
        ModalScript script;
        script.next([](QDialog &w) {
            // The cashier as it stands in the window, saved or not.
            child<QComboBox>(w, "Edtczy")->setCurrentText(QStringLiteral("小李"));
            QTest::keyClick(child<QLineEdit>(w, "Edtmemo"), Qt::Key_F6);
            EXPECT_TRUE(w.isVisible());
        });
        Msg::Recorder rec;
        m_view->pop_editxfClick();
        EXPECT_TRUE(rec.shown().isEmpty()) << rec.texts().join(QLatin1Char('|')).toStdString();
        return fromGbk(fileBytes(port));
    };
    // The command is set but the drawer is off, so the command alone must not be sent.
    WriteBaseSet(db(), {{"printtype", 0}, {"dk", 0}, {"ismoneybox", 0}, {"kzf", QStringLiteral("KICK")}});
    const QString printed = printFromWindow();
    for (const QString &part : {QStringLiteral("消费单号：XF202403010001"), QStringLiteral("应收款：100.00"),
                                QStringLiteral("现金支付：40.00"), QStringLiteral("充值卡支付：60.00"),
                                QStringLiteral("收 银 员：小李"), QStringLiteral("消费时间：2024-03-01 09:00:00")})
        EXPECT_TRUE(printed.contains(part)) << part.toStdString() << "\n" << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("KICK")));
    // With the drawer set, its command follows the receipt on the same port (written as a file, it replaces it).
    WriteBaseSet(db(), {{"ismoneybox", 1}});
    // Only ismoneybox was rewritten, so printtype and the command must still hold from before for
    // this result to appear.
    EXPECT_EQ(printFromWindow(), QStringLiteral("KICK"));
    // Both runs put 小李 into the window, but the stored bill keeps its own cashier.
    EXPECT_EQ(rows(QStringLiteral("select * from xfxx order by id")), before);

    WriteBaseSet(db(), {{"printtype", 1}});
    ModalScript script;
    // One step is enough for two dialogs: the preview opens from within the F6 key press, while
    // the step of the edit window is still running. That is also why the edit window is listed
    // first.
    script.next([](QDialog &w) { QTest::keyClick(child<QLineEdit>(w, "Edtmemo"), Qt::Key_F6); });
    m_view->pop_editxfClick();
    EXPECT_EQ(script.shownDialogs(), (QStringList{QStringLiteral("frmhyxf_sp_edit"), QStringLiteral("ReportPreview")}));
}

} // namespace

} // namespace counterbills_test
