#include "util/gridprint.h"

#include "util/dbgrideh.h"
#include "util/errors.h"
#include "util/keyedrowsreader.h"
#include "util/logging.h"
#include "util/modal.h"
#include "util/msgbox.h"
#include "util/previewwindow.h"
#include "util/report.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressBar>
#include <QSemaphore>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <numeric>
#include <optional>

namespace zv
{
namespace
{

// Cell padding and border widths of the table are in screen pixels (96 to the
// inch), which the text layout scales to the device; font sizes are in points.
constexpr int PrintCellPadding = 2;
constexpr qreal ScreenDpi = 96.0;
constexpr int BodyPointSize = 9;
// A row's lines, in ems of the body font. Every line of a cell is given this
// height, which puts its baseline at four fifths of it whatever fonts the line
// draws from: otherwise a row whose cells mix digits and Chinese would stand
// on several baselines, the fonts of the two scripts differing in ascent.
constexpr qreal RowLineEms = 1.35;
// The line under the page header, in points.
constexpr qreal RuleThickness = 0.75;

QString cell(const QString &tag, const QString &text, const QString &attributes, const QString &style)
{
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<%1%2 style=\"%3\">%4</%1>")
        .arg(tag, attributes, style, escaped.isEmpty() ? QStringLiteral("&nbsp;") : escaped);
}

QString align(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Integer:
    case ColumnKind::Money:
    case ColumnKind::Points:
        return QStringLiteral(" align=\"right\"");
    default:
        return {};
    }
}

QTextTable *firstTable(QTextDocument &doc)
{
    for (QTextFrame *f : doc.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            return t;
    return nullptr;
}

// A text that wraps keeps at least this many ems of its column before the
// page turns or the list is printed smaller: narrower, a name stands a
// character or two to a line.
constexpr qreal WrapEms = 6;
// A list is printed smaller down to this for its wrapping texts to keep the
// width the grid gives them; a wider one wraps them more, to be read.
constexpr qreal LeastRoomyScale = 0.8;
// The table's format keeps the width of the grid on the screen, in screen pixels.
constexpr int GridWidthProperty = QTextFormat::UserProperty + 1;

// Numbers, dates, times, codes and short captions keep to one line; other
// texts of a stretched row wrap within their cell.
bool keptOnOneLine(ColumnKind kind, const QString &text, bool stretchRows)
{
    return !stretchRows || kind != ColumnKind::Text || PrintsOnOneLine(text);
}

// How wide a column must be to show its texts, in a device's pixels, its
// cell's padding and border aside.
class ColumnNeed
{
public:
    explicit ColumnNeed(qreal em) : m_em(em) {}

    void add(const QFontMetricsF &metrics, const QString &text, bool oneLine)
    {
        qsizetype from = 0;
        while (from <= text.size()) {
            qsizetype to = from;
            while (to < text.size() && text[to] != QLatin1Char('\n') && text[to] != QChar::LineSeparator)
                ++to;
            addLine(metrics, text.mid(from, to - from), oneLine);
            from = to + 1;
        }
    }

    // keep: what a wrapping text keeps of the column at least, when it is as wide.
    qreal least(qreal keep = 0) const
    {
        return std::max({m_oneLine, m_word, std::min(m_wrapping, std::max(keep, WrapEms * m_em))});
    }

private:
    void addLine(const QFontMetricsF &metrics, const QString &line, bool oneLine)
    {
        const qreal width = metrics.horizontalAdvance(line);
        if (oneLine) {
            m_oneLine = std::max(m_oneLine, width);
            return;
        }
        m_wrapping = std::max(m_wrapping, width);
        // Its words matter only where they are wider than what the column keeps anyway.
        if (width <= WrapEms * m_em || width <= m_word)
            return;
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line);
        qsizetype from = 0;
        while (breaks.toNextBoundary() >= 0) {
            const qsizetype to = breaks.position();
            m_word = std::max(m_word, metrics.horizontalAdvance(line.mid(from, to - from).trimmed()));
            from = to;
        }
    }

    qreal m_em;
    qreal m_oneLine = 0;  // the widest text kept on one line
    qreal m_wrapping = 0; // the widest text that may wrap, unwrapped
    qreal m_word = 0;     // the widest part of such a text that cannot be broken
};

// The metrics of the few fonts a list prints in, on one device.
class Measures
{
public:
    explicit Measures(const QPaintDevice &device) : m_device(device) {}
    const QFontMetricsF &of(const QFont &font)
    {
        for (const auto &[f, m] : m_fonts)
            if (f == font)
                return m;
        // The device is only read: its resolution.
        m_fonts.emplace_back(font, QFontMetricsF(font, const_cast<QPaintDevice *>(&m_device)));
        return m_fonts.back().second;
    }

private:
    const QPaintDevice &m_device;
    std::deque<std::pair<QFont, QFontMetricsF>> m_fonts;
};

// What a cell takes besides its text: its padding, and a border between it
// and the next, on the device; with a hair for the rounding of widths.
qreal cellFrame(const QPaintDevice &device)
{
    return (2 * PrintCellPadding + 1) * device.logicalDpiX() / ScreenDpi + device.logicalDpiX() / 150.0;
}

// What a table takes besides its cells: its border and that of the cells at
// either side, which the layout takes from the columns' shares.
qreal tableFrame(const QPaintDevice &device)
{
    return 4 * device.logicalDpiX() / ScreenDpi + 1;
}

// Column widths summing to width: the grid's proportions where those leave
// each column what it needs; otherwise the columns they would cut take what
// they need and the others share the rest. The needs fit within width.
QList<qreal> shareWidth(const QList<qreal> &proportions, const QList<qreal> &needs, qreal width)
{
    const qsizetype n = needs.size();
    QList<bool> held(n, false);
    for (;;) {
        qreal left = width;
        qreal shares = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (held[i])
                left -= needs[i];
            else
                shares += proportions[i];
        }
        bool more = false;
        for (qsizetype i = 0; i < n; ++i)
            if (!held[i] && proportions[i] * left / shares < needs[i])
                held[i] = more = true;
        if (more)
            continue;
        QList<qreal> widths;
        for (qsizetype i = 0; i < n; ++i)
            widths << (held[i] ? needs[i] : proportions[i] * left / shares);
        return widths;
    }
}

// The widths a table's columns are given on a page width wide, and the scale
// it is printed at, from the columns' needs and proportions; frame: what
// the table takes besides its columns.
struct ColumnFit {
    QList<qreal> widths;
    qreal scale = 1;
};

// tight: what the columns need with their wrapping texts at the narrowest;
// roomy: with those as wide as the grid shows them.
ColumnFit fitWidth(const QList<qreal> &proportions, const QList<qreal> &tight, const QList<qreal> &roomy, qreal width,
                   qreal frame, bool toPageWidth)
{
    const auto sum = [](const QList<qreal> &widths) { return std::accumulate(widths.begin(), widths.end(), qreal(0)); };
    ColumnFit fit;
    if (!toPageWidth) {
        for (qsizetype i = 0; i < tight.size(); ++i)
            fit.widths << std::max(proportions[i], tight[i]);
        fit.scale = std::min<qreal>(1, width / (sum(fit.widths) + frame));
        return fit;
    }
    const qreal roomyScale = std::min<qreal>(1, width / (sum(roomy) + frame));
    fit.scale =
        roomyScale >= LeastRoomyScale ? roomyScale : std::min<qreal>(LeastRoomyScale, width / (sum(tight) + frame));
    const qreal inner = width / fit.scale - frame;
    // The wrapping texts have first call on what the others leave: all they
    // want beyond their narrowest, or the same part of it each.
    const qreal wanted = sum(roomy) - sum(tight);
    const qreal part = wanted > 0 ? std::clamp<qreal>((inner - sum(tight)) / wanted, 0, 1) : 1;
    QList<qreal> needs;
    for (qsizetype i = 0; i < tight.size(); ++i)
        needs << tight[i] + (roomy[i] - tight[i]) * part;
    fit.widths = shareWidth(proportions, needs, inner);
    return fit;
}

// The families as CSS names them.
QString cssFamilies(const QString &family)
{
    QStringList quoted;
    for (const QString &f : printFamilies(family))
        quoted << QLatin1Char('\'') + f.toHtmlEscaped() + QLatin1Char('\'');
    return quoted.join(QLatin1Char(','));
}

qreal titlePointSize(const GridPrintOptions &options)
{
    return options.titlePixelSize > 0 ? options.titlePixelSize * 72.0 / ScreenDpi : 14.0;
}

} // namespace

namespace
{

// The printed form as markup, read from the grid (in the grid's thread), and
// the widths of its columns: what the document is then made of anywhere.
struct GridMarkup {
    QString html;
    QList<int> widths; // screen pixels of the shown columns
    bool fit = true;
};

// What the printed form takes from the grid besides its rows' texts, read in
// the grid's thread: the shown columns, their widths and the footer.
struct MarkupPlan {
    struct Column {
        QString title;
        ColumnKind kind = ColumnKind::Text;
        int field = -1; // of the grid's rows; -1: bound to nothing
        int width = 1;  // screen pixels
        QString footer;
    };
    QList<Column> columns;
    bool footer = false;
    int rows = 0;
};

MarkupPlan planOf(const DBGridEh &grid)
{
    MarkupPlan plan;
    for (int c = 0; c < grid.gridColumns().size(); ++c) {
        if (!grid.isColumnVisible(c) || grid.isColumnHidden(c))
            continue;
        const GridColumn &col = grid.gridColumns()[c];
        plan.columns.append({col.title, col.kind, col.field.isEmpty() ? -1 : grid.dataSet().fieldIndex(col.field),
                             std::max(1, grid.columnWidth(c)), QString()});
    }
    plan.rows = grid.rowCount();
    plan.footer = grid.hasFooter();
    if (plan.footer) {
        int shown = 0;
        for (int c = 0; c < grid.gridColumns().size(); ++c)
            if (grid.isColumnVisible(c) && !grid.isColumnHidden(c))
                plan.columns[shown++].footer = grid.footerText(c);
    }
    return plan;
}

// The text of a cell: row in shown order, column among the plan's columns.
using CellText = std::function<QString(int row, int column)>;

// Touches neither the grid nor any widget: may run in any thread when text does.
GridMarkup markupOf(const MarkupPlan &plan, const GridPrintOptions &options, const CellText &text,
                    const std::function<void(int)> &rowsDone = {})
{
    GridMarkup m;
    m.fit = options.fitToPageWidth;
    for (const MarkupPlan::Column &c : plan.columns)
        m.widths << c.width;

    const int rows = plan.rows;
    const qsizetype columns = plan.columns.size();
    QString &html = m.html;
    html.reserve(256 + rows * columns * 24);
    html += options.bodyFont.isEmpty()
                ? QStringLiteral("<html><body>")
                : QStringLiteral("<html><body style=\"font-family:%1\">").arg(cssFamilies(options.bodyFont));
    if (!options.title.isEmpty()) {
        // Points, not pixels: a printer has hundreds of pixels to the inch.
        QString style = QStringLiteral("font-size:%1pt;").arg(titlePointSize(options));
        if (!options.titleFont.isEmpty())
            style += QStringLiteral(" font-family:%1;").arg(cssFamilies(options.titleFont));
        html += QStringLiteral("<p align=\"center\" style=\"%1 font-weight:bold\">%2</p>")
                    .arg(style, options.title.toHtmlEscaped());
        if (options.titleRule)
            html += QStringLiteral("<hr>");
    }
    const QString lines = QStringLiteral("line-height:%1px; -qt-line-height-type:fixed;")
                              .arg(BodyPointSize * ScreenDpi / 72 * RowLineEms);
    const QString style = options.stretchRows ? lines : lines + QStringLiteral(" white-space:nowrap;");
    html +=
        QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"%1\" style=\"border-collapse:collapse\">")
            .arg(PrintCellPadding);

    const QString oneLine = lines + QStringLiteral(" white-space:nowrap;");

    html += QStringLiteral("<thead><tr>");
    for (const MarkupPlan::Column &c : plan.columns)
        html += cell(QStringLiteral("th"), c.title, options.colour ? QStringLiteral(" bgcolor=\"#d4d0c8\"") : QString(),
                     PrintsOnOneLine(c.title) ? oneLine : style);
    html += QStringLiteral("</tr></thead>");

    for (int r = 0; r < rows; ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < columns; ++c) {
            const QString shown = text(r, c);
            html += cell(QStringLiteral("td"), shown, align(plan.columns[c].kind),
                         keptOnOneLine(plan.columns[c].kind, shown, options.stretchRows) ? oneLine : style);
        }
        html += QStringLiteral("</tr>");
        if (rowsDone && (r + 1) % 200 == 0)
            rowsDone(r + 1);
    }

    if (plan.footer) {
        html += QStringLiteral("<tr>");
        for (const MarkupPlan::Column &c : plan.columns)
            html += cell(QStringLiteral("td"), c.footer,
                         align(c.kind) + (options.colour ? QStringLiteral(" bgcolor=\"#f0f0f0\"") : QString()),
                         oneLine + QStringLiteral(" font-weight:bold;"));
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></body></html>");
    return m;
}

// The printed form read from the grid in its thread.
GridMarkup gridMarkup(const DBGridEh &grid, const GridPrintOptions &options,
                      const std::function<void(int)> &rowsDone = {})
{
    QList<int> shown;
    for (int c = 0; c < grid.gridColumns().size(); ++c)
        if (grid.isColumnVisible(c) && !grid.isColumnHidden(c))
            shown << c;
    return markupOf(
        planOf(grid), options, [&](int row, int column) { return grid.cellText(row, shown[column]); }, rowsDone);
}

// Touches neither the grid nor any widget: may run in any thread.
std::unique_ptr<QTextDocument> markupDocument(const GridMarkup &m)
{
    auto doc = std::make_unique<QTextDocument>();
    QFont font = doc->defaultFont();
    font.setPointSize(BodyPointSize);
    doc->setDefaultFont(font);
    doc->setHtml(m.html);

    // Widths are set here rather than in the markup, which takes whole
    // percents only: shares rounded down leave the table short of the page.
    if (QTextTable *table = firstTable(*doc)) {
        QTextTableFormat format = table->format();
        QList<QTextLength> widths;
        const qreal totalWidth = std::accumulate(m.widths.begin(), m.widths.end(), qreal(0));
        qreal given = 0;
        for (int i = 0; i < m.widths.size(); ++i) {
            const int px = m.widths[i];
            if (!m.fit) {
                widths << QTextLength(QTextLength::FixedLength, px);
                continue;
            }
            const qreal share = i + 1 == m.widths.size() ? 100 - given : px * 100 / totalWidth;
            given += share;
            widths << QTextLength(QTextLength::PercentageLength, share);
        }
        format.setColumnWidthConstraints(widths);
        format.setWidth(m.fit ? QTextLength(QTextLength::PercentageLength, 100) : QTextLength());
        format.setProperty(GridWidthProperty, totalWidth);
        format.setHeaderRowCount(1);
        table->setFormat(format);
    }
    return doc;
}

} // namespace

QStringList printFamilies(const QString &family)
{
    // Where the family a window names is not installed, the text prints in
    // the program's own font, as the screen shows it, rather than in what
    // the system puts in its place.
    QStringList families = {family};
    for (const QString &f : QFont().families())
        if (!families.contains(f, Qt::CaseInsensitive))
            families << f;
    return families;
}

std::unique_ptr<QTextDocument> gridDocument(const DBGridEh &grid, const GridPrintOptions &options)
{
    return markupDocument(gridMarkup(grid, options));
}

QPageLayout::Orientation gridOrientation(const DBGridEh &grid, const GridPrintOptions &options, QPaintDevice &device,
                                         const QPageLayout &layout)
{
    if (options.orientation == QPageLayout::Landscape)
        return QPageLayout::Landscape;
    // Measured as the printed form is, over the rows of a list as long as
    // those printed at once (a longer one is read beside the window): what
    // the rest need, the printed form makes room for.
    constexpr int Measured = 500;
    const qreal em = BodyPointSize * device.logicalDpiY() / 72.0;
    QFont body = QTextDocument().defaultFont();
    body.setPointSize(BodyPointSize);
    if (!options.bodyFont.isEmpty())
        body.setFamilies(printFamilies(options.bodyFont));
    QFont bold = body;
    bold.setBold(true);
    Measures measures(device);
    const QFontMetricsF &plain = measures.of(body);
    const QFontMetricsF &strong = measures.of(bold);
    QList<int> shown;
    for (int c = 0; c < grid.gridColumns().size(); ++c)
        if (grid.isColumnVisible(c) && !grid.isColumnHidden(c))
            shown << c;
    // The texts of the rows measured, by shown column: of a keyed list, the
    // rows it holds (the others are read beside the window when it prints).
    QList<QStringList> rows;
    if (grid.dataSet().isKeyed()) {
        const GridDataSet::RowsByKey keyed = grid.dataSet().rowsByKey();
        for (auto row = keyed.held.cbegin(); row != keyed.held.cend() && rows.size() < Measured; ++row) {
            QStringList texts;
            for (const int c : shown) {
                const GridColumn &column = grid.gridColumns()[c];
                texts << DBGridEh::displayText(column.kind, column.field.isEmpty()
                                                                ? QVariant()
                                                                : row->value(grid.dataSet().fieldIndex(column.field)));
            }
            rows << texts;
        }
    } else {
        for (int r = 0; r < std::min(grid.rowCount(), Measured); ++r) {
            QStringList texts;
            for (const int c : shown)
                texts << grid.cellText(r, c);
            rows << texts;
        }
    }
    qreal needed = tableFrame(device);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const GridColumn &column = grid.gridColumns()[shown[i]];
        ColumnNeed need(em);
        need.add(strong, column.title, keptOnOneLine(ColumnKind::Text, column.title, options.stretchRows));
        if (grid.hasFooter())
            need.add(strong, grid.footerText(shown[i]), true);
        for (const QStringList &texts : rows)
            need.add(plain, texts[i], keptOnOneLine(column.kind, texts[i], options.stretchRows));
        needed += need.least() + cellFrame(device);
    }
    QPageLayout portrait = layout;
    portrait.setOrientation(QPageLayout::Portrait);
    return needed > portrait.paintRectPixels(device.logicalDpiX()).width() ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait;
}

GridPages::GridPages(const DBGridEh &grid, const GridPrintOptions &options, QPaintDevice &device,
                     const QPageLayout &layout)
    : GridPages(gridDocument(grid, options), options, device, layout)
{
}

GridPages::GridPages(std::unique_ptr<QTextDocument> doc, const GridPrintOptions &options, QPaintDevice &device,
                     const QPageLayout &layout)
    : m_doc(std::move(doc)), m_numberFont(options.bodyFont)
{
    // The text layout draws a ruler one device pixel thick, which a printer's
    // resolution makes all but invisible; it is drawn here as a line of
    // printable thickness instead.
    QTextBlock rule;
    for (QTextBlock b = m_doc->begin(); b.isValid() && !rule.isValid(); b = b.next())
        if (b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            rule = b;
    if (rule.isValid()) {
        QTextCursor at(rule);
        QTextBlockFormat format = rule.blockFormat();
        format.setBackground(Qt::transparent); // the layout's own line takes this colour
        at.setBlockFormat(format);
    }

    // Every change of the document's format lays the whole table out again
    // (seconds for a list of some thousand rows): the margin, the columns and
    // the page are set before the document has a layout.
    m_doc->setDocumentMargin(0);
    m_area = layout.paintRectPixels(device.logicalDpiX()).size().toSizeF();
    QFont number = m_doc->defaultFont();
    if (!m_numberFont.isEmpty())
        number.setFamilies(printFamilies(m_numberFont));
    m_bodyHeight = std::max<qreal>(1, m_area.height() - 1.5 * QFontMetricsF(number, &device).height());
    fitColumns(options, device);
    layOut(device);

    if (rule.isValid()) {
        const qreal y = m_doc->documentLayout()->blockBoundingRect(rule).center().y();
        m_rule = QLineF(0, y, m_area.width() / m_scale, y);
        m_rulePen = RuleThickness * device.logicalDpiY() / 72.0 / m_scale;
    }
    // A border line, and the pixels its rounding may take, on either side of a seam between two rows.
    paginate(2 * device.logicalDpiY() / ScreenDpi / m_scale);
}

GridPages::~GridPages() = default;

void GridPages::fitColumns(const GridPrintOptions &options, const QPaintDevice &device)
{
    QTextTable *table = firstTable(*m_doc);
    if (!table)
        return;
    const qreal em = BodyPointSize * device.logicalDpiY() / 72.0;
    QList<ColumnNeed> needs(table->columns(), ColumnNeed(em));
    Measures measures(device);
    const QFont base = m_doc->defaultFont();
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            for (QTextBlock b = m_doc->findBlock(cell.firstPosition());
                 b.isValid() && b.position() <= cell.lastPosition(); b = b.next()) {
                const QTextCharFormat format =
                    b.begin() != b.end() ? b.begin().fragment().charFormat() : b.charFormat();
                needs[c].add(measures.of(format.font().resolve(base)), b.text(), b.blockFormat().nonBreakableLines());
            }
        }
    }
    const qreal frame = cellFrame(device);
    QTextTableFormat format = table->format();
    const QList<QTextLength> shares = format.columnWidthConstraints();
    const qreal total = std::accumulate(shares.begin(), shares.end(), qreal(0),
                                        [](qreal sum, const QTextLength &l) { return sum + l.rawValue(); });
    // Screen pixels per unit of the shares: fitted, they are percents of the grid's width.
    const qreal screen =
        options.fitToPageWidth ? format.doubleProperty(GridWidthProperty) / std::max<qreal>(1, total) : 1;
    QList<qreal> proportions;
    QList<qreal> tight;
    QList<qreal> roomy;
    for (int c = 0; c < table->columns(); ++c) {
        const qreal shown = shares.value(c).rawValue() * screen * device.logicalDpiX() / ScreenDpi;
        proportions << shown;
        tight << needs[c].least() + frame;
        roomy << needs[c].least(shown - frame) + frame;
    }
    const qreal outside = tableFrame(device);
    const ColumnFit fit = fitWidth(proportions, tight, roomy, m_area.width(), outside, options.fitToPageWidth);
    m_scale = fit.scale;
    // Shares of the table's width within its outer border.
    const qreal given = std::accumulate(fit.widths.begin(), fit.widths.end(), qreal(0));
    QList<QTextLength> widths;
    for (const qreal w : fit.widths)
        widths << QTextLength(QTextLength::PercentageLength, w * 100 / given);
    format.setColumnWidthConstraints(widths);
    const qreal page = m_area.width() / m_scale;
    format.setWidth(QTextLength(QTextLength::PercentageLength, std::min<qreal>(100, (given + outside) * 100 / page)));
    table->setFormat(format);
}

void GridPages::layOut(const QPaintDevice &device)
{
    // One page as long as the document: the rows are put on pages below.
    m_doc->setPageSize(QSizeF(m_area.width() / m_scale, -1));
    // Laid out on the device itself, so points and the table's pixel measures
    // become the device's pixels and the page is as wide as the paper's. The
    // layout made on the way laid the document out for the screen: once more
    // for the device.
    m_doc->documentLayout()->setPaintDevice(const_cast<QPaintDevice *>(&device));
    m_doc->markContentsDirty(0, m_doc->characterCount());
    QTextTable *table = firstTable(*m_doc);
    // The widths were measured apart from the layout: should it want more, the table is printed smaller still.
    for (int pass = 0; table && pass < 3; ++pass) {
        const qreal width = m_area.width() / m_scale;
        const qreal used = m_doc->documentLayout()->frameBoundingRect(table).width();
        if (used <= width + 0.5)
            break;
        qCDebug(lcUtil) << "grid print: the table takes" << used << "of" << width;
        m_scale *= width / used;
        m_doc->setPageSize(QSizeF(m_area.width() / m_scale, -1));
    }
    // The whole layout now, where it was asked for, not at the first page painted.
    m_doc->documentLayout()->documentSize();
}

void GridPages::paginate(qreal seam)
{
    const qreal height = m_bodyHeight / m_scale;
    const qreal end = m_doc->documentLayout()->documentSize().height();
    QTextTable *table = firstTable(*m_doc);
    QAbstractTextDocumentLayout *layout = m_doc->documentLayout();
    // Where each row of the table begins, and where the last ends; without a table, the document is one row.
    QList<qreal> starts;
    if (table) {
        starts << layout->frameBoundingRect(table).top();
        qreal bottom = 0;
        for (int r = 0; r < table->rows(); ++r) {
            qreal top = end;
            qreal rowBottom = 0;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                top = std::min(top, layout->blockBoundingRect(m_doc->findBlock(cell.firstPosition())).top());
                rowBottom =
                    std::max(rowBottom, layout->blockBoundingRect(m_doc->findBlock(cell.lastPosition())).bottom());
            }
            // Between two rows: halfway from the text of one to that of the next, where their border runs.
            if (r > 0)
                starts << (bottom + top) / 2;
            bottom = rowBottom;
        }
    } else {
        starts << 0;
    }
    starts << end;

    const qsizetype rows = starts.size() - 1;
    // The column titles head every page but the first, unless they would take half of it.
    const bool titles =
        table && table->format().headerRowCount() > 0 && rows > 1 && starts[1] - seam - starts[0] < height / 2;
    if (titles)
        m_titles = {starts[0], starts[1] - seam};
    // Where the band of a page ends that shows the rows down to last.
    const auto bottomOf = [&](qsizetype last) { return std::min(starts[last + 1] + seam, end); };

    qreal top = 0;     // where the rows of the next page begin: the first page shows what stands above the table
    qsizetype row = 0; // the row at top
    while (row < rows) {
        Page page;
        page.titles = titles && !m_pages.isEmpty();
        const qreal room = height - (page.titles ? m_titles.bottom - m_titles.top : 0);
        qsizetype below = row; // the first row the page has no room for
        while (below < rows && bottomOf(below) - top <= room)
            ++below;
        // The column titles are not left alone at the foot of the first page.
        if (m_pages.isEmpty() && titles && below == 1 && rows > 1)
            below = 0;
        if (below > row) {
            page.rows = {top, bottomOf(below - 1)};
            row = below;
        } else if (m_pages.isEmpty() && starts[0] > seam) {
            // What stands above the table fills the first page: the rows begin on the next.
            page.rows = {0, starts[0]};
            if (titles)
                row = 1;
        } else {
            // A row taller than a page goes on over as many as it takes.
            page.rows = {top, top + room};
            m_pages << page;
            top += room;
            while (row < rows && starts[row + 1] <= top)
                ++row;
            continue;
        }
        m_pages << page;
        top = row < rows ? starts[row] - seam : end;
    }
    if (m_pages.isEmpty())
        m_pages << Page{};
}

int GridPages::pageCount() const
{
    return static_cast<int>(m_pages.size());
}

void GridPages::paintBand(QPainter &painter, const Band &band, qreal at) const
{
    if (band.bottom <= band.top)
        return;
    painter.save();
    painter.translate(0, at - band.top);
    const QRectF view(0, band.top, m_area.width() / m_scale, band.bottom - band.top);
    painter.setClipRect(view, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    context.palette.setColor(QPalette::Text, Qt::black);
    m_doc->documentLayout()->draw(&painter, context);
    if (!m_rule.isNull() && m_rule.y1() >= band.top && m_rule.y1() < band.bottom) {
        painter.setPen(QPen(Qt::black, m_rulePen));
        painter.drawLine(m_rule);
    }
    painter.restore();
}

void GridPages::paintPage(QPainter &painter, int page) const
{
    if (page < 0 || page >= m_pages.size())
        return;
    const Page &p = m_pages[page];
    painter.save();
    painter.scale(m_scale, m_scale);
    qreal at = 0;
    if (p.titles) {
        paintBand(painter, m_titles, at);
        at += m_titles.bottom - m_titles.top;
    }
    paintBand(painter, p.rows, at);
    painter.restore();

    painter.save();
    QFont number = m_doc->defaultFont();
    if (!m_numberFont.isEmpty())
        number.setFamilies(printFamilies(m_numberFont));
    painter.setFont(number);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, m_bodyHeight, m_area.width(), m_area.height() - m_bodyHeight),
                     Qt::AlignRight | Qt::AlignBottom, QString::number(page + 1));
    painter.restore();
}

namespace
{

// Lists longer than this are laid out beside the window, which shows progress meanwhile.
constexpr int LongList = 500;

// The small bar a long print shows over the active window. It is window
// modal: the window keeps painting while it waits, but takes no input.
class PrintProgress
{
public:
    PrintProgress()
    {
        QWidget *owner = QApplication::activeModalWidget();
        if (!owner)
            owner = QApplication::activeWindow();
        m_panel = std::make_unique<QWidget>(owner, Qt::Window | Qt::FramelessWindowHint);
        m_panel->setObjectName(QStringLiteral("GridPrintProgress"));
        m_panel->setFixedSize(200, 30);
        m_panel->setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
        m_bar = new QProgressBar(m_panel.get());
        m_bar->setGeometry(10, 10, 180, 10);
        m_bar->setTextVisible(false);
        m_bar->setRange(0, 100);
        if (owner)
            m_panel->move(owner->mapToGlobal(owner->rect().center()) -
                          QPoint(m_panel->width() / 2, m_panel->height() / 2));
        m_panel->show();
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~PrintProgress() { QGuiApplication::restoreOverrideCursor(); }
    PrintProgress(const PrintProgress &) = delete;
    PrintProgress &operator=(const PrintProgress &) = delete;

    // events: the window repaints too; else only the bar does.
    void set(int percent, bool events)
    {
        m_bar->setValue(percent);
        if (events)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        else
            m_bar->repaint();
    }

private:
    std::unique_ptr<QWidget> m_panel;
    QProgressBar *m_bar = nullptr;
};

// A long list read, laid out and painted in a thread of its own while the
// window repaints and the bar moves. The thread keeps the document, and the
// fonts its layout holds, until the pages have been painted; then it frees them.
class LaidOutBeside
{
public:
    // markup runs in the thread too; it reports the rows it has made into rowsDone.
    LaidOutBeside(const std::function<GridMarkup()> &markup, const std::atomic<int> &rowsDone, int rows,
                  const GridPrintOptions &options, QPagedPaintDevice &device, PrintProgress &progress)
        : m_device(device)
    {
        QEventLoop wait;
        m_waiting = &wait;
        const QPageLayout layout = device.pageLayout();
        // A thread of Qt's own: the text layout starts timers in the thread it runs in.
        m_thread.reset(QThread::create([this, &markup, options, &device, layout] {
            try {
                m_pages = std::make_unique<GridPages>(markupDocument(markup()), options, device, layout);
                m_pageCount = m_pages->pageCount();
            } catch (...) {
                m_failure = std::current_exception();
            }
            QMetaObject::invokeMethod(m_waiting, &QEventLoop::quit, Qt::QueuedConnection);
            m_go.acquire();
            if (m_paint && m_pages) {
                paintAll();
                QMetaObject::invokeMethod(m_waiting, &QEventLoop::quit, Qt::QueuedConnection);
                m_go.acquire();
            }
            m_pages.reset();
        }));
        // The bar follows the rows while they are read, then moves on while
        // the layout runs, which says nothing of how far it has come.
        QTimer creep;
        int shown = 0;
        QObject::connect(&creep, &QTimer::timeout, [&] {
            const int read = rowsDone.load();
            if (read < rows)
                shown = std::max(shown, static_cast<int>(qint64(read) * 20 / std::max(1, rows)));
            else if (shown < 55)
                shown = std::max(shown + 1, 20);
            progress.set(shown, true);
        });
        creep.start(100);
        m_thread->start();
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        m_waiting = nullptr;
        if (m_failure) {
            const std::exception_ptr failure = m_failure;
            finish();
            std::rethrow_exception(failure);
        }
    }
    ~LaidOutBeside() { finish(); }
    LaidOutBeside(const LaidOutBeside &) = delete;
    LaidOutBeside &operator=(const LaidOutBeside &) = delete;

    // Paints every page onto the device in the thread, the bar going from 60 to 100.
    void paint(PrintProgress &progress)
    {
        const int count = m_pageCount;
        const HoldPreviewPaints hold;
        QEventLoop wait;
        m_waiting = &wait;
        QTimer creep;
        QObject::connect(&creep, &QTimer::timeout,
                         [&] { progress.set(60 + 40 * m_pagesPainted.load() / std::max(1, count), true); });
        creep.start(100);
        m_paint = true;
        m_go.release();
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        m_waiting = nullptr;
        progress.set(100, false);
    }

private:
    void paintAll()
    {
        QPainter painter(&m_device);
        if (!painter.isActive()) {
            qCWarning(lcUtil) << "grid print: the device cannot be painted on";
            return;
        }
        for (int page = 0; page < m_pageCount; ++page) {
            if (page > 0 && !m_device.newPage()) {
                qCWarning(lcUtil) << "grid print: no new page after page" << page;
                return;
            }
            m_pages->paintPage(painter, page);
            m_pagesPainted.store(page + 1);
        }
    }

    void finish()
    {
        if (!m_thread)
            return;
        // Whichever step the thread waits at, it goes on to its end.
        m_paint = false;
        m_go.release(2);
        m_thread->wait();
        m_thread.reset();
    }

    QPagedPaintDevice &m_device;
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<GridPages> m_pages;
    std::exception_ptr m_failure;
    QEventLoop *m_waiting = nullptr; // the window thread's wait for the step under way
    std::atomic<bool> m_paint{false};
    int m_pageCount = 0; // written by the thread before the window's wait ends
    std::atomic<int> m_pagesPainted{0};
    QSemaphore m_go;
};

// preview: the device is a preview being painted, which has let go of the
// pages it showed before: it must not repaint until it has the new ones.
void paintPages(const DBGridEh &grid, const GridPrintOptions &options, QPagedPaintDevice &device, bool preview)
{
    if (auto *printer = dynamic_cast<QPrinter *>(&device))
        printer->setColorMode(options.colour ? QPrinter::Color : QPrinter::GrayScale);
    std::optional<PrintProgress> progress;
    std::unique_ptr<GridPages> here;
    std::unique_ptr<LaidOutBeside> beside;
    const int rows = grid.rowCount();
    if (rows > LongList) {
        progress.emplace();
        GridDataSet::RowsByKey keyed = grid.dataSet().rowsByKey();
        const std::optional<ListFiles> files =
            grid.dataSet().isKeyed() ? listFilesOf(keyed.db) : std::optional<ListFiles>();
        keyed.db = QSqlDatabase(); // the connection stays on this thread
        std::atomic<int> rowsDone{0};
        std::function<GridMarkup()> markup;
        GridMarkup read;
        if (files) {
            // A keyed list: its rows are read beside the window too, on a connection of their own.
            const MarkupPlan plan = planOf(grid);
            markup = [&, plan] {
                KeyedRowsReader reader(*files, std::move(keyed));
                return markupOf(
                    plan, options,
                    [&](int row, int column) {
                        return DBGridEh::displayText(plan.columns[column].kind,
                                                     reader.value(row, plan.columns[column].field));
                    },
                    [&](int done) { rowsDone.store(done); });
            };
        } else {
            // The rows the grid holds are read here, a chunk at a time.
            read = gridMarkup(grid, options, [&](int done) { progress->set(done * 20 / rows, true); });
            rowsDone.store(rows);
            markup = [&read] { return std::move(read); };
        }
        try {
            beside = std::make_unique<LaidOutBeside>(markup, rowsDone, rows, options, device, *progress);
        } catch (const DbError &e) {
            qCWarning(lcUtil) << "grid print: the rows could not be read:" << e.text();
            Msg::error(QStringLiteral("读取数据出错，无法打印：\n") + e.text(), QStringLiteral("错误"));
            return;
        }
        progress->set(60, true);
    } else {
        here = std::make_unique<GridPages>(grid, options, device, device.pageLayout());
    }
    if (beside) {
        // Laid out beside the window: painted there too.
        beside->paint(*progress);
        return;
    }
    const GridPages &pages = *here;
    QPainter painter(&device);
    if (!painter.isActive()) {
        qCWarning(lcUtil) << "grid print: the device cannot be painted on";
        return;
    }
    const int count = pages.pageCount();
    for (int page = 0; page < count; ++page) {
        if (page > 0 && !device.newPage()) {
            qCWarning(lcUtil) << "grid print: no new page after page" << page;
            return;
        }
        pages.paintPage(painter, page);
        if (progress)
            progress->set(60 + 40 * (page + 1) / count, !preview);
    }
}

} // namespace

void printGrid(const DBGridEh &grid, const GridPrintOptions &options, QPagedPaintDevice &device)
{
    QPageLayout layout = device.pageLayout();
    layout.setOrientation(gridOrientation(grid, options, device, layout));
    device.setPageLayout(layout);
    paintPages(grid, options, device, false);
}

int PrintPreviewGrid(const DBGridEh &grid, const GridPrintOptions &options, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    printer.setPageOrientation(gridOrientation(grid, options, printer, printer.pageLayout()));
    printer.setColorMode(options.colour ? QPrinter::Color : QPrinter::GrayScale);
    if (!options.title.isEmpty())
        printer.setDocName(options.title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("GridPrintPreview"));
    dialog.setWindowTitle(options.title.isEmpty() ? QStringLiteral("打印预览") : options.title);
    // The preview's own orientation and page setup apply: the printer's layout is taken as it stands.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter *p) { paintPages(grid, options, *p, true); });
    SetUpPrintPreview(dialog, parent);
    return runModal(dialog);
}

HoldPreviewPaints::HoldPreviewPaints()
{
    QCoreApplication::instance()->installEventFilter(this);
}

HoldPreviewPaints::~HoldPreviewPaints()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool HoldPreviewPaints::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint || !watched->isWidgetType())
        return false;
    for (const QObject *o = watched; o; o = o->parent())
        if (qobject_cast<const QPrintPreviewWidget *>(o))
            return true;
    return false;
}

} // namespace zv
