#include "util/progressrun.h"

#include <QApplication>
#include <QProgressBar>
#include <QWidget>
#include <vector>

namespace zv
{

void RunWithProgress(QProgressBar *bar, std::initializer_list<QWidget *> disabled, ProgressRefresh refresh,
                     const std::function<void(const std::function<void(int)> &)> &work)
{
    const std::vector<QWidget *> controls(disabled);
    for (QWidget *w : controls)
        w->setEnabled(false);
    bar->setValue(0);
    bar->setVisible(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = [&](bool hideBar) {
        QApplication::restoreOverrideCursor();
        for (QWidget *w : controls)
            w->setEnabled(true);
        if (hideBar)
            bar->setVisible(false);
    };
    try {
        work([bar, refresh](int percent) {
            bar->setValue(percent);
            if (refresh == ProgressRefresh::PaintEvents)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            else
                bar->repaint();
        });
    } catch (...) {
        restore(true);
        throw;
    }
    bar->setValue(100);
    restore(false);
}

} // namespace zv
