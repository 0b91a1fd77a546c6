#include "core/util/clock.h"
#include "core/util/currency.h"
#include "core/util/errors.h"
#include "gridfixture.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace dbgrideh_test
{

using namespace zv;
using zv::test::GridTest;

using Grid = GridTest;

// n goods numbered <prefix>0001 upwards, added in one transaction.
void addNumberedGoods(const QSqlDatabase &db, const QString &prefix, int n)
{
    Transaction t(db);
    for (int i = 1; i <= n; ++i)
        runQuery(db, QStringLiteral("insert into kcxx (bh, spmc, kcsl, sj) values (?, ?, 1, 10000)"),
                 {prefix + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("品%1").arg(i)});
    t.commit();
}

TEST_F(Grid, ShowsMoneyAsYuanAndFootsCountsAndSums)
{
    openGoods();
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->cellText(0, 3), QStringLiteral("￥12.50"));
    EXPECT_EQ(grid->cellText(1, 3), QStringLiteral("￥0.00"));
    EXPECT_EQ(grid->cellText(3, 3), QString());
    EXPECT_EQ(grid->cellText(0, 0), QStringLiteral("0012"));
    EXPECT_EQ(grid->cellText(1, 4), QString());

    EXPECT_TRUE(grid->hasFooter());
    EXPECT_EQ(grid->footerText(0), QStringLiteral("合计："));
    EXPECT_EQ(grid->footerText(1), QStringLiteral("4"));
    EXPECT_EQ(grid->footerText(2), QStringLiteral("13"));
    EXPECT_EQ(grid->footerText(3), QStringLiteral("￥15.50"));
    EXPECT_EQ(grid->footerText(4), QString());

    // A removed row leaves the footers.
    grid->setCurrentRow(0);
    grid->removeCurrentRow();
    EXPECT_EQ(grid->footerText(1), QStringLiteral("3"));
    EXPECT_EQ(grid->footerText(2), QStringLiteral("8"));
    EXPECT_EQ(grid->footerText(3), QStringLiteral("￥3.00"));
    EXPECT_EQ(grid->currentValue(QStringLiteral("bh")).toString(), QStringLiteral("0003"));

    // An empty list foots zero.
    grid->open(db(), QStringLiteral("select * from kcxx where bh=?"), {QStringLiteral("none")});
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(grid->currentRow(), -1);
    EXPECT_EQ(grid->footerText(1), QStringLiteral("0"));
    EXPECT_EQ(grid->footerText(2), QStringLiteral("0"));
    EXPECT_EQ(grid->footerText(3), QStringLiteral("￥0.00"));
}

TEST_F(Grid, AListReadInStepsShowsItsFirstRowsAndTheRestAsTheWindowGoesOn)
{
    addNumberedGoods(db(), QStringLiteral("S"), 3000);
    const QString sql = QStringLiteral("select bh, spmc, kcsl, sj, zjjhrq, bz from kcxx order by bh desc");
    auto shown = [&] {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->record(r).value(0).toString() + QLatin1Char('|') + grid->cellText(r, 3);
        return out;
    };
    grid->open(db(), sql);
    const QStringList whole = shown();
    const QStringList footers = {grid->footerText(1), grid->footerText(2), grid->footerText(3)};
    ASSERT_EQ(whole.size(), 3004);

    // The window goes on while the rows arrive; the footers wait for the last one.
    QSignalSpy finished(grid.get(), &DBGridEh::readingFinished);
    grid->openInSteps(db(), sql);
    EXPECT_TRUE(grid->isReading());
    EXPECT_LT(grid->dataSet().rowCount(), 3004);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->cellText(0, 0), QStringLiteral("S3000"));
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_FALSE(grid->isReading());
    EXPECT_EQ(shown(), whole);
    EXPECT_EQ((QStringList{grid->footerText(1), grid->footerText(2), grid->footerText(3)}), footers);

    // Whoever asks for every row gets them at once; so does a title sort, over all of them.
    grid->openInSteps(db(), sql);
    EXPECT_EQ(grid->footerText(1), QStringLiteral("3004"));
    EXPECT_EQ(shown(), whole);
    grid->openInSteps(db(), sql);
    grid->titleClick(0);
    grid->titleClick(0);
    EXPECT_EQ(grid->rowCount(), 3004);
    EXPECT_EQ(grid->cellText(0, 0), QStringLiteral("0003"));
    grid->reopen();
    EXPECT_EQ(shown(), whole);
}

TEST_F(Grid, RowsReadInStepsHoldTheValuesAWholeReadGives)
{
    // Integers, reals, texts, nulls and bytes, with a bound text that is not ASCII.
    const QString sql = QStringLiteral("select ID, bh, spmc, kcsl, sj, zjjhrq, bz, kcsl * 1.5 as half, "
                                       "x'00ff' as bytes, null as nil from kcxx where bz<>? order by ID");
    const QVariantList binds = {QStringLiteral("乙")};
    GridDataSet whole;
    whole.open(db(), sql, binds);
    GridDataSet steps;
    steps.openInSteps(db(), sql, binds);
    steps.settle();
    ASSERT_EQ(whole.rowCount(), 3);
    ASSERT_EQ(steps.rowCount(), 3);
    EXPECT_EQ(steps.fieldNames(), whole.fieldNames());
    for (int r = 0; r < 3; ++r)
        for (int f = 0; f < whole.fieldNames().size(); ++f) {
            const QVariant a = whole.value(r, f);
            const QVariant b = steps.value(r, f);
            EXPECT_EQ(b.typeId(), a.typeId()) << r << " " << f;
            EXPECT_EQ(b.isNull(), a.isNull()) << r << " " << f;
            EXPECT_EQ(b, a) << r << " " << f;
        }
}

TEST_F(Grid, RowsReadAndHeldBackComeIntoTheListOrACopyOfIt)
{
    addNumberedGoods(db(), QStringLiteral("H"), 600);
    GridDataSet steps;
    steps.openInSteps(db(), QStringLiteral("select bh from kcxx order by bh"));
    const int shown = steps.rowCount();
    ASSERT_GT(shown, 0);
    ASSERT_TRUE(steps.readMore(100, -1, true));
    EXPECT_EQ(steps.rowCount(), shown);
    EXPECT_EQ(steps.heldRows(), 100);
    EXPECT_FALSE(steps.isComplete());

    // A copy takes what has been read, held or not, without running the statement on.
    GridDataSet copy = steps;
    copy.settle();
    EXPECT_EQ(copy.rowCount(), shown + 100);
    EXPECT_TRUE(copy.isComplete());

    // The list itself reads on to its end, the rows held coming first, in order.
    steps.settle();
    GridDataSet whole;
    whole.open(db(), QStringLiteral("select bh from kcxx order by bh"));
    ASSERT_EQ(whole.rowCount(), 604);
    ASSERT_EQ(steps.rowCount(), 604);
    EXPECT_EQ(steps.heldRows(), 0);
    for (int r = 0; r < 604; ++r) {
        ASSERT_EQ(steps.value(r, 0), whole.value(r, 0)) << r;
        if (r < shown + 100) {
            ASSERT_EQ(copy.value(r, 0), whole.value(r, 0)) << r;
        }
    }
}

// How many of this process's descriptors are open on the file (or its -wal).
int descriptorsOn(const QString &file)
{
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
        if (target == file || target == file + QStringLiteral("-wal"))
            ++n;
    }
    return n;
}

TEST_F(Grid, ClosingTheConnectionEndsAListStillReadInStepsAndLetsGoOfTheFile)
{
    addNumberedGoods(db(), QStringLiteral("C"), 3000);
    const QString file = QFileInfo(dm().mainPath()).canonicalFilePath();
    const QString sql = QStringLiteral("select bh from kcxx order by bh");
    GridDataSet steps;
    steps.openInSteps(db(), sql);
    const int shown = steps.rowCount();
    ASSERT_GT(shown, 0);
    ASSERT_FALSE(steps.isComplete());

    // A restore or a compaction closes the connection with the list still
    // being read: the close lets go of the file (a handle left open would keep
    // reading the old file and hold its -wal).
    dm().disconnect();
    EXPECT_EQ(descriptorsOn(file), 0);
    dm().connect();
    // The list ends with the rows it had; it does not read on from the new connection.
    steps.settle();
    EXPECT_EQ(steps.rowCount(), shown);
    EXPECT_TRUE(steps.isComplete());

    // The same list opened again reads the whole, and the next close is clean again.
    GridDataSet again;
    again.openInSteps(db(), sql);
    again.settle();
    EXPECT_EQ(again.rowCount(), 3004);
    GridDataSet stillReading;
    stillReading.openInSteps(db(), sql);
    dm().disconnect();
    EXPECT_EQ(descriptorsOn(file), 0);
    dm().connect();
}

TEST_F(Grid, CodeSetFooterStaysUntilChanged)
{
    QList<GridColumn> cols = {{"dwmc", QStringLiteral("计量单位名称"), 150, ColumnKind::Text, FooterKind::Code}};
    grid->setColumns(cols);
    runQuery(db(), QStringLiteral("insert into jldw (dwmc) values ('个'), ('箱')"));
    grid->open(db(), QStringLiteral("select * from jldw"));
    EXPECT_EQ(grid->footerText(0), QString());
    grid->setFooterText(0, QStringLiteral("共%1条记录").arg(grid->rowCount()));
    EXPECT_EQ(grid->footerText(0), QStringLiteral("共2条记录"));
    grid->reopen();
    EXPECT_EQ(grid->footerText(0), QStringLiteral("共2条记录"));
}

TEST_F(Grid, TitleClicksSortDescendingThenAlternateWithoutANewQuery)
{
    openGoods();
    // The rows are re-ordered in memory: deleting them underneath changes nothing shown.
    runQuery(db(), QStringLiteral("delete from kcxx"));

    struct Click {
        int column;
        Qt::SortOrder order;
        QStringList bh;
    };
    const QList<Click> clicks = {
        {2, Qt::DescendingOrder, {"0003", "0012", "a2", "A1"}}, // 10, 5, 0, -2
        {2, Qt::AscendingOrder, {"A1", "a2", "0012", "0003"}},
        {2, Qt::DescendingOrder, {"0003", "0012", "a2", "A1"}},
        {3, Qt::DescendingOrder, {"0012", "A1", "0003", "a2"}}, // another title starts again; null last
        {3, Qt::AscendingOrder, {"a2", "0003", "A1", "0012"}},
        {0, Qt::DescendingOrder, {"a2", "A1", "0012", "0003"}}, // text regardless of case, stable
        {1, Qt::DescendingOrder, {"0012", "A1", "0003", "a2"}}, // 张 王 李 by reading, null last
        {1, Qt::AscendingOrder, {"a2", "0003", "A1", "0012"}},
        {4, Qt::DescendingOrder, {"a2", "0012", "A1", "0003"}}, // dates
    };
    for (const Click &c : clicks) {
        grid->titleClick(c.column);
        EXPECT_EQ(grid->sortedColumn(), c.column);
        EXPECT_EQ(grid->sortedOrder(), c.order);
        EXPECT_EQ(column(QStringLiteral("bh")), c.bh) << c.column;
        EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), c.column);
        EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), c.order);
    }
    EXPECT_EQ(grid->rowCount(), 4);
    // The footers do not depend on the order.
    EXPECT_EQ(grid->footerText(3), QStringLiteral("￥15.50"));
}

TEST_F(Grid, SortKeepsTheCurrentRecordAndANewQueryClearsTheMark)
{
    openGoods();
    grid->setCurrentRow(2);
    EXPECT_EQ(grid->currentValue(QStringLiteral("bh")).toString(), QStringLiteral("A1"));
    grid->titleClick(2);
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(grid->currentValue(QStringLiteral("bh")).toString(), QStringLiteral("A1"));
    EXPECT_EQ(grid->currentRecord().value(QStringLiteral("kcsl")).toInt(), -2);

    openGoods();
    EXPECT_EQ(grid->sortedColumn(), -1);
    EXPECT_EQ(column(QStringLiteral("bh")), (QStringList{"0012", "0003", "A1", "a2"}));
    // After a new query the same title starts again with descending.
    grid->titleClick(2);
    EXPECT_EQ(grid->sortedOrder(), Qt::DescendingOrder);
}

TEST_F(Grid, ClickingTitlesAndCellsWithTheMouse)
{
    openGoods();
    grid->resize(600, 300);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get(), 30000));
    QSignalSpy titles(grid.get(), &DBGridEh::titleBtnClick);
    QHeaderView *head = grid->horizontalHeader();
    const QPoint title(head->sectionViewportPosition(2) + 10, head->height() / 2);
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(titles.count(), 1);
    EXPECT_EQ(column(QStringLiteral("bh")), (QStringList{"0003", "0012", "a2", "A1"}));
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {}, title);
    EXPECT_EQ(column(QStringLiteral("bh")), (QStringList{"A1", "a2", "0012", "0003"}));

    // A click on a cell selects its whole row.
    const QRect cell = grid->visualRect(grid->model()->index(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(grid->currentRow(), 1);
    const QModelIndexList rows = grid->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].row(), 1);
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), grid->model()->columnCount());
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(Grid, HiddenAndUnboundColumnsAndTheRecordOfARow)
{
    openGoods();
    EXPECT_FALSE(grid->isColumnVisible(5));
    EXPECT_TRUE(grid->isColumnHidden(5));
    EXPECT_EQ(grid->cellText(0, 6), QString());
    EXPECT_EQ(grid->columnOfField(QStringLiteral("ZJJHRQ")), 4);
    EXPECT_EQ(grid->value(0, QStringLiteral("BZ")).toString(), QStringLiteral("甲"));
    const QSqlRecord r = grid->record(1);
    EXPECT_EQ(r.value(QStringLiteral("bh")).toString(), QStringLiteral("0003"));
    EXPECT_EQ(r.value(QStringLiteral("sj")).toLongLong(), 5);
    grid->setColumnVisible(5, true);
    EXPECT_FALSE(grid->isColumnHidden(5));
}

TEST_F(Grid, ARefusedStatementLeavesTheShownRows)
{
    openGoods();
    EXPECT_THROW(grid->open(db(), QStringLiteral("select * from no_such_table")), DbError);
    EXPECT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->footerText(1), QStringLiteral("4"));
    // Read in steps: refused as it is made, or as its first rows are read.
    EXPECT_THROW(grid->openInSteps(db(), QStringLiteral("select * from no_such_table")), DbError);
    EXPECT_THROW(grid->openInSteps(db(), QStringLiteral("select abs(-9223372036854775807 - 1) from kcxx")), DbError);
    EXPECT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->footerText(1), QStringLiteral("4"));
}

TEST_F(Grid, TheLastRowScrollsIntoViewAboveTheFooter)
{
    for (int i = 0; i < 30; ++i)
        runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, kcsl, sj) values (?, ?, 1, 10000)"),
                 {QStringLiteral("B%1").arg(i), QStringLiteral("商品 %1").arg(i)});
    openGoods();
    grid->resize(520, 300);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get(), 30000));
    grid->titleClick(3);
    grid->scrollToBottom();
    const int last = grid->rowCount() - 1;
    EXPECT_EQ(grid->value(last, QStringLiteral("bh")).toString(), QStringLiteral("a2"));
    // The view lays itself out again from its event loop. The footer lies over
    // the foot of the viewport, as wide as it; the last row shows whole above it.
    const QWidget *footer = grid->findChild<QWidget *>(QStringLiteral("footer"));
    ASSERT_NE(footer, nullptr);
    const auto lastRowShown = [&] {
        const QRect lastRow = grid->visualRect(grid->model()->index(last, 0));
        const QRect rows = grid->viewport()->geometry();
        return footer->isVisible() && footer->width() == rows.width() && footer->geometry().bottom() == rows.bottom() &&
               lastRow.isValid() && lastRow.top() >= 0 && rows.top() + lastRow.bottom() < footer->geometry().top();
    };
    EXPECT_TRUE(QTest::qWaitFor(lastRowShown, 30000));
}

// ---- keyed lists: a million rows at a shop, read as they are shown ----

namespace
{

// Warnings of the shared layers, caught while it lives.
class UtilWarnings
{
public:
    UtilWarnings() { m_previous = qInstallMessageHandler(&UtilWarnings::handle); }
    ~UtilWarnings() { qInstallMessageHandler(m_previous); }
    static QStringList &caught()
    {
        static QStringList list;
        return list;
    }
    bool contains(const QString &text) const
    {
        return std::any_of(caught().begin(), caught().end(), [&](const QString &m) { return m.contains(text); });
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg && qstrcmp(context.category, "zv.util") == 0)
            caught() << message;
    }
    QtMessageHandler m_previous = nullptr;
};

const QStringList Names = {QStringLiteral("张三牌"), QStringLiteral("李四牌"), QStringLiteral("王五牌"),
                           QStringLiteral("abc"),    QStringLiteral("ABD"),    QStringLiteral("Abc"),
                           QStringLiteral("赵六")};

class KeyedGrid : public GridTest
{
protected:
    // Goods after the fixture's four, with repeated values in every sorted column.
    void addGoods(int n)
    {
        Transaction t(db());
        QSqlQuery q = prepareQuery(
            db(), QStringLiteral("insert into kcxx (bh, spmc, kcsl, sj, zjjhrq, bz) values (?, ?, ?, ?, ?, '')"));
        for (int i = 1; i <= n; ++i) {
            q.bindValue(0, QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0')));
            q.bindValue(1, i % 11 == 0 ? QVariant() : QVariant(Names[(i * 31) % Names.size()]));
            q.bindValue(2, (i * 7919) % 13 - 3);
            q.bindValue(3, (qlonglong(i) * 104729 % 500) * 100);
            q.bindValue(4, i % 5 == 0 ? QVariant() : QVariant(dateText(QDate(2024, 1, 1).addDays((i * 17) % 60))));
            execQuery(q);
        }
        t.commit();
    }

    static QString listStatement()
    {
        return QStringLiteral("select ID, bh, spmc, kcsl, sj, zjjhrq, bz from kcxx order by ID desc");
    }
    void openKeyed() { grid->openKeyed(db(), listStatement(), QStringLiteral("ID")); }
    void finishReading()
    {
        QSignalSpy finished(grid.get(), &DBGridEh::readingFinished);
        if (grid->isReading()) {
            ASSERT_TRUE(finished.wait(30000));
        }
        EXPECT_FALSE(grid->isReading());
    }

    // The keys as shown, top to bottom.
    QList<qint64> shownKeys() const
    {
        QList<qint64> keys;
        for (int r = 0; r < grid->rowCount(); ++r)
            keys << grid->dataSet().keyAt(r);
        return keys;
    }
};

} // namespace

TEST_F(KeyedGrid, FirstRowsShowAtOnceAndTheRestAreReadAsTheListScrolls)
{
    addGoods(25000);
    grid->resize(600, 300);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get(), 30000));
    openKeyed();
    const GridDataSet &data = grid->dataSet();
    const int bh = data.fieldIndex(QStringLiteral("bh"));
    // Only the first keys and one screenful of rows so far.
    EXPECT_GT(data.rowCount(), 256);
    EXPECT_LT(data.rowCount(), 25004);
    EXPECT_LE(data.rowsRead(), 256);
    EXPECT_EQ(data.value(0, bh).toString(), QStringLiteral("G25000"));
    EXPECT_EQ(grid->currentRow(), 0);

    // The other keys arrive while the window goes on.
    finishReading();
    EXPECT_EQ(data.rowCount(), 25004);
    grid->viewport()->repaint();
    const qint64 readAtTop = data.rowsRead();
    EXPECT_LE(readAtTop, 512);

    // Scrolling to the end reads the rows shown there, not those between.
    grid->scrollToBottom();
    grid->viewport()->repaint();
    EXPECT_GT(data.rowsRead(), readAtTop);
    EXPECT_LE(data.rowsRead(), readAtTop + 512);
    EXPECT_EQ(data.value(25003, bh).toString(), QStringLiteral("0012"));
    EXPECT_EQ(grid->cellText(25003 - 4, 0), QStringLiteral("G00001"));
    EXPECT_EQ(grid->rowCount(), 25004);

    // Reading the whole list (an export) needs no row twice.
    grid->dataSet().fetchAll();
    EXPECT_LE(data.rowsRead(), 25004 + readAtTop + 512);
}

// A list longer than the rows the grid hands its table at once: the current
// row, at the end or on a page of its own, stays whole above the footer when
// the grid is made lower, and a list scrolled away from it keeps its place.
TEST_F(KeyedGrid, TheCurrentRowOfALongListStaysInViewAcrossAResize)
{
    addGoods(DBGridEh::WindowRows + 100);
    grid->resize(600, 400);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get(), 30000));
    openKeyed();
    finishReading();
    const int rows = grid->rowCount();
    const auto shownWhole = [&](int row) {
        const QWidget *footer = grid->findChild<QWidget *>(QStringLiteral("footer"));
        const int band = footer->geometry().top() - grid->viewport()->geometry().top();
        const QRect r = grid->visualRect(grid->model()->index(row - grid->windowStart(), 0));
        return r.isValid() && r.top() >= 0 && r.bottom() < band;
    };
    const auto lower = [&](int by) {
        grid->resize(grid->width(), grid->height() - by);
        QCoreApplication::processEvents();
    };
    QTest::keyClick(grid.get(), Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(grid->currentRow(), rows - 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownWhole(rows - 1); }, 30000));
    lower(80);
    EXPECT_TRUE(shownWhole(rows - 1));
    // A row in the middle, at the foot of its page.
    grid->resize(600, 400);
    QCoreApplication::processEvents();
    grid->setCurrentRow(2000);
    grid->scrollTo(grid->model()->index(2000 - grid->windowStart(), 0), QAbstractItemView::PositionAtBottom);
    QCoreApplication::processEvents();
    ASSERT_TRUE(shownWhole(2000));
    lower(80);
    EXPECT_TRUE(shownWhole(2000));
    lower(grid->verticalHeader()->defaultSectionSize());
    EXPECT_TRUE(shownWhole(2000));
    EXPECT_EQ(grid->currentRow(), 2000);
    // Scrolled to the top, away from the current row: the top row stays.
    grid->scrollToTop();
    QCoreApplication::processEvents();
    lower(30);
    EXPECT_EQ(grid->windowStart() + grid->rowAt(0), 0);
    EXPECT_EQ(grid->currentRow(), 2000);
}

TEST_F(KeyedGrid, TitleSortOrdersByTheColumnAndEqualValuesKeepTheListsOrder)
{
    struct Column {
        int column;
        QString field;
        ColumnKind kind;
    };
    const QList<Column> columns = {
        {2, QStringLiteral("kcsl"), ColumnKind::Integer},
        {1, QStringLiteral("spmc"), ColumnKind::Text},
        {4, QStringLiteral("zjjhrq"), ColumnKind::Date},
        {3, QStringLiteral("sj"), ColumnKind::Money},
    };
    QCollator reading{QLocale(QLocale::Chinese, QLocale::China)};
    reading.setCaseSensitivity(Qt::CaseInsensitive);
    // In memory for a short list whose keys are all known, by the database
    // beside the window for a longer one (a few thousand rows already: read by
    // key they would hold the window too long); lists newest first and oldest
    // first.
    for (const int goods : {300, 5000, 25000}) {
        addGoods(goods);
        for (const bool newestFirst : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1 goods, newest first: %2").arg(goods).arg(newestFirst).toStdString());
            grid->openKeyed(db(),
                            QStringLiteral("select ID, bh, spmc, kcsl, sj, zjjhrq, bz from kcxx order by ID ") +
                                (newestFirst ? QStringLiteral("desc") : QStringLiteral("asc")),
                            QStringLiteral("ID"));
            for (const Column &c : columns) {
                SCOPED_TRACE(c.field.toStdString());
                struct Row {
                    qint64 key;
                    QVariant value;
                };
                QList<Row> rows;
                QSqlQuery q = runQuery(db(), QStringLiteral("select ID, %1 from kcxx").arg(c.field));
                while (q.next())
                    rows.append({q.value(0).toLongLong(), q.value(1)});
                for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
                    auto before = [&](const Row &a, const Row &b) {
                        int cmp = 0;
                        if (a.value.isNull() || b.value.isNull())
                            cmp = a.value.isNull() == b.value.isNull() ? 0 : a.value.isNull() ? -1 : 1;
                        else if (c.kind == ColumnKind::Text)
                            cmp = reading.compare(a.value.toString(), b.value.toString());
                        else if (c.kind == ColumnKind::Date)
                            cmp = a.value.toString().compare(b.value.toString());
                        else
                            cmp = a.value.toLongLong() < b.value.toLongLong()
                                      ? -1
                                      : a.value.toLongLong() > b.value.toLongLong();
                        // Equal values keep the list's own order.
                        if (cmp == 0)
                            return newestFirst ? a.key > b.key : a.key < b.key;
                        return order == Qt::AscendingOrder ? cmp < 0 : cmp > 0;
                    };
                    std::sort(rows.begin(), rows.end(), before);
                    QList<qint64> expected;
                    for (const Row &r : rows)
                        expected << r.key;

                    grid->titleClick(c.column);
                    EXPECT_EQ(grid->sortedOrder(), order);
                    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), c.column);
                    finishReading();
                    EXPECT_EQ(shownKeys(), expected);
                }
            }
        }
        execSql(db(), QStringLiteral("delete from kcxx where bh like 'G%'"));
    }
}

TEST_F(KeyedGrid, AListOfSomeThousandRowsIsSortedBesideTheWindow)
{
    addGoods(5000);
    openKeyed();
    finishReading();
    grid->titleClick(1);
    EXPECT_TRUE(grid->isReading());
    finishReading();
    EXPECT_EQ(grid->rowCount(), 5004);
}

TEST_F(KeyedGrid, SortKeepsTheCurrentRecordAndTheWindowGoesOn)
{
    addGoods(25000);
    openKeyed();
    finishReading();
    grid->setCurrentRow(5);
    const qint64 current = grid->dataSet().keyAt(5);
    grid->titleClick(1);
    // The new order is read beside the window, which answers meanwhile.
    EXPECT_TRUE(grid->isReading());
    EXPECT_EQ(grid->sortedColumn(), 1);
    finishReading();
    ASSERT_GE(grid->currentRow(), 0);
    EXPECT_EQ(grid->dataSet().keyAt(grid->currentRow()), current);
    EXPECT_EQ(grid->rowCount(), 25004);

    // A click while the previous order is still being read: the last one counts.
    grid->titleClick(2);
    grid->titleClick(2);
    finishReading();
    EXPECT_EQ(grid->sortedOrder(), Qt::AscendingOrder);
    EXPECT_EQ(grid->value(0, QStringLiteral("kcsl")).toInt(), -3);
    EXPECT_EQ(grid->value(25003, QStringLiteral("kcsl")).toInt(), 10);
    EXPECT_EQ(grid->rowCount(), 25004);

    // A row asked for before its key of the new order has come is the row of the new order, not a blank.
    QSignalSpy firstPage(grid.get(), &DBGridEh::rowsChanged);
    grid->titleClick(2);
    ASSERT_TRUE(firstPage.wait(30000));
    EXPECT_EQ(grid->value(25003, QStringLiteral("kcsl")).toInt(), -3);
    EXPECT_EQ(grid->record(25003).value(QStringLiteral("kcsl")).toInt(), -3);
    EXPECT_FALSE(grid->cellText(25003, 0).isEmpty());
}

TEST_F(KeyedGrid, ANewOrderArrivingWholeIsTakenInPieceByPieceInTheSameOrder)
{
    addGoods(70000);
    grid->resize(600, 300);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get(), 30000));
    openKeyed();
    finishReading();
    QApplication::processEvents();
    const int scrollRange = grid->verticalScrollBar()->maximum();
    ASSERT_GT(scrollRange, 60000);
    QList<qint64> expected;
    QSqlQuery q = runQuery(db(), QStringLiteral("select ID from kcxx order by sj desc, ID desc"));
    while (q.next())
        expected << q.value(0).toLongLong();

    // Pieces of the new order land on the rows already there: the list keeps its length throughout.
    // The model holds a window of the rows alone, so the pieces are told by the keys taken in at each turn.
    QList<int> pieces;
    QList<int> turnOfPiece;
    QList<int> lengths;
    int turns = 0;
    int arrived = -1; // rows whose key of the new order is known, at the last turn
    const auto keysKnown = [&] {
        // The rows still waiting for their key are the list's last ones.
        const GridDataSet &data = grid->dataSet();
        int low = 0, high = data.rowCount();
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (data.awaitsKey(mid))
                high = mid;
            else
                low = mid + 1;
        }
        return low;
    };
    const auto sample = [&] {
        const int known = keysKnown();
        if (arrived >= 0 && known > arrived) {
            pieces << known - arrived;
            turnOfPiece << turns;
            lengths << grid->dataSet().rowCount();
        }
        arrived = known;
    };
    QSignalSpy firstPage(grid.get(), &DBGridEh::rowsChanged);
    grid->titleClick(3); // by price, every key of the new order read beside the window
    ASSERT_TRUE(firstPage.wait(30000));
    // The first rows of the new order show; those further down wait for their keys, blank.
    ASSERT_EQ(grid->dataSet().rowCount(), 70004);
    EXPECT_EQ(grid->dataSet().keyAt(0), expected[0]);
    // Their rows were read beside the window first, so that showing them finds them in memory.
    EXPECT_EQ(grid->dataSet().rowsReadAhead(), 256);
    EXPECT_EQ(grid->dataSet().keyAt(69000), 0);
    EXPECT_TRUE(grid->dataSet().awaitsKey(69000));
    EXPECT_FALSE(grid->dataSet().value(69000, 0).isValid());
    EXPECT_FALSE(grid->dataSet().record(69000).value(QStringLiteral("ID")).isValid());
    EXPECT_EQ(grid->verticalScrollBar()->maximum(), scrollRange);
    // The window is held up while the whole order is read, so that it all waits to be taken in at once.
    QTest::qWait(0);
    QElapsedTimer held;
    held.start();
    while (!grid->dataSet().keysReadToEnd() && held.elapsed() < 30000)
        QThread::msleep(5);
    ASSERT_TRUE(grid->dataSet().keysReadToEnd());
    arrived = keysKnown();
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] {
        sample();
        ++turns;
    });
    turn.start(0);
    finishReading();
    turn.stop();
    sample();
    EXPECT_EQ(shownKeys(), expected);
    EXPECT_EQ(grid->cellText(69000, 0), grid->dataSet().value(69000, grid->dataSet().fieldIndex("bh")).toString());
    EXPECT_FALSE(grid->cellText(69000, 0).isEmpty());
    ASSERT_FALSE(pieces.isEmpty());
    // No piece is the whole list; the window turned between them.
    EXPECT_LT(*std::max_element(pieces.begin(), pieces.end()), 70004 - 256);
    EXPECT_GE(pieces.size(), 2);
    EXPECT_GE(turns, pieces.size() - 1);
    // Never two pieces at one turn: no turn took in more keys than one piece holds.
    for (qsizetype i = 1; i < turnOfPiece.size(); ++i)
        EXPECT_LT(turnOfPiece[i - 1], turnOfPiece[i]) << "pieces " << i - 1 << " and " << i;
    EXPECT_LE(*std::max_element(pieces.begin(), pieces.end()), 65536);
    // Qt is shown a window of the rows, never the whole list.
    EXPECT_LE(grid->model()->rowCount(), DBGridEh::WindowRows);
    EXPECT_EQ(lengths, QList<int>(lengths.size(), 70004));
}

TEST_F(KeyedGrid, ANewOrderWhoseRestCannotBeReadLeavesNoRowWaiting)
{
    addGoods(25000);
    openKeyed();
    finishReading();
    UtilWarnings warnings;
    UtilWarnings::caught().clear();
    // The table goes away once the first rows of the new order have come, before the rest is read.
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
    EXPECT_TRUE(warnings.contains(QStringLiteral("could not be read")))
        << UtilWarnings::caught().join('\n').toStdString();
    // The first rows of the new order stay; no blank row is left waiting for a key that will not come.
    ASSERT_EQ(grid->rowCount(), 256);
    for (int r = 0; r < grid->rowCount(); ++r)
        ASSERT_NE(grid->dataSet().keyAt(r), 0) << r;
    grid->reopen();
    finishReading();
    EXPECT_EQ(grid->rowCount(), 25004);
}

TEST_F(KeyedGrid, FooterCountAndSumsComeFromOneStatementOverTheRows)
{
    addGoods(25000);
    openKeyed();
    qlonglong quantity = 0;
    Currency price;
    {
        QSqlQuery q = runQuery(db(), QStringLiteral("select kcsl, sj from kcxx"));
        while (q.next()) {
            quantity += q.value(0).toLongLong();
            price += Currency::fromDb(q.value(1));
        }
    }
    EXPECT_EQ(grid->footerText(0), QStringLiteral("合计："));
    EXPECT_EQ(grid->footerText(1), QStringLiteral("25004"));
    EXPECT_EQ(grid->footerText(2), QString::number(quantity));
    EXPECT_EQ(grid->footerText(3), price.toYuan());
    // The rows were not read for it.
    EXPECT_LT(grid->dataSet().rowsRead(), 2000);
    EXPECT_EQ(grid->dataSet().totals().count, 25004);

    // A removed row leaves the footers, to the ten-thousandth.
    grid->setCurrentRow(0);
    const QSqlRecord gone = grid->currentRecord();
    grid->removeCurrentRow();
    EXPECT_EQ(grid->footerText(1), QStringLiteral("25003"));
    EXPECT_EQ(grid->footerText(2), QString::number(quantity - gone.value(QStringLiteral("kcsl")).toLongLong()));
    EXPECT_EQ(grid->footerText(3), (price - Currency::fromDb(gone.value(QStringLiteral("sj")))).toYuan());

    // A condition the statement narrows to: the same statement counts and sums it.
    grid->openKeyed(db(),
                    QStringLiteral("select ID, bh, spmc, kcsl, sj, zjjhrq, bz from kcxx where kcsl = ? order by ID"),
                    QStringLiteral("ID"), {7});
    const qlonglong sevens = value(QStringLiteral("select count(*) from kcxx where kcsl = 7")).toLongLong();
    EXPECT_EQ(grid->footerText(1), QString::number(sevens));
    EXPECT_EQ(grid->footerText(2), QString::number(7 * sevens));
    EXPECT_EQ(grid->footerText(3),
              Currency::fromDb(value(QStringLiteral("select sum(sj) from kcxx where kcsl = 7"))).toYuan());
    // An empty list foots zero.
    grid->openKeyed(db(), listStatement(), QStringLiteral("ID"));
    grid->openKeyed(db(), QStringLiteral("select ID, bh, spmc, kcsl, sj from kcxx where bh = ?"), QStringLiteral("ID"),
                    {QStringLiteral("none")});
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(grid->footerText(1), QStringLiteral("0"));
    EXPECT_EQ(grid->footerText(3), QStringLiteral("￥0.00"));
}

TEST_F(KeyedGrid, FirstKeysTooSlowForTheProgramsConnectionAreReadBesideIt)
{
    addGoods(5000);
    // Every row's condition costs: the one match is known only after the whole table.
    const QString slow = QStringLiteral("length(hex(randomblob(10000))) > 0 and +bh = ?");
    QElapsedTimer timer;
    timer.start();
    const qlonglong matches =
        value(QStringLiteral("select count(*) from kcxx where ") + slow, {QStringLiteral("G04321")}).toLongLong();
    ASSERT_EQ(matches, 1);
    // Slow enough to be stopped on the program's connection and read again beside it.
    ASSERT_GT(timer.elapsed(), 20);

    grid->openKeyed(db(),
                    QStringLiteral("select ID, bh, kcsl from kcxx where ") + slow + QStringLiteral(" order by ID"),
                    QStringLiteral("ID"), {QStringLiteral("G04321")});
    finishReading();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->dataSet().value(0, grid->dataSet().fieldIndex(QStringLiteral("bh"))).toString(),
              QStringLiteral("G04321"));

    // The program's connection is not left with the stop: a long statement runs to its end.
    EXPECT_EQ(value(QStringLiteral("select count(*) from kcxx where length(hex(randomblob(10000))) > 0")).toLongLong(),
              5004);

    // A list whose first keys come quickly is read in place, the same rows either way.
    grid->openKeyed(db(), QStringLiteral("select ID, bh, kcsl from kcxx where bh = ? order by ID"),
                    QStringLiteral("ID"), {QStringLiteral("G04321")});
    finishReading();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->dataSet().value(0, grid->dataSet().fieldIndex(QStringLiteral("bh"))).toString(),
              QStringLiteral("G04321"));
}

TEST_F(KeyedGrid, AFailedReadIsLoggedAndTheGridStaysUsable)
{
    addGoods(1000);
    UtilWarnings warnings;
    UtilWarnings::caught().clear();
    openKeyed();
    ASSERT_EQ(grid->rowCount(), 1004);
    EXPECT_EQ(grid->cellText(0, 0), QStringLiteral("G01000"));

    // The table goes away under the list: the block shown then cannot be read.
    execSql(db(), QStringLiteral("alter table kcxx rename to kcxx_away"));
    EXPECT_EQ(grid->cellText(700, 0), QString());
    EXPECT_TRUE(warnings.contains(QStringLiteral("could not be read")))
        << UtilWarnings::caught().join('\n').toStdString();
    execSql(db(), QStringLiteral("alter table kcxx_away rename to kcxx"));
    // Not read again at every repaint; other rows read as before, and the list opens again whole.
    EXPECT_EQ(grid->cellText(700, 0), QString());
    EXPECT_EQ(grid->cellText(300, 0), QStringLiteral("G00700"));
    EXPECT_EQ(grid->rowCount(), 1004);
    grid->reopen();
    EXPECT_EQ(grid->cellText(700, 0), QStringLiteral("G00300"));

    // A long list whose new order cannot be read keeps the rows it shows.
    execSql(db(), QStringLiteral("delete from kcxx where bh like 'G%'"));
    addGoods(25000);
    openKeyed();
    finishReading();
    UtilWarnings::caught().clear();
    execSql(db(), QStringLiteral("alter table kcxx rename to kcxx_away"));
    grid->titleClick(2);
    finishReading();
    EXPECT_TRUE(warnings.contains(QStringLiteral("could not be read")))
        << UtilWarnings::caught().join('\n').toStdString();
    execSql(db(), QStringLiteral("alter table kcxx_away rename to kcxx"));
    EXPECT_EQ(grid->rowCount(), 25004);
    grid->reopen();
    EXPECT_EQ(grid->rowCount(), 25004);
    EXPECT_EQ(grid->cellText(0, 0), QStringLiteral("G25000"));
}

// The rows read by their keys are the rows the program's connection gives
// for the same statement, value for value and type for type (nulls, whole
// and fractional numbers, texts); the statement's own values are bound before
// the keys, blocks shorter than a block read right, and a row deleted after
// its key was read comes out blank but for its key.
TEST_F(KeyedGrid, RowsReadByKeyAreTheConnectionsOwnValuesAndADeletedRowComesOutBlank)
{
    addGoods(700);
    runQuery(db(), QStringLiteral("update kcxx set kcsl=2.5, bz=null where bh='G00607'"));
    const QString select = QStringLiteral("select ID, bh, spmc, kcsl, sj, zjjhrq, bz, sj*1.5 as half from kcxx "
                                          "where bh<>? and bh like ? order by ID desc");
    struct Case {
        const char *what;
        QString like;
        QString first; // bh of the first row
    };
    for (const Case &c : {Case{"a list shorter than a block", QStringLiteral("G006%"), QStringLiteral("G00699")},
                          Case{"a list of several blocks", QStringLiteral("%"), QStringLiteral("G00700")}}) {
        SCOPED_TRACE(c.what);
        const QVariantList binds = {QStringLiteral("G00603"), c.like};
        grid->openKeyed(db(), select, QStringLiteral("ID"), binds);
        finishReading();
        QSqlQuery q = prepareQuery(db(), select);
        for (const QVariant &v : binds)
            q.addBindValue(v);
        execQuery(q);
        const GridDataSet &data = grid->dataSet();
        EXPECT_EQ(data.fieldNames(), (QStringList{"ID", "bh", "spmc", "kcsl", "sj", "zjjhrq", "bz", "half"}));
        int row = 0;
        for (; q.next(); ++row) {
            ASSERT_LT(row, data.rowCount());
            for (int f = 0; f < q.record().count(); ++f) {
                const QVariant expected = q.value(f);
                const QVariant got = data.value(row, f);
                EXPECT_EQ(got.metaType(), expected.metaType()) << "row " << row << " field " << f;
                EXPECT_EQ(got.isNull(), expected.isNull()) << "row " << row << " field " << f;
                EXPECT_EQ(got, expected) << "row " << row << " field " << f;
            }
        }
        EXPECT_EQ(row, data.rowCount());
        EXPECT_EQ(data.record(0).value(QStringLiteral("bh")).toString(), c.first);
    }

    // A row deleted between its key and its block: blank, its key kept.
    openKeyed();
    const GridDataSet &data = grid->dataSet();
    const int id = data.fieldIndex(QStringLiteral("ID"));
    const int bh = data.fieldIndex(QStringLiteral("bh"));
    const int row = 600; // beyond the first block
    const qint64 key = data.keyAt(row);
    runQuery(db(), QStringLiteral("delete from kcxx where ID=?"), {key});
    EXPECT_EQ(data.value(row, id).toLongLong(), key);
    EXPECT_TRUE(data.value(row, bh).isNull());
    EXPECT_EQ(data.value(row + 1, id).toLongLong(), data.keyAt(row + 1));
    EXPECT_FALSE(data.value(row + 1, bh).isNull());
}

// The row header marks the current row as Qt's own header would, at the top,
// scrolled down, at the last row, and without a selection; rows arriving
// while the list grows get their marks as the others.
TEST_F(KeyedGrid, TheRowHeaderMarksTheRowsAsQtsOwnHeader)
{
    addGoods(3000);
    grid->resize(600, 300);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get(), 30000));
    openKeyed();

    // Qt's header over the same rows and selection, in the same window and of the same size.
    QTableView plain(grid.get());
    plain.setModel(grid->model());
    plain.setSelectionModel(grid->selectionModel());
    QHeaderView *mine = grid->verticalHeader();
    QHeaderView *qts = plain.verticalHeader();
    qts->setDefaultSectionSize(mine->defaultSectionSize());
    qts->setSectionResizeMode(QHeaderView::Fixed);
    qts->setFixedWidth(mine->width());
    plain.setGeometry(grid->rect());
    plain.show();
    const auto marksAlike = [&] {
        QApplication::processEvents();
        qts->setFixedHeight(mine->height());
        qts->setOffset(mine->offset());
        return mine->count() == grid->rowCount() && mine->grab().toImage() == qts->grab().toImage();
    };
    EXPECT_TRUE(marksAlike()) << "first rows";
    finishReading();
    ASSERT_EQ(grid->rowCount(), 3004);
    for (const int row : {0, 1, 57, 1500, 3003}) {
        grid->setCurrentRow(row);
        grid->scrollTo(grid->model()->index(row, 0));
        EXPECT_TRUE(marksAlike()) << "current row " << row;
    }
    // A click on a row's mark makes that row current.
    grid->scrollToTop();
    QApplication::processEvents();
    const int clicked = 4;
    QTest::mouseClick(
        mine->viewport(), Qt::LeftButton, {},
        QPoint(mine->width() / 2, mine->sectionViewportPosition(clicked) + mine->sectionSize(clicked) / 2));
    EXPECT_EQ(grid->currentRow(), clicked);
    EXPECT_TRUE(marksAlike()) << "clicked row";
    grid->selectionModel()->clearSelection();
    EXPECT_TRUE(marksAlike()) << "no selection";
}

} // namespace dbgrideh_test
