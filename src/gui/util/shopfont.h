#pragma once
#include <QFont>

namespace zv
{

// The font every window shows its text in: 宋体 where the machine has it,
// else a CJK font, at 9 points. Chinese text then finds its glyphs in the
// font itself; a Latin font would search the fallback fonts for every
// Chinese character at each paint, which holds up long lists of names.
QFont shopFont();
// Makes it the application's font, before the first window is made.
void useShopFont();

} // namespace zv
