#pragma once
#include <QStringView>
#include <QtGlobal>

struct sqlite3;

namespace zv
{

// The order in which lists show texts: Chinese characters by their reading
// (pinyin), Latin letters regardless of case, digits before letters. Texts
// are compared one character at a time through one table, so that a list
// sorted in memory and a list sorted by the database come out the same.
// Returns <0, 0 or >0.
int compareListText(QStringView a, QStringView b);
// The same order on UTF-8 text, as the database hands it to a collation.
int compareListTextUtf8(const char *a, qsizetype aLength, const char *b, qsizetype bLength);

// The collation name of that order on a connection ("order by x collate zvtext").
inline constexpr char ListTextCollation[] = "zvtext";
// Registers the collation on a connection; false when SQLite refuses it.
bool registerListTextCollation(sqlite3 *db);

// Builds the character table (some tens of milliseconds, once per process)
// now rather than at the first comparison.
void prepareListTextOrder();

} // namespace zv
