// Leaving the transfer closes it and its password window at once; the main
// window then has the keyboard again, in the counter's card box, however the
// transfer was left.
#include "../../core/members/memberlistfixture.h"
#include "gui/app/main.h"
#include "gui/util/mainviews.h"
#include "gui/util/modal.h"
#include "widgettest.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace transferkeyboard_test
{

using namespace zv;
using zv::test::child;

namespace
{

// Starts the test from a settled main window: shown, active, and with the keyboard in the
// counter's Edthykh box. A failed ASSERT in SetUp skips the test body, so the test can rely on
// m_main and m_card being set.
class TransferKeyboard : public zv::test::MemberListAtNoon
{
protected:
    void SetUp() override
    {
        MemberListAtNoon::SetUp();
        setAllRights(1);
        m_main = std::make_unique<TfrmMain>();
        // Showing the main window brings up a dialog, which this script accepts. The script must
        // be in place before show(), and qWaitFor turns the event loop until the dialog has been
        // recorded.
        ModalScript script;
        script.next([](QDialog &d) { d.accept(); });
        m_main->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !script.shownDialogs().isEmpty(); }, 30000));
        m_main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
        m_card = child<QLineEdit>(*m_main->viewContent(MainView::Counter), "Edthykh");
        ASSERT_EQ(QApplication::focusWidget(), m_card);
    }
    void TearDown() override
    {
        // The main window goes first, while what the base class set up is still there.
        m_main.reset();
        MemberListAtNoon::TearDown();
    }

    std::unique_ptr<TfrmMain> m_main;
    QLineEdit *m_card = nullptr;
};

} // namespace

TEST_F(TransferKeyboard, LeavingTheTransferGivesTheKeyboardBackToTheCounter)
{
    const struct {
        const char *how;
        std::function<void(QDialog &)> leave;
    } cases[] = {
        {"Esc", [](QDialog &w) { QTest::keyClick(child<QLineEdit>(w, "Edthykh"), Qt::Key_Escape); }},
        {"退出(&X)", [](QDialog &w) { QTest::mouseClick(child<QPushButton>(w, "Btnexit"), Qt::LeftButton); }},
        {"the close box", [](QDialog &w) { w.close(); }},
    };
    // The three ways run on one main window, so a way that left the keyboard astray would also
    // spoil the start of the next round.
    for (const auto &c : cases) {
        ModalScript script;
        script.next([](QDialog &password) {
            // An ASSERT in here ends only the lambda; the test goes on and reports through the
            // checks after trigger().
            ASSERT_TRUE(QTest::qWaitForWindowActive(&password));
            auto *card = child<QLineEdit>(password, "Edthykh");
            QTest::keyClicks(card, QStringLiteral("A001"));
            QTest::keyClick(card, Qt::Key_Return);
            QTest::mouseClick(child<QPushButton>(password, "BtnSave"), Qt::LeftButton);
        });
        script.next([&c](QDialog &transfer) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&transfer));
            c.leave(transfer);
        });
        auto *menu = m_main->findChild<QAction *>(QStringLiteral("Menu_Member_hyzz"));
        ASSERT_TRUE(menu);
        menu->trigger();
        EXPECT_EQ(script.shownDialogs(), (QStringList{QStringLiteral("frminputpass"), QStringLiteral("frmhyzz")}))
            << c.how;
        // Window activation arrives through the event loop, so the state is polled. Window and box
        // are tested together: the right box in an inactive window receives no keys.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return QApplication::activeWindow() == m_main.get() && QApplication::focusWidget() == m_card; },
            30000))
            << c.how << ": active window "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none")
            << ", keyboard in "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
}

} // namespace transferkeyboard_test
