// The counter's windows take their function keys from whichever of their
// boxes has the keyboard; with Ctrl or Alt held the key is the box's own.
#include "countertest.h"
#include "gui/counter/hyselect.h"
#include "gui/counter/hyth.h"
#include "gui/counter/hyth_spinfo.h"
#include "gui/counter/hyxf.h"
#include "gui/counter/hyxf_money_select.h"
#include "gui/counter/hyxf_sp_select.h"
#include "gui/counter/hyxf_spinfo.h"
#include "gui/util/msgbox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>

namespace formkeys_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::child;

namespace
{

class FormKeysTest : public zv::test::CounterTest
{
protected:
    // The member is read back from the database, not built by hand, so its discount comes from the
    // level stored there. The card has to be added before LoadMember runs, because its result is
    // used without a test for an absent row.
    void SetUp() override
    {
        CounterTest::SetUp();
        addMember({QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("储值卡"), QStringLiteral("可用"),
                   QStringLiteral("金卡"), 50});
        addGoods(QStringLiteral("G001"), QStringLiteral("可乐"), 10, 5);
        const auto m = members::LoadMember(db(), QStringLiteral("1001"));
        m_member = SaleMemberFromRow(*m, LevelDiscount(db(), m->hykjb));
    }
    SaleMember m_member;
};

TEST_F(FormKeysTest, EachCounterWindowClosesByItsKeyFromItsFirstBox)
{
    // Some windows below take a reference to the form they serve, so these two must outlive the
    // windows opened in the loop.
    Tfrmhyxf sale(m_member);
    Tfrmhyth ret(m_member);
    struct Case {
        const char *window;
        // A factory, because a window closed by one key press cannot serve the next: each press
        // gets a fresh one.
        std::function<std::unique_ptr<QDialog>()> open;
        const char *box; // where the keyboard is
        Qt::Key key;
    } cases[] = {
        {"sale", [&] { return std::make_unique<Tfrmhyxf>(m_member); }, "Edtspid", Qt::Key_F4},
        {"return", [&] { return std::make_unique<Tfrmhyth>(m_member); }, "Edtspid", Qt::Key_F4},
        {"member browser", [] { return std::make_unique<TfrmMain_hyselect>([](const CounterLookup &) {}); },
         "Edtsearch", Qt::Key_F4},
        {"goods lookup", [&] { return std::make_unique<Tfrmhyxf_spinfo>(sale); }, "Edtsearch", Qt::Key_F4},
        {"return goods lookup", [&] { return std::make_unique<Tfrmhyth_spinfo>(ret); }, "Edtsearch", Qt::Key_F4},
        {"goods browser", [&] { return std::make_unique<Tfrmhyxf_sp_select>(sale); }, "Edtxfsl", Qt::Key_F4},
        {"checkout", [&] { return std::make_unique<Tfrmhyxf_money_select>(sale); }, "Edtshishou", Qt::Key_F4},
    };
    for (const Case &c : cases) {
        for (const Qt::KeyboardModifier held : {Qt::ControlModifier, Qt::AltModifier, Qt::NoModifier}) {
            const std::unique_ptr<QDialog> w = c.open();
            w->show();
            // Closing must not ask or warn: a message shown on the way is caught here and fails
            // the check below.
            Msg::Recorder rec;
            QTest::keyClick(child<QLineEdit>(*w, c.box), c.key, held);
            // Held, the key is not the window's: it stays open.
            EXPECT_EQ(w->isVisible(), held != Qt::NoModifier) << c.window << " modifiers " << held;
            // Rejected is also the result of a dialog that has not finished, so this holds for the
            // windows left open as well as for the closed ones.
            EXPECT_EQ(w->result(), QDialog::Rejected) << c.window;
            EXPECT_TRUE(rec.shown().isEmpty()) << c.window;
        }
    }
}

TEST_F(FormKeysTest, TheCheckoutsKeysChooseThePaymentAndTheReceipt)
{
    Tfrmhyxf sale(m_member);
    Tfrmhyxf_money_select checkout(sale);
    checkout.show();
    auto *tendered = child<QLineEdit>(checkout, "Edtshishou");
    auto *receipt = child<QCheckBox>(checkout, "CheckBox1");
    auto *cash = child<QRadioButton>(checkout, "Rad1");
    auto *card = child<QRadioButton>(checkout, "Rad2");
    // The box's opening state is read, not assumed. If it opens unticked, the first F1 ticks it,
    // F3 and F2 leave it ticked while they change the payment, and the last F1 unticks it.
    const bool printing = receipt->isChecked();
    struct Step {
        Qt::Key key;
        bool receipt;
        bool cash;
    } steps[] = {
        {Qt::Key_F1, !printing, cash->isChecked()},
        {Qt::Key_F3, !printing, false},
        {Qt::Key_F2, !printing, true},
        {Qt::Key_F1, printing, true},
    };
    for (const Step &s : steps) {
        QTest::keyClick(tendered, s.key);
        EXPECT_EQ(receipt->isChecked(), s.receipt) << s.key;
        EXPECT_EQ(cash->isChecked(), s.cash) << s.key;
        // The two payments exclude each other: after F3 cash is off and card is on, after F2 the
        // reverse.
        EXPECT_EQ(card->isChecked(), !s.cash) << s.key;
        EXPECT_TRUE(checkout.isVisible());
    }
}

} // namespace
} // namespace formkeys_test
