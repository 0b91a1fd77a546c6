/*
 * Drives the sale form and its lookup, goods browser and line editor by keys and buttons, then
 * checks the tempxfsp rows and the messages that result. The fixture seeds a member with a 0.8
 * discount and four goods; each test builds a sale form for that member and opens the dialogs on
 * it. A line belongs to a bill through xfid_bak, which holds the form's key. Prices, amounts and
 * discounts are stored as whole ten-thousandths, so 10.00 is 100000 and 0.8 is 8000. Msg::Recorder
 * collects messages for comparison, and ModalScript acts inside a dialog while the click that
 * opened it is still running.
 */
#include "core/util/numbers.h"
#include "countertest.h"
#include "gui/counter/hyxf.h"
#include "gui/counter/hyxf_edit.h"
#include "gui/counter/hyxf_sp_select.h"
#include "gui/counter/hyxf_spinfo.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace linedialogs_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::child;

namespace
{

// The goods and the member's discount are chosen together with the expected rows, so changing a
// price, a stock or a lowest price here changes the worked numbers in the tests below.
class LineDialogsTest : public zv::test::CounterTest
{
protected:
    void SetUp() override
    {
        // The base goes first because every later step writes to or reads from db().
        CounterTest::SetUp();
        addMember({QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("储值卡"), QStringLiteral("可用"),
                   QStringLiteral("八折"), 500});
        // The name '八折' matches the member's level above, which is how the member comes by the
        // discount of 8000, that is 0.8. The row has to be in place before LevelDiscount is asked
        // for it below.
        runQuery(db(), QStringLiteral("insert into hyjb (hyjb, zk) values ('八折', 8000)"));
        // After the name come price, stock, barcode and lowest price. With the member's discount
        // G001 costs 10 × 0.8 = 8, which is under its lowest price of 8.5, so it is the one that
        // triggers the lowest price rule.
        addGoods(QStringLiteral("G001"), QStringLiteral("可乐"), 10, 5, QStringLiteral("690001"), 8.5);
        // The % in this name and the _ in the next are wildcards in an SQL LIKE, so they show
        // whether a search takes them as plain characters. The price has four decimals, to show
        // that nothing is rounded to cents on the way to the table.
        addGoods(QStringLiteral("G002"), QStringLiteral("百分%饼"), 1.2345, 9, QString(), 0);
        // Its lowest price of 8 equals the discounted price exactly, the boundary case of the
        // rule.
        addGoods(QStringLiteral("G003"), QStringLiteral("下划_线"), 10, 7, QString(), 8);
        addGoods(QStringLiteral("G004"), QStringLiteral("空货"), 3, 0);
        // The result is dereferenced without a check, so member 1001 must have been added above.
        const auto m = members::LoadMember(db(), QStringLiteral("1001"));
        m_member = SaleMemberFromRow(*m, LevelDiscount(db(), m->hykjb));
    }
    static void selectGoods(DBGridEh *grid, const QString &spid)
    {
        // Looks the row up by goods number, because the position depends on what the list shows at
        // the moment. When the number is not listed, the current row stays as it was.
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->value(r, QStringLiteral("spid")).toString() == spid)
                grid->setCurrentRow(r);
    }
    QStringList pending() const
    {
        // Reads the lines of all bills, not just the form's own, so a test can also see that
        // another workstation's line is untouched. Ordering by id gives the order in which the
        // lines were added; each row comes back as one string with its columns joined by |.
        return rows(QStringLiteral("select spid, sl, zk, zhdj, hjje, sdjf, xfid_bak from tempxfsp order by id"));
    }
    SaleMember m_member;
};

// Takes goods with F5 under both settings of DownZdsj, then checks that typed text is matched
// character by character, and last the two refusals: nothing listed and nothing in stock.
TEST_F(LineDialogsTest, TheLookupSearchesLiterallyAndAppliesTheMinimumPriceRule)
{
    Tfrmhyxf form(m_member);
    const QString key = form.key();
    struct Case {
        bool downZdsj;
        QString spid;
        QString line; // spid|sl|zk|zhdj|hjje|sdjf
    } cases[] = {
        // 10 × 0.8 = 8 is below 8.5: the discount goes, with DownZdsj only.
        {true, QStringLiteral("G001"), QStringLiteral("G001|1|10000|100000|100000|100000")},
        {false, QStringLiteral("G001"), QStringLiteral("G001|1|8000|80000|80000|80000")},
        // Equal to the lowest price keeps the discount.
        {true, QStringLiteral("G003"), QStringLiteral("G003|1|8000|80000|80000|80000")},
    };
    for (const Case &c : cases) {
        // Empties the table so that pending() holds just the line of this case.
        execSql(db(), QStringLiteral("delete from tempxfsp"));
        // Written before the lookup is built, so the setting is in force for the whole life of the
        // dialog.
        WriteBaseSet(db(), {{"DownZdsj", c.downZdsj ? 1 : 0}});
        Tfrmhyxf_spinfo lookup(form);
        lookup.show();
        selectGoods(lookup.grid(), c.spid);
        Msg::Recorder rec;
        QTest::keyClick(child<QLineEdit>(lookup, "Edtsearch"), Qt::Key_F5);
        EXPECT_TRUE(rec.shown().isEmpty());
        EXPECT_EQ(pending(), QStringList{c.line + QStringLiteral("|") + key}) << c.spid.toStdString();
        EXPECT_FALSE(lookup.isVisible());
        // The form lists the new line without being told by the test: the lookup has passed the
        // change on to it.
        EXPECT_EQ(form.grid()->rowCount(), 1);
    }
    Tfrmhyxf_spinfo lookup(form);
    lookup.show();
    auto *search = child<QLineEdit>(lookup, "Edtsearch");
    // As a wildcard % would list every goods and _ nearly as much; taken literally, each finds the
    // one name that contains it. 6900 finds G001 by the start of its barcode 690001. The quoted
    // text is no more than text to look for, and matches nothing.
    for (const auto &[typed, found] : {std::pair{QStringLiteral("%"), QStringList{QStringLiteral("G002")}},
                                       std::pair{QStringLiteral("_"), QStringList{QStringLiteral("G003")}},
                                       std::pair{QStringLiteral("6900"), QStringList{QStringLiteral("G001")}},
                                       std::pair{QStringLiteral("' or 1=1 --"), QStringList{}}}) {
        search->clear();
        QTest::keyClicks(search, typed);
        QStringList listed;
        for (int r = 0; r < lookup.grid()->rowCount(); ++r)
            listed << lookup.grid()->value(r, QStringLiteral("spid")).toString();
        EXPECT_EQ(listed, found) << typed.toStdString();
    }
    // The last search above listed nothing, so Enter has no goods to take.
    Msg::Recorder rec;
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("没有商品信息，无法选择！")});
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提醒"));
    search->clear();
    QTest::keyClicks(search, QStringLiteral("G004"));
    // Drops the message from the empty list, so that the next comparison sees the stock message
    // alone.
    rec.clear();
    QTest::keyClick(search, Qt::Key_F5);
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("该商品库存数量为0，请另选！")});
}

// Opens the browser twice over the same bill, leaving first with F4 (返回) and then with F5 (保存), to
// tell apart what each does with the line added meanwhile.
TEST_F(LineDialogsTest, TheBrowserAddsWithAQuantityAndItsReturnKeepsEarlierLines)
{
    // The key in xfid_bak is not this form's, so the line counts against the stock of G001 but is
    // not part of the bill. The columns left out here read back as 10000, 0, 0 and 0 in the final
    // comparison.
    runQuery(db(), QStringLiteral("insert into tempxfsp (spid, spmc, dj, sl, xfid_bak) values ('G001', '可乐', 100000, "
                                  "4, 'XF202403150007OTHERPC')"));
    Tfrmhyxf form(m_member);
    // A line scanned before the browser opens.
    auto *code = child<QLineEdit>(form, "Edtspid");
    QTest::keyClicks(code, QStringLiteral("G003"));
    QTest::keyClick(code, Qt::Key_Return);
    ASSERT_EQ(form.grid()->rowCount(), 1);

    // The order matters: the pass with F4 has to leave no trace, or the second pass would start
    // with a line too many and the count of chosen lines would not be 2.
    for (bool save : {false, true}) {
        Tfrmhyxf_sp_select browser(form);
        browser.show();
        EXPECT_EQ(browser.windowTitle(), QStringLiteral("选择消费商品"));
        auto *qty = child<QLineEdit>(browser, "Edtxfsl");
        EXPECT_EQ(qty->text(), QStringLiteral("1"));
        // 3 × 1.2345 × 0.8 = 2.9628; 0.98760 per unit.
        selectGoods(browser.goodsGrid(), QStringLiteral("G002"));
        qty->setText(QStringLiteral("3"));
        Msg::Recorder rec;
        // F3 adds the line and leaves the browser open, so the later quantities are tried in the
        // same window.
        QTest::keyClick(qty, Qt::Key_F3);
        EXPECT_TRUE(rec.shown().isEmpty());
        // Another workstation holds 4 of the 5: one more fits, two do not.
        selectGoods(browser.goodsGrid(), QStringLiteral("G001"));
        // 4 units held elsewhere and 2 wanted make 6, more than the stock of 5.
        qty->setText(QStringLiteral("2"));
        QTest::keyClick(qty, Qt::Key_F3);
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("准备消费的数量大于该商品的库存数量！")});
        rec.clear();
        for (const auto &[typed, text] : {std::pair{QString(), QStringLiteral("消费数量不能为空！")},
                                          std::pair{QStringLiteral("0"), QStringLiteral("消费数量不能为0！")}}) {
            qty->setText(typed);
            QTest::keyClick(qty, Qt::Key_F3);
            EXPECT_EQ(rec.texts(), QStringList{text});
            rec.clear();
        }
        // The right-hand list holds this bill's lines only.
        EXPECT_EQ(browser.chosenGrid()->rowCount(), 2);
        if (save)
            QTest::keyClick(qty, Qt::Key_F5);
        else
            QTest::keyClick(qty, Qt::Key_F4);
        EXPECT_FALSE(browser.isVisible());
    }
    form.linesChanged();
    // 返回 took back only its own line; 保存 kept the second; the earlier and the other workstation's lines stay.
    EXPECT_EQ(pending(), (QStringList{QStringLiteral("G001|4|10000|0|0|0|XF202403150007OTHERPC"),
                                      QStringLiteral("G003|1|8000|80000|80000|80000|") + form.key(),
                                      QStringLiteral("G002|3|8000|9876|29628|29628|") + form.key()}));
    // 8 for G003 and 2.9628 for G002 make 10.9628, shown with two decimals.
    EXPECT_EQ(child<QLineEdit>(form, "Edtshishou")->text(), QStringLiteral("10.96"));

    // Del deletes the bill's chosen line without a question; with none listed it says so.
    Tfrmhyxf_sp_select browser(form);
    // Focus and row are not set by the test. The bill still has two lines at this point, whereas
    // the message expected below is about an empty selection list.
    browser.show();
    Msg::Recorder rec;
    QTest::keyClick(child<QLineEdit>(browser, "Edtsearch"), Qt::Key_Delete);
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("表格内没有要删除的已选商品！")});
}

// A shop's PC has a screen of 1024 pixels: the sale form's lines and both
// lists of the goods browser show every column whole as they open, their
// titles and footers too, room kept for a vertical scroll bar.
TEST_F(LineDialogsTest, TheSaleListsShowEveryColumnWholeOnTheSmallestScreen)
{
    const auto columnsCut = zv::test::ColumnsCut;
    Tfrmhyxf form(m_member);
    auto *code = child<QLineEdit>(form, "Edtspid");
    QTest::keyClicks(code, QStringLiteral("G001"));
    QTest::keyClick(code, Qt::Key_Return);
    form.show();
    QCoreApplication::processEvents();
    // frameGeometry includes the window's frame, so the whole window has to fit, not only its
    // contents.
    EXPECT_LE(form.frameGeometry().width(), 1024);
    // An empty result means that no column is cut.
    EXPECT_EQ(columnsCut(form.grid()), "");

    Tfrmhyxf_sp_select browser(form);
    browser.show();
    selectGoods(browser.goodsGrid(), QStringLiteral("G002"));
    QTest::keyClick(child<QLineEdit>(browser, "Edtxfsl"), Qt::Key_F3);
    // The lines scanned into the form show up in the browser as well: G001 from above and G002
    // from F3, with the quantity the box opens with. Measuring the columns needs real rows, hence
    // the stop if they are missing.
    ASSERT_EQ(browser.chosenGrid()->rowCount(), 2);
    QCoreApplication::processEvents();
    EXPECT_LE(browser.frameGeometry().width(), 1024);
    EXPECT_EQ(columnsCut(browser.goodsGrid()), "");
    EXPECT_EQ(columnsCut(browser.chosenGrid()), "");
}

// Eleven goods match "001" (G001 by its number and barcode, T0010 to T0019):
// the cashier moves to the third, T0011, from the search box or on the list,
// and takes it with the keyboard alone, in the lookup and in the browser.
TEST_F(LineDialogsTest, ThePickersTakeTheThirdOfElevenMatchesByTheKeyboardAlone)
{
    // Prices run from 20 to 29, so T0011 costs 21. A stock of 9 covers the one or two units that
    // the cases take.
    for (int i = 0; i < 10; ++i)
        addGoods(QStringLiteral("T001%1").arg(i), QStringLiteral("茶%1").arg(i), 20 + i, 9);
    Tfrmhyxf form(m_member);
    struct Case {
        const char *what;
        QList<Qt::Key> moves; // typed in the search box, or on the list when onList
        bool onList;
        Qt::Key take;
    };
    // Filters the list, moves to the third match and returns the widget that had the keys, so the
    // caller sends the final key to the same place. It uses EXPECT throughout because googletest's
    // ASSERT macros need a function that returns void.
    const auto typeAndMove = [](QLineEdit *search, DBGridEh *grid, const Case &c) -> QWidget * {
        QTest::keyClicks(search, QStringLiteral("001"));
        EXPECT_EQ(grid->rowCount(), 11);
        QWidget *target = search;
        if (c.onList) {
            grid->setFocus();
            target = grid;
        }
        // Each sequence ends on row 2, counting from 0. Page down and page up return to row 0
        // before the two steps down; three steps down reach row 3 and one up comes back.
        for (Qt::Key k : c.moves)
            QTest::keyClick(target, k);
        // The search box keeps its text and its cursor; the list shows the selection.
        EXPECT_EQ(search->text(), QStringLiteral("001"));
        // The cursor still stands behind the three typed characters, so the moving keys went to
        // the list and did not edit or move within the box.
        EXPECT_EQ(search->cursorPosition(), 3);
        EXPECT_EQ(grid->currentRow(), 2);
        EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 1);
        return target;
    };
    const QList<Qt::Key> downTwice{Qt::Key_Down, Qt::Key_Down};
    const QList<Qt::Key> aPageAndBack{Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Down, Qt::Key_Down};
    const QList<Qt::Key> pastAndBack{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up};

    // The lookup adds one unit and closes: Enter or F5, in the search box or on the list.
    const Case lookupCases[] = {
        {"Down twice, Enter in the search box", downTwice, false, Qt::Key_Return},
        {"Down twice, F5 in the search box", downTwice, false, Qt::Key_F5},
        {"a page down and back up, Enter on the keypad", aPageAndBack, false, Qt::Key_Enter},
        {"Down three times and Up on the list, Enter", pastAndBack, true, Qt::Key_Return},
        {"Down twice on the list, F5", downTwice, true, Qt::Key_F5},
    };
    for (const Case &c : lookupCases) {
        SCOPED_TRACE(c.what);
        // The cases share one form and so one key; without this the lines of earlier cases would
        // be read back too.
        execSql(db(), QStringLiteral("delete from tempxfsp"));
        // Built anew for each case, since taking a goods closes the lookup.
        Tfrmhyxf_spinfo lookup(form);
        lookup.show();
        auto *search = child<QLineEdit>(lookup, "Edtsearch");
        QWidget *target = typeAndMove(search, lookup.grid(), c);
        Msg::Recorder rec;
        QTest::keyClick(target, c.take);
        EXPECT_TRUE(rec.shown().isEmpty());
        // 21 × 0.8 = 16.8, stored as 168000 for one unit.
        EXPECT_EQ(rows(QStringLiteral("select spid, sl, dj, zk, hjje, xfid_bak from tempxfsp")),
                  QStringList{QStringLiteral("T0011|1|210000|8000|168000|") + form.key()});
        EXPECT_FALSE(lookup.isVisible());
    }

    // The browser adds the quantity typed with F3 and stays open.
    const Case browserCases[] = {
        {"Down twice in the search box", downTwice, false, Qt::Key_F3},
        {"a page down and back up in the search box", aPageAndBack, false, Qt::Key_F3},
        {"Down three times and Up on the list", pastAndBack, true, Qt::Key_F3},
    };
    for (const Case &c : browserCases) {
        SCOPED_TRACE(c.what);
        execSql(db(), QStringLiteral("delete from tempxfsp"));
        Tfrmhyxf_sp_select browser(form);
        browser.show();
        child<QLineEdit>(browser, "Edtxfsl")->setText(QStringLiteral("2"));
        auto *search = child<QLineEdit>(browser, "Edtsearch");
        QWidget *target = typeAndMove(search, browser.goodsGrid(), c);
        Msg::Recorder rec;
        QTest::keyClick(target, c.take);
        EXPECT_TRUE(rec.shown().isEmpty());
        // Two units at 16.8 make 33.6, stored as 336000.
        EXPECT_EQ(rows(QStringLiteral("select spid, sl, dj, zk, hjje, xfid_bak from tempxfsp")),
                  QStringList{QStringLiteral("T0011|2|210000|8000|336000|") + form.key()});
        EXPECT_TRUE(browser.isVisible());
        // Adding must not move the selection, so the cashier can go on from the same goods.
        EXPECT_EQ(browser.goodsGrid()->currentRow(), 2);
    }
}

// Thirty lines, the last given a memo of 255 characters through 修改明细:
// the memo column stays within the list (the memo elided, whole in the
// cell's tooltip), no horizontal scroll bar comes, and the edited line, like
// a line just added, shows whole above the 明细合计 footer.
TEST_F(LineDialogsTest, ALongMemoStaysWithinTheListAndTheEditedLineAboveTheFooter)
{
    Tfrmhyxf form(m_member);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    {
        // The rows are written straight to the table, in one transaction and with the form's key.
        // The block closes the transaction before the form reads the lines again.
        Transaction t(db());
        for (int i = 0; i < 29; ++i)
            runQuery(db(),
                     QStringLiteral("insert into tempxfsp (spid, spmc, dj, sl, zk, zhdj, hjje, sdjf, xfid_bak) values "
                                    "('G003', '下划_线', 100000, 1, 10000, 100000, 100000, 0, ?)"),
                     {form.key()});
        t.commit();
    }
    // The form did not add these rows itself, so it has to be told to show them.
    form.linesChanged();
    // The thirtieth line, scanned: it is current, whole above the footer.
    auto *code = child<QLineEdit>(form, "Edtspid");
    QTest::keyClicks(code, QStringLiteral("G001"));
    QTest::keyClick(code, Qt::Key_Return);
    DBGridEh *grid = form.grid();
    ASSERT_EQ(grid->rowCount(), 30);
    ASSERT_EQ(grid->currentRow(), 29);
    // Subtracting the viewport's top puts the footer's top edge into the coordinates that
    // visualRect uses. QRect::bottom() is the last pixel inside the row, so a row of 20 pixels at
    // 80 has its bottom at 99 and just fits above a footer at 100. A row that is not laid out
    // gives an invalid rectangle and counts as not shown.
    const auto lineShownWhole = [&](int row) {
        const QWidget *footer = grid->findChild<QWidget *>(QStringLiteral("footer"));
        const int band = footer->geometry().top() - grid->viewport()->geometry().top();
        const QRect r = grid->visualRect(grid->model()->index(row, 0));
        return r.isValid() && r.top() >= 0 && r.bottom() < band;
    };
    // Scrolling and layout may finish only once events have run, so this polls for up to 30
    // seconds and goes on as soon as the line is in place.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lineShownWhole(29); }, 30000));

    QString memo;
    // Numbered pieces make every part of the memo different, so a cut or repeated part would show
    // in the comparison. Ten pieces of 6 characters and 28 of 7 give 256, which is then cut to
    // 255.
    for (int i = 0; memo.size() < 255; ++i)
        memo += QStringLiteral("第%1项备注，").arg(i);
    memo.truncate(255);
    ModalScript script;
    // Queued before the click below, because the editor is modal and click() does not return until
    // it closes.
    script.next([&](QDialog &d) {
        auto *box = child<QLineEdit>(d, "Edtmxbz");
        box->setFocus();
        box->setText(memo);
        child<QPushButton>(d, "BtnOk")->click();
    });
    Msg::Recorder rec;
    child<QPushButton>(form, "Btnedit")->click();
    // Proves that the scripted step really ran in the editor.
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("frmhyxf_edit")});
    EXPECT_TRUE(rec.shown().isEmpty());
    // G001 stands on the bill once, the other 29 lines being G003, so the number alone finds the
    // edited line.
    EXPECT_EQ(rows(QStringLiteral("select mxbz from tempxfsp where spid='G001'")), QStringList{memo});
    ASSERT_EQ(grid->currentRow(), 29);
    const int column = grid->columnOfField(QStringLiteral("mxbz"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return lineShownWhole(29); }, 30000));
    // The wait above ends at the first moment the line is whole. Running the remaining events and
    // looking again catches a late layout that would push it back under the footer.
    QCoreApplication::processEvents();
    EXPECT_TRUE(lineShownWhole(29));
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisibleTo(grid));
    // The right edge of the memo column must not pass the edge of the visible area.
    EXPECT_LE(grid->columnViewportPosition(column) + grid->columnWidth(column), grid->viewport()->width());
    // The column is narrower than the text, so the memo cannot be drawn whole and the tooltip
    // checked next is needed.
    EXPECT_LT(grid->columnWidth(column), grid->fontMetrics().horizontalAdvance(memo));
    EXPECT_EQ(grid->model()->index(29, column).data(Qt::ToolTipRole).toString(), memo);
    // A short memo needs no tooltip of its own: the list's own shows.
    EXPECT_FALSE(grid->model()->index(0, column).data(Qt::ToolTipRole).isValid());
}

// Twenty-four lines are on the bill when the browser opens; the twenty-fifth,
// added with F3, is the current line of 已选商品 and shows whole above its
// footer, and Del takes back that line, the one shown as current.
TEST_F(LineDialogsTest, TheBrowsersLineJustAddedIsCurrentShownAndTakenBackByDel)
{
    Tfrmhyxf form(m_member);
    {
        Transaction t(db());
        // These lines are all alike, so only the id can tell later which one was added or deleted.
        for (int i = 0; i < 24; ++i)
            runQuery(db(),
                     QStringLiteral("insert into tempxfsp (spid, spmc, dj, sl, zk, zhdj, hjje, sdjf, xfid_bak) values "
                                    "('G003', '下划_线', 100000, 1, 10000, 100000, 100000, 0, ?)"),
                     {form.key()});
        t.commit();
    }
    Tfrmhyxf_sp_select browser(form);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    DBGridEh *chosen = browser.chosenGrid();
    const auto lineShownWhole = [&](int row) {
        const QWidget *footer = chosen->findChild<QWidget *>(QStringLiteral("footer"));
        const int band = footer->geometry().top() - chosen->viewport()->geometry().top();
        const QRect r = chosen->visualRect(chosen->model()->index(row, 0));
        return r.isValid() && r.top() >= 0 && r.bottom() < band;
    };
    // Makes G001 current in the goods list, as F3 in the search box takes the current goods.
    selectGoods(browser.goodsGrid(), QStringLiteral("G001"));
    auto *search = child<QLineEdit>(browser, "Edtsearch");
    Msg::Recorder rec;
    QTest::keyClick(search, Qt::Key_F3);
    EXPECT_TRUE(rec.shown().isEmpty());
    ASSERT_EQ(chosen->rowCount(), 25);
    // The line added last has the highest id; it is compared with the id of the current row, since
    // a right position alone would not prove the right line.
    const qint64 added = value(QStringLiteral("select max(id) from tempxfsp")).toLongLong();
    EXPECT_EQ(chosen->currentRow(), 24);
    EXPECT_EQ(chosen->currentValue(QStringLiteral("id")).toLongLong(), added);
    EXPECT_EQ(chosen->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lineShownWhole(24); }, 30000));

    QTest::keyClick(search, Qt::Key_Delete);
    EXPECT_TRUE(rec.shown().isEmpty());
    // The added line is gone and all 24 earlier ones are still there, so Del followed the current
    // row and took one line only.
    EXPECT_EQ(value(QStringLiteral("select count(*) from tempxfsp where id=?"), {added}).toLongLong(), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from tempxfsp where spid='G003'")).toLongLong(), 24);
    // The cursor stays at the bottom of the list, on the line now last.
    ASSERT_EQ(chosen->rowCount(), 24);
    EXPECT_EQ(chosen->currentRow(), 23);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lineShownWhole(23); }, 30000));
}

// With an empty goods list every case could complain about the list. That the first two complain
// about the quantity shows which check comes first.
TEST_F(LineDialogsTest, TheBrowserChecksTheQuantityBeforeTheList)
{
    Tfrmhyxf form(m_member);
    Tfrmhyxf_sp_select browser(form);
    browser.show();
    // A search that lists nothing.
    child<QLineEdit>(browser, "Edtsearch")->setText(QStringLiteral("无此商品"));
    ASSERT_EQ(browser.goodsGrid()->rowCount(), 0);
    auto *qty = child<QLineEdit>(browser, "Edtxfsl");
    for (const auto &[typed, text] : {std::pair{QString(), QStringLiteral("消费数量不能为空！")},
                                      std::pair{QStringLiteral("0"), QStringLiteral("消费数量不能为0！")},
                                      std::pair{QStringLiteral("2"), QStringLiteral("没有消费商品信息，无法选择！")}}) {
        qty->setText(typed);
        Msg::Recorder rec;
        QTest::keyClick(qty, Qt::Key_F3);
        EXPECT_EQ(rec.texts(), QStringList{text}) << typed.toStdString();
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提醒"));
    }
    // None of the three attempts left a line behind.
    EXPECT_TRUE(pending().isEmpty());
}

// Leaves one box of the editor with Enter per case, and checks either the message or how the other
// boxes follow. OK is not pressed in this test.
TEST_F(LineDialogsTest, TheEditorsExitRules)
{
    Tfrmhyxf form(m_member);
    auto *code = child<QLineEdit>(form, "Edtspid");
    QTest::keyClicks(code, QStringLiteral("G001"));
    QTest::keyClick(code, Qt::Key_Return);
    QTest::keyClicks(code, QStringLiteral("G001"));
    QTest::keyClick(code, Qt::Key_Return);
    ASSERT_EQ(form.grid()->rowCount(), 2);
    // The line starts at price 10, quantity 1, discount 0.8, net 8 and total 8; the lowest price
    // of G001 is 8.5.
    form.grid()->setCurrentRow(0);

    // Price 12 gives 12 × 0.8 = 9.6, and quantity 3 gives 3 × 8 = 24. A quantity of 0 becomes 1,
    // and a discount that is empty or above 1 becomes 1. A net price or total sets the discount
    // backwards, 7.5 / 10 = 0.75, but never above 1: net 12 keeps its 12 with discount 1. A price
    // under 8.5 is refused with DownZdsj off as well, whereas a discount or net price under it is
    // refused with DownZdsj on.
    struct Case {
        bool downZdsj;
        const char *box;
        QString typed;
        QString message; // empty: accepted
        // The boxes' expected texts after an accepted entry; refused cases leave them out.
        QString price, qty, discount, net, total;
    } cases[] = {
        {false, "Edtxdj", QString(), QStringLiteral("销售单价不能为空！")},
        {false, "Edtxdj", QStringLiteral("8"), QStringLiteral("销售单价不能低于最低售价")},
        {false, "Edtxdj", QStringLiteral("12"), QString(), QStringLiteral("12"), QStringLiteral("1"),
         QStringLiteral("0.8"), QStringLiteral("9.6"), QStringLiteral("9.6")},
        {false, "Edtsl", QStringLiteral("0"), QString(), QStringLiteral("10"), QStringLiteral("1"),
         QStringLiteral("0.8"), QStringLiteral("8"), QStringLiteral("8")},
        {false, "Edtsl", QStringLiteral("3"), QString(), QStringLiteral("10"), QStringLiteral("3"),
         QStringLiteral("0.8"), QStringLiteral("8"), QStringLiteral("24")},
        {false, "Edtxzk", QStringLiteral("1.2"), QString(), QStringLiteral("10"), QStringLiteral("1"),
         QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("10")},
        {false, "Edtxzk", QString(), QString(), QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("1"),
         QStringLiteral("10"), QStringLiteral("10")},
        {true, "Edtxzk", QStringLiteral("0.8"), QStringLiteral("折扣单价不能低于最低售价")},
        {false, "Edtxzk", QStringLiteral("0.5"), QString(), QStringLiteral("10"), QStringLiteral("1"),
         QStringLiteral("0.5"), QStringLiteral("5"), QStringLiteral("5")},
        {false, "Edtzhehoudj", QString(), QStringLiteral("折后单价不能为空！")},
        {true, "Edtzhehoudj", QStringLiteral("8"), QStringLiteral("折后单价不能低于最低售价")},
        {false, "Edtzhehoudj", QStringLiteral("12"), QString(), QStringLiteral("10"), QStringLiteral("1"),
         QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("12")},
        {false, "Edtzhehoudj", QStringLiteral("7.5"), QString(), QStringLiteral("10"), QStringLiteral("1"),
         QStringLiteral("0.75"), QStringLiteral("7.5"), QStringLiteral("7.5")},
        {false, "Edtsumzje", QStringLiteral("30"), QString(), QStringLiteral("10"), QStringLiteral("1"),
         QStringLiteral("1"), QStringLiteral("30"), QStringLiteral("30")},
        {false, "Edtsumzje", QStringLiteral("6"), QString(), QStringLiteral("10"), QStringLiteral("1"),
         QStringLiteral("0.6"), QStringLiteral("6"), QStringLiteral("6")},
        {false, "Edtsumzje", QString(), QString(), QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("0"),
         QStringLiteral("0"), QStringLiteral("0")},
    };
    for (const Case &c : cases) {
        const std::string label = std::string(c.box) + " [" + c.typed.toStdString() + "]";
        WriteBaseSet(db(), {{"DownZdsj", c.downZdsj ? 1 : 0}});
        // A new editor on the same record puts each case back to the starting values.
        Tfrmhyxf_edit editor(form, form.grid()->currentRecord());
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        // The rules run when a box is left, so the window needs to be active for the focus to be
        // real.
        editor.activateWindow();
        auto *box = child<QLineEdit>(editor, c.box);
        box->setFocus();
        box->setText(c.typed);
        Msg::Recorder rec;
        QTest::keyClick(box, Qt::Key_Return);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(rec.texts(), QStringList{c.message}) << label;
            // After a refusal the other boxes are not compared.
            continue;
        }
        EXPECT_TRUE(rec.shown().isEmpty()) << label;
        EXPECT_EQ(child<QLineEdit>(editor, "Edtxdj")->text(), c.price) << label;
        EXPECT_EQ(child<QLineEdit>(editor, "Edtsl")->text(), c.qty) << label;
        EXPECT_EQ(child<QLineEdit>(editor, "Edtxzk")->text(), c.discount) << label;
        EXPECT_EQ(child<QLineEdit>(editor, "Edtzhehoudj")->text(), c.net) << label;
        EXPECT_EQ(child<QLineEdit>(editor, "Edtsumzje")->text(), c.total) << label;
    }
    // Leaving boxes and dropping the editor neither adds nor removes lines.
    EXPECT_EQ(pending().size(), 2);
}

// Presses OK once with too large a quantity and once with one that fits, then reads the saved
// line, its neighbour and the form's total.
TEST_F(LineDialogsTest, TheEditorsOkChecksTheStockAndRewritesTheLine)
{
    Tfrmhyxf form(m_member);
    auto *code = child<QLineEdit>(form, "Edtspid");
    QTest::keyClicks(code, QStringLiteral("G003"));
    QTest::keyClick(code, Qt::Key_Return);
    QTest::keyClicks(code, QStringLiteral("G003"));
    QTest::keyClick(code, Qt::Key_Return);
    // Changes the first line behind the form's back, so reloadLines has to follow before the
    // editor is given the record.
    runQuery(db(), QStringLiteral("update tempxfsp set sl=2 where id=(select min(id) from tempxfsp)"));
    form.reloadLines();
    form.grid()->setCurrentRow(0);
    // 7 in stock, 2 + 1 pending: quantity 5 on the first line gives 5 + 1 = 6, 7 gives 8.
    struct Case {
        QString qty;
        QString message;
    } cases[] = {
        {QStringLiteral("7"), QStringLiteral("当前准备消费的数量与已消费数量之和不能大于库存数量！")},
        {QStringLiteral("5"), QString()},
    };
    for (const Case &c : cases) {
        Tfrmhyxf_edit editor(form, form.grid()->currentRecord());
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        editor.activateWindow();
        // The memo box has no exit check of its own.
        child<QLineEdit>(editor, "Edtmxbz")->setFocus();
        EXPECT_EQ(child<QLabel>(editor, "Lblkcsl")->text(), QStringLiteral("7"));
        EXPECT_EQ(child<QLabel>(editor, "Lblzdsj")->text(), QStringLiteral("8.00"));
        // The quantity is set while the focus stays in the memo box, so its exit rule does not
        // work out a new total. 5 × 8 would be 40; the 41 typed next is what has to be saved.
        child<QLineEdit>(editor, "Edtsl")->setText(c.qty);
        child<QLineEdit>(editor, "Edtsumzje")->setText(QStringLiteral("41"));
        // The blanks at both ends are dropped on saving, while %, _ and the quote are kept as
        // typed.
        child<QLineEdit>(editor, "Edtmxbz")->setText(QStringLiteral(" 50%_'off "));
        Msg::Recorder rec;
        // Called directly, so no box loses the focus to the button on the way.
        editor.BtnOkClick();
        EXPECT_EQ(rec.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    }
    // The total of 41 goes into both hjje and sdjf, and the second line keeps its quantity and
    // amounts.
    EXPECT_EQ(rows(QStringLiteral("select sl, hjje, sdjf, mxbz from tempxfsp order by id")),
              (QStringList{QStringLiteral("5|410000|410000|50%_'off"), QStringLiteral("1|80000|80000|")}));
    // 41 for the edited line and 8 for the other; the form has taken over the new sum by itself.
    EXPECT_EQ(child<QLineEdit>(form, "Edtshishou")->text(), QStringLiteral("49.00"));
}

} // namespace

} // namespace linedialogs_test
