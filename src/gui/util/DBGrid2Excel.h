#pragma once
#include "core/util/xlsxexport.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <type_traits>

class QProgressBar;
class QUrl;
class QWidget;

namespace zv
{

class DBGridEh;

// The export command of every list window: the grid's visible bound columns,
// in grid order, and its shown rows, in shown order, into a new workbook whose
// name the user picks (proposed: the window's title + ".xlsx" in the documents
// folder, else the home folder); the workbook is then opened with the desktop's
// application for it, and where none opens it the user is told where it is. A
// progress bar shows on the window meanwhile, and the window takes no other
// command until the export ends.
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

    // Replaces the opening of the written file (tests); returns whether an
    // application took it. An empty function restores the desktop's.
    static void setOpenFileHook(std::function<bool(const QUrl &)> hook);
    // A hook that returns nothing stands for an application that took the file.
    template <typename Hook>
    requires std::is_void_v<std::invoke_result_t<Hook, const QUrl &>>
    static void setOpenFileHook(Hook hook)
    {
        setOpenFileHook(std::function<bool(const QUrl &)>([hook](const QUrl &url) {
            hook(url);
            return true;
        }));
    }

Q_SIGNALS:
    void workBegin(int recordCount);
    void work(int rowsDone);
    void workEnd();

private:
    xlsx::Result writeBeside(const QString &path, const QList<xlsx::Column> &columns, int records,
                             const xlsx::Options &options, const DBGridEh &grid, const QList<int> &fields);
    xlsx::Result runWriter(QObject &context, const std::function<xlsx::Result(const xlsx::Progress &)> &write);

    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_panel;
    QProgressBar *m_bar = nullptr;
    int m_maxVarOnce = xlsx::DefaultChunkRows;
    int m_maxSheetRow = xlsx::DefaultMaxSheetRow;
    int m_progressSteps = 0;
    bool m_running = false;
};

} // namespace zv
