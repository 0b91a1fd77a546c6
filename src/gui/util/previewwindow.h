#pragma once
#include <QRect>

class QAction;
class QPrintPreviewDialog;
class QToolBar;
class QWidget;

namespace zv
{

// Every print preview of the program opens the same way: as large as the
// screen it opens on allows (less a margin, and no wider than a page needs
// to read well), centred there, its pages fitted to the width of the window
// and its print button first on the tool bar, where no narrow window hides it.

// Where a preview opens, in the coordinates of the screen that shows parent
// (the primary screen without one); the window's frame fits inside.
QRect PreviewGeometry(const QWidget *parent);

// Sizes and places a preview window before it is shown.
void PlacePreviewWindow(QWidget &window, const QWidget *parent);

// Puts an action first on a tool bar, a separator after it.
void PutActionFirst(QToolBar &bar, QAction *action);

// Qt's preview dialog made up the program's way: placed as above, fitted to
// the width, its print action first.
void SetUpPrintPreview(QPrintPreviewDialog &dialog, const QWidget *parent);

} // namespace zv
