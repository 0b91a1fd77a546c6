/*
 * Tests the dialog that enters a new goods item and, in the same save, a pending line of the
 * receipt whose number it was given. The tests fill the boxes, leave some of them so that
 * dependent values are recomputed, press BtnSave and compare the rows of kcxx and rkinfo. A
 * refused or failed save must keep the dialog open and write neither row. Some boxes act only when
 * they lose focus, so activate() comes before they are used.
 */
#include "gui/goods/cgrk_new_add.h"

#include "core/util/numbers.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "goodswindowtest.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace cgrk_new_add_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::child;
using zv::test::click;
using zv::test::goodswindows::activate;
using zv::test::goodswindows::leave;

namespace
{

// No receipt is booked under this number; it is expected back in the new line, both as rkid and
// inside the pending key.
const QString ReceiptNo = QStringLiteral("RK202406030002");

// Joins the rows with newlines into a UTF-8 std::string, so that expectations can be plain
// literals. The inner call is fully qualified to reach the shared function and not this one.
std::string rowsOf(const QSqlDatabase &db, const QString &sql)
{
    return zv::test::rowsOf(db, sql).join(QLatin1Char('\n')).toStdString();
}

// Gives the dialog its lists to choose from, and goods 0041, which serves both as the last number
// before the automatic one and as the duplicate.
class NewGoodsWindow : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        runQuery(db(), QStringLiteral("insert into splb (id, pid, lb_name, pyjm) values (2, 1, '饮料', 'YL'), "
                                      "(3, 1, '零食', 'LS')"));
        runQuery(db(), QStringLiteral("insert into ggdw (ggmc) values ('1L')"));
        runQuery(db(), QStringLiteral("insert into jldw (dwmc) values ('瓶'), ('箱')"));
        runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc) values ('0041', '旧货')"));
    }
    // Reads the line boxes in the order price, quantity, discount, discounted price, total. Price
    // × discount gives the fourth, and that × quantity the fifth.
    static QStringList line(QDialog &d)
    {
        QStringList out;
        for (const char *n : {"Edtjhjg", "Edtjhsl", "Edtzhekou", "Edtzhehoudj", "Edtsumzje"})
            out << child<QLineEdit>(d, n)->text();
        return out;
    }
    // The goods boxes of a typical new goods item.
    static void fillGoods(QDialog &d, const QString &number)
    {
        // The category box is not filled. A goods item can be saved without one, as the second
        // attempt of the failed-save test does.
        child<QLineEdit>(d, "Edtspbh")->setText(number);
        child<QLineEdit>(d, "Edtspmc")->setText(QStringLiteral("橙汁"));
        child<QLineEdit>(d, "Edtbarcode")->setText(QStringLiteral("6901"));
        child<QComboBox>(d, "Edtspgg")->setEditText(QStringLiteral("1L"));
        child<QComboBox>(d, "Edtdw")->setEditText(QStringLiteral("瓶"));
    }
};

} // namespace

TEST_F(NewGoodsWindow, CreatesTheGoodsItemAndItsReceiptLine)
{
    // Counted before the save, to show at the end that saving adds no row to rzinfo.
    const int logRows = count(QStringLiteral("rzinfo"));
    Msg::Recorder rec;
    Tfrmcgrk_new_add d(ReceiptNo);
    activate(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("添加商品明细"));
    EXPECT_EQ(line(d), (QStringList{"0", "1", "1", "0", "0"}));
    for (const char *box : {"Edtjj", "Edtsj", "Edtzdsj", "Edtkcsx", "Edtkcxx"})
        EXPECT_EQ(child<QLineEdit>(d, box)->text(), QStringLiteral("0")) << box;
    EXPECT_EQ(child<QComboBox>(d, "Edtdw")->count(), 2);
    EXPECT_EQ(child<QComboBox>(d, "Edtlb")->count(), 2);
    EXPECT_TRUE(child<QComboBox>(d, "Edtlb")->currentText().isEmpty());

    // The automatic number follows the last goods number, and the name gives the initials.
    click(d, "BitBtn1");
    // 0041 + 1, with the width and the leading zeros kept.
    EXPECT_EQ(child<QLineEdit>(d, "Edtspbh")->text(), QStringLiteral("0042"));
    EXPECT_TRUE(child<QLineEdit>(d, "Edtspmc")->hasFocus());
    child<QLineEdit>(d, "Edtspmc")->insert(QStringLiteral("橙汁"));
    EXPECT_EQ(child<QLineEdit>(d, "Edtpyjm")->text(), QStringLiteral("CZ"));

    // Leaving the category box completes it from its initials.
    auto *category = child<QComboBox>(d, "Edtlb");
    // Completion happens when the box loses focus, so it gets the focus first and then passes it
    // on. The lower-case yl must still match YL.
    category->setFocus();
    category->setEditText(QStringLiteral("yl"));
    child<QComboBox>(d, "Edtspgg")->setFocus();
    EXPECT_EQ(category->currentText(), QStringLiteral("饮料"));

    // A line price of 10, then the preset price 12 leaves its value in the line.
    leave(d, "Edtjhjg", QStringLiteral("10"));
    leave(d, "Edtjhsl", QStringLiteral("3"));
    leave(d, "Edtzhekou", QStringLiteral("0.5"));
    // 10 × 0.5 = 5, and 5 × 3 = 15.
    EXPECT_EQ(line(d), (QStringList{"10", "3", "0.5", "5", "15"}));
    leave(d, "Edtjj", QStringLiteral(" 12 "));
    // The spaces around 12 are dropped and the new price runs through the same sums: 12 × 0.5 = 6,
    // and 6 × 3 = 18.
    EXPECT_EQ(line(d), (QStringList{"12", "3", "0.5", "6", "18"}));
    leave(d, "Edtkcsx", QString());
    EXPECT_EQ(child<QLineEdit>(d, "Edtkcsx")->text(), QStringLiteral("0"));

    child<QComboBox>(d, "Edtspgg")->setEditText(QStringLiteral("1L"));
    child<QComboBox>(d, "Edtdw")->setEditText(QStringLiteral("瓶"));
    child<QLineEdit>(d, "Edtsj")->setText(QStringLiteral("16"));
    click(d, "BtnSave");
    EXPECT_TRUE(rec.shown().isEmpty());
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.saved());
    EXPECT_EQ(d.savedGoodsNumber(), QStringLiteral("0042"));
    // The category is stored by its id, 2, and prices in ten-thousandths. The stock stays 0,
    // because the line is only pending and the receipt has not been completed.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select bh, spmc, pyjm, lbid, spgg, dw, jj, sj, kcsl from kcxx where "
                                          "bh='0042'")),
              "0042|橙汁|CZ|2|1L|瓶|120000|160000|0");
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rkid, rkid_bak, spid, spmc, spgg, dw, jhj, sl, zk, zhdj, zje from "
                                          "rkinfo")),
              QStringLiteral("RK202406030002|%1|0042|橙汁|1L|瓶|120000|3|5000|60000|180000")
                  .arg(PendingKey(ReceiptNo, LoadComputerName()))
                  .toStdString());
    EXPECT_EQ(count(QStringLiteral("rzinfo")), logRows);
}

// Three attempts get one check further each time: no number, a number already in use, an unknown
// category. Each adds one message, and kcxx keeps its single row from SetUp.
TEST_F(NewGoodsWindow, RefusalsKeepTheDialogAndWriteNothing)
{
    Msg::Recorder rec;
    Tfrmcgrk_new_add d(ReceiptNo);
    activate(d);
    click(d, "BtnSave");
    fillGoods(d, QStringLiteral("0041"));
    click(d, "BtnSave");
    child<QLineEdit>(d, "Edtspbh")->setText(QStringLiteral("000050"));
    child<QComboBox>(d, "Edtlb")->setEditText(QStringLiteral("没有"));
    child<QLineEdit>(d, "Edtspbh")->setFocus(); // the category box is left: no category matches, the text stays
    click(d, "BtnSave");
    ASSERT_EQ(rec.shown().size(), 3);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("商品编号不能为空！"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
    EXPECT_EQ(rec.shown()[1].text, QStringLiteral("该商品编号已存在！请重新输入。"));
    EXPECT_EQ(rec.shown()[1].caption, QStringLiteral("商品编号重复"));
    EXPECT_EQ(rec.shown()[2].text, QStringLiteral("所填写的商品类别名称不存在！"));
    EXPECT_EQ(rec.shown()[2].icon, Msg::Icon::Warning);
    // The focus was put on Edtspbh before the save, so it is the refusal that moved it to the box
    // to be corrected.
    EXPECT_TRUE(child<QComboBox>(d, "Edtlb")->hasFocus());
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(count(QStringLiteral("kcxx")), 1);
    EXPECT_EQ(count(QStringLiteral("rkinfo")), 0);
}

TEST_F(NewGoodsWindow, AFailedSaveLeavesNeitherRowAndKeepsTheTypedValues)
{
    // Makes SQLite abort an insert into rkinfo, so the save breaks at the receipt line.
    // raise(abort) undoes only the failing statement; a goods row already written has to be undone
    // by rolling back the transaction.
    execSql(db(), QStringLiteral("create temp trigger inject before insert on main.rkinfo begin "
                                 "select raise(abort, 'injected'); end"));
    Msg::Recorder rec;
    Tfrmcgrk_new_add d(ReceiptNo);
    activate(d);
    fillGoods(d, QStringLiteral("000050"));
    leave(d, "Edtjhjg", QStringLiteral("4"));
    click(d, "BtnSave");
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_TRUE(rec.shown()[0].text.contains(QStringLiteral("injected")));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(child<QLineEdit>(d, "Edtspbh")->text(), QStringLiteral("000050"));
    // The one row is goods 0041. A count of 2 would mean a goods item left behind without its
    // line.
    EXPECT_EQ(count(QStringLiteral("kcxx")), 1);
    EXPECT_EQ(count(QStringLiteral("rkinfo")), 0);
    execSql(db(), QStringLiteral("drop trigger temp.inject"));
    // Nothing is typed again, so 000050 and the price 4 in the saved row come from what the dialog
    // kept.
    click(d, "BtnSave");
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(count(QStringLiteral("kcxx")), 2);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select spid, jhj from rkinfo")), "000050|40000");
}

} // namespace cgrk_new_add_test
