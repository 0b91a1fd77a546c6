/*
 * Tests the recharge window Tfrmhychongzhi from finding the member to the stored rows and the
 * receipt. A lookup fills the member labels, the typed amount gives the credit by the member's
 * offer, and a save asks, prints if ticked, writes chongzhi and hyxx and empties the form.
 * Messages are answered and recorded by Msg::Recorder, further dialogs by ModalScript, and the
 * printer port is replaced by a file. The window needs to be active before focus can be checked.
 * Money and counts are stored in ten-thousandths, so 60000 is 6.
 */
#include "gui/points/hychongzhi.h"

#include "../../core/points/pointsfixture.h"
#include "core/util/clock.h"
#include "core/util/comport.h"
#include "core/util/gbk.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "gui/members/jf_to_lp_hyselect.h"
#include "gui/points/hychongzhi_info.h"
#include "gui/util/commandregistry.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/report.h"
#include "widgettest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>

namespace hychongzhi_test
{

using namespace zv;
using namespace zv::points;
using zv::test::child;
using zv::test::rowsOf;

namespace
{

// Gives every test the same two offers and five members, one for each way a lookup can end, and a
// clock fixed at 10:30 on 15 January 2024.
class RechargeWindow : public zv::test::PointsTest
{
protected:
    void SetUp() override
    {
        PointsTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 1, 15), QTime(10, 30, 0)));
        // The two offers fix the sums used throughout: 100 yuan becomes 100 × 1.1 = 110 on a
        // stored-value card, and 100 × 12 / 300 = 4 uses on a count card.
        addOffer(QStringLiteral("存一百送十"), 0, QStringLiteral("1.1"), QStringLiteral("0"), QStringLiteral("0"),
                 QStringLiteral("缴费100元，实际存放卡中110元"));
        addOffer(QStringLiteral("次卡"), 2, QStringLiteral("0"), QStringLiteral("300"), QStringLiteral("12"),
                 QStringLiteral("缴费300元，可消费12次"));
        // The numbers differ from zero so that a save has to add to them. The date lies four years
        // before the fixed clock, and the code ZS lets the card be found by letters.
        addMember({.hykh = QStringLiteral("1001"),
                   .hyxm = QStringLiteral("张三"),
                   .offer = QStringLiteral("存一百送十"),
                   .balance = QStringLiteral("50.5"),
                   .total = QStringLiteral("200"),
                   .count = 2,
                   .dqrq = QStringLiteral("2020-01-01"),
                   .pyjm = QStringLiteral("ZS")});
        // For a count card the balance is a number of uses, here 3.
        addMember({.hykh = QStringLiteral("2001"),
                   .hyxm = QStringLiteral("O'李%_"),
                   .hyklx = QStringLiteral("计次卡"),
                   .offer = QStringLiteral("次卡"),
                   .balance = QStringLiteral("3")});
        addMember({.hykh = QStringLiteral("3001"),
                   .hyxm = QStringLiteral("折扣"),
                   .hyklx = QStringLiteral("折扣卡"),
                   .offer = QString()});
        addMember({.hykh = QStringLiteral("3002"), .hyxm = QStringLiteral("挂失"), .hyzt = QStringLiteral("挂失")});
        addMember({.hykh = QStringLiteral("3003"), .hyxm = QStringLiteral("停用"), .hyzt = QStringLiteral("停用")});
        // Receipt and drawer are off unless a test turns them on, so an ordinary save has no
        // printer to reach.
        WriteBaseSet(db(), {{"isprintxiaopiao", false}, {"printtype", 0}, {"dk", 0}, {"ismoneybox", false}});
    }
    void TearDown() override
    {
        // The overrides are not tied to a window or fixture object, and would otherwise lead a
        // later test to this one's files.
        clearPortOverrides();
        PointsTest::TearDown();
    }

    // Focus moves only within an active window.
    static void activate(QWidget &w)
    {
        w.show();
        w.activateWindow();
        // A failure here leaves only this helper; the calling test runs on, and its focus checks
        // then fail as well.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Goes the operator's way: the old text is cleared, the new one typed and Enter starts the
    // search. Clearing matters because an unknown card can leave its text in the box.
    static void lookUp(Tfrmhychongzhi &w, const QString &text)
    {
        auto *box = child<QLineEdit>(w, "Edthykh");
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Types key by key, so the box's filter on keys takes part; tests that call setText() pass it
    // by.
    static void typeAmount(Tfrmhychongzhi &w, const QString &amount)
    {
        auto *box = child<QLineEdit>(w, "Edtczje");
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, amount);
    }
    static QString text(Tfrmhychongzhi &w, const char *name) { return child<QLabel>(w, name)->text(); }
    static QString focused(QWidget &w) { return w.focusWidget() ? w.focusWidget()->objectName() : QString(); }
    // Gives balance, total recharged, number of recharges and points as one line, as stored. An
    // unknown card gives an empty string, because value(0) on an empty list returns a default one.
    QString member(const QString &card) const
    {
        return rowsOf(db(), QStringLiteral("select knye_cs, ljczje, czcs, hyjf from hyxx where hykh='%1'").arg(card))
            .value(0);
    }
};

} // namespace

TEST_F(RechargeWindow, LookupShowsTheMemberOrRefusesInOrder)
{
    Tfrmhychongzhi w;
    activate(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("会员充值"));
    EXPECT_EQ(focused(w), QStringLiteral("Edthykh"));
    Msg::Recorder rec;
    struct Case {
        const char *typed;
        QString message;
    };
    // An empty box only asks for a card: the member shown stays.
    lookUp(w, QStringLiteral("zs"));
    // The member was found by zs although the code is stored as ZS, so the case of the letters
    // does not matter. The empty lookup that follows must not disturb it.
    lookUp(w, QString());
    EXPECT_EQ(rec.texts(), QStringList{"请输入会员卡号或拼音简码！"});
    EXPECT_EQ(text(w, "Lblhykh"), QStringLiteral("1001"));
    EXPECT_EQ(focused(w), QStringLiteral("Edthykh"));
    const Case refused[] = {
        {"9999", "没有该会员资料！请检查。"},   {"0000", "“无卡客户”是系统默认客户，不能充值！"},
        {"3001", "“折扣卡”不能充值！"},         {"3002", "该会员卡已挂失，不能充值！"},
        {"3003", "该会员卡已停用，不能充值！"},
    };
    // Each round first brings 1001 back, so that the empty labels afterwards prove the refusal
    // cleared the form and were not just left over from the round before.
    for (const Case &c : refused) {
        SCOPED_TRACE(c.typed);
        lookUp(w, QStringLiteral("zs"));
        ASSERT_EQ(text(w, "Lblhykh"), QStringLiteral("1001"));
        rec.clear();
        lookUp(w, QString::fromLatin1(c.typed));
        EXPECT_EQ(rec.texts(), QStringList{c.message});
        EXPECT_EQ(text(w, "Lblhykh"), QString());
        EXPECT_EQ(text(w, "Lblhyname"), QString());
        EXPECT_EQ(child<QLineEdit>(w, "Edthykh")->text(), QString());
        EXPECT_EQ(focused(w), QStringLiteral("Edthykh"));
    }
    // With no member shown, an unknown card keeps what was typed for correction.
    typeAmount(w, QStringLiteral("100"));
    // The last refusal left no member on the form, so this lookup starts from none. The amount
    // typed just before has to survive it too.
    rec.clear();
    lookUp(w, QStringLiteral("9999"));
    EXPECT_EQ(rec.texts(), QStringList{"没有该会员资料！请检查。"});
    EXPECT_EQ(child<QLineEdit>(w, "Edthykh")->text(), QStringLiteral("9999"));
    EXPECT_EQ(child<QLineEdit>(w, "Edtczje")->text(), QStringLiteral("100"));
    EXPECT_EQ(focused(w), QStringLiteral("Edthykh"));
    // An expired card is recharged.
    rec.clear();
    // Card 1001 ran out on 2020-01-01, yet no message comes and the focus moves on to the amount.
    // The 9999 still in the box is replaced by the typing.
    lookUp(w, QStringLiteral("1001"));
    EXPECT_TRUE(rec.texts().isEmpty());
    EXPECT_EQ(focused(w), QStringLiteral("Edtczje"));
    const QStringList shown = {text(w, "Lblhykh"),  text(w, "Lblhyname"), text(w, "Lblsex"),     text(w, "Lblhyklx"),
                               text(w, "Lblhykjb"), text(w, "Lblhyzt"),   text(w, "Lblknye_cs"), text(w, "Lblczze"),
                               text(w, "Lblczcs"),  text(w, "Lblyhfs"),   text(w, "Label19"),    text(w, "Label3")};
    // The balance and the total show two decimals, so 50.5 reads 50.50, while the number of
    // recharges is a plain 2.
    EXPECT_EQ(shown, (QStringList{"1001", "张三", "男", "储值卡", "无卡客户", "可用", "50.50", "200.00", "2",
                                  "缴费100元，实际存放卡中110元", "卡内余额：", "实际充入："}));
}

TEST_F(RechargeWindow, CreditFollowsTheAmountAndTheMemberShown)
{
    Tfrmhychongzhi w;
    activate(w);
    lookUp(w, QStringLiteral("1001"));
    typeAmount(w, QStringLiteral("100"));
    // 100 × 1.1 by the offer of 1001, worked out while typing and before any save.
    EXPECT_EQ(child<QLineEdit>(w, "Edtsjcz")->text(), QStringLiteral("110"));
    // Another member after the amount: the credit and the captions are the new member's.
    lookUp(w, QStringLiteral("2001"));
    EXPECT_EQ(child<QLineEdit>(w, "Edtczje")->text(), QStringLiteral("100"));
    // The same 100 yuan now buys 100 × 12 / 300 = 4 uses; the amount was not typed again, so the
    // lookup itself must recalculate.
    EXPECT_EQ(child<QLineEdit>(w, "Edtsjcz")->text(), QStringLiteral("4"));
    EXPECT_EQ(text(w, "Label19"), QStringLiteral("剩余次数："));
    EXPECT_EQ(text(w, "Label3"), QStringLiteral("充入次数："));
    typeAmount(w, QStringLiteral("7"));
    // 7 × 12 / 300 = 0.28: part of a use is credited and not rounded to a whole one.
    EXPECT_EQ(child<QLineEdit>(w, "Edtsjcz")->text(), QStringLiteral("0.28"));
    // Keys that are no money are not taken.
    typeAmount(w, QStringLiteral("1a-2"));
    // The letter and the minus sign are dropped and the digits around them stay.
    EXPECT_EQ(child<QLineEdit>(w, "Edtczje")->text(), QStringLiteral("12"));

    Msg::Recorder rec;
    typeAmount(w, QStringLiteral("150"));
    child<QLineEdit>(w, "Edtbz")->setText(QStringLiteral("O'Neil 100%_"));
    zv::test::click(w, "BtnSave");
    // The question and the success message. No answer was queued, and the recorder then answers
    // yes.
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("会员【O'李%_】充值金额〖150〗元，确认吗？"));
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("会员充值提示"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Question);
    EXPECT_EQ(rec.shown()[1].text, QStringLiteral("会员【O'李%_】充值成功！"));
    EXPECT_EQ(rec.shown()[1].caption, QStringLiteral("提示"));
    // 150 yuan paid is stored as 1500000, and the credit 150 × 12 / 300 = 6 uses as 60000. The
    // remark keeps its quote and wildcards unchanged.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select hykh, czje, yhje, sjczje, bz from chongzhi")),
              QStringList{"2001|1500000|<null>|60000|O'Neil 100%_"});
    // Balance 3 + 6 = 9, total 150, one recharge, and 150 points at the standard of 1.
    EXPECT_EQ(member(QStringLiteral("2001")), QStringLiteral("90000|1500000|1|1500000"));
    // The form is empty for the next member.
    for (const char *box : {"Edthykh", "Edtczje", "Edtsjcz", "Edtbz"})
        EXPECT_EQ(child<QLineEdit>(w, box)->text(), QString()) << box;
    EXPECT_EQ(text(w, "Lblhykh"), QString());
}

TEST_F(RechargeWindow, SaveRefusalsAndTheQuestion)
{
    Tfrmhychongzhi w;
    activate(w);
    auto *standard = child<QComboBox>(w, "Edtczjetojf");
    QStringList items;
    for (int i = 0; i < standard->count(); ++i)
        items << standard->itemText(i);
    // With the right to edit it, the standard box offers the default 1 and 不积分, and further values
    // can be typed.
    EXPECT_EQ(items, (QStringList{"1", "不积分"}));
    EXPECT_EQ(standard->currentText(), QStringLiteral("1"));
    EXPECT_TRUE(standard->isEnabled());

    Msg::Recorder rec;
    struct Case {
        const char *card, *amount, *standard;
        QString message;
        QString focus;
    };
    // Each case breaks one condition and leaves the other fields valid, so the one message
    // expected can come only from the check under test.
    const Case cases[] = {
        {"", "100", "1", "请先选择要充值的会员资料！", "Edthykh"},
        {"1001", "", "1", "请输入充值金额！", "Edtczje"},
        {"1001", "100", "", "请选择消费积分标准！", "Edtczjetojf"},
        {"1001", "100", "0", "消费积分标准不能为0！", "Edtczjetojf"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // The box is left holding a valid standard; the text under test is set from outside it.
        standard->setEditText(QStringLiteral("1"));
        // The previous round may have left a member on the form; the case without a card has to
        // clear it.
        if (*c.card)
            lookUp(w, QString::fromLatin1(c.card));
        else
            zv::test::click(w, "Btnclearhyxx");
        child<QLineEdit>(w, "Edtczje")->setText(QString::fromLatin1(c.amount));
        // With the focus on the remark, changing the standard does not set off the check made on
        // leaving that box. The message then comes from the save, whose wording for zero is 不能为0,
        // while the check on leaving says 不能为零.
        child<QLineEdit>(w, "Edtbz")->setFocus();
        standard->setEditText(QString::fromLatin1(c.standard));
        rec.clear();
        zv::test::click(w, "BtnSave");
        EXPECT_EQ(rec.texts(), QStringList{c.message});
        EXPECT_EQ(focused(w), c.focus);
    }
    // No: nothing is saved and the form keeps its contents.
    lookUp(w, QStringLiteral("1001"));
    // With the standard 不积分 the form passes all checks and reaches the question, where the queued
    // No stops it.
    child<QLineEdit>(w, "Edtczje")->setText(QStringLiteral("100"));
    standard->setEditText(QStringLiteral("不积分"));
    rec.clear();
    rec.answer(Msg::Button::No);
    zv::test::click(w, "BtnSave");
    EXPECT_EQ(rec.texts(), QStringList{"会员【张三】充值金额〖100〗元，确认吗？"});
    // An empty table shows that the question is asked before anything is written.
    EXPECT_EQ(count(QStringLiteral("chongzhi")), 0);
    EXPECT_EQ(child<QLineEdit>(w, "Edtsjcz")->text(), QStringLiteral("110"));
}

TEST_F(RechargeWindow, LeavingTheStandardBoxChecksIt)
{
    Tfrmhychongzhi w;
    activate(w);
    lookUp(w, QStringLiteral("1001"));
    auto *standard = child<QComboBox>(w, "Edtczjetojf");
    Msg::Recorder rec;
    struct Case {
        const char *typed;
        QString message; // empty: passes
    };
    // The first three are refused and hold the focus, so the next round starts with it still in
    // the box. 不积分 is no number but is a valid choice.
    const Case cases[] = {
        {"", "请选择消费积分标准！"},
        {"0", "消费积分标准不能为零！"},
        {"1.2.3", "输入的消费积分标准不合法！请检查。"},
        {"2.5", {}},
        {"不积分", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        standard->setFocus();
        standard->setEditText(QString::fromUtf8(c.typed));
        rec.clear();
        // Moves the focus as Tab would. On a refusal the window takes it back to the standard box,
        // so the checks below also tell which of the two boxes ended up with it.
        child<QLineEdit>(w, "Edtbz")->setFocus(Qt::TabFocusReason);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(rec.texts().isEmpty());
            EXPECT_EQ(focused(w), QStringLiteral("Edtbz"));
        } else {
            EXPECT_EQ(rec.texts(), QStringList{c.message});
            EXPECT_TRUE(standard->hasFocus());
        }
    }
    // Letters never reach the box from the keyboard.
    standard->setFocus();
    standard->setEditText(QString());
    // Typed into the emptied box, a and b are dropped, and 1, the point and 5 make 1.5.
    QTest::keyClicks(standard, QStringLiteral("a1b.5"));
    EXPECT_EQ(standard->currentText(), QStringLiteral("1.5"));
    // Enter goes on to the save button.
    QTest::keyClick(standard, Qt::Key_Return);
    EXPECT_EQ(focused(w), QStringLiteral("BtnSave"));
}

TEST_F(RechargeWindow, OperatorWithoutTheRightKeepsTheDefaultStandard)
{
    // Withdrawn from every operator, the signed-in one included, and before the window is built.
    runQuery(db(), QStringLiteral("update operator set hyyw_hychongzhi_jfedit=0"));
    Tfrmhychongzhi w;
    activate(w);
    EXPECT_FALSE(child<QComboBox>(w, "Edtczjetojf")->isEnabled());
    // A disabled box must still hold a standard, since a recharge by this operator uses it for the
    // points.
    EXPECT_EQ(child<QComboBox>(w, "Edtczjetojf")->currentText(), QStringLiteral("1"));
}

TEST_F(RechargeWindow, ReceiptBoxFollowsTheSettingAndF1)
{
    // The window is created after this, and its box starts out ticked from the setting.
    WriteBaseSet(db(), {{"isprintxiaopiao", true}});
    Tfrmhychongzhi w;
    activate(w);
    auto *box = child<QCheckBox>(w, "CheckBox1");
    EXPECT_TRUE(box->isChecked());
    // The key goes to the card box, yet the tick changes: F1 works from inside an input field, and
    // pressing it again turns the tick back.
    QTest::keyClick(child<QLineEdit>(w, "Edthykh"), Qt::Key_F1);
    EXPECT_FALSE(box->isChecked());
    QTest::keyClick(child<QLineEdit>(w, "Edthykh"), Qt::Key_F1);
    EXPECT_TRUE(box->isChecked());
}

TEST_F(RechargeWindow, EndOpensTheDrawerAndATextReceiptIsFollowedByIt)
{
    const QString port = QDir(folder()).filePath(QStringLiteral("lpt1"));
    // Reads the whole file on each call; a file that cannot be opened counts as nothing written.
    auto written = [&] {
        QFile f(port);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The file standing in for the port has to exist beforehand; a path with no file behind it
    // fails to open, as the next test uses.
    QFile touch(port);
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.close();
    setPortOverride(QStringLiteral("LPT1"), port);
    // The setting is an expression that is evaluated to bytes: 27, the letter p, 0, 60 and 255.
    WriteBaseSet(db(), {{"kzf", QStringLiteral("Chr(27)+'p'+Chr(0)+Chr(60)+Chr(255)")}});
    // The length is given because the third byte is zero; without it the array would end after two
    // bytes.
    const QByteArray kick("\x1bp\x00<\xff", 5);
    Tfrmhychongzhi w;
    activate(w);
    Msg::Recorder rec;
    // End opens the drawer although ismoneybox is off in SetUp, with no member, recharge or
    // message involved.
    QTest::keyClick(child<QLineEdit>(w, "Edthykh"), Qt::Key_End);
    EXPECT_EQ(written(), kick);
    EXPECT_TRUE(rec.texts().isEmpty());

    // A ticked receipt with the drawer on: the receipt, then the kick on the same port.
    QFile::resize(port, 0);
    // The file was emptied first, so the kick found below must come from the save and not from
    // End. The setting changes while the window is already open.
    WriteBaseSet(db(), {{"ismoneybox", true}});
    child<QCheckBox>(w, "CheckBox1")->setChecked(true);
    lookUp(w, QStringLiteral("1001"));
    typeAmount(w, QStringLiteral("100"));
    zv::test::click(w, "BtnSave");
    EXPECT_EQ(rec.texts().last(), QStringLiteral("会员【张三】充值成功！"));
    EXPECT_EQ(written(), kick);
    EXPECT_EQ(count(QStringLiteral("chongzhi")), 1);
}

TEST_F(RechargeWindow, PortThatCannotBeOpenedStoresNothingAndKeepsTheForm)
{
    WriteBaseSet(db(), {{"isprintxiaopiao", true}});
    // No file of this name exists in the test folder, so opening the port fails.
    setPortOverride(QStringLiteral("LPT1"), QDir(folder()).filePath(QStringLiteral("missing")));
    Tfrmhychongzhi w;
    activate(w);
    lookUp(w, QStringLiteral("1001"));
    typeAmount(w, QStringLiteral("100"));
    // Taken before the save, so that any trace of a half-done recharge shows up as a difference.
    const QStringList before = rechargeTables();
    Msg::Recorder rec;
    zv::test::click(w, "BtnSave");
    // First the question, then the error. The port is thus tried only after the operator has
    // agreed, and its failure takes the place of the success message.
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[1].icon, Msg::Icon::Error);
    EXPECT_TRUE(rec.shown()[1].text.contains(QStringLiteral("LPT1")));
    EXPECT_EQ(rechargeTables(), before);
    // Member and amount stay on the form, which is what lets the save be repeated below without
    // typing.
    EXPECT_EQ(text(w, "Lblhykh"), QStringLiteral("1001"));
    EXPECT_EQ(child<QLineEdit>(w, "Edtczje")->text(), QStringLiteral("100"));

    // With the printer back the same save goes through and prints.
    const QString port = QDir(folder()).filePath(QStringLiteral("lpt1"));
    QFile touch(port);
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.close();
    setPortOverride(QStringLiteral("LPT1"), port);
    rec.clear();
    zv::test::click(w, "BtnSave");
    EXPECT_EQ(rec.texts().last(), QStringLiteral("会员【张三】充值成功！"));
    QFile printed(port);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    // The old balance 50.50 plus the credit 110 gives 160.50. A credit left behind by the failed
    // attempt would make it 270.50. The receipt is written in GBK, so the text searched for is
    // converted first.
    EXPECT_TRUE(printed.readAll().contains(toGbk(QStringLiteral("充值后的卡内余额：160.50"))));
}

TEST_F(RechargeWindow, PrintedFormIsPreviewedInsideTheSave)
{
    // With printtype 1 the receipt becomes a form shown in a preview dialog, and no port is
    // needed.
    WriteBaseSet(db(), {{"isprintxiaopiao", true}, {"printtype", 1}, {"gs_name", QStringLiteral("本店")}});
    Tfrmhychongzhi w;
    activate(w);
    lookUp(w, QStringLiteral("2001"));
    typeAmount(w, QStringLiteral("110"));
    ModalScript script;
    int depth = -1;
    script.next([&](QDialog &d) {
        // Read while the preview is open: a depth of 1 means the save's transaction has not ended
        // yet.
        depth = Transaction::openDepth(db());
        // Closing the preview this way does not call the recharge off; the success message still
        // follows.
        d.reject();
    });
    Msg::Recorder rec;
    zv::test::click(w, "BtnSave");
    EXPECT_EQ(script.shownDialogs(), QStringList{"ReportPreview"});
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(rec.texts().last(), QStringLiteral("会员【O'李%_】充值成功！"));

    // The form as previewed, read back.
    RechargeReceipt r;
    // A receipt filled in by hand with the figures of this recharge: balance 3 before it, 110
    // paid, and 110 × 12 / 300 = 4.4 credited.
    r.hykh = QStringLiteral("2001");
    r.hyxm = QStringLiteral("O'李%_");
    // Marks the balance as a number of uses, which turns the titles on the form from money into
    // 剩余次数 and 充值后的卡内次数.
    r.countPackage = true;
    r.knye_cs = Currency::fromInt(3);
    r.amount = Currency::fromInt(110);
    r.credit = *Currency::parse(QStringLiteral("4.4"));
    r.yhsm = QStringLiteral("缴费300元，可消费12次");
    r.czy = operatorName();
    r.moment = Clock::nowText();
    const ReportTemplate form = RechargeReceiptForm(r, QStringLiteral("本店"));
    EXPECT_EQ(form.text(QStringLiteral("Meo_gsname")), QStringLiteral("本店"));
    EXPECT_EQ(form.text(QStringLiteral("meo_hyname")), QStringLiteral("O'李%_"));
    EXPECT_EQ(form.text(QStringLiteral("Meo_yecstitle")), QStringLiteral("剩余次数"));
    EXPECT_EQ(form.text(QStringLiteral("Meo_knrq_cs")), QStringLiteral("3.00"));
    EXPECT_EQ(form.text(QStringLiteral("Meo_czje")), QStringLiteral("110.00"));
    EXPECT_EQ(form.text(QStringLiteral("Meo_czje_cs")), QStringLiteral("4.4"));
    // 3 + 4.4, worked out by the form itself. The old balance is printed with two decimals, while
    // the credit and the new balance are not padded.
    EXPECT_EQ(form.text(QStringLiteral("Meo_czhje_cs")), QStringLiteral("7.4"));
    EXPECT_EQ(form.text(QStringLiteral("Meo_PrintTime1")), QStringLiteral("2024-01-15 10:30:00"));
    const QString plain = form.document()->toPlainText();
    EXPECT_TRUE(plain.contains(QStringLiteral("会员充值缴费单")));
    EXPECT_TRUE(plain.contains(QStringLiteral("充值后的卡内次数")));
}

TEST_F(RechargeWindow, FromTheMemberListAfterASale)
{
    QStringList recharged;
    // Opened from the member list, the window is tied to its card: the member is loaded at once,
    // the card box and the search button are locked, and the focus starts on the amount.
    Tfrmhychongzhi w(RechargeFromMemberList::Yes, QStringLiteral("1001"));
    // The list the signal writes to is declared before the window and so outlives it.
    QObject::connect(&w, &Tfrmhychongzhi::recharged, [&](const QString &card) { recharged << card; });
    activate(w);
    EXPECT_TRUE(child<QLineEdit>(w, "Edthykh")->isReadOnly());
    EXPECT_FALSE(child<QPushButton>(w, "Btnsearch")->isEnabled());
    EXPECT_EQ(text(w, "Lblknye_cs"), QStringLiteral("50.50"));
    EXPECT_EQ(focused(w), QStringLiteral("Edtczje"));
    // A sale takes 20.5 from the card while the form is open.
    runQuery(db(), QStringLiteral("update hyxx set knye_cs=knye_cs-205000 where hykh='1001'"));
    // The sale has left 50.5 - 20.5 = 30 in the table, while the form was filled with the older
    // 50.50.
    typeAmount(w, QStringLiteral("100"));
    Msg::Recorder rec;
    zv::test::click(w, "BtnSave");
    // Balance 30 + 110 = 140, so the credit is added to the stored figure; adding to the one on
    // the form would give 160.50 and undo the sale. Total 200 + 100 = 300, recharges 2 + 1 = 3,
    // points 100.
    EXPECT_EQ(member(QStringLiteral("1001")), QStringLiteral("1400000|3000000|3|1000000"));
    EXPECT_EQ(recharged, QStringList{"1001"});
    // Nothing left to recharge but the window stays for closing.
    EXPECT_TRUE(child<QLineEdit>(w, "Edthykh")->isReadOnly());
    EXPECT_EQ(text(w, "Lblhykh"), QString());
}

TEST_F(RechargeWindow, OpenersByNameHandTheMemberOver)
{
    // Both names take the card from call.key and show that member. They differ in the card box,
    // which is locked only for the call from the member list.
    for (const char *target : {"Tfrmhychongzhi.FromMemberList", "Tfrmhychongzhi.ForMember"}) {
        SCOPED_TRACE(target);
        ModalScript script;
        QString shownCard;
        bool readOnly = false;
        script.next([&](QDialog &d) {
            shownCard = child<QLabel>(d, "Lblhykh")->text();
            readOnly = child<QLineEdit>(d, "Edthykh")->isReadOnly();
            d.reject();
        });
        CommandCall call;
        call.key = QStringLiteral("2001");
        ASSERT_TRUE(openTarget(QString::fromLatin1(target), call));
        EXPECT_EQ(script.shownDialogs(), QStringList{"frmhychongzhi"});
        EXPECT_EQ(shownCard, QStringLiteral("2001"));
        EXPECT_EQ(readOnly, std::string(target) == "Tfrmhychongzhi.FromMemberList");
    }
    // The menu command opens an empty form.
    ModalScript script;
    // Starts as a question mark, so the empty string expected below can only come from the script
    // having read the label.
    QString shownCard = QStringLiteral("?");
    script.next([&](QDialog &d) {
        shownCard = child<QLabel>(d, "Lblhykh")->text();
        d.reject();
    });
    ASSERT_TRUE(openTarget(QStringLiteral("Tfrmhychongzhi")));
    EXPECT_EQ(shownCard, QString());
}

TEST_F(RechargeWindow, PickerFillsTheFormAndHistoryShowsTheMembersRows)
{
    // One row for each of two members, so that the history of one card and the full list differ in
    // length.
    runQuery(db(), QStringLiteral("insert into chongzhi (czid, hykh, czje, sjczje, czy) values "
                                  "('2024-01-01 08:00:00', '2001', 10000, 10000, '甲'), "
                                  "('2024-01-02 08:00:00', '1001', 20000, 20000, '甲')"));
    Tfrmhychongzhi w;
    activate(w);
    Msg::Recorder rec;
    zv::test::click(w, "Btnchongzhiinfo");
    // Without a member the button gives a message and opens no window.
    EXPECT_EQ(rec.texts(), QStringList{"没有要查看充值记录的会员！"});
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提醒"));

    ModalScript script;
    // The steps are used in the order they are queued: the picker for Btnsearch, then the records
    // window for Btnchongzhiinfo. The clicks below must keep to that order.
    script.next([&](QDialog &d) {
        auto &picker = dynamic_cast<members::Tfrmjf_to_lp_hyselect &>(d);
        DBGridEh *grid = picker.grid();
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->value(r, QStringLiteral("hykh")).toString() == QStringLiteral("2001"))
                grid->setCurrentRow(r);
        // Takes the current row and closes the picker, so the row has to be set in the loop
        // before.
        picker.PickMember();
    });
    QStringList shownRows;
    int afterRefresh = 0;
    script.next([&](QDialog &d) {
        auto &records = dynamic_cast<Tfrmhychongzhi_info &>(d);
        for (int r = 0; r < records.grid()->rowCount(); ++r)
            shownRows << records.grid()->value(r, QStringLiteral("hykh")).toString();
        // Refresh drops the limit to one member, and the count goes from 1 to the 2 rows in the
        // table.
        records.TBtnRefreshClick();
        afterRefresh = records.grid()->rowCount();
        d.reject();
    });
    zv::test::click(w, "Btnsearch");
    EXPECT_EQ(text(w, "Lblhykh"), QStringLiteral("2001"));
    // The caption for uses shows that a member taken from the picker is loaded with the card type,
    // as after a typed lookup.
    EXPECT_EQ(text(w, "Label19"), QStringLiteral("剩余次数："));
    zv::test::click(w, "Btnchongzhiinfo");
    EXPECT_EQ(script.shownDialogs(), (QStringList{"Tfrmjf_to_lp_hyselect", "frmhychongzhi_info"}));
    EXPECT_EQ(shownRows, QStringList{"2001"});
    EXPECT_EQ(afterRefresh, 2);
}

} // namespace hychongzhi_test
