#pragma once
// A grid's printed form laid out whole on a device's pages, for tests that
// look at its pages: the program's own page-at-a-time layout, every page.
#include "gui/util/gridprint.h"
#include "gui/util/reportpages.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>

#include <memory>

namespace zv::test
{

class LaidOutGrid
{
public:
    LaidOutGrid(const DBGridEh &grid, GridPrintOptions options, const QPaintDevice &device, const QPageLayout &layout)
        : m_dpi(device.logicalDpiX())
    {
        m_pages = std::make_unique<ReportPages>(GridReport(grid, options, layout, false));
        while (m_pages->layOutNext()) {
        }
        m_first = m_pages->documentOfPage(0);
    }
    int pageCount() const { return m_pages->pageCount(); }
    // The painter's origin at the top-left corner of the printable area.
    void paintPage(QPainter &painter, int page) { m_pages->paintPage(painter, page, m_dpi); }
    // The first page's document: of a short list, every row.
    const QTextDocument &document() const { return *m_first; }
    // The device's pixels to a unit of the documents.
    qreal scale() const { return m_pages->scale() * m_dpi / ReportPages::LayoutDpi; }
    // A rectangle of the document on the device, from the printable area's corner.
    QRectF onDevice(const QRectF &r) const { return QRectF(r.topLeft() * scale(), r.size() * scale()); }
    ReportPages &pages() { return *m_pages; }

private:
    qreal m_dpi;
    std::unique_ptr<ReportPages> m_pages;
    std::shared_ptr<QTextDocument> m_first;
};

} // namespace zv::test
