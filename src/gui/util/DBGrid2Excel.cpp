#include "util/DBGrid2Excel.h"

#include "util/dbgrideh.h"
#include "util/errors.h"
#include "util/logging.h"
#include "util/modal.h"
#include "util/msgbox.h"
#include "util/progressrun.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

namespace zv
{
namespace
{

std::function<bool(const QUrl &)> &openHook()
{
    static std::function<bool(const QUrl &)> hook;
    return hook;
}

// The caller's hourglass would hide that a dialog waits for the user.
class ArrowWhileAsking
{
public:
    ArrowWhileAsking() : m_busy(QGuiApplication::overrideCursor() != nullptr)
    {
        if (m_busy)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowWhileAsking()
    {
        if (m_busy)
            QGuiApplication::restoreOverrideCursor();
    }
    ArrowWhileAsking(const ArrowWhileAsking &) = delete;
    ArrowWhileAsking &operator=(const ArrowWhileAsking &) = delete;

private:
    bool m_busy;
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

int TDBGridToExcel::ExportDBGridEh(DBGridEh *grid)
{
    // One export at a time: the window's commands wait until this one ends.
    if (m_running || !grid || !grid->isOpen() || grid->rowCount() == 0)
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

    const int records = grid->rowCount();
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
    m_bar->setRange(0, records);
    m_bar->setValue(0);

    xlsx::Result result;
    QString failure;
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
        Q_EMIT workBegin(records);
        QCoreApplication::processEvents();

        xlsx::Options options;
        options.chunkRows = m_maxVarOnce;
        options.maxSheetRow = m_maxSheetRow;
        // Packing the sheets into the file takes about a second per 100,000 rows.
        options.runClose = [this](const std::function<void()> &close) {
            RunBeside(m_owner, [&](const auto &) { close(); });
        };
        QList<int> fields;
        for (int c : source)
            fields << grid->dataSet().fieldIndex(grid->gridColumns()[c].field);
        try {
            result = xlsx::writeWorkbook(
                path, columns, records,
                [&](qsizetype row, int column) {
                    // Reading the rows of a long list takes the window thread
                    // a while: it paints between every hundred rows, not only
                    // at the progress steps.
                    if (column == 0 && row % 100 == 0 && row % m_maxVarOnce != 0)
                        QCoreApplication::processEvents();
                    return grid->valueAt(static_cast<int>(row), fields[column]);
                },
                [&](qsizetype done) {
                    ++m_progressSteps;
                    m_bar->setValue(static_cast<int>(done));
                    Q_EMIT work(static_cast<int>(done));
                    // Between chunks the window repaints and the bar moves.
                    QCoreApplication::processEvents();
                },
                options);
        } catch (const UserError &e) {
            Msg::error(e.text(), ErrorCaption);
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
