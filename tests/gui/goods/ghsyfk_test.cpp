/*
 * Drives the supplier payables window, the refunds window and their payment and refund dialogs
 * against a test database, checking both what they show and what they store. A shared fixture
 * books two receipts and two returns for one supplier under a fixed clock, so numbers, dates and
 * amounts can be compared literally. Tests press tool buttons by object name; since a pressed
 * button may open a modal dialog, the dialog's handler and the answers to message boxes are queued
 * beforehand. Amounts in SQL and in raw values count ten-thousandths, so 20.0049 is 200049.
 */
#include "gui/goods/ghsyfk.h"
#include "gui/goods/ghsyfk_fk.h"
#include "gui/goods/ghsysk.h"
#include "gui/goods/ghsysk_sk.h"

#include "../../core/goods/storeddocs.h"
#include "core/util/clock.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "goodswindowtest.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace ghsyfk_test
{

using namespace zv;
using namespace zv::goods;
using namespace zv::test::stored;
using zv::test::child;
using zv::test::click;
using zv::test::rowsOf;
using zv::test::goodswindows::column;
using zv::test::goodswindows::press;
using zv::test::goodswindows::toolbar;

namespace
{

// Each test starts from the same documents: one receipt and one return settled at once (现付), and
// one of each on account (挂帐) with a part already paid. Expected numbers in the tests follow from
// these amounts, so a change here shifts them.
class SupplierAccounts : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // New payment and refund numbers carry this date, as in FK202403050001; with the real
        // clock the literal expectations would fail.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        runQuery(db(), QStringLiteral("update baseset set gs_name='好又多超市'"));
        addSupplier(db(), QStringLiteral("甲"));
        addGoods(db(), QStringLiteral("001"), QStringLiteral("可乐"), 30, money("3"));
        document(QStringLiteral("RK202403010001"), QStringLiteral("现付"), {}, money("5"));
        // The receipt most tests work on: 20.0049 less 1 paid leaves 19.0049. The odd 0.0049 shows
        // where amounts are cut to two decimals and where they are not.
        document(QStringLiteral("RK202403040001"), QStringLiteral("挂帐"), money("1"), money("20.0049"));
        document(QStringLiteral("TH202403040001"), QStringLiteral("挂帐"), money("2"), money("6"));
        document(QStringLiteral("TH202403050001"), QStringLiteral("现付"), {}, money("3"));
    }
    void document(const QString &number, const QString &kind, Currency paid, Currency total)
    {
        DocumentSpec d;
        d.number = number;
        // Takes the last digit of the day from the number: character 9 of RK202403040001 is 4,
        // giving 2024-03-04. The fixed "0" before it limits documents to days 1 to 9 of March
        // 2024.
        d.date = QStringLiteral("2024-03-0") + number.mid(9, 1);
        d.ghs = QStringLiteral("甲");
        d.kind = kind;
        d.paid = paid;
        d.bz = QStringLiteral("单据备注");
        d.lines = {{QStringLiteral("001"), 1, total, total}};
        bookDocument(db(), d);
    }
    // Activates a dialog shown by the script so that the focus moves as the user moves it.
    static void activate(QDialog &d)
    {
        d.activateWindow();
        // The dialog must already be shown. A failed ASSERT returns from this helper only, and the
        // calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }
};

} // namespace

// Every receipt, paid or not, with its payments below; a payment from here
// shows in the lower list at once.
TEST_F(SupplierAccounts, PayablesListAndAPaymentFromIt)
{
    Tfrmghsyfk w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("供货商应付款——我公司应该付给供货商的款项"));
    EXPECT_EQ(toolbar(w), (QStringList{"TBtnFukuan", "TBtnRkdinfo", "TBtnSearch", "TBtnRefresh", "TBtnExport",
                                       "TBtnPrint", "TBtnClose"}));
    DBGridEh *list = child<DBGridEh>(w, "DBGridEh1");
    DBGridEh *payments = child<DBGridEh>(w, "DBGridEh2");
    // Newest receipt first, so row 0, the current one, is the receipt on account and the payment
    // below belongs to it.
    EXPECT_EQ(column(list, "rkid"), (QStringList{"RK202403040001", "RK202403010001"}));
    EXPECT_EQ(column(payments, "fkid"), QStringList{"FK202403040001"});
    EXPECT_EQ(payments->footerText(0), QStringLiteral("付款金额合计："));

    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    ModalScript script;
    // Queued before the press because the dialog runs modally inside it; the Yes above answers the
    // confirmation that Btnok raises.
    script.next([](QDialog &d) {
        child<QLineEdit>(d, "Edtbcfk")->setText(QStringLiteral("10"));
        click(d, "Btnok");
    });
    press(w, "TBtnFukuan");
    EXPECT_EQ(column(payments, "fkid"), (QStringList{"FK202403040001", "FK202403050001"}));
    // 19.0049 less the 10 just paid is 9.0049, stored as 90049. The voucher below shows the same
    // amount as 9.00.
    EXPECT_EQ(list->currentValue(QStringLiteral("wfje")).toLongLong(), 90049);
    EXPECT_EQ(payments->footerText(3), QStringLiteral("￥11.00"));

    // The voucher totals every payment of the receipt, whichever is current below.
    payments->setCurrentRow(1);
    press(w, "TBtnPrint");
    ASSERT_NE(w.lastForm(), nullptr);
    EXPECT_EQ(w.lastForm()->text(QStringLiteral("Meo_Hj")), QStringLiteral("人民币大写：壹拾壹元整"));
    EXPECT_EQ(w.lastForm()->text(QStringLiteral("Meo_Rkdh")), QStringLiteral("RK202403040001"));
    EXPECT_EQ(w.lastForm()->text(QStringLiteral("Meo_Name")), QStringLiteral("好又多超市"));
    EXPECT_EQ(w.lastForm()->text(QStringLiteral("Meo_Bz")), QStringLiteral("单据备注"));
    EXPECT_EQ(w.lastForm()->text(QStringLiteral("Meo_wfje")), QStringLiteral("9.00"));
    EXPECT_EQ(w.lastForm()->text(QStringLiteral("Meo_sumfkje")), QStringLiteral("11.00"));
    // The prefix stops before the day's last digit, so it matches the payments of both 4 and 5
    // March.
    EXPECT_EQ(w.lastForm()->html().count(QStringLiteral("<td>FK2024030")), 2);

    // A receipt paid at once is refused; its voucher lists its one payment.
    list->setCurrentRow(1);
    // Without clearing, texts() would still hold the messages of the first payment.
    rec.clear();
    press(w, "TBtnFukuan");
    EXPECT_EQ(rec.texts(), QStringList{"该笔入库单已经付过款了！"});
}

TEST_F(SupplierAccounts, VoucherWithoutPaymentsAndTheLineView)
{
    // Removes the payment rows but leaves the paid amount on the receipt itself, so a voucher
    // total of zero shows that it is summed from the payments.
    runQuery(db(), QStringLiteral("delete from ghsyfkinfo"));
    Tfrmghsyfk w;
    w.show();
    ModalScript script;
    press(w, "TBtnPrint");
    EXPECT_EQ(w.lastForm()->text(QStringLiteral("Meo_Hj")), QStringLiteral("人民币大写：零元整"));
    EXPECT_FALSE(w.lastForm()->html().contains(QStringLiteral("<td>FK")));

    QStringList lines, footers;
    // The grid belongs to the dialog, so its contents are copied out while the handler runs and
    // checked afterwards.
    script.next([&](QDialog &d) {
        auto *g = child<DBGridEh>(d, "DBGridEh1");
        lines = column(g, "spid");
        footers << g->footerText(0) << g->footerText(1) << g->footerText(11);
    });
    w.findChild<QAction *>(QStringLiteral("SubMenu_ViewRKinfo"))->trigger();
    // Index 1, because the print above was the first dialog this script saw.
    EXPECT_EQ(script.shownDialogs().value(1), QStringLiteral("frmghsfk_rkinfo"));
    EXPECT_EQ(lines, QStringList{"001"});
    EXPECT_EQ(footers, (QStringList{"商品合计：", "1", "￥20.00"}));

    // With the receipts gone, the list is empty only after the refresh. Each button then answers
    // with its own message, recorded in the order pressed.
    runQuery(db(), QStringLiteral("delete from rkd"));
    press(w, "TBtnRefresh");
    Msg::Recorder rec;
    press(w, "TBtnFukuan");
    press(w, "TBtnRkdinfo");
    press(w, "TBtnPrint");
    press(w, "TBtnExport");
    EXPECT_EQ(rec.texts(), (QStringList{"表格内没有要付款的入库单数据！", "表格内没有相关的入库单数据，无法查看！",
                                        "没有要打印的供货商应付款明细数据！", "表格内没有要导出的供货商应付款数据！"}));
}

TEST_F(SupplierAccounts, RefundsDueList)
{
    Tfrmghsysk w;
    w.show();
    EXPECT_EQ(toolbar(w), (QStringList{"TBtnShouKuan", "TBtnSkInfo", "TBtnSearch", "TBtnRefresh", "TBtnExport",
                                       "TBtnPrint", "TBtnClose"}));
    DBGridEh *list = child<DBGridEh>(w, "DBGridEh1");
    EXPECT_EQ(column(list, "thid"), (QStringList{"TH202403050001", "TH202403040001"}));
    Msg::Recorder rec;
    ModalScript script;
    // The current row is the newest return, which was settled at once, so the refund is refused
    // without a dialog.
    press(w, "TBtnShouKuan");
    EXPECT_EQ(rec.texts(), QStringList{"该笔单据已经退过款了！"});

    list->setCurrentRow(1);
    rec.clear();
    rec.answer(Msg::Button::Yes);
    QString preset;
    script.next([&](QDialog &d) {
        // Read before confirming: the dialog proposes all that is outstanding, 6 less 2, which is
        // 4.00.
        preset = child<QLineEdit>(d, "Edtbctk")->text();
        click(d, "Btnok");
    });
    press(w, "TBtnShouKuan");
    EXPECT_EQ(preset, QStringLiteral("4.00"));
    // The full refund turns the return from 挂帐 to 现付, and the list stays on the same row after
    // reloading.
    EXPECT_EQ(list->currentValue(QStringLiteral("tkfs")).toString(), QStringLiteral("现付"));
    EXPECT_EQ(column(child<DBGridEh>(w, "DBGridEh2"), "tkid"), (QStringList{"TK202403040001", "TK202403050002"}));

    press(w, "TBtnPrint");
    EXPECT_EQ(w.lastForm()->text(QStringLiteral("Meo_djdh")), QStringLiteral("TH202403040001"));
    EXPECT_EQ(w.lastForm()->text(QStringLiteral("Meo_Hj")), QStringLiteral("人民币大写：陆元整"));
    EXPECT_EQ(w.lastForm()->text(QStringLiteral("Meo_tkfs")), QStringLiteral("现付"));

    QStringList searched;
    script.next([&](QDialog &d) {
        auto *box = child<QComboBox>(d, "TiaoJianCmb");
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        EXPECT_EQ(items, (QStringList{"退货单号", "退货日期", "供货商", "退款方式", "操作员", "备注"}));
        box->setCurrentIndex(box->findText(QStringLiteral("供货商")));
        child<QComboBox>(d, "Cmbtkfs")->setEditText(QStringLiteral("甲"));
        click(d, "SearchBtn");
    });
    press(w, "TBtnSearch");
    // A finance search keeps the order the rows are stored in.
    EXPECT_EQ(column(list, "thid"), (QStringList{"TH202403040001", "TH202403050001"}));
}

// The line views of both lists are wider than a small screen would like: they
// open within it, title bar and right edge included, and scroll sideways.
TEST_F(SupplierAccounts, LineViewsOpenWithinTheScreen)
{
    Tfrmghsyfk payables;
    Tfrmghsysk refunds;
    const struct {
        QDialog *list;
        const char *button;
        const char *view;
    } cases[] = {{&payables, "TBtnRkdinfo", "frmghsfk_rkinfo"}, {&refunds, "TBtnSkInfo", "frmghsysk_thinfo"}};
    for (const auto &c : cases) {
        c.list->show();
        // A fresh script per window, so that shownDialogs() holds just the one view compared
        // below.
        ModalScript script;
        QRect frame, screen;
        script.next([&](QDialog &d) {
            // The frame includes the title bar and borders, which geometry() would leave out.
            frame = d.frameGeometry();
            screen = d.screen()->availableGeometry();
        });
        press(*c.list, c.button);
        EXPECT_EQ(script.shownDialogs(), QStringList{QString::fromLatin1(c.view)});
        EXPECT_TRUE(screen.contains(frame)) << c.view;
        c.list->hide();
    }
}

// The payment dialog on a debt of the last ten-thousandths: the whole debt
// is proposed, a larger amount refused when the box is left and at the
// confirmation, and paying it exactly settles the receipt.
TEST_F(SupplierAccounts, PaymentDialogAmounts)
{
    // A later payment of 19 leaves 0.0049 of the receipt's 20.0049 unpaid.
    runQuery(db(), QStringLiteral("insert into ghsyfkinfo (fkid, fkrq, ghs, fkje, rkid) values "
                                  "('FK202403040002', '2024-03-04', '甲', 190000, 'RK202403040001')"));
    // Receipt and ghsyfyt move by the same 190000 as the inserted payment, keeping the tables in
    // step; the receipt's 190049 unpaid becomes 49.
    runQuery(db(), QStringLiteral("update rkd set yf=yf+190000, wfje=wfje-190000 where rkid='RK202403040001'"));
    runQuery(db(), QStringLiteral("update ghsyfyt set yf=yf+190000, wfje=wfje-190000"));
    expectInvariants(db(), "a debt of 0.0049");

    Tfrmghsyfk_fk d(PaymentFrom::Payables, QStringLiteral("RK202403040001"));
    EXPECT_EQ(d.origin(), PaymentFrom::Payables);
    Msg::Recorder rec;
    d.show();
    activate(d);
    auto *amount = child<QLineEdit>(d, "Edtbcfk");
    EXPECT_EQ(amount->text(), QStringLiteral("0.0049"));
    EXPECT_EQ(child<QLabel>(d, "Lblwfje")->text(), QStringLiteral("0.0049"));
    EXPECT_EQ(child<QLabel>(d, "Lblsywf")->text(), QStringLiteral("0.00"));

    // The box needs the focus first, as the check runs when the focus leaves it.
    amount->setFocus();
    // 50 ten-thousandths against a debt of 49, the smallest amount that is too much.
    amount->setText(QStringLiteral("0.005"));
    child<QLineEdit>(d, "Edtbz")->setFocus();
    EXPECT_EQ(rec.texts(), QStringList{"本次付款金额不能超过未付金额！"});
    EXPECT_TRUE(amount->hasFocus());

    rec.clear();
    click(d, "Btnok");
    // Exactly one message: the confirmation must not repeat the complaint made on leaving the box.
    EXPECT_EQ(rec.texts(), QStringList{"本次付款金额不能超过未付金额！"});
    amount->setText(QString());
    d.BtnokClick();
    amount->setText(QStringLiteral("0.0001"));
    // Calls the leave handler directly to recompute the remainder, 0.0049 less 0.0001. The list
    // was not cleared, so the empty-amount message stands at index 1.
    d.EdtbcfkExit();
    EXPECT_EQ(child<QLabel>(d, "Lblsywf")->text(), QStringLiteral("0.0048"));
    EXPECT_EQ(rec.texts().value(1), QStringLiteral("请填写本次付款金额！"));

    // Another workstation pays meanwhile: the stored amount decides.
    runQuery(db(), QStringLiteral("update rkd set yf=yf+49, wfje=0 where rkid='RK202403040001'"));
    rec.clear();
    // The box still holds 0.0001, which fits the debt the dialog loaded but not the stored zero.
    d.BtnokClick();
    EXPECT_EQ(rec.texts(), QStringList{"本次付款金额不能超过未付金额！"});
    runQuery(db(), QStringLiteral("update rkd set yf=yf-49, wfje=49 where rkid='RK202403040001'"));

    rec.clear();
    // Declining must leave the dialog open and the receipt on account.
    rec.answer(Msg::Button::No);
    amount->setText(QStringLiteral("0.0049"));
    d.BtnokClick();
    EXPECT_EQ(rec.texts(), QStringList{"本次付款【0.0049】元，剩余【0.00】元未付，是否确认？"});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(value(QStringLiteral("select fkfs from rkd where rkid='RK202403040001'")).toString(),
              QStringLiteral("挂帐"));

    rec.clear();
    rec.answer(Msg::Button::Yes);
    // The spaces around the note are trimmed before storing, as the last row read below shows.
    child<QLineEdit>(d, "Edtbz")->setText(QStringLiteral(" 尾款 "));
    d.BtnokClick();
    EXPECT_EQ(rec.texts().value(1), QStringLiteral("本次付款操作成功！"));
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.settlement().settled);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select fkfs, yf, wfje from rkd where rkid='RK202403040001'")),
              QStringList{"现付|200049|0"});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select fkid, fkje, bz from ghsyfkinfo order by id desc limit 1")),
              QStringList{"FK202403050001|49|尾款"});
    expectInvariants(db(), "settled");
}

TEST_F(SupplierAccounts, RefundDialogShowsTheReturn)
{
    Tfrmghsysk_sk d(RefundFrom::ReturnManager, QStringLiteral("TH202403040001"));
    d.show();
    QStringList shown;
    for (const char *name : {"lbltkdh", "Lbldjid", "Lblkdrq", "Lblghs", "Lblytje", "Lblyt", "Lblwtje", "Lblsywt"})
        shown << child<QLabel>(d, name)->text();
    // The refund number is already shown before anything is booked. The last label is what would
    // remain after the proposed 4.00, hence 0.00.
    EXPECT_EQ(shown,
              (QStringList{"TK202403050002", "TH202403040001", "2024-03-04", "甲", "6.00", "2.00", "4.00", "0.00"}));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("供货商给我公司退款"));
    Msg::Recorder rec;
    child<QLineEdit>(d, "Edtbctk")->setText(QStringLiteral("4.5"));
    d.BtnokClick();
    EXPECT_EQ(rec.texts(), QStringList{"本次退款金额不能超过未退金额！"});
    // Two decimal points make the text no amount at all, which brings an error icon rather than
    // the limit message.
    child<QLineEdit>(d, "Edtbctk")->setText(QStringLiteral("1.2.3"));
    d.BtnokClick();
    EXPECT_EQ(rec.texts().value(1), QStringLiteral("输入的不是货币型数据！请检查。"));
    EXPECT_EQ(rec.shown().value(1).icon, Msg::Icon::Error);
}

} // namespace ghsyfk_test
