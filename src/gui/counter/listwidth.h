#pragma once

namespace zv
{
class DBGridEh;
}

namespace zv::counter
{

// The width a list takes to show each of its columns whole at the widths
// they have now: its row marks, frame and a vertical scroll bar included, so
// that the last column stays whole when rows come to need the scroll bar.
int WidthShowingEveryColumn(const DBGridEh *grid);

} // namespace zv::counter
