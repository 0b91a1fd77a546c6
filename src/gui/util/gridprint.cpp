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
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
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

// Cells that keep their text on one line take the width of their text,
// more than their share of the page when the page is narrow; the columns
// whose text may wrap then give up what the table runs over the page.
void keepTableInWidth(QTextDocument &doc, qreal width)
{
    QTextTable *table = firstTable(doc);
    if (!table || table->format().width().type() != QTextLength::PercentageLength)
        return;
    QList<bool> mayWrap(table->columns(), false);
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c)
            if (!mayWrap[c] && !PrintsOnOneLine(table->cellAt(r, c).firstCursorPosition().block().text()) &&
                !table->cellAt(r, c).firstCursorPosition().block().text().trimmed().isEmpty())
                mayWrap[c] = true;
    for (int pass = 0; pass < 8; ++pass) {
        const qreal used = doc.documentLayout()->frameBoundingRect(table).width();
        if (used <= width + 0.5)
            return;
        QTextTableFormat format = table->format();
        QList<QTextLength> widths = format.columnWidthConstraints();
        qreal flexible = 0;
        for (int c = 0; c < widths.size(); ++c)
            if (mayWrap.value(c))
                flexible += widths[c].rawValue();
        if (flexible <= 1)
            return;
        // The wrapping columns' shares shrink by the part of the page the table runs over.
        const qreal over = (used - width) * 100 / width;
        const qreal keep = std::max<qreal>(0.1, (flexible - over) / flexible);
        for (int c = 0; c < widths.size(); ++c)
            if (mayWrap.value(c))
                widths[c] = QTextLength(QTextLength::PercentageLength, widths[c].rawValue() * keep);
        format.setColumnWidthConstraints(widths);
        table->setFormat(format);
    }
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
                         PrintsOnOneLine(shown) ? oneLine : style);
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
        format.setHeaderRowCount(1);
        table->setFormat(format);
    }
    return doc;
}

} // namespace

std::unique_ptr<QTextDocument> gridDocument(const DBGridEh &grid, const GridPrintOptions &options)
{
    return markupDocument(gridMarkup(grid, options));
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
    // (seconds for a list of some thousand rows): the margin and the page are
    // set before the document has a layout.
    m_doc->setDocumentMargin(0);
    m_area = layout.paintRectPixels(device.logicalDpiX()).size().toSizeF();
    QFont number = m_doc->defaultFont();
    if (!m_numberFont.isEmpty())
        number.setFamily(m_numberFont);
    m_bodyHeight = std::max<qreal>(1, m_area.height() - 1.5 * QFontMetricsF(number, &device).height());
    m_doc->setPageSize(QSizeF(m_area.width(), m_bodyHeight));
    // Laid out on the device itself, so points and the table's pixel measures
    // become the device's pixels and the page is as wide as the paper's. The
    // layout made on the way laid the document out for the screen: once more
    // for the device.
    m_doc->documentLayout()->setPaintDevice(&device);
    m_doc->markContentsDirty(0, m_doc->characterCount());
    keepTableInWidth(*m_doc, m_area.width());

    if (rule.isValid()) {
        const qreal y = m_doc->documentLayout()->blockBoundingRect(rule).center().y();
        m_rule = QLineF(0, y, m_area.width(), y);
        m_rulePen = RuleThickness * device.logicalDpiY() / 72.0;
    }
    // The whole layout now, where it was asked for, not at the first page painted.
    m_doc->pageCount();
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
    layout.setOrientation(options.orientation);
    device.setPageLayout(layout);
    paintPages(grid, options, device, false);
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
