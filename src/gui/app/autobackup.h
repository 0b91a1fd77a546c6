#pragma once

namespace zv {

// Runs when the main window's automatic-backup timer fires: silent, writes a
// backup when the settings ask for one.
void AutomaticBackup();

} // namespace zv
