#pragma once
#include <QHash>
#include <functional>

class QDialog;

namespace zv::counter
{

// Function keys a counter window sees before its controls (a combo box or
// a grid would otherwise take them), while it is showing. Keys with Ctrl or
// Alt pass on.
void InstallFormKeys(QDialog *form, QHash<int, std::function<void()>> keys);

} // namespace zv::counter
