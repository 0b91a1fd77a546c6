#include "gridfixture.h"
#include "util/gridprint.h"
#include "util/modal.h"

#include <QDialog>
#include <QFile>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

using namespace zv;
using zv::test::GridTest;

namespace
{

QTextTable *firstTable(QTextDocument &doc)
{
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            return t;
    return nullptr;
}

int pdfPages(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return static_cast<int>(QString::fromLatin1(f.readAll()).count(page));
}

} // namespace

using GridPrint = GridTest;

TEST_F(GridPrint, TheDocumentHoldsTitleShownColumnsRowsInShownOrderAndFooters)
{
    openGoods();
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

    const qsizetype a = text.indexOf(QStringLiteral("0003"));
    const qsizetype b = text.indexOf(QStringLiteral("0012"));
    const qsizetype c = text.indexOf(QStringLiteral("a2"));
    const qsizetype d = text.indexOf(QStringLiteral("A1"));
    EXPECT_TRUE(a > 0 && a < b && b < c && c < d);
    EXPECT_TRUE(text.contains(QStringLiteral("￥12.50")));
    const qsizetype footer = text.indexOf(QStringLiteral("合计："));
    EXPECT_GT(footer, d);
    EXPECT_GT(text.indexOf(QStringLiteral("￥15.50")), footer);

    QTextTable *table = firstTable(*doc);
    ASSERT_NE(table, nullptr);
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
    o.titlePixelSize = 19;
    o.titleRule = true;
    auto doc = gridDocument(*grid, o);
    QTextCursor title(doc.get());
    title.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(title.charFormat().font().pixelSize(), 19);
    EXPECT_TRUE(title.charFormat().font().bold());
    EXPECT_TRUE(title.charFormat().fontFamilies().toStringList().contains(QStringLiteral("宋体")));
    // The line under the header stands between the title and the table.
    EXPECT_TRUE(doc->toHtml().contains(QStringLiteral("<hr")));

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
    EXPECT_EQ(table->format().width().rawValue(), 100);
    const auto widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 6);
    for (const QTextLength &w : widths)
        EXPECT_EQ(w.type(), QTextLength::PercentageLength);
    // 商品名称 (120 px) is wider than 商品编号 (70 px).
    EXPECT_GT(widths[1].rawValue(), widths[0].rawValue());

    o.fitToPageWidth = false;
    doc = gridDocument(*grid, o);
    table = firstTable(*doc);
    ASSERT_NE(table, nullptr);
    EXPECT_NE(table->format().width().type(), QTextLength::PercentageLength);
}

TEST_F(GridPrint, ManyRowsGoOntoSeveralPages)
{
    for (int i = 0; i < 300; ++i)
        runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, kcsl, sj) values (?, ?, 1, 10000)"),
                 {QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("商品 %1").arg(i)});
    openGoods();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("grid.pdf"));
    {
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
    script.next([&](QDialog &dialog) {
        title = dialog.windowTitle();
        if (auto *preview = dialog.findChild<QPrintPreviewWidget *>()) {
            preview->updatePreview();
            pages = preview->pageCount();
        }
        dialog.reject();
    });
    GridPrintOptions o;
    o.title = QStringLiteral("会员工本费一览表");
    PrintPreviewGrid(*grid, o);
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("GridPrintPreview")});
    EXPECT_EQ(title, QStringLiteral("会员工本费一览表"));
    EXPECT_EQ(pages, 1);
}
