#pragma once
#include <functional>

namespace zv
{

// Ends the program without the main window's close question and exit row
// (from the login, the change of operator, or after a restore).
void TerminateApplication();
// Tests replace the ending with a recorder.
void setTerminateHook(std::function<void()> hook);

} // namespace zv
