#include "gui/util/reportpages.h"

#include "core/util/logging.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>

namespace zv
{
namespace
{

// The size of the form's text, in points, and of the page numbers.
constexpr int TextPointSize = ReportPointSize;
// A rule, in points: a printer's dot would be all but invisible.
constexpr qreal RuleThickness = 0.75;
// Lines read at once, and the lines whose widths set the columns' widths.
constexpr qsizetype ReadBlock = 1024;
constexpr qsizetype MeasuredLines = 60;
// Lines tried beyond the most a page has held.
constexpr qsizetype Slack = 2;
// Documents of the pages laid out last, kept for painting them: a page is
// mostly painted right after it was laid out (printed, or the first shown).
constexpr std::size_t KeptDocuments = 4;
// Threads that lay pages out ahead, at most.
constexpr int MostHelpers = 3;

using Line = QMap<QString, QString>;

class ListLines : public ReportLines
{
public:
    explicit ListLines(QList<Line> lines) : m_lines(std::move(lines)) {}
    qsizetype count() const override { return m_lines.size(); }
    QList<Line> read(qsizetype from, qsizetype n) override { return m_lines.mid(from, n); }

private:
    QList<Line> m_lines;
};

int occurrences(const QString &html, const QRegularExpression &re)
{
    int n = 0;
    for (auto it = re.globalMatch(html); it.hasNext(); it.next())
        ++n;
    return n;
}

const QRegularExpression &tableTag()
{
    static const QRegularExpression re(QStringLiteral("<table\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    return re;
}

// The document's tables in the order they begin.
QList<QTextTable *> tablesOf(const QTextDocument &doc)
{
    QList<QTextTable *> tables;
    const std::function<void(QTextFrame *)> walk = [&](QTextFrame *frame) {
        for (QTextFrame *child : frame->childFrames()) {
            if (auto *t = qobject_cast<QTextTable *>(child))
                tables << t;
            walk(child);
        }
    };
    walk(doc.rootFrame());
    std::sort(tables.begin(), tables.end(),
              [](const QTextTable *a, const QTextTable *b) { return a->firstPosition() < b->firstPosition(); });
    return tables;
}

bool isRule(const QTextBlock &b)
{
    return b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
}

QFont textFont()
{
    return ReportFont();
}

} // namespace

// A page's document made and laid out: the same in any thread.
std::unique_ptr<QTextDocument> ReportPages::makeDocument(const PageFrame &frame, QPaintDevice &device,
                                                         const QString &html, bool paginated, bool firstPage)
{
    std::unique_ptr<QTextDocument> doc = ReportDocument(html);
    // No layout until the document is whole: a null page lays nothing out.
    doc->setPageSize(QSizeF(0, 0));
    doc->setDocumentMargin(0);
    if (!frame.widths.isEmpty()) {
        const QList<QTextTable *> tables = tablesOf(*doc);
        const int index = firstPage ? frame.tableFirst : frame.tableOther;
        if (index >= 0 && index < tables.size() && tables[index]->columns() == frame.widths.size()) {
            QTextTable *table = tables[index];
            QTextTableFormat format = table->format();
            format.setColumnWidthConstraints(frame.widths);
            if (frame.tableWidth > 0)
                format.setWidth(QTextLength(QTextLength::PercentageLength, frame.tableWidth));
            table->setFormat(format);
        }
    }
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (!isRule(b))
            continue;
        // The layout's own rule takes this colour: the pages draw theirs.
        QTextBlockFormat format = b.blockFormat();
        format.setBackground(Qt::transparent);
        QTextCursor(b).setBlockFormat(format);
    }
    doc->documentLayout()->setPaintDevice(&device);
    // A page laid out on one sheet as tall as it needs is drawn whole.
    doc->setPageSize(QSizeF(frame.area.width(), paginated ? frame.bodyHeight : 4 * frame.area.height()));
    return doc;
}

qsizetype ReportPages::linesOnFirstPage(const PageFrame &frame, QTextDocument &doc, bool firstPage, qsizetype count)
{
    const QList<QTextTable *> tables = tablesOf(doc);
    const int index = firstPage ? frame.tableFirst : frame.tableOther;
    if (index < 0 || index >= tables.size())
        return count;
    QTextTable *table = tables[index];
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    // Below a row's last text, its cells' padding and its border.
    const QTextTableFormat format = table->format();
    const qreal below = (format.cellPadding() + format.border()) * LayoutDpi / 96.0;
    for (qsizetype i = 0; i < count; ++i) {
        const int row = frame.rowsBefore + static_cast<int>(i);
        if (row >= table->rows())
            return i;
        // The layout breaks a row that does not fit between its lines: a
        // line belongs to the page only when the whole of it is on the page.
        qreal top = frame.bodyHeight;
        qreal bottom = 0;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(row, c);
            top = std::min(top, layout->blockBoundingRect(cell.firstCursorPosition().block()).top());
            bottom = std::max(bottom, layout->blockBoundingRect(cell.lastCursorPosition().block()).bottom());
        }
        if (top >= frame.bodyHeight || bottom + below > frame.bodyHeight)
            return i;
    }
    return count;
}

QImage ReportPages::layoutDevice()
{
    QImage device(1, 1, QImage::Format_RGB32);
    const int dotsPerMetre = qRound(LayoutDpi / 0.0254);
    device.setDotsPerMeterX(dotsPerMetre);
    device.setDotsPerMeterY(dotsPerMetre);
    return device;
}

ReportPages::ReportPages(const ReportTemplate &report)
    : m_layout(report.pageLayout()), m_device(layoutDevice()), m_numberFamily(report.pageNumberFamily())
{
    // Laid out and painted in the print copies of the fonts, which the first
    // print of a run waits for.
    AwaitReportFonts(m_numberFamily);
    m_paperArea = m_layout.paintRectPixels(LayoutDpi).size().toSizeF();
    // The page number's line under the body.
    m_paperBody = std::max<qreal>(1, m_paperArea.height() - 1.5 * QFontMetricsF(numberFont(), &m_device).height());
    if (const std::optional<LineTableFit> &fit = report.lineTableFit()) {
        for (const qreal share : fit->columns)
            m_frame.widths << QTextLength(QTextLength::PercentageLength, share);
        m_frame.tableWidth = fit->width;
        m_givenWidths = !m_frame.widths.isEmpty();
        setScale(fit->scale);
    } else {
        setScale(1);
    }

    // The form is cut at the line table whose lines are read as the pages
    // are laid out, else at the one with the most lines.
    const int pieces = static_cast<int>(report.m_pieces.size());
    int band = -1;
    for (int i = 0; i < pieces && band < 0; ++i)
        if (report.m_sources.contains(i))
            band = i;
    for (int i = 0; i < pieces && band < 0; ++i)
        if (report.m_pieces[i].kind == ReportTemplate::Piece::Band && !report.m_lines.value(i).isEmpty() &&
            (band < 0 || report.m_lines.value(i).size() > report.m_lines.value(band).size()))
            band = i;
    QRegularExpressionMatch table;
    if (band >= 0) {
        m_head = report.htmlOf(0, band);
        for (auto it = tableTag().globalMatch(m_head); it.hasNext();)
            table = it.next();
    }
    if (!table.hasMatch()) {
        m_whole = report.html();
        m_complete = false;
        return;
    }
    m_cut = true;
    // Pages are laid out ahead on the cores the window and this thread leave free.
    if (const int helpers = std::min(QThread::idealThreadCount() - 2, MostHelpers); helpers > 0) {
        m_pool = std::make_unique<QThreadPool>();
        m_pool->setMaxThreadCount(helpers);
    }
    m_tail = report.htmlOf(band + 1, pieces);
    m_row = report.m_pieces[band].text;
    m_source = report.m_sources.value(band);
    if (!m_source)
        m_source = std::make_shared<ListLines>(report.m_lines.value(band));
    m_lineCount = m_source->count();
    m_tableOpen = m_head.mid(table.capturedStart());
    static const QRegularExpression body(QStringLiteral("<body\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch b = body.match(m_head);
    if (b.hasMatch() && b.capturedEnd() <= table.capturedStart())
        m_prologue = m_head.left(b.capturedEnd());
    static const QRegularExpression row(QStringLiteral("<tr\\b"), QRegularExpression::CaseInsensitiveOption);
    m_frame.rowsBefore = occurrences(m_tableOpen, row);
    m_frame.tableFirst = occurrences(m_head, tableTag()) - 1;
    m_frame.tableOther = occurrences(m_prologue, tableTag());
}

void ReportPages::setScale(qreal scale)
{
    m_scale = std::clamp<qreal>(scale, 0.05, 1);
    m_frame.area = m_paperArea / m_scale;
    m_frame.bodyHeight = m_paperBody / m_scale;
}

QFont ReportPages::numberFont() const
{
    QFont font = textFont();
    if (!m_numberFamily.isEmpty())
        font.setFamilies(printFamilies(m_numberFamily));
    return font;
}

ReportPages::~ReportPages()
{
    m_guesses.clear();
    if (m_pool)
        m_pool->waitForDone();
    if (m_source)
        m_source->release();
}

QList<ReportPages::Line> ReportPages::lines(qsizetype first, qsizetype count, bool ahead)
{
    QList<Line> &cache = ahead ? m_ahead : m_shown;
    qsizetype &from = ahead ? m_aheadFrom : m_shownFrom;
    if (first < from || first + count > from + cache.size()) {
        // Ahead, from the next page on: the pages guessed further on read past it.
        const qsizetype start = ahead ? std::min(first, m_next) : first;
        cache = m_source->read(start, std::min(m_lineCount - start, std::max(first + count - start, ReadBlock)));
        from = start;
    }
    return cache.mid(first - from, count);
}

QString ReportPages::pageHtml(qsizetype first, qsizetype count, bool last)
{
    if (!m_cut)
        return m_whole;
    QString html = first == 0 ? m_head : m_prologue + m_tableOpen;
    const bool ahead = first >= m_next; // laying out, not painting a page laid out before
    for (const Line &line : lines(first, count, ahead))
        html += ReportTemplate::bandRow(m_row, line);
    html += last ? m_tail : QStringLiteral("</table></body></html>");
    return html;
}

std::unique_ptr<QTextDocument> ReportPages::pageDocument(const QString &html, bool paginated, qsizetype first)
{
    return makeDocument(m_frame, m_device, html, paginated, first == 0);
}

void ReportPages::measureColumns()
{
    m_measured = true;
    if (m_givenWidths) {
        // The widths were measured apart from the layout: should the first
        // lines want more than the page, the form is printed smaller still.
        for (int pass = 0; pass < 3; ++pass) {
            const std::unique_ptr<QTextDocument> doc =
                pageDocument(pageHtml(0, std::min(m_lineCount, MeasuredLines), true), false, 0);
            const QList<QTextTable *> tables = tablesOf(*doc);
            if (m_frame.tableFirst < 0 || m_frame.tableFirst >= tables.size())
                return;
            const qreal used = doc->documentLayout()->frameBoundingRect(tables[m_frame.tableFirst]).width();
            if (used <= m_frame.area.width() + 0.5)
                return;
            qCDebug(lcUtil) << "report: the line table takes" << used << "of" << m_frame.area.width();
            setScale(m_scale * m_frame.area.width() / used);
        }
        return;
    }
    const QString html = pageHtml(0, std::min(m_lineCount, MeasuredLines), true);
    const std::unique_ptr<QTextDocument> doc = pageDocument(html, false, 0);
    const QList<QTextTable *> tables = tablesOf(*doc);
    const int index = m_frame.tableFirst;
    if (index < 0 || index >= tables.size())
        return;
    QTextTable *table = tables[index];
    if (table->format().width().type() != QTextLength::PercentageLength)
        return;
    // A row whose cells each take one column tells the columns' widths.
    for (int r = 0; r < table->rows(); ++r) {
        bool plain = true;
        for (int c = 0; c < table->columns() && plain; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            plain = cell.column() == c && cell.columnSpan() == 1 && cell.rowSpan() == 1;
        }
        if (!plain)
            continue;
        QAbstractTextDocumentLayout *layout = doc->documentLayout();
        QList<qreal> left;
        for (int c = 0; c < table->columns(); ++c)
            left << layout->blockBoundingRect(table->cellAt(r, c).firstCursorPosition().block()).left();
        const QRectF frame = layout->frameBoundingRect(table);
        left << frame.right() + (left.first() - frame.left());
        const qreal total = left.last() - left.first();
        if (total <= 0)
            return;
        for (int c = 0; c < table->columns(); ++c)
            m_frame.widths << QTextLength(QTextLength::PercentageLength, (left[c + 1] - left[c]) * 100 / total);
        return;
    }
}

bool ReportPages::layOutNext()
{
    if (m_complete)
        return false;
    if (!m_cut) {
        const std::unique_ptr<QTextDocument> doc = pageDocument(m_whole, true, 0);
        for (int sub = 0; sub < doc->pageCount(); ++sub)
            m_pages.push_back({0, 0, sub, true});
        m_complete = true;
        return true;
    }
    if (!m_measured)
        measureColumns();
    for (;;) {
        const qsizetype left = m_lineCount - m_next;
        const qsizetype tried = std::min(left, m_guess);
        const bool last = tried == left;
        // A page laid out ahead on another thread, where it was guessed to begin here.
        if (!last && !m_guesses.empty() && m_guesses.front().first == m_next && m_guesses.front().tried == tried) {
            const qsizetype fit = m_guesses.front().fit.get();
            m_guesses.pop_front();
            if (fit > 0 && fit < tried) {
                m_pages.push_back({m_next, fit, 0, false});
                m_next += fit;
                m_most = std::max(m_most, fit);
                m_guess = m_most + Slack;
                guessAhead(fit);
                return true;
            }
        }
        m_guesses.clear();
        std::unique_ptr<QTextDocument> doc = pageDocument(pageHtml(m_next, tried, last), true, m_next);
        if (last && (doc->pageCount() == 1 || tried == 0)) {
            // The last lines and the tail on one page (a tail alone on as many as it takes).
            const int first = pageCount();
            for (int sub = 0; sub < doc->pageCount(); ++sub)
                m_pages.push_back({m_next, tried, sub, true});
            keep(first, pageCount(), std::move(doc));
            m_next = m_lineCount;
            m_complete = true;
            return true;
        }
        const qsizetype fit = linesOnFirstPage(m_frame, *doc, m_next == 0, tried);
        if (!last && fit == tried) {
            m_guess *= 2; // more lines may fit
            continue;
        }
        // A line that fits on no page (or not under the form's head) still
        // makes one, and goes on over as many as it takes.
        const qsizetype count = std::max<qsizetype>(1, fit);
        if (last) {
            // The tail follows on the next page, after the lines that do not fit on this one.
            doc = pageDocument(pageHtml(m_next, count, false), true, m_next);
        } else if (count < tried) {
            // The lines of the next page leave the document: nothing of them
            // is painted on this one, not even the top of their borders.
            const QList<QTextTable *> tables = tablesOf(*doc);
            const int index = m_next == 0 ? m_frame.tableFirst : m_frame.tableOther;
            if (index >= 0 && index < tables.size())
                tables[index]->removeRows(m_frame.rowsBefore + static_cast<int>(count),
                                          static_cast<int>(tried - count));
        }
        const int first = pageCount();
        const int pages = pagesOfLines(*doc, m_next == 0, count);
        for (int sub = 0; sub < pages; ++sub)
            m_pages.push_back({m_next, count, sub, false});
        keep(first, pageCount(), std::move(doc));
        m_next += count;
        m_most = std::max(m_most, count);
        m_guess = m_most + Slack;
        guessAhead(count);
        return true;
    }
}

int ReportPages::pagesOfLines(QTextDocument &doc, bool firstPage, qsizetype count) const
{
    const QList<QTextTable *> tables = tablesOf(doc);
    const int index = firstPage ? m_frame.tableFirst : m_frame.tableOther;
    if (index < 0 || index >= tables.size() || count <= 0)
        return 1;
    QTextTable *table = tables[index];
    const int row = m_frame.rowsBefore + static_cast<int>(count) - 1;
    if (row >= table->rows())
        return 1;
    qreal bottom = 0;
    for (int c = 0; c < table->columns(); ++c)
        bottom = std::max(
            bottom,
            doc.documentLayout()->blockBoundingRect(table->cellAt(row, c).lastCursorPosition().block()).bottom());
    return std::max(1, static_cast<int>(std::ceil(bottom / m_frame.bodyHeight - 1e-6)));
}

void ReportPages::guessAhead(qsizetype lastCount)
{
    if (!m_pool)
        return;
    // Where the next pages begin if each holds as many lines as the last
    // one: mostly so, the lines being of one height. A wrong guess is
    // dropped and that page laid out here.
    const auto frame = std::make_shared<const PageFrame>(m_frame);
    qsizetype first = m_guesses.empty() ? m_next : m_guesses.back().first + lastCount;
    while (m_guesses.size() < static_cast<std::size_t>(2 * m_pool->maxThreadCount()) && first + m_guess < m_lineCount) {
        const QString html = pageHtml(first, m_guess, false);
        auto fit = std::make_shared<std::promise<qsizetype>>();
        m_guesses.push_back({first, m_guess, fit->get_future()});
        const qsizetype tried = m_guess;
        m_pool->start([frame, html, fit, tried] {
            try {
                QImage device = layoutDevice();
                const std::unique_ptr<QTextDocument> doc = makeDocument(*frame, device, html, true, false);
                fit->set_value(linesOnFirstPage(*frame, *doc, false, tried));
            } catch (...) {
                fit->set_exception(std::current_exception());
            }
        });
        first += lastCount;
    }
}

void ReportPages::keep(int from, int to, std::unique_ptr<QTextDocument> doc)
{
    m_kept.push_back({from, to, std::shared_ptr<QTextDocument>(std::move(doc))});
    if (m_kept.size() > KeptDocuments)
        m_kept.erase(m_kept.begin());
}

std::shared_ptr<QTextDocument> ReportPages::documentOf(int index, QRectF *view)
{
    const Page &page = m_pages[static_cast<std::size_t>(index)];
    *view = QRectF(0, page.sub * m_frame.bodyHeight, m_frame.area.width(), m_frame.bodyHeight);
    for (const Kept &k : m_kept)
        if (index >= k.from && index < k.to)
            return k.doc;
    // Made again of the page's own lines, laid out as they were.
    return pageDocument(pageHtml(page.first, page.count, page.last), true, page.first);
}

void ReportPages::paintPage(QPainter &painter, int page, qreal dpi)
{
    if (page < 0 || page >= pageCount())
        return;
    QRectF view;
    const std::shared_ptr<QTextDocument> doc = documentOf(page, &view);
    painter.save();
    const qreal scale = dpi / LayoutDpi;
    painter.scale(scale, scale);

    painter.save();
    painter.scale(m_scale, m_scale);
    painter.translate(0, -view.top());
    painter.setClipRect(view, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    context.palette.setColor(QPalette::Text, Qt::black);
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    layout->draw(&painter, context);
    painter.setPen(QPen(Qt::black, RuleThickness * LayoutDpi / 72.0 / m_scale));
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (!isRule(b))
            continue;
        const QRectF r = layout->blockBoundingRect(b);
        if (!r.intersects(view))
            continue;
        const qreal y = b.length() == 1 ? r.center().y() : r.bottom();
        painter.drawLine(QLineF(r.left(), y, r.right(), y));
    }
    painter.restore();

    QFont number = numberFont();
    number.setPixelSize(qRound(TextPointSize * LayoutDpi / 72.0));
    painter.setFont(number);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, m_paperBody, m_paperArea.width(), m_paperArea.height() - m_paperBody),
                     Qt::AlignRight | Qt::AlignBottom, QString::number(page + 1));
    painter.restore();
}

QImage ReportPages::sheetImage(int page, int width)
{
    const QRectF paper = m_layout.fullRectPixels(LayoutDpi);
    const QPoint printable = m_layout.paintRectPixels(LayoutDpi).topLeft();
    const qreal scale = width / paper.width();
    QImage image(width, std::max(1, qRound(paper.height() * scale)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    painter.translate(printable);
    paintPage(painter, page, LayoutDpi);
    return image;
}

std::shared_ptr<QTextDocument> ReportPages::documentOfPage(int page)
{
    if (page < 0 || page >= pageCount())
        return {};
    QRectF view;
    return documentOf(page, &view);
}

QStringList ReportPages::pageTexts(int page)
{
    QStringList texts;
    if (page < 0 || page >= pageCount())
        return texts;
    QRectF view;
    const std::shared_ptr<QTextDocument> doc = documentOf(page, &view);
    // A table carried on from the page before shows its heading rows again.
    if (view.top() > 0 && m_cut) {
        const QList<QTextTable *> tables = tablesOf(*doc);
        const int index = m_pages[static_cast<std::size_t>(page)].first == 0 ? m_frame.tableFirst : m_frame.tableOther;
        if (index >= 0 && index < tables.size() && tables[index]->format().headerRowCount() > 0 &&
            doc->documentLayout()->frameBoundingRect(tables[index]).bottom() > view.top()) {
            QTextTable *table = tables[index];
            for (int r = 0; r < table->format().headerRowCount(); ++r)
                for (int c = 0; c < table->columns(); ++c)
                    if (const QString t = table->cellAt(r, c).firstCursorPosition().block().text();
                        !t.trimmed().isEmpty())
                        texts << t;
        }
    }
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QRectF r = doc->documentLayout()->blockBoundingRect(b);
        if (!b.text().trimmed().isEmpty() && r.top() >= view.top() && r.top() < view.bottom())
            texts << b.text();
    }
    return texts;
}

void PrintReportPages(const ReportTemplate &report, QPagedPaintDevice &device)
{
    ReportPages pages(report);
    device.setPageLayout(pages.pageLayout());
    // Lines that cannot be read leave the device without a page.
    pages.layOutNext();
    QPainter painter(&device);
    if (!painter.isActive()) {
        qCWarning(lcUtil) << "report: the device cannot be painted on";
        return;
    }
    for (int page = 0; page < pages.pageCount() || pages.layOutNext(); ++page) {
        if (page > 0 && !device.newPage()) {
            qCWarning(lcUtil) << "report: no new page after page" << page;
            return;
        }
        pages.paintPage(painter, page, device.logicalDpiX());
    }
}

} // namespace zv
