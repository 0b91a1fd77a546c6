/*
 * Drives the member, goods and purchase query windows as a user would and checks their lists,
 * footers, messages and printed reports. A shared fixture seeds a small set of bills and bill
 * lines, and most expected totals are sums over it, so changing one seeded amount moves several
 * expectations. Dialogs are handled by callbacks that must be queued before the button or action
 * that opens them, and messages are collected by a recorder created ahead of the first one.
 * Purchases are added by the tests that need them.
 */
#include "../../core/reports/queriesfixture.h"
#include "../points/recordswindowtest.h"
#include "core/util/clock.h"
#include "gui/reports/hyxfhzinfo.h"
#include "gui/reports/hyxfmxinfo.h"
#include "gui/reports/sprkinfo.h"
#include "gui/reports/spxfhzinfo.h"
#include "gui/reports/spxfmxinfo.h"
#include "gui/util/commandregistry.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/reportpreview.h"
#include "widgettest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextDocument>
#include <QToolButton>

namespace queries_test
{

using namespace zv;
using namespace zv::reports;
using zv::test::child;
using zv::test::chooseCriterion;
using zv::test::pressTool;
using zv::test::searchThroughDialog;
using zv::test::shownColumn;

namespace
{

// Covers three awkward cases: a bill whose card belongs to no member (XF3), a bill without lines
// (XF2) and a line without a category (G9). Bills add up to 30 + 2 + 5 = 37, lines to 18 + 12 + 5
// = 35. The two sums differ by XF2's 2, so a window that totals bills cannot be mistaken for one
// that totals lines.
class QueryWindows : public zv::test::QueriesTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the statements below write to its database.
        QueriesTest::SetUp();
        // Three days after the latest bill; with a fixed clock the results cannot move with the
        // day of the run.
        Clock::setFixed(QDateTime(QDate(2024, 1, 20), QTime(9, 30)));
        runQuery(db(), QStringLiteral("update baseset set gs_name=?"), {QStringLiteral("好再来超市")});
        // The 88.5 returns as 88.50 on the reprint of XF1, and the next member's 9 as the uses
        // left on the count-card slip.
        addMember(QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("储值卡"), QStringLiteral("无卡客户"),
                  "88.5", "1000", 7);
        addMember(QStringLiteral("1002"), QStringLiteral("李四"), QStringLiteral("计次卡"), QStringLiteral("无卡客户"),
                  "9", "0", 3);
        drinks = addCategory(QStringLiteral("饮料"));
        addBill(QStringLiteral("XF1"), QStringLiteral("1001"), QStringLiteral("2024-01-15 00:00:00"), "30", "10", "20",
                "3");
        // 6 at 3 make 18, and the 12 of the next line brings XF1's lines to the bill's 30.
        addLine(QStringLiteral("XF1"), QStringLiteral("1001"), QStringLiteral("2024-01-15 00:00:00"),
                QStringLiteral("G1"), QStringLiteral("可乐"), drinks, "3", 6, "18", "1.8");
        // A category of -1 stands for none: the windows show this line with an empty category
        // name.
        addLine(QStringLiteral("XF1"), QStringLiteral("1001"), QStringLiteral("2024-01-15 00:00:00"),
                QStringLiteral("G9"), QStringLiteral("薯片"), -1, "12", 1, "12", "1.2");
        // This bill gets no lines, so selecting it must leave the line grid empty.
        addBill(QStringLiteral("XF2"), QStringLiteral("1002"), QStringLiteral("2024-01-16 08:00:00"), "2", nullptr,
                nullptr, "4");
        // OLD-1 matches no seeded member. The bill must still be listed and counted, which a join
        // that demands a member row would prevent.
        addBill(QStringLiteral("XF3"), QStringLiteral("OLD-1"), QStringLiteral("2024-01-17 09:00:00"), "5", "5",
                nullptr, "0.5");
        addLine(QStringLiteral("XF3"), QStringLiteral("OLD-1"), QStringLiteral("2024-01-17 09:00:00"),
                QStringLiteral("G1"), QStringLiteral("可乐"), drinks, "5", 1, "5", "0.5");
    }
    // Key of the drinks category, kept so that a test can add further lines to it.
    qint64 drinks = 0;
};

// Drops the layout, so the tests can look for printed words without depending on fonts or table
// structure.
QString documentText(const ReportTemplate &r)
{
    return r.document()->toPlainText();
}

// Whether each text is found after the one before.
bool inOrder(const QString &text, std::initializer_list<const char *> parts)
{
    // The position carries over from part to part, so a part that occurs only earlier in the text
    // counts as missing. Other text may lie between the parts.
    qsizetype at = 0;
    for (const char *p : parts) {
        at = text.indexOf(QString::fromUtf8(p), at);
        if (at < 0)
            return false;
    }
    return true;
}

} // namespace

// Takes one window through first listing, selected bill, reprints, summary, searches and the empty
// list. Later checks rely on the rows left by earlier steps, so the blocks cannot be reordered
// freely.
TEST_F(QueryWindows, BillQueryFollowsTheCursorAndReprints)
{
    Msg::Recorder rec;
    Tfrmhyxfhzinfo w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("会员消费汇总查询"));
    // A bill of a changed card is listed with empty member columns; the footers agree with the bills.
    EXPECT_EQ(shownColumn(w, "xfid"), (QStringList{"XF3", "XF2", "XF1"}));
    EXPECT_EQ(shownColumn(w, "hyxm"), (QStringList{"", "李四", "张三"}));
    EXPECT_EQ(w.grid()->footerText(1), QStringLiteral("3"));
    // 10 from XF1 and 5 from XF3; XF2 has null in this column and adds nothing.
    EXPECT_EQ(w.grid()->footerText(8), QStringLiteral("￥15.00"));
    // Before the test selects a row, the line grid already shows the one line of the top bill,
    // XF3.
    EXPECT_EQ(w.lineGrid()->rowCount(), 1);

    // Row 2 is XF1, the oldest bill, since the list runs from newest to oldest.
    w.grid()->setCurrentRow(2);
    // The uncategorised line is listed with an empty category and counts in the footer.
    EXPECT_EQ(w.lineGrid()->rowCount(), 2);
    EXPECT_EQ(w.lineGrid()->value(1, QStringLiteral("lb_name")).toString(), QString());
    EXPECT_EQ(w.lineGrid()->footerText(8), QStringLiteral("￥30.00"));

    // The reprint is built for the bill under the cursor, so the row selected above decides which
    // slip is checked. The amount in words is XF1's 30.
    const QString sale = documentText(w.reprintReport());
    EXPECT_TRUE(sale.contains(QStringLiteral("会员消费单")));
    EXPECT_TRUE(sale.contains(QStringLiteral("实收金额(大写)：叁拾元整")));
    EXPECT_TRUE(sale.contains(QStringLiteral("薯片")));
    EXPECT_TRUE(sale.contains(QStringLiteral("88.50")));
    // The reprint goes to the preview, from the print menu.
    ModalScript script;
    bool previewed = false;
    // Queued before the action is triggered; rejecting the preview lets the trigger return, after
    // which the flag can be read.
    script.next([&](QDialog &d) {
        previewed = qobject_cast<ReportPreview *>(&d) != nullptr;
        d.reject();
    });
    w.findChild<QAction *>(QStringLiteral("cgrkmanage_print"))->trigger();
    EXPECT_TRUE(previewed);

    // Row 1 is XF2, from a count-card member: the same call now yields the count-card slip.
    w.grid()->setCurrentRow(1);
    EXPECT_EQ(w.lineGrid()->rowCount(), 0);
    const QString uses = documentText(w.reprintReport());
    EXPECT_TRUE(uses.contains(QStringLiteral("计次卡会员消费单")));
    EXPECT_TRUE(uses.contains(QStringLiteral("剩余次数：9")));

    // Covers the whole list, not the selected bill: 30 + 2 + 5 = 37 spent.
    const ReportTemplate all = w.summaryReport();
    EXPECT_EQ(all.text(QStringLiteral("Meo_hj")), QStringLiteral("单据总数：3"));
    EXPECT_EQ(all.text(QStringLiteral("Meo_sumxfje")), QStringLiteral("37"));
    EXPECT_EQ(all.text(QStringLiteral("Meo_sumxj")), QStringLiteral("15.00"));
    // Its lines are the bills listed, in the list's order, read by key for the printed table.
    const QString allText = documentText(all);
    // After OLD-1 the next expected text is the following bill's date, because that card has no
    // member name to print.
    EXPECT_TRUE(inOrder(allText, {"2024-01-17 09:00:00", "OLD-1", "2024-01-16 08:00:00", "1002", "李四",
                                  "2024-01-15 00:00:00", "1001", "张三", "单据总数：3"}))
        << allText.toStdString();

    // A goods search lists a bill once, however many of its lines hold the goods.
    addLine(QStringLiteral("XF1"), QStringLiteral("1001"), QStringLiteral("2024-01-15 00:00:00"), QStringLiteral("G1"),
            QStringLiteral("可乐"), drinks, "3", 1, "3");
    QStringList criteria;
    // XF1 now holds two G1 lines, so a plain join would list it twice.
    searchThroughDialog(w, [&](QDialog &d) {
        auto *list = child<QComboBox>(d, "TiaoJianCmb");
        for (int i = 0; i < list->count(); ++i)
            criteria << list->itemText(i);
        chooseCriterion(d, QStringLiteral("商品编号"));
        child<QLineEdit>(d, "SearchStrEdt")->setText(QStringLiteral("G1"));
    });
    // Just the first five criteria are compared; later entries can change without failing this
    // check.
    EXPECT_EQ(criteria.mid(0, 5), (QStringList{"商品编号", "商品名称", "会员姓名", "会员卡类型", "会员卡级别"}));
    EXPECT_EQ(shownColumn(w, "xfid"), (QStringList{"XF3", "XF1"}));
    // XF2 has no G1 line, so it can be listed only if this search replaces the goods search
    // instead of narrowing it.
    searchThroughDialog(w, [&](QDialog &d) {
        chooseCriterion(d, QStringLiteral("会员卡类型"));
        auto *kinds = child<QComboBox>(d, "Cmbfkfs");
        kinds->setCurrentIndex(kinds->findText(QStringLiteral("计次卡")));
    });
    EXPECT_EQ(shownColumn(w, "xfid"), QStringList{"XF2"});

    // Nothing listed: nothing to print, export or reprint.
    searchThroughDialog(w, [&](QDialog &d) {
        chooseCriterion(d, QStringLiteral("消费单号"));
        // With Opt2 checked the whole number has to match: XF begins all three bill numbers, yet
        // none is found.
        child<QRadioButton>(d, "Opt2")->setChecked(true);
        child<QLineEdit>(d, "SearchStrEdt")->setText(QStringLiteral("XF"));
    });
    EXPECT_EQ(w.grid()->rowCount(), 0);
    EXPECT_FALSE(w.lineGrid()->isOpen());
    // Cleared so that the comparison below sees just the three refusals, in the order the commands
    // are given.
    rec.clear();
    w.findChild<QAction *>(QStringLiteral("cgrkmanage_print"))->trigger();
    w.findChild<QAction *>(QStringLiteral("cgrkmanage_printall"))->trigger();
    pressTool(w, "TBtnExport");
    EXPECT_EQ(rec.texts(), (QStringList{"没有要打印的会员消费汇总数据！", "没有要打印的会员消费汇总数据！",
                                        "表格内没有要导出的会员消费汇总数据！"}));
}

TEST_F(QueryWindows, DetailWindowsListLinesAndPrintTheirTable)
{
    Msg::Recorder rec;
    Tfrmhyxfmxinfo m;
    m.show();
    // One row per bill line, newest bill first: XF3's G1, then XF1's G9 and G1. XF2 has no lines
    // and does not appear.
    EXPECT_EQ(shownColumn(m, "spid"), (QStringList{"G1", "G9", "G1"}));
    EXPECT_EQ(shownColumn(m, "hyxm"), (QStringList{"", "张三", "张三"}));
    // The footers are compared once the grid has finished reading.
    m.grid()->waitForReading();
    EXPECT_EQ(m.grid()->footerText(0), QStringLiteral("消费记录合计："));
    EXPECT_EQ(m.grid()->footerText(1), QStringLiteral("3"));
    EXPECT_EQ(m.grid()->footerText(11), QStringLiteral("￥35.00"));

    // A number criterion without its comparison is refused and the dialog stays.
    ModalScript script;
    bool stayed = false;
    // Both attempts sit in one callback because the refused dialog stays open; there is no second
    // dialog for another callback to handle.
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("查找"));
        chooseCriterion(d, QStringLiteral("合计金额"));
        child<QLineEdit>(d, "Edtvalue")->setText(QStringLiteral("10"));
        zv::test::click(d, "SearchBtn");
        stayed = d.isVisible();
        child<QComboBox>(d, "Cmbtiaojian")->setCurrentText(QStringLiteral(">="));
        zv::test::click(d, "SearchBtn");
    });
    pressTool(m, "TBtnSearch");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(rec.texts(), QStringList{"请选择判断条件！"});
    // The amounts are 5, 12 and 18; >= 10 drops the 5, and the printed total follows the filtered
    // list with 12 + 18 = 30.00.
    EXPECT_EQ(shownColumn(m, "spid"), (QStringList{"G9", "G1"}));
    const ReportTemplate printed = m.printedReport();
    EXPECT_EQ(printed.text(QStringLiteral("Meo_hj")), QStringLiteral("单据总数：2"));
    EXPECT_EQ(printed.text(QStringLiteral("Meo_sumhjje")), QStringLiteral("30.00"));
    EXPECT_TRUE(documentText(printed).contains(QStringLiteral("会员消费明细总表")));

    Tfrmspxfmxinfo g;
    g.show();
    EXPECT_EQ(shownColumn(g, "lb_name"), (QStringList{"饮料", "", "饮料"}));
    searchThroughDialog(g, [&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("查询"));
        chooseCriterion(d, QStringLiteral("商品类别"));
        // This choice lifts the category limit, so the uncategorised line has to be among the
        // three rows as well.
        child<QComboBox>(d, "Cmbdjlx")->setEditText(QStringLiteral("所有类别"));
    });
    EXPECT_EQ(g.grid()->rowCount(), 3);
    searchThroughDialog(g, [&](QDialog &d) {
        chooseCriterion(d, QStringLiteral("消费日期"));
        // The last bill is from 17 January 09:00, so a period starting on the 18th holds no lines.
        child<QDateEdit>(d, "DTP1")->setDate(QDate(2024, 1, 18));
    });
    rec.clear();
    EXPECT_EQ(g.grid()->rowCount(), 0);
    pressTool(g, "TBtnPrint");
    EXPECT_EQ(rec.texts(), QStringList{"没有要打印的商品消费明细数据！"});
}

// G9 must form a group of its own with an empty category name. If it were dropped, the footers
// would show 18 + 5 = 23.00 instead of 35.00.
TEST_F(QueryWindows, SummariesKeepUncategorisedLines)
{
    Tfrmsplbxfhz c;
    c.show();
    QStringList names = shownColumn(c, "lb_name");
    // Sorted so that the check does not depend on the order of the groups; the empty name then
    // comes first.
    names.sort();
    EXPECT_EQ(names, (QStringList{"", "饮料"}));
    EXPECT_EQ(c.grid()->footerText(2), QStringLiteral("￥35.00"));
    QStringList criteria;
    searchThroughDialog(c, [&](QDialog &d) {
        auto *list = child<QComboBox>(d, "TiaoJianCmb");
        for (int i = 0; i < list->count(); ++i)
            criteria << list->itemText(i);
        chooseCriterion(d, QStringLiteral("商品类别"));
        child<QComboBox>(d, "Cmbdjlx")->setEditText(QStringLiteral("饮料"));
    });
    EXPECT_EQ(criteria, (QStringList{"统计日期", "商品类别", "会员卡号"}));
    EXPECT_EQ(shownColumn(c, "lb_name"), QStringList{"饮料"});

    Tfrmspxfhzinfo g;
    g.show();
    // Two goods from three lines: G1 is grouped over XF1 and XF3.
    EXPECT_EQ(g.grid()->footerText(1), QStringLiteral("2"));
    EXPECT_EQ(g.grid()->footerText(4), QStringLiteral("￥35.00"));
    QStringList goodsCriteria;
    searchThroughDialog(g, [&](QDialog &d) {
        auto *list = child<QComboBox>(d, "TiaoJianCmb");
        for (int i = 0; i < list->count(); ++i)
            goodsCriteria << list->itemText(i);
        chooseCriterion(d, QStringLiteral("商品名称"));
        child<QLineEdit>(d, "SearchStrEdt")->setText(QStringLiteral("乐"));
    });
    EXPECT_EQ(goodsCriteria, (QStringList{"统计日期", "商品编号", "商品名称", "商品类别"}));
    // 6 from XF1 and 1 from XF3; the single character searched for is found within 可乐 but not in
    // 薯片.
    EXPECT_EQ(shownColumn(g, "zsl"), QStringList{"7"});
}

// The detail list and the summary have separate grids and search dialogs. The test switches to the
// summary and back to show that a search in one leaves the other alone.
TEST_F(QueryWindows, PurchaseQueryModesAndDocumentView)
{
    // A receipt of 10 and a return of -4, both at 5.5: the quantity footer is 10 - 4 = 6 and the
    // value footer 55.00 - 22.00 = 33.00.
    addLedger(QStringLiteral("rk"), QStringLiteral("RK1"), QStringLiteral("2024-01-10"), QStringLiteral("甲"),
              QStringLiteral("S1"), QStringLiteral("大米"), 10, "5.5");
    addLedger(QStringLiteral("tk"), QStringLiteral("TH1"), QStringLiteral("2024-01-12"), QStringLiteral("甲"),
              QStringLiteral("S1"), QStringLiteral("大米"), -4, "5.5");
    runQuery(db(), QStringLiteral("insert into thd (thid, ghs, tkfs, bz, czy, ytje, yt, wtje) values ('TH1', '甲', "
                                  "'现金', '', '系统管理员', 220000, 0, 220000)"));
    Msg::Recorder rec;
    Tfrmsprkinfo w;
    w.show();
    EXPECT_TRUE(child<QRadioButton>(w, "Rdo1")->isChecked());
    w.grid()->waitForReading();
    EXPECT_EQ(shownColumn(w, "djh"), (QStringList{"RK1", "TH1"}));
    EXPECT_EQ(w.grid()->footerText(11), QStringLiteral("6"));
    EXPECT_EQ(w.grid()->footerText(12), QStringLiteral("￥33.00"));

    // Row 1 is the return, as this list runs from oldest to newest.
    w.grid()->setCurrentRow(1);
    const ReportTemplate back = w.documentReport();
    // The amount in words is 22 without a sign, while the printed line keeps its -22.00.
    EXPECT_EQ(back.text(QStringLiteral("Meo_Hj")), QStringLiteral("贰拾贰元整"));
    EXPECT_TRUE(documentText(back).contains(QStringLiteral("采购退货单")));
    EXPECT_TRUE(documentText(back).contains(QStringLiteral("-22.00")));

    // The summary's grid is made when the summary is first shown.
    EXPECT_EQ(w.findChild<DBGridEh *>(QStringLiteral("DBGridEh2")), nullptr);
    child<QRadioButton>(w, "Rdo2")->click();
    EXPECT_TRUE(w.summaryMode());
    // ASSERT rather than EXPECT, as the lines below use the pointer from summaryGrid().
    ASSERT_EQ(w.findChild<DBGridEh *>(QStringLiteral("DBGridEh2")), w.summaryGrid());
    EXPECT_TRUE(w.summaryGrid()->isVisible());
    EXPECT_FALSE(w.grid()->isVisible());
    // Both ledger entries are for S1 and fold into one row.
    EXPECT_EQ(w.summaryGrid()->rowCount(), 1);
    EXPECT_EQ(w.summaryGrid()->footerText(4), QStringLiteral("6"));
    pressTool(w, "TBtnDJinfo");
    EXPECT_EQ(rec.texts(), QStringList{"汇总显示下不能查看详单！"});

    // The summary dialog has no supplier, kind or number boxes.
    ModalScript script;
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("frmsprkinfo_search_1"));
        EXPECT_EQ(d.findChild<QComboBox *>(QStringLiteral("Cmbghs")), nullptr);
        child<QCheckBox>(d, "Check1")->setChecked(true);
        // Starting on the 11th leaves out the receipt of the 10th, so the return's -4 is what
        // remains.
        child<QDateEdit>(d, "DTP1")->setDate(QDate(2024, 1, 11));
        zv::test::click(d, "SearchBtn");
    });
    pressTool(w, "TBtnSearch");
    EXPECT_EQ(w.summaryGrid()->value(0, QStringLiteral("sl")).toLongLong(), -4);

    // Back to the detail list as it was; a search with no match empties it.
    child<QRadioButton>(w, "Rdo1")->click();
    // Two rows again: the date limit set for the summary has not reached this list.
    EXPECT_EQ(w.grid()->rowCount(), 2);
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("frmsprkinfo_search"));
        child<QRadioButton>(d, "Opt2")->setChecked(true);
        child<QLineEdit>(d, "Edtdjh")->setText(QStringLiteral("RK"));
        zv::test::click(d, "SearchBtn");
    });
    pressTool(w, "TBtnSearch");
    EXPECT_EQ(w.grid()->rowCount(), 0);
    rec.clear();
    pressTool(w, "TBtnDJinfo");
    pressTool(w, "TBtnExport");
    pressTool(w, "TBtnPrint");
    EXPECT_EQ(rec.texts(), (QStringList{"采购明细中没有数据！", "采购明细表格内没有要导出的数据！",
                                        "采购明细表格内没有要打印的数据！"}));
    EXPECT_EQ(rec.shown().at(0).caption, QStringLiteral("提醒"));
}

// Each preview is titled with its report's name, which a PDF printed from it carries too.
TEST_F(QueryWindows, PreviewsCarryTheirReportsNames)
{
    addLedger(QStringLiteral("rk"), QStringLiteral("RK1"), QStringLiteral("2024-01-10"), QStringLiteral("甲"),
              QStringLiteral("S1"), QStringLiteral("大米"), 10, "5.5");
    QStringList titles;
    // Opens one dialog per call and notes its title. A dialog that is not a preview adds its
    // object name instead, so a failed comparison shows what opened.
    const auto previewed = [&](const std::function<void()> &press) {
        ModalScript script;
        script.next([&](QDialog &d) {
            titles << (qobject_cast<ReportPreview *>(&d) ? d.windowTitle() : d.objectName());
            d.reject();
        });
        press();
    };
    Tfrmhyxfhzinfo bills;
    bills.show();
    // XF1 belongs to a stored-value card; with XF2 selected the slip would be the count-card one
    // and carry another title.
    bills.grid()->setCurrentRow(2);
    previewed([&] { bills.findChild<QAction *>(QStringLiteral("cgrkmanage_print"))->trigger(); });
    previewed([&] { bills.findChild<QAction *>(QStringLiteral("cgrkmanage_printall"))->trigger(); });
    Tfrmhyxfmxinfo lines;
    lines.show();
    previewed([&] { pressTool(lines, "TBtnPrint"); });
    Tfrmspxfmxinfo goods;
    goods.show();
    previewed([&] { pressTool(goods, "TBtnPrint"); });
    Tfrmsprkinfo purchases;
    purchases.show();
    // The document button works on the current row, so the rows have to be there before it is
    // pressed.
    purchases.grid()->waitForReading();
    previewed([&] { pressTool(purchases, "TBtnDJinfo"); });
    EXPECT_EQ(titles,
              (QStringList{"会员消费单", "会员消费汇总总表", "会员消费明细总表", "商品消费明细总表", "采购入库单"}));
    // 查看详单 has its picture, as the other buttons of the tool bar have theirs.
    for (const char *button : {"TBtnDJinfo", "TBtnSearch", "TBtnPrint"})
        EXPECT_FALSE(child<QToolButton>(purchases, button)->icon().isNull()) << button;
}

TEST_F(QueryWindows, MenuOpensEachQueryWindow)
{
    for (const char *target :
         {"Tfrmsprkinfo", "Tfrmhyxfhzinfo", "Tfrmhyxfmxinfo", "Tfrmspxfhzinfo", "Tfrmspxfmxinfo", "Tfrmsplbxfhz"}) {
        SCOPED_TRACE(target);
        ModalScript script;
        // Declared inside the loop, so the title of one window cannot satisfy the check for the
        // next.
        QString caption;
        script.next([&](QDialog &d) {
            caption = d.windowTitle();
            d.reject();
        });
        ASSERT_TRUE(openTarget(QString::fromLatin1(target)));
        EXPECT_FALSE(caption.isEmpty());
    }
}

} // namespace queries_test
