#pragma once

namespace zv
{

// Every subsystem registers its commands and its views of the main window,
// in menu order of the subsystems. Called once at start-up (and by the test
// main) before any main window is built; calling it again changes nothing.
void registerSubsystems();

} // namespace zv
