/*
 * Defines the category objects that the header only declares; each quoted name is what Qt's
 * logging rules match.
 */
#include "core/util/logging.h"

namespace zv
{
Q_LOGGING_CATEGORY(lcUtil, "zv.util")
Q_LOGGING_CATEGORY(lcApp, "zv.app")
Q_LOGGING_CATEGORY(lcMembers, "zv.members")
Q_LOGGING_CATEGORY(lcGoods, "zv.goods")
Q_LOGGING_CATEGORY(lcCounter, "zv.counter")
Q_LOGGING_CATEGORY(lcPoints, "zv.points")
Q_LOGGING_CATEGORY(lcReports, "zv.reports")
} // namespace zv
