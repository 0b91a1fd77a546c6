/*
 * Exercises the supplier list with its add, modify, delete, search and query buttons, and the
 * small dialog that adds a supplier from elsewhere. Each test inserts its suppliers, opens the
 * window, presses a toolbar button and lets a queued step fill in the dialog that appears. Results
 * are then checked in three places: the recorded messages, the grid and the tables. Documents and
 * accounts refer to a supplier by name, so several tests look at what a rename or a deletion does
 * to them.
 */
#include "gui/goods/addghs.h"
#include "gui/goods/ghsxx.h"

#include "core/util/sql.h"
#include "dbfixture.h"
#include "goodswindowtest.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace ghsxx_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::child;
using zv::test::click;
using zv::test::rowsOf;
using zv::test::goodswindows::press;

namespace
{

// The order matters: texts are paired with boxes by position, and the tests list their expected
// values in the same order, from name to address.
const char *const Boxes[] = {"Edtkhmc", "Edtpyjm", "Edtlxr", "Edtphone", "Edtfax", "Edtbankid", "Edtaddress"};

class SupplierWindow : public zv::test::DbTest
{
protected:
    // The fixed initials PY do not match those of the names used, which lets a test tell stored
    // initials from freshly derived ones. Insert before building the window, which lists what it
    // finds then.
    void supplier(const QString &name, const QString &dh = QString(), const QString &lxdz = QStringLiteral("路"))
    {
        runQuery(db(),
                 QStringLiteral("insert into ghsxx (ghsmc, pyjm, lxr, dh, cz, yhzh, lxdz) values (?, 'PY', '张', ?, "
                                "'', '62', ?)"),
                 {name, dh, lxdz});
    }
    // Reads the names from the grid in the order shown, so it also tells whether the list was read
    // again after a change.
    static QStringList shown(const Tfrmghsxx &w)
    {
        QStringList out;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            out << w.grid()->value(r, QStringLiteral("ghsmc")).toString();
        return out;
    }
    // Fills the boxes from the first one on. A shorter list leaves the rest alone; more than seven
    // texts would run past the end of the box names.
    static void fill(QDialog &d, const QStringList &texts)
    {
        for (int i = 0; i < texts.size(); ++i)
            child<QLineEdit>(d, Boxes[i])->setText(texts[i]);
    }
    static QStringList boxes(QDialog &d)
    {
        QStringList out;
        for (const char *b : Boxes)
            out << child<QLineEdit>(d, b)->text();
        return out;
    }
};

} // namespace

TEST_F(SupplierWindow, ToolbarAndList)
{
    supplier(QStringLiteral("甲"));
    supplier(QStringLiteral("乙"));
    Tfrmghsxx w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("供货商设置"));
    QStringList order;
    auto *bar = child<QToolBar>(w, "ToolBar1");
    // Separators are written as a bar, so one comparison covers the grouping as well as the order
    // of the buttons.
    for (QAction *a : bar->actions())
        order << (a->isSeparator() ? QStringLiteral("|") : bar->widgetForAction(a)->objectName());
    EXPECT_EQ(order, (QStringList{"|", "TBtnAdd", "TBtnModify", "TBtnDelete", "|", "TBtnSearch", "TBtnRefresh", "|",
                                  "TBtnExport", "TBtnPrint", "|", "TBtnGhinfo", "TBtnBill", "|", "TBtnClose"}));
    EXPECT_EQ(child<QToolButton>(w, "TBtnExport")->text(), QStringLiteral("导出EXCEL(&E)"));
    EXPECT_EQ(shown(w), (QStringList{"甲", "乙"}));
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("合计："));
    EXPECT_EQ(w.grid()->footerText(1), QStringLiteral("2"));
}

TEST_F(SupplierWindow, AddingStaysOpenAndRefusesATakenName)
{
    supplier(QStringLiteral("Acme"));
    Tfrmghsxx w;
    w.show();
    Msg::Recorder rec;
    ModalScript script;
    QString caption, initials;
    QStringList afterSave;
    bool open = false;
    script.next([&](QDialog &d) {
        caption = d.windowTitle();
        // The initials box follows the name as it is entered: 华联 gives HL before anything is
        // saved. They are read here because the next call overwrites them.
        child<QLineEdit>(d, "Edtkhmc")->insert(QStringLiteral("华联"));
        initials = child<QLineEdit>(d, "Edtpyjm")->text();
        // The name is given with blanks around it; the message and the stored row below show it
        // trimmed.
        fill(d, {QStringLiteral(" 华联 "), QStringLiteral("HL"), QStringLiteral("王"), QStringLiteral("88"),
                 QStringLiteral("89"), QStringLiteral("6222"), QStringLiteral("北京")});
        click(d, "BtnSave");
        // After a save the dialog stays open with empty boxes, ready for the next supplier. The
        // state is copied here because the dialog is out of reach once the step ends.
        afterSave = boxes(d);
        open = d.isVisible();
        // Differs from the existing Acme only in case and must still count as taken.
        child<QLineEdit>(d, "Edtkhmc")->setText(QStringLiteral("ACME"));
        click(d, "BtnSave");
        click(d, "BtnExit");
    });
    press(w, "TBtnAdd");
    EXPECT_EQ(caption, QStringLiteral("新增供货商资料"));
    EXPECT_EQ(initials, QStringLiteral("HL"));
    EXPECT_TRUE(open);
    EXPECT_EQ(afterSave, QStringList(7, QString()));
    // Exactly one success and one refusal. The size is asserted first because the lines below
    // index into the list.
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("供货商〖华联〗信息录入成功！"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
    EXPECT_EQ(rec.shown()[1].text, QStringLiteral("供货商名称重复，请检查！"));
    EXPECT_EQ(rec.shown()[1].caption, QStringLiteral("提示"));
    EXPECT_EQ(rec.shown()[1].icon, Msg::Icon::Error);
    // The refused name left no row, and the grid shows the new supplier without a refresh by hand.
    EXPECT_EQ(shown(w), (QStringList{"Acme", "华联"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select ghsmc, pyjm, lxr, dh, cz, yhzh, lxdz from ghsxx where id=2")),
              QStringList{"华联|HL|王|88|89|6222|北京"});
}

TEST_F(SupplierWindow, ModifyCarriesTheNameIntoDocumentsAndAccount)
{
    supplier(QStringLiteral("甲"), QStringLiteral("111"));
    // A receipt and an account row hold the supplier's name as text, so a rename that missed them
    // would cut them off from the supplier.
    runQuery(db(), QStringLiteral("insert into rkd (rkid, ghs) values ('RK1', '甲')"));
    runQuery(db(), QStringLiteral("insert into ghsyfyt (ghs, dh) values ('甲', '111')"));
    Tfrmghsxx w;
    w.show();
    Msg::Recorder rec;
    ModalScript script;
    QString caption;
    QStringList loaded;
    script.next([&](QDialog &d) {
        caption = d.windowTitle();
        loaded = boxes(d);
        child<QLineEdit>(d, "Edtkhmc")->setText(QStringLiteral("甲公司"));
        child<QLineEdit>(d, "Edtphone")->setText(QStringLiteral("222"));
        click(d, "BtnSave");
    });
    press(w, "TBtnModify");
    EXPECT_EQ(caption, QStringLiteral("修改供货商资料"));
    // The stored initials, not those of the name.
    EXPECT_EQ(loaded, (QStringList{"甲", "PY", "张", "111", "", "62", "路"}));
    EXPECT_EQ(rec.texts(), QStringList{"该供货商资料修改成功！"});
    EXPECT_EQ(shown(w), QStringList{"甲公司"});
    EXPECT_EQ(value(QStringLiteral("select ghs from rkd")).toString(), QStringLiteral("甲公司"));
    // The account row keeps its own copy of the telephone number, which has to change along with
    // the name.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select ghs, dh from ghsyfyt")), QStringList{"甲公司|222"});
}

TEST_F(SupplierWindow, DeleteAsksAndTakesTheAccountsOnly)
{
    supplier(QStringLiteral("甲"));
    runQuery(db(), QStringLiteral("insert into rkd (rkid, ghs) values ('RK1', '甲')"));
    // One payment record and one account row, both of which the deletion must take along.
    runQuery(db(), QStringLiteral("insert into ghsyfkinfo (fkid, ghs) values ('FK1', '甲')"));
    runQuery(db(), QStringLiteral("insert into ghsyfyt (ghs) values ('甲')"));
    Tfrmghsxx w;
    w.show();
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    press(w, "TBtnDelete");
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text,
              QStringLiteral("删除该供货商，会同时删除其帐务信息，确实要删除\n\n供货商〖甲〗吗？"));
    EXPECT_EQ(rec.shown()[0].defaultButton, Msg::Button::Yes);
    EXPECT_EQ(shown(w), QStringList{});
    // Counts cannot be negative, so a sum of 0 means both tables are empty.
    EXPECT_EQ(count(QStringLiteral("ghsyfkinfo")) + count(QStringLiteral("ghsyfyt")), 0);
    // The receipt survives and still carries the name of the deleted supplier.
    EXPECT_EQ(value(QStringLiteral("select ghs from rkd")).toString(), QStringLiteral("甲"));

    rec.clear();
    // The list is empty now, so each button has to explain itself instead of opening a dialog.
    for (const char *b : {"TBtnModify", "TBtnDelete", "TBtnExport", "TBtnPrint"})
        press(w, b);
    EXPECT_EQ(rec.texts(), (QStringList{"没有要修改的供货商数据！", "没有要删除的供货商数据！",
                                        "表格内没有要导出的供货商数据！", "表格内没有要打印的供货商信息数据！"}));
}

TEST_F(SupplierWindow, EmptySearchBoxesRestrictNothing)
{
    supplier(QStringLiteral("甲"), QStringLiteral("100%"));
    supplier(QStringLiteral("乙"), QString(), QString()); // no telephone, no address
    supplier(QStringLiteral("丙"), QStringLiteral("1000"));
    Tfrmghsxx w;
    w.show();
    // Runs one search with a single box filled and returns the names left in the list. The script
    // lives only for the call, so each search gets its own.
    auto search = [&](const char *box, const QString &text) {
        ModalScript script;
        script.next([&](QDialog &d) {
            EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("Edtfax")), nullptr);
            child<QLineEdit>(d, box)->setText(text);
            click(d, "BtnSearch");
        });
        press(w, "TBtnSearch");
        return shown(w);
    };
    // 乙 has neither telephone nor address and must still be found: a condition built from an empty
    // box could lose such a row.
    EXPECT_EQ(search("Edtkhmc", QString()), (QStringList{"甲", "乙", "丙"}));
    // The percent sign is taken literally. As a wildcard it would make 0% match 1000 as well and
    // bring in 丙.
    EXPECT_EQ(search("Edtphone", QStringLiteral("0%")), QStringList{"甲"});
    EXPECT_EQ(search("Edtaddress", QStringLiteral("路")), (QStringList{"甲", "丙"}));
}

TEST_F(SupplierWindow, QueryButtonsCheckTheRightAndOpenOnTheirPage)
{
    supplier(QStringLiteral("甲"));
    supplier(QStringLiteral("乙"));
    runQuery(db(), QStringLiteral("insert into spzhd (bj, djh, ghs, spid) values ('rk', 'RK1', '甲', '001'), "
                                  "('rk', 'RK2', '乙', '002')"));
    runQuery(db(), QStringLiteral("insert into ghsyfyt (ghs, yfje) values ('乙', 50000)"));
    // A new operator without the right to these queries; both buttons must refuse before any
    // dialog opens.
    runQuery(db(), QStringLiteral("insert into operator (czy, pass) values ('Clerk', '')"));
    loginAs(QStringLiteral("Clerk"));
    Tfrmghsxx w;
    w.show();
    {
        Msg::Recorder rec;
        ModalScript script;
        press(w, "TBtnGhinfo");
        press(w, "TBtnBill");
        EXPECT_EQ(rec.texts(), (QStringList{"对不起，您没有这个权限！", "对不起，您没有这个权限！"}));
        EXPECT_TRUE(script.shownDialogs().isEmpty());
    }
    // The right is granted while the window is already open and the operator logged in, and the
    // next press honours it.
    runQuery(db(), QStringLiteral("update operator set tjcx_ghsbill=1 where czy='Clerk'"));
    // The second row is 乙, the supplier both queries should open on.
    w.grid()->setCurrentRow(1);
    // The -1 values stay if the dialog never opens, so a missing dialog fails the checks instead
    // of passing as page 0.
    struct Seen {
        int page = -1;
        QString supplier, supplier1;
        int rows = -1;
    };
    auto open = [&](const char *button, const char *grid) {
        Seen seen;
        ModalScript script;
        // The values are copied while the dialog is up and compared after it has closed.
        script.next([&](QDialog &d) {
            seen.page = child<QTabWidget>(d, "RzPageControl1")->currentIndex();
            seen.supplier = child<QComboBox>(d, "Cmbghs")->currentText();
            seen.supplier1 = child<QComboBox>(d, "Cmbghs_1")->currentText();
            seen.rows = child<DBGridEh>(d, grid)->rowCount();
        });
        press(w, button);
        return seen;
    };
    // The journal page opens with both supplier boxes set, and of the two receipts only RK2 is
    // listed.
    const Seen supply = open("TBtnGhinfo", "DBGridEh1");
    EXPECT_EQ(supply.page, 0);
    EXPECT_EQ(supply.supplier, QStringLiteral("乙"));
    EXPECT_EQ(supply.supplier1, QStringLiteral("乙"));
    EXPECT_EQ(supply.rows, 1);
    // The same dialog, opened on its accounts page and narrowed to the one supplier.
    const Seen bill = open("TBtnBill", "DBGridEh3");
    EXPECT_EQ(bill.page, 1);
    EXPECT_EQ(bill.supplier1, QStringLiteral("乙"));
    EXPECT_EQ(bill.rows, 1);
}

// The opener's list is refilled by a callback that the dialog calls on leaving. The three runs
// differ only in how the dialog is left: the window button skips the callback, while the exit
// button and Escape each call it once.
TEST_F(SupplierWindow, QuickAddRefillsTheOpenersListOnlyThroughItsExit)
{
    int refills = 0;
    auto runDialog = [&](const std::function<void(Tfrmaddghs &)> &leave) {
        Tfrmaddghs d([&] { ++refills; });
        d.show();
        // The check of the focused box after Enter needs an active window.
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("新增供货商"));
        Msg::Recorder rec;
        child<QLineEdit>(d, "Edtkhmc")->insert(QStringLiteral("新华"));
        // Enter walks to the next box.
        QTest::keyClick(child<QLineEdit>(d, "Edtkhmc"), Qt::Key_Return);
        EXPECT_EQ(d.focusWidget()->objectName(), QStringLiteral("Edtpyjm"));
        EXPECT_EQ(child<QLineEdit>(d, "Edtpyjm")->text(), QStringLiteral("XH"));
        click(d, "BtnSave");
        EXPECT_EQ(rec.texts(), QStringList{"供货商〖新华〗信息录入成功！"});
        // Saving does not close the dialog, so leaving it is a separate act that can be varied.
        EXPECT_TRUE(d.isVisible());
        leave(d);
        EXPECT_FALSE(d.isVisible());
        // Removes the supplier just added; otherwise the next run would be refused for a taken
        // name.
        execSql(db(), QStringLiteral("delete from ghsxx"));
    };
    runDialog([](Tfrmaddghs &d) { d.close(); }); // window button
    EXPECT_EQ(refills, 0);
    runDialog([](Tfrmaddghs &d) { click(d, "BtnExit"); });
    EXPECT_EQ(refills, 1);
    runDialog([](Tfrmaddghs &d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(refills, 2);
}

} // namespace ghsxx_test
