#pragma once
#include "core/util/criteria.h"
#include "gui/util/busycursor.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/form.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QToolBar;
class QToolButton;

namespace zv
{

class TDBGridToExcel;

// What the list windows share: a toolbar over the grid, its statement, its
// search dialog and its export to a workbook.
class GridListForm : public TForm
{
    Q_OBJECT
public:
    explicit GridListForm(QWidget *parent = nullptr);
    ~GridListForm() override;

    DBGridEh *grid() const { return DBGridEh1; }
    TDBGridToExcel *exporter() const { return DBGridToExcel1; }
    const criteria::ListStatement &listStatement() const { return m_list; }

    virtual void TBtnSearchClick();
    virtual void FormClose();

protected:
    void setListStatement(const criteria::ListStatement &list) { m_list = list; }
    void setColumns(const QList<GridColumn> &columns);
    // The window's search dialog, created for one use (null: the button does nothing).
    virtual std::unique_ptr<QDialog> createSearchDialog() { return nullptr; }

    bool gridHasRows() const;
    // Exports the grid: nothingToExport when it is empty, then the question
    // (none: no question), then the workbook under the hourglass.
    void exportGrid(const QString &nothingToExport, const QString &question);

    QToolButton *toolButton(const QString &objectName) const;
    QToolButton *addToolButton(const QString &objectName, const QString &caption, QToolButton *before = nullptr);
    void done(int result) override;

    QToolBar *ToolBar1 = nullptr;
    DBGridEh *DBGridEh1 = nullptr;
    TDBGridToExcel *DBGridToExcel1 = nullptr;
    criteria::ListStatement m_list;
};

// A list picked from a search box by the keyboard alone: Down, Up, Page Down
// and Page Up typed in the box move the list's selection (the text and its
// cursor stay), and Enter in the box or on the list runs take, which picks
// the selected row. Without take, Enter is left to the window.
void PickFromSearchBox(QLineEdit *box, DBGridEh *grid, const std::function<void()> &take = {});

} // namespace zv
