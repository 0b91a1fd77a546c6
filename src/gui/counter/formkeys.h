#pragma once
#include <QHash>
#include <functional>

class QDialog;

namespace zv::counter
{

// Function keys a counter window sees before its controls (a combo box or
// a grid would otherwise take them), while it is showing. Keys with Ctrl or
// Alt pass on. A key acts on what the window's date boxes hold: a date typed
// is taken first, and one that is no date is refused and the key does
// nothing. closeKey closes the window whatever its boxes hold.
void InstallFormKeys(QDialog *form, QHash<int, std::function<void()>> keys, int closeKey = 0);

} // namespace zv::counter
