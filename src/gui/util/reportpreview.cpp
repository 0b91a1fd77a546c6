#include "gui/util/reportpreview.h"

#include "core/util/logging.h"
#include "core/util/texts.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/previewwindow.h"
#include "gui/util/reportpages.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMutex>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <climits>
#include <exception>
#include <functional>
#include <optional>

namespace zv
{
namespace
{

// The preview's own words are those of Qt's preview dialog, in Qt's translation.
QString previewText(const char *text)
{
    return QCoreApplication::translate("QPrintPreviewDialog", text);
}

QIcon previewIcon(const QString &name)
{
    const QString base = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/") + name;
    QIcon icon;
    icon.addFile(base + QStringLiteral("-24.png"), QSize(24, 24));
    icon.addFile(base + QStringLiteral("-32.png"), QSize(32, 32));
    return icon;
}

// Space around and between the pages, in screen pixels.
constexpr int Gap = 12;
// Page images kept for the view, and those the thread remembers making.
constexpr int KeptImages = 16;
constexpr int RecentImages = 8;
constexpr int OnItsWayMs = 500;
constexpr qreal ZoomStep = 1.25;
constexpr qreal LeastZoom = 0.1;
constexpr qreal MostZoom = 4.0;
// How often the window looks at the pages' progress.
constexpr int PollMs = 100;

// The folder the last print to a file went to, proposed for the next one in
// this run (the program keeps no settings of its own between runs).
QString &lastPrintFolder()
{
    static QString folder;
    return folder;
}

// A window's title as the name of a file.
QString fileNameOf(const QString &title)
{
    static const QRegularExpression notInNames(QStringLiteral(R"([/\\:*?"<>|\x00-\x1f])"));
    QString name = title.trimmed();
    name.replace(notInNames, QStringLiteral("_"));
    return name.isEmpty() ? QStringLiteral("print") : name;
}

// The title of a form's preview: the form's own, else its window's.
QString previewTitle(const ReportTemplate &report, const QWidget *parent)
{
    QString title = report.title();
    if (title.isEmpty() && parent)
        title = parent->window()->windowTitle();
    return title.isEmpty() ? previewText("Print Preview") : title;
}

} // namespace

// The pages, laid out, painted and printed on a thread of their own. The
// window asks for the images of the pages it shows; between them the thread
// lays out one page after the other.
class PageWorker
{
public:
    struct Want {
        int page = 0;
        int width = 0;
        bool operator==(const Want &) const = default;
    };
    using ImageArrived = std::function<void(int page, const QImage &image)>;

    PageWorker(const ReportTemplate &report, QObject *receiver, ImageArrived image, std::function<void()> laidOut)
        : m_report(report), m_receiver(receiver), m_image(std::move(image)), m_laidOut(std::move(laidOut))
    {
        // A thread of Qt's own: the text layout may start timers in the thread it runs in.
        m_thread.reset(QThread::create([this] { run(); }));
        m_thread->start();
    }
    ~PageWorker()
    {
        {
            const QMutexLocker lock(&m_mutex);
            m_quit = true;
            m_stopPrint = true;
        }
        m_wake.wakeAll();
        m_thread->wait();
    }
    PageWorker(const PageWorker &) = delete;
    PageWorker &operator=(const PageWorker &) = delete;

    // The pages the view shows now, in place of those it asked for before.
    void want(const QList<Want> &pages)
    {
        {
            const QMutexLocker lock(&m_mutex);
            m_wanted = pages;
        }
        m_wake.wakeAll();
    }
    void stopLayout()
    {
        m_stopLayout = true;
        m_wake.wakeAll();
    }
    // Pages from..to (0-based) on the printer; done is called in the window's thread.
    void print(QPrinter *printer, int from, int to, std::function<void(bool printed)> done)
    {
        {
            const QMutexLocker lock(&m_mutex);
            m_stopPrint = false;
            m_printed = 0;
            m_job = PrintJob{printer, from, to, std::move(done)};
        }
        m_wake.wakeAll();
    }
    void stopPrint() { m_stopPrint = true; }

    int pages() const { return m_pages.load(); }
    bool complete() const { return m_complete.load(); }
    bool layoutStopped() const { return m_stopLayout.load(); }
    qint64 lines() const { return m_lines.load(); }
    qint64 lineCount() const { return m_lineCount.load(); }
    int printed() const { return m_printed.load(); }
    std::exception_ptr failure()
    {
        const QMutexLocker lock(&m_mutex);
        return m_failure;
    }

private:
    struct PrintJob {
        QPrinter *printer = nullptr;
        int from = 0;
        int to = 0;
        std::function<void(bool)> done;
    };

    void run()
    {
        std::unique_ptr<ReportPages> pages;
        // The first preview of a run waits here for the print copies of the
        // fonts, its bar showing; closed meanwhile, it stops waiting.
        if (AwaitReportFonts(m_report.pageNumberFamily(), [this] {
                const QMutexLocker lock(&m_mutex);
                return m_quit;
            })) {
            try {
                pages = std::make_unique<ReportPages>(m_report);
                m_lineCount = pages->lineCount();
            } catch (...) {
                fail(std::current_exception());
            }
        }
        for (;;) {
            QMutexLocker lock(&m_mutex);
            if (m_quit)
                break;
            if (m_job) {
                PrintJob job = std::move(*m_job);
                m_job.reset();
                lock.unlock();
                const bool printed = pages && printAll(*pages, job);
                QMetaObject::invokeMethod(
                    m_receiver, [done = job.done, printed] { done(printed); }, Qt::QueuedConnection);
                continue;
            }
            if (!m_wanted.isEmpty() && pages) {
                const Want w = m_wanted.takeFirst();
                lock.unlock();
                // The view asks again for what it has not received yet, which
                // may be on its way: an image made a moment ago is not made again.
                const bool onItsWay = std::any_of(m_made.cbegin(), m_made.cend(), [&](const Made &m) {
                    return m.want == w && m.when.elapsed() < OnItsWayMs;
                });
                if (w.page < pages->pageCount() && !onItsWay) {
                    m_made.append({w, QElapsedTimer()});
                    m_made.last().when.start();
                    if (m_made.size() > RecentImages)
                        m_made.removeFirst();
                    const QImage image = pages->sheetImage(w.page, w.width);
                    QMetaObject::invokeMethod(
                        m_receiver, [show = m_image, page = w.page, image] { show(page, image); },
                        Qt::QueuedConnection);
                }
                continue;
            }
            if (pages && !pages->isComplete() && !m_stopLayout && !m_failed) {
                lock.unlock();
                layOut(*pages);
                continue;
            }
            m_wake.wait(&m_mutex);
        }
        // The lines' connection, made in this thread, is dropped here.
        pages.reset();
    }

    void layOut(ReportPages &pages)
    {
        try {
            pages.layOutNext();
        } catch (...) {
            fail(std::current_exception());
        }
        m_pages = pages.pageCount();
        m_lines = pages.linesLaidOut();
        m_complete = pages.isComplete();
        // One notice waits in the window's queue at a time.
        if (!m_notified.exchange(true))
            QMetaObject::invokeMethod(
                m_receiver,
                [this, laidOut = m_laidOut] {
                    m_notified = false;
                    laidOut();
                },
                Qt::QueuedConnection);
    }

    bool printAll(ReportPages &pages, const PrintJob &job)
    {
        QPrinter &printer = *job.printer;
        // A file is written under a name of its own and put in place once
        // whole: a print stopped midway leaves no file that looks complete.
        const QString target = printer.outputFileName();
        const QString partial = target.isEmpty() ? QString() : target + QStringLiteral(".part");
        if (!partial.isEmpty())
            printer.setOutputFileName(partial);
        bool whole = paintAll(pages, job);
        if (!partial.isEmpty()) {
            printer.setOutputFileName(target);
            if (whole) {
                QFile::remove(target);
                whole = QFile::rename(partial, target);
                if (!whole)
                    qCWarning(lcUtil) << "report preview: the printed file could not be put in place:" << target;
            }
            if (!whole)
                QFile::remove(partial);
        }
        return whole;
    }

    bool paintAll(ReportPages &pages, const PrintJob &job)
    {
        QPrinter &printer = *job.printer;
        QPainter painter(&printer);
        if (!painter.isActive()) {
            qCWarning(lcUtil) << "report preview: the printer cannot be painted on";
            return false;
        }
        for (int page = job.from; page <= job.to; ++page) {
            // Pages not laid out yet are laid out as they are printed, those
            // after a stopped layout too: a print is never cut short silently.
            while (page >= pages.pageCount() && !pages.isComplete() && !m_failed && !m_stopPrint)
                layOut(pages);
            if (m_stopPrint || m_failed) {
                printer.abort();
                return false;
            }
            if (page >= pages.pageCount())
                break;
            if (page > job.from && !printer.newPage()) {
                qCWarning(lcUtil) << "report preview: no new page after page" << page;
                printer.abort();
                return false;
            }
            pages.paintPage(painter, page, printer.resolution());
            m_printed = page - job.from + 1;
        }
        return painter.end();
    }

    void fail(std::exception_ptr e)
    {
        const QMutexLocker lock(&m_mutex);
        m_failure = e;
        m_failed = true;
    }

    const ReportTemplate m_report;
    QObject *m_receiver;
    ImageArrived m_image;
    std::function<void()> m_laidOut;
    std::unique_ptr<QThread> m_thread;

    QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_quit = false;
    QList<Want> m_wanted;
    struct Made {
        Want want;
        QElapsedTimer when;
    };
    QList<Made> m_made; // the images made last (the thread's own)
    std::optional<PrintJob> m_job;
    std::exception_ptr m_failure;

    std::atomic<bool> m_failed{false}; // m_failure is set
    std::atomic<bool> m_stopLayout{false};
    std::atomic<bool> m_stopPrint{false};
    std::atomic<bool> m_complete{false};
    std::atomic<bool> m_notified{false};
    std::atomic<int> m_pages{0};
    std::atomic<int> m_printed{0};
    std::atomic<qint64> m_lines{0};
    std::atomic<qint64> m_lineCount{0};
};

// The pages one under the other on a grey ground, drawn from the images the
// thread makes of them; a page whose image has not come yet shows blank.
class PageView : public QAbstractScrollArea
{
public:
    PageView(const QSizeF &paperInches, QWidget *parent) : QAbstractScrollArea(parent), m_paper(paperInches)
    {
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setAutoFillBackground(false);
    }

    std::function<void(const QList<PageWorker::Want> &)> wanted;
    std::function<void(int page)> currentChanged;
    std::function<void()> zoomChanged;

    int pageCount() const { return m_count; }
    void setPageCount(int count)
    {
        // Pages added below the view leave it as it is.
        const bool shown = qint64(m_count) * step() < verticalScrollBar()->value() + viewport()->height();
        m_count = count;
        updateBars();
        if (shown)
            viewport()->update();
    }
    qreal zoom() const { return m_zoom; }
    bool fitsWidth() const { return m_fit == Fit::Width; }
    void zoomBy(qreal factor)
    {
        m_fit = Fit::None;
        applyZoom(std::clamp(m_zoom * factor, LeastZoom, MostZoom));
    }
    void fitWidth()
    {
        m_fit = Fit::Width;
        applyZoom(fittedZoom());
    }
    void fitPage()
    {
        m_fit = Fit::Page;
        applyZoom(fittedZoom());
    }
    int currentPage() const
    {
        if (m_count == 0)
            return 0;
        const qint64 middle = qint64(verticalScrollBar()->value()) + viewport()->height() / 2 - Gap;
        return static_cast<int>(std::clamp<qint64>(middle / step(), 0, m_count - 1));
    }
    void showPage(int page)
    {
        page = std::clamp(page, 0, std::max(0, m_count - 1));
        verticalScrollBar()->setValue(static_cast<int>(std::min<qint64>(INT_MAX, qint64(page) * step())));
        noteCurrent();
    }
    void setImage(int page, const QImage &image)
    {
        m_images.insert(page, image);
        if (m_images.size() > KeptImages) {
            // The images farthest from the page shown go first.
            QList<int> kept = m_images.keys();
            const int current = currentPage();
            std::sort(kept.begin(), kept.end(),
                      [current](int a, int b) { return std::abs(a - current) < std::abs(b - current); });
            for (qsizetype i = KeptImages; i < kept.size(); ++i)
                m_images.remove(kept[i]);
        }
        viewport()->update();
    }
    // Whether the view shows this page's image at its present size.
    bool showsImage(int page) const
    {
        const auto it = m_images.constFind(page);
        return it != m_images.cend() && it->width() == pageSize().width();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), palette().color(QPalette::Mid));
        const QSize page = pageSize();
        const qint64 top = verticalScrollBar()->value();
        const int x = page.width() + 2 * Gap <= viewport()->width() ? (viewport()->width() - page.width()) / 2
                                                                    : Gap - horizontalScrollBar()->value();
        QList<PageWorker::Want> want;
        for (qint64 i = std::max<qint64>(0, (top - Gap) / step()); i < m_count; ++i) {
            const qint64 y = Gap + i * step() - top;
            if (y >= viewport()->height())
                break;
            const QRect r(x, static_cast<int>(y), page.width(), page.height());
            painter.fillRect(r.translated(3, 3), palette().color(QPalette::Dark));
            const auto image = m_images.constFind(static_cast<int>(i));
            if (image != m_images.cend()) {
                painter.drawImage(r, *image);
                if (image->width() != page.width())
                    want.append({static_cast<int>(i), page.width()});
            } else {
                painter.fillRect(r, Qt::white);
                want.append({static_cast<int>(i), page.width()});
            }
        }
        if (want != m_asked) {
            m_asked = want;
            if (wanted)
                wanted(want);
        }
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        if (m_fit != Fit::None)
            applyZoom(fittedZoom());
        else
            updateBars();
    }
    void scrollContentsBy(int, int) override
    {
        viewport()->update();
        noteCurrent();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Home)
            showPage(0);
        else if (event->key() == Qt::Key_End)
            showPage(m_count - 1);
        else
            QAbstractScrollArea::keyPressEvent(event);
    }

private:
    enum class Fit { None, Width, Page };

    // A page's size on the screen at the zoom.
    QSize pageSize() const
    {
        const qreal dpi = logicalDpiX();
        return QSize(std::max(1, qRound(m_paper.width() * dpi * m_zoom)),
                     std::max(1, qRound(m_paper.height() * dpi * m_zoom)));
    }
    qint64 step() const { return pageSize().height() + Gap; }
    qreal fittedZoom() const
    {
        const qreal dpi = logicalDpiX();
        const qreal width = (viewport()->width() - 2 * Gap) / (m_paper.width() * dpi);
        if (m_fit == Fit::Width)
            return std::clamp(width, LeastZoom, MostZoom);
        const qreal height = (viewport()->height() - 2 * Gap) / (m_paper.height() * logicalDpiY());
        return std::clamp(std::min(width, height), LeastZoom, MostZoom);
    }
    void applyZoom(qreal zoom)
    {
        // The place in the middle of the view stays there.
        const qreal at = (verticalScrollBar()->value() + viewport()->height() / 2.0) / step();
        m_zoom = zoom;
        updateBars();
        verticalScrollBar()->setValue(
            static_cast<int>(std::clamp<qreal>(at * step() - viewport()->height() / 2.0, 0, INT_MAX)));
        viewport()->update();
        if (zoomChanged)
            zoomChanged();
    }
    void updateBars()
    {
        const QSize page = pageSize();
        const qint64 height = Gap + qint64(m_count) * step();
        verticalScrollBar()->setRange(0,
                                      static_cast<int>(std::clamp<qint64>(height - viewport()->height(), 0, INT_MAX)));
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setSingleStep(std::max(1, page.height() / 20));
        horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * Gap - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
        horizontalScrollBar()->setSingleStep(std::max(1, page.width() / 20));
    }
    void noteCurrent()
    {
        const int current = currentPage();
        if (current != m_current) {
            m_current = current;
            if (currentChanged)
                currentChanged(current);
        }
    }

    QSizeF m_paper;
    int m_count = 0;
    qreal m_zoom = 1;
    Fit m_fit = Fit::Width;
    int m_current = 0;
    QHash<int, QImage> m_images;
    QList<PageWorker::Want> m_asked;
};

ReportPreview::ReportPreview(const ReportTemplate &report, QWidget *parent)
    : QDialog(parent), m_pageLayout(report.pageLayout())
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(previewTitle(report, parent));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    m_tools = new QToolBar(this);
    m_tools->setObjectName(QStringLiteral("ReportPreviewTools"));
    m_view = new PageView(report.pageLayout().fullRect(QPageLayout::Inch).size(), this);
    m_view->setObjectName(QStringLiteral("ReportPages"));

    const auto add = [&](const char *name, const char *text, const QString &icon, auto slot) {
        QAction *a = m_tools->addAction(previewIcon(icon), previewText(text));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_print = add("PreviewPrint", "Print", QStringLiteral("printer"), [this] { printClick(); });
    m_print->setShortcut(QKeySequence::Print);
    m_tools->addSeparator();
    add("PreviewFitWidth", "Fit width", QStringLiteral("zoom-fit-width"), [this] { m_view->fitWidth(); });
    add("PreviewFitPage", "Fit page", QStringLiteral("zoom-fit-page"), [this] { m_view->fitPage(); });
    m_zoomShown = new QLabel(m_tools);
    m_zoomShown->setObjectName(QStringLiteral("PreviewZoom"));
    m_zoomShown->setMinimumWidth(m_zoomShown->fontMetrics().horizontalAdvance(QStringLiteral(" 400% ")));
    m_zoomShown->setAlignment(Qt::AlignCenter);
    m_tools->addWidget(m_zoomShown);
    add("PreviewZoomOut", "Zoom out", QStringLiteral("zoom-out"), [this] {
        m_view->zoomBy(1 / ZoomStep);
    })->setShortcut(QKeySequence::ZoomOut);
    add("PreviewZoomIn", "Zoom in", QStringLiteral("zoom-in"), [this] {
        m_view->zoomBy(ZoomStep);
    })->setShortcut(QKeySequence::ZoomIn);
    m_tools->addSeparator();
    add("PreviewFirst", "First page", QStringLiteral("go-first"), [this] { m_view->showPage(0); });
    add("PreviewPrevious", "Previous page", QStringLiteral("go-previous"),
        [this] { m_view->showPage(m_view->currentPage() - 1); });
    m_pageNumber = new QSpinBox(m_tools);
    m_pageNumber->setObjectName(QStringLiteral("PreviewPageNumber"));
    m_pageNumber->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_pageNumber->setAlignment(Qt::AlignRight);
    m_pageNumber->setRange(0, 0);
    m_pageNumber->setMinimumWidth(m_pageNumber->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    m_tools->addWidget(m_pageNumber);
    m_pageCount = new QLabel(m_tools);
    m_pageCount->setObjectName(QStringLiteral("PreviewPageCount"));
    m_tools->addWidget(m_pageCount);
    add("PreviewNext", "Next page", QStringLiteral("go-next"), [this] { m_view->showPage(m_view->currentPage() + 1); });
    add("PreviewLast", "Last page", QStringLiteral("go-last"), [this] { m_view->showPage(m_view->pageCount() - 1); });

    m_busy = new QWidget(this);
    m_busy->setObjectName(QStringLiteral("LayoutBusy"));
    auto *row = new QHBoxLayout(m_busy);
    row->setContentsMargins(6, 3, 6, 3);
    m_bar = new QProgressBar(m_busy);
    m_bar->setObjectName(QStringLiteral("LayoutProgress"));
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(true);
    m_bar->setAlignment(Qt::AlignCenter);
    m_stop = new QPushButton(QCoreApplication::translate("QPlatformTheme", "Cancel"), m_busy);
    m_stop->setObjectName(QStringLiteral("LayoutStop"));
    m_stop->setAutoDefault(false);
    m_stopped = new QLabel(m_busy);
    m_stopped->setObjectName(QStringLiteral("LayoutStopped"));
    m_stopped->setWordWrap(true);
    m_stopped->hide();
    row->addWidget(m_bar, 1);
    row->addWidget(m_stop);
    row->addWidget(m_stopped, 1);

    box->addWidget(m_tools);
    box->addWidget(m_view, 1);
    box->addWidget(m_busy);

    m_worker = std::make_unique<PageWorker>(
        report, this, [this](int page, const QImage &image) { pageImage(page, image); }, [this] { pagesArrived(); });
    m_view->wanted = [this](const QList<PageWorker::Want> &pages) { m_worker->want(pages); };
    m_view->currentChanged = [this](int page) { pageChanged(page); };
    m_view->zoomChanged = [this] { m_zoomShown->setText(QStringLiteral("%1%").arg(qRound(m_view->zoom() * 100))); };
    connect(m_pageNumber, &QSpinBox::valueChanged, this, [this](int page) {
        if (page > 0 && page - 1 != m_view->currentPage())
            m_view->showPage(page - 1);
    });
    connect(m_stop, &QPushButton::clicked, this, [this] {
        if (m_printing)
            m_worker->stopPrint();
        else
            stopLayout();
    });

    m_poll = new QTimer(this);
    m_poll->setInterval(PollMs);
    connect(m_poll, &QTimer::timeout, this, [this] { updateState(); });
    m_poll->start();

    PlacePreviewWindow(*this, parent);
    m_view->setFocus();
    updateState();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::pageCount() const
{
    return m_worker->pages();
}

bool ReportPreview::isLaidOut() const
{
    return m_worker->complete();
}

int ReportPreview::currentPage() const
{
    return m_view->currentPage();
}

void ReportPreview::showPage(int page)
{
    m_view->showPage(page);
}

qreal ReportPreview::zoom() const
{
    return m_view->zoom();
}

void ReportPreview::stopLayout()
{
    m_worker->stopLayout();
    updateState();
}

void ReportPreview::pagesArrived()
{
    // The first page and the end of the layout show at once, as do pages
    // that come when no poll follows them (after a stopped layout); the
    // pages between follow the poll: a page laid out every few milliseconds
    // would otherwise repaint the count, the scroll bar and the bar as often.
    if (m_shownCount < 1 || m_worker->complete() || !m_poll->isActive() || !m_stateShown.isValid() ||
        m_stateShown.elapsed() >= PollMs)
        updateState();
}

void ReportPreview::updateState()
{
    m_stateShown.start();
    const int count = m_worker->pages();
    const bool complete = m_worker->complete();
    if (count != m_shownCount || complete != m_shownComplete) {
        m_shownCount = count;
        m_shownComplete = complete;
        m_view->setPageCount(count);
        {
            const QSignalBlocker quiet(m_pageNumber);
            m_pageNumber->setRange(count > 0 ? 1 : 0, count);
            m_pageNumber->setValue(count > 0 ? m_view->currentPage() + 1 : 0);
        }
        // Pages still to come: the count grows.
        m_pageCount->setText(QStringLiteral("/ %1%2").arg(count).arg(complete ? QString() : QStringLiteral("…")));
        Q_EMIT pagesLaidOut(count, complete);
    }
    const bool laying = !complete && !m_worker->layoutStopped() && !m_worker->failure();
    const qint64 lineCount = m_worker->lineCount();
    const qint64 lines = m_worker->lines();
    if (m_printing) {
        // Printing to the last page: as many as are laid out once they all
        // are; till then as many as the lines laid out so far promise.
        int total = m_printTotal > 0 ? m_printTotal : complete ? count - m_printFirst : 0;
        const int printed = m_worker->printed();
        const bool known = total > 0;
        if (!known && lines > 0 && lineCount > 0)
            total = static_cast<int>(std::min<qint64>(INT_MAX, count * lineCount / lines)) - m_printFirst;
        total = std::max(total, printed + 1);
        m_bar->setRange(0, total);
        m_bar->setValue(std::min(total, printed));
        m_bar->setFormat(known ? QStringLiteral("正在打印第 %1 / %2 页…").arg(std::min(total, printed + 1)).arg(total)
                               : QStringLiteral("正在打印第 %1 页…").arg(printed + 1));
    } else if (laying) {
        m_bar->setRange(0, 1000);
        m_bar->setValue(static_cast<int>(lines * 1000 / std::max<qint64>(1, lineCount)));
        m_bar->setFormat(
            lineCount > 0
                ? QStringLiteral("正在生成第 %1 页…（已排 %2 / %3 行）").arg(count + 1).arg(lines).arg(lineCount)
                : QStringLiteral("正在生成第 %1 页…").arg(count + 1));
    }
    // The bar and its button show from the first moment: the first page of a
    // long list may take a while. A stopped layout says that the pages after
    // those shown are not laid out, and that a print lays them out.
    const bool stopped = !complete && !m_printing && m_worker->layoutStopped() && !m_worker->failure();
    m_bar->setVisible(m_printing || laying);
    m_stop->setVisible(m_printing || laying);
    if (stopped)
        m_stopped->setText(
            QStringLiteral("已停止生成页面：只显示了前 %1 页，其余页面没有生成。打印时会生成并打印全部页面。")
                .arg(count));
    m_stopped->setVisible(stopped);
    m_busy->setVisible(m_printing || laying || stopped);
    if (const std::exception_ptr failure = m_worker->failure(); failure && !m_failureShown) {
        m_failureShown = true;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
    }
    if (!laying && !m_printing)
        m_poll->stop();
}

void ReportPreview::pageImage(int page, const QImage &image)
{
    m_view->setImage(page, image);
    Q_EMIT pageShown(page);
}

void ReportPreview::pageChanged(int page)
{
    const QSignalBlocker quiet(m_pageNumber);
    m_pageNumber->setValue(page + 1);
}

void ReportPreview::printClick()
{
    if (m_printing)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_pageLayout);
    printer.setDocName(windowTitle());
    proposeFile(printer);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("ReportPrintDialog"));
    const int count = m_worker->pages();
    // Pages not laid out yet, those after a stopped layout too, are laid out as they are printed.
    dialog.setMinMax(1, m_worker->complete() ? std::max(1, count) : INT_MAX);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    if (runModal(dialog) != QDialog::Accepted)
        return;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        lastPrintFolder() = QFileInfo(printer.outputFileName()).absolutePath();
    int from = 0;
    int to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = m_view->currentPage() + 1;
    }
    if (printTo(printer, from, to))
        accept();
}

void ReportPreview::proposeFile(QPrinter &printer) const
{
    // Till a file is printed to, the dialog proposes one of its own (in the
    // home folder); then one in the folder chosen last.
    const QString folder = lastPrintFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QPrinter::OutputFormat format = printer.outputFormat();
    const QString name = printer.printerName();
    printer.setOutputFileName(QDir(folder).filePath(fileNameOf(windowTitle()) + QStringLiteral(".pdf")));
    // A file name ending in .pdf turns the printer into a PDF file: the
    // printer the dialog proposes stays the one it was.
    if (format == QPrinter::NativeFormat && printer.outputFormat() != format) {
        printer.setOutputFormat(format);
        printer.setPrinterName(name);
    }
}

bool ReportPreview::printTo(QPrinter &printer, int from, int to)
{
    if (m_printing)
        return false;
    printer.setPageLayout(m_pageLayout);
    // A PDF carries the form's title and the program's name.
    printer.setDocName(windowTitle());
    printer.setCreator(texts::AppTitle);
    m_printing = true;
    m_print->setEnabled(false);
    const int first = from > 0 ? from - 1 : 0;
    const int last = to > 0 ? to - 1 : INT_MAX;
    m_printFirst = first;
    m_printTotal = last == INT_MAX ? 0 : last - first + 1;
    bool printed = false;
    QEventLoop wait;
    m_worker->print(&printer, first, last, [&](bool done) {
        printed = done;
        wait.quit();
    });
    m_poll->start();
    updateState();
    wait.exec();
    m_printing = false;
    m_print->setEnabled(true);
    updateState();
    if (m_closeAfterPrint) {
        m_closeAfterPrint = false;
        QDialog::reject();
    }
    return printed;
}

void ReportPreview::reject()
{
    // A print under way stops first; the window closes once it has.
    if (m_printing) {
        m_closeAfterPrint = true;
        m_worker->stopPrint();
        return;
    }
    QDialog::reject();
}

void ReportPreview::keyPressEvent(QKeyEvent *event)
{
    // Esc stops what is under way, a print or the layout; with nothing under way it closes.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_printing) {
            m_worker->stopPrint();
            return;
        }
        if (!m_worker->complete() && !m_worker->layoutStopped() && !m_worker->failure()) {
            stopLayout();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

} // namespace zv
