#pragma once
#include <QAction>
#include <QToolBar>
#include <QToolButton>

namespace zv::points
{

// Takes a button off a list window's toolbar (the windows that have no search or refresh).
inline void HideToolButton(QToolBar *bar, QToolButton *button)
{
    for (QAction *a : bar->actions())
        if (bar->widgetForAction(a) == button)
            a->setVisible(false);
}

} // namespace zv::points
