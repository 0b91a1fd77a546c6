/*
 * Checks that OpenGridBeside fills a grid with the same rows, field names, texts and footers as
 * the grid's own open() gives for the same statement. The tests start from three szjl rows written
 * by the fixture, run statements through OpenGridBeside and read the result back through the grid
 * and its data set. One test sets a second grid, opened in place, next to the first and compares
 * the two, and the last covers a result without rows and a statement the database refuses.
 */
#include "core/util/errors.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/reports/besidegrid.h"
#include "gui/util/dbgrideh.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace besidegrid_test
{

using namespace zv;
using namespace zv::reports;

namespace
{

class GridBeside : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Each row fills either srje or zcje and leaves the other null, so sums over partly empty
        // columns are exercised too. The two 水电 rows net -25000 + 15000 = -10000, while the first
        // row's 123456789012345 does not fit in 32 bits. The doubled '' in the SQL stores a single
        // quote.
        runQuery(db(), QStringLiteral("insert into szjl (szid, szxm, szlx, srje, zcje, czy, bz) values "
                                      "('2024-03-01 09:00:00', 'O''Neil \"房租\"', '收入', 123456789012345, null, "
                                      "'a', ''), "
                                      "('2024-03-01 10:00:00', '水电', '支出', null, -25000, 'b', '50%_'), "
                                      "('2024-03-01 11:00:00', '水电', '支出', null, 15000, 'b', '')"));
    }
    QWidget m_owner;
    // Declared after m_owner, so it is destroyed first and leaves its parent's list of children;
    // in the other order m_owner would try to delete a member that is not on the heap.
    DBGridEh m_grid{&m_owner};
};

TEST_F(GridBeside, ShowsTheStatementsRowsWithTheirFieldsAndValues)
{
    // No row has czy 'nobody', so the bound condition keeps all three, and order by id fixes which
    // of them is row 0, 1 and 2.
    OpenGridBeside(
        m_grid, &m_owner,
        {QStringLiteral("select szxm, srje, zcje, bz from szjl where czy<>? order by id"), {QStringLiteral("nobody")}});
    ASSERT_EQ(m_grid.rowCount(), 3);
    const GridDataSet &data = m_grid.dataSet();
    EXPECT_EQ(data.fieldNames(), QStringList({"szxm", "srje", "zcje", "bz"}));
    // Texts with quotes, large amounts, negative amounts and NULLs come back as they were.
    EXPECT_EQ(m_grid.value(0, QStringLiteral("szxm")).toString(), QStringLiteral("O'Neil \"房租\""));
    EXPECT_EQ(m_grid.value(0, QStringLiteral("srje")).toLongLong(), 123456789012345LL);
    // The type is checked as well as the number, because a double or a text would also convert
    // through toLongLong() and pass the line above.
    EXPECT_EQ(m_grid.value(0, QStringLiteral("srje")).typeId(), QMetaType::LongLong);
    EXPECT_TRUE(m_grid.value(0, QStringLiteral("zcje")).isNull());
    EXPECT_EQ(m_grid.value(1, QStringLiteral("zcje")).toLongLong(), -25000);
    EXPECT_EQ(m_grid.value(1, QStringLiteral("bz")).toString(), QStringLiteral("50%_"));
    EXPECT_EQ(m_grid.value(2, QStringLiteral("zcje")).toLongLong(), 15000);
}

TEST_F(GridBeside, KeepsTheStatementsOrderOfGroupedSums)
{
    OpenGridBeside(m_grid, &m_owner,
                   {QStringLiteral("select szxm, count(*) as n, sum(coalesce(srje,0)+coalesce(zcje,0)) as total "
                                   "from szjl group by szxm order by total, szxm"),
                    {}});
    ASSERT_EQ(m_grid.rowCount(), 2);
    EXPECT_EQ(m_grid.value(0, QStringLiteral("szxm")).toString(), QStringLiteral("水电"));
    EXPECT_EQ(m_grid.value(0, QStringLiteral("n")).toLongLong(), 2);
    // The negative total sorts ahead of the large one, so 水电 is row 0 although it was inserted
    // later. Without the coalesce calls each row's sum would be null, since one of its two amounts
    // is.
    EXPECT_EQ(m_grid.value(0, QStringLiteral("total")).toLongLong(), -10000);
    EXPECT_EQ(m_grid.value(1, QStringLiteral("total")).toLongLong(), 123456789012345LL);
}

TEST_F(GridBeside, ShowsWhatTheStatementOpenedInPlaceShows)
{
    const QList<GridColumn> columns = {
        {"szxm", QStringLiteral("项目"), 80, ColumnKind::Text, FooterKind::Label, QStringLiteral("合计：")},
        {"n", QStringLiteral("笔数"), 60, ColumnKind::Integer, FooterKind::Sum},
        {"srje", QStringLiteral("收入"), 90, ColumnKind::Money, FooterKind::Sum},
        {"zcje", QStringLiteral("支出"), 90, ColumnKind::Points, FooterKind::Sum},
        {"bz", QStringLiteral("备注"), 60, ColumnKind::Text, FooterKind::Count},
    };
    const criteria::SqlText statement{
        QStringLiteral("select szxm, count(*) as n, sum(srje) as srje, sum(zcje) as zcje, max(bz) as bz from szjl "
                       "where czy<>? group by szxm order by szxm"),
        {QStringLiteral("nobody")}};
    DBGridEh inPlace(&m_owner);
    inPlace.setColumns(columns);
    inPlace.open(db(), statement.sql, statement.binds);
    m_grid.setColumns(columns);
    OpenGridBeside(m_grid, &m_owner, statement);
    ASSERT_EQ(m_grid.rowCount(), inPlace.rowCount());
    ASSERT_EQ(m_grid.rowCount(), 2);
    EXPECT_EQ(m_grid.dataSet().fieldNames(), inPlace.dataSet().fieldNames());
    for (int c = 0; c < columns.size(); ++c) {
        for (int r = 0; r < m_grid.rowCount(); ++r)
            EXPECT_EQ(m_grid.cellText(r, c), inPlace.cellText(r, c)) << "row " << r << " column " << c;
        EXPECT_EQ(m_grid.footerText(c), inPlace.footerText(c)) << "column " << c;
    }
    // A title click orders the rows taken over as it orders those read in place.
    m_grid.titleClick(2);
    inPlace.titleClick(2);
    // Column 2 is srje, whose sum is null for 水电 and an amount for the other name; comparing
    // column 0 tells which group landed in which row.
    for (int r = 0; r < m_grid.rowCount(); ++r)
        EXPECT_EQ(m_grid.cellText(r, 0), inPlace.cellText(r, 0)) << "row " << r;
    EXPECT_EQ(m_grid.dataSet().statement(), statement.sql);
}

TEST_F(GridBeside, AnEmptyResultKeepsItsFieldsAndARefusedStatementThrows)
{
    // The condition matches nothing, yet the query still has its two columns, so the grid must be
    // open and find srje at index 1.
    OpenGridBeside(m_grid, &m_owner, {QStringLiteral("select szxm, srje from szjl where 0"), {}});
    EXPECT_TRUE(m_grid.isOpen());
    EXPECT_EQ(m_grid.rowCount(), 0);
    EXPECT_EQ(m_grid.dataSet().fieldIndex(QStringLiteral("srje")), 1);
    EXPECT_THROW(OpenGridBeside(m_grid, &m_owner, {QStringLiteral("select nothing from nowhere"), {}}), DbError);
    // The rows shown before stay.
    EXPECT_EQ(m_grid.rowCount(), 0);
}

} // namespace

} // namespace besidegrid_test
