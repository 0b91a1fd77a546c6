#pragma once
// Whether a window fits the smallest screen a shop's PC has.
#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QSize>
#include <QStringList>
#include <QWidget>

namespace zv::test
{

// A 1024x768 screen less its task bar (40 px) and the window's title bar (30 px).
inline constexpr QSize Room(1024, 768 - 40 - 30);

// What keeps a window from being used on such a screen: a size it cannot
// shrink into the room, and the buttons then cut off or out of sight.
inline QStringList fitProblems(QWidget &w)
{
    QStringList out;
    w.resize(w.size().boundedTo(Room));
    if (QLayout *layout = w.layout())
        layout->activate();
    QCoreApplication::processEvents();
    if (w.width() > Room.width() || w.height() > Room.height())
        out << QStringLiteral("%1 is %2x%3").arg(w.objectName()).arg(w.width()).arg(w.height());
    for (QAbstractButton *b : w.findChildren<QAbstractButton *>()) {
        if (b->window() != &w || !b->isVisibleTo(&w))
            continue;
        const QRect at(b->mapTo(&w, QPoint()), b->size());
        if (!w.rect().contains(at) || b->visibleRegion().isEmpty())
            out << QStringLiteral("%1 out of reach").arg(b->objectName().isEmpty() ? b->text() : b->objectName());
    }
    return out;
}

} // namespace zv::test
