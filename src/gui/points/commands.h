#pragma once

namespace zv::points
{

// Registers the commands of stored value, points and gifts (and its view of the main window, where it has one).
// Called once at start-up, before the main window is built.
void registerCommands();

} // namespace zv::points
