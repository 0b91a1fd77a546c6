/*
 * Drives the purchase return window against a test database with a fixed clock, and checks both
 * the messages it shows and the rows it leaves. Lines of an unsaved return sit in thinfo; a
 * confirmed save writes a thd header, takes the quantities off the stock tables and, for a return
 * on account, posts to ghsyfyt. A recorder answers the message boxes and a modal script acts
 * inside the dialogs, so both must be ready before the click that needs them. Amounts are stored
 * as 10000 times the shown value: 4.5 is 45000.
 */
#include "gui/goods/cgth.h"
#include "gui/goods/scratchpickerform.h"

#include "core/util/clock.h"
#include "core/util/numbers.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/report.h"
#include "widgettest.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

namespace cgth_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::child;
using zv::test::click;
using zv::test::rowsOf;

namespace
{

// Document numbers are built from this date, as in TH202406030001, so a change here changes the
// numbers expected in the tests.
const QDate Today(2024, 6, 3);

class ReturnWindow : public zv::test::DbTest
{
protected:
    // The shop name set here comes back at the head of the printed form. Only one supplier is
    // inserted, so another name typed into the supplier box counts as unknown.
    void SetUp() override
    {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(Today, QTime(18, 0)));
        runQuery(db(), QStringLiteral("update baseset set gs_name='星光超市'"));
        runQuery(db(), QStringLiteral("insert into ghsxx (ghsmc, pyjm) values ('甲供货商', 'JGHS')"));
    }
    // The quantity is held in two tables and a save has to lower both, so both start at 6. Without
    // these rows the window refuses to add goods at all.
    void receivedGoods()
    {
        runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, spgg, dw, kcsl, cbj) values "
                                      "('0001', '可乐', '瓶', '箱', 6, 45000)"));
        runQuery(db(), QStringLiteral("insert into sprkinfo (spid, spmc, spgg, dw, rksl) values "
                                      "('0001', '可乐', '瓶', '箱', 6)"));
    }
    // Puts a line into the open return without going through the dialogs. The window must exist
    // already, because the row is keyed by its document number together with this computer's name.
    // No stock check happens here, so a test can enter more than is in stock.
    void pendingLine(const Tfrmcgth &w, const char *dj, qint64 sl, const char *zje)
    {
        runQuery(db(),
                 QStringLiteral("insert into thinfo (thid, thid_bak, spid, spmc, spgg, dw, dj, zk, zhdj, sl, zje) "
                                "values (?, ?, '0001', '可乐', '瓶', '箱', ?, 10000, ?, ?, ?)"),
                 {w.documentNo(), PendingKey(w.documentNo(), LoadComputerName()), money(dj).toDb(), money(dj).toDb(),
                  sl, money(zje).toDb()});
        // The row went in behind the window's back; the grid shows it only after reading again.
        w.grid()->reopen();
    }
    // The text must be a valid amount, since the parse result is used without a check.
    static Currency money(const char *t) { return *Currency::parse(QString::fromLatin1(t)); }
};

} // namespace

TEST_F(ReturnWindow, NothingToReturnBeforeAnyReceipt)
{
    Tfrmcgth w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("采购退货"));
    EXPECT_EQ(child<QLabel>(w, "Lblthdh")->text(), QStringLiteral("TH202406030001"));
    EXPECT_EQ(child<QLabel>(w, "Lbltkdh")->text(), QStringLiteral("TK202406030001"));
    EXPECT_EQ(child<QComboBox>(w, "Cmbtkfs")->currentText(), QStringLiteral("现付"));
    EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("BtnNew")), nullptr);
    Msg::Recorder rec;
    // No step is queued: the script only proves that no dialog was opened after the message.
    ModalScript script;
    w.BtnAddClick();
    EXPECT_EQ(rec.texts(), QStringList{"还没有采购的有商品，不能进行退货。"});
    EXPECT_TRUE(script.shownDialogs().isEmpty());
}

TEST_F(ReturnWindow, PickedThroughThePickerAndSavedWithoutSupplier)
{
    receivedGoods();
    Tfrmcgth w;
    w.show();
    {
        ModalScript script;
        // Steps run in the order they are queued, first the picker and then the quantity dialog. A
        // failed ASSERT leaves only the step it stands in, not the whole test, so the row checks
        // after the click still run.
        script.next([](QDialog &picker) {
            auto *form = dynamic_cast<ScratchPickerForm *>(&picker);
            ASSERT_NE(form, nullptr);
            form->goodsGrid()->setCurrentRow(0);
            form->SubMenu_SelectClick();
            form->BtnokClick();
        });
        script.next([](QDialog &line) {
            // Focus only takes effect in an active window, so the dialog is activated before the
            // quantity box gets it.
            line.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&line));
            EXPECT_EQ(child<QLabel>(line, "Lblkcsl")->text(), QStringLiteral("6"));
            EXPECT_EQ(child<QLineEdit>(line, "Edtthjg")->text(), QStringLiteral("4.5"));
            auto *q = child<QLineEdit>(line, "Edtthsl");
            q->setFocus();
            q->setText(QStringLiteral("2"));
            click(line, "Btnok");
        });
        w.BtnAddClick();
    }
    ASSERT_EQ(w.grid()->rowCount(), 1);
    // The price comes from the stock row's cost: 2 x 4.5 = 9, stored as 90000.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select spid, dj, sl, zje from thinfo")), QStringList{"0001|45000|2|90000"});

    // Owed by no supplier: refused, and only a refund at once is left.
    auto *kind = child<QComboBox>(w, "Cmbtkfs");
    kind->setCurrentText(QStringLiteral("挂帐"));
    Msg::Recorder rec;
    EXPECT_FALSE(w.BtnSureClick());
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("没有选择退货的供货商，不能挂帐！"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Warning);
    // The refusal also puts the refund kind back, so the next save can go through without another
    // choice.
    EXPECT_EQ(kind->currentText(), QStringLiteral("现付"));

    rec.clear();
    rec.answer(Msg::Button::Yes);
    EXPECT_TRUE(w.BtnSureClick());
    EXPECT_EQ(rec.texts(), (QStringList{"采购退货单：TH202406030001，保存后将不能再修改，是否确认？",
                                        "保存成功！如要查询请通过采购退货单管理查询。"}));
    // With an immediate refund the whole 90000 counts as refunded and nothing stays open. The
    // supplier is stored empty.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select thid, ghs, tkfs, ytje, yt, wtje from thd")),
              QStringList{"TH202406030001||现付|90000|90000|0"});
    // Both tables fall from 6 to 4 while the cost stays as it was. Each holds a single row, so the
    // join without a condition gives one line.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select k.kcsl, s.rksl, k.cbj from kcxx k, sprkinfo s")),
              QStringList{"4|4|45000"});
    EXPECT_EQ(count(QStringLiteral("ghsyfyt")), 0);
    // A save leaves the window ready for the next return, with the number moved on by one and an
    // empty grid.
    EXPECT_EQ(w.documentNo(), QStringLiteral("TH202406030002"));
    EXPECT_EQ(w.grid()->rowCount(), 0);
}

TEST_F(ReturnWindow, PartRefundToASupplierAndTheSupplierBoxEmptiedAfterwards)
{
    receivedGoods();
    Tfrmcgth w;
    w.show();
    pendingLine(w, "5", 3, "15");
    auto *supplier = child<QComboBox>(w, "Cmbgys");
    supplier->setEditText(QStringLiteral("丙"));
    Msg::Recorder rec;
    EXPECT_FALSE(w.BtnSureClick());
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("没有该供货商，请在下拉列表中选取！"));
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提醒"));
    supplier->setEditText(QStringLiteral("甲供货商"));
    {
        ModalScript script;
        // The dialog works out the rest as the amount is typed: 15.00 due less 5.5 now leaves
        // 9.50.
        script.next([&](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("采购退货--供货商部分退款"));
            EXPECT_EQ(child<QLabel>(d, "Lblyingtui")->text(), QStringLiteral("15.00"));
            child<QLineEdit>(d, "Edtbenci")->setText(QStringLiteral("5.5"));
            EXPECT_EQ(child<QLabel>(d, "Lblweitui")->text(), QStringLiteral("9.50"));
            // The answer is queued inside the step, ahead of the confirmation that the button
            // brings up.
            rec.answer(Msg::Button::Yes);
            click(d, "BtnOk");
        });
        w.SettleClick();
    }
    // A part refund leaves a balance, so settling has switched the refund kind to on account by
    // itself.
    EXPECT_EQ(child<QComboBox>(w, "Cmbtkfs")->currentText(), QStringLiteral("挂帐"));
    rec.clear();
    rec.answer(Msg::Button::Yes);
    EXPECT_TRUE(w.BtnSureClick());
    // The header, the refund record and the supplier's account must agree: 55000 refunded plus
    // 95000 open makes 150000.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select ghs, tkfs, ytje, yt, wtje from thd")),
              QStringList{"甲供货商|挂帐|150000|55000|95000"});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select tkid, tkje, djid from ghsytkinfo")),
              QStringList{"TK202406030001|55000|TH202406030001"});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select ghs, ytje, yt, wtje from ghsyfyt")),
              QStringList{"甲供货商|150000|55000|95000"});
    EXPECT_TRUE(supplier->currentText().isEmpty());
    EXPECT_TRUE(child<QComboBox>(w, "Cmbtkfs")->isEnabled());
}

TEST_F(ReturnWindow, MoreThanTheStockIsRefusedAtTheSave)
{
    receivedGoods();
    Tfrmcgth w;
    w.show();
    // Either line alone fits the stock of 6. Only their sum, 4 + 3 = 7, exceeds it, so the check
    // has to add up the lines of the same goods.
    pendingLine(w, "4.5", 4, "18");
    pendingLine(w, "4.5", 3, "13.5");
    Msg::Recorder rec;
    EXPECT_FALSE(w.BtnSureClick());
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text,
              QStringLiteral("商品〖0001〗可乐的退货数量7大于当前库存数量6，不能保存！请修改退货数量。"));
    // The refusal comes before anything is written: no header, and the received quantity is
    // untouched.
    EXPECT_EQ(count(QStringLiteral("thd")), 0);
    EXPECT_EQ(value(QStringLiteral("select rksl from sprkinfo")).toInt(), 6);

    // Removing the last lines empties the supplier box too.
    child<QComboBox>(w, "Cmbgys")->setEditText(QStringLiteral("甲供货商"));
    rec.clear();
    rec.answer(Msg::Button::Yes);
    w.DeleteAllClick();
    EXPECT_EQ(rec.texts(), QStringList{"确实要删除所有明细商品？"});
    EXPECT_EQ(w.grid()->rowCount(), 0);
    EXPECT_TRUE(child<QComboBox>(w, "Cmbgys")->currentText().isEmpty());
}

TEST_F(ReturnWindow, PrintedFormAndClosingWithoutSaving)
{
    receivedGoods();
    Tfrmcgth w;
    w.show();
    pendingLine(w, "4.5", 2, "9");
    child<QComboBox>(w, "Cmbgys")->setEditText(QStringLiteral("甲供货商"));
    child<QComboBox>(w, "Cmbtkfs")->setCurrentText(QStringLiteral("挂帐"));
    child<QLineEdit>(w, "Edtbz")->setText(QStringLiteral("破损"));
    Msg::Recorder rec;
    {
        ModalScript script;
        w.BtnPrintSPClick();
        EXPECT_EQ(script.shownDialogs(), QStringList{"ReportPreview"});
    }
    ASSERT_TRUE(w.lastForm());
    const ReportTemplate &f = *w.lastForm();
    // On account with no settlement entered, the full 9.00 stays open and 0.00 is refunded. The
    // total is 2 x 4.5, printed in Chinese capitals.
    const QList<std::pair<const char *, QString>> expected = {
        {"Meo_Name", "星光超市"}, {"Meo_Ghs", "甲供货商"}, {"Meo_Thdh", "TH202406030001"},
        {"Meo_Hj", "玖元整"},     {"Meo_Bz", "破损"},      {"Meo_tkfs", "挂帐"},
        {"Meo_ytje", "9.00"},     {"Meo_yt", "0.00"},      {"Meo_wtje", "9.00"},
    };
    for (const auto &[name, text] : expected)
        EXPECT_EQ(f.text(QString::fromLatin1(name)), text) << name;
    const QString page = f.document()->toPlainText();
    for (const char *t : {"采购退货单", "退货单号：TH202406030001", "退款方式：挂帐", "可乐", "4.50"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(t))) << t;

    // Answering No closes the window and also discards the pending lines, so none are left in
    // thinfo.
    rec.answer(Msg::Button::No);
    w.BtnCloseClick();
    EXPECT_EQ(rec.texts(), QStringList{"当前采购退货单据还未保存，是否要保存？"});
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(count(QStringLiteral("thinfo")), 0);
}

TEST_F(ReturnWindow, LineEditedWithinTheStock)
{
    receivedGoods();
    Tfrmcgth w;
    w.show();
    pendingLine(w, "4.5", 2, "9");
    Msg::Recorder rec;
    ModalScript script;
    QString caption, stock;
    script.next([&](QDialog &d) {
        caption = d.windowTitle();
        stock = child<QLabel>(d, "Lblkcsl")->text();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto *q = child<QLineEdit>(d, "Edtthsl");
        q->setFocus();
        q->setText(QStringLiteral("3"));
        click(d, "Btnok");
    });
    w.BtnEditClick();
    EXPECT_EQ(caption, QStringLiteral("修改退货商品信息"));
    // The stock shown is the full 6 although the line already holds 2: pending lines do not reduce
    // it.
    EXPECT_EQ(stock, QStringLiteral("6"));
    // The amount is worked out again from the new quantity: 3 x 4.5 = 13.5, stored as 135000.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select sl, zje from thinfo")), QStringList{"3|135000"});
    EXPECT_EQ(w.grid()->footerText(7), QStringLiteral("3"));
}

} // namespace cgth_test
