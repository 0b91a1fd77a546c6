#include "gui/util/previewwindow.h"

#include "core/util/logging.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QToolBar>
#include <QWidget>

#include <algorithm>

namespace zv
{
namespace
{

// Room the window's frame and title take around its contents, and what is
// left free around the frame.
constexpr int FrameAllowance = 40;
constexpr int ScreenMargin = 16;
// A portrait A4 page fitted to this width shows at about 150 %: wider only
// makes a reader scroll further down each page.
constexpr int WidestPreview = 1280;

} // namespace

QRect PreviewGeometry(const QWidget *parent)
{
    const QScreen *screen = parent ? parent->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect(0, 0, 800, 600);
    const QRect available = screen->availableGeometry();
    const int width = std::min(WidestPreview, available.width() - 2 * ScreenMargin);
    const int height = available.height() - 2 * ScreenMargin - FrameAllowance;
    QRect r(0, 0, std::max(320, width), std::max(240, height));
    r.moveCenter(available.center());
    // The title bar sits above the contents: leave it on the screen.
    r.moveTop(std::max(available.top() + ScreenMargin + FrameAllowance / 2, r.top()));
    return r;
}

void PlacePreviewWindow(QWidget &window, const QWidget *parent)
{
    const QRect r = PreviewGeometry(parent);
    window.resize(r.size());
    window.move(r.topLeft());
}

void PutActionFirst(QToolBar &bar, QAction *action)
{
    if (!action)
        return;
    bar.removeAction(action);
    const QList<QAction *> actions = bar.actions();
    QAction *before = actions.isEmpty() ? nullptr : actions.first();
    bar.insertAction(before, action);
    if (before)
        bar.insertSeparator(before);
}

void SetUpPrintPreview(QPrintPreviewDialog &dialog, const QWidget *parent)
{
    PlacePreviewWindow(dialog, parent);
    QToolBar *bar = dialog.findChild<QToolBar *>();
    if (!bar) {
        qCWarning(lcUtil) << "print preview: the dialog has no tool bar";
        return;
    }
    // Qt names its actions by their texts alone, in its own translation.
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction *a : bar->actions()) {
        if (a->objectName() == QLatin1String("fitWidthAction"))
            a->trigger();
        else if (a->text() == print)
            PutActionFirst(*bar, a);
    }
}

} // namespace zv
