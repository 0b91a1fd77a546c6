/*
 * Writes mobile numbers to a text file the user names. Both export functions go through
 * exportWith, which handles the file dialog, the error boxes and the success message; they differ
 * in whether the reading runs under RunWithProgress or through RunBesideWindowWithBar with a
 * connection passed in. The dialog class supplies a reading over the rows of a grid and closes as
 * accepted only when the export returned true.
 */
#include "gui/members/mrsjtx_alert_exportmobile.h"

#include "core/members/mobileexport.h"
#include "core/util/texts.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/progressrun.h"

#include "ui_mrsjtx_alert_exportmobile.h"

#include <QSqlDatabase>

namespace zv::members
{

namespace
{

// Asks for the file, then has it read and written by writeTo.
bool exportWith(QWidget *dialog, const std::function<void(const QString &path)> &writeTo)
{
    const QString chosen = FileDialogs::getSaveFileName(dialog, QStringLiteral("导出会员手机号码"), QString(),
                                                        QStringLiteral("文本文件(*.txt)"));
    if (chosen.isEmpty())
        return false;
    const QString path = MobileFileName(chosen);
    try {
        // Handlers are tried in order, so the text of a UserError gets its own box before the
        // general handler can take it.
        writeTo(path);
    } catch (const UserError &e) {
        Msg::error(e.text(), QStringLiteral("错误"));
        return false;
    } catch (const std::exception &e) {
        Msg::showException(e);
        return false;
    }
    Msg::information(QStringLiteral("会员手机号导出成功！"), texts::CaptionRemind);
    return true;
}

} // namespace

bool ExportMobilesToFile(QWidget *dialog, int format, QProgressBar *bar,
                         const std::function<QByteArray(int format, const std::function<void(int)> &)> &read)
{
    return exportWith(dialog, [&](const QString &path) {
        QByteArray bytes;
        RunWithProgress(bar, {dialog}, ProgressRefresh::PaintEvents,
                        [&](const std::function<void(int)> &progress) { bytes = read(format, progress); });
        // The run fills bytes by reference, so the write must stay after it; the file then gets
        // the complete result in one go.
        WriteMobileFile(path, bytes);
    });
}

bool ExportMobilesFromDatabase(
    QWidget *dialog, int format, QProgressBar *bar,
    const std::function<QByteArray(const QSqlDatabase &db, int format, const std::function<void(int)> &)> &read)
{
    // The file of a million numbers is written beside the window too.
    return exportWith(dialog, [&](const QString &path) {
        RunBesideWindowWithBar(bar, {dialog}, [&](const QSqlDatabase &db, const BesideProgress &progress) {
            WriteMobileFile(path, read(db, format, progress));
        });
    });
}

// The grid is kept as a reference, not copied, so it must outlive this dialog.
Tfrmmrsjtx_alert_exportmobile::Tfrmmrsjtx_alert_exportmobile(const DBGridEh &grid, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmmrsjtx_alert_exportmobile>()), m_grid(grid)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Tfrmmrsjtx_alert_exportmobile"));
    connect(m_ui->BtnExport, &QPushButton::clicked, this, &Tfrmmrsjtx_alert_exportmobile::BtnExportClick);
    connect(m_ui->BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmmrsjtx_alert_exportmobile::~Tfrmmrsjtx_alert_exportmobile() = default;

void Tfrmmrsjtx_alert_exportmobile::FormShow()
{
    m_ui->CmbExporttype->setCurrentIndex(0);
}

void Tfrmmrsjtx_alert_exportmobile::BtnExportClick()
{
    // The rows as the tab shows them, from the first.
    const auto read = [this](int format, const std::function<void(int)> &progress) {
        QStringList mobiles;
        const int rows = m_grid.rowCount();
        mobiles.reserve(rows);
        for (int row = 0; row < rows; ++row) {
            mobiles << m_grid.value(row, QStringLiteral("mobile")).toString();
            // Reports every 1000 rows: with 2500 rows the bar gets 0, 40 and 80, then 100 after
            // the loop. The product is 64-bit because row * 100 would overflow an int above some
            // 21 million rows. An empty grid never enters the loop, so there is no division by
            // zero.
            if (row % 1000 == 0)
                progress(static_cast<int>(qint64(row) * 100 / rows));
        }
        progress(100);
        // Index 1 gives one number per line; every other index, the preset 0 included, gives
        // semicolons.
        return MobileFileBytes(mobiles, format == 1 ? MobileFormat::OnePerLine : MobileFormat::Semicolons);
    };
    // A cancelled file dialog or a failed write leaves this window open, so the user can try
    // again.
    if (ExportMobilesToFile(this, m_ui->CmbExporttype->currentIndex(), m_ui->ProgressBar1, read))
        accept();
}

} // namespace zv::members
