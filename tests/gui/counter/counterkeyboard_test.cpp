// The counter has the keyboard again once the sale's windows have closed: a
// sale saved through the checkout closes its question, the checkout and the
// sale form at once, and the cashier then types the next member's card and
// presses the hot keys without a click.
#include "countertest.h"
#include "gui/app/main.h"
#include "gui/counter/counterview.h"
#include "gui/util/modal.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace counterkeyboard_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::child;

namespace
{

// Answers every real message box with a key once it has the keyboard, as the
// cashier does.
class BoxAnswers
{
public:
    explicit BoxAnswers(Qt::Key key)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, key] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeWindow());
            if (!box || !box->isVisible())
                return;
            ++answered;
            QTest::keyClick(box, key);
        });
        m_poll.start(10);
    }
    int answered = 0;

private:
    QTimer m_poll;
};

class CounterKeyboard : public zv::test::CounterTest
{
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        addMember({QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("储值卡"), QStringLiteral("可用"),
                   QStringLiteral("金卡"), 50});
        addGoods(QStringLiteral("G001"), QStringLiteral("可乐"), 10, 5);
        WriteBaseSet(db(), {{"hyxf_money_select", 1}});
        m_main = std::make_unique<TfrmMain>();
        m_view = qobject_cast<CounterView *>(m_main->viewContent(MainView::Counter));
        ASSERT_TRUE(m_view);
        m_card = child<QLineEdit>(*m_view, "Edthykh");
        // The first show runs the login; let it pass.
        ModalScript script;
        script.next([](QDialog &d) { d.accept(); });
        m_main->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !script.shownDialogs().isEmpty(); }, 30000));
        m_main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
        // The member taken: the focus goes to 增加消费(F2).
        m_card->setFocus();
        QTest::keyClicks(m_card, QStringLiteral("1001"));
        QTest::keyClick(m_card, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), child<QPushButton>(*m_view, "Btnaddxf"));
    }
    void TearDown() override
    {
        m_main.reset();
        CounterTest::TearDown();
    }

    // The main window is active again with the keyboard in that widget.
    ::testing::AssertionResult keyboardBackIn(QWidget *widget)
    {
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == m_main.get(); }, 30000))
            return ::testing::AssertionFailure()
                   << "the active window is "
                   << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString()
                                                    : std::string("none"));
        if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == widget; }, 30000))
            return ::testing::AssertionFailure()
                   << "the keyboard is in "
                   << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                   : std::string("nothing"));
        return ::testing::AssertionSuccess();
    }

    // F2 opens the sale form, a goods line is scanned, F5 opens the checkout;
    // inCheckout acts in it, afterCheckout in the sale form once it has closed.
    using Act = std::function<void(QDialog &)>;
    void checkout(ModalScript &script, const Act &inCheckout, const Act &afterCheckout = {})
    {
        script.next([&script, inCheckout, afterCheckout](QDialog &sale) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&sale));
            auto *goods = child<QLineEdit>(sale, "Edtspid");
            QTest::keyClicks(goods, QStringLiteral("G001"));
            QTest::keyClick(goods, Qt::Key_Return);
            script.next([inCheckout](QDialog &window) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
                inCheckout(window);
            });
            QTest::keyClick(goods, Qt::Key_F5);
            if (afterCheckout)
                afterCheckout(sale);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    }

    std::unique_ptr<TfrmMain> m_main;
    CounterView *m_view = nullptr;
    QLineEdit *m_card = nullptr;
};

} // namespace

// Enter in the amount tendered, Enter on the question: the question, the
// checkout and the sale form close in one turn; the card box has the keyboard.
TEST_F(CounterKeyboard, ASaveThroughTheCheckoutLeavesTheKeyboardInTheCardBox)
{
    ModalScript script;
    BoxAnswers answers(Qt::Key_Return);
    checkout(script, [](QDialog &w) { QTest::keyClick(child<QLineEdit>(w, "Edtshishou"), Qt::Key_Return); });
    EXPECT_EQ(script.shownDialogs(), (QStringList{QStringLiteral("frmhyxf"), QStringLiteral("frmhyxf_money_select")}));
    EXPECT_EQ(answers.answered, 1);
    EXPECT_EQ(rows(QStringLiteral("select hykh, xfje from xfxx")), QStringList{QStringLiteral("1001|85000")});
    EXPECT_TRUE(keyboardBackIn(m_card));
    // Typed text replaces the card of the sale.
    EXPECT_EQ(m_card->selectedText(), QStringLiteral("1001"));
}

// Esc leaves the checkout for the sale form, which has the keyboard in its
// goods box again; Esc there leaves the keyboard where it was at the counter.
TEST_F(CounterKeyboard, EscBacksOutOneWindowAtATime)
{
    ModalScript script;
    bool saleHadIt = false;
    checkout(
        script, [](QDialog &w) { QTest::keyClick(child<QLineEdit>(w, "Edtshishou"), Qt::Key_Escape); },
        [&saleHadIt](QDialog &sale) {
            auto *goods = child<QLineEdit>(sale, "Edtspid");
            saleHadIt = QTest::qWaitFor(
                [&] { return QApplication::activeWindow() == &sale && QApplication::focusWidget() == goods; }, 30000);
            QTest::keyClick(goods, Qt::Key_Escape);
        });
    EXPECT_TRUE(saleHadIt);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from xfxx")), QStringList{QStringLiteral("0")});
    EXPECT_TRUE(keyboardBackIn(child<QPushButton>(*m_view, "Btnaddxf")));
}

} // namespace counterkeyboard_test
