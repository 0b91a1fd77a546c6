#pragma once
#include "gui/util/gridprint.h"

#include <QString>

class QWidget;

namespace zv
{
class DBGridEh;
class ReportTemplate;
} // namespace zv

namespace zv::reports
{

// A statistics list on paper: the grid's printed form with the period line
// under its page header.
struct StatisticsListPrint {
    GridPrintOptions options;
    QString periodLine; // "统计时间从：… 操作员：…", its blanks kept
};

// The printed form of the list: header, rule, the period line, then the rows and the footer.
ReportTemplate StatisticsListReport(const DBGridEh &grid, const StatisticsListPrint &print);

// Its print preview, from which the user prints. Returns the dialog's result.
int PrintPreviewStatisticsList(const DBGridEh &grid, const StatisticsListPrint &print, QWidget *parent = nullptr);

} // namespace zv::reports
