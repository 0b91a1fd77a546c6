#pragma once
#include "gui/util/report.h"

#include <QObject>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <optional>

class QPagedPaintDevice;
class QWidget;

namespace zv
{

class DBGridEh;

// How a list grid goes onto paper.
struct GridPrintOptions {
    QString title;     // page header, centred above the rows
    QString titleFont; // font family of the header; empty: the document's
    // Header size as a window states it, in screen pixels (96 to the inch); on
    // paper it keeps that physical size. 0: 14 points.
    int titlePixelSize = 0;
    bool titleRule = false;     // a single line under the header
    QString bodyFont;           // font family of the rows; empty: the document's
    bool fitToPageWidth = true; // the columns share the page width in the grid's proportions
    bool colour = true;
    bool stretchRows = true; // a row grows to show all of its text
    // Portrait turns to landscape for a list too wide for a portrait page.
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // A line under the header (and its rule), its blanks kept: the period of a statistics list.
    QString periodLine;
};

// The printed form of a grid, as a report laid out a page at a time like
// every other printed form: the title, the column titles (repeated on every
// page), the shown rows in their shown order as the line table (read as the
// pages are laid out, never all at once) and the footer row after the last
// one. Hidden columns are left out. The columns are sized by what the first
// rows' numbers, dates and codes need on one line, wrapping texts keep the
// width the grid gives them as far as the page allows; a list too wide for
// a portrait page turns to landscape, and one that fits no page is printed
// smaller. paper: the page size and margins (A4, 20 mm, unless given);
// turn: false keeps the paper's orientation. The grid's keys must all have
// arrived (see WaitForGridReading).
ReportTemplate GridReport(const DBGridEh &grid, const GridPrintOptions &options,
                          const std::optional<QPageLayout> &paper = std::nullopt, bool turn = true);

// Lays the grid's report out on the device's page size and prints every page, in the calling thread.
void printGrid(const DBGridEh &grid, const GridPrintOptions &options, QPagedPaintDevice &device);

// While a preview's pages are painted anew it has let go of those it showed:
// as long as this lives, nothing inside a print preview paints.
class HoldPreviewPaints : public QObject
{
public:
    HoldPreviewPaints();
    ~HoldPreviewPaints() override;
    HoldPreviewPaints(const HoldPreviewPaints &) = delete;
    HoldPreviewPaints &operator=(const HoldPreviewPaints &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The print preview of a grid's report, from which the user prints: its first
// page shows at once, the others are laid out beside the window with a bar
// and a stop button. Returns the dialog's result.
int PrintPreviewGrid(const DBGridEh &grid, const GridPrintOptions &options, QWidget *parent = nullptr);

} // namespace zv
