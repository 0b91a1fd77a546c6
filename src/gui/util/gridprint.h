#pragma once
#include <QLineF>
#include <QObject>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QTextDocument;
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
};

// A font family a window names for print, followed by the program's own
// families, which stand in where the named one is not installed.
QStringList printFamilies(const QString &family);

// The printed form of a grid: title, column titles (repeated on every page),
// the shown rows in their shown order and the footer row. Hidden columns are left out.
std::unique_ptr<QTextDocument> gridDocument(const DBGridEh &grid, const GridPrintOptions &options);

// The orientation the grid is printed in on the device's pages: the
// options', unless its columns need more than the width of a portrait page.
QPageLayout::Orientation gridOrientation(const DBGridEh &grid, const GridPrintOptions &options, QPaintDevice &device,
                                         const QPageLayout &layout);

// The grid laid out for one paint device (its resolution) and page layout (the
// printable area of a page): every row's cells share one baseline, and a
// fitted table spans the printable width. Numbers, dates and codes keep to one
// line; where the columns cannot all show theirs, the table is printed smaller
// to fit the width. A page ends before a row that does not fit on it, and the
// next one begins with the column titles.
class GridPages
{
public:
    GridPages(const DBGridEh &grid, const GridPrintOptions &options, QPaintDevice &device, const QPageLayout &layout);
    ~GridPages();
    GridPages(const GridPages &) = delete;
    GridPages &operator=(const GridPages &) = delete;

    int pageCount() const;
    // Paints one page (0-based). The painter's origin is the top-left corner of
    // the printable area, as a printer's painter has it.
    void paintPage(QPainter &painter, int page) const;
    const QTextDocument &document() const { return *m_doc; }
    // Of the document on the page: below 1 where the table is printed smaller to fit the width.
    qreal scale() const { return m_scale; }

    // From a document made of the grid before, in any thread (the layout is the long part).
    GridPages(std::unique_ptr<QTextDocument> doc, const GridPrintOptions &options, QPaintDevice &device,
              const QPageLayout &layout);

private:
    // A band of the document, in its coordinates, painted one below the other on a page.
    struct Band {
        qreal top = 0;
        qreal bottom = 0;
    };
    struct Page {
        bool titles = false; // the column titles first
        Band rows;
    };
    void fitColumns(const GridPrintOptions &options, const QPaintDevice &device);
    void layOut(const QPaintDevice &device);
    void paginate(qreal seam);
    void paintBand(QPainter &painter, const Band &band, qreal at) const;

    std::unique_ptr<QTextDocument> m_doc;
    QSizeF m_area;
    qreal m_bodyHeight = 0; // the area less the page number line
    qreal m_scale = 1;      // of the document on the page: below 1 where it fits no other way
    QLineF m_rule;          // under the header, in the document's coordinates
    qreal m_rulePen = 0;
    QString m_numberFont;
    Band m_titles; // the row of column titles
    QList<Page> m_pages;
};

// Lays the grid out on the device's pages and paints them. A long list shows
// a progress bar over the active window meanwhile, which keeps repainting.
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

// The print preview of a grid, from which the user prints. Returns the dialog's result.
int PrintPreviewGrid(const DBGridEh &grid, const GridPrintOptions &options, QWidget *parent = nullptr);

} // namespace zv
