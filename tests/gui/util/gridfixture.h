/*
 * Gives each test a database holding four goods and a grid with its columns set but no list
 * opened. SetUp inserts the rows and makes the grid; a test then calls openGoods(), or opens a
 * query of its own, before it reads or prints anything. TearDown takes the two apart in the
 * opposite order.
 */
#pragma once
// A goods list in a grid, shared by the grid, print and export tests.
#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/util/dbgrideh.h"

#include <memory>

namespace zv::test
{

class GridTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        struct Row {
            QString bh;
            QVariant spmc;
            int kcsl;
            QVariant sj;
            QVariant date;
            QString bz;
        };
        // Edge cases by row: a missing date, a missing name, a negative and a zero quantity.
        // Prices are whole numbers of ten-thousandths, so 125000 is 12.50 and 5 is 0.0005.
        const QList<Row> rows = {
            {"0012", QStringLiteral("张三牌"), 5, qlonglong(125000), QStringLiteral("2024-01-05"), "甲"},
            {"0003", QStringLiteral("李四牌"), 10, qlonglong(5), QVariant(), "乙"},
            {"A1", QStringLiteral("王五牌"), -2, qlonglong(30000), QStringLiteral("2023-12-31"), "丙"},
            {"a2", QVariant(), 0, qlonglong(0), QStringLiteral("2024-02-01"), "丁"},
        };
        for (const Row &r : rows)
            runQuery(db(),
                     QStringLiteral("insert into kcxx (bh, spmc, kcsl, sj, zjjhrq, bz) values (?, ?, ?, ?, ?, ?)"),
                     {r.bh, r.spmc, r.kcsl, r.sj, r.date, r.bz});
        // sj is NOT NULL in the table: the null price row is made by the statement instead.
        grid = std::make_unique<DBGridEh>();
        grid->setColumns(goodsColumns());
    }
    void TearDown() override
    {
        // The grid goes first, while the database its list was opened on still exists.
        grid.reset();
        DbTest::TearDown();
    }

    static QList<GridColumn> goodsColumns()
    {
        // Seven columns, of which six show: bz is hidden by its last argument, and the last column
        // has a title but no field.
        return {
            {"bh", QStringLiteral("商品编号"), 70, ColumnKind::Text, FooterKind::Label, QStringLiteral("合计：")},
            {"spmc", QStringLiteral("商品名称"), 120, ColumnKind::Text, FooterKind::Count},
            {"kcsl", QStringLiteral("库存数量"), 70, ColumnKind::Integer, FooterKind::Sum},
            {"sj", QStringLiteral("售价"), 80, ColumnKind::Money, FooterKind::Sum},
            {"zjjhrq", QStringLiteral("最近进货"), 90, ColumnKind::Date},
            {"bz", QStringLiteral("备注"), 60, ColumnKind::Text, FooterKind::None, {}, false},
            {"", QStringLiteral("备用"), 40},
        };
    }

    // In insertion order; the price of a2 reads as null.
    void openGoods()
    {
        grid->open(db(), QStringLiteral("select ID, bh, spmc, kcsl, case when bh='a2' then null else sj end as sj, "
                                        "zjjhrq, bz from kcxx order by ID"));
    }

    QStringList column(const QString &field) const
    {
        QStringList out;
        // Follows the order the grid shows, so it changes after a sort; a null value comes out as
        // an empty string.
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->value(r, field).toString();
        return out;
    }

    std::unique_ptr<DBGridEh> grid;
};

} // namespace zv::test
