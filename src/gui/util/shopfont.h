#pragma once
#include <QFont>
#include <QStringList>

namespace zv
{

// The font every window shows its text in: 宋体 where the machine has it,
// else a CJK font, at 9 points. Chinese text then finds its glyphs in the
// font itself; a Latin font would search the fallback fonts for every
// Chinese character at each paint, which holds up long lists of names.
QFont shopFont();
// Makes it the application's font, before the first window is made.
void useShopFont();

// The first of the shop font's families, in order of preference, that is
// among the installed ones (compared without case); empty when none is.
QString pickShopFamily(const QStringList &installed);
// From now on the shop font names only this installed family, so that the
// first window does not look up the families the machine lacks (each a
// search of the font configuration) before it finds one. An empty family
// leaves the whole list of preferences.
void settleShopFamily(const QString &family);

} // namespace zv
