#include "util/gridprint.h"

#include "util/dbgrideh.h"
#include "util/logging.h"
#include "util/modal.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace zv
{
namespace
{

// Cell padding and border widths of the table are in screen pixels (96 to the
// inch), which the text layout scales to the device; font sizes are in points.
constexpr int CellPadding = 2;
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

qreal titlePointSize(const GridPrintOptions &options)
{
    return options.titlePixelSize > 0 ? options.titlePixelSize * 72.0 / ScreenDpi : 14.0;
}

} // namespace

std::unique_ptr<QTextDocument> gridDocument(const DBGridEh &grid, const GridPrintOptions &options)
{
    QList<int> shown;
    qreal totalWidth = 0;
    for (int c = 0; c < grid.gridColumns().size(); ++c) {
        if (!grid.isColumnVisible(c) || grid.isColumnHidden(c))
            continue;
        shown << c;
        totalWidth += std::max(1, grid.columnWidth(c));
    }

    QString html;
    html.reserve(256 + grid.rowCount() * shown.size() * 24);
    html += options.bodyFont.isEmpty()
                ? QStringLiteral("<html><body>")
                : QStringLiteral("<html><body style=\"font-family:'%1'\">").arg(options.bodyFont.toHtmlEscaped());
    if (!options.title.isEmpty()) {
        // Points, not pixels: a printer has hundreds of pixels to the inch.
        QString style = QStringLiteral("font-size:%1pt;").arg(titlePointSize(options));
        if (!options.titleFont.isEmpty())
            style += QStringLiteral(" font-family:'%1';").arg(options.titleFont.toHtmlEscaped());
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
            .arg(CellPadding);

    html += QStringLiteral("<thead><tr>");
    for (int c : shown)
        html += cell(QStringLiteral("th"), grid.gridColumns()[c].title,
                     options.colour ? QStringLiteral(" bgcolor=\"#d4d0c8\"") : QString(), style);
    html += QStringLiteral("</tr></thead>");

    for (int r = 0; r < grid.rowCount(); ++r) {
        html += QStringLiteral("<tr>");
        for (int c : shown)
            html += cell(QStringLiteral("td"), grid.cellText(r, c), align(grid.gridColumns()[c].kind), style);
        html += QStringLiteral("</tr>");
    }

    if (grid.hasFooter()) {
        html += QStringLiteral("<tr>");
        for (int c : shown)
            html += cell(QStringLiteral("td"), grid.footerText(c),
                         align(grid.gridColumns()[c].kind) +
                             (options.colour ? QStringLiteral(" bgcolor=\"#f0f0f0\"") : QString()),
                         lines + QStringLiteral(" font-weight:bold;"));
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></body></html>");

    auto doc = std::make_unique<QTextDocument>();
    QFont font = doc->defaultFont();
    font.setPointSize(BodyPointSize);
    doc->setDefaultFont(font);
    doc->setHtml(html);

    // Widths are set here rather than in the markup, which takes whole
    // percents only: shares rounded down leave the table short of the page.
    if (QTextTable *table = firstTable(*doc)) {
        QTextTableFormat format = table->format();
        QList<QTextLength> widths;
        qreal given = 0;
        for (int i = 0; i < shown.size(); ++i) {
            const int px = std::max(1, grid.columnWidth(shown[i]));
            if (!options.fitToPageWidth) {
                widths << QTextLength(QTextLength::FixedLength, px);
                continue;
            }
            const qreal share = i + 1 == shown.size() ? 100 - given : px * 100 / totalWidth;
            given += share;
            widths << QTextLength(QTextLength::PercentageLength, share);
        }
        format.setColumnWidthConstraints(widths);
        format.setWidth(options.fitToPageWidth ? QTextLength(QTextLength::PercentageLength, 100) : QTextLength());
        format.setHeaderRowCount(1);
        table->setFormat(format);
    }
    return doc;
}

GridPages::GridPages(const DBGridEh &grid, const GridPrintOptions &options, QPaintDevice &device,
                     const QPageLayout &layout)
    : m_doc(gridDocument(grid, options)), m_numberFont(options.bodyFont)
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

    // Laid out on the device itself, so points and the table's pixel measures
    // become the device's pixels and the page is as wide as the paper's.
    m_doc->documentLayout()->setPaintDevice(&device);
    m_doc->setDocumentMargin(0);
    m_area = layout.paintRectPixels(device.logicalDpiX()).size().toSizeF();
    QFont number = m_doc->defaultFont();
    if (!m_numberFont.isEmpty())
        number.setFamily(m_numberFont);
    m_bodyHeight = std::max<qreal>(1, m_area.height() - 1.5 * QFontMetricsF(number, &device).height());
    m_doc->setPageSize(QSizeF(m_area.width(), m_bodyHeight));

    if (rule.isValid()) {
        const qreal y = m_doc->documentLayout()->blockBoundingRect(rule).center().y();
        m_rule = QLineF(0, y, m_area.width(), y);
        m_rulePen = RuleThickness * device.logicalDpiY() / 72.0;
    }
}

GridPages::~GridPages() = default;

int GridPages::pageCount() const
{
    return m_doc->pageCount();
}

void GridPages::paintPage(QPainter &painter, int page) const
{
    painter.save();
    const QRectF view(0, page * m_bodyHeight, m_area.width(), m_bodyHeight);
    painter.translate(0, -view.top());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    context.palette.setColor(QPalette::Text, Qt::black);
    m_doc->documentLayout()->draw(&painter, context);
    if (!m_rule.isNull()) {
        painter.setPen(QPen(Qt::black, m_rulePen));
        painter.drawLine(m_rule);
    }
    painter.restore();

    painter.save();
    QFont number = m_doc->defaultFont();
    if (!m_numberFont.isEmpty())
        number.setFamily(m_numberFont);
    painter.setFont(number);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, m_bodyHeight, m_area.width(), m_area.height() - m_bodyHeight),
                     Qt::AlignRight | Qt::AlignBottom, QString::number(page + 1));
    painter.restore();
}

namespace
{

void paintPages(const DBGridEh &grid, const GridPrintOptions &options, QPagedPaintDevice &device)
{
    if (auto *printer = dynamic_cast<QPrinter *>(&device))
        printer->setColorMode(options.colour ? QPrinter::Color : QPrinter::GrayScale);
    const GridPages pages(grid, options, device, device.pageLayout());
    QPainter painter(&device);
    if (!painter.isActive()) {
        qCWarning(lcUtil) << "grid print: the device cannot be painted on";
        return;
    }
    for (int page = 0; page < pages.pageCount(); ++page) {
        if (page > 0 && !device.newPage()) {
            qCWarning(lcUtil) << "grid print: no new page after page" << page;
            return;
        }
        pages.paintPage(painter, page);
    }
}

} // namespace

void printGrid(const DBGridEh &grid, const GridPrintOptions &options, QPagedPaintDevice &device)
{
    QPageLayout layout = device.pageLayout();
    layout.setOrientation(options.orientation);
    device.setPageLayout(layout);
    paintPages(grid, options, device);
}

int PrintPreviewGrid(const DBGridEh &grid, const GridPrintOptions &options, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(options.orientation);
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    printer.setColorMode(options.colour ? QPrinter::Color : QPrinter::GrayScale);
    if (!options.title.isEmpty())
        printer.setDocName(options.title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("GridPrintPreview"));
    dialog.setWindowTitle(options.title.isEmpty() ? QStringLiteral("打印预览") : options.title);
    // The preview's own orientation and page setup apply: the printer's layout is taken as it stands.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter *p) { paintPages(grid, options, *p); });
    return runModal(dialog);
}

} // namespace zv
