#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <array>
#include <vector>

namespace zv
{

// Fields of a line of the character table, numbered as callers pass them.
enum PinyinMode : int {
    PinyinFull = 1,    // full pinyin in capitals, "ZHANG"
    PinyinWubi = 2,    // five-stroke code, "XT"
    PinyinInitial = 3, // pinyin initial, "Z": what every name box uses
    PinyinWubiInitial = 4,
};

// The character table MYWB: GBK text, one line per character reading:
//   char(2 bytes) traditional(2 bytes) ①pinyin ②wubi ③initial ④wubi-initial
// A character with several readings has several lines; the first one counts.
class PinyinTable
{
public:
    // Parses table text in GBK bytes (CR LF or LF line ends).
    static PinyinTable fromGbk(const QByteArray &gbk);
    // The table carried by the program as a resource; loaded once.
    static const PinyinTable &builtin();

    // The field of one character, trimmed; empty for a character outside the
    // table or a mode outside 1..4. The character's own line is preferred to
    // a line that only lists it as the traditional form of another character.
    QString field(char32_t character, int mode) const;
    // Walks the text: ASCII is kept as typed, every other character is
    // replaced by its field; the result is trimmed of blanks and control characters.
    QString convert(const QString &text, int mode) const;

    int lineCount() const { return static_cast<int>(m_lines.size()); }

private:
    using Fields = std::array<QString, 4>;
    std::vector<Fields> m_lines;
    QHash<char32_t, int> m_own;         // character -> its first line
    QHash<char32_t, int> m_traditional; // traditional form -> first line listing it
};

// Pinyin initials (mode 3) and the other fields of a name, from the built-in table.
QString GetPinyinCode(const QString &text, int mode = PinyinInitial);
// The field of one character from the built-in table, trimmed.
QString LookupPinyinField(char32_t character, int mode);

} // namespace zv
