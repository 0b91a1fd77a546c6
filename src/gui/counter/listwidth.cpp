/*
 * Passes the width question on to the grid's own calculation.
 */
#include "gui/counter/listwidth.h"

#include "gui/util/dbgrideh.h"

namespace zv::counter
{

int WidthShowingEveryColumn(const DBGridEh *grid)
{
    return grid->widthShowingEveryColumn();
}

} // namespace zv::counter
