// A keyed list longer than the grid's window of rows: Qt is shown a few
// thousand rows around the screen, everything else speaks the whole list.
#include "../../core/util/xlsxread.h"
#include "gridfixture.h"
#include "gui/util/DBGrid2Excel.h"
#include "gui/util/gridprint.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QUrl>
#include <QWheelEvent>

namespace gridwindow_test
{

using namespace zv;

namespace
{

class WindowedGrid : public zv::test::GridTest
{
protected:
    // Goods after the fixture's four, numbered G00001 upwards in the order of their keys.
    void addGoods(int n)
    {
        Transaction t(db());
        QSqlQuery q = prepareQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, kcsl, sj) values (?, ?, ?, ?)"));
        for (int i = 1; i <= n; ++i) {
            q.bindValue(0, QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0')));
            q.bindValue(1, QStringLiteral("商品%1").arg(i % 97));
            q.bindValue(2, i % 13 - 3);
            q.bindValue(3, qlonglong(i % 500) * 100);
            execQuery(q);
        }
        t.commit();
    }
    void openList()
    {
        grid->openKeyed(db(), QStringLiteral("select ID, bh, spmc, kcsl, sj, zjjhrq, bz from kcxx order by ID"),
                        QStringLiteral("ID"));
    }
    void showGrid()
    {
        grid->resize(600, 300);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get(), 30000));
    }
    void finishReading()
    {
        QSignalSpy finished(grid.get(), &DBGridEh::readingFinished);
        if (grid->isReading()) {
            ASSERT_TRUE(finished.wait(30000));
        }
        EXPECT_FALSE(grid->isReading());
        QApplication::processEvents();
    }
    // What list row r holds in the list's own order.
    static QString bhOf(int row)
    {
        static const QStringList fixture = {"0012", "0003", "A1", "a2"};
        return row < 4 ? fixture[row] : QStringLiteral("G%1").arg(row - 3, 5, 10, QLatin1Char('0'));
    }
    QScrollBar *bar() const { return grid->verticalScrollBar(); }
    // The list row painted at the top of the rows, and its text there.
    int shownTop() const { return grid->listRow(grid->indexAt(QPoint(2, 2))); }
    QString shownTopText() const { return grid->indexAt(QPoint(2, 2)).data().toString(); }
    // Whether the current row is on screen, its cell reading its value.
    bool currentShown() const
    {
        const QRect cell = grid->visualRect(grid->currentIndex());
        return cell.isValid() && cell.top() >= 0 && cell.bottom() <= grid->viewport()->height() &&
               grid->model()->index(grid->currentIndex().row(), 0).data().toString() ==
                   grid->currentValue(QStringLiteral("bh")).toString();
    }
    // Qt is never shown more than the window.
    void expectWindowOnly() const
    {
        EXPECT_LE(grid->model()->rowCount(), DBGridEh::WindowRows);
        EXPECT_EQ(grid->verticalHeader()->count(), grid->model()->rowCount());
        EXPECT_GE(grid->windowStart(), 0);
        EXPECT_LE(grid->windowStart() + grid->model()->rowCount(), grid->rowCount());
    }
    QList<qint64> shownKeys() const
    {
        QList<qint64> keys;
        for (int r = 0; r < grid->rowCount(); ++r)
            keys << grid->dataSet().keyAt(r);
        return keys;
    }
    void press(int key, Qt::KeyboardModifiers modifiers = {}, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(grid.get(), static_cast<Qt::Key>(key), modifiers);
    }
};

} // namespace

TEST_F(WindowedGrid, AListLongerThanTheWindowScrollsToItsEndByKeyboardScrollBarAndWheel)
{
    addGoods(20000);
    showGrid();
    openList();
    finishReading();
    const int rows = 20004;
    ASSERT_EQ(grid->rowCount(), rows);
    expectWindowOnly();
    const int page = bar()->pageStep();
    ASSERT_GT(page, 3);
    EXPECT_EQ(bar()->maximum(), rows - page);
    grid->setFocus();

    // Ctrl+End: the last row, shown at the bottom, the scroll bar at its end.
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->currentRow(), rows - 1);
    EXPECT_EQ(grid->currentValue(QStringLiteral("bh")).toString(), QStringLiteral("G20000"));
    EXPECT_EQ(bar()->value(), bar()->maximum());
    EXPECT_EQ(shownTop(), rows - page);
    EXPECT_EQ(shownTopText(), bhOf(rows - page));
    EXPECT_TRUE(currentShown());
    expectWindowOnly();

    // Page up to the top: a page at a time, every row on screen reading its own value.
    for (int expected = rows - 1; expected > 0;) {
        press(Qt::Key_PageUp);
        expected = std::max(0, expected - page);
        ASSERT_EQ(grid->currentRow(), expected);
        ASSERT_TRUE(currentShown()) << expected;
        ASSERT_EQ(shownTopText(), bhOf(shownTop()));
    }
    EXPECT_EQ(bar()->value(), 0);
    press(Qt::Key_PageDown, {}, 3);
    EXPECT_EQ(grid->currentRow(), 3 * page);
    EXPECT_TRUE(currentShown());

    // Arrows across the window's end and back.
    const int edge = grid->windowStart() + grid->model()->rowCount();
    grid->setCurrentRow(edge - 5);
    for (int row = edge - 4; row <= edge + 5; ++row) {
        press(Qt::Key_Down);
        ASSERT_EQ(grid->currentRow(), row);
        ASSERT_EQ(grid->currentValue(QStringLiteral("bh")).toString(), bhOf(row));
        ASSERT_TRUE(currentShown()) << row;
    }
    for (int row = edge + 4; row >= edge - 5; --row) {
        press(Qt::Key_Up);
        ASSERT_EQ(grid->currentRow(), row);
        ASSERT_TRUE(currentShown()) << row;
    }
    // Home and End alone stay on the row; Ctrl+Home goes to the first.
    press(Qt::Key_Home);
    EXPECT_EQ(grid->currentRow(), edge - 5);
    press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(bar()->value(), 0);

    // The scroll bar from top to bottom in 200 steps: the row at the top is the bar's.
    grid->setCurrentRow(10);
    for (int step = 0; step <= 200; ++step) {
        const int value = static_cast<int>(qint64(bar()->maximum()) * step / 200);
        bar()->setValue(value);
        ASSERT_EQ(shownTop(), value);
        ASSERT_EQ(shownTopText(), bhOf(value));
        ASSERT_EQ(grid->verticalHeader()->logicalIndexAt(2) + grid->windowStart(), value);
        expectWindowOnly();
    }
    // Far from the screen, the current row stays current and selected.
    EXPECT_EQ(grid->currentRow(), 10);
    EXPECT_EQ(grid->currentValue(QStringLiteral("bh")).toString(), bhOf(10));

    // The wheel scrolls the list from where it is.
    bar()->setValue(12000);
    QWheelEvent wheel(QPointF(50, 50), grid->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &wheel);
    EXPECT_GT(bar()->value(), 12000);
    EXPECT_EQ(shownTop(), bar()->value());
    EXPECT_EQ(shownTopText(), bhOf(bar()->value()));

    // A key moves on from the current row, which comes back on screen.
    press(Qt::Key_Down);
    EXPECT_EQ(grid->currentRow(), 11);
    EXPECT_TRUE(currentShown());
    EXPECT_LE(bar()->value(), 11);
}

TEST_F(WindowedGrid, CurrentRowSelectionAndAKeyLocatedBeyondTheWindow)
{
    addGoods(20000);
    showGrid();
    openList();
    finishReading();
    QSignalSpy currentMoved(grid->selectionModel(), &QItemSelectionModel::currentRowChanged);

    // Found by its key, as a window finds a saved member, far beyond the first window.
    const qint64 key = value(QStringLiteral("select ID from kcxx where bh='G15000'")).toLongLong();
    int row = -1;
    for (int r = 0; r < grid->rowCount() && row < 0; ++r)
        if (grid->dataSet().keyAt(r) == key)
            row = r;
    ASSERT_EQ(row, 15003);
    grid->setCurrentRow(row);
    EXPECT_EQ(grid->currentRow(), row);
    EXPECT_EQ(grid->currentRecord().value(QStringLiteral("ID")).toLongLong(), key);
    EXPECT_TRUE(currentShown());
    EXPECT_GE(currentMoved.count(), 1);
    const QModelIndexList selected = grid->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(grid->listRow(selected[0]), row);

    // Scrolled away and back: the same row current and selected, and no one told it moved.
    currentMoved.clear();
    for (const int top : {0, bar()->maximum(), 5000, row - 3}) {
        bar()->setValue(top);
        EXPECT_EQ(grid->currentRow(), row) << top;
        EXPECT_EQ(grid->currentValue(QStringLiteral("bh")).toString(), QStringLiteral("G15000"));
    }
    EXPECT_EQ(currentMoved.count(), 0);
    ASSERT_EQ(grid->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(grid->listRow(grid->selectionModel()->selectedRows()[0]), row);
    EXPECT_TRUE(currentShown());

    // A click on a row makes that list row current.
    const QRect below = grid->visualRect(grid->model()->index(row - grid->windowStart() + 2, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, below.center());
    EXPECT_EQ(grid->currentRow(), row + 2);
    EXPECT_EQ(grid->currentValue(QStringLiteral("bh")).toString(), QStringLiteral("G15002"));

    // The current row removed far down: the next takes its place; the footers follow.
    grid->setCurrentRow(row);
    grid->removeCurrentRow();
    EXPECT_EQ(grid->rowCount(), 20003);
    EXPECT_EQ(grid->currentRow(), row);
    EXPECT_EQ(grid->currentValue(QStringLiteral("bh")).toString(), QStringLiteral("G15001"));
    EXPECT_EQ(grid->footerText(1), QStringLiteral("20003"));
    EXPECT_TRUE(currentShown());
    expectWindowOnly();

    // A row added at the end is current and shown.
    grid->setCurrentRow(0);
    QVariantList added = {key, QStringLiteral("G15000"), QStringLiteral("又到"), 1, qlonglong(100), QVariant(), ""};
    grid->appendRow(added);
    EXPECT_EQ(grid->rowCount(), 20004);
    EXPECT_EQ(grid->currentRow(), 20003);
    EXPECT_EQ(grid->currentValue(QStringLiteral("spmc")).toString(), QStringLiteral("又到"));
    EXPECT_EQ(bar()->value(), bar()->maximum());
    EXPECT_TRUE(currentShown());
}

TEST_F(WindowedGrid, ATitleSortOfALongListKeepsTheCurrentRowWhereverItLands)
{
    addGoods(20000);
    showGrid();
    openList();
    finishReading();
    grid->setCurrentRow(15003);
    const qint64 key = grid->dataSet().keyAt(15003);

    for (const int click : {1, 2}) { // 库存数量 descending, then ascending
        grid->titleClick(2);
        finishReading();
        QList<qint64> expected;
        QSqlQuery q = runQuery(db(), QStringLiteral("select ID from kcxx order by kcsl %1, ID")
                                         .arg(click == 1 ? QStringLiteral("desc") : QStringLiteral("asc")));
        while (q.next())
            expected << q.value(0).toLongLong();
        EXPECT_EQ(shownKeys(), expected);
        ASSERT_GE(grid->currentRow(), 0);
        EXPECT_EQ(grid->dataSet().keyAt(grid->currentRow()), key);
        EXPECT_TRUE(currentShown());
        expectWindowOnly();
        // The last row of the new order, by keyboard.
        const int current = grid->currentRow();
        grid->setFocus();
        press(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(grid->dataSet().keyAt(grid->currentRow()), expected.last());
        EXPECT_EQ(shownTopText(), grid->cellText(bar()->value(), 0));
        grid->setCurrentRow(current);
    }
}

TEST_F(WindowedGrid, AListGrowingAndShrinkingWhileItIsReadKeepsItsScrollBarAndRows)
{
    addGoods(20000);
    showGrid();
    // The keys arrive while the window goes on: the scroll bar grows with them, the top stays.
    QList<int> maxima;
    QObject::connect(bar(), &QScrollBar::rangeChanged, [&](int, int max) { maxima << max; });
    openList();
    EXPECT_EQ(grid->currentRow(), 0);
    finishReading();
    const int page = bar()->pageStep();
    ASSERT_FALSE(maxima.isEmpty());
    EXPECT_EQ(maxima.last(), 20004 - page);
    EXPECT_EQ(*std::max_element(maxima.begin(), maxima.end()), 20004 - page);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(shownTop(), 0);
    expectWindowOnly();

    // Scrolled to the end, then a new order whose rest cannot be read: its first rows alone remain.
    grid->setFocus();
    press(Qt::Key_End, Qt::ControlModifier);
    bool away = false;
    QObject::connect(grid.get(), &DBGridEh::rowsChanged, [&] {
        if (!away && grid->rowCount() > 0) {
            away = true;
            execSql(db(), QStringLiteral("alter table kcxx rename to kcxx_away"));
        }
    });
    grid->titleClick(3);
    finishReading();
    execSql(db(), QStringLiteral("alter table kcxx_away rename to kcxx"));
    ASSERT_TRUE(away);
    ASSERT_EQ(grid->rowCount(), 256);
    // A short list again: Qt is shown it whole, and the scroll bar counts its rows.
    EXPECT_EQ(grid->windowStart(), 0);
    EXPECT_EQ(grid->model()->rowCount(), 256);
    EXPECT_EQ(bar()->maximum(), 256 - page);
    ASSERT_GE(grid->currentRow(), 0);
    EXPECT_LT(grid->currentRow(), 256);
    grid->setCurrentRow(255);
    EXPECT_TRUE(currentShown());
    EXPECT_EQ(shownTopText(), grid->cellText(shownTop(), 0));

    // Opened again, shorter and then longer.
    execSql(db(), QStringLiteral("delete from kcxx where bh > 'G02000'"));
    grid->reopen();
    finishReading();
    EXPECT_EQ(grid->rowCount(), 2004);
    EXPECT_EQ(grid->model()->rowCount(), 2004);
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->currentValue(QStringLiteral("bh")).toString(), QStringLiteral("G02000"));
    // A short list is Qt's own: it lays itself out again from its event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return currentShown(); }, 30000));
    execSql(db(), QStringLiteral("delete from kcxx where bh like 'G%'"));
    addGoods(9000);
    grid->reopen();
    finishReading();
    EXPECT_EQ(grid->rowCount(), 9004);
    EXPECT_EQ(bar()->maximum(), 9004 - page);
    expectWindowOnly();
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->currentValue(QStringLiteral("bh")).toString(), QStringLiteral("G09000"));
    EXPECT_TRUE(currentShown());
}

TEST_F(WindowedGrid, PrintAndExportTakeTheWholeListWhereverItIsScrolled)
{
    addGoods(6000);
    showGrid();
    openList();
    finishReading();
    ASSERT_EQ(grid->rowCount(), 6004);
    grid->setCurrentRow(5000);
    bar()->setValue(3000);

    GridPrintOptions o;
    o.title = QStringLiteral("商品资料一览表");
    const auto doc = GridReport(*grid, o).document();
    const QString text = doc->toPlainText();
    for (const int row : {0, 3, 4, 3000, 4095, 4096, 6003})
        EXPECT_TRUE(text.contains(bhOf(row))) << row;
    EXPECT_LT(text.indexOf(bhOf(4095)), text.indexOf(bhOf(4096)));

    QTemporaryDir dir;
    QWidget owner;
    auto *exporter = new TDBGridToExcel(&owner);
    TDBGridToExcel::setOpenFileHook([](const QUrl &) { return true; });
    FileDialogs::Script files;
    files.answer(dir.filePath(QStringLiteral("goods.xlsx")));
    Msg::Recorder rec;
    EXPECT_EQ(exporter->ExportDBGridEh(grid.get()), 6004);
    TDBGridToExcel::setOpenFileHook({});
    const zv::test::XlsxBook book = zv::test::readXlsx(dir.filePath(QStringLiteral("goods.xlsx")));
    ASSERT_EQ(book.sheets.size(), 1);
    EXPECT_EQ(book.sheets[0].lastRow, 6004);
    for (const int row : {0, 4095, 4096, 6003})
        EXPECT_EQ(book.sheets[0].text(row + 1, 0), bhOf(row)) << row;

    // The grid stays where it was.
    EXPECT_EQ(grid->currentRow(), 5000);
    EXPECT_EQ(bar()->value(), 3000);
    EXPECT_EQ(shownTop(), 3000);
}

// A list too narrow for its columns scrolls sideways, but going to its first
// or last row leaves it where it stands: its first column stays in view,
// whether the list is short or shown through a window of rows.
TEST_F(WindowedGrid, CtrlEndAndCtrlHomeLeaveTheListWhereItStandsSideways)
{
    for (const int goods : {0, 20000}) {
        addGoods(goods);
        grid->resize(260, 300);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get(), 30000));
        openList();
        finishReading();
        const int rows = goods + 4;
        ASSERT_EQ(grid->rowCount(), rows);
        ASSERT_TRUE(grid->horizontalScrollBar()->isVisibleTo(grid.get()));
        ASSERT_GT(grid->horizontalScrollBar()->maximum(), 0);
        grid->setFocus();
        press(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(grid->currentRow(), rows - 1) << goods;
        EXPECT_EQ(grid->currentValue(QStringLiteral("bh")).toString(), bhOf(rows - 1)) << goods;
        EXPECT_TRUE(currentShown()) << goods;
        EXPECT_EQ(grid->horizontalScrollBar()->value(), 0) << goods;
        EXPECT_EQ(grid->columnViewportPosition(0), 0) << goods;
        press(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(grid->currentRow(), 0) << goods;
        EXPECT_EQ(grid->horizontalScrollBar()->value(), 0) << goods;
    }
}

} // namespace gridwindow_test
