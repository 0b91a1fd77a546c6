#include "reports/listprint.h"

#include "util/dbgrideh.h"
#include "util/modal.h"
#include "util/previewwindow.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace zv::reports
{

std::unique_ptr<QTextDocument> StatisticsListDocument(const DBGridEh &grid, const StatisticsListPrint &print)
{
    std::unique_ptr<QTextDocument> doc = gridDocument(grid, print.options);
    if (print.periodLine.isEmpty())
        return doc;
    // After the header (and its rule): the first block that precedes the table.
    QTextBlock header = doc->begin();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            header = b;
            break;
        }
    }
    QTextCursor at(header);
    at.movePosition(QTextCursor::EndOfBlock);
    QTextCharFormat text;
    if (!print.options.bodyFont.isEmpty())
        text.setFontFamilies(printFamilies(print.options.bodyFont));
    at.insertBlock(QTextBlockFormat(), text);
    // Inserted as text, not HTML: the blanks between the period and the operator stay.
    at.insertText(print.periodLine, text);
    return doc;
}

int PrintPreviewStatisticsList(const DBGridEh &grid, const StatisticsListPrint &print, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    printer.setPageOrientation(gridOrientation(grid, print.options, printer, printer.pageLayout()));
    printer.setColorMode(print.options.colour ? QPrinter::Color : QPrinter::GrayScale);
    printer.setDocName(print.options.title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("GridPrintPreview"));
    dialog.setWindowTitle(print.options.title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *p) {
        GridPages pages(StatisticsListDocument(grid, print), print.options, *p, p->pageLayout());
        QPainter painter(p);
        for (int i = 0; i < pages.pageCount(); ++i) {
            if (i > 0)
                p->newPage();
            pages.paintPage(painter, i);
        }
    });
    SetUpPrintPreview(dialog, parent);
    return runModal(dialog);
}

} // namespace zv::reports
