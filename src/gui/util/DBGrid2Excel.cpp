#include "gui/util/DBGrid2Excel.h"

#include "core/util/errors.h"
#include "core/util/logging.h"
#include "gui/util/busycursor.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/keyedrowsreader.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/progressrun.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

namespace zv
{
namespace
{

// Rows the window thread reads for the writer at one turn of its event loop,
// and how many such pieces it reads ahead of the writing.
constexpr qsizetype PieceRows = 256;
constexpr std::size_t PiecesAhead = 8;

// The writer stops where the rows stopped coming (the reading failed).
struct ReadingStopped : std::exception {
    const char *what() const noexcept override { return "the rows of the export stopped coming"; }
};

std::function<bool(const QUrl &)> &openHook()
{
    static std::function<bool(const QUrl &)> hook;
    return hook;
}

// The caller's hourglass would hide that a dialog waits for the user: the
// arrow stands over it while the dialog shows (and only where there is one).
class ArrowWhileAsking
{
public:
    ArrowWhileAsking()
    {
        if (QGuiApplication::overrideCursor())
            m_arrow.emplace(Qt::ArrowCursor);
    }

private:
    std::optional<BusyCursor> m_arrow;
};

// What the save dialog proposes: the list's title as the file name, in the
// documents folder, or in the home folder where there is none. A folder that
// does not exist would otherwise be taken apart by the dialog into a folder
// and a file name.
QString proposedPath(const QWidget *owner)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QString title = owner ? owner->window()->windowTitle().trimmed() : QString();
    static const QRegularExpression notInNames(QStringLiteral(R"([/\\:*?"<>|\x00-\x1f])"));
    title.replace(notInNames, QStringLiteral("_"));
    if (title.isEmpty())
        return folder + QLatin1Char('/');
    return QDir(folder).filePath(title + QStringLiteral(".xlsx"));
}

xlsx::CellKind cellKind(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Text:
        return xlsx::CellKind::Text;
    case ColumnKind::Integer:
        return xlsx::CellKind::Number;
    case ColumnKind::Money:
        return xlsx::CellKind::Money;
    case ColumnKind::Points:
        return xlsx::CellKind::Fixed;
    case ColumnKind::Date:
        return xlsx::CellKind::Date;
    case ColumnKind::DateTime:
        return xlsx::CellKind::DateTime;
    }
    return xlsx::CellKind::Text;
}

const QString ErrorCaption = QStringLiteral("错误");

} // namespace

TDBGridToExcel::TDBGridToExcel(QWidget *owner) : QObject(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("DBGridToExcel1"));
}

TDBGridToExcel::~TDBGridToExcel()
{
    delete m_panel;
}

void TDBGridToExcel::setMaxVarOnce(int rows)
{
    m_maxVarOnce = rows >= 100 && rows <= 5000 ? rows : 1000;
}

void TDBGridToExcel::setOpenFileHook(std::function<bool(const QUrl &)> hook)
{
    openHook() = std::move(hook);
}

QList<xlsx::Column> TDBGridToExcel::exportColumns(const DBGridEh &grid, QList<int> *gridColumns)
{
    QList<xlsx::Column> out;
    for (int c = 0; c < grid.gridColumns().size(); ++c) {
        const GridColumn &col = grid.gridColumns()[c];
        // Only what the user sees, and only columns that show a field of the rows.
        if (!grid.isColumnVisible(c) || grid.isColumnHidden(c) || col.field.isEmpty() ||
            grid.dataSet().fieldIndex(col.field) < 0)
            continue;
        out.append({col.title, std::min(255, grid.columnWidth(c) / 7), cellKind(col.kind), {}});
        if (gridColumns)
            gridColumns->append(c);
    }
    return out;
}

// The workbook is written on a thread of its own; the grid, which only the
// window thread may read, hands it its rows a piece at a time, each piece one
// turn of the window's event loop, a few pieces ahead of the writing. Between
// the pieces the window repaints and the bar moves.
xlsx::Result TDBGridToExcel::writeBeside(const QString &path, const QList<xlsx::Column> &columns, int records,
                                         const xlsx::Options &options, const DBGridEh &grid, const QList<int> &fields)
{
    struct Feed {
        std::mutex lock;
        std::condition_variable changed;
        std::deque<QList<QVariantList>> pieces; // rows read, not yet written
        qsizetype readUpTo = 0;                 // rows read so far
        bool reading = false;                   // a piece is due on the window thread
        bool stopped = false;                   // the writing ended or the reading failed
        std::exception_ptr readError;
    };
    auto feed = std::make_shared<Feed>();
    QObject context; // the pieces and reports run on the window thread while it lives
    const int columnCount = static_cast<int>(fields.size());

    // On the window thread: one piece of rows, then the next while the writer is not too far behind.
    std::function<void()> readPiece = [&, feed] {
        qsizetype from = 0;
        {
            const std::lock_guard<std::mutex> g(feed->lock);
            from = feed->readUpTo;
            if (feed->stopped || from >= records || feed->pieces.size() >= PiecesAhead) {
                feed->reading = false;
                return;
            }
        }
        QList<QVariantList> piece;
        try {
            const qsizetype to = std::min<qsizetype>(records, from + PieceRows);
            piece.reserve(to - from);
            for (qsizetype row = from; row < to; ++row) {
                QVariantList values;
                values.reserve(columnCount);
                for (int f : fields)
                    values << grid.valueAt(static_cast<int>(row), f);
                piece << values;
            }
        } catch (...) {
            const std::lock_guard<std::mutex> g(feed->lock);
            feed->readError = std::current_exception();
            feed->stopped = true;
            feed->reading = false;
            feed->changed.notify_all();
            return;
        }
        {
            const std::lock_guard<std::mutex> g(feed->lock);
            feed->readUpTo += piece.size();
            feed->pieces.push_back(std::move(piece));
            feed->changed.notify_all();
        }
        QMetaObject::invokeMethod(&context, readPiece, Qt::QueuedConnection);
    };
    // From the writer: the reading goes on once it has room again.
    const auto wantMore = [&, feed] {
        {
            const std::lock_guard<std::mutex> g(feed->lock);
            if (feed->reading || feed->stopped || feed->readUpTo >= records)
                return;
            feed->reading = true;
        }
        QMetaObject::invokeMethod(&context, readPiece, Qt::QueuedConnection);
    };

    QList<QVariantList> current;
    qsizetype currentFrom = 0;
    const auto cell = [&, feed](qsizetype row, int column) -> QVariant {
        while (row >= currentFrom + current.size()) {
            currentFrom += current.size();
            current.clear();
            std::unique_lock<std::mutex> g(feed->lock);
            feed->changed.wait(g, [&] { return !feed->pieces.empty() || feed->stopped; });
            if (feed->pieces.empty())
                throw ReadingStopped();
            current = std::move(feed->pieces.front());
            feed->pieces.pop_front();
            g.unlock();
            wantMore();
        }
        return current[row - currentFrom][column];
    };
    {
        const std::lock_guard<std::mutex> g(feed->lock);
        feed->reading = true;
    }
    QMetaObject::invokeMethod(&context, readPiece, Qt::QueuedConnection);
    std::exception_ptr writeError;
    xlsx::Result result;
    try {
        result = runWriter(context, [&, feed](const xlsx::Progress &progress) {
            struct Stop {
                Feed &feed;
                ~Stop()
                {
                    const std::lock_guard<std::mutex> g(feed.lock);
                    feed.stopped = true;
                }
            } stop{*feed};
            return xlsx::writeWorkbook(path, columns, records, cell, progress, options);
        });
    } catch (...) {
        writeError = std::current_exception();
    }
    // A failed reading is the cause of the writer's stop, and what is reported.
    if (feed->readError)
        std::rethrow_exception(feed->readError);
    if (writeError)
        std::rethrow_exception(writeError);
    return result;
}

// Runs write on a thread of its own while the window's event loop turns; the
// progress it reports moves the bar on the window thread.
xlsx::Result TDBGridToExcel::runWriter(QObject &context,
                                       const std::function<xlsx::Result(const xlsx::Progress &)> &write)
{
    struct Written {
        xlsx::Result result;
        std::exception_ptr error;
    };
    auto written = std::make_shared<Written>();
    const xlsx::Progress progress = [this, &context](qsizetype done) {
        QMetaObject::invokeMethod(&context, [this, done] {
            ++m_progressSteps;
            m_bar->setValue(static_cast<int>(done));
            Q_EMIT work(static_cast<int>(done));
        });
    };

    QEventLoop loop;
    std::unique_ptr<QThread> writer(QThread::create([&, written] {
        try {
            written->result = write(progress);
        } catch (...) {
            written->error = std::current_exception();
        }
    }));
    writer->setObjectName(QStringLiteral("zv-export"));
    QObject::connect(writer.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // While no window closes: the writer still uses what this window hands it.
    const RefuseClosing refuse;
    writer->start();
    loop.exec();
    writer->wait();
    // The reports the writer posted last, before it ended.
    QCoreApplication::sendPostedEvents(&context);

    if (written->error)
        std::rethrow_exception(written->error);
    return written->result;
}

int TDBGridToExcel::ExportDBGridEh(DBGridEh *grid)
{
    // One export at a time: the window's commands wait until this one ends.
    // A list still being read is not waited for here: its rows are counted
    // once they have arrived, the window turning meanwhile.
    if (m_running || !grid || !grid->isOpen() || (grid->dataSet().rowCount() == 0 && !grid->isReading()))
        return 0;

    QList<int> source;
    const QList<xlsx::Column> columns = exportColumns(*grid, &source);
    if (columns.size() > xlsx::MaxColumns) {
        Msg::error(xlsx::TooManyColumns, ErrorCaption);
        return 0;
    }

    QString path;
    {
        ArrowWhileAsking arrow;
        path = FileDialogs::getSaveFileName(m_owner, QStringLiteral("导出到Excel文件"), proposedPath(m_owner),
                                            QStringLiteral("Excel 工作簿 (*.xlsx)"));
    }
    if (path.isEmpty())
        return 0;
    if (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");

    if (!m_panel) {
        m_panel = new QWidget(m_owner, Qt::Window | Qt::FramelessWindowHint);
        m_panel->setObjectName(QStringLiteral("ExportProgress"));
        m_panel->setFixedSize(200, 30);
        m_bar = new QProgressBar(m_panel);
        m_bar->setGeometry(10, 10, 180, 10);
        m_bar->setTextVisible(false);
    }
    // Window-modal: the window keeps painting while it waits, but takes no
    // clicks, keys or close requests until the export is done.
    m_panel->setWindowModality(m_owner ? Qt::WindowModal : Qt::ApplicationModal);
    if (m_owner) {
        const QPoint centre = m_owner->mapToGlobal(m_owner->rect().center());
        m_panel->move(centre - QPoint(m_panel->width() / 2, m_panel->height() / 2));
    }
    xlsx::Result result;
    {
        struct Running {
            TDBGridToExcel *self;
            DBGridEh *grid;
            bool wasEnabled;
            ~Running()
            {
                self->m_panel->hide();
                grid->setEnabled(wasEnabled);
                self->m_running = false;
                Q_EMIT self->workEnd();
            }
        };
        m_running = true;
        m_progressSteps = 0;
        Running running{this, grid, grid->isEnabled()};
        grid->setEnabled(false);
        m_panel->show();
        QCoreApplication::processEvents();

        // Keys, an order or totals still arriving: the bar runs until they are in.
        if (grid->isReading()) {
            m_bar->setRange(0, 0);
            QEventLoop loop;
            QTimer poll;
            QObject::connect(grid, &DBGridEh::readingFinished, &loop, &QEventLoop::quit);
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (!grid->isReading())
                    loop.quit();
            });
            poll.start(50);
            const RefuseClosing refuse;
            loop.exec();
        }
        const int records = grid->rowCount();
        if (records == 0)
            return 0;
        m_bar->setRange(0, records);
        m_bar->setValue(0);
        Q_EMIT workBegin(records);

        xlsx::Options options;
        options.chunkRows = m_maxVarOnce;
        options.maxSheetRow = m_maxSheetRow;
        QList<int> fields;
        for (int c : source)
            fields << grid->dataSet().fieldIndex(grid->gridColumns()[c].field);
        try {
            // A keyed list: the writer reads the rows itself, on a connection
            // of its own, so that the window thread reads none of them.
            GridDataSet::RowsByKey keyed = grid->dataSet().rowsByKey();
            const std::optional<ListFiles> files =
                grid->dataSet().isKeyed() ? listFilesOf(keyed.db) : std::optional<ListFiles>();
            keyed.db = QSqlDatabase(); // the connection stays on this thread
            if (files) {
                QObject context;
                const qsizetype rows = std::min<qsizetype>(records, keyed.keys.size());
                result = runWriter(context, [&](const xlsx::Progress &progress) {
                    KeyedRowsReader reader(*files, std::move(keyed));
                    return xlsx::writeWorkbook(
                        path, columns, rows,
                        [&](qsizetype row, int column) { return reader.value(row, fields[column]); }, progress,
                        options);
                });
            } else {
                result = writeBeside(path, columns, records, options, *grid, fields);
            }
        } catch (const UserError &e) {
            Msg::error(e.text(), ErrorCaption);
            return 0;
        } catch (const DbError &e) {
            // The rows could not be read: nothing has been written.
            Msg::error(QStringLiteral("读取数据出错，没有导出：\n") + e.text(), ErrorCaption);
            return 0;
        }
    }

    const QString written = QFileInfo(path).absoluteFilePath();
    const QUrl url = QUrl::fromLocalFile(written);
    const bool opened = openHook() ? openHook()(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        // Nothing on this desktop opens workbooks: the user still has to find the file.
        qCInfo(lcUtil) << "no application opened" << written;
        ArrowWhileAsking arrow;
        Msg::information(QStringLiteral("数据已导出到：") + QDir::toNativeSeparators(written));
    }
    return static_cast<int>(result.rows);
}

} // namespace zv
