#pragma once
#include "gui/util/report.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTextLength>

#include <deque>
#include <future>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QThreadPool;
class QPainter;
class QTextDocument;

namespace zv
{

// A filled form laid out a page at a time. A long line table never makes one
// document: each page is a document of its own lines (under the form's head
// on the first page, the table's heading rows on every page, the form's tail
// after the last line), so the first page is ready as soon as it is laid out
// and the others follow. Only where each page begins is kept: a page is made
// again when it is painted. The table's columns keep the widths the first
// lines gave them on every page. Any thread may use the pages, one at a time;
// the lines are released in the thread that destroys them. The pages are
// laid out in the print copies of their fonts: the first made in a run wait
// for the copies (see AwaitReportFonts).
class ReportPages
{
public:
    // The resolution the pages are laid out in, dots per inch: a printer's.
    static constexpr int LayoutDpi = 1200;
    // A paint device without pixels, of the layout's resolution.
    static QImage layoutDevice();

    explicit ReportPages(const ReportTemplate &report);
    ~ReportPages();
    ReportPages(const ReportPages &) = delete;
    ReportPages &operator=(const ReportPages &) = delete;

    const QPageLayout &pageLayout() const { return m_layout; }
    // Lays out one more page, reading its lines (the form's last lines make
    // its last pages at once); false when every page was laid out already.
    // Throws what the lines throw.
    bool layOutNext();
    bool isComplete() const { return m_complete; }
    // Pages laid out so far.
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    qsizetype lineCount() const { return m_lineCount; }
    qsizetype linesLaidOut() const { return m_next; }

    // Paints a page laid out already, the painter's origin at the top-left
    // corner of the printable area, its device dpi dots to the inch.
    void paintPage(QPainter &painter, int page, qreal dpi);
    // A whole sheet of paper with the page on it, as wide as width pixels.
    QImage sheetImage(int page, int width);
    // The texts of the blocks the page shows, in order.
    QStringList pageTexts(int page);
    // The document a page laid out is painted from (its lines, laid out), and
    // the scale it is painted at.
    std::shared_ptr<QTextDocument> documentOfPage(int page);
    qreal scale() const { return m_scale; }

private:
    struct Page {
        qsizetype first = 0; // its first line
        qsizetype count = 0; // its lines
        int sub = 0;         // the form's last lines: which page of their document
        bool last = false;   // of the last lines, with the form's tail
    };
    using Line = QMap<QString, QString>;
    // What a page's document is made and laid out by, whichever thread makes it.
    struct PageFrame {
        QSizeF area;               // the printable area
        qreal bodyHeight = 0;      // of it, above the page number
        QList<QTextLength> widths; // of the line table's columns, once measured
        qreal tableWidth = 0;      // percent of the page, where the form sets it; 0: as its markup says
        int rowsBefore = 0;        // the table's rows above its lines (its heading)
        // The line table among the document's tables: on the first page, on the others.
        int tableFirst = -1;
        int tableOther = 0;
    };
    static std::unique_ptr<QTextDocument> makeDocument(const PageFrame &frame, QPaintDevice &device,
                                                       const QString &html, bool paginated, bool firstPage);
    // The lines of count laid out whose rows begin on the document's first page.
    static qsizetype linesOnFirstPage(const PageFrame &frame, QTextDocument &doc, bool firstPage, qsizetype count);

    QList<Line> lines(qsizetype first, qsizetype count, bool ahead);
    QString pageHtml(qsizetype first, qsizetype count, bool last);
    // paginated: laid out in pages of the body's height; else on one page as tall as it needs.
    // first: the page's first line (the first page holds the form's head).
    std::unique_ptr<QTextDocument> pageDocument(const QString &html, bool paginated, qsizetype first);
    void measureColumns();
    // The form on the paper at this scale: the page as its documents see it.
    void setScale(qreal scale);
    QFont numberFont() const;
    // Pages of the document holding lines first.. up to the bottom of its count-th line.
    int pagesOfLines(QTextDocument &doc, bool firstPage, qsizetype count) const;
    // The document of a page laid out, and the part of it the page shows.
    std::shared_ptr<QTextDocument> documentOf(int page, QRectF *view);
    // Starts laying out the pages after those laid out, as far as they can be guessed.
    void guessAhead(qsizetype lastCount);
    // Keeps the document of pages from..to-1, just laid out.
    void keep(int from, int to, std::unique_ptr<QTextDocument> doc);

    QPageLayout m_layout;
    QImage m_device; // no pixels: the resolution the documents are laid out in
    PageFrame m_frame;
    QSizeF m_paperArea;    // the printable area of the paper
    qreal m_paperBody = 0; // of it, above the page number
    qreal m_scale = 1;     // of the documents on the paper
    bool m_givenWidths = false;
    QString m_numberFamily;

    // The form cut at its line table.
    bool m_cut = false;
    QString m_whole;    // a form not cut: all of it
    QString m_head;     // everything before the first line, the table's heading rows included
    QString m_prologue; // up to the body, for the pages after the first
    QString m_tableOpen;
    QString m_tail; // everything after the last line
    QString m_row;  // the line table's row, its [field] marks in it
    std::shared_ptr<ReportLines> m_source;
    qsizetype m_lineCount = 0;
    bool m_measured = false;

    std::vector<Page> m_pages;
    qsizetype m_next = 0;
    qsizetype m_guess = 48;
    qsizetype m_most = 0; // the most lines a page has held
    struct Kept {
        int from = 0;
        int to = 0;
        std::shared_ptr<QTextDocument> doc;
    };
    std::vector<Kept> m_kept;
    // Pages being laid out ahead: where each was guessed to begin, the lines
    // tried, and how many of them its first page holds.
    struct Guess {
        qsizetype first = 0;
        qsizetype tried = 0;
        std::future<qsizetype> fit;
    };
    std::deque<Guess> m_guesses;
    std::unique_ptr<QThreadPool> m_pool;
    bool m_complete = false;

    // Lines read: ahead of the layout, and for pages painted.
    qsizetype m_aheadFrom = 0;
    QList<Line> m_ahead;
    qsizetype m_shownFrom = 0;
    QList<Line> m_shown;
};

// Lays every page out and paints it on the device, in the calling thread.
void PrintReportPages(const ReportTemplate &report, QPagedPaintDevice &device);

} // namespace zv
