/*
 * Prints a statistics list through the general grid printer, as a report or a preview, after
 * adding the period line to its options.
 */
#include "gui/reports/listprint.h"

#include "gui/util/dbgrideh.h"

namespace zv::reports
{

namespace
{

GridPrintOptions withPeriod(const StatisticsListPrint &print)
{
    GridPrintOptions options = print.options;
    // Replaces any period line already in the options.
    options.periodLine = print.periodLine;
    return options;
}

} // namespace

ReportTemplate StatisticsListReport(const DBGridEh &grid, const StatisticsListPrint &print)
{
    return GridReport(grid, withPeriod(print));
}

int PrintPreviewStatisticsList(const DBGridEh &grid, const StatisticsListPrint &print, QWidget *parent)
{
    return PrintPreviewGrid(grid, withPeriod(print), parent);
}

} // namespace zv::reports
