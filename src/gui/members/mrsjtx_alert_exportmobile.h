#pragma once
#include "gui/util/form.h"

#include <QByteArray>
#include <functional>
#include <memory>

class QProgressBar;
class QSqlDatabase;

namespace zv
{
class DBGridEh;
}

namespace zv::members
{

namespace Ui
{
class Tfrmmrsjtx_alert_exportmobile;
}

// Asks for a file name and writes the bytes the reading gives for the chosen
// format (0 or 1), with the progress bar showing; a write that fails is shown
// and nothing is reported as done. Returns whether the file was written (a
// cancelled file dialog: false).
bool ExportMobilesToFile(QWidget *dialog, int format, QProgressBar *bar,
                         const std::function<QByteArray(int format, const std::function<void(int)> &)> &read);
// The same for numbers read from the database: the reading runs beside the
// window on a connection of its own (db), the bar showing its percent.
bool ExportMobilesFromDatabase(
    QWidget *dialog, int format, QProgressBar *bar,
    const std::function<QByteArray(const QSqlDatabase &db, int format, const std::function<void(int)> &)> &read);

// "手机导出格式": the mobile numbers of the rows the daily reminder window's
// tab shows, in its order, written to a text file.
class Tfrmmrsjtx_alert_exportmobile : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmmrsjtx_alert_exportmobile(const DBGridEh &grid, QWidget *parent = nullptr);
    ~Tfrmmrsjtx_alert_exportmobile() override;

    void BtnExportClick();

protected:
    void FormShow() override;

private:
    const std::unique_ptr<Ui::Tfrmmrsjtx_alert_exportmobile> m_ui;
    const DBGridEh &m_grid;
};

} // namespace zv::members
