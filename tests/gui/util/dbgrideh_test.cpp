#include "gridfixture.h"
#include "util/errors.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

using namespace zv;
using zv::test::GridTest;

using Grid = GridTest;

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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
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
}

TEST_F(Grid, TheLastRowScrollsIntoViewAboveTheFooter)
{
    for (int i = 0; i < 30; ++i)
        runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, kcsl, sj) values (?, ?, 1, 10000)"),
                 {QStringLiteral("B%1").arg(i), QStringLiteral("商品 %1").arg(i)});
    openGoods();
    grid->resize(520, 300);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    grid->titleClick(3);
    grid->scrollToBottom();
    QTest::qWait(50); // the delayed layout runs
    const int last = grid->rowCount() - 1;
    EXPECT_EQ(grid->value(last, QStringLiteral("bh")).toString(), QStringLiteral("a2"));
    const QRect lastRow = grid->visualRect(grid->model()->index(last, 0));
    EXPECT_TRUE(lastRow.isValid());
    EXPECT_LE(lastRow.bottom(), grid->viewport()->height());
    EXPECT_GE(lastRow.top(), 0);
    // The footer sits under the rows, not over them.
    const QRect rows = grid->viewport()->geometry();
    bool footerBelow = false;
    for (QWidget *w : grid->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && w->geometry().top() == rows.bottom() + 1 && w->width() == rows.width())
            footerBelow = true;
    EXPECT_TRUE(footerBelow);
}
