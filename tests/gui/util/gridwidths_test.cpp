// List columns widen to show document numbers, codes and footers whole; the
// widths a window gives are the least a column takes.
#include "gridfixture.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>

#include <algorithm>

namespace gridwidths_test
{

using namespace zv;
using zv::test::GridTest;

namespace
{

class GridWidths : public GridTest
{
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        execSql(db(), QStringLiteral("delete from kcxx"));
        for (int i = 1; i <= 3; ++i)
            runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, sptm, kcsl, sj, bz) values (?, ?, ?, ?, ?, ?)"),
                     {QStringLiteral("RK20261213000%1").arg(i), QStringLiteral("可乐"),
                      QStringLiteral("690123456789%1").arg(i), 4167554, qlonglong(41675544444 + (i == 3 ? 1 : 0)),
                      QStringLiteral("11010119900307123%1").arg(i)});
        grid->setColumns(columns());
        grid->resize(900, 300);
        grid->show();
    }
    static QList<GridColumn> columns()
    {
        return {
            {"bh", QStringLiteral("入库单号"), 60, ColumnKind::Text, FooterKind::Label, QStringLiteral("会员合计：")},
            {"spmc", QStringLiteral("商品名称"), 120, ColumnKind::Text, FooterKind::Count},
            {"sptm", QStringLiteral("条形码"), 50},
            {"kcsl", QStringLiteral("数量"), 30, ColumnKind::Integer, FooterKind::Sum},
            {"sj", QStringLiteral("积分"), 50, ColumnKind::Points, FooterKind::Sum},
            {"bz", QStringLiteral("证件号码"), 60},
        };
    }
    // Whether a column is wide enough for a text with the cell's margins.
    bool showsWhole(int column, const QString &text) const
    {
        return grid->columnWidth(column) >= QFontMetrics(grid->font()).horizontalAdvance(text) + 6;
    }
};

} // namespace

TEST_F(GridWidths, ValuesFootersAndTitlesShowWhole)
{
    for (const bool keyed : {false, true}) {
        grid->setColumns(columns());
        if (keyed)
            grid->openKeyed(db(), QStringLiteral("select * from kcxx order by id"), QStringLiteral("id"));
        else
            grid->open(db(), QStringLiteral("select * from kcxx order by id"));
        grid->waitForReading();
        QCoreApplication::processEvents();
        ASSERT_EQ(grid->rowCount(), 3);
        for (int r = 0; r < 3; ++r)
            for (int c : {0, 2, 3, 4, 5})
                EXPECT_TRUE(showsWhole(c, grid->cellText(r, c))) << keyed << " " << r << " " << c;
        // 12,502,663.3333 points over three members, and the label before them.
        EXPECT_EQ(grid->footerText(4), QStringLiteral("12502663.3333"));
        EXPECT_TRUE(showsWhole(4, grid->footerText(4))) << keyed;
        EXPECT_EQ(grid->footerText(3), QStringLiteral("12502662"));
        EXPECT_TRUE(showsWhole(3, grid->footerText(3))) << keyed;
        EXPECT_TRUE(showsWhole(0, QStringLiteral("会员合计："))) << keyed;
        EXPECT_TRUE(showsWhole(5, QStringLiteral("证件号码"))) << keyed;
        // A column wide enough keeps the width it was given.
        EXPECT_EQ(grid->columnWidth(1), 120);
    }
}

TEST_F(GridWidths, RowsAddedLaterWidenTheirColumns)
{
    grid->open(db(), QStringLiteral("select * from kcxx where id<0"));
    const QString longCode = QStringLiteral("69012345678921234");
    EXPECT_FALSE(showsWhole(2, longCode));
    QVariantList values;
    for (const QString &f : grid->dataSet().fieldNames())
        values << (f.compare(QStringLiteral("sptm"), Qt::CaseInsensitive) == 0 ? QVariant(longCode) : QVariant());
    grid->appendRow(values);
    EXPECT_TRUE(showsWhole(2, longCode));
}

TEST_F(GridWidths, AListReadInStepsIsAsWideAsLayingOutEachOfItsTextsGives)
{
    // Texts of letters that kern, digits, CJK and full-width forms, and
    // characters shaped with their neighbours (combining accents, Arabic, a tab):
    // the widest of each column comes anywhere in a list of thousands.
    const QStringList alphabet = {
        QStringLiteral("AV"),
        QStringLiteral("To"),
        QStringLiteral("Wa"),
        QStringLiteral("ff"),
        QStringLiteral("il"),
        QStringLiteral("09"),
        QStringLiteral("会员"),
        QStringLiteral("（１）"),
        QStringLiteral(" "),
        QStringLiteral("-."),
        // Only in every fiftieth row:
        QStringLiteral("e\u0301"),
        QStringLiteral("\u0644\u0627"),
        QStringLiteral("\t"),
        QStringLiteral("x\u0300"),
    };
    execSql(db(), QStringLiteral("delete from kcxx"));
    quint32 seed = 7;
    const auto next = [&seed](quint32 below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % below;
    };
    {
        Transaction t(db());
        for (int i = 0; i < 3000; ++i) {
            QStringList texts;
            for (int c = 0; c < 3; ++c) {
                QString text;
                // Of about the same length: the widest passes the others by a few pixels.
                for (quint32 n = 10 + next(3); n > 0; --n)
                    text += alphabet[static_cast<int>(next(static_cast<quint32>(alphabet.size() - (i % 50 ? 4 : 0))))];
                texts << text;
            }
            runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, sptm, kcsl, sj, bz) values (?, ?, ?, 1, 1, ?)"),
                     {QStringLiteral("S%1").arg(i), texts[0], texts[1], texts[2]});
        }
        t.commit();
    }
    grid->setColumns(columns());
    // Wide enough for every column at its widest: a text column grows no wider than the list.
    grid->resize(2400, 300);
    grid->open(db(), QStringLiteral("select * from kcxx where id<0"));
    QList<int> given; // wide enough for the titles
    for (int c = 0; c < columns().size(); ++c)
        given << grid->columnWidth(c);
    // The rows arrive as the window goes on.
    QSignalSpy finished(grid.get(), &DBGridEh::readingFinished);
    grid->openInSteps(db(), QStringLiteral("select * from kcxx order by id"));
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_EQ(grid->rowCount(), 3000);
    const QFontMetrics metrics(grid->font());
    for (int c : {1, 2, 5}) {
        int widest = 0;
        for (int r = 0; r < grid->rowCount(); ++r)
            widest = std::max(widest, metrics.horizontalAdvance(grid->cellText(r, c)));
        // The cell's margins (12 pixels) beside the widest text, or the width given.
        EXPECT_EQ(grid->columnWidth(c), std::max(given[c], widest + 12)) << c;
    }
}

// A text longer than the list is wide: its column takes the list's width
// and no more (with room for a vertical scroll bar), the text cut short and
// whole in the cell's tooltip; a wider list shows it whole, a narrower one
// cuts it again, and no horizontal scroll bar comes for it.
TEST_F(GridWidths, ATextColumnGrowsNoWiderThanTheList)
{
    QString memo;
    for (int i = 0; memo.size() < 200; ++i)
        memo += QStringLiteral("备注文字%1，").arg(i);
    runQuery(db(), QStringLiteral("update kcxx set bz=? where bh='RK202612130002'"), {memo});
    grid->open(db(), QStringLiteral("select * from kcxx order by id"));
    const QFontMetrics metrics(grid->font());
    const int memoWidth = metrics.horizontalAdvance(memo) + 12;
    const auto settle = [&] {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    };
    const auto right = [&] { return grid->columnViewportPosition(5) + grid->columnWidth(5); };
    const int bar = grid->verticalScrollBar()->sizeHint().width();
    for (const int width : {900, memoWidth + 900, 700, 900}) {
        grid->resize(width, 300);
        settle();
        const bool whole = memoWidth <= grid->columnWidth(5);
        int others = 0;
        for (int c = 0; c < 5; ++c)
            others += grid->columnWidth(c);
        EXPECT_EQ(whole, memoWidth <= grid->viewport()->width() - bar - others) << width;
        EXPECT_EQ(whole, width > 900) << width;
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisibleTo(grid.get())) << width;
        EXPECT_LE(right(), grid->viewport()->width() - bar) << width;
        if (!whole) {
            EXPECT_EQ(right(), grid->viewport()->width() - bar) << width;
        }
        EXPECT_EQ(grid->model()->index(1, 5).data(Qt::ToolTipRole).toString(), whole ? QString() : memo) << width;
        EXPECT_FALSE(grid->model()->index(0, 5).data(Qt::ToolTipRole).isValid()) << width;
        // The other columns keep their widths.
        EXPECT_EQ(grid->columnWidth(1), 120) << width;
    }
    // Rows enough for a vertical scroll bar bring no horizontal one.
    QVariantList row;
    for (const QString &f : grid->dataSet().fieldNames())
        row << grid->value(0, f);
    for (int i = 0; i < 30; ++i)
        grid->appendRow(row);
    settle();
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisibleTo(grid.get()));
}

// A list whose columns cannot all show at once scrolls sideways: its codes
// (document numbers, barcodes, identity numbers) show whole whatever width
// they were given, a name longer than its given width shows whole too, and
// only a text longer than the list shows cut short at the list's width,
// whole in its tooltip. A list wide enough shows every text whole.
TEST_F(GridWidths, AListThatScrollsSidewaysShowsCodesWholeAndTextsAsFarAsItsWidth)
{
    const QString name = QStringLiteral("广州瑞丰文具有限公司文具批发部");
    QString memo;
    for (int i = 0; memo.size() < 120; ++i)
        memo += QStringLiteral("备注文字%1，").arg(i);
    runQuery(db(), QStringLiteral("update kcxx set spmc=? where bh='RK202612130001'"), {name});
    runQuery(db(), QStringLiteral("update kcxx set spmc=? where bh='RK202612130002'"), {memo});
    const QFontMetrics metrics(grid->font());
    ASSERT_GT(metrics.horizontalAdvance(name) + 12, 120);
    const int bar = grid->verticalScrollBar()->sizeHint().width();
    for (const bool keyed : {false, true}) {
        for (const int width : {320, 3000}) {
            grid->resize(width, 300);
            grid->setColumns(columns());
            if (keyed)
                grid->openKeyed(db(), QStringLiteral("select * from kcxx order by id"), QStringLiteral("id"));
            else
                grid->open(db(), QStringLiteral("select * from kcxx order by id"));
            grid->waitForReading();
            for (int i = 0; i < 4; ++i)
                QCoreApplication::processEvents();
            const std::string at = std::to_string(width) + (keyed ? " keyed" : "");
            for (int r = 0; r < 3; ++r)
                for (int c : {0, 2, 5})
                    EXPECT_TRUE(showsWhole(c, grid->cellText(r, c))) << at << " " << r << " " << c;
            const int list = grid->viewport()->width() - bar;
            EXPECT_TRUE(showsWhole(1, name)) << at;
            EXPECT_FALSE(grid->model()->index(0, 1).data(Qt::ToolTipRole).isValid()) << at;
            const bool memoWhole = metrics.horizontalAdvance(memo) + 12 <= list;
            EXPECT_EQ(memoWhole, width == 3000) << at;
            EXPECT_EQ(showsWhole(1, memo), memoWhole) << at;
            EXPECT_LE(grid->columnWidth(1), std::max(list, metrics.horizontalAdvance(memo) + 12)) << at;
            EXPECT_EQ(grid->model()->index(1, 1).data(Qt::ToolTipRole).toString(), memoWhole ? QString() : memo) << at;
            EXPECT_EQ(grid->horizontalScrollBar()->isVisibleTo(grid.get()), width == 320) << at;
        }
    }
}

// Columns given a few pixels more than the list is wide, where a remark
// column was given more than its values need or holds a remark longer than
// the list: the remark gives way, ending at the list's right edge, and the
// list shows without scrolling sideways; a text column never narrower than
// its title, a remark cut short whole in its tooltip.
TEST_F(GridWidths, TextColumnsGiveWayForAListJustNarrowerThanTheirGivenWidths)
{
    QString remark;
    for (int i = 0; remark.size() < 60; ++i)
        remark += QStringLiteral("新增会员《%1》，收工本费：5元，").arg(i, 6, 10, QLatin1Char('0'));
    QList<GridColumn> given = columns();
    given[5].width = 200;
    const int bar = grid->verticalScrollBar()->sizeHint().width();
    const QFontMetrics titles(grid->horizontalHeader()->font());
    for (const QString &longest : {QString(), remark}) {
        execSql(db(), QStringLiteral("update kcxx set bz=''"));
        runQuery(db(), QStringLiteral("update kcxx set bz=? where bh='RK202612130002'"), {longest});
        grid->resize(900, 300);
        grid->setColumns(given);
        grid->open(db(), QStringLiteral("select * from kcxx order by id"));
        QCoreApplication::processEvents();
        int total = 200;
        for (int c = 0; c < 5; ++c)
            total += grid->columnWidth(c);
        const int outside = grid->width() - grid->viewport()->width();
        for (const int over : {1, 6, 60}) {
            grid->resize(total + outside + bar - over, 300);
            for (int i = 0; i < 4; ++i)
                QCoreApplication::processEvents();
            const std::string at = std::to_string(over) + (longest.isEmpty() ? "" : " remark");
            EXPECT_FALSE(grid->horizontalScrollBar()->isVisibleTo(grid.get())) << at;
            EXPECT_EQ(grid->columnViewportPosition(5) + grid->columnWidth(5), grid->viewport()->width() - bar) << at;
            EXPECT_GE(grid->columnWidth(5), titles.horizontalAdvance(QStringLiteral("证件号码"))) << at;
            EXPECT_EQ(grid->columnWidth(5), 200 - over) << at;
            EXPECT_EQ(grid->horizontalScrollBar()->value(), 0) << at;
            EXPECT_EQ(grid->model()->index(1, 5).data(Qt::ToolTipRole).toString(), longest) << at;
        }
    }
}

TEST_F(GridWidths, AColumnOnePixelTooNarrowForATextWidensToIt)
{
    // Whatever a text's characters add up to, a column one pixel too narrow
    // for it laid out widens; one just wide enough keeps its width (each
    // wider than a column's least width).
    const QStringList texts = {
        QStringLiteral("AVAVAV To Wa"),
        QStringLiteral("690123456789012"),
        QStringLiteral("会员生日提醒"),
        QStringLiteral("（１）张三，ff il"),
        QStringLiteral("e\u0301te\u0301 re\u0301sume\u0301 cafe\u0301"),
        QStringLiteral("\u0644\u0627\u0644\u0627 AVAV 12345"),
        QStringLiteral("a\tb"),
        QStringLiteral("WWWWWWWWWWWWWWWWWWWW"),
    };
    const QFontMetrics metrics(grid->font());
    for (const QString &text : texts)
        for (const int slack : {-1, 0}) {
            const int width = metrics.horizontalAdvance(text) + 12 + slack; // the cell's margins: 12 pixels
            grid->setColumns({{"spmc", QString(), width}});
            grid->openInSteps(db(), QStringLiteral("select ? as spmc"), {text});
            grid->waitForReading();
            EXPECT_EQ(grid->columnWidth(0), metrics.horizontalAdvance(text) + 12) << text.toStdString() << slack;
        }
}

} // namespace gridwidths_test
