#pragma once

namespace zv::reports
{

// Registers the commands of statistics and bookkeeping (and its view of the main window, where it has one).
// Called once at start-up, before the main window is built.
void registerCommands();

} // namespace zv::reports
