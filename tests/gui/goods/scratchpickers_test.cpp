/*
 * Exercises the windows that pick goods for a receipt or a return, through their real widgets and
 * a test database. Picked lines wait in the table templssp, which both windows use, and lines
 * already there when a picker is built appear in it. OK, or Yes to the closing question, copies
 * them to rkinfo or thinfo and empties that table; No drops them, and Cancel keeps window and
 * lines. Picking or editing opens a modal dialog, so a test queues its handler in ModalScript
 * before triggering the command. Amounts are stored in ten-thousandths: 25000 is 2.50.
 */
#include "gui/goods/rksp_select.h"
#include "gui/goods/rksp_select_add.h"
#include "gui/goods/thsp_select.h"
#include "gui/goods/thsp_select_edit.h"

#include "core/util/numbers.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "goodswindowtest.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace scratchpickers_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::child;
using zv::test::click;
using zv::test::goodswindows::activate;
using zv::test::goodswindows::column;

namespace
{

// Copied lines carry these numbers in rkid and thid. The pending key in rkid_bak and thid_bak is
// made from the same number together with the computer name.
const QString ReceiptNo = QStringLiteral("RK202406030001");
const QString ReturnNo = QStringLiteral("TH202406030001");

// Joins the rows of a query into one string, a line per row with | between fields, so one
// comparison covers values, row count and order. No rows give an empty string.
std::string rowsOf(const QSqlDatabase &db, const QString &sql)
{
    return zv::test::rowsOf(db, sql).join(QLatin1Char('\n')).toStdString();
}
std::string lines(const QStringList &rows)
{
    return rows.join(QLatin1Char('\n')).toStdString();
}

// SetUp fills a small catalogue for each test. A test that loops over several windows keeps using
// the same filled tables, so it has to reset them itself between rounds.
class Pickers : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        runQuery(db(), QStringLiteral("insert into splb (id, pid, lb_name, pyjm) values (2, 1, '饮料', 'YL'), "
                                      "(3, 1, '零食', 'LS')"));
        runQuery(db(), QStringLiteral("insert into ggdw (ggmc) values ('500ml'), ('大包')"));
        // Two goods in category 2 and one in category 3 let a search by category and a search by
        // name give different results. Only A1 has stock.
        runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, pyjm, sptm, lbid, spgg, dw, jj, kcsl, cbj, kcxx) "
                                      "values ('A1', '可乐', 'KL', '6901', 2, '500ml', '瓶', 25000, 5, 21000, 2), "
                                      "('A2', '雪碧', 'XB', '6902', 2, '500ml', '瓶', 24000, 0, 20000, 1), "
                                      "('B1', '薯片', 'SP', '6903', 3, '大包', '袋', 55000, 0, 0, 0)"));
    }
    // Shows a window and waits until it is the active one, so that focus is real.
    QString key(const QString &number) const { return PendingKey(number, LoadComputerName()); }
    // The line dialog the picker opens next: the quantity typed and left, then OK.
    static void confirmLine(ModalScript &script, const QString &quantity, QString *caption = nullptr)
    {
        // This only queues the handler, which runs when the next dialog opens, so confirmLine must
        // be called before the pick. The quantity is copied into the handler, but the caption is
        // written through a pointer and its target must outlive the dialog.
        script.next([quantity, caption](QDialog &line) {
            activate(line);
            if (caption)
                *caption = line.windowTitle();
            // The receipt dialog has Edtjhsl and the return dialog Edtthsl. A null from the first
            // lookup is expected for a return, which is how one helper serves both pickers.
            auto *q = line.findChild<QLineEdit *>(QStringLiteral("Edtjhsl"));
            if (!q)
                q = child<QLineEdit>(line, "Edtthsl");
            q->setFocus();
            q->setText(quantity);
            click(line, "Btnok");
        });
    }
    // Finds a menu action by its object name, so a test can trigger the command without opening
    // the menu. A name that is not found is recorded as a test failure.
    static QAction *action(QWidget &w, const char *name)
    {
        auto *a = w.findChild<QAction *>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
};

} // namespace

TEST_F(Pickers, ReceiptPickerCollectsLinesAndCopiesThemOnOk)
{
    // A line left behind by a picker that did not close normally.
    AddPickedLine(db(), {QStringLiteral("B1"), QStringLiteral("薯片"), QString(), QString(), QString()},
                  LineValues::preset(Currency::fromInt(5)));
    Msg::Recorder rec;
    Tfrmrksp_select w(ReceiptNo);
    activate(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("选择入库商品      (双击第一个表格选取入库商品)"));
    EXPECT_FALSE(child<QCheckBox>(w, "CheckBox1")->isVisible());
    EXPECT_EQ(column(w.goodsGrid(), "bh"), (QStringList{"A1", "A2", "B1"}));
    EXPECT_EQ(column(w.pickedGrid(), "spid"), QStringList{"B1"});
    // The box offers the two categories added in SetUp but not the root they hang under, and
    // starts with nothing chosen.
    EXPECT_EQ(child<QComboBox>(w, "Cmbsplb")->count(), 2);
    EXPECT_TRUE(child<QComboBox>(w, "Cmbsplb")->currentText().isEmpty());
    QStringList titles;
    for (const GridColumn &c : w.pickedGrid()->gridColumns())
        titles << c.title;
    EXPECT_EQ(titles, (QStringList{"商品编号", "商品名称", "条码", "商品规格", "单位", "进货单价", "折扣", "折后单价",
                                   "数量", "总金额"}));

    // The same goods item picked twice makes two lines.
    ModalScript script;
    QString caption;
    // Two handlers for two picks, used in the order they were queued: the first pick gets 3, the
    // second 2.
    confirmLine(script, QStringLiteral("3"), &caption);
    confirmLine(script, QStringLiteral("2"));
    w.goodsGrid()->setCurrentRow(0);
    // One pick calls the method and the other goes through the menu action, so both ways in are
    // covered.
    w.SubMenu_SelectClick();
    action(w, "SubMenu_Select")->trigger();
    EXPECT_EQ(caption, QStringLiteral("添加入库商品"));
    EXPECT_EQ(column(w.pickedGrid(), "sl"), (QStringList{"1", "3", "2"}));
    // Columns count from 0, so 8 is 数量 and 9 is 总金额. The leftover line has the preset quantity 1,
    // which gives 1 + 3 + 2 = 6, and the amounts are 5.00 + 7.50 + 5.00 = 17.50.
    EXPECT_EQ(w.pickedGrid()->footerText(8), QStringLiteral("6"));
    EXPECT_EQ(w.pickedGrid()->footerText(9), QStringLiteral("￥17.50"));

    click(w, "Btnok");
    EXPECT_TRUE(rec.shown().isEmpty());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.copiedLines(), 3);
    // The total zje is price times quantity, as in 25000 × 3 = 75000. Ordering by id shows that
    // the lines were copied in the order they were picked, the leftover one first.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rkid, rkid_bak, spid, jhj, sl, zje from rkinfo order by id")),
              lines({QStringLiteral("RK202406030001|%1|B1|50000|1|50000").arg(key(ReceiptNo)),
                     QStringLiteral("RK202406030001|%1|A1|25000|3|75000").arg(key(ReceiptNo)),
                     QStringLiteral("RK202406030001|%1|A1|25000|2|50000").arg(key(ReceiptNo))}));
    EXPECT_EQ(count(QStringLiteral("templssp")), 0);
}

TEST_F(Pickers, OkWithoutLinesAndEmptyListsAreRefusedWithANotice)
{
    Msg::Recorder rec;
    Tfrmrksp_select w(ReceiptNo);
    activate(w);
    // A refused OK leaves the window open, so the commands that follow run in the same picker.
    // Their notices pile up in the recorder, and the single comparison further down checks the
    // order as well as the texts.
    click(w, "Btnok");
    EXPECT_TRUE(w.isVisible());
    w.SubMenu_EditClick();
    w.SubMenu_DeleteClick();
    w.SubMenu_DeleteAllClick();
    // No goods have this name, so the search empties the upper list. Without that the pick below
    // would open a line dialog instead of being refused.
    child<QLineEdit>(w, "Edtspmc")->setText(QStringLiteral("没有这种"));
    click(w, "Btnsearch");
    EXPECT_EQ(w.goodsGrid()->rowCount(), 0);
    w.SubMenu_SelectClick();
    EXPECT_EQ(rec.texts(),
              (QStringList{"还没有选择入库明细商品，请在第一个表格内双击选取！", "没有要修改入库明细商品！",
                           "没有要删除的明细商品数据！", "没有要删除的明细商品数据！", "表格内没有要选择的商品！"}));
    // With nothing picked, closing asks nothing.
    rec.clear();
    click(w, "Btnclose");
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(rec.shown().isEmpty());
    EXPECT_EQ(w.copiedLines(), 0);
}

// Closing otherwise than by OK asks whether to keep the picked lines.
TEST_F(Pickers, CloseDecision)
{
    // The name of the round, the answer given to the closing question, and what must hold
    // afterwards: whether the window is still open, the rows in rkinfo and the rows left in
    // templssp.
    struct Case {
        const char *how;
        Msg::Button answer;
        bool open;
        int copied;
        int leftPicked;
    };
    const Case cases[] = {
        {"Yes", Msg::Button::Yes, false, 2, 0},
        {"No", Msg::Button::No, false, 0, 0},
        {"Cancel", Msg::Button::Cancel, true, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        // SetUp does not run between rounds, so leftovers are removed here. Yes puts 2 rows in
        // rkinfo, and without this the round with No would count 2 instead of 0.
        runQuery(db(), QStringLiteral("delete from rkinfo"));
        ClearPickedLines(db());
        const LineGoods a1{QStringLiteral("A1"), QStringLiteral("可乐"), QString(), QString(), QString()};
        AddPickedLine(db(), a1, LineValues::preset(Currency::fromInt(2)));
        AddPickedLine(db(), a1, LineValues::preset(Currency::fromInt(3)));
        Msg::Recorder rec;
        rec.answer(c.answer);
        Tfrmrksp_select w(ReceiptNo);
        activate(w);
        w.close(); // the window's close box
        // An ASSERT, because the lines below index shown()[0] and must not run when nothing was
        // asked.
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, QStringLiteral("表格内所选入库商品是否要保存？"));
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Question);
        EXPECT_EQ(rec.shown()[0].buttons, (QList<Msg::Button>{Msg::Button::Yes, Msg::Button::No, Msg::Button::Cancel}));
        EXPECT_EQ(rec.shown()[0].defaultButton, Msg::Button::Yes);
        EXPECT_EQ(w.isVisible(), c.open);
        EXPECT_EQ(count(QStringLiteral("rkinfo")), c.copied);
        EXPECT_EQ(count(QStringLiteral("templssp")), c.leftPicked);
        // Only Cancel leaves the window open. Its round goes on to close the window with Esc and
        // No, which must empty templssp after all.
        if (c.open) {
            EXPECT_EQ(w.pickedGrid()->rowCount(), 2);
            // Esc asks the same question.
            rec.answer(Msg::Button::No);
            QTest::keyClick(&w, Qt::Key_Escape);
            EXPECT_FALSE(w.isVisible());
            EXPECT_EQ(count(QStringLiteral("templssp")), 0);
        }
    }
}

// A copy that fails copies nothing, keeps the window and its lines; OK again copies each line once.
TEST_F(Pickers, AFailedCopyKeepsThePickerOpen)
{
    const LineGoods a1{QStringLiteral("A1"), QStringLiteral("可乐"), QString(), QString(), QString()};
    AddPickedLine(db(), a1, LineValues::preset(Currency::fromInt(2)));
    AddPickedLine(db(), a1, LineValues::preset(Currency::fromInt(3)));
    // The first insert passes and the second is aborted, because rkinfo then holds 1 row. The copy
    // thus fails halfway, and the count of 0 below shows that the first row was taken back too.
    // The trigger lives in the temp schema, hence the name temp.inject when it is dropped.
    execSql(db(), QStringLiteral("create temp trigger inject before insert on main.rkinfo when "
                                 "(select count(*) from main.rkinfo) >= 1 begin select raise(abort, 'injected'); end"));
    Msg::Recorder rec;
    Tfrmrksp_select w(ReceiptNo);
    activate(w);
    click(w, "Btnok");
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_TRUE(rec.shown()[0].text.contains(QStringLiteral("injected")));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(count(QStringLiteral("rkinfo")), 0);
    EXPECT_EQ(w.pickedGrid()->rowCount(), 2);
    execSql(db(), QStringLiteral("drop trigger temp.inject"));
    // The same window is used again. Exactly 2 rows show that the failed try left nothing behind
    // that would now be doubled.
    click(w, "Btnok");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(count(QStringLiteral("rkinfo")), 2);
    EXPECT_EQ(count(QStringLiteral("templssp")), 0);
}

TEST_F(Pickers, PickedLinesAreChangedAndDeleted)
{
    // The three lines are the same goods at prices 2, 3 and 4, so the price tells later which line
    // was deleted.
    const LineGoods a1{QStringLiteral("A1"), QStringLiteral("可乐"), QString(), QString(), QString()};
    AddPickedLine(db(), a1, LineValues::preset(Currency::fromInt(2)));
    AddPickedLine(db(), a1, LineValues::preset(Currency::fromInt(3)));
    AddPickedLine(db(), a1, LineValues::preset(Currency::fromInt(4)));
    Msg::Recorder rec;
    Tfrmrksp_select w(ReceiptNo);
    activate(w);
    ModalScript script;
    QString caption, stock;
    // The caption and the stock are read inside the handler, while the dialog is up. The stock of
    // 5 is the one A1 has in kcxx.
    script.next([&](QDialog &line) {
        activate(line);
        caption = line.windowTitle();
        stock = child<QLabel>(line, "Lbldqkc")->text();
        auto *q = child<QLineEdit>(line, "Edtjhsl");
        q->setFocus();
        q->setText(QStringLiteral("7"));
        click(line, "Btnok");
    });
    w.pickedGrid()->setCurrentRow(1);
    action(w, "SubMenu_Edit")->trigger();
    EXPECT_EQ(caption, QStringLiteral("修改入库商品明细"));
    EXPECT_EQ(stock, QStringLiteral("5"));
    // Only the middle line changes, and it stays current, so the delete commands below act on it
    // without a new selection.
    EXPECT_EQ(column(w.pickedGrid(), "sl"), (QStringList{"1", "7", "1"}));
    EXPECT_EQ(w.pickedGrid()->currentRow(), 1);

    // No must leave all three lines. After Yes the prices 20000 and 40000 remain, so it was the
    // current line, priced 30000, that went.
    rec.answer(Msg::Button::No);
    action(w, "SubMenu_Delete")->trigger();
    EXPECT_EQ(w.pickedGrid()->rowCount(), 3);
    rec.answer(Msg::Button::Yes);
    action(w, "SubMenu_Delete")->trigger();
    EXPECT_EQ(column(w.pickedGrid(), "jhj"), (QStringList{"20000", "40000"}));
    rec.answer(Msg::Button::Yes);
    action(w, "SubMenu_DeleteAll")->trigger();
    EXPECT_EQ(w.pickedGrid()->rowCount(), 0);
    EXPECT_EQ(count(QStringLiteral("templssp")), 0);
    EXPECT_EQ(rec.texts(), (QStringList{"确实要删除当前入库明细商品？", "确实要删除当前入库明细商品？",
                                        "确实要删除所有入库明细商品？"}));
}

// With twenty-four lines picked, the twenty-fifth is the current line of
// the lower list and shows whole above its footer, in the receipt and the
// return picker alike; 删除当前 then deletes that line.
TEST_F(Pickers, TheLinePickedLastIsCurrentShownAndDeletedFirst)
{
    // The return picker lists goods from sprkinfo, so A1 needs a row there with enough stock to
    // return 2. The receipt picker lists kcxx, where A1 is in row 0 as well, so the same steps fit
    // both.
    runQuery(db(), QStringLiteral("insert into sprkinfo (spid, spmc, sptm, spgg, dw, rksl) values "
                                  "('A1', '可乐', '6901', '500ml', '瓶', 100)"));
    const LineGoods b1{QStringLiteral("B1"), QStringLiteral("薯片"), QString(), QString(), QString()};
    for (const bool receipt : {true, false}) {
        SCOPED_TRACE(receipt ? "receipt picker" : "return picker");
        // Both rounds use the same scratch table, and the counts of 24 and 25 hold only if it
        // starts empty.
        execSql(db(), QStringLiteral("delete from templssp"));
        {
            // The 24 lines are written as one transaction and committed before the picker is
            // built, so it finds all of them.
            Transaction t(db());
            for (int i = 0; i < 24; ++i)
                AddPickedLine(db(), b1, LineValues::preset(Currency::fromInt(5)));
            t.commit();
        }
        std::unique_ptr<ScratchPickerForm> w;
        if (receipt)
            w = std::make_unique<Tfrmrksp_select>(ReceiptNo);
        else
            w = std::make_unique<Tfrmthsp_select>(ReturnNo);
        activate(*w);
        DBGridEh *picked = w->pickedGrid();
        ASSERT_EQ(picked->rowCount(), 24);
        ModalScript script;
        confirmLine(script, QStringLiteral("2"));
        w->goodsGrid()->setCurrentRow(0);
        action(*w, "SubMenu_Select")->trigger();
        ASSERT_EQ(picked->rowCount(), 25);
        // Relies on the line just added having the largest ID. The current row must carry that ID,
        // not merely be the last one.
        const qint64 added =
            zv::test::rowsOf(db(), QStringLiteral("select max(ID) from templssp")).value(0).toLongLong();
        EXPECT_EQ(picked->currentRow(), 24);
        EXPECT_EQ(picked->currentValue(QStringLiteral("ID")).toLongLong(), added);
        // Converts the top of the footer to viewport coordinates, which visualRect uses, and asks
        // that the row end above it. QRect::bottom() is the last pixel row inside the rectangle,
        // so a row covering 0 to 19 is whole above a footer at 20, while one ending at 20 is
        // partly covered.
        const auto shownWhole = [picked](int row) {
            const QWidget *footer = picked->findChild<QWidget *>(QStringLiteral("footer"));
            const int band = footer->geometry().top() - picked->viewport()->geometry().top();
            const QRect r = picked->visualRect(picked->model()->index(row, 0));
            return r.isValid() && r.top() >= 0 && r.bottom() < band;
        };
        // Layout and scrolling may settle only after events have been handled, so the check is
        // repeated until it holds, for at most 30 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownWhole(24); }, 30000));

        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        // The test has not selected a row in the lower list, so the delete depends on the new line
        // being current. The added ID must be gone and the 24 earlier lines must stay.
        action(*w, "SubMenu_Delete")->trigger();
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select count(*) from templssp where ID=%1").arg(added)), "0");
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select count(*) from templssp")), "24");
        // Lines are still picked, so closing asks its question, and No drops them.
        rec.answer(Msg::Button::No);
        w->close();
    }
}

TEST_F(Pickers, ReceiptPickerSearchesTheCatalogue)
{
    Tfrmrksp_select w(ReceiptNo);
    activate(w);
    // Leaving the category box completes the name from its initials.
    auto *category = child<QComboBox>(w, "Cmbsplb");
    // The name is completed when the box loses focus, so focus is put there first and then moved
    // to another box. The typed ls finds the stored LS, so case does not matter.
    category->setFocus();
    category->setEditText(QStringLiteral("ls"));
    child<QLineEdit>(w, "Edtpyjm")->setFocus();
    EXPECT_EQ(category->currentText(), QStringLiteral("零食"));
    click(w, "Btnsearch");
    EXPECT_EQ(column(w.goodsGrid(), "bh"), QStringList{"B1"});
    // Both conditions apply together: 饮料 alone would give A1 and A2, and 雪 leaves only A2.
    category->setEditText(QStringLiteral("饮料"));
    child<QLineEdit>(w, "Edtspmc")->setText(QStringLiteral("雪"));
    click(w, "Btnsearch");
    EXPECT_EQ(column(w.goodsGrid(), "bh"), QStringList{"A2"});
    click(w, "Btnclear");
    EXPECT_TRUE(category->currentText().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(w, "Edtspmc")->text().isEmpty());
    EXPECT_EQ(column(w.goodsGrid(), "bh"), QStringList{"A2"}); // the list stays until searched again
    click(w, "Btnsearch");
    EXPECT_EQ(w.goodsGrid()->rowCount(), 3);
    // Blanks in the number box must not narrow the list, so all three goods appear.
    child<QLineEdit>(w, "Edtspid")->setText(QStringLiteral("   "));
    action(w, "SubMenu_ShowAll")->trigger();
    EXPECT_EQ(w.goodsGrid()->rowCount(), 3);
}

TEST_F(Pickers, ReturnPickerLimitsLinesToWhatCanBeReturned)
{
    // A1 has 5 in stock and A2 none, one for the limit and one for the refusal. No cost is given
    // here; the cbj values expected in the grid are those of kcxx.
    runQuery(db(),
             QStringLiteral("insert into sprkinfo (spid, spmc, sptm, spgg, dw, rksl) values "
                            "('A1', '可乐', '6901', '500ml', '瓶', 5), ('A2', '雪碧', '6902', '500ml', '瓶', 0)"));
    // These 3 pieces of A1 are already in the return, under the same pending key the picker works
    // with, so they reduce what may still be picked.
    runQuery(db(),
             QStringLiteral("insert into thinfo (thid, thid_bak, spid, spmc, dj, sl, zk, zhdj, zje) values "
                            "(?, ?, 'A1', '可乐', 21000, 3, 10000, 21000, 63000)"),
             {ReturnNo, key(ReturnNo)});
    Msg::Recorder rec;
    Tfrmthsp_select w(ReturnNo);
    activate(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("选择退货商品      (双击第一个表格选取要退货的商品)"));
    EXPECT_EQ(column(w.goodsGrid(), "spid"), (QStringList{"A1", "A2"}));
    EXPECT_EQ(column(w.goodsGrid(), "cbj"), (QStringList{"21000", "20000"}));
    auto *inStock = child<QCheckBox>(w, "CheckBox1");
    EXPECT_TRUE(inStock->isVisible());
    inStock->setChecked(true);
    EXPECT_EQ(column(w.goodsGrid(), "spid"), QStringList{"A1"});
    // A search lists goods of any stock while the box stays ticked.
    child<QComboBox>(w, "Edtspgg")->setEditText(QStringLiteral("500"));
    click(w, "Btnsearch");
    EXPECT_EQ(column(w.goodsGrid(), "spid"), (QStringList{"A1", "A2"}));
    EXPECT_TRUE(inStock->isChecked());

    // No stock left: refused before any dialog.
    w.goodsGrid()->setCurrentRow(1);
    // Row 1 is A2, which is there only because the search has listed it again in spite of the
    // tick.
    w.SubMenu_SelectClick();
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("该商品没有库存了，不能再退货！"));
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提醒"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Warning);

    // 5 in stock, 3 in the return: 2 may be picked, then 0.
    ModalScript script;
    QString returnable, price, caption;
    script.next([&](QDialog &line) {
        activate(line);
        caption = line.windowTitle();
        returnable = child<QLabel>(line, "Lblkcsl")->text();
        price = child<QLineEdit>(line, "Edtthjg")->text();
        auto *q = child<QLineEdit>(line, "Edtthsl");
        q->setFocus();
        q->setText(QStringLiteral("2"));
        click(line, "Btnok");
    });
    QString secondReturnable;
    // By now 2 are picked, which leaves 5 - 3 - 2 = 0. OK without touching the quantity is
    // refused, and the lower list keeps its single line.
    script.next([&](QDialog &line) {
        secondReturnable = child<QLabel>(line, "Lblkcsl")->text();
        click(line, "Btnok");
    });
    w.goodsGrid()->setCurrentRow(0);
    w.SubMenu_SelectClick();
    w.SubMenu_SelectClick();
    EXPECT_EQ(caption, QStringLiteral("填写退货商品信息"));
    EXPECT_EQ(returnable, QStringLiteral("2"));
    // The dialog offers the cost of 21000 as the return price, written as 2.1.
    EXPECT_EQ(price, QStringLiteral("2.1"));
    EXPECT_EQ(secondReturnable, QStringLiteral("0"));
    EXPECT_EQ(rec.texts().last(), QStringLiteral("退货数量不能大于库存数量！"));
    EXPECT_EQ(column(w.pickedGrid(), "sl"), QStringList{"2"});

    // Its editor checks the stock less the return's pending lines.
    QString limit;
    script.next([&](QDialog &line) {
        // The limit is 5 - 3 = 2 and not 0, because the picked line being edited does not count
        // against itself.
        limit = child<QLabel>(line, "Lblkcsl")->text();
        // The cast is to a reference, so a dialog of another class would throw instead of giving
        // null.
        EXPECT_EQ(dynamic_cast<Tfrmthsp_select_edit &>(line).mode(), ReturnLineMode::ReturnLineEditPicked);
        // Rejecting leaves the line at quantity 2, on which the final amount depends.
        line.reject();
    });
    w.pickedGrid()->setCurrentRow(0);
    w.SubMenu_EditClick();
    EXPECT_EQ(limit, QStringLiteral("2"));

    rec.answer(Msg::Button::Yes);
    click(w, "Btnclose");
    EXPECT_EQ(rec.texts().last(), QStringLiteral("表格内所选退货商品是否要保存？"));
    EXPECT_FALSE(w.isVisible());
    // The earlier row is untouched, and the picked line joins it under the same key with 21000 × 2
    // = 42000.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select thid, thid_bak, spid, dj, sl, zje from thinfo order by ID")),
              lines({QStringLiteral("TH202406030001|%1|A1|21000|3|63000").arg(key(ReturnNo)),
                     QStringLiteral("TH202406030001|%1|A1|21000|2|42000").arg(key(ReturnNo))}));
}

} // namespace scratchpickers_test
