#include "counter/listwidth.h"

#include "util/dbgrideh.h"

#include <QHeaderView>
#include <QScrollBar>

namespace zv::counter
{

int WidthShowingEveryColumn(const DBGridEh *grid)
{
    int width = 0;
    for (int c = 0; c < grid->horizontalHeader()->count(); ++c)
        if (!grid->isColumnHidden(c))
            width += grid->columnWidth(c);
    return width + grid->verticalHeader()->width() + 2 * grid->frameWidth() +
           grid->verticalScrollBar()->sizeHint().width();
}

} // namespace zv::counter
