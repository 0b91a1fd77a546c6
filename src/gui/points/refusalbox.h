#pragma once
#include "core/points/refusal.h"
#include "gui/util/msgbox.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

namespace zv::points
{

// Shows a refusal of the points operations with its caption and icon.
template <class Field> void ShowRefusal(const Refusal<Field> &r)
{
    switch (r.icon) {
    case RefusalIcon::Information:
        Msg::information(r.text, r.caption);
        break;
    case RefusalIcon::Warning:
        Msg::warning(r.text, r.caption);
        break;
    case RefusalIcon::Error:
        Msg::error(r.text, r.caption);
        break;
    }
}

// Takes a button off a list window's toolbar (the windows that have no search or refresh).
inline void HideToolButton(QToolBar *bar, QToolButton *button)
{
    for (QAction *a : bar->actions())
        if (bar->widgetForAction(a) == button)
            a->setVisible(false);
}

} // namespace zv::points
