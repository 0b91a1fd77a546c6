#pragma once
#include <QString>

class QTreeWidget;

namespace zv::goods
{

// Moves the category tree to the first category whose name or initials
// contain the typed text; stays where it is when none does. A failed look-up
// is logged and changes nothing: typing goes on, the next key tries again.
void GoToTypedCategory(QTreeWidget *tree, const QString &typed);

} // namespace zv::goods
