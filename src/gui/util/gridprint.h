#pragma once
#include <QPageLayout>
#include <QString>
#include <memory>

class QPagedPaintDevice;
class QTextDocument;
class QWidget;

namespace zv
{

class DBGridEh;

// How a list grid goes onto paper.
struct GridPrintOptions {
    QString title;              // page header, centred above the rows
    QString titleFont;          // font family of the header; empty: the document's
    int titlePixelSize = 0;     // header size in pixels; 0: 14 points
    bool titleRule = false;     // a single line under the header
    QString bodyFont;           // font family of the rows; empty: the document's
    bool fitToPageWidth = true; // the columns share the page width in the grid's proportions
    bool colour = true;
    bool stretchRows = true; // a row grows to show all of its text
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// The printed form of a grid: title, column titles (repeated on every page),
// the shown rows in their shown order and the footer row. Hidden columns are left out.
std::unique_ptr<QTextDocument> gridDocument(const DBGridEh &grid, const GridPrintOptions &options);

// Lays the grid out on the device's pages and paints them.
void printGrid(const DBGridEh &grid, const GridPrintOptions &options, QPagedPaintDevice &device);

// The print preview of a grid, from which the user prints. Returns the dialog's result.
int PrintPreviewGrid(const DBGridEh &grid, const GridPrintOptions &options, QWidget *parent = nullptr);

} // namespace zv
