#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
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

// The families a printed page names for its text: for each installed family,
// its print copy's, then the family itself. Each copy is made once a run,
// beside the caller, started here the first time its family is named: a
// page is laid out and painted in them once AwaitPrintCopies has returned
// (a text laid out in a copy not made yet is laid out in what stands in for
// it, and stays so in that thread). Never waits; any thread.
//
// A copy is kept between runs in a file of the user's cache folder, made
// anew when the installed font or the way copies are made has changed or
// the file is damaged, and registered from there: a later run neither
// makes it again nor holds it in memory.
QStringList PrintFamilies(const QStringList &families);

// Waits until every print copy named so far is made, or could not be.
// Beside the window it blocks; on the window thread, which lays no printed
// page out but in tests, the loop turns meanwhile, input held back. stopped
// is asked now and then and ends the wait. False when it was stopped or the
// program is ending.
bool AwaitPrintCopies(const std::function<bool()> &stopped = {});

// The family of the print copy made of an installed family; empty while
// there is none.
QString PrintCopyOf(const QString &family);

// The folder the copies are kept in between runs; empty where there is none.
QString PrintCopyFolder();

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
// substitutions, carrying the stamp given (a table of its own); empty when
// the font's tables cannot be read.
QByteArray PrintCopy(const QRawFont &font, const QString &family, const QByteArray &stamp = {});

// What a copy of the font under family is made of and how: its file's
// stamp, the same as long as neither the font nor the way copies are made
// changes.
QByteArray StampOf(const QRawFont &font, const QString &family);
// The stamp of a copy's file; empty when the file is not a whole copy (its
// checksum or its tables are wrong) or carries none.
QByteArray StampOfFile(const QString &path);

// A copy of the font under family, kept in folder: its file where the file
// there is a whole copy of the font as it is, else made and put there (a
// whole file or none: written under a name of its own, then renamed); the
// copy itself where it cannot be written (empty file). Both empty when no
// copy can be made.
struct KeptCopy {
    QString file;
    QByteArray data;
};
KeptCopy CachedCopy(const QRawFont &font, const QString &family, const QString &folder);
} // namespace printfont

} // namespace zv
