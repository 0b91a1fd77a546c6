#include "toolbar.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

namespace zv {

QToolButton *AddToolButton(QToolBar *bar, const QString &objectName, const QString &caption, QToolButton *before)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumHeight(35);
    QAction *at = nullptr;
    if (before)
        for (QAction *a : bar->actions())
            if (bar->widgetForAction(a) == before)
                at = a;
    if (at)
        bar->insertWidget(at, b);
    else
        bar->addWidget(b);
    return b;
}

} // namespace zv
