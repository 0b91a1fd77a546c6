// When a window, or a chain of windows, closes, the window that opened the
// first of them has the keyboard again, in the widget it had it in: the
// cashier types and presses the hot keys without a click.
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace dialogfocus_test
{

using namespace zv;

namespace
{

// A window of the program in small: a text box and an OK button, Enter
// pressing OK, Esc closing it.
class Window : public QDialog
{
public:
    explicit Window(const QString &name, QWidget *parent = nullptr) : QDialog(parent)
    {
        setObjectName(name);
        setWindowTitle(name);
        auto *layout = new QVBoxLayout(this);
        box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("box"));
        layout->addWidget(box);
        ok = new QPushButton(QStringLiteral("确定"), this);
        ok->setObjectName(QStringLiteral("ok"));
        ok->setDefault(true);
        layout->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
    QLineEdit *box = nullptr;
    QPushButton *ok = nullptr;
};

// How the user closes the window on top.
enum class Closing { Enter, Esc, Button, CloseBox };

const char *name(Closing c)
{
    switch (c) {
    case Closing::Enter:
        return "Enter";
    case Closing::Esc:
        return "Esc";
    case Closing::Button:
        return "button";
    case Closing::CloseBox:
        return "close box";
    }
    return "";
}

void closeBy(Closing c, Window &w)
{
    switch (c) {
    case Closing::Enter:
        QTest::keyClick(w.box, Qt::Key_Return);
        break;
    case Closing::Esc:
        QTest::keyClick(w.box, Qt::Key_Escape);
        break;
    case Closing::Button:
        QTest::mouseClick(w.ok, Qt::LeftButton);
        break;
    case Closing::CloseBox:
        w.close();
        break;
    }
}

class DialogFocus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_main.setWindowTitle(QStringLiteral("main"));
        auto *central = new QWidget(&m_main);
        auto *layout = new QVBoxLayout(central);
        m_card = new QLineEdit(central);
        m_card->setObjectName(QStringLiteral("Edthykh"));
        layout->addWidget(m_card);
        m_other = new QPushButton(QStringLiteral("other"), central);
        layout->addWidget(m_other);
        m_main.setCentralWidget(central);
        m_main.resize(600, 400);
        m_main.show();
        m_main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_main));
        m_card->setFocus();
        ASSERT_TRUE(m_card->hasFocus());
    }

    // The main window has the keyboard again, in its card box.
    ::testing::AssertionResult backInCard(const std::string &what)
    {
        // The window system hands the keyboard over after the turn the windows closed in.
        const bool active = QTest::qWaitFor([&] { return QApplication::activeWindow() == &m_main; }, 30000);
        if (!active)
            return ::testing::AssertionFailure()
                   << what << ": the active window is "
                   << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString()
                                                    : std::string("none"));
        const bool focused = QTest::qWaitFor([&] { return m_card->hasFocus(); }, 30000);
        if (!focused)
            return ::testing::AssertionFailure()
                   << what << ": the keyboard is in "
                   << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                   : std::string("nothing"));
        return ::testing::AssertionSuccess();
    }

    QMainWindow m_main;
    QLineEdit *m_card = nullptr;
    QPushButton *m_other = nullptr;
};

const Closing everyClosing[] = {Closing::Enter, Closing::Esc, Closing::Button, Closing::CloseBox};

} // namespace

// One window opened from the main window and closed: the keyboard is back in the card box.
TEST_F(DialogFocus, OneWindowClosed)
{
    for (const Closing c : everyClosing) {
        ModalScript script;
        Window w(QStringLiteral("sale"));
        script.next([&](QDialog &) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            w.box->setFocus();
            closeBy(c, w);
        });
        runModal(w);
        EXPECT_TRUE(backInCard(name(c)));
    }
}

// A window the first one opened closes, and the first one closes with it in
// the same turn (the checkout closing the sale form, the transfer its password
// window); with or without a parent, and closed in every way.
TEST_F(DialogFocus, AChainClosedInOneTurn)
{
    for (const bool parented : {false, true}) {
        for (const Closing c : everyClosing) {
            const std::string what = std::string(name(c)) + (parented ? ", inner window parented" : "");
            ModalScript script;
            Window sale(QStringLiteral("sale"));
            std::unique_ptr<Window> checkout;
            script.next([&](QDialog &) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(&sale));
                checkout = std::make_unique<Window>(QStringLiteral("checkout"), parented ? &sale : nullptr);
                script.next([&](QDialog &) {
                    ASSERT_TRUE(QTest::qWaitForWindowActive(checkout.get()));
                    closeBy(c, *checkout);
                });
                runModal(*checkout);
                // The outer window closes in the same turn, whatever the inner one answered.
                sale.accept();
            });
            runModal(sale);
            EXPECT_TRUE(backInCard(what));
        }
    }
}

// A question answered in the inner window, which then closes itself and the
// window that opened it: three windows gone in one turn.
TEST_F(DialogFocus, AQuestionThenTwoWindowsClosedInOneTurn)
{
    for (const Closing c : {Closing::Enter, Closing::Esc, Closing::Button}) {
        ModalScript script;
        Window sale(QStringLiteral("sale"));
        Window checkout(QStringLiteral("checkout"));
        script.next([&](QDialog &) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&sale));
            script.next([&](QDialog &) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(&checkout));
                // The real box, answered once it has the keyboard.
                QTimer::singleShot(0, [c] {
                    for (QWidget *w : QApplication::topLevelWidgets()) {
                        auto *box = qobject_cast<QMessageBox *>(w);
                        if (!box || !box->isVisible())
                            continue;
                        EXPECT_TRUE(QTest::qWaitForWindowActive(box));
                        if (c == Closing::Button)
                            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
                        else
                            QTest::keyClick(box, c == Closing::Enter ? Qt::Key_Return : Qt::Key_Escape);
                    }
                });
                Msg::question(QStringLiteral("是否确认？"));
                checkout.accept();
                sale.accept();
            });
            runModal(checkout);
        });
        runModal(sale);
        EXPECT_TRUE(backInCard(name(c)));
    }
}

// A window closed while the window that opened it stays: that window has the
// keyboard in the widget it had it in, not the main window.
TEST_F(DialogFocus, TheWindowStillOpenTakesTheKeyboard)
{
    ModalScript script;
    Window sale(QStringLiteral("sale"));
    Window picker(QStringLiteral("picker"));
    bool saleHasIt = false;
    script.next([&](QDialog &) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sale));
        sale.ok->setFocus();
        script.next([&](QDialog &) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
            closeBy(Closing::Esc, picker);
        });
        runModal(picker);
        saleHasIt = QTest::qWaitFor(
            [&] { return QApplication::activeWindow() == &sale && QApplication::focusWidget() == sale.ok; }, 30000);
        sale.reject();
    });
    runModal(sale);
    EXPECT_TRUE(saleHasIt);
    EXPECT_TRUE(backInCard("after the sale window"));
}

// A window opens another at once after one closed (a second question): the
// keyboard stays with the new window, the one behind does not take it.
TEST_F(DialogFocus, AWindowOpenedAfterTheCloseKeepsTheKeyboard)
{
    ModalScript script;
    Window first(QStringLiteral("first"));
    Window second(QStringLiteral("second"));
    bool secondKeptIt = false;
    script.next([&](QDialog &) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&first));
        closeBy(Closing::Enter, first);
    });
    script.next([&](QDialog &) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
        // Whatever was to happen after the first window's close has happened.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        secondKeptIt = QApplication::activeWindow() == &second;
        closeBy(Closing::Esc, second);
    });
    runModal(first);
    runModal(second);
    EXPECT_TRUE(secondKeptIt);
    EXPECT_TRUE(backInCard("after both"));
}

} // namespace dialogfocus_test
