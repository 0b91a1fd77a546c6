// The goods and purchasing dialogs driven with the keyboard alone: Enter walks
// from box to box, reaches the window's save or OK button, and Enter on a
// focused button presses it.
#include "gui/goods/ghsyfk_fk.h"
#include "gui/goods/kctj_cbj.h"
#include "gui/goods/spzl_add.h"
#include "gui/goods/spzl_alert_edit.h"
#include "gui/goods/zhifubufen.h"

#include "../../core/goods/storeddocs.h"
#include "core/util/clock.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace keyboarddialogs_test
{

using namespace zv;
using namespace zv::goods;
using namespace zv::test::stored;
using zv::test::child;
using zv::test::rowsOf;

namespace
{

class KeyboardDialogs : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        runQuery(db(), QStringLiteral("insert into splb (id, pid, lb_name) values (2, 1, '饮料')"));
        addSupplier(db(), QStringLiteral("甲"));
        addGoods(db(), QStringLiteral("001"), QStringLiteral("可乐"), 30, money("3"));
        DocumentSpec d;
        d.number = QStringLiteral("RK202403040001");
        d.date = QStringLiteral("2024-03-04");
        d.ghs = QStringLiteral("甲");
        d.kind = QStringLiteral("挂帐");
        d.paid = money("1");
        d.lines = {{QStringLiteral("001"), 1, money("20"), money("20")}};
        bookDocument(db(), d);
    }

    // Shows a dialog and makes it the active window, so that keys reach its focused control.
    static void activate(QDialog &d)
    {
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }
    static QWidget *focused() { return QApplication::focusWidget(); }
    static QString focusName()
    {
        QWidget *f = focused();
        // An editable combo box hands its focus to its line edit.
        if (f && qobject_cast<QComboBox *>(f->parentWidget()))
            f = f->parentWidget();
        return f ? f->objectName() : QString();
    }
    // Replaces the focused box's text by typing, then presses Enter.
    static void typeThenEnter(const QString &text)
    {
        QWidget *f = focused();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(f, Qt::Key_Delete);
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(f, c.toLatin1());
                continue;
            }
            // A Chinese character arrives as the text of a key event, as from an input method's commit.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(f, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(f, &release);
        }
        QTest::keyClick(focused(), Qt::Key_Return);
    }
    static void enter() { QTest::keyClick(focused(), Qt::Key_Return); }
    // The focused button shows its focus mark: its window draws it after keyboard moves.
    static bool showsFocusMark(const QWidget *button)
    {
        return button->hasFocus() && button->window()->testAttribute(Qt::WA_KeyboardFocusChange);
    }
};

} // namespace

TEST_F(KeyboardDialogs, NewGoodsItemFromTheKeyboardAlone)
{
    Tfrmspzl_add d(GoodsEditMode::Add);
    Msg::Recorder rec;
    activate(d);
    ASSERT_EQ(focusName(), QStringLiteral("Edtspbh"));
    typeThenEnter(QStringLiteral("0009"));
    typeThenEnter(QStringLiteral("苹果汁"));
    EXPECT_EQ(focusName(), QStringLiteral("Edtpyjm"));
    enter(); // the initials proposed from the name stay
    typeThenEnter(QStringLiteral("6901234567892"));
    EXPECT_EQ(focusName(), QStringLiteral("Edtlb"));
    typeThenEnter(QStringLiteral("饮料"));
    typeThenEnter(QStringLiteral("1L"));
    typeThenEnter(QStringLiteral("瓶"));
    EXPECT_EQ(focusName(), QStringLiteral("Edtjj"));
    typeThenEnter(QStringLiteral("3.5"));
    typeThenEnter(QStringLiteral("5"));
    typeThenEnter(QStringLiteral("4.5"));
    typeThenEnter(QStringLiteral("100"));
    typeThenEnter(QStringLiteral("10"));
    typeThenEnter(QStringLiteral("冷藏"));
    // The last box's Enter leads to the save, which the next Enter presses.
    auto *save = child<QPushButton>(d, "BtnSave");
    EXPECT_TRUE(showsFocusMark(save));
    EXPECT_TRUE(rec.texts().isEmpty());
    enter();
    EXPECT_EQ(rec.texts(), QStringList{"商品资料添加成功！"});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select bh, spmc, pyjm, sptm, lbid, spgg, dw, jj, sj, zdsj, kcsx, kcxx, bz "
                                          "from kcxx where bh='0009'")),
              QStringList{"0009|苹果汁|PGZ|6901234567892|2|1L|瓶|35000|50000|45000|100|10|冷藏"});

    // The window stays open for the next item; Tab to 退出 and Enter closes it, saving nothing more.
    ASSERT_TRUE(d.isVisible());
    auto *exit = child<QPushButton>(d, "BtnExit");
    exit->setFocus(Qt::TabFocusReason);
    enter();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(rec.texts().size(), 1);
}

TEST_F(KeyboardDialogs, SupplierPaymentFromTheKeyboardAlone)
{
    Tfrmghsyfk_fk d(PaymentFrom::Payables, QStringLiteral("RK202403040001"));
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    activate(d);
    ASSERT_EQ(focusName(), QStringLiteral("Edtbcfk"));
    typeThenEnter(QStringLiteral("7.5"));
    typeThenEnter(QStringLiteral("第一笔"));
    EXPECT_TRUE(showsFocusMark(child<QPushButton>(d, "Btnok")));
    enter();
    EXPECT_EQ(rec.texts(), (QStringList{"本次付款【7.5】元，剩余【11.50】元未付，是否确认？", "本次付款操作成功！"}));
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select yf, wfje from rkd where rkid='RK202403040001'")),
              QStringList{"85000|115000"});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select fkje, bz from ghsyfkinfo order by id desc limit 1")),
              QStringList{"75000|第一笔"});
    expectInvariants(db(), "a payment typed");
}

TEST_F(KeyboardDialogs, PartPaymentOfANewReceiptFromTheKeyboardAlone)
{
    Tfrmzhifubufen d(QStringLiteral("RK202403050001"), money("30"), Currency());
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    activate(d);
    ASSERT_EQ(focusName(), QStringLiteral("Edtbenci"));
    typeThenEnter(QStringLiteral("12"));
    EXPECT_TRUE(showsFocusMark(child<QPushButton>(d, "BtnOk")));
    enter();
    EXPECT_FALSE(d.isVisible());
    ASSERT_TRUE(d.amount().has_value());
    EXPECT_EQ(*d.amount(), money("12"));
}

TEST_F(KeyboardDialogs, StockLimitsFromTheKeyboardAlone)
{
    Tfrmspzl_alert_edit d(QStringLiteral("001"), QStringLiteral("可乐"), QStringLiteral("500ml"),
                          QStringLiteral("69001"), QStringLiteral("瓶"), 10, 2);
    Msg::Recorder rec;
    activate(d);
    ASSERT_EQ(focusName(), QStringLiteral("Edtkcsx"));
    typeThenEnter(QStringLiteral("80"));
    typeThenEnter(QStringLiteral("8"));
    EXPECT_TRUE(showsFocusMark(child<QPushButton>(d, "BtnSave")));
    enter();
    EXPECT_EQ(rec.texts(), QStringList{"库存警戒数值修改成功！"});
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select kcsx, kcxx from kcxx where bh='001'")), QStringList{"80|8"});
}

TEST_F(KeyboardDialogs, CostCorrectionFromTheKeyboardAlone)
{
    Tfrmkctj_cbj d(QStringLiteral("001"), QStringLiteral("69001"), QStringLiteral("可乐"), QStringLiteral("500ml"),
                   QStringLiteral("瓶"), money("3"));
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    activate(d);
    ASSERT_EQ(focusName(), QStringLiteral("EdtCbj"));
    typeThenEnter(QStringLiteral("3.25"));
    EXPECT_TRUE(showsFocusMark(child<QPushButton>(d, "Btnok")));
    enter();
    EXPECT_EQ(rec.texts(),
              (QStringList{"确实要该商品将成本价由原来的【3.00】元调整为现在的【3.25】吗？", "成本价调整成功！"}));
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select cbj from kcxx where bh='001'")), QStringList{"32500"});
}

// A "no" to the question leaves the dialog open with the focus where it was,
// and Enter on 退出 then closes it without a change.
TEST_F(KeyboardDialogs, EnterOnTheExitButtonClosesWithoutSaving)
{
    Tfrmkctj_cbj d(QStringLiteral("001"), QStringLiteral("69001"), QStringLiteral("可乐"), QStringLiteral("500ml"),
                   QStringLiteral("瓶"), money("3"));
    const QStringList costBefore = rowsOf(db(), QStringLiteral("select cbj from kcxx where bh='001'"));
    Msg::Recorder rec;
    rec.answer(Msg::Button::No);
    activate(d);
    typeThenEnter(QStringLiteral("9"));
    enter();
    EXPECT_TRUE(d.isVisible());
    auto *close = child<QPushButton>(d, "Btnclose");
    QTest::keyClick(focused(), Qt::Key_Tab);
    ASSERT_TRUE(close->hasFocus());
    enter();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(rec.texts().size(), 1);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select cbj from kcxx where bh='001'")), costBefore);
}

} // namespace keyboarddialogs_test
