#pragma once
#include "util/modal.h"

#include <QHash>
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zv
{

// What a command does after its right is granted and before its flags and
// window: the member commands need the member list loaded, the new bill
// needs the counter view, and the shift handover asks first.
enum class CommandStep { None, LoadMemberList, ShowCounterView, AskShiftHandover };

// One hand-over flag the command writes right before its window is created.
struct FlagSetting {
    quint8 *flag;
    quint8 value;
};

// One menu command of the main window. Toolbar buttons run menu commands.
struct Command {
    QString name;    // objectName of the menu item, e.g. "Menu_base_hyfz"
    QString caption; // menu text, accelerator included
    QKeySequence shortcut;
    QString hint;  // tooltip; empty for most items
    QString right; // permission column checked first; empty when none is checked here
    std::vector<FlagSetting> flags;
    CommandStep step = CommandStep::None;
    QString target; // key of the opener that does the work (a window class or an action)
};

// Every menu command, in menu order.
const std::vector<Command> &commandTable();
const Command *findCommand(const QString &name);

// The work of a command once it may go on: usually create its window without
// owner, show it modally and free it (see open<W>()).
using Opener = std::function<void()>;

template <class W> void open()
{
    W window;
    runModal(window);
}

// Opener per target. A target whose window is not built yet maps to nullptr:
// its command still checks its right and writes its flags. Wiring a window is
// one entry in commands.cpp: {"Tfrmxxx", open<Tfrmxxx>}. Tests replace
// entries to observe what a command opens.
QHash<QString, Opener> &commandOpeners();
// Runs the opener of target when one is set; false when none is.
bool openTarget(const QString &target);

// Runs the command of that menu item: its right (refusal shown by
// OperatorHasRight), its step, its flags, then its opener. Returns false when
// the command stopped before its opener (refused right, question answered No).
bool RunCommand(const QString &name);

// Toolbar buttons, left to right; an entry with an empty name is a separator.
// A button with a drop-down menu names no command; its items are in toolbarMenuItems().
struct ToolButtonDef {
    QString name;
    QString caption;
    QString hint;
    QString command; // menu command it runs; "close" for the exit button
};
const std::vector<ToolButtonDef> &toolbarTable();

// Items of the shift button's drop-down menu PopupMenu5.
struct ToolMenuItemDef {
    QString name;
    QString caption;
    QString command;
};
const std::vector<ToolMenuItemDef> &toolbarMenuItems();

// External helpers of the tools and help menus. Nothing is reported when the
// program, file or browser is missing.
QString firstInstalledProgram(const QStringList &names, const QStringList &searchPaths = {});
void StartCalculator();
void StartTextEditor();
void OpenHelpFile();
void OpenProductWebSite();

} // namespace zv
