#include "core/util/pinyin.h"

#include "core/util/gbk.h"

#include <QFile>
#include <QtDebug>
#include <optional>

// Q_INIT_RESOURCE must be used outside any namespace; the resource lives in a
// static library, where the linker would otherwise leave its object out.
static void initCharacterTableResource()
{
    Q_INIT_RESOURCE(mywb);
}

namespace zv
{
namespace
{

const QChar Marks[4] = {QChar(0x2460), QChar(0x2461), QChar(0x2462), QChar(0x2463)}; // ① ② ③ ④

// Blanks and control characters, as the table and the result are trimmed.
bool pinyinBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

QString trimBlanks(const QString &s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && pinyinBlank(s[begin]))
        ++begin;
    while (end > begin && pinyinBlank(s[end - 1]))
        --end;
    return s.mid(begin, end - begin);
}

// One cell of the line's first four bytes: a double-byte character, or two
// single bytes (the ASCII entries write their byte twice, the not-found entry
// two blanks).
QString takeCell(const QString &line, qsizetype &pos)
{
    if (pos >= line.size())
        return {};
    qsizetype width = line[pos].unicode() < 0x80 || line[pos].isHighSurrogate() ? 2 : 1;
    QString cell = line.mid(pos, width);
    pos += width;
    return cell;
}

// The key a cell stands for: exactly one non-ASCII character, else none.
std::optional<char32_t> cellKey(const QString &cell)
{
    const QString t = trimBlanks(cell);
    const QList<uint> ucs = t.toUcs4();
    if (ucs.size() != 1 || ucs[0] < 0x80)
        return std::nullopt;
    return static_cast<char32_t>(ucs[0]);
}

} // namespace

PinyinTable PinyinTable::fromGbk(const QByteArray &gbk)
{
    PinyinTable table;
    const QString text = zv::fromGbk(gbk);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        qsizetype pos = 0;
        const QString own = takeCell(line, pos);
        const QString traditional = takeCell(line, pos);
        qsizetype at[4];
        bool wellFormed = true;
        qsizetype from = pos;
        for (int k = 0; k < 4; ++k) {
            at[k] = line.indexOf(Marks[k], from);
            if (at[k] < 0) {
                wellFormed = false;
                break;
            }
            from = at[k] + 1;
        }
        if (!wellFormed)
            continue;
        Fields fields;
        for (int k = 0; k < 4; ++k) {
            const qsizetype start = at[k] + 1;
            const qsizetype stop = k < 3 ? at[k + 1] : line.size();
            fields[k] = trimBlanks(line.mid(start, stop - start));
        }
        const int index = static_cast<int>(table.m_lines.size());
        table.m_lines.push_back(std::move(fields));
        const auto ownKey = cellKey(own);
        if (ownKey && !table.m_own.contains(*ownKey))
            table.m_own.insert(*ownKey, index);
        const auto tradKey = cellKey(traditional);
        if (tradKey && tradKey != ownKey && !table.m_traditional.contains(*tradKey))
            table.m_traditional.insert(*tradKey, index);
    }
    return table;
}

const PinyinTable &PinyinTable::builtin()
{
    // Parsed once: the table does not change while the program runs, and the
    // name boxes convert on every keystroke.
    static const PinyinTable table = [] {
        initCharacterTableResource();
        QFile file(QStringLiteral(":/tables/MYWB"));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning() << "character table missing:" << file.errorString();
            return PinyinTable{};
        }
        return fromGbk(file.readAll());
    }();
    return table;
}

QString PinyinTable::field(char32_t character, int mode) const
{
    if (mode < 1 || mode > 4)
        return {};
    // A character that has a line of its own is read from it even when an
    // earlier line lists it as the traditional form of another character
    // (乾 is not read as 干).
    auto it = m_own.constFind(character);
    if (it == m_own.constEnd()) {
        it = m_traditional.constFind(character);
        if (it == m_traditional.constEnd())
            return {};
    }
    return m_lines[static_cast<size_t>(it.value())][static_cast<size_t>(mode - 1)];
}

QString PinyinTable::convert(const QString &text, int mode) const
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            result.append(c);
            continue;
        }
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text[i + 1]);
            ++i;
        }
        result.append(field(code, mode));
    }
    return trimBlanks(result);
}

QString GetPinyinCode(const QString &text, int mode)
{
    return PinyinTable::builtin().convert(text, mode);
}

QString LookupPinyinField(char32_t character, int mode)
{
    return PinyinTable::builtin().field(character, mode);
}

} // namespace zv
