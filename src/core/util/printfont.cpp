#include "core/util/printfont.h"

#include "core/util/gbk.h"
#include "core/util/logging.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWaitCondition>
#include <QtEndian>

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

namespace zv
{
namespace printfont
{
namespace
{

quint16 u16(const QByteArray &data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        return 0;
    return qFromBigEndian<quint16>(data.constData() + at);
}

quint32 u32(const QByteArray &data, qsizetype at)
{
    if (at < 0 || at + 4 > data.size())
        return 0;
    return qFromBigEndian<quint32>(data.constData() + at);
}

void put16(QByteArray &out, quint32 value)
{
    const char bytes[2] = {char(value >> 8), char(value)};
    out.append(bytes, 2);
}

void put32(QByteArray &out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

void set16(QByteArray &out, qsizetype at, quint32 value)
{
    out[at] = char(value >> 8);
    out[at + 1] = char(value);
}

void set32(QByteArray &out, qsizetype at, quint32 value)
{
    qToBigEndian<quint32>(value, out.data() + at);
}

CharacterMap readFormat12(const QByteArray &cmap, qsizetype at)
{
    CharacterMap map;
    const quint32 groups = u32(cmap, at + 12);
    for (quint32 g = 0; g < groups; ++g) {
        const qsizetype group = at + 16 + qsizetype(g) * 12;
        if (group + 12 > cmap.size())
            break;
        const quint32 first = u32(cmap, group);
        const quint32 last = std::min<quint32>(u32(cmap, group + 4), 0x10FFFF);
        const quint32 glyph = u32(cmap, group + 8);
        for (quint32 c = first; c <= last && c >= first; ++c)
            if (glyph + (c - first) != 0)
                map[c] = glyph + (c - first);
    }
    return map;
}

CharacterMap readFormat4(const QByteArray &cmap, qsizetype at)
{
    CharacterMap map;
    const int segments = u16(cmap, at + 6) / 2;
    const qsizetype ends = at + 14;
    const qsizetype starts = ends + 2 * segments + 2;
    const qsizetype deltas = starts + 2 * segments;
    const qsizetype offsets = deltas + 2 * segments;
    for (int s = 0; s < segments; ++s) {
        const quint32 start = u16(cmap, starts + 2 * s);
        const quint32 end = u16(cmap, ends + 2 * s);
        const quint16 delta = u16(cmap, deltas + 2 * s);
        const quint16 offset = u16(cmap, offsets + 2 * s);
        for (quint32 c = start; c <= end && c != 0xFFFF; ++c) {
            quint32 glyph = 0;
            if (offset == 0) {
                glyph = quint16(c + delta);
            } else {
                const qsizetype entry = offsets + 2 * s + offset + 2 * qsizetype(c - start);
                if (entry + 2 > cmap.size())
                    break;
                glyph = u16(cmap, entry);
                if (glyph != 0)
                    glyph = quint16(glyph + delta);
            }
            if (glyph != 0)
                map[c] = glyph;
        }
    }
    return map;
}

// A run of code points whose glyphs follow on as they do.
struct Run {
    char32_t first = 0;
    char32_t last = 0;
    quint32 glyph = 0; // of the first
};

std::vector<Run> runsOf(const CharacterMap &map, char32_t below)
{
    std::vector<Run> runs;
    for (const auto &[c, glyph] : map) {
        if (c >= below)
            break;
        if (!runs.empty() && runs.back().last + 1 == c && runs.back().glyph + (c - runs.back().first) == glyph)
            runs.back().last = c;
        else
            runs.push_back({c, c, glyph});
    }
    return runs;
}

// Format 4, the Basic Multilingual Plane; empty when the map does not fit it.
QByteArray format4(const CharacterMap &map)
{
    struct Segment {
        quint32 start = 0;
        quint32 end = 0;
        quint16 delta = 0;
        QList<quint16> glyphs; // empty: the delta gives the glyphs
    };
    // A run of a few code points costs less inside a segment of listed
    // glyphs (two bytes each) than as a segment of its own (eight).
    constexpr char32_t OwnSegment = 5;
    std::vector<Segment> segments;
    for (const Run &run : runsOf(map, 0xFFFF)) {
        const char32_t length = run.last - run.first + 1;
        Segment *before = segments.empty() ? nullptr : &segments.back();
        const bool next = before && before->end + 1 == run.first;
        if (length < OwnSegment && next &&
            (!before->glyphs.isEmpty() || before->end - before->start + 1 < OwnSegment)) {
            if (before->glyphs.isEmpty()) {
                // A short run before it: its glyphs are listed too.
                for (quint32 c = before->start; c <= before->end; ++c)
                    before->glyphs << quint16(c + before->delta);
                before->delta = 0;
            }
            for (char32_t c = run.first; c <= run.last; ++c)
                before->glyphs << quint16(run.glyph + (c - run.first));
            before->end = run.last;
            continue;
        }
        segments.push_back({run.first, run.last, quint16(run.glyph - run.first), {}});
    }
    segments.push_back({0xFFFF, 0xFFFF, 1, {}});

    const qsizetype count = qsizetype(segments.size());
    QByteArray out;
    put16(out, 4);
    put16(out, 0); // length, below
    put16(out, 0);
    put16(out, quint32(2 * count));
    int power = 1;
    int log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    put16(out, quint32(2 * power));
    put16(out, quint32(log));
    put16(out, quint32(2 * count - 2 * power));
    for (const Segment &s : segments)
        put16(out, s.end);
    put16(out, 0);
    for (const Segment &s : segments)
        put16(out, s.start);
    for (const Segment &s : segments)
        put16(out, s.delta);
    qsizetype listed = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const Segment &s = segments[std::size_t(i)];
        put16(out, s.glyphs.isEmpty() ? 0 : quint32(2 * (count - i) + 2 * listed));
        listed += s.glyphs.size();
    }
    for (const Segment &s : segments)
        for (const quint16 g : s.glyphs)
            put16(out, g);
    if (out.size() > 0xFFFF)
        return {};
    set16(out, 2, quint32(out.size()));
    return out;
}

QByteArray format12(const CharacterMap &map)
{
    const std::vector<Run> runs = runsOf(map, 0x110000);
    QByteArray out;
    put16(out, 12);
    put16(out, 0);
    put32(out, quint32(16 + 12 * runs.size()));
    put32(out, 0);
    put32(out, quint32(runs.size()));
    for (const Run &run : runs) {
        put32(out, run.first);
        put32(out, run.last);
        put32(out, run.glyph);
    }
    return out;
}

bool inRadicalBlocks(char32_t c)
{
    return c >= 0x2E80 && c <= 0x2FDF; // CJK Radicals Supplement, Kangxi Radicals
}

bool rareIdeograph(char32_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool inGbk(char32_t c)
{
    return c == U'?' || toGbk(QString::fromUcs4(&c, 1)) != QByteArrayLiteral("?");
}

} // namespace

CharacterMap ReadCharacterMap(const QByteArray &cmap)
{
    // The subtable of the whole of Unicode where there is one, else the one
    // of its Basic Multilingual Plane: as the text layout chooses.
    const quint16 tables = u16(cmap, 2);
    qsizetype full = -1;
    qsizetype basic = -1;
    for (quint16 t = 0; t < tables; ++t) {
        const qsizetype record = 4 + qsizetype(t) * 8;
        const quint16 platform = u16(cmap, record);
        const quint16 encoding = u16(cmap, record + 2);
        const qsizetype at = u32(cmap, record + 4);
        const quint16 format = u16(cmap, at);
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (!unicode)
            continue;
        if (format == 12 && full < 0)
            full = at;
        else if (format == 4 && basic < 0)
            basic = at;
    }
    if (full >= 0)
        return readFormat12(cmap, full);
    if (basic >= 0)
        return readFormat4(cmap, basic);
    return {};
}

QByteArray WriteCharacterMap(const CharacterMap &map)
{
    const QByteArray basic = format4(map);
    const QByteArray full = format12(map);
    QByteArray out;
    const quint32 tables = basic.isEmpty() ? 1 : 2;
    put16(out, 0);
    put16(out, tables);
    quint32 at = 4 + 8 * tables;
    if (!basic.isEmpty()) {
        put16(out, 3);
        put16(out, 1);
        put32(out, at);
        at += quint32(basic.size());
    }
    put16(out, 3);
    put16(out, 10);
    put32(out, at);
    out += basic;
    out += full;
    return out;
}

std::set<char32_t> ShadowingCodePoints(const CharacterMap &map)
{
    QHash<quint32, QList<char32_t>> byGlyph;
    for (const auto &[c, glyph] : map)
        byGlyph[glyph] << c;
    std::set<char32_t> shadowing;
    for (const QList<char32_t> &named : std::as_const(byGlyph)) {
        if (named.size() < 2)
            continue;
        // The character a text means by a glyph several code points name:
        // not a radical nor a variant that decomposes into another of them,
        // an ideograph in common use before a rare one, a character of the
        // program's code page before one it lacks, full-width and CJK
        // punctuation before general punctuation; the lowest of equals.
        const auto rank = [&](char32_t c) {
            const QString decomposed = QChar::decomposition(c);
            const QList<uint> parts = decomposed.toUcs4();
            const bool variant = inRadicalBlocks(c) || (parts.size() == 1 && parts.first() != c &&
                                                        named.contains(static_cast<char32_t>(parts.first())));
            const bool general = c >= 0x2000 && c <= 0x2BFF;
            return std::make_tuple(variant, rareIdeograph(c), !inGbk(c), general, c);
        };
        const char32_t meant =
            *std::min_element(named.cbegin(), named.cend(), [&](char32_t a, char32_t b) { return rank(a) < rank(b); });
        // A PDF reads the glyph back as the lowest of them: those below go.
        for (const char32_t c : named)
            if (c < meant)
                shadowing.insert(c);
    }
    return shadowing;
}

namespace
{

QString nameRecord(const QByteArray &name, quint16 wanted)
{
    const quint16 count = u16(name, 2);
    const qsizetype strings = u16(name, 4);
    QString ascii;
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        const quint16 platform = u16(name, record);
        const quint16 encoding = u16(name, record + 2);
        const quint16 id = u16(name, record + 6);
        const quint16 length = u16(name, record + 8);
        const qsizetype at = strings + u16(name, record + 10);
        if (id != wanted || at + length > name.size())
            continue;
        if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0) {
            QString text;
            for (qsizetype b = 0; b + 1 < length; b += 2)
                text += QChar(u16(name, at + b));
            return text;
        }
        if (platform == 1 && encoding == 0 && ascii.isEmpty())
            ascii = QString::fromLatin1(name.constData() + at, length);
    }
    return ascii;
}

QByteArray nameTable(const QString &family, const QString &style, const QString &postscript)
{
    const QList<std::pair<quint16, QString>> names = {
        {1, family},
        {2, style},
        {3, family + QLatin1Char(' ') + style},
        {4, family + QLatin1Char(' ') + style},
        {6, postscript},
        {16, family},
        {17, style},
    };
    QByteArray strings;
    QByteArray out;
    put16(out, 0);
    put16(out, quint32(names.size()));
    put16(out, quint32(6 + 12 * names.size()));
    for (const auto &[id, text] : names) {
        put16(out, 3);
        put16(out, 1);
        put16(out, 0x409);
        put16(out, id);
        put16(out, quint32(text.size() * 2));
        put16(out, quint32(strings.size()));
        for (const QChar ch : text)
            put16(strings, ch.unicode());
    }
    return out + strings;
}

quint32 checksum(const QByteArray &data, qsizetype from, qsizetype length)
{
    quint32 sum = 0;
    qsizetype i = from;
    for (; i + 4 <= from + length; i += 4)
        sum += qFromBigEndian<quint32>(data.constData() + i);
    quint32 last = 0;
    for (int k = 0; i < from + length; ++i, ++k)
        last |= quint32(quint8(data[i])) << (24 - 8 * k);
    return sum + last;
}

// The tables a copy keeps where the font has them; the character map and
// the names are made anew. Left out: glyph substitutions (OpenType's GSUB,
// AAT's morx and mort) and the signature, which the copy would break.
const char *const KeptTables[] = {
    "BASE", "CBDT", "CBLC", "CFF ", "CFF2", "COLR", "CPAL", "EBDT", "EBLC", "EBSC", "GDEF",
    "GPOS", "HVAR", "JSTF", "LTSH", "MATH", "MVAR", "OS/2", "PCLT", "STAT", "SVG ", "VDMX",
    "VORG", "VVAR", "avar", "cvt ", "fpgm", "fvar", "gasp", "glyf", "gvar", "hdmx", "head",
    "hhea", "hmtx", "kern", "loca", "maxp", "post", "prep", "sbix", "vhea", "vmtx",
};

// A table of the program's own: the copy's stamp.
const char *const StampTable = "zvPC";

quint32 tagOf(const char *tag)
{
    return quint32(quint8(tag[0])) << 24 | quint32(quint8(tag[1])) << 16 | quint32(quint8(tag[2])) << 8 |
           quint32(quint8(tag[3]));
}

} // namespace

QByteArray PrintCopy(const QRawFont &font, const QString &family, const QByteArray &stamp)
{
    const QByteArray cmap = font.fontTable("cmap");
    CharacterMap map = ReadCharacterMap(cmap);
    if (map.empty())
        return {};
    for (const char32_t c : ShadowingCodePoints(map))
        map.erase(c);
    const QByteArray name = font.fontTable("name");
    QString postscript = nameRecord(name, 6);
    if (postscript.isEmpty())
        postscript = QString(family).remove(QLatin1Char(' '));
    QString style = font.styleName();
    if (style.isEmpty())
        style = QStringLiteral("Regular");

    std::vector<std::pair<quint32, QByteArray>> tables;
    for (const char *tag : KeptTables) {
        QByteArray data = font.fontTable(tag);
        if (!data.isEmpty())
            tables.emplace_back(tagOf(tag), std::move(data));
    }
    tables.emplace_back(tagOf("cmap"), WriteCharacterMap(map));
    tables.emplace_back(tagOf("name"), nameTable(family, style, postscript));
    if (!stamp.isEmpty())
        tables.emplace_back(tagOf(StampTable), stamp);
    const auto has = [&](const char *tag) {
        return std::any_of(tables.cbegin(), tables.cend(), [&](const auto &t) { return t.first == tagOf(tag); });
    };
    if (!has("head") || !has("maxp") || !has("hhea") || !has("hmtx") || (!has("glyf") && !has("CFF ") && !has("CFF2")))
        return {};
    std::sort(tables.begin(), tables.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    const quint32 count = quint32(tables.size());
    quint32 power = 1;
    quint32 log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    qsizetype size = 12 + 16 * qsizetype(count);
    for (const auto &t : tables)
        size += (t.second.size() + 3) & ~qsizetype(3);
    QByteArray out;
    out.reserve(size);
    put32(out, has("glyf") ? 0x00010000 : tagOf("OTTO"));
    put16(out, count);
    put16(out, 16 * power);
    put16(out, log);
    put16(out, 16 * count - 16 * power);
    const qsizetype directory = out.size();
    out.append(QByteArray(16 * qsizetype(count), '\0'));
    qsizetype head = -1;
    for (quint32 i = 0; i < count; ++i) {
        auto &[tag, data] = tables[i];
        const qsizetype at = out.size();
        if (tag == tagOf("head")) {
            head = at;
            if (data.size() >= 12)
                set32(data, 8, 0); // the file's checksum adjustment, set below
        }
        out += data;
        out.append(QByteArray((4 - data.size() % 4) % 4, '\0'));
        const qsizetype record = directory + 16 * qsizetype(i);
        set32(out, record, tag);
        set32(out, record + 4, checksum(out, at, data.size()));
        set32(out, record + 8, quint32(at));
        set32(out, record + 12, quint32(data.size()));
        data = QByteArray(); // the copy holds it now
    }
    if (head >= 0 && head + 12 <= out.size())
        set32(out, head + 8, 0xB1B0AFBA - checksum(out, 0, out.size()));
    return out;
}

namespace
{

// Raised whenever copies are made otherwise: those kept from earlier runs
// are then made anew.
constexpr int CopyVersion = 1;
// The tables that tell one version of a font from another: its revision,
// dates and checksum, its names and version string, its metrics and the
// characters it maps.
const char *const IdentifyingTables[] = {"head", "name", "OS/2", "hhea", "maxp", "post", "cmap"};

QString styleOf(const QRawFont &font)
{
    const QString style = font.styleName();
    return style.isEmpty() ? QStringLiteral("Regular") : style;
}

} // namespace

QByteArray StampOf(const QRawFont &font, const QString &family)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QStringList names = {family, font.familyName(), styleOf(font), QString::number(font.weight()),
                               QString::number(int(font.style()))};
    hash.addData(names.join(QLatin1Char('\n')).toUtf8());
    for (const char *tag : IdentifyingTables) {
        const QByteArray table = font.fontTable(tag);
        hash.addData(QByteArray(tag) + QByteArray::number(table.size()));
        hash.addData(table);
    }
    return QByteArrayLiteral("print copy ") + QByteArray::number(CopyVersion) + ' ' + hash.result().toHex();
}

QByteArray StampOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = file.size();
    if (size < 12 || size % 4 != 0 || size > std::numeric_limits<qsizetype>::max())
        return {};
    uchar *bytes = file.map(0, size);
    if (!bytes)
        return {};
    // Read where it lies: a copy is many megabytes.
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), qsizetype(size));
    QByteArray stamp;
    // A whole copy's words add up to this (its head table's checksum adjustment sees to it).
    bool whole = checksum(data, 0, data.size()) == 0xB1B0AFBA;
    const quint16 count = u16(data, 4);
    for (quint16 i = 0; i < count && whole; ++i) {
        const qsizetype record = 12 + 16 * qsizetype(i);
        const qsizetype at = u32(data, record + 8);
        const qsizetype length = u32(data, record + 12);
        whole = record + 16 <= data.size() && at + length <= data.size();
        if (whole && u32(data, record) == tagOf(StampTable))
            stamp = QByteArray(data.constData() + at, length);
    }
    file.unmap(bytes);
    return whole ? stamp : QByteArray();
}

KeptCopy CachedCopy(const QRawFont &font, const QString &family, const QString &folder)
{
    const QByteArray stamp = StampOf(font, family);
    // One file per face, its name the copy's family and style (a file name whatever they hold).
    const QString path = folder.isEmpty() ? QString()
                                          : QDir(folder).filePath(QString::fromLatin1(QUrl::toPercentEncoding(
                                                                      family + QLatin1Char('-') + styleOf(font), " ")) +
                                                                  QStringLiteral(".otf"));
    if (!path.isEmpty() && StampOfFile(path) == stamp)
        return {path, {}};
    QByteArray data = PrintCopy(font, family, stamp);
    if (data.isEmpty() || path.isEmpty())
        return {{}, data};
    // Under a name of its own until it is whole: a run that ends meanwhile
    // leaves the file that was there, never half of one.
    QSaveFile file(path);
    if (QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return {path, {}};
    qCWarning(lcUtil) << "print font: the copy could not be kept in" << path << file.errorString();
    return {{}, data};
}

} // namespace printfont

namespace
{

// The copies made this run, and those being made.
struct Copies {
    QMutex mutex;
    QWaitCondition changed;
    // The families installed, case-folded: read once a run, before the
    // copies' own are.
    std::optional<QSet<QString>> installed;
    // Installed family (case-folded) -> its copy's family, empty where none
    // could be made.
    QHash<QString, QString> made;
    // Families whose copies are still to be made, the one being made first.
    QStringList asked;
    bool making = false; // a thread is making them
    bool closing = false;
    // The threads that made copies, waited for at the program's end.
    std::vector<QThread *> threads;
};

Copies &copies()
{
    static Copies c;
    return c;
}

bool closing()
{
    Copies &c = copies();
    const QMutexLocker lock(&c.mutex);
    return c.closing;
}

// The copy's family: the installed one's, marked as the program's own.
QString copyFamilyOf(const QString &family)
{
    return family + QStringLiteral(" Zelvan Print");
}

// A face registered from its copy's file, else from the copy itself; the
// database's id, or -1.
int registerFace(const printfont::KeptCopy &kept, const QString &copy)
{
    const int id = kept.file.isEmpty() ? QFontDatabase::addApplicationFontFromData(kept.data)
                                       : QFontDatabase::addApplicationFont(kept.file);
    if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(copy, Qt::CaseInsensitive))
        return id;
    if (id >= 0)
        QFontDatabase::removeApplicationFont(id);
    return -1;
}

// Makes the copy of an installed family, in the calling thread; its family,
// or empty where none could be made.
QString makePrintCopy(const QString &family)
{
    const QString copy = copyFamilyOf(family);
    const QString folder = PrintCopyFolder();
    QElapsedTimer took;
    took.start();
    int made = 0;
    int kept = 0;
    qreal lastWeight = -1;
    // The weights a printed page uses: its text and its bold titles. A
    // family without a bold face has its bold drawn from the copy's regular,
    // as from the installed one.
    for (const QFont::Weight weight : {QFont::Normal, QFont::Bold}) {
        if (closing())
            break;
        QFont font(family);
        font.setWeight(weight);
        const QRawFont raw = QRawFont::fromFont(font);
        if (!raw.isValid() || raw.familyName().compare(family, Qt::CaseInsensitive) != 0 || raw.weight() == lastWeight)
            continue;
        lastWeight = raw.weight();
        printfont::KeptCopy face = printfont::CachedCopy(raw, copy, folder);
        if (face.file.isEmpty() && face.data.isEmpty()) {
            qCWarning(lcUtil) << "print font: no print copy of" << family << raw.styleName();
            continue;
        }
        if (closing())
            break;
        if (registerFace(face, copy) < 0 && !face.file.isEmpty()) {
            // A file the database will not take is made again, in memory.
            qCWarning(lcUtil) << "print font: the kept copy" << face.file << "could not be registered";
            face = {{}, printfont::PrintCopy(raw, copy)};
            if (face.data.isEmpty() || registerFace(face, copy) < 0) {
                qCWarning(lcUtil) << "print font: the print copy of" << family << raw.styleName()
                                  << "could not be registered";
                continue;
            }
        } else if (face.file.isEmpty() && registerFace(face, copy) < 0) {
            qCWarning(lcUtil) << "print font: the print copy of" << family << raw.styleName()
                              << "could not be registered";
            continue;
        }
        ++made;
        kept += face.file.isEmpty() ? 0 : 1;
    }
    qCDebug(lcUtil) << "print font:" << made << "faces of" << family << "copied in" << took.elapsed() << "ms," << kept
                    << "kept in" << folder;
    return made > 0 ? copy : QString();
}

// The body of a thread that makes the copies asked for, one after the other.
void makeAsked()
{
    Copies &c = copies();
    for (;;) {
        QString family;
        {
            const QMutexLocker lock(&c.mutex);
            if (c.closing || c.asked.isEmpty()) {
                c.making = false;
                c.changed.wakeAll();
                return;
            }
            family = c.asked.first();
        }
        const QString copy = makePrintCopy(family);
        const QMutexLocker lock(&c.mutex);
        if (!c.asked.isEmpty() && c.asked.first() == family)
            c.asked.removeFirst();
        c.made.insert(family.toCaseFolded(), copy);
        c.changed.wakeAll();
    }
}

// At the program's end, while the application still is: a copy being made
// is given up after the step it is at, and no thread is left running.
void stopCopies()
{
    Copies &c = copies();
    std::vector<QThread *> threads;
    {
        const QMutexLocker lock(&c.mutex);
        c.closing = true;
        c.asked.clear();
        threads.swap(c.threads);
        c.changed.wakeAll();
    }
    for (QThread *t : threads) {
        t->wait();
        delete t;
    }
}

// Asks for the copy of an installed family; the copies' mutex held.
void ask(Copies &c, const QString &family)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (c.closing || !app || c.asked.contains(family, Qt::CaseInsensitive))
        return;
    c.asked << family;
    if (c.making)
        return;
    if (c.threads.empty())
        qAddPostRoutine(&stopCopies);
    QThread *thread = QThread::create(&makeAsked);
    thread->setObjectName(QStringLiteral("print fonts"));
    // Let go of at the program's end, in the application's thread.
    thread->moveToThread(app->thread());
    c.threads.push_back(thread);
    c.making = true;
    thread->start();
}

bool onWindowThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

QStringList PrintFamilies(const QStringList &families)
{
    Copies &c = copies();
    const QMutexLocker lock(&c.mutex);
    if (!c.installed) {
        QSet<QString> installed;
        for (const QString &f : QFontDatabase::families())
            installed.insert(f.toCaseFolded());
        c.installed = std::move(installed);
    }
    QStringList out;
    const auto add = [&](const QString &f) {
        if (!out.contains(f, Qt::CaseInsensitive))
            out << f;
    };
    for (const QString &family : families) {
        const QString key = family.toCaseFolded();
        if (!family.isEmpty() && c.installed->contains(key)) {
            const auto it = c.made.constFind(key);
            if (it == c.made.constEnd()) {
                ask(c, family);
                add(copyFamilyOf(family));
            } else if (!it->isEmpty()) {
                add(*it);
            }
        }
        add(family);
    }
    return out;
}

bool AwaitPrintCopies(const std::function<bool()> &stopped)
{
    Copies &c = copies();
    enum class State { Making, Made, Ending };
    const auto state = [&] {
        const QMutexLocker lock(&c.mutex);
        return c.closing ? State::Ending : c.asked.isEmpty() ? State::Made : State::Making;
    };
    // How often a wait looks whether it was stopped, or the window thread whether the copies are made.
    constexpr int LookMs = 10;
    if (const State now = state(); now != State::Making)
        return now == State::Made;
    if (onWindowThread()) {
        QEventLoop loop;
        QTimer look;
        look.setInterval(LookMs);
        bool waited = true;
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (stopped && stopped())
                waited = false;
            if (!waited || state() != State::Making)
                loop.quit();
        });
        look.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        return waited && state() == State::Made;
    }
    for (;;) {
        {
            QMutexLocker lock(&c.mutex);
            if (c.closing)
                return false;
            if (c.asked.isEmpty())
                return true;
            c.changed.wait(&c.mutex, stopped ? QDeadlineTimer(LookMs) : QDeadlineTimer(QDeadlineTimer::Forever));
        }
        if (stopped && stopped())
            return false;
    }
}

QString PrintCopyOf(const QString &family)
{
    Copies &c = copies();
    const QMutexLocker lock(&c.mutex);
    return c.made.value(family.toCaseFolded());
}

QString PrintCopyFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/printfont");
}

} // namespace zv
