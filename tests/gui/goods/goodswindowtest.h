#pragma once
// What the window tests of goods and purchasing do to a window again and again.
#include "gui/util/commandregistry.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "widgettest.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <initializer_list>

namespace zv::test::goodswindows
{

// A grid's values of one field, top to bottom.
inline QStringList column(const DBGridEh *g, const QString &field)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << g->value(r, field).toString();
    return out;
}
inline QStringList column(const DBGridEh *g, const char *field)
{
    return column(g, QString::fromLatin1(field));
}

inline void press(QWidget &w, const char *name)
{
    child<QToolButton>(w, name)->click();
}

// The tool buttons shown, left to right.
inline QStringList toolbar(QWidget &w)
{
    QStringList order;
    auto *bar = child<QToolBar>(w, "ToolBar1");
    for (QAction *a : bar->actions())
        if (a->isVisible() && bar->widgetForAction(a))
            order << bar->widgetForAction(a)->objectName();
    return order;
}

// Shows a dialog the script was handed and makes it the active window, so
// that the focus moves as the user moves it.
inline void activate(QDialog &d)
{
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.isActiveWindow(); }, 30000));
}

// Types a text into a box and leaves it with Tab, as the user does.
inline void leave(QDialog &d, const char *box, const QString &text)
{
    auto *e = child<QLineEdit>(d, box);
    e->setFocus();
    e->setText(text);
    QTest::keyClick(e, Qt::Key_Tab);
}

// A menu command and the object name of the window it opens.
struct CommandCase {
    const char *command;
    QString window;
};

// Each command opens its window (closed again at once).
inline void expectCommandsOpen(std::initializer_list<CommandCase> cases)
{
    for (const CommandCase &c : cases) {
        const Command *command = findCommand(QString::fromLatin1(c.command));
        ASSERT_NE(command, nullptr) << c.command;
        ModalScript script;
        script.next([](QDialog &d) { d.reject(); });
        EXPECT_TRUE(openTarget(command->target)) << c.command;
        EXPECT_EQ(script.shownDialogs(), QStringList{c.window}) << c.command;
    }
}

} // namespace zv::test::goodswindows
