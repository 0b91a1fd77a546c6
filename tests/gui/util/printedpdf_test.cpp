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
#include "gui/util/turnwatch.h"
#include "programend.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDirIterator>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRawFont>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cstdio>
#include <functional>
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
    EXPECT_EQ(PrintFamilies({family}).first(), family + QStringLiteral(" Zelvan Print"));
    ASSERT_TRUE(AwaitPrintCopies());
    const QString copy = PrintCopyOf(family);
    ASSERT_FALSE(copy.isEmpty()) << "no print copy of " << family.toStdString();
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

// ---- the copies kept between runs ----

namespace
{

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QRawFont rawFace(bool bold)
{
    QFont font(QFontInfo(QFont()).family());
    font.setBold(bold);
    return QRawFont::fromFont(font);
}

} // namespace

TEST(PrintFont, AKeptCopyIsTakenAsItIsAndAMissingStaleOrDamagedOneIsMadeAnew)
{
    const QRawFont regular = rawFace(false);
    const QRawFont bold = rawFace(true);
    ASSERT_TRUE(regular.isValid() && bold.isValid());
    ASSERT_NE(regular.weight(), bold.weight()) << "the font has no bold face";
    const QString family = QStringLiteral("Kept Test Copy");
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("cache/printfont"));

    // Made where there is none, and kept whole.
    const printfont::KeptCopy made = printfont::CachedCopy(regular, family, folder);
    ASSERT_FALSE(made.file.isEmpty());
    EXPECT_TRUE(made.data.isEmpty()) << "held in memory as well";
    EXPECT_TRUE(made.file.startsWith(folder));
    const QByteArray whole = contentOf(made.file);
    const QByteArray stamp = printfont::StampOf(regular, family);
    EXPECT_EQ(printfont::StampOfFile(made.file), stamp);
    EXPECT_NE(printfont::StampOf(bold, family), stamp);
    EXPECT_NE(printfont::StampOf(regular, QStringLiteral("Another Copy")), stamp);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(made.file).fileName()})
        << "a file left beside the copy";

    // Taken as it is on a later run: not written again.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
    {
        QFile f(made.file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(printfont::CachedCopy(regular, family, folder).file, made.file);
    EXPECT_EQ(QFileInfo(made.file).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());

    struct Case {
        const char *what;
        std::function<QByteArray()> kept; // what the file holds instead
    };
    const QList<Case> cases = {
        {"a byte changed in the middle",
         [&] {
             QByteArray b = whole;
             b[b.size() / 2] = char(b[b.size() / 2] ^ 0x20);
             return b;
         }},
        {"cut short", [&] { return whole.left(whole.size() / 3 * 2); }},
        {"a few bytes", [&] { return QByteArray("OTTO"); }},
        {"empty", [&] { return QByteArray(); }},
        {"of another face", [&] { return printfont::PrintCopy(bold, family, printfont::StampOf(bold, family)); }},
        {"of the same face made otherwise", [&] { return printfont::PrintCopy(regular, family, "print copy 0 1234"); }},
        {"without a stamp", [&] { return printfont::PrintCopy(regular, family); }},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(writeFile(made.file, c.kept())) << c.what;
        const printfont::KeptCopy again = printfont::CachedCopy(regular, family, folder);
        EXPECT_EQ(again.file, made.file) << c.what;
        EXPECT_TRUE(contentOf(made.file) == whole) << c.what << ": not made anew";
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1) << c.what;
    }

    // Where no file can be kept, the copy is held in memory.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("a file")), "x"));
    const printfont::KeptCopy held = printfont::CachedCopy(regular, family, dir.filePath(QStringLiteral("a file/sub")));
    EXPECT_TRUE(held.file.isEmpty());
    EXPECT_TRUE(held.data == whole);
}

// ---- the first print of a run ----

namespace
{

constexpr const char *RunVariable = "ZV_PRINT_FONT_RUN";
// The most of its own CPU the window thread spends in one turn.
constexpr double TurnBoundMs = 50;
// The sanitizer build runs each instruction several times over: its turns
// tell nothing of the program's, so there the bound is not held to them.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool TurnsOfTheProgram = false;
#else
constexpr bool TurnsOfTheProgram = true;
#endif

// Runs this program's test of a run of its own, in a cache folder of the test's; what it printed.
QString runOfItsOwn(const QString &test, const QString &what, const QString &cache)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(RunVariable), what);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    if (!child.waitForStarted(10000) || !child.waitForFinished(5 * 60 * 1000))
        return QStringLiteral("did not run");
    const QString out = QString::fromUtf8(child.readAll());
    // Passed, and not skipped or left out by the filter.
    if (child.exitCode() != 0 || !out.contains(QStringLiteral("[  PASSED  ] 1 test")))
        return QStringLiteral("failed:\n") + out;
    // What the run measured, in the log.
    for (const QString &line : out.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("the window thread")))
            std::printf("%s: %s\n", qPrintable(what), qPrintable(line));
    return out;
}

// The copies kept in a cache folder, by file name.
QMap<QString, QByteArray> keptCopies(const QString &cache)
{
    QMap<QString, QByteArray> kept;
    QDirIterator it(cache, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        kept.insert(QFileInfo(path).fileName(), printfont::StampOfFile(path));
    }
    return kept;
}

// The window thread's turns, as the program's application counts them:
// from the loop's waking to its next wait, the action's own code as one.
class WindowTurns
{
public:
    WindowTurns()
    {
        QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
        m_blocking = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [] { TurnWatch::blocking(); });
        m_awake = QObject::connect(d, &QAbstractEventDispatcher::awake, [] { TurnWatch::awake(); });
        TurnWatch::reset();
    }
    ~WindowTurns()
    {
        QObject::disconnect(m_blocking);
        QObject::disconnect(m_awake);
    }
    WindowTurns(const WindowTurns &) = delete;
    WindowTurns &operator=(const WindowTurns &) = delete;

private:
    QMetaObject::Connection m_blocking;
    QMetaObject::Connection m_awake;
};

// The threads there before a run's test started.
QStringList &threadsBefore()
{
    static QStringList threads;
    return threads;
}

const char *const LeftMark = "threads left at the end:";

void reportThreadsLeft()
{
    QStringList left;
    for (const QString &t : test::processThreads())
        if (!threadsBefore().contains(t))
            left << t;
    std::printf("%s[%s]\n", LeftMark, qPrintable(left.join(QStringLiteral("; "))));
    std::fflush(stdout);
}

} // namespace

TEST(PrintFontRun, TheFirstPrintOfARunNeverHoldsTheWindowThread)
{
    QTemporaryDir cache;
    const QString test = QStringLiteral("PrintFontRunChild.PrintsAList");
    // The first run makes the copies and keeps them.
    const QString first = runOfItsOwn(test, QStringLiteral("print"), cache.path());
    ASSERT_FALSE(first.startsWith(QStringLiteral("failed")) || first == QStringLiteral("did not run"))
        << first.toStdString();
    const QMap<QString, QByteArray> kept = keptCopies(cache.path());
    ASSERT_EQ(kept.size(), 2) << first.toStdString(); // regular and bold
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString() << " is not a whole copy";

    // A later run takes them as they are.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
    QDirIterator it(cache.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const QString later = runOfItsOwn(test, QStringLiteral("print"), cache.path());
    ASSERT_FALSE(later.startsWith(QStringLiteral("failed")) || later == QStringLiteral("did not run"))
        << later.toStdString();
    EXPECT_EQ(keptCopies(cache.path()), kept);
    QDirIterator again(cache.path(), QDir::Files, QDirIterator::Subdirectories);
    while (again.hasNext())
        EXPECT_EQ(QFileInfo(again.next()).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch())
            << "a kept copy was written again";
}

TEST(PrintFontRun, APreviewClosedWhileTheCopiesAreMadeAndARunEndingMeanwhileHoldNothing)
{
    for (const char *what : {"close", "end"}) {
        QTemporaryDir cache;
        const QString out =
            runOfItsOwn(QStringLiteral("PrintFontRunChild.PrintsAList"), QString::fromLatin1(what), cache.path());
        ASSERT_FALSE(out.startsWith(QStringLiteral("failed")) || out == QStringLiteral("did not run"))
            << what << ": " << out.toStdString();
        const qsizetype at = out.indexOf(QString::fromLatin1(LeftMark));
        ASSERT_GE(at, 0) << out.toStdString();
        EXPECT_EQ(out.mid(at).section(QLatin1Char('\n'), 0, 0).toStdString(), std::string(LeftMark) + "[]") << what;
        // The copies made before the end, each whole; no half of one.
        const QMap<QString, QByteArray> kept = keptCopies(cache.path());
        for (auto k = kept.cbegin(); k != kept.cend(); ++k)
            EXPECT_FALSE(k.value().isEmpty()) << what << ": " << k.key().toStdString() << " is not a whole copy";
    }
}

using PrintFontRunChild = test::GridTest;

// A run of its own: the first print preview of a list, printed to a PDF, or
// closed at once, or the run ended as soon as the print is asked for.
TEST_F(PrintFontRunChild, PrintsAList)
{
    const QString what = qEnvironmentVariable(RunVariable);
    if (what.isEmpty())
        GTEST_SKIP() << "started by PrintFontRun only";
    threadsBefore() = test::processThreads();
    test::atLeakCheck(reportThreadsLeft);
    ASSERT_TRUE(PrintCopyOf(QFontInfo(QFont()).family()).isEmpty()) << "a print before this one";
    runQuery(db(), QStringLiteral("update kcxx set spmc = ?, bh = ? where bh = '0012'"),
             {QStringLiteral("小米 250ml"), QStringLiteral("XF202601100017")});
    openGoods();
    GridPrintOptions options;
    options.title = QStringLiteral("商品资料一览表");
    if (what == QLatin1String("end")) {
        GridReport(*grid, options);
        return;
    }

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.pdf"));
    // The printer the print dialog would have made before the print.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    bool printed = false;
    ModalScript script;
    script.next([&](QDialog &d) {
        if (what == QLatin1String("print"))
            printed = static_cast<ReportPreview &>(d).printTo(printer);
        else
            d.reject();
    });
    // The window thread's first dialog of a run sets up the style, icons and
    // fonts that dialogs show, tens of milliseconds of its CPU in a program
    // that has shown nothing yet. The program's windows have done that
    // before its first print; here a print preview of Qt's own, which prints
    // in no copy, does it.
    {
        QPrinter printer;
        QPrintPreviewDialog before(&printer);
        before.show();
        QApplication::processEvents();
    }
    TurnFigures turns;
    {
        const WindowTurns watch;
        {
            const TurnWatch::Counting counting;
            PrintPreviewGrid(*grid, options);
        }
        turns = TurnWatch::take();
    }
    std::printf("the window thread's worst turn: %.1f ms of CPU in %.1f ms, %.1f of them waiting for a core (%s)\n",
                turns.worstCpuMs, turns.wallOfWorstMs, turns.waitOfWorstMs, turns.worstWhat.c_str());
    if (TurnsOfTheProgram) {
        EXPECT_LT(turns.worstCpuMs, TurnBoundMs) << turns.worstWhat;
    }
    if (what != QLatin1String("print"))
        return;
    ASSERT_TRUE(printed);
    const QString text = pdfText(file);
    for (const char *t : {"商品资料一览表", "小米 250ml", "XF202601100017", "售价", "合计："})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << " in\n" << text.toStdString();
}

} // namespace printedpdf_test
