#pragma once
#include <QLoggingCategory>

// One logging category per subsystem. A failure that is caught and not shown
// to the user is written through its subsystem's category, so it reaches
// standard error and the program's log file instead of vanishing.
namespace zv
{
Q_DECLARE_LOGGING_CATEGORY(lcUtil)    // "zv.util": shared layers (database, grid, export, printing)
Q_DECLARE_LOGGING_CATEGORY(lcApp)     // "zv.app": frame and administration
Q_DECLARE_LOGGING_CATEGORY(lcMembers) // "zv.members"
Q_DECLARE_LOGGING_CATEGORY(lcGoods)   // "zv.goods"
Q_DECLARE_LOGGING_CATEGORY(lcCounter) // "zv.counter"
Q_DECLARE_LOGGING_CATEGORY(lcPoints)  // "zv.points"
Q_DECLARE_LOGGING_CATEGORY(lcReports) // "zv.reports"
} // namespace zv
