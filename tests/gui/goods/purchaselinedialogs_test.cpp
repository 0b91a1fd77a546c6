/*
 * Drives the dialogs for one purchase or return line and the history dialog they open. A line goes
 * in as goods data plus values; leave() puts text in a box and moves the focus away, which runs
 * that box's rule over the others, and OK writes the row to templssp, rkinfo or thinfo. Amounts
 * and discounts are stored as integers in ten-thousandths, so 12.5 is 125000 and no discount is
 * 10000. The tests compare both sides: box texts as shown and raw integers in the table.
 */
#include "gui/goods/rksp_select_add.h"
#include "gui/goods/rksp_select_rkinfo.h"
#include "gui/goods/thsp_select_add.h"
#include "gui/goods/thsp_select_edit.h"

#include "core/util/numbers.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "goodswindowtest.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace purchaselinedialogs_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::child;
using zv::test::click;
using zv::test::goodswindows::activate;
using zv::test::goodswindows::leave;

namespace
{

// The rows of a statement as one text, so that a difference reads plainly.
std::string rowsOf(const QSqlDatabase &db, const QString &sql)
{
    // The columns of a row are joined with |, the rows with line breaks; lines() joins the
    // expected rows alike, so the two texts compare directly.
    return zv::test::rowsOf(db, sql).join(QLatin1Char('\n')).toStdString();
}
std::string lines(const QStringList &rows)
{
    return rows.join(QLatin1Char('\n')).toStdString();
}

const QString ReturnNo = QStringLiteral("TH202406030001");

LineGoods cola()
{
    // Number, name, barcode, size and unit, the same as in the G1 row of SetUp, from which the
    // dialogs take stock and last price.
    return {QStringLiteral("G1"), QStringLiteral("可乐"), QStringLiteral("6901"), QStringLiteral("500ml"),
            QStringLiteral("瓶")};
}

class LineDialogs : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // kcsx 200, kcxx 8, kcsl 37 and zjjj 118000 differ, so a label filled from the wrong one
        // of them shows; 118000 appears as ￥11.80.
        runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, sptm, spgg, dw, jj, kcsx, kcxx, kcsl, zjjj, zjjhrq, "
                                      "cbj) values ('G1', '可乐', '6901', '500ml', '瓶', 125000, 200, 8, 37, 118000, "
                                      "'2024-05-20', 115000)"));
    }
    // Shows a window and waits until it is the active one, so that focus is real.
    static QStringList texts(QDialog &d, std::initializer_list<const char *> names)
    {
        QStringList out;
        for (const char *n : names)
            out << child<QLineEdit>(d, n)->text();
        return out;
    }
    static QString label(QDialog &d, const char *name) { return child<QLabel>(d, name)->text(); }
    // The key also depends on the computer's name, so it is worked out at run time instead of
    // being written into the test.
    QString key() const { return PendingKey(ReturnNo, LoadComputerName()); }
    qint64 pendingReturn(qint64 sl)
    {
        // Stores a line at 11.5 without discount, so 5 pieces total 575000, under the return
        // number that the editor tests open their dialog for; its checks then count this line. The
        // id returned is what PendingReturnLine() loads it by.
        return runQuery(
                   db(),
                   QStringLiteral("insert into thinfo (thid, thid_bak, spid, spmc, sptm, spgg, dw, dj, sl, zk, "
                                  "zhdj, zje) values (?, ?, 'G1', '可乐', '6901', '500ml', '瓶', 115000, ?, 10000, "
                                  "115000, ?)"),
                   {ReturnNo, key(), sl, sl * 115000})
            .lastInsertId()
            .toLongLong();
    }
};

const char *const ReceiptBoxes[] = {"Edtjhjg", "Edtjhsl", "Edtzhekou", "Edtzhehoudj", "Edtsumzje"};

} // namespace

TEST_F(LineDialogs, ReceiptLineAddedThroughTheFiveBoxes)
{
    Msg::Recorder rec;
    // Line id 0 stands for a line not yet stored; the preset gives quantity 1 and discount 1, so
    // the price 12.5 is also the total.
    Tfrmrksp_select_add d(ReceiptLineMode::ReceiptLineAddPicked,
                          {0, cola(), LineValues::preset(Currency::fromRaw(125000))});
    activate(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("添加入库商品"));
    EXPECT_EQ((QStringList{label(d, "Lblspid"), label(d, "Lblspmc"), label(d, "Lblbarcode"), label(d, "Lblspgg"),
                           label(d, "Lbldw"), label(d, "Lblkcsx"), label(d, "Lbldqkc"), label(d, "Lblscjj"),
                           label(d, "Lblscjhrq")}),
              (QStringList{"G1", "可乐", "6901", "500ml", "瓶", "200", "37", "￥11.80", "2024-05-20"}));
    EXPECT_EQ(texts(d, {"Edtjhjg", "Edtjhsl", "Edtzhekou", "Edtzhehoudj", "Edtsumzje"}),
              (QStringList{"12.5", "1", "1", "12.5", "12.5"}));

    leave(d, "Edtjhjg", QStringLiteral("8"));
    leave(d, "Edtjhsl", QStringLiteral("3"));
    leave(d, "Edtzhekou", QStringLiteral("0.75"));
    // 8 x 0.75 = 6 a piece, times 3 = 18.
    EXPECT_EQ(texts(d, {"Edtjhjg", "Edtjhsl", "Edtzhekou", "Edtzhehoudj", "Edtsumzje"}),
              (QStringList{"8", "3", "0.75", "6", "18"}));
    // A total is worked backwards: 17 / 3 = 5.6667 a piece, and 5.6667 / 8 = 0.7083 as the
    // discount, both rounded to four places.
    leave(d, "Edtsumzje", QStringLiteral("17"));
    EXPECT_EQ(texts(d, {"Edtjhjg", "Edtjhsl", "Edtzhekou", "Edtzhehoudj", "Edtsumzje"}),
              (QStringList{"8", "3", "0.7083", "5.6667", "17"}));
    // A quantity worth nothing is one piece.
    leave(d, "Edtjhsl", QStringLiteral("00"));
    EXPECT_EQ(child<QLineEdit>(d, "Edtjhsl")->text(), QStringLiteral("1"));
    // 5.6664 is 8 x 0.7083 x 1: the quantity rule starts from price and discount, not from the
    // rounded 5.6667 in the box.
    EXPECT_EQ(child<QLineEdit>(d, "Edtsumzje")->text(), QStringLiteral("5.6664"));
    EXPECT_TRUE(rec.shown().isEmpty());

    // The click leaves the discount box, whose rule takes D back to P x Z.
    click(d, "Btnok");
    EXPECT_TRUE(d.written());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select ID, spid, spmc, sptm, spgg, dw, jhj, sl, zk, zhdj, zje from "
                                          "templssp")),
              lines(QStringList{QStringLiteral("%1|G1|可乐|6901|500ml|瓶|80000|1|7083|56664|56664").arg(d.lineId())}));
}

TEST_F(LineDialogs, WritingABoxDoesNotRunItsRule)
{
    LineValues v = LineValues::preset(Currency::fromInt(1));
    // Discount 0.5, with the quantity left at the preset's 1, so total and discounted price agree.
    v.discount = Currency::fromRaw(5000);
    Tfrmrksp_select_add d(ReceiptLineMode::ReceiptLineAddPicked, {0, cola(), v});
    activate(d);
    leave(d, "Edtjhjg", QStringLiteral("0.3337"));
    // The discounted price written (0.16685 rounded to even) would give 0.4999 by its own rule.
    EXPECT_EQ(texts(d, {"Edtzhekou", "Edtzhehoudj", "Edtsumzje"}), (QStringList{"0.5", "0.1668", "0.1668"}));
}

TEST_F(LineDialogs, ARefusedBoxKeepsTheFocusAndTheClickOnOk)
{
    Msg::Recorder rec;
    Tfrmrksp_select_add d(ReceiptLineMode::ReceiptLineAddPicked,
                          {0, cola(), LineValues::preset(Currency::fromRaw(125000))});
    activate(d);
    // Each text has two decimal points and so is no number. The quantity box is treated apart
    // below, as it completes its text instead of refusing it.
    for (const auto &[box, typed, message] :
         {std::tuple{"Edtjhjg", "1..2", "输入的不是货币型数据！请检查。"},
          std::tuple{"Edtzhekou", "0.9.", "输入的数据不合法！请检查。如不打折，输入1，打9折，输入0.9"}}) {
        SCOPED_TRACE(box);
        rec.clear();
        auto *e = child<QLineEdit>(d, box);
        e->setFocus();
        e->setText(QString::fromUtf8(typed));
        // A real mouse click is needed: it moves the focus, so the box's rule runs before OK could
        // act. When the rule refuses, the click must not write, hence the empty templssp below.
        QTest::mouseClick(child<QPushButton>(d, "Btnok"), Qt::LeftButton);
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, QString::fromUtf8(message));
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Error);
        EXPECT_TRUE(e->hasFocus());
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(count(QStringLiteral("templssp")), 0);
        // A valid text must be left behind, or the next round's setFocus() would trip over this
        // box again; the 1 is also the price and the discount found in the row at the end.
        e->setText(QStringLiteral("1"));
        QCoreApplication::processEvents();
    }
    // An empty quantity is completed when the click leaves it, and the click goes on to OK.
    auto *q = child<QLineEdit>(d, "Edtjhsl");
    q->setFocus();
    q->clear();
    QTest::mouseClick(child<QPushButton>(d, "Btnok"), Qt::LeftButton);
    EXPECT_EQ(q->text(), QStringLiteral("1"));
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select jhj, sl, zk from templssp")), lines(QStringList{"10000|1|10000"}));
}

TEST_F(LineDialogs, ReceiptLineChangedInBothEditModes)
{
    // Both rows hold price 2, quantity 1 and no discount, so one set of expected texts serves both
    // modes.
    const qint64 picked = AddPickedLine(db(), cola(), LineValues::preset(Currency::fromInt(2)));
    runQuery(db(), QStringLiteral("insert into rkinfo (rkid, rkid_bak, spid, spmc, jhj, sl, zk, zhdj, zje) values "
                                  "('RK1', 'RK1PC', 'G1', '可乐', 20000, 1, 10000, 20000, 20000)"));
    const qint64 pending = value(QStringLiteral("select id from rkinfo")).toLongLong();

    struct Mode {
        ReceiptLineMode mode;
        PurchaseLine line;
        QString check;
    };
    const Mode modes[] = {
        {ReceiptLineMode::ReceiptLineEditPicked, PickedLine(db(), picked),
         QStringLiteral("select jhj, sl, zk, zhdj, zje from templssp")},
        {ReceiptLineMode::ReceiptLineEditSaved, PendingReceiptLine(db(), pending),
         QStringLiteral("select jhj, sl, zk, zhdj, zje from rkinfo")},
    };
    for (const Mode &m : modes) {
        Tfrmrksp_select_add d(m.mode, m.line);
        activate(d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改入库商品明细"));
        EXPECT_EQ(texts(d, {"Edtjhjg", "Edtjhsl", "Edtzhekou", "Edtzhehoudj", "Edtsumzje"}),
                  (QStringList{"2", "1", "1", "2", "2"}));
        EXPECT_EQ(label(d, "Lbldqkc"), QStringLiteral("37"));
        // Quantity 4 at a discounted price of 1.5: the discount becomes 1.5 / 2 = 0.75 and the
        // total 6, stored as 7500 and 60000.
        leave(d, "Edtjhsl", QStringLiteral("4"));
        leave(d, "Edtzhehoudj", QStringLiteral("1.5"));
        click(d, "Btnok");
        EXPECT_TRUE(d.written());
        EXPECT_EQ(rowsOf(db(), m.check), lines(QStringList{"20000|4|7500|15000|60000"}));
    }
    // Still one row in each table: saving updates the line rather than adding another.
    EXPECT_EQ(count(QStringLiteral("templssp")), 1);
    EXPECT_EQ(count(QStringLiteral("rkinfo")), 1);

    // Cancel writes nothing.
    Tfrmrksp_select_add d(ReceiptLineMode::ReceiptLineEditPicked, PickedLine(db(), picked));
    activate(d);
    leave(d, "Edtjhsl", QStringLiteral("9"));
    click(d, "Btncancel");
    EXPECT_FALSE(d.written());
    // The 4 is what the loop saved, so the 9 entered here was dropped.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select sl from templssp")), lines(QStringList{"4"}));
}

TEST_F(LineDialogs, PurchaseHistoryFromTheLineDialogs)
{
    Msg::Recorder rec;
    {
        Tfrmrksp_select_add d(ReceiptLineMode::ReceiptLineAddPicked,
                              {0, cola(), LineValues::preset(Currency::fromRaw(125000))});
        activate(d);
        click(d, "BtnJhinfo");
        EXPECT_EQ(rec.texts(), QStringList{"没有该商品的进货记录！"});
    }
    runQuery(db(), QStringLiteral("insert into ghsxx (ghsmc) values ('华联'), ('百货')"));
    // Two rows of G1 and one of G2, which must not be listed. The return carries negative figures,
    // so the footers are net: 10 - 4 = 6 pieces and 120 - 46 = 74.
    runQuery(db(), QStringLiteral("insert into spzhd (bj, djh, kdrq, ghs, spid, dj, zk, zhdj, sl, zje, czy) values "
                                  "('rk', 'RK202405200001', '2024-05-20', '华联', 'G1', 120000, 10000, 120000, 10, "
                                  "1200000, '张'), "
                                  "('tk', 'TH202405210001', '2024-05-21', '', 'G1', 115000, 10000, 115000, -4, "
                                  "-460000, '张'), "
                                  "('rk', 'RK202405220001', '2024-05-22', '百货', 'G2', 10000, 10000, 10000, 3, 30000, "
                                  "'张')"));
    ModalScript script;
    QString caption;
    QStringList shown, narrowed, refreshed, suppliers;
    // Runs while the history dialog is open; results are kept in locals and compared after the
    // click has returned.
    script.next([&](QDialog &h) {
        auto &w = dynamic_cast<Tfrmrksp_select_rkinfo &>(h);
        caption = w.windowTitle();
        auto *box = child<QComboBox>(h, "Edit1");
        for (int i = 0; i < box->count(); ++i)
            suppliers << box->itemText(i);
        shown << QString::number(w.grid()->rowCount()) << w.grid()->footerText(6) << w.grid()->footerText(7);
        EXPECT_TRUE(box->currentText().isEmpty());
        // Part of a name narrows the list at once. The return has an empty supplier and drops out,
        // leaving the receipt of 华联.
        box->setEditText(QStringLiteral("华"));
        narrowed << QString::number(w.grid()->rowCount()) << w.grid()->value(0, QStringLiteral("djh")).toString();
        click(h, "SpeedButton3");
        refreshed << box->currentText() << QString::number(w.grid()->rowCount());
        click(h, "SpeedButton4");
    });
    Tfrmthsp_select_add d({0, cola(), LineValues::preset(Currency::fromRaw(115000))}, 5);
    activate(d);
    click(d, "BitBtn1");
    EXPECT_EQ(script.shownDialogs(), QStringList{"frmrksp_select_rkinfo"});
    EXPECT_EQ(caption, QStringLiteral("商品“可乐”的进货历史记录"));
    EXPECT_EQ(suppliers, (QStringList{"华联", "百货"}));
    EXPECT_EQ(shown, (QStringList{"2", "6", "￥74.00"}));
    EXPECT_EQ(narrowed, (QStringList{"1", "RK202405200001"}));
    EXPECT_EQ(refreshed, (QStringList{"", "2"}));
    EXPECT_EQ(rec.shown().size(), 1);
}

TEST_F(LineDialogs, ReturnLineAddedWithinWhatCanBeReturned)
{
    Msg::Recorder rec;
    // The last argument is the most that may be returned; the label shows this 2, not the 37 in
    // kcxx.
    Tfrmthsp_select_add d({0, cola(), LineValues::preset(Currency::fromRaw(115000))}, 2);
    activate(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("填写退货商品信息"));
    EXPECT_EQ(label(d, "Lblkcxx"), QStringLiteral("8"));
    EXPECT_EQ(label(d, "Lblkcsl"), QStringLiteral("2"));
    EXPECT_EQ(texts(d, {"Edtthjg", "Edtthsl", "Edtzhekou", "Edtzhehoudj", "Edtsumzje"}),
              (QStringList{"11.5", "1", "1", "11.5", "11.5"}));
    leave(d, "Edtthsl", QStringLiteral("3")); // the dialog checks the stock at OK
    EXPECT_TRUE(rec.shown().isEmpty());
    EXPECT_EQ(child<QLineEdit>(d, "Edtsumzje")->text(), QStringLiteral("34.5"));
    click(d, "Btnok");
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("退货数量不能大于库存数量！"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
    EXPECT_TRUE(child<QLineEdit>(d, "Edtthsl")->hasFocus());
    EXPECT_EQ(count(QStringLiteral("templssp")), 0);
    leave(d, "Edtthsl", QStringLiteral("2"));
    click(d, "Btnok");
    EXPECT_TRUE(d.written());
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select spid, jhj, sl, zje from templssp")),
              lines(QStringList{"G1|115000|2|230000"}));
}

TEST_F(LineDialogs, ReturnLineEditorOnAPendingLine)
{
    // This dialog takes its stock from sprkinfo: 12 here, not the 37 in kcxx.
    runQuery(db(), QStringLiteral("insert into sprkinfo (spid, spmc, rksl) values ('G1', '可乐', 12)"));
    const qint64 five = pendingReturn(5);
    // A second pending line of the same goods makes 11 in all, so the limit on one line and the
    // limit on the sum can be told apart.
    pendingReturn(6);
    Msg::Recorder rec;
    Tfrmthsp_select_edit d(ReturnLineMode::ReturnLineEditSaved, PendingReturnLine(db(), five), ReturnNo);
    activate(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("修改退货商品信息"));
    EXPECT_EQ(label(d, "Lblkcsl"), QStringLiteral("12"));
    // findChild is used because absence is expected: the editor has neither the history button nor
    // the Lblkcxx label of the adding dialog.
    EXPECT_EQ(d.findChild<QPushButton *>(QStringLiteral("BitBtn1")), nullptr);
    EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("Lblkcxx")), nullptr);

    // Above the stock: refused when the box is left.
    leave(d, "Edtthsl", QStringLiteral("13"));
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("退货数量不能大于库存数量！"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
    EXPECT_TRUE(child<QLineEdit>(d, "Edtthsl")->hasFocus());
    // The refusal came before the total was worked out: it still is 5 x 11.5 = 57.5.
    EXPECT_EQ(child<QLineEdit>(d, "Edtsumzje")->text(), QStringLiteral("57.5"));

    // 11 - 5 + 7 above 12: refused at OK.
    leave(d, "Edtthsl", QStringLiteral("7"));
    click(d, "Btnok");
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[1].text, QStringLiteral("本次退货数量与已退货数量之和不能大于库存数量！"));
    EXPECT_EQ(rec.shown()[1].caption, QStringLiteral("提醒"));
    EXPECT_TRUE(d.isVisible());

    // 11 - 5 + 6 = 12 just reaches the stock and is accepted.
    leave(d, "Edtthsl", QStringLiteral("6"));
    click(d, "Btnok");
    EXPECT_TRUE(d.written());
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select sl, dj, zje from thinfo order by ID")),
              lines((QStringList{"6|115000|690000", "6|115000|690000"})));
}

TEST_F(LineDialogs, ReturnLineEditorOnAPickedLine)
{
    runQuery(db(), QStringLiteral("insert into sprkinfo (spid, spmc, rksl) values ('G1', '可乐', 10)"));
    // These 3 pending pieces come off the 10 in stock, which gives the limit of 7 checked below.
    pendingReturn(3);
    const qint64 a = AddPickedLine(db(), cola(), LineValues::preset(Currency::fromInt(2)));
    // A second picked line of one piece, so that OK has to judge the sum of both lines and not
    // just the one being edited.
    AddPickedLine(db(), cola(), LineValues::preset(Currency::fromInt(2)));
    Msg::Recorder rec;
    Tfrmthsp_select_edit d(ReturnLineMode::ReturnLineEditPicked, PickedLine(db(), a), ReturnNo);
    activate(d);
    EXPECT_EQ(d.stockLimit(), 7);
    EXPECT_EQ(label(d, "Lblkcsl"), QStringLiteral("7"));
    leave(d, "Edtthsl", QStringLiteral("7")); // 2 - 1 + 7 = 8 picked, 7 may be
    click(d, "Btnok");
    EXPECT_EQ(rec.texts(), QStringList{"本次退货数量与已退货数量之和不能大于库存数量！"});
    // 2 - 1 + 6 = 7 reaches the limit. Only the edited row changes; the other keeps its 1.
    leave(d, "Edtthsl", QStringLiteral("6"));
    click(d, "Btnok");
    EXPECT_TRUE(d.written());
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select sl from templssp order by ID")), lines((QStringList{"6", "1"})));
}

} // namespace purchaselinedialogs_test
