#pragma once

namespace zv::members
{

// Registers the commands of the member records, card services, levels, groups and reminders (and its view of the main
// window, where it has one). Called once at start-up, before the main window is built.
void registerCommands();

} // namespace zv::members
