/*
 * Tests the password prompt that stands before the member editor, using two seeded members and a
 * second operator. A table of card, typed text and logged-in operator decides whether the editor
 * opens or a warning keeps the prompt up; the other tests cover a save made through the editor and
 * leaving without one. The script step that handles the modal editor is queued before the click or
 * key press that opens it, since the test regains control only once the editor has closed.
 */
#include "gui/members/hyedit_pass.h"

#include "core/app/operators.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "dbfixture.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "memberphototest.h"
#include "widgettest.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace hyedit_pass_test
{

using namespace zv;
using namespace zv::members;
using zv::test::child;
using zv::test::click;

namespace
{

class MemberPasswordDialog : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no case runs without
        // the second operator.
        ASSERT_EQ(AddOperator(db(), Cashier, QStringLiteral("cash")), AddOperatorResult::Added);
        runQuery(db(), QStringLiteral("insert into czjcset (yhmc, yhzl, yhzl_type) values ('十次卡', '计次卡', 2)"));
        // The doubled quote is SQL escaping, so E1's stored name holds one quote. E1 has an empty
        // password and S1 has Ab1; S1's czjcyhms names the czjcset row inserted above.
        runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm, hyzt, hyklx, hykjb, czjcyhms, hypass) values "
                                      "('E1', '空''密', '可用', '储值卡', '无卡客户', '不优惠', ''), "
                                      "('S1', '有密', '可用', '计次卡', '无卡客户', '十次卡', 'Ab1')"));
    }
    inline static const QString Cashier = QStringLiteral("收银员");
};

TEST_F(MemberPasswordDialog, ShowsTheMemberAndOpensTheEditorOnlyForAnAcceptedPassword)
{
    const QString admin = texts::Administrator;
    const QString adminPass = texts::InitialAdminPassword;
    // The administrator's password opens either card, but only while the administrator is logged
    // in. Otherwise the entry must match the member's own password: " Ab1 " passes because outer
    // blanks are ignored, "ab1" fails on case, and an empty entry suits E1 but not S1, even for
    // the administrator.
    struct Case {
        const char *card;
        QString typed;
        QString loggedIn;
        bool opens;
    } cases[] = {
        {"E1", QString(), admin, true},
        {"E1", QString(), Cashier, true},
        {"E1", adminPass, admin, true},
        {"E1", adminPass, Cashier, false},
        {"S1", QStringLiteral(" Ab1 "), Cashier, true},
        {"S1", QStringLiteral("ab1"), Cashier, false},
        {"S1", QStringLiteral("ab1"), admin, false},
        {"S1", adminPass, admin, true},
        {"S1", adminPass, Cashier, false},
        {"S1", QString(), admin, false},
    };
    for (const Case &c : cases) {
        const QString card = QString::fromLatin1(c.card);
        const std::string label = card.toStdString() + " [" + c.typed.toStdString() + "] " + c.loggedIn.toStdString();
        loginAs(c.loggedIn);
        const QString name = value(QStringLiteral("select hyxm from hyxx where hykh=?"), {card}).toString();
        Tfrmhyedit_pass w(card, name);
        w.show();
        w.activateWindow();
        // The focus check further down needs an active window, as QApplication::focusWidget() is
        // null without one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("会员密码验证"));
        EXPECT_EQ(child<QLabel>(w, "Lblhykh")->text(), card);
        EXPECT_EQ(child<QLabel>(w, "Lblhyname")->text(), name);
        auto *pass = child<QLineEdit>(w, "Edtpass");
        EXPECT_EQ(pass->echoMode(), QLineEdit::Password);
        pass->setText(c.typed);

        ModalScript script;
        QString editedCard;
        // Rejecting the editor ends its modal loop without a save, which is why savedKey() is
        // expected to be empty even in the accepted cases.
        script.next([&](QDialog &editor) {
            editedCard = child<QLineEdit>(editor, "Edthykh")->text();
            editor.reject();
        });
        Msg::Recorder rec;
        click(w, "BtnOk");
        if (c.opens) {
            EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("frmhygl_add")}) << label;
            EXPECT_EQ(editedCard, card) << label;
            EXPECT_TRUE(rec.shown().isEmpty()) << label;
            EXPECT_FALSE(w.isVisible()) << label;
        } else {
            EXPECT_TRUE(script.shownDialogs().isEmpty()) << label;
            // Fatal on purpose: the next lines index element 0, which must exist.
            ASSERT_EQ(rec.shown().size(), 1) << label;
            EXPECT_EQ(rec.shown()[0].text, QStringLiteral("会员密码不对，请重新输入！")) << label;
            EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("密码错误")) << label;
            EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Warning) << label;
            // Open for another try, the entry ready to be typed over.
            EXPECT_TRUE(w.isVisible()) << label;
            EXPECT_EQ(QApplication::focusWidget(), pass) << label;
        }
        EXPECT_TRUE(w.savedKey().isEmpty()) << label;
    }
}

TEST_F(MemberPasswordDialog, EnterChecksAndTheEditorsSaveIsHandedBack)
{
    Tfrmhyedit_pass w(QStringLiteral("S1"), QStringLiteral("有密"));
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto *pass = child<QLineEdit>(w, "Edtpass");
    pass->setFocus();
    QTest::keyClicks(pass, QStringLiteral("Ab1"));
    ModalScript script;
    script.next([&](QDialog &editor) {
        child<QLineEdit>(editor, "Edthyname")->setText(QStringLiteral("改名"));
        // Created inside the step so that it is in place when the save reports its result.
        Msg::Recorder rec;
        click(editor, "BtnSave");
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("该会员信息资料修改成功！")});
    });
    // Return takes the place of clicking BtnOk.
    QTest::keyClick(pass, Qt::Key_Return);
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("frmhygl_add")});
    // The caller gets the card number back, not the edited name.
    EXPECT_EQ(w.savedKey(), QStringLiteral("S1"));
    EXPECT_EQ(value(QStringLiteral("select hyxm from hyxx where hykh='S1'")).toString(), QStringLiteral("改名"));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MemberPasswordDialog, ExitAndEscChangeNothing)
{
    // Pass 0 clicks the exit button and pass 1 presses Escape, each on a new dialog because the
    // first pass leaves its own hidden.
    for (int k = 0; k < 2; ++k) {
        Tfrmhyedit_pass w(QStringLiteral("S1"), QStringLiteral("有密"));
        w.show();
        ModalScript script;
        if (k == 0)
            click(w, "BtnExit");
        else
            QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(script.shownDialogs().isEmpty());
    }
}

} // namespace

} // namespace hyedit_pass_test
