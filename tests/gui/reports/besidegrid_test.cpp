#include "dbfixture.h"
#include "reports/besidegrid.h"
#include "util/dbgrideh.h"
#include "util/errors.h"
#include "util/sql.h"

#include <QWidget>
#include <gtest/gtest.h>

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
        runQuery(db(), QStringLiteral("insert into szjl (szid, szxm, szlx, srje, zcje, czy, bz) values "
                                      "('2024-03-01 09:00:00', 'O''Neil \"房租\"', '收入', 123456789012345, null, "
                                      "'a', ''), "
                                      "('2024-03-01 10:00:00', '水电', '支出', null, -25000, 'b', '50%_'), "
                                      "('2024-03-01 11:00:00', '水电', '支出', null, 15000, 'b', '')"));
    }
    QWidget m_owner;
    DBGridEh m_grid{&m_owner};
};

TEST_F(GridBeside, ShowsTheStatementsRowsWithTheirFieldsAndValues)
{
    OpenGridBeside(
        m_grid, &m_owner,
        {QStringLiteral("select szxm, srje, zcje, bz from szjl where czy<>? order by id"), {QStringLiteral("nobody")}});
    ASSERT_EQ(m_grid.rowCount(), 3);
    const GridDataSet &data = m_grid.dataSet();
    EXPECT_EQ(data.fieldNames(), QStringList({"szxm", "srje", "zcje", "bz"}));
    // Texts with quotes, large amounts, negative amounts and NULLs come back as they were.
    EXPECT_EQ(m_grid.value(0, QStringLiteral("szxm")).toString(), QStringLiteral("O'Neil \"房租\""));
    EXPECT_EQ(m_grid.value(0, QStringLiteral("srje")).toLongLong(), 123456789012345LL);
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
    EXPECT_EQ(m_grid.value(0, QStringLiteral("total")).toLongLong(), -10000);
    EXPECT_EQ(m_grid.value(1, QStringLiteral("total")).toLongLong(), 123456789012345LL);
}

TEST_F(GridBeside, AnEmptyResultKeepsItsFieldsAndARefusedStatementThrows)
{
    OpenGridBeside(m_grid, &m_owner, {QStringLiteral("select szxm, srje from szjl where 0"), {}});
    EXPECT_TRUE(m_grid.isOpen());
    EXPECT_EQ(m_grid.rowCount(), 0);
    EXPECT_EQ(m_grid.dataSet().fieldIndex(QStringLiteral("srje")), 1);
    EXPECT_THROW(OpenGridBeside(m_grid, &m_owner, {QStringLiteral("select nothing from nowhere"), {}}), DbError);
    // The rows shown before stay.
    EXPECT_EQ(m_grid.rowCount(), 0);
}

} // namespace
