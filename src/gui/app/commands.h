#pragma once
#include "gui/util/commandregistry.h"
#include "gui/util/mainviews.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace zv
{

namespace app
{
// Registers the frame's own commands: the system, data, tools and help menus,
// the company information and the custom field labels.
void registerCommands();
} // namespace app

// Runs the command of that menu item in the main window main (null when there
// is none): its right (refusal shown by OperatorHasRight), its step, its flags,
// then its opener. Returns false when the command stopped before its opener
// (refused right, question answered No).
bool RunCommand(const QString &name, MainWindowApi *main = nullptr);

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
// program or file is missing.
QString firstInstalledProgram(const QStringList &names, const QStringList &searchPaths = {});
void StartCalculator();
void StartTextEditor();
void OpenHelpFile();

} // namespace zv
