#include "core/goods/labelsheet.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <cmath>
#include <cstring>
#include <zbar.h>
#include <zint.h>

namespace labelsheet_test
{

using namespace zv;
using namespace zbar;
using namespace zv::goods;
using zv::test::DbTest;

namespace
{

constexpr int Dpi = 600;
constexpr qreal PxPerMm = Dpi / 25.4;

// One symbol read back by zbar, a decoder independent of the encoder.
struct Decoded {
    QString type;
    QString data;
    bool gs1 = false;
};

QList<Decoded> decode(const QImage &image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const int w = gray.width();
    const int h = gray.height();
    // zbar takes the rows without padding and keeps the buffer until the image goes.
    QByteArray pixels(static_cast<qsizetype>(w) * h, '\0');
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + static_cast<qsizetype>(y) * w, gray.constScanLine(y), w);
    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t *img = zbar_image_create();
    zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(img, static_cast<unsigned>(w), static_cast<unsigned>(h));
    zbar_image_set_data(img, pixels.constData(), static_cast<unsigned long>(pixels.size()), nullptr);
    zbar_scan_image(scanner, img);
    QList<Decoded> out;
    for (const zbar_symbol_t *s = zbar_image_first_symbol(img); s; s = zbar_symbol_next(s)) {
        Decoded d;
        d.type = QString::fromLatin1(zbar_get_symbol_name(zbar_symbol_get_type(s)));
        d.data = QString::fromLatin1(zbar_symbol_get_data(s), static_cast<qsizetype>(zbar_symbol_get_data_length(s)));
        d.gs1 = (zbar_symbol_get_modifiers(s) & (1 << ZBAR_MOD_GS1)) != 0;
        out << d;
    }
    zbar_image_destroy(img);
    zbar_image_scanner_destroy(scanner);
    return out;
}

// zbar gives extended Code 39 as its plain Code 39 characters; the full-ASCII
// pairs are read back here.
QString fullAscii(const QString &raw)
{
    QString out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (i + 1 >= raw.size() || !QStringView(u"$%/+").contains(c)) {
            out += c;
            continue;
        }
        const char16_t n = raw[++i].unicode();
        switch (c.unicode()) {
        case '+':
            out += QChar(n - 'A' + 'a');
            break;
        case '$':
            out += QChar(n - 'A' + 1);
            break;
        case '/':
            out += n == 'Z' ? QChar(':') : QChar(n - 'A' + '!');
            break;
        case '%': {
            static const QString pc = QStringLiteral("\x1b\x1c\x1d\x1e\x1f;<=>?[\\]^_{|}~\x7f");
            if (n >= 'A' && n <= 'T')
                out += pc[n - 'A'];
            else
                out += n == 'U' ? QChar(0) : n == 'V' ? QChar('@') : n == 'W' ? QChar('`') : QChar(0x7f);
            break;
        }
        }
    }
    return out;
}

// A page of the sheet as a 600-dpi image, paper white.
QImage paintPage(const LabelSheet &sheet, int page)
{
    QImage image(qRound(labellayout::PageWidth * PxPerMm), qRound(labellayout::PageHeight * PxPerMm),
                 QImage::Format_Grayscale8);
    image.setDotsPerMeterX(qRound(Dpi / 0.0254));
    image.setDotsPerMeterY(qRound(Dpi / 0.0254));
    image.fill(Qt::white);
    QPainter p(&image);
    PaintLabelPage(p, sheet, page);
    return image;
}

QRect pixels(const QRectF &mm)
{
    return QRectF(mm.left() * PxPerMm, mm.top() * PxPerMm, mm.width() * PxPerMm, mm.height() * PxPerMm).toRect();
}

// The band of a label place, as pixels of the page image.
QImage band(const QImage &page, int indexOnPage)
{
    return page.copy(pixels(LabelPlaceOf(indexOnPage).band));
}

bool hasInk(const QImage &image, const QRect &r)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

// Dark and light runs along one row, from the first dark pixel to the last.
QList<int> runsAlong(const QImage &image, int y)
{
    QList<int> runs;
    int x = 0;
    const int w = image.width();
    const uchar *line = image.constScanLine(y);
    while (x < w && line[x] >= 128)
        ++x;
    int last = w - 1;
    while (last > x && line[last] >= 128)
        --last;
    while (x <= last) {
        const bool dark = line[x] < 128;
        int n = 0;
        while (x <= last && (line[x] < 128) == dark) {
            ++n;
            ++x;
        }
        runs << n;
    }
    return runs;
}

QList<int> runsOf(const QString &pattern)
{
    QList<int> runs;
    for (qsizetype i = 0; i < pattern.size();) {
        qsizetype j = i;
        while (j < pattern.size() && pattern[j] == pattern[i])
            ++j;
        runs << static_cast<int>(j - i);
        i = j;
    }
    return runs;
}

class LabelSheets : public DbTest
{
protected:
    void goods(const QString &bh, const QString &sptm, const QString &spmc, qint64 lbid = -1)
    {
        runQuery(db(), QStringLiteral("insert into kcxx (bh, sptm, spmc, lbid) values (?, ?, ?, ?)"),
                 {bh, sptm, spmc, lbid});
    }
    QStringList marked() const
    {
        QStringList out;
        QSqlQuery q = runQuery(db(), QStringLiteral("select bh from kcxx where tmselect<>0 order by bh"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    QStringList listed(const criteria::SqlText &s) const
    {
        QSqlQuery q = prepareQuery(db(), s.sql);
        for (int i = 0; i < s.binds.size(); ++i)
            q.bindValue(i, s.binds[i]);
        execQuery(q);
        QStringList out;
        while (q.next())
            out << q.value(QStringLiteral("bh")).toString();
        out.sort();
        return out;
    }
};

} // namespace

TEST_F(LabelSheets, EveryEntryPrintsTheSymbologyItNamesAndReadsBack)
{
    struct Case {
        BarcodeEntry entry;
        const char *text;
        int symbology;
        const char *zbarType;
        const char *read; // what the decoder gives back
        bool gs1;
    };
    const Case cases[] = {
        {BarcodeEntry::Code39, "AB-12.3 $/+%", BARCODE_CODE39, "CODE-39", "AB-12.3 $/+%", false},
        {BarcodeEntry::Code39Extended, "Ab-1c#", BARCODE_EXCODE39, "CODE-39", "Ab-1c#", false},
        {BarcodeEntry::Code128A, "ABC-123", BARCODE_CODE128B, "CODE-128", "ABC-123", false},
        {BarcodeEntry::Code128B, "abc-123", BARCODE_CODE128B, "CODE-128", "abc-123", false},
        {BarcodeEntry::Code128C, "12345678", BARCODE_CODE128, "CODE-128", "12345678", false},
        {BarcodeEntry::EAN128A, "(01)06901234567892", BARCODE_GS1_128, "CODE-128", "0106901234567892", true},
        {BarcodeEntry::EAN128B, "(01)06901234567892(10)ab12", BARCODE_GS1_128, "CODE-128", "010690123456789210ab12",
         true},
        {BarcodeEntry::EAN128C, "(01)06901234567892", BARCODE_GS1_128, "CODE-128", "0106901234567892", true},
        {BarcodeEntry::EAN128A, "SHOP-01", BARCODE_CODE128B, "CODE-128", "SHOP-01", false},
        {BarcodeEntry::EAN128B, "shop-01", BARCODE_CODE128B, "CODE-128", "shop-01", false},
        {BarcodeEntry::EAN128C, "6901234567892", BARCODE_CODE128, "CODE-128", "6901234567892", false},
    };
    for (const Case &c : cases) {
        const QString what = BarcodeEntryName(c.entry) + QLatin1Char(' ') + QString::fromUtf8(c.text);
        const LabelSheet sheet =
            BuildLabelSheet({{QStringLiteral("0001"), QString::fromUtf8(c.text), QStringLiteral("可口可乐")}}, c.entry,
                            LabelContent::Barcode);
        ASSERT_EQ(sheet.labels.size(), 1) << qPrintable(what) << qPrintable(sheet.refusalMessage());
        const Barcode &b = sheet.labels[0].barcode;
        EXPECT_EQ(b.symbology(), c.symbology) << qPrintable(what);

        const QImage label = band(paintPage(sheet, 0), 0);
        const QList<Decoded> read = decode(label);
        ASSERT_EQ(read.size(), 1) << qPrintable(what);
        EXPECT_EQ(read[0].type, QString::fromLatin1(c.zbarType)) << qPrintable(what);
        const QString data = c.entry == BarcodeEntry::Code39Extended ? fullAscii(read[0].data) : read[0].data;
        EXPECT_EQ(data, QString::fromUtf8(c.read).replace(QStringLiteral("(10)ab12"), QStringLiteral("10ab12")))
            << qPrintable(what);
        EXPECT_EQ(read[0].gs1, c.gs1) << qPrintable(what);

        // The bars across the middle of the symbol are libzint's modules,
        // each a whole number of device pixels wide.
        const int y = qRound((labellayout::BarcodeTop + 7) * PxPerMm);
        const QList<int> measured = runsAlong(label, y);
        const QList<int> expected = runsOf(b.modulePattern());
        ASSERT_EQ(measured.size(), expected.size()) << qPrintable(what);
        int total = 0;
        for (int r : measured)
            total += r;
        ASSERT_EQ(total % b.modules(), 0) << qPrintable(what);
        const int module = total / b.modules();
        EXPECT_GE(module, 2) << qPrintable(what);
        for (qsizetype i = 0; i < expected.size(); ++i)
            EXPECT_EQ(measured[i], expected[i] * module) << qPrintable(what) << " run " << i;
    }
}

TEST_F(LabelSheets, CodeSetCPacksDigitsInPairs)
{
    // Eight digits: start, four pairs, check, stop in set C; ten symbol characters in set B.
    const Barcode c = Barcode::encode(BarcodeEntry::Code128C, QStringLiteral("12345678"));
    const Barcode b = Barcode::encode(BarcodeEntry::Code128B, QStringLiteral("12345678"));
    EXPECT_EQ(c.modules(), 11 * 6 + 13);
    EXPECT_EQ(b.modules(), 11 * 10 + 13);
    EXPECT_EQ(c.humanReadable(), QStringLiteral("12345678"));
    EXPECT_EQ(Barcode::encode(BarcodeEntry::Code39, QStringLiteral("AB")).humanReadable(), QStringLiteral("*AB*"));
}

TEST_F(LabelSheets, PlacesFillAColumnDownwardsThenTheNext)
{
    struct Place {
        int index, page, column, row;
        QRectF band;
    };
    const Place places[] = {
        {0, 0, 0, 0, {0, 5, 70, 29}},   {1, 0, 0, 1, {0, 34, 70, 29}},     {9, 0, 0, 9, {0, 266, 70, 29}},
        {10, 0, 1, 0, {70, 5, 70, 29}}, {29, 0, 2, 9, {140, 266, 70, 29}}, {30, 1, 0, 0, {0, 5, 70, 29}},
        {61, 2, 0, 1, {0, 34, 70, 29}},
    };
    for (const Place &p : places) {
        const LabelPlace got = LabelPlaceOf(p.index);
        EXPECT_EQ(got.page, p.page) << p.index;
        EXPECT_EQ(got.column, p.column) << p.index;
        EXPECT_EQ(got.row, p.row) << p.index;
        EXPECT_EQ(got.band, p.band) << p.index;
    }
    // The last band ends inside the A4 page.
    EXPECT_LE(LabelPlaceOf(9).band.bottom(), labellayout::PageHeight);

    for (const auto &[n, pages] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{30, 1}, std::pair{31, 2}}) {
        LabelSheet sheet;
        for (int i = 0; i < n; ++i)
            sheet.labels.append({{}, Barcode::encode(BarcodeEntry::Code128B, QStringLiteral("X"))});
        EXPECT_EQ(sheet.pageCount(), pages) << n;
    }
}

TEST_F(LabelSheets, PrintedPlacesForOneMarkAFullColumnAndOneMore)
{
    for (const int n : {1, 10, 11}) {
        QList<LabelGoods> goods;
        for (int i = 1; i <= n; ++i)
            goods.append({QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')),
                          QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(i)});
        const LabelSheet sheet = BuildLabelSheet(goods, BarcodeEntry::Code128B, LabelContent::Barcode);
        ASSERT_EQ(sheet.pageCount(), 1);
        const QImage page = paintPage(sheet, 0);
        for (int place = 0; place < labellayout::PerPage; ++place) {
            const QImage b = band(page, place);
            const QList<Decoded> read = decode(b);
            if (place < n) {
                ASSERT_EQ(read.size(), 1) << n << " labels, place " << place;
                EXPECT_EQ(read[0].data, QStringLiteral("L%1").arg(place + 1, 2, 10, QLatin1Char('0')))
                    << n << " labels, place " << place;
                const QRect memo = pixels(QRectF(labellayout::MemoLeft, labellayout::MemoTop, labellayout::MemoWidth,
                                                 labellayout::MemoHeight));
                EXPECT_TRUE(hasInk(b, memo)) << "no name at place " << place;
            } else {
                EXPECT_TRUE(read.isEmpty()) << n << " labels, place " << place;
                EXPECT_FALSE(hasInk(b, b.rect())) << n << " labels, place " << place;
            }
        }
    }
}

TEST_F(LabelSheets, TheNameIsCentredUnderABarcodeAndLeftAlignedUnderANumber)
{
    const QList<LabelGoods> goods = {{QStringLiteral("0001"), QStringLiteral("6901"), QStringLiteral("可乐")}};
    const QRect memo =
        pixels(QRectF(labellayout::MemoLeft, labellayout::MemoTop, labellayout::MemoWidth, labellayout::MemoHeight));
    for (const LabelContent content : {LabelContent::Barcode, LabelContent::GoodsNumber}) {
        const QImage b = band(paintPage(BuildLabelSheet(goods, BarcodeEntry::Code128B, content), 0), 0);
        int first = -1, last = -1;
        for (int x = memo.left(); x <= memo.right(); ++x)
            if (hasInk(b, QRect(x, memo.top(), 1, memo.height()))) {
                if (first < 0)
                    first = x;
                last = x;
            }
        ASSERT_GE(first, 0);
        const int before = first - memo.left();
        const int after = memo.right() - last;
        if (content == LabelContent::Barcode)
            EXPECT_LE(std::abs(before - after), qRound(PxPerMm)) << "not centred";
        else
            EXPECT_LE(before, qRound(PxPerMm)) << "not left-aligned";
        // Nothing of the name strays out of its place.
        EXPECT_FALSE(hasInk(
            b, QRect(0, memo.bottom() + qRound(PxPerMm), b.width(), b.height() - memo.bottom() - qRound(PxPerMm))));
    }
}

TEST_F(LabelSheets, MarksUnderTwoCategoriesAreAllPrinted)
{
    runQuery(db(), QStringLiteral("insert into splb (id, pid, lb_name, pyjm) values (2, 1, '饮料', 'YL'), "
                                  "(3, 1, '零食', 'LS')"));
    goods(QStringLiteral("0001"), QStringLiteral("6901"), QStringLiteral("可乐"), 2);
    goods(QStringLiteral("0002"), QStringLiteral("6902"), QStringLiteral("雪碧"), 2);
    goods(QStringLiteral("0003"), QStringLiteral("6903"), QStringLiteral("薯片"), 3);
    goods(QStringLiteral("0004"), QStringLiteral("6904"), QStringLiteral("饼干"), 3);

    // "全选" under the first category, one mark under the second.
    SetGoodsMarks(db(), listed(LabelListStatement(2)), true);
    SetGoodsMark(db(), QStringLiteral("0004"), true);
    EXPECT_EQ(MarkedGoodsCount(db()), 3);
    QStringList numbers;
    for (const LabelGoods &g : MarkedGoods(db(), LabelContent::Barcode))
        numbers << g.bh;
    EXPECT_EQ(numbers, (QStringList{"0001", "0002", "0004"}));

    const LabelSheet sheet =
        BuildLabelSheet(MarkedGoods(db(), LabelContent::Barcode), BarcodeEntry::Code128B, LabelContent::Barcode);
    const QImage page = paintPage(sheet, 0);
    QStringList printed;
    for (int place = 0; place < 3; ++place)
        for (const Decoded &d : decode(band(page, place)))
            printed << d.data;
    EXPECT_EQ(printed, (QStringList{"6901", "6902", "6904"}));

    // "全清" under the first category leaves the other's mark.
    SetGoodsMarks(db(), listed(LabelListStatement(2)), false);
    EXPECT_EQ(marked(), QStringList{"0004"});
    ClearAllMarks(db());
    EXPECT_EQ(MarkedGoodsCount(db()), 0);
}

TEST_F(LabelSheets, TheBarcodeChoiceSkipsGoodsWithoutOne)
{
    goods(QStringLiteral("0001"), QStringLiteral("6901"), QStringLiteral("可乐"));
    goods(QStringLiteral("0002"), QString(), QStringLiteral("散装糖"));
    SetGoodsMarks(db(), {QStringLiteral("0001"), QStringLiteral("0002")}, true);

    const QList<LabelGoods> byBarcode = MarkedGoods(db(), LabelContent::Barcode);
    ASSERT_EQ(byBarcode.size(), 1);
    EXPECT_EQ(byBarcode[0].bh, QStringLiteral("0001"));

    const LabelSheet byNumber =
        BuildLabelSheet(MarkedGoods(db(), LabelContent::GoodsNumber), BarcodeEntry::Code39, LabelContent::GoodsNumber);
    ASSERT_EQ(byNumber.labels.size(), 2);
    EXPECT_EQ(byNumber.labels[1].barcode.text(), QStringLiteral("0002"));
    const QList<Decoded> read = decode(band(paintPage(byNumber, 0), 1));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].data, QStringLiteral("0002"));
}

TEST_F(LabelSheets, TextsTheSymbologyCannotCarryAreNamedAndGetNoLabel)
{
    struct Case {
        BarcodeEntry entry;
        const char *text;
        const char *reason;
    };
    const Case cases[] = {
        {BarcodeEntry::Code39, "abc", "只能含数字、大写字母、空格和 - . $ / + % 字符"},
        {BarcodeEntry::Code39, "可乐", "只能含数字、大写字母、空格和 - . $ / + % 字符"},
        {BarcodeEntry::Code39Extended, "可乐", "只能含ASCII字符"},
        {BarcodeEntry::Code128A, "abc", "不能含小写字母"},
        {BarcodeEntry::Code128B, "可乐", "只能含ASCII可打印字符"},
        {BarcodeEntry::Code128C, "12A4", "只能含数字"},
        {BarcodeEntry::EAN128C, "12A4", "只能含数字"},
        {BarcodeEntry::EAN128A, "(01)06901234567891", "应用标识符数据有误"},
        {BarcodeEntry::Code39,
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "内容太长"},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const LabelSheet sheet =
            BuildLabelSheet({{QStringLiteral("0001"), QStringLiteral("12"), QStringLiteral("好的")},
                             {QStringLiteral("0002"), text, QStringLiteral("坏的")}},
                            c.entry, LabelContent::Barcode);
        ASSERT_EQ(sheet.labels.size(), 1) << c.text;
        EXPECT_EQ(sheet.labels[0].goods.bh, QStringLiteral("0001"));
        ASSERT_EQ(sheet.refused.size(), 1) << c.text;
        const QString message = sheet.refusalMessage();
        EXPECT_TRUE(message.startsWith(
            QStringLiteral("下列商品的条码内容不能用%1打印，没有为它们生成标签：").arg(BarcodeEntryName(c.entry))))
            << qPrintable(message);
        EXPECT_TRUE(message.contains(QStringLiteral("商品〖0002〗《坏的》的“%1”").arg(text))) << qPrintable(message);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << qPrintable(message);
        EXPECT_FALSE(message.contains(QStringLiteral("0001")));
    }
    // Several refusals, one message.
    const LabelSheet sheet = BuildLabelSheet({{QStringLiteral("0001"), QStringLiteral("ab"), QStringLiteral("甲")},
                                              {QStringLiteral("0002"), QStringLiteral("cd"), QStringLiteral("乙")}},
                                             BarcodeEntry::Code39, LabelContent::Barcode);
    EXPECT_TRUE(sheet.labels.isEmpty());
    EXPECT_EQ(sheet.refusalMessage().split(QLatin1Char('\n')).size(), 3);
    EXPECT_EQ(BuildLabelSheet({}, BarcodeEntry::Code39, LabelContent::Barcode).refusalMessage(), QString());
}

TEST_F(LabelSheets, TheListAndItsSearch)
{
    goods(QStringLiteral("A%1"), QStringLiteral("6901"), QStringLiteral("可乐"), 2);
    goods(QStringLiteral("AB1"), QStringLiteral("6902"), QStringLiteral("雪_碧"), 2);
    goods(QStringLiteral("C1"), QString(), QStringLiteral("雪花"), 3);
    EXPECT_EQ(listed(LabelListStatement()), (QStringList{"A%1", "AB1", "C1"}));
    EXPECT_EQ(listed(LabelListStatement(3)), QStringList{"C1"});
    EXPECT_EQ(listed(LabelSearchStatement(QString())), (QStringList{"A%1", "AB1", "C1"}));
    EXPECT_EQ(listed(LabelSearchStatement(QStringLiteral(" % "))), QStringList{"A%1"});
    EXPECT_EQ(listed(LabelSearchStatement(QStringLiteral("雪_"))), QStringList{"AB1"});
    EXPECT_EQ(listed(LabelSearchStatement(QStringLiteral("690"))), (QStringList{"A%1", "AB1"}));
}

// The bars land where the symbol's modules say, every bar edge on a pixel
// edge: painted as one shape they cover exactly the pixels that one fill per
// bar would, on a page and on a print preview alike.
TEST(BarcodeBars, CoverExactlyTheModulesOfTheSymbol)
{
    const struct {
        BarcodeEntry entry;
        const char *text;
        qreal module; // device pixels per module
        QPointF at;
    } cases[] = {
        {BarcodeEntry::Code128B, "6901234567892", 12.5, {30.4, 20.6}},
        {BarcodeEntry::Code39, "ABC-123", 3, {7, 5}},
        {BarcodeEntry::Code128C, "12345678", 1, {0.5, 0.5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const Barcode code = Barcode::encode(c.entry, QString::fromLatin1(c.text));
        const QRectF area(c.at, QSizeF(code.modules() * c.module + 40, 60));
        QImage painted(static_cast<int>(area.right()) + 10, static_cast<int>(area.bottom()) + 10, QImage::Format_RGB32);
        painted.fill(Qt::white);
        QRectF drawn;
        {
            QPainter p(&painted);
            drawn = code.paint(p, area, c.module, 0);
        }
        // The same bars filled one by one from the module pattern.
        QImage expected(painted.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter p(&expected);
            const qreal module = std::floor(c.module);
            const QString pattern = code.modulePattern();
            for (int i = 0; i < pattern.size(); ++i)
                if (pattern[i] == QLatin1Char('1'))
                    p.fillRect(QRectF(drawn.left() + i * module, drawn.top(), module, std::round(area.height())),
                               Qt::black);
        }
        EXPECT_EQ(painted, expected);
    }
}

} // namespace labelsheet_test
