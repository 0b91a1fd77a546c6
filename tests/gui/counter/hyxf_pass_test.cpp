/*
 * Checks which dialogs, follow-up forms and messages a sale or a return at the counter leads to
 * for stored-value, discount and count cards. The fixture adds one member of each kind, takes the
 * counter view from a real main window and replaces two command openers with recorders that append
 * to m_opened. Each test looks a card up first, because the commands act on the member the view
 * holds. Dialogs are answered by ModalScript steps queued before the command runs, and message
 * boxes are collected by a Msg::Recorder.
 */
#include "countertest.h"
#include "gui/app/main.h"
#include "gui/counter/counterview.h"
#include "gui/counter/hyxf_pass.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace hyxf_pass_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::child;
using zv::test::click;

namespace
{

class PasswordDialogsTest : public zv::test::CounterTest
{
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        // The last field is the password. Ab1 mixes cases so that a wrong-case entry can be tried.
        addMember({QStringLiteral("1001"), QStringLiteral("储值"), QStringLiteral("储值卡"), QStringLiteral("可用"),
                   QStringLiteral("金卡"), 50, QString(), QStringLiteral("Ab1")});
        // This discount member has a password as well, so a sale that opens without asking shows
        // that the card kind decides, not a missing password.
        addMember({QStringLiteral("2001"), QStringLiteral("折扣"), QStringLiteral("折扣卡"), QStringLiteral("可用"),
                   QStringLiteral("金卡"), 0, QString(), QStringLiteral("zz")});
        addMember({QStringLiteral("5001"), QStringLiteral("次卡"), QStringLiteral("计次卡"), QStringLiteral("可用"),
                   QStringLiteral("金卡"), 3, QString(), QStringLiteral("p")});
        m_main = std::make_unique<TfrmMain>();
        m_view = qobject_cast<CounterView *>(m_main->viewContent(MainView::Counter));
        // The count-card and return forms come later; here their openers say what they were opened for.
        for (const char *target : {"Tfrmhyxf_jck", "Tfrmhyth"}) {
            const QString name = QString::fromLatin1(target);
            // The name is captured by value because the opener is called long after this loop
            // pass. An entry reads target:card, such as Tfrmhyth:2001.
            commandOpeners().insert(name, [this, name](const CommandCall &call) { m_opened << name + ':' + call.key; });
        }
    }
    void TearDown() override
    {
        // The window goes before the base fixture takes down what its own SetUp prepared.
        m_main.reset();
        CounterTest::TearDown();
    }
    void lookUp(const QString &card)
    {
        auto *box = child<QLineEdit>(*m_view, "Edthykh");
        box->setText(card);
        m_view->EdthykhKeyPress();
    }
    // Types a password into the dialog and presses OK.
    static void enter(QDialog &d, const QString &password)
    {
        child<QLineEdit>(d, "Edtpass")->setText(password);
        click(d, "BtnOk");
    }

    std::unique_ptr<TfrmMain> m_main;
    // Borrowed from m_main in SetUp, so it must not be used once m_main is reset.
    CounterView *m_view = nullptr;
    QStringList m_opened;
};

TEST_F(PasswordDialogsTest, AStoredValueSaleAsksThePasswordAsOftenAsNeeded)
{
    lookUp(QStringLiteral("1001"));
    ModalScript script;
    QStringList refusals;
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("输入密码"));
        EXPECT_EQ(child<QLineEdit>(d, "Edtpass")->echoMode(), QLineEdit::Password);
        Msg::Recorder rec;
        // Letter case counts; only the typed text is trimmed.
        for (const QString &wrong : {QStringLiteral("ab1"), QString(), QStringLiteral("Ab")})
            enter(d, wrong);
        // Copied out because the recorder ends with this step, while the texts are compared after
        // the dialogs have closed.
        refusals = rec.texts();
        ASSERT_FALSE(rec.shown().isEmpty());
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("密码错误"));
        EXPECT_TRUE(d.isVisible());
        enter(d, QStringLiteral(" Ab1 "));
    });
    script.next([](QDialog &form) {
        // The consumption form with the member's figures read from the database.
        EXPECT_EQ(child<QLabel>(form, "Lblknye_jf")->text(), QStringLiteral("50.00"));
        form.reject();
    });
    QTest::keyClick(m_main.get(), Qt::Key_F2);
    EXPECT_EQ(script.shownDialogs(), (QStringList{QStringLiteral("frmhyxf_czk_pass"), QStringLiteral("frmhyxf")}));
    EXPECT_EQ(refusals, QStringList(3, QStringLiteral("会员密码不对，请重新输入！")));
}

TEST_F(PasswordDialogsTest, EachCardKindOpensItsOwnWay)
{
    struct Case {
        const char *card;
        bool returnCommand;
        QStringList dialogs; // the password is typed right in each dialog
        QStringList opened;
        QStringList texts;
    } cases[] = {
        // A discount card never asks, for a sale or a return.
        {"2001", false, {QStringLiteral("frmhyxf")}, {}, {}},
        {"2001", true, {}, {QStringLiteral("Tfrmhyth:2001")}, {}},
        // A count card with a password: the dialog, then the count-card form.
        {"5001", false, {QStringLiteral("frmhyxf_jck_pass")}, {QStringLiteral("Tfrmhyxf_jck:5001")}, {}},
        {"5001", true, {}, {}, {QStringLiteral("计次卡不能退货！")}},
        // A stored-value return always asks.
        {"1001", true, {QStringLiteral("frmhyxf_jck_pass")}, {QStringLiteral("Tfrmhyth:1001")}, {}},
    };
    // A return needs a listed bill, so 1001 and 2001 get one each. 5001 gets none and is still
    // refused for its card kind, so that check comes before the one for bills.
    runQuery(db(), QStringLiteral("insert into xfxx (xfid, hykh, xfje, xfrq) values ('XF202403010001', '1001', 0, ''), "
                                  "('XF202403010002', '2001', 0, '')"));
    for (const Case &c : cases) {
        const std::string label = std::string(c.card) + (c.returnCommand ? " return" : " sale");
        lookUp(QString::fromLatin1(c.card));
        m_opened.clear();
        ModalScript script;
        script.next([&](QDialog &d) {
            // Only the password dialog is filled in. The sale form is rejected, so no case books a
            // sale that would disturb the next one.
            if (d.objectName() == QLatin1String("frmhyxf_jck_pass"))
                enter(d, c.card == std::string("5001") ? QStringLiteral("p") : QStringLiteral("Ab1"));
            else
                d.reject();
        });
        Msg::Recorder rec;
        if (c.returnCommand)
            m_view->pop_hythClick();
        else
            m_view->BtnaddxfClick();
        EXPECT_EQ(script.shownDialogs(), c.dialogs) << label;
        EXPECT_EQ(m_opened, c.opened) << label;
        EXPECT_EQ(rec.texts(), c.texts) << label;
    }

    // A member without a bill listed cannot start a return.
    runQuery(db(), QStringLiteral("delete from xfxx"));
    // Looked up again so that the view lists the bills after the delete; the same card could start
    // a return above.
    lookUp(QStringLiteral("2001"));
    Msg::Recorder rec;
    m_view->pop_hythClick();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("没有可修改的消费记录！")});
}

} // namespace

} // namespace hyxf_pass_test
