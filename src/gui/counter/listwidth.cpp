#include "counter/listwidth.h"

#include "util/dbgrideh.h"

namespace zv::counter
{

int WidthShowingEveryColumn(const DBGridEh *grid)
{
    return grid->widthShowingEveryColumn();
}

} // namespace zv::counter
