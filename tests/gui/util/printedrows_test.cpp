// A printed row belongs to one page: its text is drawn there and nowhere
// else, and nothing of the next row (not the top of its borders) shows
// under the last row of a page. Checked on what is drawn, apart from how the
// pages are laid out.
#include "gridfixture.h"
#include "gui/util/gridprint.h"
#include "gui/util/reportpages.h"
#include "textpage.h"

#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QTextItem>

#include <climits>

namespace printedrows_test
{

using namespace zv;
using zv::test::GridTest;

namespace
{

constexpr int Dpi = 150;

class PrintedRows : public GridTest
{
protected:
    // Rows with codes found nowhere else; long: their names wrap to several lines.
    void addRows(int count, bool tall)
    {
        Transaction t(db());
        for (int i = 0; i < count; ++i)
            runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, kcsl, sj) values (?, ?, 1, 10000)"),
                     {code(i),
                      tall ? QStringLiteral("北京京客隆超市连锁集团有限公司采购中心华北区第%1分店的货架商品").arg(i % 7)
                           : QStringLiteral("商品")});
        t.commit();
        openGoods();
    }
    static QString code(int i) { return QStringLiteral("Q%1").arg(i, 5, 10, QLatin1Char('0')); }
};

} // namespace

TEST_F(PrintedRows, EachRowIsDrawnOnOnePageAndNothingShowsBelowAPagesLastRow)
{
    for (const bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "wrapping rows" : "one-line rows");
        runQuery(db(), QStringLiteral("delete from kcxx"));
        const int rows = tall ? 160 : 400;
        addRows(rows, tall);
        ASSERT_EQ(grid->rowCount(), rows);
        GridPrintOptions options;
        options.title = QStringLiteral("商品资料一览表");
        const ReportTemplate report = GridReport(*grid, options);
        ReportPages pages(report);
        while (pages.layOutNext()) {
        }
        ASSERT_GT(pages.pageCount(), 3);

        // Every row's code drawn exactly once over the whole print.
        zv::test::TextPage sheet(pages.pageLayout().paintRectPixels(Dpi).size(), Dpi);
        QHash<QString, int> drawn;
        static const QRegularExpression codes(QStringLiteral("Q\\d{5}"));
        for (int p = 0; p < pages.pageCount(); ++p) {
            QPainter painter(&sheet);
            pages.paintPage(painter, p, Dpi);
            painter.end();
            // Every text drawn, clipped away or not: a PDF keeps it either way.
            for (const zv::test::Drawn &d : sheet.take())
                for (auto m = codes.globalMatch(d.text); m.hasNext();)
                    ++drawn[m.next().captured()];
        }
        QStringList wrong;
        for (int i = 0; i < rows; ++i)
            if (drawn.value(code(i)) != 1)
                wrong << QStringLiteral("%1×%2").arg(code(i)).arg(drawn.value(code(i)));
        EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << ": " << wrong.mid(0, 10).join(QLatin1Char(' ')).toStdString();

        // Under the last row's bottom border the page is blank, the page number aside.
        for (int p = 0; p + 1 < pages.pageCount(); ++p) {
            SCOPED_TRACE(p + 1);
            const QImage image = pages.sheetImage(p, 800);
            const QRect area = pages.pageLayout().paintRect(QPageLayout::Point).toRect();
            const qreal scale = image.width() / pages.pageLayout().fullRect(QPageLayout::Point).width();
            const int left = qCeil(area.left() * scale) + 2;
            const int right = qFloor((area.left() + area.width() * 0.7) * scale);
            // The lowest line of pixels inked across the table: the last row's bottom border.
            int border = -1;
            int lowest = -1;
            for (int y = 0; y < image.height(); ++y) {
                int inked = 0;
                for (int x = left; x < right; ++x)
                    inked += qGray(image.pixel(x, y)) < 235;
                if (inked > 0)
                    lowest = y;
                if (inked > (right - left) * 9 / 10)
                    border = y;
            }
            ASSERT_GT(border, 0);
            EXPECT_LE(lowest, border + 1) << "ink below the last row's border";
        }
    }
}

} // namespace printedrows_test
