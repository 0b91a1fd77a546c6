/*
 * Drives the receipt manager and the return manager windows over a database the fixture fills with
 * three receipts, then checks grids, messages, dialogs, printed forms and stored rows. A test
 * opens a window, selects a document in DBGridEh1 and presses a toolbar button or triggers a menu
 * action; DBGridEh2 follows with that document's lines. Answers for Msg::Recorder and steps for
 * ModalScript have to be queued before the press that uses them, because the dialogs run to their
 * end inside it. Amounts and costs are stored as whole ten-thousandths, so 512345 in a row means
 * 51.2345.
 */
#include "gui/goods/cgrk_manage.h"
#include "gui/goods/cgth_manage.h"

#include "../../core/goods/storeddocs.h"
#include "core/util/capitals.h"
#include "core/util/clock.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "goodswindowtest.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace cgrk_manage_test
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

// Books the same three receipts before each test. The totals, costs and row order expected below
// come from these figures, so changing one price or quantity here changes the expectations of
// several tests.
class Managers : public zv::test::DbTest
{
protected:
    // Stock builds up in booking order. Goods 001 start with 10 at 3, take 10 at 5 and then 1 at
    // 0.0049, which gives 21 at 80.0049 ÷ 21 = 3.8098. Goods 002 start with 4 at 2.5, take 2 at
    // 2.5 and 3 at 1.3333, which gives 9 at 18.9999 ÷ 9 = 2.1111.
    void SetUp() override
    {
        DbTest::SetUp();
        // With the clock fixed, the numbers of new payments and the printed time are predictable,
        // whatever day the tests run.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        runQuery(db(), QStringLiteral("update baseset set gs_name='好又多超市'"));
        addSupplier(db(), QStringLiteral("甲"));
        addSupplier(db(), QStringLiteral("乙"));
        addGoods(db(), QStringLiteral("001"), QStringLiteral("可乐"), 10, money("3"));
        addGoods(db(), QStringLiteral("002"), QStringLiteral("雪碧"), 4, money("2.5"));
        // The empty paid amount does not mean unpaid: the kind 现付 settles the full 5, which the
        // deletion test finds again as 50000 paid to 甲.
        book(QStringLiteral("RK202403010001"), QStringLiteral("2024-03-01"), QStringLiteral("甲"),
             QStringLiteral("现付"), {}, {{QStringLiteral("002"), 2, money("2.5"), money("5")}});
        // The receipt most tests act on. Its four-decimal amounts tell a rounded display from the
        // stored value: 53.9999 prints as 54.00, and 53.9999 − 1.2345 leaves 52.7654 owed.
        book(QStringLiteral("RK202403040001"), QStringLiteral("2024-03-04"), QStringLiteral("乙"),
             QStringLiteral("挂帐"), money("1.2345"),
             {{QStringLiteral("001"), 10, money("5"), money("50")},
              {QStringLiteral("002"), 3, money("1.3333"), money("3.9999")}});
        // Too small to show in two decimals. The three receipts add up to 59.0048 and the list
        // reads ￥59.00, yet these 49 ten-thousandths must still appear in what is owed to 甲.
        book(QStringLiteral("RK202403050001"), QStringLiteral("2024-03-05"), QStringLiteral("甲"),
             QStringLiteral("挂帐"), {}, {{QStringLiteral("001"), 1, money("0.0049"), money("0.0049")}});
    }
    void book(const QString &number, const QString &date, const QString &ghs, const QString &kind, Currency paid,
              QList<LineSpec> lines)
    {
        DocumentSpec d;
        d.number = number;
        d.date = date;
        d.ghs = ghs;
        d.kind = kind;
        d.paid = paid;
        // The remark ends with the last digit of the number. The numbers booked in these tests all
        // end in 1, hence 备注1 on the printed receipt.
        d.bz = QStringLiteral("备注") + number.right(1);
        d.lines = std::move(lines);
        bookDocument(db(), d);
    }
    // Finds an action by object name inside PopupMenu2, so a test can trigger it without opening
    // the menu. The fatal ASSERT macros need a function that returns void, so EXPECT_NE reports a
    // null menu and the conditional keeps it from being dereferenced.
    static QAction *menuItem(QWidget &w, const char *name)
    {
        auto *menu = w.findChild<QMenu *>(QStringLiteral("PopupMenu2"));
        EXPECT_NE(menu, nullptr);
        return menu ? menu->findChild<QAction *>(QString::fromLatin1(name)) : nullptr;
    }
    // Adds an operator, sets the listed rights columns to 1 and logs in. A column name cannot be a
    // bound parameter, so it goes into the statement text and must be a real column of operator.
    void clerk(const QStringList &rights)
    {
        runQuery(db(), QStringLiteral("insert into operator (czy, pass) values ('Clerk', '')"));
        for (const QString &r : rights)
            runQuery(db(), QStringLiteral("update operator set %1=1 where czy='Clerk'").arg(r));
        loginAs(QStringLiteral("Clerk"));
    }
};

} // namespace

// Checks the opening state and that the lines follow the selection. The newest receipt is current
// at first, so the lines grid holds only goods 001 until row 1 is chosen.
TEST_F(Managers, ReceiptsNewestFirstWithTheLinesOfTheCurrentOne)
{
    Tfrmcgrk_manage w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("采购入库单管理"));
    EXPECT_EQ(toolbar(w), (QStringList{"TBtnFukuan", "TBtnFukuan_history", "TBtnDelete", "TBtnSearch", "TBtnRefresh",
                                       "TBtnExport", "TBtnPrint", "TBtnClose"}));
    EXPECT_EQ(child<QToolButton>(w, "TBtnDelete")->text(), QStringLiteral("删除单据(&D)"));
    DBGridEh *list = child<DBGridEh>(w, "DBGridEh1");
    DBGridEh *lines = child<DBGridEh>(w, "DBGridEh2");
    // The row numbers used in these tests rest on this order: 0 is the receipt of 5 March, 1 that
    // of 4 March and 2 that of 1 March.
    EXPECT_EQ(column(list, "rkid"), (QStringList{"RK202403050001", "RK202403040001", "RK202403010001"}));
    EXPECT_EQ(list->footerText(0), QStringLiteral("单据合计："));
    EXPECT_EQ(list->footerText(1), QStringLiteral("3"));
    EXPECT_EQ(list->footerText(4), QStringLiteral("￥59.00"));
    EXPECT_EQ(column(lines, "spid"), QStringList{"001"});

    list->setCurrentRow(1);
    EXPECT_EQ(column(lines, "spid"), (QStringList{"001", "002"}));
    EXPECT_EQ(lines->footerText(0), QStringLiteral("商品合计："));
    EXPECT_EQ(lines->footerText(1), QStringLiteral("2"));
    EXPECT_EQ(lines->footerText(8), QStringLiteral("13"));
    EXPECT_EQ(lines->cellText(1, 7), QStringLiteral("￥1.33"));

    // The barcode title of the lines does not sort; the others do.
    lines->horizontalHeader()->sectionClicked(10);
    EXPECT_EQ(lines->sortedColumn(), -1);
    // Unsorted, the lines read 001, 002, so the reversed order shows that this title did sort.
    lines->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(column(lines, "spid"), (QStringList{"002", "001"}));
}

// Deleting from the manager asks first, then reverses the receipt and the
// list stands on its neighbour with that one's lines.
TEST_F(Managers, DeletionFromTheManager)
{
    Tfrmcgrk_manage w;
    w.show();
    DBGridEh *list = child<DBGridEh>(w, "DBGridEh1");
    list->setCurrentRow(1);
    {
        // This recorder ends with the block, so the messages of the refused attempt are not mixed
        // with those of the second one.
        Msg::Recorder rec;
        rec.answer(Msg::Button::No);
        press(w, "TBtnDelete");
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, QStringLiteral("如删除本入库单，将会一并删除与本单据相关联的付款记录，\n\n"
                                                      "确实要删除入库单【RK202403040001】吗？"));
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Question);
        EXPECT_EQ(rec.shown()[0].defaultButton, Msg::Button::Yes);
        // Answering No must leave all three receipts stored.
        EXPECT_EQ(count(QStringLiteral("rkd")), 3);
    }
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    // The reversal takes the receipt's value out of the stock. For goods 002 that is (9 × 2.1111 −
    // 3.9999) ÷ 6 = 2.5, the cost they had before this receipt.
    press(w, "TBtnDelete");
    // Text 0 is the question again and text 1 the result. value(1) gives an empty string if no
    // second message came, so the check fails instead of reading past the list.
    EXPECT_EQ(rec.texts().value(1), QStringLiteral("采购入库单据删除成功！"));
    EXPECT_EQ(column(list, "rkid"), (QStringList{"RK202403050001", "RK202403010001"}));
    // The row number stays 1 although its receipt is gone: the one of 1 March has moved up into
    // that place.
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(column(child<DBGridEh>(w, "DBGridEh2"), "rkid"), QStringList{"RK202403010001"});

    // 001: 10 at 3, then 10 at 5 (cost 4), then 1 at 0.0049: (21 × 3.8098 − 50) ÷ 11 = 2.7278 exactly.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select bh, kcsl, cbj from kcxx order by ID")),
              (QStringList{"001|11|27278", "002|6|25000"}));
    // The 1.2345 paid on the deleted receipt goes with it; the payment of 5 to 甲 remains.
    EXPECT_EQ(count(QStringLiteral("ghsyfkinfo")), 1);
    // 甲 stands at 5.0049 with 5 paid, which leaves 0.0049. 乙 keeps its row, set to zeros.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select ghs, yfje, yf, wfje from ghsyfyt order by id")),
              (QStringList{"甲|50049|50000|49", "乙|0|0|0"}));
    // One log row is expected in total, so neither the bookings of SetUp nor the deletion answered
    // with No may have written any.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rzsx from rzinfo")),
              QStringList{QStringLiteral("删除采购入库单，删除的入库单号：RK202403040001")});
    expectInvariants(db(), "after the deletion");
}

// Covers a clerk without the rights, a receipt already paid and an empty list. In all three cases
// the buttons answer with a message and open no dialog.
TEST_F(Managers, RefusalsAndEmptyList)
{
    {
        // The single right spgl_spcgrkmanage does not cover payment or deletion.
        clerk({QStringLiteral("spgl_spcgrkmanage")});
        Tfrmcgrk_manage w;
        w.show();
        Msg::Recorder rec;
        ModalScript script;
        press(w, "TBtnFukuan");
        press(w, "TBtnDelete");
        EXPECT_EQ(rec.texts(), (QStringList{"对不起，您没有这个权限！", "对不起，您没有这个权限！"}));
        EXPECT_TRUE(script.shownDialogs().isEmpty());
        EXPECT_EQ(count(QStringLiteral("rkd")), 3);
    }
    // From here on an operator with the rights is needed, or the refusal tested above would hide
    // the other messages.
    loginAs(texts::Administrator);
    Tfrmcgrk_manage w;
    w.show();
    {
        Msg::Recorder rec;
        ModalScript script;
        child<DBGridEh>(w, "DBGridEh1")->setCurrentRow(2); // paid at once
        press(w, "TBtnFukuan");
        EXPECT_EQ(rec.texts(), QStringList{"该笔入库单已经付过款了！"});
        EXPECT_TRUE(script.shownDialogs().isEmpty());
    }
    // The rows are removed directly in the database, so the window has to be refreshed before its
    // list is empty too.
    runQuery(db(), QStringLiteral("delete from rkd"));
    press(w, "TBtnRefresh");
    Msg::Recorder rec;
    ModalScript script;
    press(w, "TBtnFukuan");
    press(w, "TBtnFukuan_history");
    press(w, "TBtnDelete");
    menuItem(w, "cgrkmanage_print")->trigger();
    menuItem(w, "cgrkmanage_printall")->trigger();
    press(w, "TBtnExport");
    // The texts come in the order of the presses, so index 2 below belongs to TBtnDelete.
    EXPECT_EQ(rec.texts(), (QStringList{"表格内没有要付款的入库单数据！", "没有采购入库单据！",
                                        "没有要删除的入库单据！", "表格内没有要打印的入库单数据！",
                                        "表格内没有要打印的入库单数据！", "表格内没有要导出的数据！"}));
    EXPECT_EQ(rec.shown()[2].caption, QStringLiteral("提醒"));
    EXPECT_TRUE(script.shownDialogs().isEmpty());
}

// A payment from the manager: the dialog shows the receipt as stored and
// proposes the whole debt; the receipt's row shows the new amounts; the
// history lists its payments.
TEST_F(Managers, PaymentAndHistoryFromTheManager)
{
    Tfrmcgrk_manage w;
    w.show();
    DBGridEh *list = child<DBGridEh>(w, "DBGridEh1");
    list->setCurrentRow(1);
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    ModalScript script;
    QStringList shown;
    // This step runs inside the press further down, while the dialog is open. What it reads is
    // kept in shown and compared once the dialog has closed.
    script.next([&](QDialog &d) {
        for (const char *name : {"lblfkdh", "Lblrkdh", "Lblrkrq", "Lblghs", "Lblyfje", "Lblyf", "Lblwfje", "Lblsywf"})
            shown << child<QLabel>(d, name)->text();
        shown << child<QLineEdit>(d, "Edtbcfk")->text();
        child<QLineEdit>(d, "Edtbcfk")->setText(QStringLiteral("50"));
        child<QLineEdit>(d, "Edtbz")->setText(QStringLiteral("首付"));
        click(d, "Btnok");
    });
    press(w, "TBtnFukuan");
    EXPECT_EQ(script.shownDialogs(), QStringList{"frmghsyfk_fk"});
    // The receipt of 5 March was booked unpaid, so the first payment number of that day is still
    // free. 52.7654 is both the debt and the proposed amount, and paying all of it would leave
    // 0.00.
    EXPECT_EQ(shown, (QStringList{"FK202403050001", "RK202403040001", "2024-03-04", "乙", "53.9999", "1.2345",
                                  "52.7654", "0.00", "52.7654"}));
    EXPECT_EQ(rec.texts(), (QStringList{"本次付款【50】元，剩余【2.7654】元未付，是否确认？", "本次付款操作成功！"}));
    // 1.2345 + 50 = 51.2345 paid. As 2.7654 is still owed, the kind stays 挂帐.
    EXPECT_EQ(list->currentValue(QStringLiteral("yf")).toLongLong(), 512345);
    EXPECT_EQ(list->currentValue(QStringLiteral("wfje")).toLongLong(), 27654);
    EXPECT_EQ(list->currentValue(QStringLiteral("fkfs")).toString(), QStringLiteral("挂帐"));

    QStringList history;
    QString footer;
    script.next([&](QDialog &d) {
        auto *g = child<DBGridEh>(d, "DBGridEh1");
        history = column(g, "fkid");
        footer = g->footerText(3);
    });
    press(w, "TBtnFukuan_history");
    // Index 1, because the script's list still begins with the payment dialog.
    EXPECT_EQ(script.shownDialogs().value(1), QStringLiteral("frmcgrk_fk_history"));
    // The first number is the amount paid at booking, the second the payment made above; together
    // 51.2345, shown as ￥51.23.
    EXPECT_EQ(history, (QStringList{"FK202403040001", "FK202403050001"}));
    EXPECT_EQ(footer, QStringLiteral("￥51.23"));

    // The rest, to the last ten-thousandth, settles it.
    rec.clear();
    rec.answer(Msg::Button::Yes);
    // Nothing is typed here: the dialog's own proposal of 2.7654 is accepted, and with no debt
    // left the kind turns to 现付.
    script.next([](QDialog &d) { click(d, "Btnok"); });
    press(w, "TBtnFukuan");
    EXPECT_EQ(rec.texts().value(0), QStringLiteral("本次付款【2.7654】元，剩余【0.00】元未付，是否确认？"));
    EXPECT_EQ(list->currentValue(QStringLiteral("fkfs")).toString(), QStringLiteral("现付"));
    EXPECT_EQ(list->currentValue(QStringLiteral("wfje")).toLongLong(), 0);
    expectInvariants(db(), "after two payments");
}

// The printed receipt states its lines' total in capitals; the printed list counts the receipts.
TEST_F(Managers, PrintedReceiptAndList)
{
    // A payable that disagrees with the lines shows which one the capitals follow.
    runQuery(db(), QStringLiteral("update rkd set yfje=999999 where rkid='RK202403040001'"));
    Tfrmcgrk_manage w;
    w.show();
    child<DBGridEh>(w, "DBGridEh1")->setCurrentRow(1);
    ModalScript script;
    menuItem(w, "cgrkmanage_print")->trigger();
    EXPECT_EQ(script.shownDialogs(), QStringList{"ReportPreview"});
    const ReportTemplate *form = w.lastForm();
    ASSERT_NE(form, nullptr);
    // Expected text by object name. The altered payable of 99.9999 prints as 100.00, while the
    // lines' 53.9999 gives 54.00 and the capitals.
    const struct {
        const char *object;
        QString text;
    } expected[] = {
        {"Meo_Name", QStringLiteral("好又多超市")},
        {"Meo_Ghs", QStringLiteral("乙")},
        {"Meo_Rkdh", QStringLiteral("RK202403040001")},
        {"Meo_Hj", AmountInCapitals(money("53.9999"))},
        {"Meo_Bz", QStringLiteral("备注1")},
        {"Meo_fkfs", QStringLiteral("挂帐")},
        {"Meo_czy", QStringLiteral("系统管理员")},
        {"Meo_yfje", QStringLiteral("100.00")},
        {"Meo_yf", QStringLiteral("1.23")},
        {"Meo_wfje", QStringLiteral("52.77")},
        {"Meo_sumsl", QStringLiteral("13")},
        {"Meo_sumzje", QStringLiteral("54.00")},
        {"Meo_PrintTime", QStringLiteral("2024-03-05 10:00:00")},
    };
    for (const auto &e : expected)
        EXPECT_EQ(form->text(QString::fromLatin1(e.object)), e.text) << e.object;
    // The table compares the capitals with AmountInCapitals itself; this literal also pins their
    // wording for the rounded 54.
    EXPECT_EQ(form->text(QStringLiteral("Meo_Hj")), QStringLiteral("伍拾肆元整"));
    EXPECT_TRUE(form->html().contains(QStringLiteral("<td>雪碧</td>")));
    EXPECT_TRUE(form->html().contains(QStringLiteral(">1.33<")));

    menuItem(w, "cgrkmanage_printall")->trigger();
    // Fetched again after the second print, as the earlier pointer was taken for the receipt's
    // form.
    form = w.lastForm();
    EXPECT_EQ(form->text(QStringLiteral("Meo_hj")), QStringLiteral("单据总数：3"));
    // 5 + 99.9999 + 0.0049 = 105.0048, so the list adds up the stored payables and not the lines.
    EXPECT_EQ(form->text(QStringLiteral("Meo_sumyfje")), QStringLiteral("105.00"));
    EXPECT_EQ(form->html().count(QStringLiteral("<td>RK2024030")), 3);
}

// The search dialog: goods criteria first; an empty fuzzy goods value lists
// every receipt; the payment kind compares exactly.
TEST_F(Managers, SearchDialog)
{
    Tfrmcgrk_manage w;
    w.show();
    DBGridEh *list = child<DBGridEh>(w, "DBGridEh1");
    ModalScript script;
    QStringList criteria, kinds;
    script.next([&](QDialog &d) {
        auto *box = child<QComboBox>(d, "TiaoJianCmb");
        for (int i = 0; i < box->count(); ++i)
            criteria << box->itemText(i);
        // Choosing the criterion by its text keeps the search independent of the list order, which
        // is compared separately below.
        box->setCurrentIndex(box->findText(QStringLiteral("付款方式")));
        auto *choice = child<QComboBox>(d, "Cmbfkfs");
        for (int i = 0; i < choice->count(); ++i)
            kinds << choice->itemText(i);
        choice->setEditText(QStringLiteral("现付"));
        click(d, "SearchBtn");
    });
    press(w, "TBtnSearch");
    // In the order the lists show their columns: the receipts', then the lines'.
    EXPECT_EQ(criteria, (QStringList{"入库单号", "入库日期", "供货商", "付款方式", "操作员", "备注", "商品编号",
                                     "商品名称", "商品规格", "条形码"}));
    EXPECT_EQ(kinds, (QStringList{"现付", "挂帐"}));
    EXPECT_EQ(column(list, "rkid"), QStringList{"RK202403010001"});
    EXPECT_EQ(column(child<DBGridEh>(w, "DBGridEh2"), "spid"), QStringList{"002"});

    script.next([&](QDialog &d) {
        auto *box = child<QComboBox>(d, "TiaoJianCmb");
        box->setCurrentIndex(box->findText(QStringLiteral("商品名称")));
        click(d, "SearchBtn");
    });
    press(w, "TBtnSearch");
    // The list held one row after the first search, so three rows show that a search starts from
    // all receipts and not from the previous result.
    EXPECT_EQ(list->rowCount(), 3);

    script.next([&](QDialog &d) {
        auto *box = child<QComboBox>(d, "TiaoJianCmb");
        box->setCurrentIndex(box->findText(QStringLiteral("商品名称")));
        child<QRadioButton>(d, "Opt2")->setChecked(true);
        child<QLineEdit>(d, "SearchStrEdt")->setText(QStringLiteral("雪碧"));
        click(d, "SearchBtn");
    });
    press(w, "TBtnSearch");
    // 雪碧 is on the lines of these two receipts and not on that of 5 March.
    EXPECT_EQ(column(list, "rkid"), (QStringList{"RK202403040001", "RK202403010001"}));
    // A search finds every receipt whose lines matched, and a payment updates its row by number.
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    script.next([](QDialog &d) { click(d, "Btnok"); });
    press(w, "TBtnFukuan");
    // The dialog's proposal pays the whole debt, so both the row on screen and the stored one must
    // have turned to 现付.
    EXPECT_EQ(list->currentValue(QStringLiteral("fkfs")).toString(), QStringLiteral("现付"));
    EXPECT_EQ(value(QStringLiteral("select fkfs from rkd where rkid='RK202403040001'")).toString(),
              QStringLiteral("现付"));
}

// The return manager: refund, refund history, deletion with stock back and the cost kept, printed return.
TEST_F(Managers, ReturnManager)
{
    // Returns 4 at 3.8 = 15.2 with 1 already refunded, so 14.20 is still open.
    book(QStringLiteral("TH202403050001"), QStringLiteral("2024-03-05"), QStringLiteral("乙"), QStringLiteral("挂帐"),
         money("1"), {{QStringLiteral("001"), 4, money("3.8"), money("15.2")}});
    // Read after the return is booked and before it is deleted: 21 − 4 = 17 of goods 001, with the
    // cost still 3.8098 although they went back at 3.8.
    const QStringList goodsBefore = rowsOf(db(), QStringLiteral("select bh, kcsl, cbj from kcxx order by ID"));
    Tfrmcgth_manage w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("采购退货单管理"));
    EXPECT_EQ(toolbar(w), (QStringList{"TBtnTuikuan", "TBtnTuikuan_History", "TBtnDelete", "TBtnSearch", "TBtnRefresh",
                                       "TBtnExport", "TBtnPrint", "TBtnClose"}));
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    ModalScript script;
    QString preset;
    script.next([&](QDialog &d) {
        preset = child<QLineEdit>(d, "Edtbctk")->text();
        child<QLineEdit>(d, "Edtbctk")->setText(QStringLiteral("4"));
        click(d, "Btnok");
    });
    press(w, "TBtnTuikuan");
    EXPECT_EQ(preset, QStringLiteral("14.20"));
    EXPECT_EQ(rec.texts(), (QStringList{"本次退款【4】元，剩余【10.20】元未退，是否确认？", "本次退款操作成功！"}));
    // 1 refunded at booking and 4 now make 5.
    EXPECT_EQ(child<DBGridEh>(w, "DBGridEh1")->currentValue(QStringLiteral("yt")).toLongLong(), 50000);

    menuItem(w, "cgthmanage_print")->trigger();
    ASSERT_NE(w.lastForm(), nullptr);
    EXPECT_EQ(w.lastForm()->text(QStringLiteral("Meo_Thdh")), QStringLiteral("TH202403050001"));
    EXPECT_EQ(w.lastForm()->text(QStringLiteral("Meo_Hj")), QStringLiteral("壹拾伍元贰角整"));
    EXPECT_EQ(w.lastForm()->text(QStringLiteral("Meo_wtje")), QStringLiteral("10.20"));

    rec.clear();
    rec.answer(Msg::Button::Yes);
    press(w, "TBtnDelete");
    EXPECT_EQ(rec.texts(), (QStringList{"如删除本退货单，将会一并删除与本单据相关联的退款记录，\n\n"
                                        "确实要删除退货单【TH202403050001】吗？",
                                        "单据删除成功！"}));
    EXPECT_EQ(child<DBGridEh>(w, "DBGridEh1")->rowCount(), 0);
    // With no return left, the lines grid is closed and not merely empty.
    EXPECT_FALSE(child<DBGridEh>(w, "DBGridEh2")->isOpen());
    // Stock back, the cost as the return found it.
    EXPECT_EQ(goodsBefore, (QStringList{"001|17|38098", "002|9|21111"}));
    // Averaging the 4 pieces back in at 3.8 would give (64.7666 + 15.2) ÷ 21 = 3.8079; the
    // expected 38098 rules that out.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select bh, kcsl, cbj from kcxx order by ID")),
              (QStringList{"001|21|38098", "002|9|21111"}));
    // Both refunds, the 1 from booking and the 4 from this test, go with the return.
    EXPECT_EQ(count(QStringLiteral("ghsytkinfo")), 0);
    expectInvariants(db(), "after the return's deletion");
}

} // namespace cgrk_manage_test
