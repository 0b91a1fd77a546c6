/*
 * Drives the goods catalogue window and the dialogs it opens through their widgets, and compares
 * what the user sees with what the tables hold. The fixture fills a database with three goods
 * items and a small category tree, and each test opens the window on that data. A modal dialog
 * blocks the call that opens it, so a test queues dialog steps in a ModalScript and answers in a
 * Msg::Recorder before it presses the button. What a step reads inside a dialog mostly goes into
 * local variables, which are checked once the press has returned.
 */
#include "gui/goods/spzl.h"

#include "core/util/sql.h"
#include "dbfixture.h"
#include "goodswindowtest.h"
#include "gui/util/commandregistry.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace spzl_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::child;
using zv::test::click;
using zv::test::rowsOf;
using zv::test::goodswindows::press;

namespace
{

const QString NoRight = QStringLiteral("对不起，您没有这个权限！");

class CatalogueWindow : public zv::test::DbTest
{
protected:
    // The base fixture goes first, as the rest writes through db(). Category 1 is not inserted
    // here: row 2 names it as its parent and the tests find it as the tree's root, so it has to be
    // in splb already.
    void SetUp() override
    {
        DbTest::SetUp();
        // 所有类别 (1) > 饮料 (2) > 果汁 (3); 其他 (4) at the top level of its own.
        runQuery(db(), QStringLiteral("insert into splb (id, pid, lb_name, pyjm) values (2, 1, '饮料', 'YL'), "
                                      "(3, 2, '果汁', 'GZ'), (4, -1, '其他', 'QT')"));
        // The tests count on these values. The stocks add up to 1200 + 1000 + 5 = 2205, the
        // footer's total. 0002 sits exactly on the 1,000 that the stock query compares with. 0003
        // has category -1 and an empty purchase date, so it drops out of lists limited by category
        // or date.
        goods("0001", "可乐", "KL", 2, 1200, "2024-03-01");
        goods("0002", "橙汁", "CZ", 3, 1000, "2024-03-15");
        goods("0003", "纸巾", "ZJ", -1, 5, "");
    }

    // Prices are stored as whole ten-thousandths, so the fixed jj of 25000 is the ￥2.50 of the
    // grid and the 2.5 of the editor. kcsx is left out of the insert, and the editor then shows it
    // as 0.
    void goods(const char *bh, const char *spmc, const char *pyjm, qint64 lbid, qint64 kcsl, const char *zjjhrq)
    {
        runQuery(db(),
                 QStringLiteral("insert into kcxx (bh, spmc, pyjm, sptm, lbid, spgg, dw, jj, sj, zdsj, kcsl, zjjhrq) "
                                "values (?, ?, ?, '69', ?, '1L', '瓶', 25000, 30000, 28000, ?, ?)"),
                 {QString::fromUtf8(bh), QString::fromUtf8(spmc), QString::fromUtf8(pyjm), lbid, kcsl,
                  QString::fromUtf8(zjjhrq)});
    }

    // Keeps the order of the grid, so a comparison checks both which goods are listed and how they
    // are sorted.
    static QStringList shown(const Tfrmspzl &w)
    {
        QStringList out;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            out << w.grid()->value(r, QStringLiteral("bh")).toString();
        return out;
    }
    // Walks the whole tree, parents before their children, and returns the first node with exactly
    // this text. A miss marks the test as failed but does not stop it, and the caller goes on with
    // a null item.
    static QTreeWidgetItem *node(const Tfrmspzl &w, const QString &text)
    {
        for (QTreeWidgetItemIterator it(w.tree()); *it; ++it)
            if ((*it)->text(0) == text)
                return *it;
        ADD_FAILURE() << qPrintable(text);
        return nullptr;
    }
    // The print commands sit in the drop-down menu of TBtnPrint. EXPECT_NE does not end the
    // function, so the null check on the return line is still needed to keep a missing menu from
    // being dereferenced.
    static QAction *menuItem(QWidget &w, const char *name)
    {
        QMenu *menu = child<QToolButton>(w, "TBtnPrint")->menu();
        EXPECT_NE(menu, nullptr);
        return menu ? menu->findChild<QAction *>(QString::fromLatin1(name)) : nullptr;
    }
    // Adds an operator with an empty password, sets the given rights to 1 and only then logs in. A
    // right is a column of the operator table, and a column name cannot be a bound parameter, so
    // it goes into the statement text.
    void clerk(const QStringList &rights = {})
    {
        runQuery(db(), QStringLiteral("insert into operator (czy, pass) values ('Clerk', '')"));
        for (const QString &r : rights)
            runQuery(db(), QStringLiteral("update operator set %1=1 where czy='Clerk'").arg(r));
        loginAs(QStringLiteral("Clerk"));
    }
};

} // namespace

TEST_F(CatalogueWindow, ToolbarListAndFooters)
{
    Tfrmspzl w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("商品资料"));
    QStringList order;
    auto *bar = child<QToolBar>(w, "ToolBar1");
    for (QAction *a : bar->actions())
        order << (a->isSeparator() ? QStringLiteral("|") : bar->widgetForAction(a)->objectName());
    EXPECT_EQ(order, (QStringList{"TBtnAdd", "TBtnModify", "TBtnDelete", "|", "TBtnSearch", "TBtnRefresh", "TBtnPrint",
                                  "TBtnExcel", "|", "TBtnClose"}));
    EXPECT_EQ(menuItem(w, "pop_spzl_print")->text(), QStringLiteral("打印商品资料"));
    EXPECT_EQ(menuItem(w, "pop_barcode_print")->text(), QStringLiteral("打印条形码"));
    EXPECT_EQ(shown(w), (QStringList{"0001", "0002", "0003"}));
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("商品合计："));
    EXPECT_EQ(w.grid()->footerText(1), QStringLiteral("3"));
    EXPECT_EQ(w.grid()->footerText(5), QStringLiteral("2205"));
    EXPECT_EQ(w.grid()->cellText(0, 6), QStringLiteral("￥2.50"));
    EXPECT_EQ(w.tree()->topLevelItemCount(), 2);
    // The root is the current node, open, without the list being read again.
    EXPECT_EQ(w.tree()->currentItem(), w.tree()->topLevelItem(0));
    EXPECT_TRUE(w.tree()->topLevelItem(0)->isExpanded());
}

TEST_F(CatalogueWindow, ALongCatalogueShowsItsFirstScreenAtOnceAndTheRestWhileTheWindowTurns)
{
    {
        // One transaction around the thousand inserts spares a commit for each row. The block ends
        // it before the window is built, so the window reads committed rows.
        Transaction t(db());
        // The number is a 1 followed by i padded to four digits: i = 7 gives 10007, and the range
        // runs from 10000 to 10999. As text these sort after 0003, so the fixture's goods stay in
        // front.
        for (int i = 0; i < 1000; ++i)
            goods(qPrintable(QStringLiteral("1%1").arg(i, 4, 10, QLatin1Char('0'))), "商品", "SP", 3, 2, "");
        t.commit();
    }
    Tfrmspzl w;
    w.show();
    const DBGridEh &grid = *w.grid();
    // The first rows are there before the window's loop has turned; the others are still coming.
    EXPECT_TRUE(grid.isReading());
    EXPECT_GT(grid.dataSet().rowCount(), 0);
    EXPECT_LT(grid.dataSet().rowCount(), 1003);
    int turns = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { ++turns; });
    // A timer with interval 0 fires each time the event loop comes round. A count above zero after
    // the wait shows that the loop kept turning while the remaining rows came in; with a read that
    // blocked until it was done it would still be 0.
    clock.start(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !grid.isReading(); }, 30000));
    EXPECT_GT(turns, 0);
    // The same list and footers as a list read whole.
    EXPECT_EQ(grid.dataSet().rowCount(), 1003);
    EXPECT_EQ(shown(w).mid(0, 4), (QStringList{"0001", "0002", "0003", "10000"}));
    EXPECT_EQ(shown(w).last(), QStringLiteral("10999"));
    EXPECT_EQ(w.grid()->footerText(1), QStringLiteral("1003"));
    // The fixture's 2205 plus 1000 items with a stock of 2 each.
    EXPECT_EQ(w.grid()->footerText(5), QStringLiteral("4205"));
}

TEST_F(CatalogueWindow, TheTreeFiltersTheList)
{
    Tfrmspzl w;
    w.show();
    struct Case {
        const char *node;
        QStringList goods;
    };
    const Case cases[] = {
        {"饮料", {"0001"}}, // its own goods, not those of its sub-category
        {"果汁", {"0002"}},
        {"所有类别", {"0001", "0002", "0003"}},
        {"其他", {"0001", "0002", "0003"}}, // any top-level node lists everything
    };
    for (const Case &c : cases) {
        w.tree()->setCurrentItem(node(w, QString::fromUtf8(c.node)));
        EXPECT_EQ(shown(w), c.goods) << c.node;
    }
    // The search box picks the first category whose initials or name hold the text.
    QTest::keyClicks(w.searchBox(), QStringLiteral("gz"));
    EXPECT_EQ(w.tree()->currentItem()->text(0), QStringLiteral("果汁"));
    EXPECT_EQ(shown(w), QStringList{"0002"});
    // Emptying the box goes back to the root. A text that no category holds, such as 家电, leaves
    // the node where it was.
    w.searchBox()->clear();
    EXPECT_EQ(w.tree()->currentItem()->text(0), QStringLiteral("所有类别"));
    w.searchBox()->insert(QStringLiteral("家电"));
    EXPECT_EQ(w.tree()->currentItem()->text(0), QStringLiteral("所有类别"));
    // Refresh lists everything and keeps the node.
    w.tree()->setCurrentItem(node(w, QStringLiteral("果汁")));
    press(w, "TBtnRefresh");
    EXPECT_EQ(shown(w).size(), 3);
    EXPECT_EQ(w.tree()->currentItem()->text(0), QStringLiteral("果汁"));
}

TEST_F(CatalogueWindow, AddModifyAndDeleteEachNeedTheirOwnRight)
{
    struct Case {
        const char *button;
        const char *right;
    };
    const Case cases[] = {
        {"TBtnAdd", "base_spzlgl_add"},
        {"TBtnModify", "base_spzlgl_edit"},
        {"TBtnDelete", "base_spzlgl_delete"},
    };
    clerk();
    Tfrmspzl w;
    w.show();
    for (const Case &c : cases) {
        // Without any right: refused, nothing opens, nothing is asked.
        Msg::Recorder rec;
        ModalScript script;
        press(w, c.button);
        EXPECT_EQ(rec.texts(), QStringList{NoRight}) << c.button;
        EXPECT_EQ(rec.shown().value(0).icon, Msg::Icon::Information);
        EXPECT_TRUE(script.shownDialogs().isEmpty()) << c.button;
    }
    for (const Case &c : cases) {
        // The clerk logged in without rights and the window is already open when the right is
        // granted in the table. The press must go by the right as it stands now, not as it was at
        // login.
        runQuery(db(), QStringLiteral("update operator set %1=1 where czy='Clerk'").arg(QLatin1String(c.right)));
        Msg::Recorder rec;
        rec.answer(Msg::Button::No); // a deletion stops at its question
        ModalScript script;
        // This step is for the editor that adding and modifying open. A deletion is stopped
        // through the recorder instead.
        script.next([](QDialog &d) { d.reject(); });
        press(w, c.button);
        EXPECT_FALSE(rec.texts().contains(NoRight)) << c.button;
        // Taken back so that the next button is tried with its own right alone.
        runQuery(db(), QStringLiteral("update operator set %1=0 where czy='Clerk'").arg(QLatin1String(c.right)));
    }
    EXPECT_EQ(count(QStringLiteral("kcxx")), 3);
}

TEST_F(CatalogueWindow, DeleteAsksTwiceForAGoodsItemWithStockAndOnceOtherwise)
{
    // A stock record in sprkinfo is what brings up the extra first question for 0001; 0003 has
    // none and gets only the second. The deletion later clears sprkinfo but must leave the xfsp
    // row, which is counted again at the end of the third block.
    runQuery(db(), QStringLiteral("insert into sprkinfo (spid, spmc, rksl) values ('0001', '可乐', 12)"));
    runQuery(db(), QStringLiteral("insert into xfsp (xfid, spid, spmc) values ('XF1', '0001', '可乐')"));
    Tfrmspzl w;
    w.show();
    const QString first = QStringLiteral("商品〖0001〗，《可乐》已经发生过了业务，确实要删除吗？");
    const QString second = QStringLiteral("确实要删除商品〖0001〗，《可乐》吗？");
    {
        // Yes to the first question, No to the second: both rows stay.
        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        rec.answer(Msg::Button::No);
        w.grid()->setCurrentRow(0);
        press(w, "TBtnDelete");
        ASSERT_EQ(rec.shown().size(), 2);
        EXPECT_EQ(rec.shown()[0].text, first);
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Question);
        // The two questions differ in their default: No where records exist, Yes for the final
        // confirmation. The blocks below that queue no answer depend on this.
        EXPECT_EQ(rec.shown()[0].defaultButton, Msg::Button::No);
        EXPECT_EQ(rec.shown()[1].text, second);
        EXPECT_EQ(rec.shown()[1].defaultButton, Msg::Button::Yes);
        EXPECT_EQ(count(QStringLiteral("kcxx")), 3);
        EXPECT_EQ(count(QStringLiteral("sprkinfo")), 1);
    }
    {
        // The first question's default ends it.
        Msg::Recorder rec;
        // With no answer queued, the recorder gives back the question's default button. Row 0 is
        // still current, so this is 0001 again.
        press(w, "TBtnDelete");
        EXPECT_EQ(rec.texts(), QStringList{first});
        EXPECT_EQ(count(QStringLiteral("kcxx")), 3);
    }
    {
        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        rec.answer(Msg::Button::Yes);
        press(w, "TBtnDelete");
        EXPECT_EQ(rec.texts(), (QStringList{first, second}));
        EXPECT_EQ(shown(w), (QStringList{"0002", "0003"}));
        EXPECT_EQ(count(QStringLiteral("sprkinfo")), 0);
        EXPECT_EQ(count(QStringLiteral("xfsp")), 1);
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select rzsx from rzinfo")),
                  QStringList{"删除商品基本资料《0001》，〖可乐〗"});
        EXPECT_EQ(w.grid()->footerText(1), QStringLiteral("2"));
    }
    {
        // Without a stock record only the second question, Yes by default.
        Msg::Recorder rec;
        w.grid()->setCurrentRow(1);
        press(w, "TBtnDelete");
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("确实要删除商品〖0003〗，《纸巾》吗？")});
        EXPECT_EQ(shown(w), QStringList{"0002"});
    }
    w.tree()->setCurrentItem(w.tree()->topLevelItem(0)->child(0)); // 饮料: no goods left
    Msg::Recorder rec;
    press(w, "TBtnDelete");
    press(w, "TBtnModify");
    EXPECT_EQ(rec.texts(), (QStringList{"没有要删除的商品资料！", "没有要修改的商品资料！"}));
}

TEST_F(CatalogueWindow, AddingStaysOpenKeepsTheCategoryAndListsTheNewGoods)
{
    Tfrmspzl w;
    w.show();
    w.tree()->setCurrentItem(node(w, QStringLiteral("果汁")));
    Msg::Recorder rec;
    ModalScript script;
    QString caption, category, number, initials, afterCategory, afterNumber, afterPrice;
    bool buttonShown = false, open = false;
    script.next([&](QDialog &d) {
        caption = d.windowTitle();
        category = child<QComboBox>(d, "Edtlb")->currentText();
        buttonShown = child<QToolButton>(d, "BitBtn1")->isVisible();
        child<QToolButton>(d, "BitBtn1")->click();
        number = child<QLineEdit>(d, "Edtspbh")->text();
        // The initials follow from the name: 苹果汁 gives PGZ without Edtpyjm being touched.
        child<QLineEdit>(d, "Edtspmc")->insert(QStringLiteral("苹果汁"));
        initials = child<QLineEdit>(d, "Edtpyjm")->text();
        child<QLineEdit>(d, "Edtjj")->setText(QStringLiteral("3.5"));
        // An emptied box is saved as 0. The row read back below shows this in kcsx, and the price
        // 3.5 as 35000.
        child<QLineEdit>(d, "Edtkcsx")->clear();
        click(d, "BtnSave");
        // Saving a new item leaves the dialog open for the next one. The category is kept, while
        // the number is emptied and the price goes back to 0.
        open = d.isVisible();
        afterCategory = child<QComboBox>(d, "Edtlb")->currentText();
        afterNumber = child<QLineEdit>(d, "Edtspbh")->text();
        afterPrice = child<QLineEdit>(d, "Edtjj")->text();
        // The same number once more, in another case.
        child<QLineEdit>(d, "Edtspbh")->setText(QStringLiteral("0004"));
        child<QLineEdit>(d, "Edtspmc")->setText(QStringLiteral("梨汁"));
        click(d, "BtnSave");
        click(d, "BtnExit");
    });
    press(w, "TBtnAdd");
    EXPECT_EQ(caption, QStringLiteral("新增商品"));
    EXPECT_EQ(category, QStringLiteral("果汁"));
    EXPECT_TRUE(buttonShown);
    EXPECT_EQ(number, QStringLiteral("0004"));
    EXPECT_EQ(initials, QStringLiteral("PGZ"));
    EXPECT_TRUE(open);
    EXPECT_EQ(afterCategory, QStringLiteral("果汁"));
    EXPECT_EQ(afterNumber, QString());
    EXPECT_EQ(afterPrice, QStringLiteral("0"));
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("商品资料添加成功！"));
    EXPECT_EQ(rec.shown()[1].text, QStringLiteral("该商品编号已存在！请重新输入。"));
    EXPECT_EQ(rec.shown()[1].caption, QStringLiteral("商品编号重复"));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select bh, spmc, pyjm, lbid, jj, kcsx from kcxx where bh='0004'")),
              QStringList{"0004|苹果汁|PGZ|3|35000|0"});
    // The list is still limited to 果汁, and the new item was saved in that category, so it appears
    // after 0002.
    EXPECT_EQ(shown(w), (QStringList{"0002", "0004"}));

    // With the root selected the category box stays empty.
    w.tree()->setCurrentItem(node(w, QStringLiteral("所有类别")));
    ModalScript again;
    again.next([&](QDialog &d) { category = child<QComboBox>(d, "Edtlb")->currentText(); });
    press(w, "TBtnAdd");
    EXPECT_EQ(category, QString());
}

TEST_F(CatalogueWindow, TheEditorTurnsInitialsIntoACategoryAndRefusesBadBoxes)
{
    Tfrmspzl w;
    w.show();
    Msg::Recorder rec;
    ModalScript script;
    QString category, focus;
    script.next([&](QDialog &d) {
        auto *lb = child<QComboBox>(d, "Edtlb");
        lb->setEditText(QString());
        // The keystrokes yl are turned into 饮料, the category with the initials YL, whatever their
        // case.
        QTest::keyClicks(lb->lineEdit(), QStringLiteral("yl"));
        category = lb->currentText();
        child<QLineEdit>(d, "Edtspbh")->setText(QStringLiteral("0009"));
        child<QLineEdit>(d, "Edtspmc")->setText(QStringLiteral("汽水"));
        // This is above 2147483647, the largest value a 32-bit integer holds. The save has to stop
        // at the range check and put the focus back into this box.
        child<QLineEdit>(d, "Edtkcxx")->setText(QStringLiteral("99999999999"));
        click(d, "BtnSave");
        focus = d.focusWidget() ? d.focusWidget()->objectName() : QString();
        // The stock box is corrected below and the category made unknown, so the second save gets
        // past the range check and stops at the category.
        lb->setEditText(QStringLiteral("不存在"));
        child<QLineEdit>(d, "Edtkcxx")->setText(QStringLiteral("3"));
        click(d, "BtnSave");
        click(d, "BtnExit");
    });
    press(w, "TBtnAdd");
    EXPECT_EQ(category, QStringLiteral("饮料"));
    EXPECT_EQ(focus, QStringLiteral("Edtkcxx"));
    ASSERT_EQ(rec.shown().size(), 2);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("库存下限必须是0到2147483647之间的整数！请检查。"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Error);
    EXPECT_EQ(rec.shown()[1].text, QStringLiteral("所填写的商品类别名称不存在！"));
    EXPECT_EQ(rec.shown()[1].icon, Msg::Icon::Warning);
    EXPECT_EQ(count(QStringLiteral("kcxx")), 3);
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
}

TEST_F(CatalogueWindow, ModifyFillsTheEditorAndCarriesTheChange)
{
    // This row refers to goods item 0002. The editor changes number, name and category, and the
    // row has to follow in all three, or it would name a number that no longer exists.
    runQuery(db(), QStringLiteral("insert into xfsp (xfid, spid, spmc, lbid) values ('XF1', '0002', '橙汁', 3)"));
    Tfrmspzl w;
    w.show();
    w.grid()->setCurrentRow(1);
    Msg::Recorder rec;
    ModalScript script;
    QStringList boxes;
    // Both start as true, the opposite of what is expected, so the checks below fail if the step
    // never runs.
    bool buttonShown = true, open = true;
    QString caption;
    script.next([&](QDialog &d) {
        caption = d.windowTitle();
        buttonShown = child<QToolButton>(d, "BitBtn1")->isVisible();
        for (const char *b : {"Edtspbh", "Edtspmc", "Edtpyjm", "Edtjj", "Edtkcsx"})
            boxes << child<QLineEdit>(d, b)->text();
        boxes << child<QComboBox>(d, "Edtlb")->currentText() << child<QComboBox>(d, "Edtdw")->currentText();
        child<QLineEdit>(d, "Edtspbh")->setText(QStringLiteral("0200"));
        child<QLineEdit>(d, "Edtspmc")->setText(QStringLiteral("鲜橙汁"));
        child<QComboBox>(d, "Edtlb")->setEditText(QStringLiteral("饮料"));
        click(d, "BtnSave");
        open = d.isVisible();
    });
    w.grid()->doubleClicked(w.grid()->model()->index(1, 1));
    EXPECT_EQ(caption, QStringLiteral("修改商品"));
    EXPECT_FALSE(buttonShown);
    EXPECT_EQ(boxes, (QStringList{"0002", "橙汁", "CZ", "2.5", "0", "果汁", "瓶"}));
    EXPECT_FALSE(open);
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("商品资料修改成功！")});
    // The item keeps its second place under the new number, although 0200 would sort after 0003 as
    // text.
    EXPECT_EQ(shown(w), (QStringList{"0001", "0200", "0003"}));
    EXPECT_EQ(w.grid()->value(1, QStringLiteral("spmc")).toString(), QStringLiteral("鲜橙汁"));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select spid, spmc, lbid from xfsp")), QStringList{"0200|鲜橙汁|2"});
}

TEST_F(CatalogueWindow, TheQueryDialog)
{
    Tfrmspzl w;
    w.show();
    w.tree()->setCurrentItem(node(w, QStringLiteral("果汁")));
    struct Case {
        const char *what;
        std::function<void(QDialog &)> fill;
        // For a refused search this is the list that must stay: 0002, the goods of 果汁. An unknown
        // category is not refused. It is a search that finds nothing, so it lists nothing and
        // gives no message.
        QStringList listed; // empty with a message: the list stays as it was
        QString message;
    };
    const Case cases[] = {
        {"exact name",
         [](QDialog &d) {
             child<QLineEdit>(d, "Edtspmc")->setText(QStringLiteral("可乐"));
             child<QRadioButton>(d, "Opt2")->setChecked(true);
         },
         {"0001"},
         {}},
        {"fuzzy initials",
         [](QDialog &d) { child<QLineEdit>(d, "Edtpyjm")->setText(QStringLiteral("z")); },
         {"0002", "0003"},
         {}},
        {"only the start date",
         [](QDialog &d) { child<QDateEdit>(d, "DT1")->setDate(QDate(2024, 3, 1)); },
         {"0002"},
         QStringLiteral("最近进货日期起始或结束日期不能为空！")},
        {"both dates",
         [](QDialog &d) {
             // Of the three purchase dates only the 2024-03-15 of 0002 lies in this range. 0001
             // was bought on 2024-03-01, and 0003 has no date.
             child<QDateEdit>(d, "DT1")->setDate(QDate(2024, 3, 10));
             child<QDateEdit>(d, "DT2")->setDate(QDate(2024, 3, 31));
         },
         {"0002"},
         {}},
        {"an unknown category",
         [](QDialog &d) { child<QComboBox>(d, "Edtlb")->setEditText(QStringLiteral("家电")); },
         {},
         {}},
        {"stock above 1,000",
         [](QDialog &d) {
             child<QComboBox>(d, "Cmbtiaojian")->setCurrentText(QStringLiteral(">"));
             // The grouping comma is accepted. The comparison is strict: the 1200 of 0001 passes,
             // the exact 1000 of 0002 does not.
             QTest::keyClicks(child<QLineEdit>(d, "Edtvalue"), QStringLiteral("1,000"));
         },
         {"0001"},
         {}},
        {"stock not a whole number",
         [](QDialog &d) {
             child<QComboBox>(d, "Cmbtiaojian")->setCurrentText(QStringLiteral(">"));
             child<QLineEdit>(d, "Edtvalue")->setText(QStringLiteral("1.5"));
         },
         {"0002"},
         QStringLiteral("输入的数据不合法！请检查。")},
    };
    for (const Case &c : cases) {
        // Each search starts from the category's list.
        w.tree()->setCurrentItem(node(w, QStringLiteral("饮料")));
        w.tree()->setCurrentItem(node(w, QStringLiteral("果汁")));
        Msg::Recorder rec;
        ModalScript script;
        bool stayed = false;
        script.next([&](QDialog &d) {
            c.fill(d);
            click(d, "BtnSearch");
            stayed = d.isVisible();
        });
        press(w, "TBtnSearch");
        EXPECT_EQ(script.shownDialogs(), QStringList{"frmspzl_search"}) << c.what;
        EXPECT_EQ(rec.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.what;
        EXPECT_EQ(stayed, !c.message.isEmpty()) << c.what;
        EXPECT_EQ(shown(w), c.listed) << c.what;
        EXPECT_EQ(w.tree()->currentItem()->text(0), QStringLiteral("果汁")) << c.what;
    }
    // The stock box shows its number grouped once left.
    ModalScript script;
    QString shownValue;
    script.next([&](QDialog &d) {
        // Focus events only come in an active window. Without the wait, leaving the box might not
        // be noticed and the number would stay ungrouped.
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto *value = child<QLineEdit>(d, "Edtvalue");
        value->setFocus();
        QTest::keyClicks(value, QStringLiteral("12345"));
        child<QLineEdit>(d, "Edtspbh")->setFocus();
        shownValue = value->text();
    });
    press(w, "TBtnSearch");
    EXPECT_EQ(shownValue, QStringLiteral("12,345"));
}

TEST_F(CatalogueWindow, ExportPrintAndLabels)
{
    Tfrmspzl w;
    w.show();
    {
        ModalScript script;
        FileDialogs::Script files;
        files.answer(QString()); // the user cancels the workbook's name
        press(w, "TBtnExcel");
        EXPECT_EQ(files.asked().size(), 1);
        QString title;
        script.next([&](QDialog &d) {
            title = d.windowTitle();
            d.reject();
        });
        menuItem(w, "pop_spzl_print")->trigger();
        EXPECT_EQ(script.shownDialogs(), QStringList{"GridPrintPreview"});
        EXPECT_EQ(title, QStringLiteral("商品资料信息列表"));
    }
    {
        ModalScript script;
        script.next([](QDialog &d) { d.reject(); });
        menuItem(w, "pop_barcode_print")->trigger();
        EXPECT_EQ(script.shownDialogs(), QStringList{"frmprintbarcode"});
    }
    w.tree()->setCurrentItem(w.tree()->topLevelItem(0)->child(0));
    runQuery(db(), QStringLiteral("delete from kcxx where lbid=2"));
    press(w, "TBtnRefresh");
    // The refresh listed everything while 饮料 stayed current. Leaving the node and selecting it
    // again loads its own list, which is now empty.
    w.tree()->setCurrentItem(w.tree()->topLevelItem(0)->child(0)->child(0));
    w.tree()->setCurrentItem(w.tree()->topLevelItem(0)->child(0));
    Msg::Recorder rec;
    press(w, "TBtnExcel");
    menuItem(w, "pop_spzl_print")->trigger();
    EXPECT_EQ(rec.texts(), (QStringList{"表格内没有要导出到EXCEL的商品数据！", "表格内没有要打印的商品数据！"}));
}

TEST_F(CatalogueWindow, BothMenuCommandsOpenTheCatalogue)
{
    // Two menu commands lead to the same window. The step rejects it at once, because openTarget
    // returns only after the modal window has closed.
    for (const char *name : {"Menu_base_spzl", "Menu_spgl_spzl"}) {
        const Command *command = findCommand(QString::fromLatin1(name));
        ASSERT_NE(command, nullptr) << name;
        ModalScript script;
        script.next([](QDialog &d) { d.reject(); });
        EXPECT_TRUE(openTarget(command->target)) << name;
        EXPECT_EQ(script.shownDialogs(), QStringList{"frmspzl"}) << name;
    }
}

} // namespace spzl_test
