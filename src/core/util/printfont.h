#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <set>

class QRawFont;

namespace zv
{

// Printed pages are laid out and painted in a copy of each font they use,
// made once per run from the installed font and registered under a family
// of its own, so that a page saved as a PDF reads back as the text printed.
//
// Qt's PDF writer (6.4) writes no text of its own: a PDF reader reads each
// glyph back as the character that Qt's map of the embedded font gives it,
// the lowest code point whose character map entry names that glyph, and a
// glyph that no code point names as nothing. The CJK fonts break both: Noto
// Sans CJK draws the Kangxi radical ⾦ (U+2FA6) with the glyph of 金
// (U+91D1), so 金额 reads back as ⾦额, and 胶 as the rarer 㬵 that shares
// its glyph; and the substitutions that the text layout applies by the
// font's OpenType tables put in glyphs that no code point names (the digits
// of a Latin run such as XF20260110 under a locale other than Chinese, the
// quotes under a Chinese one), which vanish from the text, or one that
// names another character (the ligature ﬁ for f and i).
//
// Qt 6.4 has no way to turn the substitutions off for a font, nor to write
// a text of its own beside the glyphs. So the copy leaves out the entries of
// the character map that would shadow the character a text means, and the
// glyph substitutions: every glyph drawn is then the one the character map
// names for its character, which reads back as that character. Its outlines,
// widths and kerning are the installed font's own, and a page looks as it
// did, but for the ligatures, which print as their letters, and the digits
// and ellipsis of a Latin run, which take the shapes they have elsewhere on
// the page (and under a Chinese locale), of the same widths.

// The families a printed page names for its text: for each family, its
// print copy where one could be made, then the family itself.
QStringList PrintFamilies(const QStringList &families);
// The print copy's family of an installed family, made on first use (in
// any thread); the family itself where no copy can be made.
QString PrintFamily(const QString &family);

// The parts of a copy, apart for tests.
namespace printfont
{
using CharacterMap = std::map<char32_t, quint32>; // code point -> glyph

// The code points the copy's character map leaves out: of the code points
// that name one glyph, those below the one a text means by that glyph.
std::set<char32_t> ShadowingCodePoints(const CharacterMap &map);

// A font's character map ('cmap' table) read and written: format 12 and 4.
CharacterMap ReadCharacterMap(const QByteArray &cmap);
QByteArray WriteCharacterMap(const CharacterMap &map);

// A standalone OpenType file of a font's tables under another family, its
// character map cleared of the shadowing code points and without glyph
// substitutions; empty when the font's tables cannot be read.
QByteArray PrintCopy(const QRawFont &font, const QString &family);
} // namespace printfont

} // namespace zv
