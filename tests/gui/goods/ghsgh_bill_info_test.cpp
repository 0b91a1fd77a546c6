/*
 * Checks the window that shows what suppliers delivered and how their accounts stand. One page
 * offers a journal of document lines and a summary per goods, which share the same condition; the
 * other lists the accounts. Choosing a supplier, searching and refreshing each replace the
 * condition in force, and the tests follow it from one view to the next. The expected figures all
 * derive from the few rows inserted before each test, with amounts stored as 10000 times the shown
 * value.
 */
#include "gui/goods/ghsgh_bill_info.h"

#include "core/util/clock.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "goodswindowtest.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace ghsgh_bill_info_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::child;
using zv::test::click;
using zv::test::goodswindows::column;
using zv::test::goodswindows::press;

namespace
{

class SupplyQueryWindow : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The search dialog takes its default dates from this clock.
        Clock::setFixed(QDateTime(QDate(2024, 2, 10), QTime(9, 0)));
        runQuery(db(), QStringLiteral("insert into ghsxx (ghsmc) values ('甲'), ('乙'), ('丙')"));
        runQuery(db(), QStringLiteral("insert into ggdw (ggmc) values ('500ml'), ('1L')"));
        runQuery(db(),
                 QStringLiteral("insert into kcxx (bh, spmc, kcsl) values ('001', '可乐', 7), ('002', '雪碧', 3)"));
        runQuery(db(), QStringLiteral("insert into sprkinfo (spid, rksl, xfsl) values ('001', 7, 2)"));
        // One row stands for one goods line of a document, so RK1 appears twice. Returns carry
        // negative quantity and amount, which lets plain sums give net figures.
        runQuery(db(), QStringLiteral("insert into spzhd (bj, djh, kdrq, ghs, spid, spmc, spgg, sl, zje) values "
                                      "('rk', 'RK1', '2024-01-05', '甲', '001', '可乐', '500ml', 10, 1000000), "
                                      "('rk', 'RK1', '2024-01-05', '甲', '002', '雪碧', '1L', 5, 500000), "
                                      "('tk', 'TH1', '2024-01-10', '甲', '001', '可乐', '500ml', -3, -300000), "
                                      "('rk', 'RK2', '2024-02-01', '乙', '001', '可乐', '500ml', 4, 400000)"));
        // Only 甲 has an account row. The other two suppliers show how the accounts page treats a
        // supplier without one.
        runQuery(db(), QStringLiteral("insert into ghsyfyt (ghs, yfje, yf, wfje, ytje, yt, wtje) values "
                                      "('甲', 1500000, 1000000, 500000, 300000, 100000, 200000)"));
    }
    static DBGridEh *grid(QWidget &w, const char *name) { return child<DBGridEh>(w, name); }
};

} // namespace

TEST_F(SupplyQueryWindow, FromTheMenuEverySupplierThenOneChosen)
{
    Tfrmghsgh_bill_info w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("供货商供货情况及帐务查询"));
    DBGridEh *journal = grid(w, "DBGridEh1");
    EXPECT_TRUE(journal->isVisible());
    EXPECT_FALSE(grid(w, "DBGridEh2")->isVisible());
    // With no supplier chosen, the lines of all documents are listed.
    EXPECT_EQ(column(journal, QStringLiteral("djh")), (QStringList{"RK1", "RK1", "TH1", "RK2"}));
    EXPECT_EQ(journal->footerText(0), QStringLiteral("单据合计："));
    EXPECT_EQ(journal->footerText(1), QStringLiteral("4"));
    // 10 + 5 - 3 + 4 = 16 pieces, and 100 + 50 - 30 + 40 = 160.00.
    EXPECT_EQ(journal->footerText(9), QStringLiteral("16"));
    EXPECT_EQ(journal->footerText(10), QStringLiteral("￥160.00"));

    auto *box = child<QComboBox>(w, "Cmbghs");
    EXPECT_EQ(box->count(), 3);
    box->setCurrentIndex(1); // 乙
    EXPECT_EQ(column(journal, QStringLiteral("djh")), QStringList{"RK2"});

    // The summary of the chosen supplier, net of its return.
    box->setCurrentIndex(0); // 甲
    // The choice of supplier carries over to the other view without being made again.
    child<QRadioButton>(w, "Rdo2")->click();
    DBGridEh *summary = grid(w, "DBGridEh2");
    EXPECT_TRUE(summary->isVisible());
    EXPECT_FALSE(journal->isVisible());
    EXPECT_EQ(column(summary, QStringLiteral("spid")), (QStringList{"001", "002"}));
    // Goods 001 nets 10 - 3 = 7 for this supplier; 002 was not returned and stays at 5.
    EXPECT_EQ(column(summary, QStringLiteral("sl")), (QStringList{"7", "5"}));
    // The stock is the shop's whole stock from kcxx, not the quantity this supplier delivered: 002
    // shows 3 against 5 delivered.
    EXPECT_EQ(column(summary, QStringLiteral("kcsl")), (QStringList{"7", "3"}));
    EXPECT_EQ(summary->footerText(0), QStringLiteral("商品合计："));
    EXPECT_EQ(summary->footerText(6), QStringLiteral("￥120.00"));

    // Refreshing drops the supplier but keeps the summary in view. Goods 001 now includes the 4
    // from 乙, so 7 becomes 11.
    press(w, "TBtnRefresh");
    EXPECT_EQ(box->currentText(), QString());
    EXPECT_EQ(column(summary, QStringLiteral("sl")), (QStringList{"11", "5"}));
}

TEST_F(SupplyQueryWindow, ASearchIsKeptAcrossViewsUntilASupplierIsChosen)
{
    Tfrmghsgh_bill_info w;
    w.show();
    ModalScript script;
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("查询"));
        EXPECT_TRUE(child<QRadioButton>(d, "Opt1")->isChecked());
        // The range offered ends today and starts 30 days earlier.
        EXPECT_EQ(child<QDateEdit>(d, "DTP2")->date(), QDate(2024, 2, 10));
        EXPECT_EQ(child<QDateEdit>(d, "DTP1")->date(), QDate(2024, 1, 11));
        EXPECT_EQ(child<QComboBox>(d, "Cmbspgg")->count(), 2);
        // Both specifications are offered but neither is preselected; otherwise a search by name
        // alone would be narrowed unnoticed.
        EXPECT_EQ(child<QComboBox>(d, "Cmbspgg")->currentText(), QString());
        child<QLineEdit>(d, "Edtspmc")->setText(QStringLiteral("可乐"));
        child<QCheckBox>(d, "Check1")->setChecked(true);
        child<QDateEdit>(d, "DTP1")->setDate(QDate(2024, 1, 8));
        click(d, "SearchBtn");
    });
    press(w, "TBtnSearch");
    DBGridEh *journal = grid(w, "DBGridEh1");
    // The start date of 8 January drops both RK1 lines of 5 January, and the name would drop 雪碧 as
    // well. What remains is the return of 10 January and the receipt of 1 February.
    EXPECT_EQ(column(journal, QStringLiteral("djh")), (QStringList{"TH1", "RK2"}));

    child<QRadioButton>(w, "Rdo2")->click();
    EXPECT_EQ(column(grid(w, "DBGridEh2"), QStringLiteral("sl")), QStringList{"1"}); // -3 + 4
    child<QRadioButton>(w, "Rdo1")->click();
    EXPECT_EQ(column(journal, QStringLiteral("djh")), (QStringList{"TH1", "RK2"}));

    child<QComboBox>(w, "Cmbghs")->setCurrentIndex(0); // 甲 replaces the condition
    EXPECT_EQ(column(journal, QStringLiteral("djh")), (QStringList{"RK1", "RK1", "TH1"}));
    // The kept search must really be gone, not just hidden by the supplier, or it would come back
    // with the next change of view.
    EXPECT_TRUE(w.keptCondition().isEmpty());
}

TEST_F(SupplyQueryWindow, AccountsPage)
{
    // Opening with a page and a supplier has to select the page and filter its list in one go.
    Tfrmghsgh_bill_info w(SupplierBillPage::Accounts, QStringLiteral("甲"));
    w.show();
    EXPECT_EQ(child<QTabWidget>(w, "RzPageControl1")->currentIndex(), 1);
    DBGridEh *accounts = grid(w, "DBGridEh3");
    ASSERT_EQ(accounts->rowCount(), 1);
    QStringList cells;
    for (int c = 0; c < accounts->gridColumns().size(); ++c)
        cells << accounts->cellText(0, c);
    // The amounts run in two groups of three, each being total, settled and open: 150 - 100 = 50
    // and 30 - 10 = 20. The cell between them is blank.
    EXPECT_EQ(cells, (QStringList{"甲", "￥150.00", "￥100.00", "￥50.00", "", "￥30.00", "￥10.00", "￥20.00"}));

    press(w, "TBtnRefresh2");
    // All three suppliers are listed, including the two without an account row. They add nothing,
    // so the total is still that of 甲.
    EXPECT_EQ(column(accounts, QStringLiteral("ghsmc")).size(), 3);
    EXPECT_EQ(accounts->footerText(1), QStringLiteral("￥150.00"));
    // Typing a name filters at once. A supplier without an account gets a row reading 0, not a
    // blank, while a name that is no supplier gives no row.
    child<QComboBox>(w, "Cmbghs_1")->setEditText(QStringLiteral("丙"));
    EXPECT_EQ(column(accounts, QStringLiteral("wtzje")), QStringList{"0"});
    child<QComboBox>(w, "Cmbghs_1")->setEditText(QStringLiteral("丁"));
    EXPECT_EQ(accounts->rowCount(), 0);

    // The list is still empty from the unknown name, so both buttons answer with a message instead
    // of acting.
    Msg::Recorder rec;
    press(w, "TBtnExport2");
    press(w, "TBtnPrint2");
    EXPECT_EQ(rec.texts(),
              (QStringList{"表格内没有要导出的供货商帐务情况数据！", "表格内没有要打印的供货商帐务情况数据！"}));
}

TEST_F(SupplyQueryWindow, EmptyViewsSayWhatTheyLack)
{
    // 丙 is a known supplier but has no document lines, which leaves both the journal and the
    // summary empty.
    Tfrmghsgh_bill_info w(SupplierBillPage::Supply, QStringLiteral("丙"));
    w.show();
    Msg::Recorder rec;
    press(w, "TBtnExport");
    press(w, "TBtnPrint");
    child<QRadioButton>(w, "Rdo2")->click();
    press(w, "TBtnExport");
    press(w, "TBtnPrint");
    EXPECT_EQ(rec.texts(), (QStringList{"表格内没有要导出的供货流水数据！", "表格内没有要打印的供货流水数据！",
                                        "表格内没有要导出的供货汇总数据！", "表格内没有要打印的供货汇总数据！"}));
    // Refreshing lifts the supplier filter, so the summary has rows again and printing now reaches
    // the preview.
    press(w, "TBtnRefresh");
    ModalScript script;
    press(w, "TBtnPrint");
    EXPECT_EQ(script.shownDialogs(), QStringList{"GridPrintPreview"});
}

// On a shop's screen the journal's document numbers, dates, goods numbers and
// barcodes show whole, and so do the goods and supplier names: the list
// scrolls sideways rather than cut them. So does the summary's.
TEST_F(SupplyQueryWindow, NumbersCodesAndNamesShowWholeOnAShopsScreen)
{
    const QString supplier = QStringLiteral("广州瑞丰文具有限公司");
    const QString goods = QStringLiteral("晨光优品中性笔0.5mm黑色（12支装）");
    runQuery(db(), QStringLiteral("insert into ghsxx (ghsmc) values (?)"), {supplier});
    runQuery(db(),
             QStringLiteral("insert into spzhd (bj, djh, kdrq, ghs, spid, spmc, sptm, spgg, sl, zje) values "
                            "('rk', 'RK201612170001', '2016-12-17', ?, '000123', ?, '6916942965123', '12支', "
                            "1, 10000)"),
             {supplier, goods});
    // The rows are inserted before the window is built, so the long texts are there at its first
    // reading.
    Tfrmghsgh_bill_info w;
    w.resize(1000, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // A column counts as whole when it is at least as wide as the text in the grid's own font plus
    // 6 pixels. A missing field fails the check too, so a renamed column cannot pass unnoticed.
    const auto whole = [](DBGridEh *g, const char *field, const QString &text) {
        const int c = g->columnOfField(QString::fromLatin1(field));
        return c >= 0 && g->columnWidth(c) >= g->fontMetrics().horizontalAdvance(text) + 6;
    };
    DBGridEh *journal = grid(w, "DBGridEh1");
    // Lets events still waiting after the window appears be handled before widths are measured.
    QCoreApplication::processEvents();
    EXPECT_TRUE(whole(journal, "djh", QStringLiteral("RK201612170001")));
    EXPECT_TRUE(whole(journal, "kdrq", QStringLiteral("2016-12-17")));
    EXPECT_TRUE(whole(journal, "sptm", QStringLiteral("6916942965123")));
    EXPECT_TRUE(whole(journal, "spmc", goods));
    EXPECT_TRUE(whole(journal, "ghs", supplier));
    child<QRadioButton>(w, "Rdo2")->click();
    DBGridEh *summary = grid(w, "DBGridEh2");
    // Measuring has to wait until the summary has its rows; the widths depend on them.
    summary->waitForReading();
    QCoreApplication::processEvents();
    EXPECT_TRUE(whole(summary, "sptm", QStringLiteral("6916942965123")));
    EXPECT_TRUE(whole(summary, "spmc", goods));
}

} // namespace ghsgh_bill_info_test
