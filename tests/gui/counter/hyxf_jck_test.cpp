/*
 * Checks the form that takes uses off a count card: what it shows, what it refuses, what it books
 * and what it prints. The form is opened on card 5001, which starts with 10 uses and 3 points,
 * either directly or through the counter's view. A save passes the refusals, asks one question,
 * and then has to produce both the database rows and the receipt; if the printer fails, no row may
 * change. Uses and points are stored at 10000 to the unit, xfcs as a plain number.
 */
#include "core/app/operators.h"
#include "core/util/gbk.h"
#include "countertest.h"
#include "gui/app/main.h"
#include "gui/counter/counterview.h"
#include "gui/counter/hyxf_jck.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

namespace hyxf_jck_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::child;

namespace
{

class CountCardFormTest : public zv::test::CounterTest
{
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        addMember({QStringLiteral("5001"), QStringLiteral("王五"), QStringLiteral("计次卡"), QStringLiteral("可用"),
                   QStringLiteral("金卡"), 10});
        runQuery(db(), QStringLiteral("update hyxx set xfcs=2, hyjf=30000 where hykh='5001'"));
        // A second standard, 5 points for each use, beside the 1 the form opens with. With it a
        // test can tell the number of uses from the points they earn.
        runQuery(db(), QStringLiteral("insert into jfcs (jfcs, isselect) values (5, 0)"));
    }
    // Read anew on each call: a form opened after an update gets the updated row, while one
    // already open keeps what it was given.
    members::MemberRecord member(const char *card) { return *members::LoadMember(db(), QString::fromLatin1(card)); }
    static QString text(QWidget &form, const char *name)
    {
        if (auto *l = form.findChild<QLabel *>(QString::fromLatin1(name)))
            return l->text();
        return child<QLineEdit>(form, name)->text();
    }
};

TEST_F(CountCardFormTest, ShowsTheCardAndTheStandardLockedWithoutTheRight)
{
    {
        Tfrmhyxf_jck form(member("5001"));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("计次卡消费"));
        EXPECT_EQ(text(form, "Lblxfdh"), QStringLiteral("XF202403150001"));
        EXPECT_EQ(text(form, "Lblknye"), QStringLiteral("10"));
        EXPECT_EQ(text(form, "Lblxfcs"), QStringLiteral("2"));
        EXPECT_EQ(text(form, "Edtxfcs"), QStringLiteral("1"));
        auto *box = child<QComboBox>(form, "Edtjfcs");
        EXPECT_EQ(box->count(), 2);
        EXPECT_EQ(box->currentText(), QStringLiteral("1"));
        EXPECT_TRUE(box->isEnabled());
        EXPECT_FALSE(child<QCheckBox>(form, "CheckBox1")->isChecked());
    }
    // The new operator is given no rights here. The form made after this login shows the same
    // standard but does not let it be changed.
    ASSERT_EQ(AddOperator(db(), QStringLiteral("收银"), QStringLiteral("p")), AddOperatorResult::Added);
    loginAs(QStringLiteral("收银"));
    Tfrmhyxf_jck locked(member("5001"));
    EXPECT_FALSE(child<QComboBox>(locked, "Edtjfcs")->isEnabled());
    EXPECT_EQ(child<QComboBox>(locked, "Edtjfcs")->currentText(), QStringLiteral("1"));
}

TEST_F(CountCardFormTest, F1TicksThePrintBoxAndF8ChecksTheMemberBeforeTheRecharge)
{
    QStringList opened;
    // Takes the place of the command that opens the recharge window, so that F8 only notes down
    // the card number passed to it.
    commandOpeners()[QStringLiteral("Tfrmhychongzhi.ForMember")] = [&](const CommandCall &call) { opened << call.key; };
    Tfrmhyxf_jck form(member("5001"));
    form.show();
    auto *box = child<QCheckBox>(form, "CheckBox1");
    auto *uses = child<QLineEdit>(form, "Edtxfcs");
    QTest::keyClick(uses, Qt::Key_F1);
    EXPECT_TRUE(box->isChecked());
    QTest::keyClick(uses, Qt::Key_F1);
    EXPECT_FALSE(box->isChecked());

    // The four refusals, in their order, on what the form shows.
    struct Case {
        const char *sql;
        QString message;
    } cases[] = {
        {"update hyxx set hyxm='无卡客户', hyzt='挂失'", QStringLiteral("“无卡客户”是系统默认客户，不能充值！")},
        {"update hyxx set hyxm='王五', hyklx='折扣卡', hyzt='挂失'", QStringLiteral("“折扣卡”不能充值！")},
        {"update hyxx set hyklx='计次卡', hyzt='挂失'", QStringLiteral("该会员卡已挂失，不能充值！")},
        {"update hyxx set hyzt='停用'", QStringLiteral("该会员卡已停用，不能充值！")},
    };
    // Each update clears the reason reported before it and leaves a later one in place. The first
    // card has the default name and is also lost, yet only the name is reported, which proves the
    // order.
    for (const Case &c : cases) {
        runQuery(db(), QString::fromUtf8(c.sql));
        Tfrmhyxf_jck refused(member("5001"));
        refused.show();
        Msg::Recorder rec;
        QTest::keyClick(child<QLineEdit>(refused, "Edtxfcs"), Qt::Key_F8);
        EXPECT_EQ(rec.texts().join(u'|').toStdString(), c.message.toStdString());
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Warning);
    }
    EXPECT_TRUE(opened.isEmpty());
    // This form was opened before the updates and still holds the member in good order, so F8 goes
    // through although the row now says 停用.
    Msg::Recorder rec;
    QTest::keyClick(uses, Qt::Key_F8);
    EXPECT_TRUE(rec.shown().isEmpty());
    EXPECT_EQ(opened, QStringList{QStringLiteral("5001")});

    // Without the right nothing opens.
    ASSERT_EQ(AddOperator(db(), QStringLiteral("收银"), QStringLiteral("p")), AddOperatorResult::Added);
    loginAs(QStringLiteral("收银"));
    // The same form as before the login: the right is looked up when the key is pressed, not when
    // the form opens.
    QTest::keyClick(uses, Qt::Key_F8);
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("对不起，您没有这个权限！")});
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(CountCardFormTest, RefusalsAndTheQuestionComeBeforeAnythingIsWritten)
{
    Tfrmhyxf_jck form(member("5001"));
    form.show();
    auto *uses = child<QLineEdit>(form, "Edtxfcs");
    auto *standard = child<QComboBox>(form, "Edtjfcs");
    struct Case {
        QString uses;
        QString standard;
        QString message;
    } cases[] = {
        {QStringLiteral("1"), QString(), QStringLiteral("请选择消费次数标准！")},
        {QString(), QStringLiteral("1"), QStringLiteral("请填写本次消费次数！")},
        {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("消费次数不能为零！")},
        // More than the card holds: said before the question, which is not asked.
        {QStringLiteral("11"), QStringLiteral("1"), QStringLiteral("消费次数不能大于剩余次数！")},
    };
    for (const Case &c : cases) {
        uses->setText(c.uses);
        standard->setCurrentText(c.standard);
        Msg::Recorder rec;
        // A Yes is waiting in case the question comes up after all; it would then show as a second
        // text and fail the check.
        rec.answer(Msg::Button::Yes);
        form.BtnokClick();
        EXPECT_EQ(rec.texts(), QStringList{c.message}) << c.uses.toStdString();
        EXPECT_TRUE(form.isVisible());
    }
    uses->setText(QStringLiteral("3"));
    standard->setCurrentText(QStringLiteral("5"));
    {
        Msg::Recorder rec;
        rec.answer(Msg::Button::No);
        form.BtnokClick();
        EXPECT_EQ(rec.texts(),
                  QStringList{QStringLiteral("会员“王五”消费单号：XF202403150001，本次消费次数3次，是否确认？")});
    }
    // The entries had passed the refusals, so the No alone stops the write: the card still has its
    // 10 uses, 3 points and xfcs of 2.
    EXPECT_EQ(value(QStringLiteral("select count(*) from xfxx")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from hyjfinfo")).toInt(), 0);
    EXPECT_EQ(rows(QStringLiteral("select knye_cs, hyjf, xfcs from hyxx where hykh='5001'")),
              QStringList{QStringLiteral("100000|30000|2")});
}

TEST_F(CountCardFormTest, ASavedUseWritesItsRowsAndPrintsItsTextReceiptWithoutTheDrawer)
{
    const QString port = receiptPort();
    // The drawer is switched on and given KICK as its code. Without these settings, finding no
    // KICK in the receipt would prove nothing.
    WriteBaseSet(db(), {{"printtype", 0},
                        {"dk", 0},
                        {"ismoneybox", 1},
                        {"kzf", QStringLiteral("KICK")},
                        {"printtitle", QStringLiteral("小店")}});
    Tfrmhyxf_jck form(member("5001"));
    form.show();
    child<QCheckBox>(form, "CheckBox1")->setChecked(true);
    child<QLineEdit>(form, "Edtxfcs")->setText(QStringLiteral("3"));
    child<QComboBox>(form, "Edtjfcs")->setCurrentText(QStringLiteral("5"));
    child<QLineEdit>(form, "Edtmemo")->setText(QStringLiteral("洗车"));
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    child<QPushButton>(form, "Btnok")->click();
    EXPECT_EQ(rec.texts().size(), 1) << rec.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(form.saved());
    EXPECT_FALSE(form.isVisible());
    // xfje holds the 3 uses and sdjf the 3 × 5 = 15 points. The payment columns stay null, since
    // the card pays with uses and not with money.
    EXPECT_EQ(rows(QStringLiteral("select xfid, hykh, xfje, sdjf, bz, ysje, jf_bl, xj, czk from xfxx"))
                  .join(u';')
                  .toStdString(),
              "XF202403150001|5001|30000|150000|洗车|<null>|<null>|<null>|<null>");
    // 10 - 3 = 7 uses are left and 3 + 15 = 18 points. xfcs rises by the number of uses, 2 + 3 =
    // 5, not by one for the visit.
    EXPECT_EQ(rows(QStringLiteral("select knye_cs, hyjf, xfcs from hyxx where hykh='5001'")),
              QStringList{QStringLiteral("70000|180000|5")});
    EXPECT_EQ(rows(QStringLiteral("select jflx, jf, remark from hyjfinfo")),
              QStringList{QStringLiteral("增加积分|150000|消费：3次，增加【15】个积分")});
    // The port is a plain file here and the receipt is written as GBK, so the bytes are decoded
    // before the texts are looked for. The 10 is the balance before this use.
    const QString printed = fromGbk(fileBytes(port));
    EXPECT_TRUE(printed.contains(QStringLiteral("上次剩余：10次"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("本次消费：3次")));
    EXPECT_TRUE(printed.contains(QStringLiteral("本次积分：15分")));
    // A count-card use never kicks the drawer.
    EXPECT_FALSE(printed.contains(QStringLiteral("KICK")));
}

TEST_F(CountCardFormTest, TheTemplateShowsTheFiguresFromBeforeTheUse)
{
    CountCardReceipt r;
    r.xfid = QStringLiteral("XF202403150001");
    r.hykh = QStringLiteral("5001");
    r.hyxm = QStringLiteral("王五");
    r.hyklx = QStringLiteral("计次卡");
    r.hykjb = QStringLiteral("金卡");
    r.usesBefore = Currency::fromInt(10);
    r.visitsBefore = 2;
    r.uses = 3;
    r.points = Currency::fromInt(15);
    r.remark = QStringLiteral("洗车");
    r.czy = QStringLiteral("admin");
    // The receipt is built from the record alone, without a save, so the figures must come out as
    // they were put in: the 10 and the 2 are not changed by the 3 uses.
    ReportTemplate form = CountCardReceiptForm(r, QStringLiteral("好店"));
    const QString shown = form.document()->toPlainText();
    for (const QString &part :
         {QStringLiteral("计次卡会员消费单"), QStringLiteral("好店"), QStringLiteral("消费单号：XF202403150001"),
          QStringLiteral("上次剩余：10次"), QStringLiteral("消费次数：2次"), QStringLiteral("本次消费：3次"),
          QStringLiteral("本次积分：15分"), QStringLiteral("消费时间：2024-03-15 10:00:00")})
        EXPECT_TRUE(shown.contains(part)) << part.toStdString() << "\n" << shown.toStdString();
}

TEST_F(CountCardFormTest, APrinterThatFailsBooksNothingAndLeavesThePanelAsItWas)
{
    receiptPort();
    WriteBaseSet(db(), {{"printtype", 0}, {"dk", 0}, {"isprintxiaopiao", 1}});
    runQuery(db(), QStringLiteral("update hyxx set hypass='' where hykh='5001'"));
    TfrmMain main;
    auto *view = qobject_cast<CounterView *>(main.viewContent(MainView::Counter));
    auto *lookup = child<QLineEdit>(*view, "Edthykh");
    lookup->setText(QStringLiteral("5001"));
    view->EdthykhKeyPress();
    const QStringList before = rows(QStringLiteral("select * from hyxx order by id"));
    // Replaces the port set up at the start, so that printing fails. The rows copied just above
    // are what the members must still look like afterwards.
    setPortOverride(QStringLiteral("LPT1"), QDir(folder()).filePath(QStringLiteral("absent")));
    ModalScript script;
    bool stayedOpen = false;
    // The form runs modally inside BtnaddxfClick, so its steps are queued beforehand. Whether it
    // stayed open is noted in here, while the form still exists.
    script.next([&](QDialog &form) {
        child<QLineEdit>(form, "Edtxfcs")->setText(QStringLiteral("2"));
        child<QPushButton>(form, "Btnok")->click();
        stayedOpen = form.isVisible();
    });
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    view->BtnaddxfClick();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(rec.shown().size(), 2) << rec.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(rec.shown()[1].text.contains(QStringLiteral("LPT1"))) << rec.shown()[1].text.toStdString();
    EXPECT_EQ(rows(QStringLiteral("select * from hyxx order by id")), before);
    EXPECT_EQ(value(QStringLiteral("select count(*) from xfxx")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from hyjfinfo")).toInt(), 0);
    // Had the 2 uses been booked, the panel would have 8 left to show; it keeps the 10 uses and
    // the 3 points from before.
    EXPECT_EQ(view->labelText(QStringLiteral("Lblye_or_cs")), QStringLiteral("10"));
    EXPECT_EQ(view->labelText(QStringLiteral("Lblhykjf")), QStringLiteral("3"));
}

} // namespace

} // namespace hyxf_jck_test
