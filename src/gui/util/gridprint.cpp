#include "gui/util/gridprint.h"

#include "core/util/errors.h"
#include "core/util/logging.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/gridreportlines.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/reportpages.h"
#include "gui/util/reportpreview.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPrintPreviewWidget>
#include <QTextBoundaryFinder>
#include <QTextDocument>

#include <algorithm>
#include <deque>
#include <numeric>

namespace zv
{
namespace
{

// Cell padding and border widths of the table are in screen pixels (96 to the
// inch), which the text layout scales to the device; font sizes are in points.
constexpr int PrintCellPadding = 2;
constexpr qreal ScreenDpi = 96.0;
constexpr int BodyPointSize = ReportPointSize;
// A row's lines, in ems of the body font. Every line of a cell is given this
// height, which puts its baseline at four fifths of it whatever fonts the line
// draws from: otherwise a row whose cells mix digits and Chinese would stand
// on several baselines, the fonts of the two scripts differing in ascent.
constexpr qreal RowLineEms = 1.35;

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

// A text that wraps keeps at least this many ems of its column before the
// page turns or the list is printed smaller: narrower, a name stands a
// character or two to a line.
constexpr qreal WrapEms = 6;
// A list is printed smaller down to this for its wrapping texts to keep the
// width the grid gives them; a wider one wraps them more, to be read.
constexpr qreal LeastRoomyScale = 0.8;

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

// The rows whose texts size the columns: as many as a page or two shows,
// and more; what the rest need, the layout makes room for by printing
// smaller. A long list is never read whole for it.
constexpr int MeasuredRows = 500;

// What the printed form takes from the grid, read in the grid's thread.
struct PrintedColumn {
    QString title;
    ColumnKind kind = ColumnKind::Text;
    QString field; // empty: bound to nothing
    int width = 1; // screen pixels
    QString footer;
    bool oneLine = false; // every text of the column stays on one line
};

QList<PrintedColumn> printedColumns(const DBGridEh &grid, const GridPrintOptions &options)
{
    QList<PrintedColumn> columns;
    for (int c = 0; c < grid.gridColumns().size(); ++c) {
        if (!grid.isColumnVisible(c) || grid.isColumnHidden(c))
            continue;
        const GridColumn &col = grid.gridColumns()[c];
        columns.append({col.title, col.kind, col.field, std::max(1, grid.columnWidth(c)),
                        grid.hasFooter() ? grid.footerText(c) : QString(),
                        !options.stretchRows || col.kind != ColumnKind::Text});
    }
    return columns;
}

// The texts of the first rows, by printed column: of a keyed list, the rows
// it holds (the others are read where the pages are laid out).
QList<QStringList> measuredTexts(const DBGridEh &grid)
{
    QList<int> shown;
    for (int c = 0; c < grid.gridColumns().size(); ++c)
        if (grid.isColumnVisible(c) && !grid.isColumnHidden(c))
            shown << c;
    QList<QStringList> rows;
    if (grid.dataSet().isKeyed()) {
        const GridDataSet::RowsByKey keyed = grid.dataSet().rowsByKey();
        for (auto row = keyed.held.cbegin(); row != keyed.held.cend() && rows.size() < MeasuredRows; ++row) {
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
        for (int r = 0; r < std::min(grid.rowCount(), MeasuredRows); ++r) {
            QStringList texts;
            for (const int c : shown)
                texts << grid.cellText(r, c);
            rows << texts;
        }
    }
    return rows;
}

// How the columns go onto a page of the layout's resolution.
struct GridFit {
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    LineTableFit table;
};

GridFit fitGrid(const QList<PrintedColumn> &columns, const QList<QStringList> &rows, const GridPrintOptions &options,
                const QPageLayout &paper, bool turn)
{
    QImage device = ReportPages::layoutDevice();
    const qreal dpi = device.logicalDpiX();
    const qreal em = BodyPointSize * dpi / 72.0;
    // Measured on the window thread, which never waits for the print copies
    // of the fonts: in the installed ones, whose widths the copies keep.
    QFont body = ReportFont(PrintFonts::Installed);
    if (!options.bodyFont.isEmpty())
        body.setFamilies(printFamilies(options.bodyFont, PrintFonts::Installed));
    QFont bold = body;
    bold.setBold(true);
    Measures measures(device);
    const QFontMetricsF &plain = measures.of(body);
    const QFontMetricsF &strong = measures.of(bold);

    const qreal frame = cellFrame(device);
    const qreal outside = tableFrame(device);
    QList<qreal> proportions;
    QList<qreal> tight;
    QList<qreal> roomy;
    qreal needed = outside;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const PrintedColumn &column = columns[i];
        ColumnNeed need(em);
        need.add(strong, column.title, keptOnOneLine(ColumnKind::Text, column.title, options.stretchRows));
        need.add(strong, column.footer, true);
        for (const QStringList &texts : rows)
            need.add(plain, texts[i], keptOnOneLine(column.kind, texts[i], options.stretchRows));
        const qreal shown = column.width * dpi / ScreenDpi;
        proportions << shown;
        tight << need.least() + frame;
        roomy << need.least(shown - frame) + frame;
        needed += tight.last();
    }

    GridFit fit;
    QPageLayout portrait = paper;
    portrait.setOrientation(QPageLayout::Portrait);
    fit.orientation = !turn ? paper.orientation()
                      : options.orientation == QPageLayout::Landscape ||
                              needed > portrait.paintRectPixels(ReportPages::LayoutDpi).width()
                          ? QPageLayout::Landscape
                          : QPageLayout::Portrait;
    QPageLayout page = paper;
    page.setOrientation(fit.orientation);
    const qreal width = page.paintRectPixels(ReportPages::LayoutDpi).width();
    const ColumnFit columnFit = fitWidth(proportions, tight, roomy, width, outside, options.fitToPageWidth);
    const qreal given = std::accumulate(columnFit.widths.begin(), columnFit.widths.end(), qreal(0));
    for (const qreal w : columnFit.widths)
        fit.table.columns << w * 100 / std::max<qreal>(1, given);
    fit.table.scale = columnFit.scale;
    fit.table.width = std::min<qreal>(100, (given + outside) * 100 / (width / columnFit.scale));
    return fit;
}

// A cell's markup; text is HTML already (a line's [field] mark, or escaped text).
QString cellMarkup(const QString &tag, const QString &html, const QString &attributes, const QString &style)
{
    return QStringLiteral("<%1%2 style=\"%3\">%4</%1>").arg(tag, attributes, style, html);
}

QString escapedText(const QString &text)
{
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return escaped;
}

// The form: the header, the column titles, the line table's row (a mark per
// column) and the footer row after the last line.
QString gridMarkup(const QList<PrintedColumn> &columns, const GridPrintOptions &options, bool footer)
{
    QString html = QStringLiteral("<html>");
    if (!options.title.isEmpty())
        html += QStringLiteral("<head><title>%1</title></head>").arg(options.title.toHtmlEscaped());
    html += options.bodyFont.isEmpty()
                ? QStringLiteral("<body>")
                : QStringLiteral("<body style=\"font-family:%1\">").arg(cssFamilies(options.bodyFont));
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
    if (!options.periodLine.isEmpty()) {
        // Its blanks stay: they part the period from the operator.
        html += QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(options.periodLine.toHtmlEscaped());
    }
    const QString lines = QStringLiteral("line-height:%1px; -qt-line-height-type:fixed;")
                              .arg(BodyPointSize * ScreenDpi / 72 * RowLineEms);
    const QString oneLine = lines + QStringLiteral(" white-space:nowrap;");
    html +=
        QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"%1\" style=\"border-collapse:collapse\">")
            .arg(PrintCellPadding);
    html += QStringLiteral("<thead><tr>");
    for (const PrintedColumn &c : columns)
        html += cellMarkup(QStringLiteral("th"), c.title.isEmpty() ? QStringLiteral("&nbsp;") : escapedText(c.title),
                           options.colour ? QStringLiteral(" bgcolor=\"#d4d0c8\"") : QString(),
                           PrintsOnOneLine(c.title) || !options.stretchRows ? oneLine : lines);
    html += QStringLiteral("</tr></thead>");
    html += QStringLiteral("<tr id=\"Band_rows\">");
    for (qsizetype i = 0; i < columns.size(); ++i)
        html += cellMarkup(QStringLiteral("td"), QStringLiteral("[c%1]").arg(i), align(columns[i].kind),
                           columns[i].oneLine ? oneLine : lines);
    html += QStringLiteral("</tr>");
    if (footer) {
        html += QStringLiteral("<tr>");
        for (const PrintedColumn &c : columns)
            html +=
                cellMarkup(QStringLiteral("td"), c.footer.isEmpty() ? QStringLiteral("&nbsp;") : escapedText(c.footer),
                           align(c.kind) + (options.colour ? QStringLiteral(" bgcolor=\"#f0f0f0\"") : QString()),
                           oneLine + QStringLiteral(" font-weight:bold;"));
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></body></html>");
    return html;
}

QPageLayout defaultPaper()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                       QPageLayout::Millimeter);
}

} // namespace

ReportTemplate GridReport(const DBGridEh &grid, const GridPrintOptions &options,
                          const std::optional<QPageLayout> &paper, bool turn)
{
    const QList<PrintedColumn> columns = printedColumns(grid, options);
    const QPageLayout layout = paper.value_or(defaultPaper());
    const GridFit fit = fitGrid(columns, measuredTexts(grid), options, layout, turn);

    ReportTemplate report = ReportTemplate::fromHtml(gridMarkup(columns, options, grid.hasFooter()));
    report.setPage(layout.pageSize(), fit.orientation, layout.margins(QPageLayout::Millimeter));
    report.setLineTableFit(fit.table);
    report.setPageNumberFamily(options.bodyFont);
    QList<std::pair<QString, ColumnKind>> fields;
    for (const PrintedColumn &c : columns)
        fields.append({c.field, c.kind});
    report.setLineSource(QStringLiteral("Band_rows"), GridReportLines(grid, [fields](const GridRowValue &value) {
                             QMap<QString, QString> line;
                             for (qsizetype i = 0; i < fields.size(); ++i) {
                                 const auto &[field, kind] = fields[i];
                                 line.insert(QStringLiteral("c%1").arg(i),
                                             field.isEmpty() ? QString() : DBGridEh::displayText(kind, value(field)));
                             }
                             return line;
                         }));
    return report;
}

void printGrid(const DBGridEh &grid, const GridPrintOptions &options, QPagedPaintDevice &device)
{
    // The print copies of the fonts are made meanwhile.
    ReportFont();
    WaitForGridReading(grid);
    try {
        GridReport(grid, options, device.pageLayout()).print(device);
    } catch (const DbError &e) {
        qCWarning(lcUtil) << "grid print: the rows could not be read:" << e.text();
        Msg::error(QStringLiteral("读取数据出错，无法打印：\n") + e.text(), QStringLiteral("错误"));
    }
}

int PrintPreviewGrid(const DBGridEh &grid, const GridPrintOptions &options, QWidget *parent)
{
    // The print copies of the fonts are made meanwhile, beside the window.
    ReportFont();
    // The footer's count and sums are those of the whole list.
    WaitForGridReading(grid);
    ReportPreview dialog(GridReport(grid, options), parent);
    dialog.setObjectName(QStringLiteral("GridPrintPreview"));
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
