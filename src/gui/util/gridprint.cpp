#include "util/gridprint.h"

#include "util/dbgrideh.h"
#include "util/modal.h"

#include <QPagedPaintDevice>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

namespace zv
{
namespace
{

QString cell(const QString &tag, const QString &text, const QString &attributes = {})
{
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<%1%2>%3</%1>").arg(tag, attributes, escaped.isEmpty() ? QStringLiteral("&nbsp;") : escaped);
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

} // namespace

std::unique_ptr<QTextDocument> gridDocument(const DBGridEh &grid, const GridPrintOptions &options)
{
    QList<int> shown;
    int totalWidth = 0;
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
        QString style = options.titlePixelSize > 0 ? QStringLiteral("font-size:%1px;").arg(options.titlePixelSize)
                                                   : QStringLiteral("font-size:14pt;");
        if (!options.titleFont.isEmpty())
            style += QStringLiteral(" font-family:'%1';").arg(options.titleFont.toHtmlEscaped());
        html += QStringLiteral("<p align=\"center\" style=\"%1 font-weight:bold\">%2</p>")
                    .arg(style, options.title.toHtmlEscaped());
        if (options.titleRule)
            html += QStringLiteral("<hr>");
    }
    const QString wrap = options.stretchRows ? QString() : QStringLiteral(" style=\"white-space:nowrap\"");
    html +=
        QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" style=\"border-collapse:collapse\"%1>")
            .arg(options.fitToPageWidth ? QStringLiteral(" width=\"100%\"") : QString());

    html += QStringLiteral("<thead><tr>");
    for (int c : shown) {
        const int px = std::max(1, grid.columnWidth(c));
        const QString width =
            options.fitToPageWidth
                ? QStringLiteral(" width=\"%1%\"").arg(std::max(1, px * 100 / std::max(1, totalWidth)))
                : QStringLiteral(" width=\"%1\"").arg(px);
        html += cell(QStringLiteral("th"), grid.gridColumns()[c].title,
                     width + (options.colour ? QStringLiteral(" bgcolor=\"#d4d0c8\"") : QString()) + wrap);
    }
    html += QStringLiteral("</tr></thead>");

    for (int r = 0; r < grid.rowCount(); ++r) {
        html += QStringLiteral("<tr>");
        for (int c : shown)
            html += cell(QStringLiteral("td"), grid.cellText(r, c), align(grid.gridColumns()[c].kind) + wrap);
        html += QStringLiteral("</tr>");
    }

    if (grid.hasFooter()) {
        html += QStringLiteral("<tr>");
        for (int c : shown)
            html += cell(QStringLiteral("td"), grid.footerText(c),
                         align(grid.gridColumns()[c].kind) + QStringLiteral(" style=\"font-weight:bold\"") +
                             (options.colour ? QStringLiteral(" bgcolor=\"#f0f0f0\"") : QString()));
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></body></html>");

    auto doc = std::make_unique<QTextDocument>();
    QFont font = doc->defaultFont();
    font.setPointSize(9);
    doc->setDefaultFont(font);
    doc->setHtml(html);
    return doc;
}

void printGrid(const DBGridEh &grid, const GridPrintOptions &options, QPagedPaintDevice &device)
{
    QPageLayout layout = device.pageLayout();
    layout.setOrientation(options.orientation);
    device.setPageLayout(layout);
    if (auto *printer = dynamic_cast<QPrinter *>(&device))
        printer->setColorMode(options.colour ? QPrinter::Color : QPrinter::GrayScale);
    gridDocument(grid, options)->print(&device);
}

int PrintPreviewGrid(const DBGridEh &grid, const GridPrintOptions &options, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(options.orientation);
    printer.setColorMode(options.colour ? QPrinter::Color : QPrinter::GrayScale);
    if (!options.title.isEmpty())
        printer.setDocName(options.title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("GridPrintPreview"));
    dialog.setWindowTitle(options.title.isEmpty() ? QStringLiteral("打印预览") : options.title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter *p) { printGrid(grid, options, *p); });
    return runModal(dialog);
}

} // namespace zv
