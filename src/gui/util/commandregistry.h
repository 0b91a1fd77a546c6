#pragma once
#include "gui/util/modal.h"

#include <QHash>
#include <QKeySequence>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace zv
{

class MainWindowApi;

// What a command does after its right is granted and before its window: the
// member commands need the member list loaded, the new bill needs the counter
// view, and the shift handover asks first.
enum class CommandStep { None, LoadMemberList, ShowCounterView, AskShiftHandover };

// One menu command of the main window. Toolbar buttons run menu commands.
// The frame owns where a command stands in the menus and the toolbar (app/main.cpp);
// the subsystem that owns its window registers the entry itself.
struct Command {
    QString name;    // objectName of the menu item, e.g. "Menu_base_hyfz"
    QString caption; // menu text, accelerator included
    QKeySequence shortcut;
    QString hint;  // tooltip; empty for most items
    QString right; // permission column checked first; empty when none is checked here
    CommandStep step = CommandStep::None;
    QString target; // key of the opener that does the work (a window class or an action)
};

// An entry as the registrations write it; shortcut and hint are set on the result.
Command menuCommand(const char *name, const QString &caption, const QString &right, const QString &target,
                    CommandStep step = CommandStep::None);

// What an opener is given when it runs.
struct CommandCall {
    // The main window the command runs in (its views, caption, status bar, exit); null when none.
    MainWindowApi *main = nullptr;
    // The record an opener without a menu command is opened for (a member's card
    // number, handed over by a member list); empty for menu commands.
    QString key;
};

// The work of a command once it may go on: usually create its window without
// owner, show it modally and free it (see open<W>() below).
using Opener = std::function<void(const CommandCall &)>;

// Registers a command with the opener of its target. A command registered
// again under its name replaces the earlier entry; a null opener leaves an
// opener already registered for the target in place (several commands share
// one window), and marks a window not built yet: its command still checks its
// right. An opener creates its window with what the command opens it for
// (e.g. opened from the menu rather than from the member list).
void registerCommand(Command command, Opener opener);
// An opener without a menu command of its own (windows other windows open).
void registerOpener(const QString &target, Opener opener);

// Every registered command, in registration order.
const std::vector<Command> &commandTable();
const Command *findCommand(const QString &name);

// The opener of a window that takes nothing: create it without owner, show it modally, free it.
template <class W> void open(const CommandCall &)
{
    W window;
    runModal(window);
}

// Opener per target; tests replace entries to observe what a command opens.
QHash<QString, Opener> &commandOpeners();
// Runs the opener of target when one is set (an error it raises is shown);
// false when none is.
bool openTarget(const QString &target, const CommandCall &call = {});

} // namespace zv
