#pragma once

namespace zv::reports
{

// Gives the query and ranking windows of the statistics menu their openers;
// called by the subsystem's command registration.
void registerQueryOpeners();

// Makes the printed forms of the query windows available (they live in a
// resource of the window library); the windows that print call it.
void loadQueryReports();

} // namespace zv::reports
