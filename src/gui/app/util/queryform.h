#pragma once
#include "app/form.h"
#include "app/util/criteria.h"
#include "app/util/dbgrideh.h"
#include "app/util/gridprint.h"

#include <QDialog>
#include <memory>

class QToolBar;
class QToolButton;

namespace zv
{

class TDBGridToExcel;

// Read-only lists (records, bills, payments, statistics): a toolbar over the
// grid, a criteria search dialog, export to a workbook and a printed list.
// A window sets its statement, columns and texts in its constructor and
// overrides what it does differently.
class QueryForm : public TForm
{
    Q_OBJECT
public:
    explicit QueryForm(QWidget *parent = nullptr);
    ~QueryForm() override;

    DBGridEh *grid() const { return DBGridEh1; }
    TDBGridToExcel *exporter() const { return DBGridToExcel1; }
    const criteria::ListStatement &listStatement() const { return m_list; }

    // Opens a search result in the grid; throws DbError (the search dialog shows it and stays).
    virtual void applySearch(const criteria::SqlText &statement);

    virtual void FormShow();
    virtual void TBtnSearchClick();
    virtual void TBtnRefreshClick() { FormShow(); }
    virtual void TBtnExportClick();
    virtual void TBtnPrintClick();
    virtual void DBGridEh1TitleBtnClick(int column);
    virtual void FormClose();

protected:
    // Configuration, from the window's constructor.
    void setListStatement(const criteria::ListStatement &list) { m_list = list; }
    void setColumns(const QList<GridColumn> &columns);
    // Notices when the grid is empty, the question before exporting (none: no question) and the page title.
    void setNothingToExport(const QString &text) { m_nothingToExport = text; }
    void setExportQuestion(const QString &text) { m_exportQuestion = text; }
    void setNothingToPrint(const QString &text) { m_nothingToPrint = text; }
    void setPrintOptions(const GridPrintOptions &options) { m_print = options; }

    // The window's search dialog, created for one use (null: the button does nothing).
    virtual std::unique_ptr<QDialog> createSearchDialog() { return nullptr; }

    // Toolbar: TBtnSearch, TBtnRefresh, TBtnExport, TBtnPrint, TBtnClose; a window adds or hides buttons.
    QToolButton *toolButton(const QString &objectName) const;
    QToolButton *addToolButton(const QString &objectName, const QString &caption, QToolButton *before = nullptr);
    void done(int result) override;

    QToolBar *ToolBar1 = nullptr;
    DBGridEh *DBGridEh1 = nullptr;
    TDBGridToExcel *DBGridToExcel1 = nullptr;

private:
    criteria::ListStatement m_list;
    QString m_nothingToExport = QStringLiteral("表格内没有要导出的数据！");
    QString m_exportQuestion;
    QString m_nothingToPrint = QStringLiteral("表格内没有要打印的数据！");
    GridPrintOptions m_print;
};

// Runs f under the hourglass; an exception restores the cursor first, then
// reaches the caller.
void withBusyCursor(const std::function<void()> &f);

} // namespace zv
