#pragma once
#include <QString>

// How many characters a typed text may hold, kept for every text column in one
// place: remarks, addresses, reminder texts, offer descriptions and folders take up to 255
// characters, every other name, number and short text up to 50. The boxes that
// edit a column take their limit from here, so a name never grows longer than
// the lists and questions that show it can hold.
namespace zv
{

constexpr int ShortTextLength = 50;
constexpr int LongTextLength = 255;

// The limit of a text column by its name (e.g. "hyxm", "bz", "gs_dz").
int TextColumnLength(const QString &column);
// typed cut to the limit of its column, as the column's box cuts what is
// typed or pasted into it: the operations store texts through this, so a text
// that reached them by another way than the box is kept the same way. A
// character made of two UTF-16 units is kept whole or left out, never halved.
QString CutToColumn(const QString &typed, const QString &column);

} // namespace zv
