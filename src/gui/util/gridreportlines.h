#pragma once
#include "gui/util/report.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace zv
{

class DBGridEh;

// A row's values by field name, and the line of a report it makes.
using GridRowValue = std::function<QVariant(const QString &field)>;
using GridRowLine = std::function<QMap<QString, QString>(const GridRowValue &value)>;

// The rows of a list grid as the lines of a report, in the order shown. A
// keyed list's rows are read where the pages are laid out, by key on a
// connection of that thread's own; a list read whole is taken as it is. The
// grid's keys must all have arrived (see DBGridEh::isReading).
std::shared_ptr<ReportLines> GridReportLines(const DBGridEh &grid, GridRowLine line);

// Turns the event loop, input held back, until the grid has read its keys,
// order and totals; a wait of more than a moment shows the hourglass and a
// moving bar over the grid's window.
void WaitForGridReading(const DBGridEh &grid);

// Whether the grid has rows to print: at once where it shows some (a long
// list's keys may still be arriving, which the print then waits for with
// the window turning), else once it has read its list.
bool GridShowsRows(const DBGridEh &grid);

// The sum of a field's stored values (integers: counts, or ten-thousandths of
// money and points) over the grid's rows: a keyed list's from its totals, the
// sums its footer shows, else added up here.
qint64 GridSum(const DBGridEh &grid, const QString &field);

} // namespace zv
