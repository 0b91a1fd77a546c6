#pragma once

namespace zv::goods
{

// Registers the commands of goods, purchasing and supplier accounts (and its view of the main window, where it has
// one). Called once at start-up, before the main window is built.
void registerCommands();

} // namespace zv::goods
