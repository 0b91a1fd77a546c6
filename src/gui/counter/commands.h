#pragma once

namespace zv::counter
{

// Registers the commands of the sales counter (and its view of the main window, where it has one).
// Called once at start-up, before the main window is built.
void registerCommands();

} // namespace zv::counter
