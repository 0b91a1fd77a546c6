#pragma once
#include <functional>
#include <initializer_list>

class QProgressBar;
class QWidget;

namespace zv
{

enum class ProgressRefresh {
    BarOnly,     // only the bar repaints: no other handler may run meanwhile
    PaintEvents, // the window repaints too; the operator's input waits
};

// Runs long work under the hourglass with the bar showing its percent and the
// given controls disabled. What the work throws reaches the caller after the
// cursor and controls are restored and the bar is hidden again.
void RunWithProgress(QProgressBar *bar, std::initializer_list<QWidget *> disabled, ProgressRefresh refresh,
                     const std::function<void(const std::function<void(int)> &)> &work);

} // namespace zv
