// A printed list read back from its pages as a printer receives them: the
// texts drawn on each page and whether the page shows them whole.
#include "gridfixture.h"
#include "gui/util/gridprint.h"
#include "gui/util/modal.h"
#include "gui/util/report.h"
#include "gui/util/reportpreview.h"
#include "laidoutgrid.h"
#include "textpage.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <optional>

namespace printedlistpages_test
{

using namespace zv;
using zv::test::Drawn;
using zv::test::GridTest;
using zv::test::TextPage;

namespace
{

// The same figure gives the printable area in pixels and the resolution of the page painted on, so
// ink positions and the area's width can be compared directly.
constexpr int PrinterDpi = 300;

// Expected and drawn texts both go through this before they are compared. A name wrapped over two
// lines, or a date parted at its blank, then still reads as one run of characters.
QString squeezed(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (!c.isSpace())
            out += c;
    return out;
}

// A list printed page by page.
struct PrintedList {
    QList<QList<Drawn>> pages;
    // In pixels at PrinterDpi: the printable area inside the margins, not the sheet.
    QSize area;

    // The whole texts of a page in the order they were drawn, without blanks.
    QString pageText(int page) const
    {
        // A text that is not whole is left out, so the row it belongs to will not be found in the
        // page's text either.
        QString out;
        for (const Drawn &d : pages[page])
            if (d.whole)
                out += squeezed(d.text);
        return out;
    }
};

// Paints the pages one after another on a single TextPage and empties it after each, so a page's
// list holds just that page's texts.
PrintedList printAll(const DBGridEh &grid, const GridPrintOptions &options, QPageLayout::Orientation orientation)
{
    // Margins of 20 mm leave 170 by 257 mm of an upright A4 sheet, about 2008 pixels across at 300
    // dpi. Landscape swaps the two measures.
    const QPageLayout layout(QPageSize(QPageSize::A4), orientation, QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    PrintedList out;
    out.area = layout.paintRectPixels(PrinterDpi).size();
    TextPage page(out.area, PrinterDpi);
    zv::test::LaidOutGrid pages(grid, options, page, layout);
    for (int i = 0; i < pages.pageCount(); ++i) {
        QPainter painter(&page);
        pages.paintPage(painter, i);
        // Ended before the texts are taken, so that the painting of this page is finished by then.
        // It also frees the device for the next page's painter, as a device takes one painter at a
        // time.
        painter.end();
        QList<Drawn> onPage; // what is drawn outside the page is not on it
        for (const Drawn &d : page.take())
            if (d.onPage)
                onPage << d;
        out.pages << onPage;
    }
    return out;
}

// Looks at the frames directly under the root, so a table nested in another is not found. Null
// when there is none, which the caller has to check.
QTextTable *firstTable(const QTextDocument &doc)
{
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            return t;
    return nullptr;
}

// A shop's list with many columns and long names, and a list of many pages.
class PrintedListPages : public GridTest
{
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // Columns i to m hold integers, the other lettered ones text. The lists below pick from
        // these columns and may show one of them under two titles.
        runQuery(db(), QStringLiteral("create table printrows (id integer primary key, a text, b text, c text, "
                                      "d text, e text, f text, g text, h text, i integer, j integer, k integer, "
                                      "l integer, m integer, n text, o text)"));
        options.title = QStringLiteral("一览");
        options.titleFont = QStringLiteral("宋体");
        options.titlePixelSize = 19;
        options.titleRule = true;
        options.bodyFont = QStringLiteral("宋体");
    }

public:
    // Adds rows without clearing the table, so a test that fills twice deletes the old rows first.
    // The methods that fill a list are public because the tests take their addresses as
    // &PrintedListPages::purchases, which C++ refuses for a protected member even in a derived
    // class.
    void fill(int rows)
    {
        const QStringList suppliers = {
            QStringLiteral("杭州西湖区新华副食品批发贸易有限公司第三分公司"),
            QStringLiteral("上海联华"),
            QStringLiteral("广州市白云区百佳日用品商行"),
            QStringLiteral("北京京客隆超市连锁集团有限公司采购中心华北区"),
        };
        // Goods and remarks both repeat every three rows, so they go in pairs: a long name without
        // a remark, the short name with the long remark, a long name with the short remark.
        // Suppliers repeat every four rows, so the whole mixture repeats every twelve.
        const QStringList goods = {
            QStringLiteral("可口可乐零度无糖汽水五百毫升装家庭分享装"),
            QStringLiteral("毛巾"),
            QStringLiteral("金龙鱼黄金比例食用调和油五升桶装"),
        };
        const QStringList remarks = {
            QString(),
            QStringLiteral("月底盘点后补录，另见手工台帐第十二页，经理已签字确认无误，请财务部门按月核对并归档保存"),
            QStringLiteral("赠品"),
        };
        // One transaction around the inserts, up to 400 of them, spares the database a commit for
        // each row.
        Transaction t(db());
        // The row number goes into a, c and d, which keeps the rows distinct when they are
        // searched for. Row 7 gets RK201705300007, 毛巾7, 6901234500007, the date 2017-05-08,
        // 987654312 in i (123456789 × 8) and 5 in m.
        for (int r = 0; r < rows; ++r)
            runQuery(db(),
                     QStringLiteral("insert into printrows (a, b, c, d, e, f, g, h, i, j, k, l, m, n, o) "
                                    "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {QStringLiteral("RK2017053%1").arg(r, 5, 10, QLatin1Char('0')), suppliers[r % suppliers.size()],
                      goods[r % goods.size()] + QString::number(r),
                      QStringLiteral("69012345%1").arg(r, 5, 10, QLatin1Char('0')),
                      QStringLiteral("2017-05-%1").arg(1 + r % 28, 2, 10, QLatin1Char('0')),
                      QStringLiteral("2017-05-30 10:%1:09").arg(r % 60, 2, 10, QLatin1Char('0')),
                      remarks[r % remarks.size()], QStringLiteral("500ml×24"), qlonglong(123456789) * (1 + r % 9),
                      qlonglong(8500), 100000 + r, qlonglong(98765432100) + r, 5 + r % 7, QStringLiteral("采购入库"),
                      QStringLiteral("管理员")});
        t.commit();
    }

    // The detail list of the purchase query: fifteen columns.
    void purchases(int rows)
    {
        fill(rows);
        // The widths add up to 1380, the widest of the four lists. The fields d, h and l each fill
        // two columns.
        grid->setColumns({
            {"a", QStringLiteral("单据号"), 120, ColumnKind::Text, FooterKind::Label, QStringLiteral("单据合计：")},
            {"n", QStringLiteral("单据类型"), 80, ColumnKind::Text, FooterKind::Count},
            {"e", QStringLiteral("开单日期"), 90, ColumnKind::Date},
            {"b", QStringLiteral("供货商名称"), 180},
            {"d", QStringLiteral("商品编号"), 80},
            {"c", QStringLiteral("商品名称"), 130},
            {"d", QStringLiteral("条形码"), 110},
            {"h", QStringLiteral("商品规格"), 80},
            {"i", QStringLiteral("采购单价"), 80, ColumnKind::Money},
            {"j", QStringLiteral("折扣"), 60, ColumnKind::Points},
            {"l", QStringLiteral("折后单价"), 80, ColumnKind::Money},
            {"m", QStringLiteral("数量"), 60, ColumnKind::Integer, FooterKind::Sum},
            {"l", QStringLiteral("总金额"), 100, ColumnKind::Money, FooterKind::Sum},
            {"h", QStringLiteral("单位"), 50},
            {"o", QStringLiteral("操作员"), 80},
        });
        grid->open(db(), QStringLiteral("select * from printrows order by id"));
    }

    // The goods list: codes, sizes, prices and limits beside a remark.
    void goodsData(int rows)
    {
        fill(rows);
        // The widths add up to 1052. The remark comes last, so a long one stretches the row at its
        // right end.
        grid->setColumns({
            {"d", QStringLiteral("商品编号"), 80, ColumnKind::Text, FooterKind::Label, QStringLiteral("合计：")},
            {"c", QStringLiteral("商品名称"), 150, ColumnKind::Text, FooterKind::Count},
            {"d", QStringLiteral("条形码"), 90},
            {"h", QStringLiteral("商品规格"), 70},
            {"h", QStringLiteral("单位"), 46},
            {"m", QStringLiteral("库存数量"), 66, ColumnKind::Integer, FooterKind::Sum},
            {"i", QStringLiteral("预设进价"), 70, ColumnKind::Money},
            {"l", QStringLiteral("预设售价"), 70, ColumnKind::Money},
            {"i", QStringLiteral("最低售价"), 70, ColumnKind::Money},
            {"k", QStringLiteral("库存上限"), 70, ColumnKind::Integer},
            {"k", QStringLiteral("库存下限"), 70, ColumnKind::Integer},
            {"g", QStringLiteral("备注"), 200},
        });
        grid->open(db(), QStringLiteral("select * from printrows order by id"));
    }

    // The stock statistics: nine columns, two sums.
    void stock(int rows)
    {
        fill(rows);
        // The widths add up to 800. The supplier's name stands in for a category, a long text in a
        // column of 90.
        grid->setColumns({
            {"d", QStringLiteral("商品编号"), 80, ColumnKind::Text, FooterKind::Label, QStringLiteral("合计：")},
            {"c", QStringLiteral("商品名称"), 140, ColumnKind::Text, FooterKind::Count},
            {"d", QStringLiteral("条形码"), 110},
            {"h", QStringLiteral("商品规格"), 80},
            {"b", QStringLiteral("商品类别"), 90},
            {"i", QStringLiteral("成本价"), 80, ColumnKind::Money},
            {"k", QStringLiteral("库存数量"), 70, ColumnKind::Integer, FooterKind::Sum},
            {"l", QStringLiteral("库存成本"), 100, ColumnKind::Money, FooterKind::Sum},
            {"h", QStringLiteral("单位"), 50},
        });
        grid->open(db(), QStringLiteral("select * from printrows order by id"));
    }

    // Incomes and expenses: moments, sums and remarks of one to three lines.
    void incomes(int rows)
    {
        fill(rows);
        // The widths add up to 810, close to the stock list, but the remark takes 230 of them and
        // sets the height of many rows.
        grid->setColumns({
            {"f", QStringLiteral("时间"), 140, ColumnKind::DateTime, FooterKind::Label, QStringLiteral("合计：")},
            {"n", QStringLiteral("收支项目"), 110, ColumnKind::Text, FooterKind::Count},
            {"o", QStringLiteral("收支类型"), 70},
            {"i", QStringLiteral("收入金额"), 90, ColumnKind::Money, FooterKind::Sum},
            {"l", QStringLiteral("支出金额"), 90, ColumnKind::Money, FooterKind::Sum},
            {"o", QStringLiteral("操作员"), 80},
            {"g", QStringLiteral("备注"), 230},
        });
        grid->open(db(), QStringLiteral("select * from printrows order by id"));
    }

protected:
    // The column numbers that are printed, in the grid's order. A position in this list is the
    // column of the printed table, so shown[c] leads from a table cell back to its grid column.
    QList<int> shownColumns() const
    {
        QList<int> out;
        for (int c = 0; c < grid->gridColumns().size(); ++c)
            if (grid->isColumnVisible(c) && !grid->isColumnHidden(c))
                out << c;
        return out;
    }

    // Every column title on every page, every row whole on one page in the
    // grid's order, the footer after the last row, nothing cut by the page's
    // edges.
    void expectWholeRows(const PrintedList &printed)
    {
        // An assertion that fails leaves this method at once, so the reading of page 0 below
        // cannot run on an empty list.
        ASSERT_FALSE(printed.pages.isEmpty());
        const QList<int> shown = shownColumns();
        QString titles;
        QString footer;
        // Titles and footer are each joined into one string in column order. A page must then draw
        // them one after another in that order, and a title used twice does no harm.
        for (int c : shown) {
            titles += squeezed(grid->gridColumns()[c].title);
            footer += squeezed(grid->footerText(c));
        }
        QStringList cut;
        QStringList beyond;
        QStringList untitled;
        for (int p = 0; p < printed.pages.size(); ++p) {
            for (const Drawn &d : printed.pages[p]) {
                if (!d.whole)
                    cut << QStringLiteral("page %1: %2").arg(p + 1).arg(d.text);
                // One pixel is allowed for rounding: in an area 2000 wide, a right edge at 2001
                // passes and one at 2002 is listed.
                if (d.ink.right() > printed.area.width() + 1)
                    beyond << QStringLiteral("page %1: %2").arg(p + 1).arg(d.text);
            }
            if (!printed.pageText(p).contains(titles))
                untitled << QString::number(p + 1);
        }
        EXPECT_TRUE(cut.isEmpty()) << cut.size() << " cut: " << cut.mid(0, 8).join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(beyond.isEmpty()) << beyond.size() << " beyond the printable width: "
                                      << beyond.mid(0, 8).join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(untitled.isEmpty()) << "column titles missing on pages "
                                        << untitled.join(QLatin1Char(' ')).toStdString();

        // The rows are followed through the pages with a position that moves forward: page is the
        // page being read, at the place in its text just after the last row found.
        int page = 0;
        qsizetype at = 0;
        QString text = printed.pageText(0);
        int lost = 0;
        // Stops after five lost rows, so that one bad page does not fill the log with the rest of
        // the list.
        for (int r = 0; r < grid->rowCount() && lost < 5; ++r) {
            QString row;
            for (int c : shown)
                row += squeezed(grid->cellText(r, c));
            qsizetype found = text.indexOf(row, at);
            // A row not found after the last one is looked for on the next page, from its start. A
            // row split between two pages is whole on neither, so it fails here.
            if (found < 0 && page + 1 < printed.pages.size()) {
                ++page;
                text = printed.pageText(page);
                found = text.indexOf(row);
            }
            if (found < 0) {
                ADD_FAILURE() << "row " << r + 1 << " is not whole on page " << page + 1 << ": " << row.toStdString();
                ++lost;
                // The old position may belong to the page before, so the next row is searched for
                // from the start of the current one.
                at = 0;
                continue;
            }
            // Moving past the row makes the next one come after it, which checks the order as well
            // as the presence.
            at = found + row.size();
        }
        // The page of the last row must be the last page. As text still holds that page, the
        // footer is expected on it too: a footer alone on a further page fails both checks.
        EXPECT_EQ(page, printed.pages.size() - 1) << "pages after the last row";
        EXPECT_GE(text.indexOf(footer, at), 0) << "footer missing after the last row: " << footer.toStdString();
    }

    // Numbers, dates, times and codes each on one line of their cell.
    void expectOneLineValues(const DBGridEh &grid, QPageLayout::Orientation orientation)
    {
        // The same sheet and margins as in printAll, so the lines counted here are those of the
        // pages checked there.
        const QPageLayout layout(QPageSize(QPageSize::A4), orientation, QMarginsF(20, 20, 20, 20),
                                 QPageLayout::Millimeter);
        TextPage page(layout.paintRectPixels(PrinterDpi).size(), PrinterDpi);
        zv::test::LaidOutGrid pages(grid, options, page, layout);
        QTextTable *table = firstTable(pages.document());
        ASSERT_NE(table, nullptr);
        // The parameter hides the fixture's grid, but shownColumns reads the fixture's. The two
        // must be the same grid, as they are when *grid is passed.
        const QList<int> shown = shownColumns();
        QStringList wrapped;
        for (int r = 0; r < table->rows(); ++r)
            for (int c = 0; c < table->columns(); ++c) {
                // Takes the first paragraph of the cell. Its layout has lines to count because
                // LaidOutGrid has laid the document out.
                const QTextBlock b = table->cellAt(r, c).firstCursorPosition().block();
                // Row 0 holds the titles, which have no kind of their own and are judged by their
                // text. Below it the column's kind decides as well: a moment such as 2017-05-30
                // 10:07:09 has a blank, so PrintsOnOneLine alone would let it wrap.
                const bool value = r > 0 && grid.gridColumns()[shown[c]].kind != ColumnKind::Text;
                if ((value || PrintsOnOneLine(b.text())) && b.layout()->lineCount() > 1)
                    wrapped << b.text();
            }
        EXPECT_TRUE(wrapped.isEmpty()) << wrapped.mid(0, 12).join(QStringLiteral(" | ")).toStdString();
    }

    GridPrintOptions options;
};

} // namespace

TEST_F(PrintedListPages, WideListsPrintWholeInEitherOrientation)
{
    const struct {
        const char *name;
        void (PrintedListPages::*fill)(int);
    } lists[] = {
        {"purchases", &PrintedListPages::purchases},
        {"goods", &PrintedListPages::goodsData},
        {"stock", &PrintedListPages::stock},
    };
    for (const auto &list : lists) {
        SCOPED_TRACE(list.name);
        // The filling methods add to the table, so without this the second list would have 120
        // rows.
        runQuery(db(), QStringLiteral("delete from printrows"));
        (this->*list.fill)(60);
        ASSERT_EQ(grid->rowCount(), 60);
        for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
            SCOPED_TRACE(orientation);
            expectWholeRows(printAll(*grid, options, orientation));
            expectOneLineValues(*grid, orientation);
        }
    }
}

TEST_F(PrintedListPages, ARowIsNeverSplitAcrossPages)
{
    // Remarks of unequal length give rows of unequal height, so the page ends fall at different
    // places in a row's cycle.
    incomes(400);
    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        SCOPED_TRACE(orientation);
        const PrintedList printed = printAll(*grid, options, orientation);
        // Nine pages or more mean at least eight page breaks where a row could be split.
        EXPECT_GT(printed.pages.size(), 8);
        expectWholeRows(printed);
    }
    expectOneLineValues(*grid, QPageLayout::Portrait);

    // Rows stretched by their remarks in a list as wide as the purchases.
    runQuery(db(), QStringLiteral("delete from printrows"));
    purchases(300);
    expectWholeRows(printAll(*grid, options, QPageLayout::Landscape));
}

// A list wider than a portrait page is printed and previewed across a landscape one.
TEST_F(PrintedListPages, AWideListTurnsThePageToLandscape)
{
    // The expected turn follows the column widths: 1380 and 1052 go across, 810 stays upright.
    const struct {
        const char *name;
        void (PrintedListPages::*fill)(int);
        QPageLayout::Orientation orientation;
    } lists[] = {
        {"purchases", &PrintedListPages::purchases, QPageLayout::Landscape},
        {"goods", &PrintedListPages::goodsData, QPageLayout::Landscape},
        {"incomes", &PrintedListPages::incomes, QPageLayout::Portrait},
    };
    QTemporaryDir dir;
    for (const auto &list : lists) {
        SCOPED_TRACE(list.name);
        runQuery(db(), QStringLiteral("delete from printrows"));
        (this->*list.fill)(20);
        {
            // The writer lives in a block of its own, so the file is closed before the next list
            // is written under the same name. It starts upright, so a landscape layout afterwards
            // comes from printGrid.
            QPdfWriter pdf(dir.filePath(QStringLiteral("list.pdf")));
            pdf.setPageSize(QPageSize(QPageSize::A4));
            printGrid(*grid, options, pdf);
            EXPECT_EQ(pdf.pageLayout().orientation(), list.orientation);
        }
        ModalScript script;
        std::optional<QPageLayout::Orientation> previewed;
        // Set up before the preview is opened, because PrintPreviewGrid does not return until the
        // dialog closes. The dialog is rejected whatever its type, so a wrong one cannot hang the
        // test; previewed then stays empty and the assertion below reports it.
        script.next([&](QDialog &dialog) {
            if (auto *preview = qobject_cast<ReportPreview *>(&dialog))
                previewed = preview->pageLayout().orientation();
            dialog.reject();
        });
        PrintPreviewGrid(*grid, options);
        ASSERT_TRUE(previewed.has_value());
        EXPECT_EQ(int(*previewed), int(list.orientation));
    }
}

} // namespace printedlistpages_test
