#include "core/goods/barcode.h"

#include "core/util/systemlibrary.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QRegularExpression>
#include <cmath>
#include <memory>
#include <optional>
#include <zint.h>

namespace zv::goods
{
namespace
{

// The barcode library, loaded the first time a barcode is made.
struct ZintLibrary {
    decltype(&::ZBarcode_Create) create = nullptr;
    decltype(&::ZBarcode_Delete) destroy = nullptr;
    decltype(&::ZBarcode_Encode_and_Buffer_Vector) encode = nullptr;
};

const ZintLibrary &zint()
{
    static const LoadedFunctions<ZintLibrary> loaded =
        LoadFunctions<ZintLibrary>(ZV_ZINT_SONAME, [](SystemLibrary &lib, ZintLibrary &z) {
            lib.resolve(z.create, "ZBarcode_Create");
            lib.resolve(z.destroy, "ZBarcode_Delete");
            lib.resolve(z.encode, "ZBarcode_Encode_and_Buffer_Vector");
        });
    if (!loaded.functions)
        throw BarcodeError(QStringLiteral("条码库不可用（%1）").arg(loaded.problem));
    return *loaded.functions;
}

struct SymbolDeleter {
    void operator()(zint_symbol *s) const { zint().destroy(s); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// The characters a symbology takes, and how the refusal names them.
enum class CharacterSet { Code39, Ascii, Code128A, Code128B, Digits };

bool carries(CharacterSet set, QChar c)
{
    const char16_t u = c.unicode();
    switch (set) {
    case CharacterSet::Code39:
        return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || QStringView(u"-. $/+%").contains(c);
    case CharacterSet::Ascii:
        return u < 128;
    case CharacterSet::Code128A:
        return u < 96;
    case CharacterSet::Code128B:
        return u >= 32 && u < 128;
    case CharacterSet::Digits:
        return u >= '0' && u <= '9';
    }
    return false;
}

QString setRule(CharacterSet set)
{
    switch (set) {
    case CharacterSet::Code39:
        return QStringLiteral("只能含数字、大写字母、空格和 - . $ / + % 字符");
    case CharacterSet::Ascii:
        return QStringLiteral("只能含ASCII字符，不能含汉字");
    case CharacterSet::Code128A:
        return QStringLiteral("只能含数字、大写字母、标点和控制字符，不能含小写字母或汉字");
    case CharacterSet::Code128B:
        return QStringLiteral("只能含ASCII可打印字符，不能含汉字");
    case CharacterSet::Digits:
        return QStringLiteral("只能含数字");
    }
    return {};
}

// Written with application identifiers: "(01)06901234567892(10)AB12".
bool hasApplicationIdentifiers(const QString &text)
{
    static const QRegularExpression ai(QStringLiteral("^\\(\\d{2,4}\\)"));
    return ai.match(text).hasMatch();
}

} // namespace

const QStringList &BarcodeEntryNames()
{
    static const QStringList names = {
        QStringLiteral("bcCode39"),      QStringLiteral("bcCode128A"),       QStringLiteral("bcCode128B"),
        QStringLiteral("bcCode128C"),    QStringLiteral("bcCode39Extended"), QStringLiteral("bcCodeEAN128A"),
        QStringLiteral("bcCodeEAN128B"), QStringLiteral("bcCodeEAN128C"),
    };
    return names;
}

QString BarcodeEntryName(BarcodeEntry entry)
{
    return BarcodeEntryNames().value(static_cast<int>(entry));
}

Barcode Barcode::encode(BarcodeEntry entry, const QString &text)
{
    if (text.isEmpty())
        throw BarcodeError(QStringLiteral("条码内容为空"));

    int symbology = BARCODE_CODE128;
    bool gs1 = false;
    CharacterSet set = CharacterSet::Code128B;
    switch (entry) {
    case BarcodeEntry::Code39:
        symbology = BARCODE_CODE39;
        set = CharacterSet::Code39;
        break;
    case BarcodeEntry::Code39Extended:
        symbology = BARCODE_EXCODE39;
        set = CharacterSet::Ascii;
        break;
    case BarcodeEntry::EAN128A:
    case BarcodeEntry::EAN128B:
    case BarcodeEntry::EAN128C:
        if (hasApplicationIdentifiers(text)) {
            symbology = BARCODE_GS1_128;
            gs1 = true;
            break;
        }
        [[fallthrough]];
    case BarcodeEntry::Code128A:
    case BarcodeEntry::Code128B:
    case BarcodeEntry::Code128C: {
        const bool a = entry == BarcodeEntry::Code128A || entry == BarcodeEntry::EAN128A;
        const bool c = entry == BarcodeEntry::Code128C || entry == BarcodeEntry::EAN128C;
        set = a ? CharacterSet::Code128A : c ? CharacterSet::Digits : CharacterSet::Code128B;
        // libzint picks the code sets itself; its "no set C" variant keeps A
        // and B texts one character per symbol character, while a text of
        // digits alone starts in set C under the automatic choice.
        symbology = c ? BARCODE_CODE128 : BARCODE_CODE128B;
        break;
    }
    }

    if (!gs1)
        for (const QChar ch : text)
            if (!carries(set, ch))
                throw BarcodeError(setRule(set));

    Symbol s(zint().create());
    if (!s)
        throw BarcodeError(QStringLiteral("条码库不可用"));
    s->symbology = symbology;
    s->show_hrt = 1;
    s->option_2 = 0; // Code 39 without check character
    QByteArray data;
    if (gs1) {
        s->input_mode = GS1_MODE | GS1PARENS_MODE;
        // A wrong check digit or a malformed element is refused, not printed.
        s->warn_level = WARN_FAIL_ALL;
        data = text.toUtf8();
    } else {
        s->input_mode = DATA_MODE;
        data = text.toLatin1();
    }
    const int rc = zint().encode(s.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                 static_cast<int>(data.size()), 0);
    if (rc >= ZINT_ERROR || !s->vector || s->width <= 0) {
        if (rc == ZINT_ERROR_TOO_LONG)
            throw BarcodeError(QStringLiteral("内容太长"));
        const QString detail = QString::fromLatin1(s->errtxt);
        throw BarcodeError(gs1 ? QStringLiteral("应用标识符数据有误（%1）").arg(detail)
                               : QStringLiteral("不能编码（%1）").arg(detail));
    }

    Barcode b;
    b.m_text = text;
    b.m_symbology = symbology;
    b.m_modules = s->width;
    b.m_pattern.reserve(s->width);
    for (int i = 0; i < s->width; ++i)
        b.m_pattern += ((s->encoded_data[0][i >> 3] >> (i & 7)) & 1) ? QLatin1Char('1') : QLatin1Char('0');
    // The vector output is in its own units; without quiet zones or borders
    // the symbol's width is exactly its modules.
    const qreal unit = s->vector->width / s->width;
    for (const zint_vector_rect *r = s->vector->rectangles; r; r = r->next)
        if (r->colour == -1)
            b.m_bars.append({r->x / unit, r->width / unit});
    if (const zint_vector_string *t = s->vector->strings) {
        b.m_hrt = QString::fromUtf8(reinterpret_cast<const char *>(t->text), t->length);
        b.m_hrtCentre = t->x / unit;
    }
    return b;
}

QRectF Barcode::paint(QPainter &painter, const QRectF &area, qreal preferredModule, qreal textHeight) const
{
    if (m_modules <= 0)
        return {};
    qreal module = std::min(preferredModule, area.width() / m_modules);
    qreal left = area.left();
    if (module >= 1) {
        // Whole device pixels per module: every bar edge on a pixel edge.
        module = std::floor(module);
        left = std::round(left);
    }
    const qreal gap = textHeight > 0 ? textHeight * 0.15 : 0;
    const qreal barHeight = std::max<qreal>(area.height() - textHeight - gap, 1);
    const qreal top = std::round(area.top());

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // All bars as one shape: a print preview records every call of a page,
    // and one fill per bar made hundreds of records (and state changes) per
    // label. The outline runs up and down each bar and along the bars' foot
    // from one to the next; filled odd-even, it covers the bars alone.
    const qreal bottom = top + std::round(barHeight);
    QPolygonF outline;
    outline.reserve(m_bars.size() * 4);
    for (const Bar &bar : m_bars) {
        const qreal from = left + bar.start * module;
        const qreal to = from + bar.width * module;
        outline << QPointF(from, bottom) << QPointF(from, top) << QPointF(to, top) << QPointF(to, bottom);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(outline, Qt::OddEvenFill);

    if (textHeight > 0 && !m_hrt.isEmpty()) {
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        QFont font = painter.font();
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(textHeight * 0.85))));
        painter.setFont(font);
        painter.setPen(Qt::black);
        const qreal centre = left + m_hrtCentre * module;
        const qreal width = std::max<qreal>(m_modules * module, QFontMetricsF(font).horizontalAdvance(m_hrt) + 2);
        painter.drawText(QRectF(centre - width / 2, top + barHeight + gap, width, textHeight),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, m_hrt);
    }
    painter.restore();
    return QRectF(left, top, m_modules * module, area.height());
}

} // namespace zv::goods
