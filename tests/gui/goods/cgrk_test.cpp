/*
 * Works through the window that records a purchase receipt, from its first line to the saved
 * document. Lines stand in rkinfo as pending while the receipt is open, entered through the
 * dialogs or inserted by the fixture's pendingLine. A payment can be confirmed for them, and
 * completion then writes the receipt, its payment, the supplier's totals and the stock, after
 * which the window moves on to the next number. Lines inserted directly need grid()->reopen()
 * before the grid shows them. Message answers and dialog steps are queued before the call that
 * needs them.
 */
#include "gui/goods/cgrk.h"
#include "gui/goods/scratchpickerform.h"
#include "gui/goods/zhifubufen.h"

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

namespace cgrk_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::child;
using zv::test::click;
using zv::test::rowsOf;

namespace
{

// The day contained in the expected numbers: RK20240603 or FK20240603 followed by a four-digit
// counter.
const QDate Today(2024, 6, 3);

// Starts without receipts or lines, so the first number of the day ends in 0001. Goods 0001 have
// 10 in stock at cost 10 and a price of 12; goods 0002 have a price of 8 and no stock entered.
class ReceiptWindow : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Set before a window exists, because the window takes its date and numbers when it opens.
        Clock::setFixed(QDateTime(Today, QTime(10, 0)));
        runQuery(db(), QStringLiteral("update baseset set gs_name='星光超市'"));
        runQuery(db(),
                 QStringLiteral("insert into ghsxx (ghsmc, pyjm, lxr, dh, yhzh) values ('甲供货商', 'JGHS', '李四', "
                                "'010', '6222')"));
        runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, pyjm, spgg, dw, jj, kcsl, cbj) values "
                                      "('0001', '可乐', 'KL', '瓶', '箱', 120000, 10, 100000)"));
        runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, pyjm, spgg, dw, jj) values "
                                      "('0002', '雪碧', 'XB', '罐', '箱', 80000)"));
    }

    // A pending line of the window's receipt, as the line dialogs leave it.
    void pendingLine(const Tfrmcgrk &w, const QString &spid, const char *jhj, qint64 sl, const char *zje)
    {
        // Takes name, specification and unit from kcxx, so an spid not found there inserts no row.
        // The discount is fixed at 10000, that is 1, which makes price and discounted price equal.
        // The total is not calculated: the caller has to pass quantity × price.
        runQuery(db(),
                 QStringLiteral("insert into rkinfo (rkid, rkid_bak, spid, spmc, spgg, dw, jhj, zk, zhdj, sl, zje) "
                                "select ?, ?, bh, spmc, spgg, dw, ?, 10000, ?, ?, ? from kcxx where bh=?"),
                 {w.documentNo(), PendingKey(w.documentNo(), LoadComputerName()), money(jhj).toDb(), money(jhj).toDb(),
                  sl, money(zje).toDb(), spid});
    }
    // The text must be a valid amount, because the optional from parse is dereferenced directly.
    static Currency money(const char *t) { return *Currency::parse(QString::fromLatin1(t)); }
    // A line is pending while its rkrq is empty; once the receipt is saved, its lines no longer
    // count here.
    int pending() const { return value(QStringLiteral("select count(*) from rkinfo where rkrq=''")).toInt(); }
};

// Picks goods 0001 through the picker and its line dialog: quantity typed, the box left.
void pickFirstGoods(ModalScript &script, const QString &quantity)
{
    // Steps are used in the order they are queued, so the picker's comes first and the line
    // dialog's second.
    script.next([](QDialog &picker) {
        auto *goods = picker.findChild<DBGridEh *>(QStringLiteral("DBGridEh1"));
        ASSERT_NE(goods, nullptr);
        goods->setCurrentRow(0);
        // The handlers are called directly, which needs the form's own type. If another dialog
        // opened, the cast gives null and the step stops.
        auto *form = dynamic_cast<ScratchPickerForm *>(&picker);
        ASSERT_NE(form, nullptr);
        form->SubMenu_SelectClick();
        form->BtnokClick();
    });
    // quantity is captured by value because the step runs after pickFirstGoods has returned, when
    // a reference to the caller's temporary would be dangling.
    script.next([quantity](QDialog &line) {
        line.activateWindow();
        // A box gets and loses focus only in an active window, and the total depends on that, so
        // the step waits for activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&line));
        auto *q = child<QLineEdit>(line, "Edtjhsl");
        q->setFocus();
        q->setText(quantity);
        click(line, "Btnok"); // leaving the box recomputes the total
    });
}

} // namespace

TEST_F(ReceiptWindow, OpensOnTheFirstNumberOfTheDay)
{
    Tfrmcgrk w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("采购入库"));
    EXPECT_EQ(child<QLabel>(w, "Lblrkdh")->text(), QStringLiteral("RK202406030001"));
    EXPECT_EQ(child<QLabel>(w, "Lblfkdh")->text(), QStringLiteral("FK202406030001"));
    // The payment number is assigned from the start, but its label stays hidden.
    EXPECT_FALSE(child<QLabel>(w, "Lblfkdh")->isVisible());
    EXPECT_EQ(child<QDateEdit>(w, "DTrkrq")->date(), Today);
    EXPECT_EQ(child<QComboBox>(w, "Cmbfkfs")->currentText(), QStringLiteral("现付"));
    EXPECT_EQ(child<QComboBox>(w, "Cmbgys")->count(), 1);
    EXPECT_EQ(w.grid()->rowCount(), 0);
    QStringList titles;
    for (const GridColumn &c : w.grid()->gridColumns())
        titles << c.title;
    EXPECT_EQ(titles, (QStringList{"商品编号", "商品名称", "商品规格", "单位", "进货单价", "折扣", "折后单价", "数量",
                                   "总金额"}));
}

TEST_F(ReceiptWindow, LinesLeftByAStoppedRunShowAgainAndFollowADateChange)
{
    // The key is the receipt number followed by the computer name. A window that opens on this
    // number finds the rows stored under it, which is how unfinished lines outlast a stopped
    // program.
    const QString key = PendingKey(QStringLiteral("RK202406030001"), LoadComputerName());
    runQuery(db(),
             QStringLiteral("insert into rkinfo (rkid, rkid_bak, spid, spmc, jhj, zk, zhdj, sl, zje) values "
                            "('RK202406030001', ?, '0001', '可乐', 120000, 10000, 120000, 2, 240000)"),
             {key});
    Tfrmcgrk w;
    w.show();
    ASSERT_EQ(w.grid()->rowCount(), 1);

    // Back-dated: new numbers for that day, the line goes with them.
    child<QDateEdit>(w, "DTrkrq")->setDate(QDate(2024, 5, 31));
    EXPECT_EQ(w.documentNo(), QStringLiteral("RK202405310001"));
    EXPECT_EQ(w.settlementNo(), QStringLiteral("FK202405310001"));
    EXPECT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rkid, rkid_bak from rkinfo")),
              QStringList{"RK202405310001|RK202405310001" + LoadComputerName()});

    // The line is paid for, printed and saved under the new number and date.
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    child<QComboBox>(w, "Cmbgys")->setEditText(QStringLiteral("甲供货商"));
    ASSERT_TRUE(w.BtnSureClick());
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rkid, rkrq from rkd")), QStringList{"RK202405310001|2024-05-31"});
    // No amount was confirmed, so the default kind 现付 pays the whole 2 × 12 = 24, under the
    // payment number of the chosen day.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select fkid, fkrq, fkje from ghsyfkinfo")),
              QStringList{"FK202405310001|2024-05-31|240000"});
    EXPECT_EQ(value(QStringLiteral("select zjjhrq from kcxx where bh='0001'")).toString(),
              QStringLiteral("2024-05-31"));
    // The next receipt keeps the chosen date.
    EXPECT_EQ(w.documentNo(), QStringLiteral("RK202405310002"));
}

// Runs one receipt through to the saved document: 3 of goods 0001 at 12, a payment of 20, a
// further line of 2 at 8, then completion.
TEST_F(ReceiptWindow, PickerLineAndPaymentDialogsThenCompletion)
{
    Tfrmcgrk w;
    w.show();
    Msg::Recorder rec;
    {
        ModalScript script;
        pickFirstGoods(script, QStringLiteral("3"));
        w.BtnAddClick();
    }
    ASSERT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select spid, jhj, sl, zhdj, zje from rkinfo")),
              QStringList{"0001|120000|3|120000|360000"});
    EXPECT_EQ(w.grid()->footerText(8), QStringLiteral("￥36.00"));

    // Part payment: 20 of 36, kind locked at 挂帐.
    QString due, rest;
    {
        ModalScript script;
        script.next([&](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("采购入库--向供货商支付部分款"));
            EXPECT_EQ(child<QLabel>(d, "Lblid")->text(), QStringLiteral("RK202406030001"));
            due = child<QLabel>(d, "Lblyingfu")->text();
            auto *amount = child<QLineEdit>(d, "Edtbenci");
            EXPECT_EQ(amount->text(), QStringLiteral("0"));
            amount->setText(QStringLiteral("20"));
            // The unpaid label follows the typing at once: 36 − 20 = 16, read before a button is
            // pressed.
            rest = child<QLabel>(d, "Lblweifu")->text();
            // Queued before the click, since the confirmation is asked and answered while click()
            // is still running.
            rec.answer(Msg::Button::Yes);
            click(d, "BtnOk");
        });
        w.SettleClick();
    }
    EXPECT_EQ(due, QStringLiteral("36.00"));
    EXPECT_EQ(rest, QStringLiteral("16.00"));
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text,
              QStringLiteral("应付金额【36.00】元，本次实付〖20〗元，还有〖16.00〗元未付，是否确认？"));
    EXPECT_EQ(w.confirmedAmount(), std::optional(money("20")));
    auto *kind = child<QComboBox>(w, "Cmbfkfs");
    EXPECT_EQ(kind->currentText(), QStringLiteral("挂帐"));
    EXPECT_FALSE(kind->isEnabled());
    EXPECT_EQ(child<QLabel>(w, "Lblyifu")->text(), QStringLiteral("20"));

    // A second line after the payment: still only 20 is paid.
    pendingLine(w, QStringLiteral("0002"), "8", 2, "16");
    w.grid()->reopen();

    // Completion: the supplier first.
    rec.clear();
    // The supplier is checked before the question about saving, so no answer is queued for these
    // two attempts.
    EXPECT_FALSE(w.BtnSureClick());
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("请选择供货商！"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
    auto *supplier = child<QComboBox>(w, "Cmbgys");
    supplier->setEditText(QStringLiteral("乙"));
    rec.clear();
    EXPECT_FALSE(w.BtnSureClick());
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("所填写的供货商不存在！"));
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("错误"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Warning);
    // The initials find the supplier when the box is left.
    supplier->setEditText(QStringLiteral("jg"));
    // jg matches the beginning of JGHS whatever the case. The exit handler is called directly
    // instead of moving the focus.
    w.CmbgysExit();
    EXPECT_EQ(supplier->currentText(), QStringLiteral("甲供货商"));
    child<QLineEdit>(w, "Edtbz")->setText(QStringLiteral("首批"));

    rec.clear();
    rec.answer(Msg::Button::Yes);
    EXPECT_TRUE(w.BtnSureClick());
    EXPECT_EQ(rec.texts(), (QStringList{"入库单：RK202406030001，保存后将不能再修改，是否确认？",
                                        "保存成功！如要查询请通过采购入库单管理查询。"}));
    // 52 payable, 20 paid and 32 owed, in ten-thousandths.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rkid, ghs, fkfs, bz, yfje, yf, wfje from rkd")),
              QStringList{"RK202406030001|甲供货商|挂帐|首批|520000|200000|320000"});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select fkid, fkje from ghsyfkinfo")), QStringList{"FK202406030001|200000"});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select bh, kcsl, cbj from kcxx order by bh")),
              (QStringList{"0001|13|104615", "0002|2|80000"})); // (36 + 10 × 10) ÷ 13

    // Ready for the next receipt: next numbers, no lines, the supplier kept.
    EXPECT_EQ(w.documentNo(), QStringLiteral("RK202406030002"));
    EXPECT_EQ(w.settlementNo(), QStringLiteral("FK202406030002"));
    EXPECT_EQ(w.grid()->rowCount(), 0);
    EXPECT_EQ(supplier->currentText(), QStringLiteral("甲供货商"));
    EXPECT_TRUE(child<QLineEdit>(w, "Edtbz")->text().isEmpty());
    EXPECT_EQ(kind->currentText(), QStringLiteral("现付"));
    // The lock set by the part payment must not carry over to the next receipt.
    EXPECT_TRUE(kind->isEnabled());
    EXPECT_FALSE(w.confirmedAmount());
}

// Uses 3 × 3.3333 = 9.9999, which two decimals would show as 10.00. The label has to give all
// four, or the amount typed as shown would be more than is due.
TEST_F(ReceiptWindow, PaymentDialogRefusesMoreThanDueAndSettlesFourDecimals)
{
    Tfrmcgrk w;
    w.show();
    pendingLine(w, QStringLiteral("0001"), "3.3333", 3, "9.9999");
    w.grid()->reopen();
    Msg::Recorder rec;
    QString shownDue, afterRefusal;
    {
        ModalScript script;
        script.next([&](QDialog &d) {
            shownDue = child<QLabel>(d, "Lblyingfu")->text();
            auto *amount = child<QLineEdit>(d, "Edtbenci");
            amount->setText(QStringLiteral("10"));
            click(d, "BtnOk"); // runs the box's exit check first
            // The refusal replaces the 10 with the amount due, so the second click pays exactly
            // 9.9999.
            afterRefusal = amount->text();
            rec.answer(Msg::Button::Yes);
            click(d, "BtnOk");
        });
        w.SettleClick();
    }
    EXPECT_EQ(shownDue, QStringLiteral("9.9999"));
    EXPECT_EQ(afterRefusal, QStringLiteral("9.9999"));
    // The refusal first, then the confirmation of the second click.
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("本次实付金额不得大于应付金额！"));
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("错误"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Error);
    // The whole amount due, typed as shown, pays it all.
    EXPECT_EQ(child<QComboBox>(w, "Cmbfkfs")->currentText(), QStringLiteral("现付"));

    // Removing the last line unlocks the kind.
    rec.clear();
    rec.answer(Msg::Button::Yes);
    w.BtnDeleteClick();
    EXPECT_EQ(rec.texts(), QStringList{"确实要删除当前入库明细商品？"});
    EXPECT_EQ(pending(), 0);
    EXPECT_TRUE(child<QComboBox>(w, "Cmbfkfs")->isEnabled());
    // A confirmed amount belongs to the lines it was confirmed for. Kept after the last one is
    // gone, it would count towards whatever is entered next.
    EXPECT_FALSE(w.confirmedAmount());
    EXPECT_EQ(child<QLabel>(w, "Lblyifu")->text(), QStringLiteral("0"));
}

// Confirms 22 of 25 and then removes the line of 5, which leaves a payment above the total.
// Neither completion nor printing may go on with it.
TEST_F(ReceiptWindow, PaymentAboveANewTotalSendsBackToTheDialog)
{
    Tfrmcgrk w;
    w.show();
    pendingLine(w, QStringLiteral("0001"), "10", 2, "20");
    pendingLine(w, QStringLiteral("0002"), "5", 1, "5");
    w.grid()->reopen();
    Msg::Recorder rec;
    {
        ModalScript script;
        script.next([&](QDialog &d) {
            child<QLineEdit>(d, "Edtbenci")->setText(QStringLiteral("22"));
            rec.answer(Msg::Button::Yes);
            click(d, "BtnOk");
        });
        w.SettleClick();
    }
    // The second line goes; 22 is now more than the 20 left.
    w.grid()->setCurrentRow(1);
    rec.clear();
    rec.answer(Msg::Button::Yes);
    w.BtnDeleteClick();
    child<QComboBox>(w, "Cmbgys")->setEditText(QStringLiteral("甲供货商"));
    rec.clear();
    QStringList dialogs;
    {
        // No step is queued, but the script still lists the dialog that opens, and that is what
        // the test compares.
        ModalScript script;
        w.BtnSureClick();
        dialogs = script.shownDialogs();
    }
    EXPECT_EQ(rec.texts(), QStringList{"部分付款金额不能大于总应付金额！"});
    EXPECT_EQ(dialogs, QStringList{"frmzhifubufen"});
    rec.clear();
    {
        ModalScript script;
        // Printing goes through the same check as completion, as the form states the paid and the
        // owed amount.
        w.BtnPrintSPClick();
        dialogs = script.shownDialogs();
    }
    EXPECT_EQ(rec.texts(), QStringList{"部分付款金额不能大于总应付金额！"});
    EXPECT_EQ(dialogs, QStringList{"frmzhifubufen"});
    EXPECT_EQ(count(QStringLiteral("rkd")), 0);
}

TEST_F(ReceiptWindow, ClosingWithEachAnswer)
{
    struct Case {
        const char *what;
        // Given in the order asked: first whether to save, then, after Yes, whether to confirm
        // that the receipt can no longer be changed.
        QList<Msg::Button> answers;
        bool closes;
        int pendingAfter;
        int receipts;
    } cases[] = {
        {"cancel keeps the window", {Msg::Button::Cancel}, false, 1, 0},
        {"no discards the lines", {Msg::Button::No}, true, 0, 0},
        {"yes, then not confirmed, stays", {Msg::Button::Yes, Msg::Button::No}, false, 1, 0},
        {"yes and confirmed saves and closes", {Msg::Button::Yes, Msg::Button::Yes}, true, 0, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The cases share one database, so lines and receipts left by the previous case are
        // removed before the next one is counted.
        runQuery(db(), QStringLiteral("delete from rkinfo"));
        runQuery(db(), QStringLiteral("delete from rkd"));
        Tfrmcgrk w;
        w.show();
        child<QComboBox>(w, "Cmbgys")->setEditText(QStringLiteral("甲供货商"));
        // The grid is not reopened, so closing has to notice a line that the grid has not yet
        // shown.
        pendingLine(w, QStringLiteral("0002"), "8", 1, "8");
        Msg::Recorder rec;
        for (Msg::Button b : k.answers)
            rec.answer(b);
        w.BtnCloseClick();
        EXPECT_EQ(w.isVisible(), !k.closes);
        EXPECT_EQ(rec.shown()[0].text, QStringLiteral("当前入库单据还未保存，是否要保存？"));
        EXPECT_EQ(rec.shown()[0].buttons, (QList<Msg::Button>{Msg::Button::Yes, Msg::Button::No, Msg::Button::Cancel}));
        EXPECT_EQ(pending(), k.pendingAfter);
        EXPECT_EQ(count(QStringLiteral("rkd")), k.receipts);
        // For the cases that stay open: with the lines gone there is nothing to ask about, and the
        // window has to close at once.
        if (w.isVisible()) {
            runQuery(db(), QStringLiteral("delete from rkinfo"));
            w.BtnCloseClick();
            EXPECT_FALSE(w.isVisible());
        }
    }
}

// A save that breaks halfway must leave everything as it was: the same number, the line still
// pending, the stock still 10 and no receipt.
TEST_F(ReceiptWindow, AFailedSaveKeepsTheWindowItsNumberAndLines)
{
    Tfrmcgrk w;
    w.show();
    child<QComboBox>(w, "Cmbgys")->setEditText(QStringLiteral("甲供货商"));
    pendingLine(w, QStringLiteral("0001"), "12", 2, "24");
    w.grid()->reopen();
    // The supplier has no row in ghsyfyt yet, so saving has to insert one, and the trigger makes
    // it fail there.
    execSql(db(), QStringLiteral("create temp trigger inject before insert on main.ghsyfyt begin "
                                 "select raise(abort, 'disk full'); end"));
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes); // save?
    rec.answer(Msg::Button::Yes); // confirmed
    w.BtnCloseClick();
    // Dropped ahead of the first ASSERT, which could end the test early, and in time for the
    // second save, which has to succeed.
    execSql(db(), QStringLiteral("drop trigger temp.inject"));
    EXPECT_TRUE(w.isVisible());
    // The offer to save, the confirmation and then the error; the third has no queued answer.
    ASSERT_EQ(rec.shown().size(), 3);
    EXPECT_TRUE(rec.shown()[2].text.contains(QLatin1String("disk full")));
    EXPECT_EQ(rec.shown()[2].icon, Msg::Icon::Error);
    EXPECT_EQ(w.documentNo(), QStringLiteral("RK202406030001"));
    EXPECT_EQ(w.grid()->rowCount(), 1);
    EXPECT_EQ(pending(), 1);
    EXPECT_EQ(count(QStringLiteral("rkd")), 0);
    EXPECT_EQ(value(QStringLiteral("select kcsl from kcxx where bh='0001'")).toInt(), 10);

    // Completed now, the window moves on.
    rec.clear();
    rec.answer(Msg::Button::Yes);
    EXPECT_TRUE(w.BtnSureClick());
    EXPECT_EQ(w.documentNo(), QStringLiteral("RK202406030002"));
}

TEST_F(ReceiptWindow, PrintedBeforeSavingReadsBack)
{
    Tfrmcgrk w;
    w.show();
    Msg::Recorder rec;
    rec.clear();
    w.BtnPrintSPClick();
    EXPECT_EQ(rec.texts(), QStringList{"没有要打印的入库明细数据！"});

    // Neither line is shown in the grid before printing, yet the form must hold both: 50 + 71.25 =
    // 121.25, and 4 + 10 = 14 pieces.
    pendingLine(w, QStringLiteral("0001"), "12.5", 4, "50");
    pendingLine(w, QStringLiteral("0002"), "7.125", 10, "71.25");
    child<QComboBox>(w, "Cmbgys")->setEditText(QStringLiteral("甲供货商"));
    child<QComboBox>(w, "Cmbfkfs")->setCurrentText(QStringLiteral("挂帐"));
    // The outer spaces are dropped, while the angle brackets must be printed as text and not be
    // taken for markup.
    child<QLineEdit>(w, "Edtbz")->setText(QStringLiteral(" 月初<进货> "));
    rec.clear();
    QStringList dialogs;
    {
        ModalScript script;
        w.BtnPrintSPClick();
        dialogs = script.shownDialogs();
    }
    EXPECT_TRUE(rec.texts().isEmpty());
    EXPECT_EQ(dialogs, QStringList{"ReportPreview"});
    ASSERT_TRUE(w.lastForm());
    const ReportTemplate &f = *w.lastForm();
    // With the kind 挂帐 and no confirmed payment, 0.00 is printed as paid and the whole total as
    // owed.
    const QList<std::pair<const char *, QString>> expected = {
        {"Meo_Name", "星光超市"},
        {"Meo_Ghs", "甲供货商"},
        {"Meo_Rkdh", "RK202406030001"},
        {"Meo_Hj", "壹佰贰拾壹元贰角伍分"},
        {"Meo_Bz", "月初<进货>"},
        {"Meo_fkfs", "挂帐"},
        {"Meo_czy", "系统管理员"},
        {"Meo_yfje", "121.25"},
        {"Meo_yf", "0.00"},
        {"Meo_wfje", "121.25"},
        {"Meo_sumsl", "14"},
        {"Meo_sumzje", "121.25"},
        {"Meo_PrintTime", "2024-06-03 10:00:00"},
    };
    for (const auto &[name, text] : expected)
        EXPECT_EQ(f.text(QString::fromLatin1(name)), text) << name;
    // The page shows two decimals, so the price 7.125 is looked for as 7.13 while its line total
    // stays 71.25.
    const QString page = f.document()->toPlainText();
    for (const char *t :
         {"采购入库单", "入库单号：RK202406030001", "可乐", "12.50", "7.13", "71.25", "合    计", "应付金额：121.25"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(t))) << t;
    // Nothing was saved by printing.
    EXPECT_EQ(count(QStringLiteral("rkd")), 0);
    // Both lines are still pending, so the receipt can be changed or completed after printing.
    EXPECT_EQ(pending(), 2);
}

// Confirms 30 of 30 and then adds a line of 4. The payment stays at 30, so 4 of the new total of
// 34 is owed and the kind becomes 挂帐, on the form and in the window.
TEST_F(ReceiptWindow, PrintedSettlementFollowsTheConfirmedAmount)
{
    Tfrmcgrk w;
    w.show();
    pendingLine(w, QStringLiteral("0001"), "10", 3, "30");
    w.grid()->reopen();
    Msg::Recorder rec;
    {
        ModalScript script;
        script.next([&](QDialog &d) {
            child<QLineEdit>(d, "Edtbenci")->setText(QStringLiteral("30"));
            rec.answer(Msg::Button::Yes);
            click(d, "BtnOk");
        });
        w.SettleClick();
    }
    pendingLine(w, QStringLiteral("0002"), "4", 1, "4");
    {
        ModalScript script;
        w.BtnPrintSPClick();
    }
    ASSERT_TRUE(w.lastForm());
    EXPECT_EQ(w.lastForm()->text(QStringLiteral("Meo_fkfs")), QStringLiteral("挂帐"));
    EXPECT_EQ(w.lastForm()->text(QStringLiteral("Meo_yf")), QStringLiteral("30.00"));
    EXPECT_EQ(w.lastForm()->text(QStringLiteral("Meo_wfje")), QStringLiteral("4.00"));
    EXPECT_EQ(child<QComboBox>(w, "Cmbfkfs")->currentText(), QStringLiteral("挂帐"));
}

// Covers what can be changed without leaving the window: an existing line, the goods catalogue and
// the suppliers.
TEST_F(ReceiptWindow, LineEditedNewGoodsAndANewSupplierFromTheWindow)
{
    Tfrmcgrk w;
    w.show();
    pendingLine(w, QStringLiteral("0001"), "12", 2, "24");
    w.grid()->reopen();
    Msg::Recorder rec;
    {
        // The line dialog opens on the line; a new quantity recomputes its total.
        ModalScript script;
        QString caption, price;
        script.next([&](QDialog &d) {
            caption = d.windowTitle();
            price = child<QLineEdit>(d, "Edtjhjg")->text();
            // Without an active window the quantity box would not notice being left, and the total
            // could stay at 24.
            d.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            auto *q = child<QLineEdit>(d, "Edtjhsl");
            q->setFocus();
            q->setText(QStringLiteral("5"));
            click(d, "Btnok");
        });
        w.BtnEditClick();
        EXPECT_EQ(caption, QStringLiteral("修改入库商品明细"));
        EXPECT_EQ(price, QStringLiteral("12"));
    }
    // 5 × 12 = 60 replaces the earlier 24.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select sl, zje from rkinfo")), QStringList{"5|600000"});
    EXPECT_EQ(w.grid()->footerText(8), QStringLiteral("￥60.00"));

    {
        // A goods item not in the catalogue yet, received in the same step.
        ModalScript script;
        script.next([&](QDialog &d) {
            // Number and name are enough to save; the other boxes keep the values the dialog
            // opened with.
            child<QLineEdit>(d, "Edtspbh")->setText(QStringLiteral("0003"));
            child<QLineEdit>(d, "Edtspmc")->setText(QStringLiteral("芬达"));
            click(d, "BtnSave");
        });
        w.BtnNewClick();
    }
    EXPECT_EQ(w.grid()->rowCount(), 2);
    // The goods item now exists, but its line is pending, and stock moves only when the receipt is
    // completed.
    EXPECT_EQ(value(QStringLiteral("select kcsl from kcxx where bh='0003'")).toInt(), 0);

    {
        // A supplier added from the window is offered at once.
        ModalScript script;
        script.next([&](QDialog &d) {
            child<QLineEdit>(d, "Edtkhmc")->setText(QStringLiteral("乙供货商"));
            // BtnSave stores the supplier and BtnExit ends the dialog. The supplier box must then
            // list the new name without the window being reopened.
            click(d, "BtnSave");
            click(d, "BtnExit");
        });
        w.BtnAddghsClick();
    }
    auto *supplier = child<QComboBox>(w, "Cmbgys");
    EXPECT_EQ(supplier->count(), 2);
    EXPECT_EQ(supplier->itemText(1), QStringLiteral("乙供货商"));
}

} // namespace cgrk_test
