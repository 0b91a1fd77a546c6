#pragma once
#include <QString>

class QToolBar;
class QToolButton;

namespace zv {

// A captioned toolbar button of a list window, added at the end or before another button.
QToolButton *AddToolButton(QToolBar *bar, const QString &objectName, const QString &caption,
                           QToolButton *before = nullptr);

} // namespace zv
