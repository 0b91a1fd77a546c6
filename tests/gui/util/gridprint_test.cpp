/*
 * Checks a printed grid at three depths: the text document laid out for its first page, the page
 * count of a PDF or preview, and the pixels on an image that stands for a sheet of paper. The
 * document tests go through gridDocument() and read the table and text it returns; the PDF tests
 * call printGrid() and count page objects in the file. The pixel tests use a list of log lines and
 * must call render() first, since it fills the sheet, print area and pages that the measuring
 * helpers read.
 */
#include "gridfixture.h"
#include "gui/util/gridprint.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/reportpages.h"
#include "gui/util/reportpreview.h"
#include "laidoutgrid.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QTimer>

namespace gridprint_test
{

using namespace zv;
using zv::test::GridTest;

namespace
{

QTextTable *firstTable(QTextDocument &doc)
{
    // Only frames directly under the root are looked at; a table nested in another frame is not
    // found, and the result is then null.
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            return t;
    return nullptr;
}

// The grid's printed form as its first page holds it: of a short list, every row.
struct PrintedDocument {
    // Declared before doc, so that on destruction the document reference is let go first and the
    // pages with their device after it.
    std::unique_ptr<ReportPages> pages; // the document is laid out on their device
    std::shared_ptr<QTextDocument> doc;
    QTextDocument *operator->() const { return doc.get(); }
    QTextDocument &operator*() const { return *doc; }
};

PrintedDocument gridDocument(const DBGridEh &grid, const GridPrintOptions &options)
{
    PrintedDocument printed{std::make_unique<ReportPages>(GridReport(grid, options)), nullptr};
    // One step of layout has to run before page 0 has a document to hand out.
    printed.pages->layOutNext();
    printed.doc = printed.pages->documentOfPage(0);
    return printed;
}

// Counts page objects in the raw PDF bytes, or gives -1 when the file cannot be opened. Zero
// therefore means a readable file without a page.
int pdfPages(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The lookahead keeps the page tree out of the count: "/Type /Page" matches, "/Type /Pages"
    // does not.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return static_cast<int>(QString::fromLatin1(f.readAll()).count(page));
}

} // namespace

using GridPrint = GridTest;

TEST_F(GridPrint, TheDocumentHoldsTitleShownColumnsRowsInShownOrderAndFooters)
{
    openGoods();
    // The quantities in that order are 10, 5, 0 and -2, which differs from the insertion order, so
    // the test can tell whether printing follows the sort.
    grid->titleClick(2); // 库存数量 descending: 0003, 0012, a2, A1
    GridPrintOptions o;
    o.title = QStringLiteral("商品资料一览表");
    auto doc = gridDocument(*grid, o);
    const QString text = doc->toPlainText();

    EXPECT_TRUE(text.startsWith(QStringLiteral("商品资料一览表")));
    for (const char *title : {"商品编号", "商品名称", "库存数量", "售价", "最近进货", "备用"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(title))) << title;
    EXPECT_FALSE(text.contains(QStringLiteral("备注"))) << "hidden column printed";
    EXPECT_FALSE(text.contains(QStringLiteral("甲")));

    // indexOf gives -1 for missing text. Because the chain below starts with a > 0 and rises
    // strictly, it also proves that all four codes were found.
    const qsizetype a = text.indexOf(QStringLiteral("0003"));
    const qsizetype b = text.indexOf(QStringLiteral("0012"));
    const qsizetype c = text.indexOf(QStringLiteral("a2"));
    const qsizetype d = text.indexOf(QStringLiteral("A1"));
    EXPECT_TRUE(a > 0 && a < b && b < c && c < d);
    EXPECT_TRUE(text.contains(QStringLiteral("￥12.50")));
    // The label opens the footer row, so it must come after the last goods row, and the price
    // total after the label: 125000 + 5 + 30000 = 155005, printed as ￥15.50. The null price of a2
    // adds nothing.
    const qsizetype footer = text.indexOf(QStringLiteral("合计："));
    EXPECT_GT(footer, d);
    EXPECT_GT(text.indexOf(QStringLiteral("￥15.50")), footer);

    QTextTable *table = firstTable(*doc);
    ASSERT_NE(table, nullptr);
    // One title row, four goods and one footer row; six columns, because the hidden one is left
    // out and the one without a field stays.
    EXPECT_EQ(table->rows(), 1 + 4 + 1);
    EXPECT_EQ(table->columns(), 6);
    // Column titles repeat on every page.
    EXPECT_EQ(table->format().headerRowCount(), 1);
}

TEST_F(GridPrint, HeaderStyleAsTheWindowAsks)
{
    openGoods();
    GridPrintOptions o;
    o.title = QStringLiteral("系统日志信息");
    o.titleFont = QStringLiteral("宋体");
    // At 96 pixels to the inch, 19 * 72 / 96 = 14.25 points, the size expected below.
    o.titlePixelSize = 19;
    o.titleRule = true;
    auto doc = gridDocument(*grid, o);
    QTextCursor title(doc.doc.get());
    // charFormat() describes the character before the cursor, so the cursor steps over the first
    // character of the title.
    title.movePosition(QTextCursor::NextCharacter);
    // 19 screen pixels are 14.25 points: the header keeps its size on paper.
    EXPECT_DOUBLE_EQ(title.charFormat().fontPointSize(), 14.25);
    EXPECT_TRUE(title.charFormat().font().bold());
    EXPECT_TRUE(title.charFormat().fontFamilies().toStringList().contains(QStringLiteral("宋体")));
    // The line under the header stands between the title and the table.
    EXPECT_TRUE(doc->toHtml().contains(QStringLiteral("<hr")));

    // Same grid with titleRule left at its default: the rule must appear only on request.
    GridPrintOptions plain;
    plain.title = QStringLiteral("商品资料一览表");
    EXPECT_FALSE(gridDocument(*grid, plain)->toHtml().contains(QStringLiteral("<hr")));
}

TEST_F(GridPrint, FittedToThePageWidthInTheGridsProportions)
{
    openGoods();
    GridPrintOptions o;
    auto doc = gridDocument(*grid, o);
    QTextTable *table = firstTable(*doc);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->format().width().type(), QTextLength::PercentageLength);
    // The table takes the full page width, and its columns share that width by percentage instead
    // of keeping pixel sizes.
    EXPECT_EQ(table->format().width().rawValue(), 100);
    const auto widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 6);
    for (const QTextLength &w : widths)
        EXPECT_EQ(w.type(), QTextLength::PercentageLength);
    // 商品名称 (120 px) is wider than 商品编号 (70 px).
    EXPECT_GT(widths[1].rawValue(), widths[0].rawValue());

    // Not fitted: the columns keep the grid's widths, narrower than the page.
    o.fitToPageWidth = false;
    doc = gridDocument(*grid, o);
    // The earlier pointer belongs to the document just replaced, so the table is looked up again.
    table = firstTable(*doc);
    ASSERT_NE(table, nullptr);
    EXPECT_LT(table->format().width().rawValue(), 100);
}

TEST_F(GridPrint, ManyRowsGoOntoSeveralPages)
{
    // Codes run from B0000 to B0299, padded to four digits. They are inserted before the list is
    // opened, so that the query sees them along with the fixture's four rows.
    for (int i = 0; i < 300; ++i)
        runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, kcsl, sj) values (?, ?, 1, 10000)"),
                 {QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("商品 %1").arg(i)});
    openGoods();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("grid.pdf"));
    {
        // The inner scope ends the writer, which completes the file; counting pages before that
        // would read an unfinished PDF.
        QPdfWriter pdf(file);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        GridPrintOptions o;
        o.title = QStringLiteral("商品资料一览表");
        printGrid(*grid, o, pdf);
    }
    EXPECT_GT(pdfPages(file), 1);
}

TEST_F(GridPrint, PreviewShowsThePagesOfTheGrid)
{
    openGoods();
    ModalScript script;
    int pages = -1;
    QString title;
    // Queued before the preview is opened, because PrintPreviewGrid() does not return until its
    // dialog closes. The script runs inside that dialog and leaves its findings in pages and
    // title.
    script.next([&](QDialog &dialog) {
        title = dialog.windowTitle();
        auto &preview = static_cast<ReportPreview &>(dialog);
        QElapsedTimer waited;
        waited.start();
        // Layout goes on in the event loop, so events are pumped in slices of up to 20 ms until it
        // is done. The 30 second limit keeps a layout that never ends from hanging the test.
        while (!preview.isLaidOut() && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        pages = preview.pageCount();
        // Closes the dialog, which lets PrintPreviewGrid() return and the checks below run.
        dialog.reject();
    });
    GridPrintOptions o;
    o.title = QStringLiteral("会员工本费一览表");
    PrintPreviewGrid(*grid, o);
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("GridPrintPreview")});
    EXPECT_EQ(title, QStringLiteral("会员工本费一览表"));
    EXPECT_EQ(pages, 1);
}

// ---- the page as it comes out of the printer ----

namespace
{

constexpr int PrinterDpi = 300;

bool inked(QRgb pixel)
{
    // Darker than mid-grey counts as ink. Light cell shading does not, which keeps the search for
    // glyphs and rules from stopping at a background.
    return qGray(pixel) < 128;
}

// The log window's list: times, operators and sentences mixing digits and Chinese.
class PrintedPage : public GridTest
{
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        const QStringList operators = {QStringLiteral("1号收银员"), QStringLiteral("admin"), QStringLiteral("管理员")};
        // Operators repeat every three rows, so the first log line belongs to "1号收银员"; the
        // baseline test relies on that name in table row 1.
        for (int i = 0; i < 6; ++i)
            runQuery(db(), QStringLiteral("insert into rzinfo (rzsj, sj_date, czy, rzsx) values (?, ?, ?, ?)"),
                     {QStringLiteral("2024-01-31 17:45:0%1").arg(i), QStringLiteral("2024-01-31"),
                      operators[i % operators.size()],
                      QStringLiteral("备份数据到：/home/shop/backup/Mem2401%1.bak").arg(i)});
        // Replaces the goods columns set by the base fixture; the list opened next is the log, not
        // the goods.
        grid->setColumns({
            {QStringLiteral("rzsj"), QStringLiteral("日志时间"), 140, ColumnKind::DateTime, FooterKind::Label,
             QStringLiteral("日志数据共：")},
            {QStringLiteral("czy"), QStringLiteral("操作员"), 100, ColumnKind::Text, FooterKind::Count},
            {QStringLiteral("rzsx"), QStringLiteral("日志事项"), 376},
        });
        grid->open(db(), QStringLiteral("select rzsj, czy, rzsx from rzinfo order by id"));
        options.title = QStringLiteral("系统日志信息");
        options.titleFont = QStringLiteral("宋体");
        options.titlePixelSize = 19;
        options.titleRule = true;
        options.bodyFont = QStringLiteral("宋体");
    }

    // Paints the first page on a sheet of the printer's resolution, through the printer's painting code.
    void render(QPageLayout::Orientation orientation = QPageLayout::Portrait)
    {
        layout = QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        sheet = QImage(layout.fullRectPixels(PrinterDpi).size(), QImage::Format_RGB32);
        // An image states its resolution in dots per metre: 300 / 0.0254 rounds to 11811. It is
        // set before the pages are laid out on the sheet, so that sizes in points come out at 300
        // dpi.
        sheet.setDotsPerMeterX(qRound(PrinterDpi / 0.0254));
        sheet.setDotsPerMeterY(qRound(PrinterDpi / 0.0254));
        sheet.fill(Qt::white);
        area = layout.paintRectPixels(PrinterDpi);
        pages = std::make_unique<zv::test::LaidOutGrid>(*grid, options, sheet, layout);
        QPainter painter(&sheet);
        // The page is painted from its own origin, so the painter moves to the corner inside the
        // margins. cellText() adds the same offset to find text on the sheet.
        painter.translate(area.topLeft());
        pages->paintPage(painter, 0);
    }

    // The cast only lets the shared lookup take the const document; callers read the table and do
    // not change it. Valid after render() only.
    QTextTable *table() { return firstTable(const_cast<QTextDocument &>(pages->document())); }

    // Where the text of a cell lies on the sheet.
    QRectF cellText(int row, int column)
    {
        // Takes the first block of the cell, converts its layout rectangle to device pixels and
        // shifts it by the margins, giving sheet coordinates that can be compared with pixels
        // directly.
        const QTextBlock block = table()->cellAt(row, column).firstCursorPosition().block();
        return pages->onDevice(pages->document().documentLayout()->blockBoundingRect(block)).translated(area.topLeft());
    }

    // The lowest inked line of the sheet within x range and rows [top, bottom).
    int lowestInk(int left, int right, int top, int bottom) const
    {
        // Scans upwards, so the first inked pixel met lies on the lowest line. The right and
        // bottom limits are exclusive, and -1 means the area holds no ink.
        for (int y = bottom - 1; y >= top; --y)
            for (int x = left; x < right; ++x)
                if (inked(sheet.pixel(x, y)))
                    return y;
        return -1;
    }

    GridPrintOptions options;
    QPageLayout layout;
    QImage sheet;
    QRect area;
    // Declared last and so destroyed first, before the sheet and layout it was built from.
    std::unique_ptr<zv::test::LaidOutGrid> pages;
};

} // namespace

TEST_F(PrintedPage, HeaderIsPrintedAtItsSizeInPoints)
{
    render();
    ASSERT_EQ(pages->pageCount(), 1);
    // The header is the first ink below the top margin; it ends at the first blank line of pixels.
    int top = -1;
    int bottom = -1;
    // The limits start crossed over, left at the right edge and right at the left, so the first
    // inked pixel sets both and later ones widen them.
    int left = area.right();
    int right = area.left();
    for (int y = area.top(); y < area.bottom() && bottom < 0; ++y) {
        bool any = false;
        for (int x = area.left(); x <= area.right(); ++x)
            if (inked(sheet.pixel(x, y))) {
                any = true;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        // top is the first inked line and bottom the first blank one after it, so bottom - top is
        // the height in pixels. Setting bottom also ends the outer loop.
        if (any && top < 0)
            top = y;
        if (!any && top >= 0)
            bottom = y;
    }
    ASSERT_GE(top, 0);
    ASSERT_GT(bottom, top);
    // Chinese characters fill most of their em: 14.25 points of type ink some 11 to 14 points.
    const double inkPoints = (bottom - top) * 72.0 / PrinterDpi;
    // The limits are about 10.7 and 15.0 points, or 45 to 62 pixels at 300 dpi. A title sized for
    // the screen's resolution instead of the paper's would fall well below them.
    EXPECT_GT(inkPoints, 0.75 * 14.25) << inkPoints;
    EXPECT_LT(inkPoints, 1.05 * 14.25) << inkPoints;
    // Centred over the page.
    EXPECT_NEAR((left + right) / 2.0, area.center().x(), area.width() * 0.01);

    // Under it a line across the page that a printer can print: at least half a point thick.
    const int across = area.left() + area.width() / 2;
    // Walks down the middle of the page from the end of the title to the first ink, then through
    // that ink to measure its thickness.
    int ruleTop = bottom;
    while (ruleTop < area.bottom() && !inked(sheet.pixel(across, ruleTop)))
        ++ruleTop;
    int ruleBottom = ruleTop;
    while (ruleBottom < area.bottom() && inked(sheet.pixel(across, ruleBottom)))
        ++ruleBottom;
    // One pixel is 0.24 points, so the line needs at least three pixels to reach half a point.
    EXPECT_GE((ruleBottom - ruleTop) * 72.0 / PrinterDpi, 0.5);
    // The gap must stay under 20 points, 83 pixels here. A search that met nothing would run on
    // towards the bottom of the page and fail this.
    EXPECT_LT(ruleTop - bottom, 20 * PrinterDpi / 72) << "no line under the header";
    const int middle = (ruleTop + ruleBottom) / 2;
    // Probing two pixels inside either edge shows that the line spans the page and is not just a
    // stroke near the middle.
    EXPECT_TRUE(inked(sheet.pixel(area.left() + 2, middle)));
    EXPECT_TRUE(inked(sheet.pixel(area.right() - 2, middle)));
}

TEST_F(PrintedPage, TableSpansThePrintableWidth)
{
    for (auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        SCOPED_TRACE(orientation);
        render(orientation);
        // Across the column titles the table's shaded cells and borders run from edge to edge.
        const int y = qRound(cellText(0, 0).center().y());
        int left = -1;
        int right = -1;
        // Goes over the whole sheet, margins included, so a table running past the print area is
        // noticed too. The threshold of 250 takes in pale shading that inked() would pass over.
        for (int x = 0; x < sheet.width(); ++x)
            if (qGray(sheet.pixel(x, y)) < 250) {
                if (left < 0)
                    left = x;
                right = x;
            }
        // In portrait the print area is about 2008 pixels wide, which allows some 6 pixels at
        // either edge.
        const double tolerance = area.width() * 0.003;
        EXPECT_NEAR(left, area.left(), tolerance);
        EXPECT_NEAR(right + 1, area.left() + area.width(), tolerance);
    }
}

TEST_F(PrintedPage, CellsOfARowShareOneBaseline)
{
    render();
    QTextTable *t = table();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->rows(), 1 + 6 + 1);
    // As laid out: the first line of every cell of a row on one baseline, column titles and footer included.
    for (int r = 0; r < t->rows(); ++r) {
        QList<double> baselines;
        for (int c = 0; c < t->columns(); ++c) {
            const QTextBlock block = t->cellAt(r, c).firstCursorPosition().block();
            const double top = pages->document().documentLayout()->blockBoundingRect(block).top();
            const QTextLine line = block.layout()->lineAt(0);
            // The height of a baseline in the document is the top of the block, plus the line's
            // offset within it, plus the ascent of its font. Cells with different fonts can have
            // equal tops and still fail here.
            baselines << top + line.y() + line.ascent();
        }
        for (double b : baselines)
            EXPECT_NEAR(b, baselines.first(), 0.5) << "row " << r;
    }
    // As printed: the digits of the time and the "1" that opens "1号收银员" stand on one line of pixels.
    const QRectF time = cellText(1, 0);
    const QRectF name = cellText(1, 1);
    // A 9 point em is 37.5 pixels at 300 dpi.
    const double em = 9.0 * PrinterDpi / 72;
    const int top = qFloor(std::min(time.top(), name.top()));
    const int bottom = qCeil(std::max(time.bottom(), name.bottom()));
    const int timeFoot = lowestInk(qCeil(time.left()), qFloor(time.right()), top, bottom);
    // Only the first 0.45 em, about 17 pixels, is searched. That covers the narrow "1" and stops
    // before "号", whose strokes may reach below the baseline.
    const int oneFoot = lowestInk(qCeil(name.left()), qCeil(name.left() + 0.45 * em), top, bottom);
    ASSERT_GT(timeFoot, 0);
    ASSERT_GT(oneFoot, 0);
    // One pixel is allowed for rounding glyphs to the pixel grid.
    EXPECT_NEAR(timeFoot, oneFoot, 1);
}

TEST_F(GridPrint, AKeyedListIsReadBesideTheWindowIntoTheSamePagesAsTheListReadWhole)
{
    {
        // One transaction for all 1200 inserts avoids a commit per row. It is committed before the
        // list opens, since another connection sees only committed rows.
        Transaction t(db());
        for (int i = 0; i < 1200; ++i)
            runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, kcsl, sj) values (?, ?, 1, 10000)"),
                     {QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("商品 %1").arg(i)});
        t.commit();
    }
    const QString rows = QStringLiteral("select ID, bh, spmc, kcsl, sj, zjjhrq, bz from kcxx order by ID desc");
    GridPrintOptions o;
    o.title = QStringLiteral("商品资料一览表");
    QTemporaryDir dir;
    // Prints the grid as it stands at the time of the call and returns the page count, so the same
    // steps serve each way of opening the list.
    const auto pages = [&](const QString &name) {
        const QString file = dir.filePath(name);
        {
            QPdfWriter pdf(file);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            printGrid(*grid, o, pdf);
        }
        return pdfPages(file);
    };
    grid->open(db(), rows);
    const int whole = pages(QStringLiteral("whole.pdf"));

    grid->openKeyed(db(), rows, QStringLiteral("ID"));
    // Reading goes on after openKeyed() returns; the row count is reliable only once it has
    // finished. 1200 new rows and the fixture's 4 make 1204.
    grid->waitForReading();
    ASSERT_EQ(grid->rowCount(), 1204);
    // Taken after reading has ended, so any later rise could only come from printing through the
    // grid's own data set.
    const qint64 readBefore = grid->dataSet().rowsRead();
    EXPECT_EQ(pages(QStringLiteral("keyed.pdf")), whole);
    EXPECT_GT(whole, 20);
    // The rows past the grid's first screen were read on a connection of their own.
    EXPECT_EQ(grid->dataSet().rowsRead(), readBefore);

    // Rows that can no longer be read: nothing is printed, and the user is told.
    runQuery(db(), QStringLiteral("create table goods_copy as select * from kcxx"));
    // The list opens on a copy, so that the table can be dropped without touching kcxx. The drop
    // comes after the wait: the grid already has its list, and printing then fails on fetching the
    // rows.
    grid->openKeyed(db(), QString(rows).replace(QStringLiteral("from kcxx"), QStringLiteral("from goods_copy")),
                    QStringLiteral("ID"));
    grid->waitForReading();
    runQuery(db(), QStringLiteral("drop table goods_copy"));
    // In place before printing starts, so that the error message is recorded for the checks below.
    Msg::Recorder rec;
    // Either result of pdfPages() will do: 0 for a file without pages, -1 for one that cannot be
    // opened.
    EXPECT_LT(pages(QStringLiteral("lost.pdf")), 1);
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_TRUE(rec.shown()[0].text.startsWith(QStringLiteral("读取数据出错，无法打印：")));
}

} // namespace gridprint_test
