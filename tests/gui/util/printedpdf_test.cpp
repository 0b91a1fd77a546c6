// A printed form or list saved as a PDF reads back as the text printed, as a
// PDF viewer's search and pdftotext read it, and carries its report's title
// and the program's name.
#include "core/goods/labelsheet.h"
#include "core/util/printfont.h"
#include "core/util/texts.h"
#include "gridfixture.h"
#include "gui/util/gridprint.h"
#include "gui/util/modal.h"
#include "gui/util/report.h"
#include "gui/util/reportpreview.h"

#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRawFont>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace printedpdf_test
{

using namespace zv;

namespace
{

// What a poppler tool says of a file; empty when it cannot run.
QString poppler(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return {};
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString &file)
{
    return poppler(QStringLiteral("pdftotext"),
                   {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
}

// A value of pdfinfo's, such as Title or Creator.
QString pdfInfo(const QString &file, const QString &key)
{
    const QString info = poppler(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file});
    for (const QString &line : info.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

// Texts whose glyphs a CJK font shares with a radical or a rarer character,
// or puts in by its OpenType substitutions: digits after Latin letters,
// ligatures, the quotes of a Chinese locale.
const QStringList Texts = {
    QStringLiteral("金额"),           QStringLiteral("日期"),     QStringLiteral("小米"),
    QStringLiteral("胶水"),           QStringLiteral("长青"),     QStringLiteral("XF202601100017"),
    QStringLiteral("RK202612130001"), QStringLiteral("250ml"),    QStringLiteral("Coffee"),
    QStringLiteral("office"),         QStringLiteral("\"Wifi\""), QStringLiteral("￥1234.50"),
    QStringLiteral("（赠品）～"),
};

const QString Form =
    QStringLiteral("<html><body><p align=\"center\" style=\"font-size:18pt; font-weight:bold\">会员消费单 金额</p>"
                   "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
                   "<thead><tr><th>商品名称</th><th>单号</th></tr></thead>"
                   "<tr id=\"Band_lines\"><td>[spmc]</td><td><b>[djh]</b></td></tr></table></body></html>");

// Prints a preview's pages to a PDF as its print button does, once the printer is chosen.
bool printPreviewTo(QDialog &dialog, const QString &file)
{
    auto &preview = static_cast<ReportPreview &>(dialog);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return preview.printTo(printer);
}

} // namespace

TEST(PrintedPdf, AFormReadsBackAsTheTextPrintedWithItsTitleAndTheProgramsName)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "poppler-utils is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("form.pdf"));
    ReportTemplate form = ReportTemplate::fromHtml(Form);
    QList<QMap<QString, QString>> lines;
    for (const QString &text : Texts)
        lines.append({{QStringLiteral("spmc"), text}, {QStringLiteral("djh"), text}});
    form.setLines(QStringLiteral("Band_lines"), lines);
    bool printed = false;
    ModalScript script;
    script.next([&](QDialog &d) { printed = printPreviewTo(d, file); });
    form.preview(nullptr, QStringLiteral("会员消费单"));
    ASSERT_TRUE(printed);

    const QString text = pdfText(file);
    EXPECT_TRUE(text.startsWith(QStringLiteral("会员消费单 金额\n"))) << text.toStdString();
    // Each line's two cells, the second in bold.
    const QString table = text.mid(text.indexOf(QStringLiteral("单号")));
    for (const QString &t : Texts)
        EXPECT_EQ(table.count(t), 2) << t.toStdString() << " in\n" << text.toStdString();
    EXPECT_EQ(pdfInfo(file, QStringLiteral("Title")), QStringLiteral("会员消费单"));
    EXPECT_EQ(pdfInfo(file, QStringLiteral("Creator")), texts::AppTitle);
}

using PrintedPdfList = test::GridTest;

TEST_F(PrintedPdfList, AListReadsBackAsTheTextPrinted)
{
    runQuery(db(), QStringLiteral("update kcxx set spmc = ?, bh = ? where bh = '0012'"),
             {QStringLiteral("小米 250ml"), QStringLiteral("XF202601100017")});
    runQuery(db(), QStringLiteral("update kcxx set bh = ? where bh = 'A1'"), {QStringLiteral("RK202612130001")});
    openGoods();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.pdf"));
    bool printed = false;
    ModalScript script;
    script.next([&](QDialog &d) { printed = printPreviewTo(d, file); });
    GridPrintOptions options;
    options.title = QStringLiteral("商品资料一览表");
    options.titleFont = QStringLiteral("宋体");
    options.bodyFont = QStringLiteral("宋体");
    PrintPreviewGrid(*grid, options);
    ASSERT_TRUE(printed);

    const QString text = pdfText(file);
    for (const char *t : {"商品资料一览表", "小米 250ml", "XF202601100017", "RK202612130001", "售价", "最近进货",
                          "2024-01-05", "￥12.50", "合计："})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << " in\n" << text.toStdString();
    EXPECT_EQ(pdfInfo(file, QStringLiteral("Title")), QStringLiteral("商品资料一览表"));
}

TEST(PrintedPdf, ALabelSheetReadsBackAsTheTextPrinted)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "poppler-utils is not installed";
    const goods::LabelSheet sheet =
        goods::BuildLabelSheet({{QStringLiteral("XF2026"), QString(), QStringLiteral("小米 250ml")},
                                {QStringLiteral("RK01"), QString(), QStringLiteral("胶水（长青）")}},
                               goods::BarcodeEntry::Code128B, goods::LabelContent::GoodsNumber);
    ASSERT_EQ(sheet.labels.size(), 2);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("labels.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setFullPage(true);
        QPainter painter(&printer);
        goods::PaintLabelPage(painter, sheet, 0);
    }
    const QString text = pdfText(file);
    for (const char *t : {"小米 250ml", "胶水（长青）", "XF2026", "RK01"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << " in\n" << text.toStdString();
}

// ---- the print copy of a font ----

TEST(PrintFont, TheCopyLeavesOutTheCodePointsThatShadowTheCharacterMeant)
{
    struct Case {
        const char *what;
        QList<char32_t> sharing; // code points that name one glyph
        QList<char32_t> left;    // those the copy leaves out
    };
    const QList<Case> cases = {
        {"Kangxi radical", {0x2FA6, 0x91D1}, {0x2FA6}},
        {"radicals supplement", {0x2ED3, 0x957F}, {0x2ED3}},
        {"two radicals and the ideograph", {0x2E90, 0x2F2A, 0x5C22}, {0x2E90, 0x2F2A}},
        {"rare ideograph before a common one", {0x3B35, 0x80F6}, {0x3B35}},
        {"canonical variant", {0x2329, 0x3008}, {0x2329}},
        {"general punctuation before the code page's", {0x2003, 0x3000}, {0x2003}},
        {"outside the code page", {0x301C, 0xFF5E}, {0x301C}},
        {"the lowest is meant", {0x20, 0xA0}, {}},
        {"compatibility ideograph after", {0x4E0D, 0xF967}, {}},
        {"a glyph of its own", {0x91D1}, {}},
    };
    for (const Case &c : cases) {
        printfont::CharacterMap map = {{0x41, 36}, {0x42, 37}};
        for (const char32_t cp : c.sharing)
            map[cp] = 500;
        const std::set<char32_t> left = printfont::ShadowingCodePoints(map);
        EXPECT_EQ(left, std::set<char32_t>(c.left.cbegin(), c.left.cend())) << c.what;
    }
}

TEST(PrintFont, TheCharacterMapIsWrittenAsItIsRead)
{
    printfont::CharacterMap map;
    for (char32_t c = 0x20; c < 0x7F; ++c)
        map[c] = c - 29; // one run
    for (char32_t c = 0x4E00; c < 0x4E40; ++c)
        map[c] = 1000 + (c * 7919) % 500; // glyphs in no order
    map[0x3000] = 2;
    map[0x3001] = 9;
    map[0x3002] = 3; // short runs side by side
    map[0xFF5E] = 60000;
    map[0x20000] = 700; // beyond the Basic Multilingual Plane
    map[0x20001] = 701;
    const QByteArray cmap = printfont::WriteCharacterMap(map);
    EXPECT_EQ(printfont::ReadCharacterMap(cmap), map);

    // The subtable of the Basic Multilingual Plane alone (the first of the two).
    QByteArray basic = cmap;
    basic[2] = 0;
    basic[3] = 1;
    printfont::CharacterMap bmp = map;
    bmp.erase(0x20000);
    bmp.erase(0x20001);
    EXPECT_EQ(printfont::ReadCharacterMap(basic), bmp);
}

TEST(PrintFont, TheCopyDrawsAPageAsTheInstalledFontDoes)
{
    const QString family = QFontInfo(QFont()).family();
    const QString copy = PrintFamily(family);
    ASSERT_NE(copy, family) << "no print copy of " << family.toStdString();
    // Its bold too.
    QFont bold(copy);
    bold.setBold(true);
    EXPECT_GE(QRawFont::fromFont(bold).weight(), QFont::Bold);
    EXPECT_EQ(QRawFont::fromFont(bold).familyName(), copy);

    const auto draw = [](const QString &f, bool strong, const QString &text) {
        QImage image(1200, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        QFont font(f);
        font.setPixelSize(40);
        font.setBold(strong);
        p.setFont(font);
        p.drawText(QPointF(10, 60), text);
        return image;
    };
    for (const bool strong : {false, true}) {
        for (const char *text : {"会员消费单 金额：（小米）", "AVAWAY To Wa", "12.50", "日期 2026-01-10 ￥1,234.50"})
            EXPECT_TRUE(draw(copy, strong, QString::fromUtf8(text)) == draw(family, strong, QString::fromUtf8(text)))
                << text << (strong ? " bold" : "");
        // The digits of a code take their usual glyph, of the same width.
        QFont font(family);
        font.setBold(strong);
        QFont copied = font;
        copied.setFamily(copy);
        for (const char *text : {"XF202601100017", "RK2026 250ml"})
            EXPECT_EQ(QFontMetricsF(copied).horizontalAdvance(QString::fromLatin1(text)),
                      QFontMetricsF(font).horizontalAdvance(QString::fromLatin1(text)))
                << text;
    }
}

} // namespace printedpdf_test
