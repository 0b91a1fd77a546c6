#pragma once
#include "core/util/criteria.h"

class QWidget;

namespace zv
{
class DBGridEh;
}

namespace zv::reports
{

// Opens a grid on a statement of few rows that take long to compute (sums
// over years of bills and lines, rankings): the statement runs on a
// connection kept for reading beside the window, which keeps painting (a bar shows
// after a second), and the grid then shows its rows, with the statement's
// field names and values, as DBGridEh::open would. Throws DbError.
void OpenGridBeside(DBGridEh &grid, QWidget *owner, const criteria::SqlText &statement);

} // namespace zv::reports
