#pragma once
#include "util/xlsxexport.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QProgressBar;
class QUrl;
class QWidget;

namespace zv
{

class DBGridEh;

// The export command of every list window: the grid's visible bound columns,
// in grid order, and its shown rows, in shown order, into a new workbook whose
// name the user picks; the workbook is then opened with the desktop's
// application for it. A progress bar shows on the window meanwhile, and the
// window takes no other command until the export ends.
class TDBGridToExcel : public QObject
{
    Q_OBJECT
public:
    explicit TDBGridToExcel(QWidget *owner);
    ~TDBGridToExcel() override;

    // Rows exported; 0 when there was nothing to export, the user cancelled,
    // or the export was refused (the reason has been shown).
    int ExportDBGridEh(DBGridEh *grid);

    // Rows between two progress steps: 100 to 5000; anything else becomes 1000.
    void setMaxVarOnce(int rows);
    int maxVarOnce() const { return m_maxVarOnce; }
    // Last sheet row of a sheet, header included (a new sheet follows).
    void setMaxSheetRow(int row) { m_maxSheetRow = row; }
    int maxSheetRow() const { return m_maxSheetRow; }

    bool isRunning() const { return m_running; }
    // How often the progress bar moved during the last export.
    int progressSteps() const { return m_progressSteps; }
    QProgressBar *progressBar() const { return m_bar; }
    QWidget *progressPanel() const { return m_panel; }

    // The columns that an export of this grid writes, with their grid column numbers.
    static QList<xlsx::Column> exportColumns(const DBGridEh &grid, QList<int> *gridColumns = nullptr);

    // Replaces the opening of the written file (tests); an empty function restores the desktop's.
    static void setOpenFileHook(std::function<void(const QUrl &)> hook);

Q_SIGNALS:
    void workBegin(int recordCount);
    void work(int rowsDone);
    void workEnd();

private:
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_panel;
    QProgressBar *m_bar = nullptr;
    int m_maxVarOnce = xlsx::DefaultChunkRows;
    int m_maxSheetRow = xlsx::DefaultMaxSheetRow;
    int m_progressSteps = 0;
    bool m_running = false;
};

} // namespace zv
