/*
 * Checks two stock windows: one lists goods whose stock has reached a limit and lets the limits be
 * changed, the other totals the stock value and lets a cost be corrected. Their rows come from the
 * goods inserted in SetUp, which differ in limits, category and stock so that each filter has
 * something to leave out. A dialog handler is queued before the toolbar button is pressed and runs
 * during that press. Afterwards the tests compare the grid, the tables, the notices and the log in
 * rzinfo. Changes also depend on the operator's rights, which are tested by logging in as a clerk.
 */
#include "gui/goods/kctj.h"
#include "gui/goods/spzl_alert.h"

#include "../../core/goods/storeddocs.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace spzl_alert_test
{

using namespace zv;
using namespace zv::goods;
using namespace zv::test::stored;
using zv::test::child;
using zv::test::click;
using zv::test::rowsOf;
using zv::test::goodswindows::activate;
using zv::test::goodswindows::column;
using zv::test::goodswindows::leave;
using zv::test::goodswindows::press;

namespace
{

class StockWindows : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Holds the clock still, so that the day on which the tests run plays no part.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        runQuery(db(), QStringLiteral("insert into splb (id, pid, lb_name) values (2, 1, '饮料'), (3, 1, '零食')"));
        runQuery(db(), QStringLiteral("insert into jldw (dwmc) values ('瓶'), ('包')"));
        runQuery(db(), QStringLiteral("insert into ggdw (ggmc) values ('500ml'), ('1L')"));
        // After the name come stock, upper limit and lower limit. 001 is at its upper limit, 002
        // lies between, 003 is at its lower limit, 004 is below it but has no category, and 005
        // has 0 for all three. 001 and 005 share a name but not a category, which the search test
        // needs.
        item(QStringLiteral("001"), QStringLiteral("可乐"), 10, 10, 2, 2, 125000);
        item(QStringLiteral("002"), QStringLiteral("雪碧"), 3, 10, 2, 2, 20000);
        item(QStringLiteral("003"), QStringLiteral("薯片"), 2, 10, 2, 3, 33333);
        item(QStringLiteral("004"), QStringLiteral("无类别"), 0, 10, 2, -1, 10000);
        item(QStringLiteral("005"), QStringLiteral("可乐"), 0, 0, 0, 3, 10000);
    }
    // Enters an item both in the catalogue and among the received goods, with the same stock in
    // each and 69 plus its number as barcode. The parameter kcxx is the lower limit, although the
    // table has the same name; kcsx is the upper limit.
    void item(const QString &bh, const QString &name, qint64 kcsl, qint64 kcsx, qint64 kcxx, qint64 lbid, qint64 cbj)
    {
        runQuery(db(),
                 QStringLiteral("insert into kcxx (bh, spmc, pyjm, sptm, lbid, spgg, dw, kcsl, kcsx, kcxx, cbj) "
                                "values (?, ?, '', ?, ?, '500ml', '瓶', ?, ?, ?, ?)"),
                 {bh, name, QStringLiteral("69") + bh, lbid, kcsl, kcsx, kcxx, cbj});
        runQuery(db(),
                 QStringLiteral("insert into sprkinfo (spid, spmc, spgg, sptm, dw, rksl) values (?, ?, '500ml', "
                                "?, '瓶', ?)"),
                 {bh, name, QStringLiteral("69") + bh, kcsl});
    }
    // Creates an operator, sets the listed rights and logs in. A column name cannot be bound as a
    // parameter, so each right is put into the statement as text and must be a column of operator.
    void clerk(const QStringList &rights)
    {
        runQuery(db(), QStringLiteral("insert into operator (czy, pass) values ('Clerk', '')"));
        for (const QString &r : rights)
            runQuery(db(), QStringLiteral("update operator set %1=1 where czy='Clerk'").arg(r));
        loginAs(QStringLiteral("Clerk"));
    }
};

} // namespace

TEST_F(StockWindows, AlertListAndItsLimits)
{
    Tfrmspzl_alert w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("库存警戒商品"));
    DBGridEh *g = w.grid();
    // At a limit counts; no category, not listed.
    EXPECT_EQ(column(g, "bh"), (QStringList{"001", "003", "005"}));
    EXPECT_EQ(column(g, "lb_name"), (QStringList{"饮料", "零食", "零食"}));
    EXPECT_EQ(g->footerText(1), QStringLiteral("库存超警戒商品共："));
    EXPECT_EQ(g->footerText(2), QStringLiteral("3"));
    // The stock of the listed goods only: 10 + 2 + 0 = 12. The 3 pieces of 002 are not in it.
    EXPECT_EQ(g->footerText(6), QStringLiteral("12"));

    g->setCurrentRow(1);
    Msg::Recorder rec;
    ModalScript script;
    QStringList shown;
    script.next([&](QDialog &d) {
        for (const char *name : {"Lblspid", "Lblbarcode", "Lblspmc", "Lblspgg", "Lbldw"})
            shown << child<QLabel>(d, name)->text();
        shown << child<QLineEdit>(d, "Edtkcsx")->text() << child<QLineEdit>(d, "Edtkcxx")->text();
        // Cleared without leaving the box, so no 0 is filled in and the save is refused. The
        // dialog stays open for the second try.
        child<QLineEdit>(d, "Edtkcsx")->clear();
        click(d, "BtnSave");
        // With these limits the stock of 2 lies between 0 and 20, which is why 003 is gone once
        // the list is refreshed below.
        child<QLineEdit>(d, "Edtkcsx")->setText(QStringLiteral("20"));
        child<QLineEdit>(d, "Edtkcxx")->setText(QStringLiteral("0"));
        click(d, "BtnSave");
    });
    press(w, "TBtnModify");
    EXPECT_EQ(script.shownDialogs(), QStringList{"frmspzl_alert_edit"});
    EXPECT_EQ(shown, (QStringList{"003", "69003", "薯片", "500ml", "瓶", "10", "2"}));
    EXPECT_EQ(rec.texts(), (QStringList{"库存上限数值不能为空！", "库存警戒数值修改成功！"}));
    EXPECT_EQ(rec.shown()[1].caption, QStringLiteral("提醒"));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select kcsx, kcxx from kcxx where bh='003'")), QStringList{"20|0"});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rzsx from rzinfo")), QStringList{"修改了商品库存警戒值"});
    // The row stays with its new limits until the list is loaded again.
    EXPECT_EQ(column(g, "bh"), (QStringList{"001", "003", "005"}));
    EXPECT_EQ(g->currentValue(QStringLiteral("kcsx")).toLongLong(), 20);
    press(w, "TBtnRefresh");
    EXPECT_EQ(column(g, "bh"), (QStringList{"001", "005"}));
}

// A limit box left empty receives 0, and 0 is what is saved: the lower limit
// emptied and left, then the upper one, before saving.
TEST_F(StockWindows, LimitsLeftEmptyAreSavedAsZero)
{
    Tfrmspzl_alert w;
    w.show();
    w.grid()->setCurrentRow(0);
    Msg::Recorder rec;
    ModalScript script;
    QStringList left;
    script.next([&](QDialog &d) {
        // The 0 is filled in when a box loses focus, so the dialog has to be active first. An
        // empty text and a single blank are treated alike.
        activate(d);
        leave(d, "Edtkcxx", QString());
        left << child<QLineEdit>(d, "Edtkcxx")->text();
        leave(d, "Edtkcsx", QStringLiteral(" "));
        left << child<QLineEdit>(d, "Edtkcsx")->text();
        click(d, "BtnSave");
    });
    press(w, "TBtnModify");
    EXPECT_EQ(left, (QStringList{"0", "0"}));
    EXPECT_EQ(rec.texts(), QStringList{"库存警戒数值修改成功！"});
    // Equal limits are accepted, so 0 for both is stored without a notice.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select kcsx, kcxx from kcxx where bh='001'")), QStringList{"0|0"});
    EXPECT_EQ(w.grid()->currentValue(QStringLiteral("kcxx")).toLongLong(), 0);
}

TEST_F(StockWindows, AlertSearch)
{
    Tfrmspzl_alert w;
    w.show();
    ModalScript script;
    QStringList units, specs, categories;
    script.next([&](QDialog &d) {
        EXPECT_TRUE(child<QRadioButton>(d, "Opt1")->isChecked());
        for (int i = 0; i < child<QComboBox>(d, "Edtdw")->count(); ++i)
            units << child<QComboBox>(d, "Edtdw")->itemText(i);
        for (int i = 0; i < child<QComboBox>(d, "Edtspgg")->count(); ++i)
            specs << child<QComboBox>(d, "Edtspgg")->itemText(i);
        for (int i = 0; i < child<QComboBox>(d, "Cmbsplb")->count(); ++i)
            categories << child<QComboBox>(d, "Cmbsplb")->itemText(i);
        child<QRadioButton>(d, "Opt2")->setChecked(true);
        child<QLineEdit>(d, "Edtspmc")->setText(QStringLiteral("可乐"));
        click(d, "BtnSearch");
    });
    press(w, "TBtnSearch");
    // The choices come from the rows added in SetUp, in the same order. The root category is not
    // among them.
    EXPECT_EQ(units, (QStringList{"瓶", "包"}));
    EXPECT_EQ(specs, (QStringList{"500ml", "1L"}));
    EXPECT_EQ(categories, (QStringList{"饮料", "零食"}));
    EXPECT_EQ(column(w.grid(), "bh"), (QStringList{"001", "005"}));

    script.next([&](QDialog &d) {
        // Index 1 is 零食. Name and category must both fit, so 001, which belongs to 饮料, drops out.
        // A handler serves one dialog, so this search needs its own.
        child<QComboBox>(d, "Cmbsplb")->setCurrentIndex(1);
        child<QLineEdit>(d, "Edtspmc")->setText(QStringLiteral("可乐"));
        click(d, "BtnSearch");
    });
    press(w, "TBtnSearch");
    EXPECT_EQ(column(w.grid(), "bh"), QStringList{"005"});

    // Blanks only: the whole alert list.
    script.next([&](QDialog &d) {
        child<QLineEdit>(d, "Edtspid")->setText(QStringLiteral("   "));
        click(d, "BtnSearch");
    });
    press(w, "TBtnSearch");
    EXPECT_EQ(column(w.grid(), "bh"), (QStringList{"001", "003", "005"}));
}

TEST_F(StockWindows, AlertRightsAndEmptyList)
{
    // This right lets the clerk see the list but not change it, so the first press of the modify
    // button is refused.
    clerk({QStringLiteral("spgl_kcalert")});
    Tfrmspzl_alert w;
    w.show();
    Msg::Recorder rec;
    ModalScript script;
    press(w, "TBtnModify");
    // The right is added while the clerk stays logged in. The next press gets past the rights
    // check without a new login and stops at the empty list instead.
    runQuery(db(), QStringLiteral("update operator set spgl_kcalert_edit=1 where czy='Clerk'"));
    // Stock runs from 0 to 10, strictly between -5 and 100, so no item reaches a limit and the
    // refreshed list is empty.
    runQuery(db(), QStringLiteral("update kcxx set kcsx=100, kcxx=-5"));
    press(w, "TBtnRefresh");
    press(w, "TBtnModify");
    press(w, "TBtnPrint");
    press(w, "TBtnExport");
    EXPECT_EQ(rec.texts(), (QStringList{"对不起，您没有这个权限！", "表格内没有要修改的商品！",
                                        "表格内没有要打印的数据！", "表格内没有要导出的数据！"}));
    EXPECT_TRUE(script.shownDialogs().isEmpty());
}

// The statistics: stock × cost per received goods item; every click of
// "显示库存大于0的" runs them again; a corrected cost shows at once.
TEST_F(StockWindows, StatisticsAndCostCorrection)
{
    Tfrmkctj w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("商品库存统计"));
    DBGridEh *g = w.grid();
    EXPECT_EQ(column(g, "spid"), (QStringList{"001", "002", "003", "005"}));
    // Stock times cost, for example 2 × 33333 = 66666. The sum 1376666 stands for 137.6666 and is
    // shown rounded in the footer. 004 has no category and is left out here too.
    EXPECT_EQ(column(g, "kccb"), (QStringList{"1250000", "60000", "66666", "0"}));
    EXPECT_EQ(g->footerText(0), QStringLiteral("商品记录共："));
    EXPECT_EQ(g->footerText(7), QStringLiteral("￥137.67"));
    auto *positive = child<QCheckBox>(w, "CheckBox1");
    QTest::mouseClick(positive, Qt::LeftButton);
    // Only 005 has no stock, so it is the row that disappears.
    EXPECT_EQ(column(g, "spid"), (QStringList{"001", "002", "003"}));
    // The tick still applies during this search, so of the two goods in 零食 only 003 is left.
    child<QComboBox>(w, "Cmbsplb")->setEditText(QStringLiteral("零食"));
    click(w, "Btntj");
    EXPECT_EQ(column(g, "spid"), QStringList{"003"});
    // Refreshing also resets the conditions, and all four rows come back. Row 0 is then 001 again,
    // the item corrected below.
    press(w, "TBtnRefresh");
    EXPECT_FALSE(positive->isChecked());
    EXPECT_EQ(child<QComboBox>(w, "Cmbsplb")->currentText(), QString());
    EXPECT_EQ(g->rowCount(), 4);

    g->setCurrentRow(0);
    Msg::Recorder rec;
    rec.answer(Msg::Button::Yes);
    ModalScript script;
    QString old;
    script.next([&](QDialog &d) {
        old = child<QLabel>(d, "Lblcbj")->text();
        // The new price is still empty here, so this OK is refused. The second one asks for
        // confirmation before it saves, and the answer Yes was set beforehand.
        click(d, "Btnok");
        child<QLineEdit>(d, "EdtCbj")->setText(QStringLiteral("13"));
        click(d, "Btnok");
    });
    press(w, "TBtnModify");
    EXPECT_EQ(old, QStringLiteral("12.50"));
    EXPECT_EQ(rec.texts(),
              (QStringList{"请填写新成本价！", "确实要该商品将成本价由原来的【12.50】元调整为现在的【13】吗？",
                           "成本价调整成功！"}));
    // The condition leaves out 004 and 005, which cost 10000. The entered 13 is stored as 130000,
    // and the other two costs are unchanged.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select bh, cbj from kcxx where cbj<>10000 order by ID")),
              (QStringList{"001|130000", "002|20000", "003|33333"}));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rzsx from rzinfo")),
              QStringList{"修改商品《可乐》的库存成本价，原成本价：12.50元，现成本价：13元"});
    // The value follows the new cost without a refresh: 10 × 130000 = 1300000.
    EXPECT_EQ(g->value(0, QStringLiteral("kccb")).toLongLong(), 1300000);

    // The window was opened before this login, so the refusal shows that the right is checked when
    // the button is pressed and not when the window opens.
    clerk({QStringLiteral("spgl_kctj")});
    rec.clear();
    press(w, "TBtnModify");
    EXPECT_EQ(rec.texts(), QStringList{"对不起，您没有这个权限！"});
}

} // namespace spzl_alert_test
