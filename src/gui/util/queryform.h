#pragma once
#include "gui/util/gridlistform.h"
#include "gui/util/gridprint.h"

namespace zv
{

// Read-only lists (records, bills, payments, statistics): a toolbar over the
// grid, a criteria search dialog, export to a workbook and a printed list.
// A window sets its statement, columns and texts in its constructor and
// overrides what it does differently.
class QueryForm : public GridListForm
{
    Q_OBJECT
public:
    explicit QueryForm(QWidget *parent = nullptr);
    ~QueryForm() override;

    // Opens a search result in the grid; throws DbError (the search dialog shows it and stays).
    virtual void applySearch(const criteria::SqlText &statement);

    void FormShow() override;
    virtual void TBtnRefreshClick() { FormShow(); }
    virtual void TBtnExportClick();
    virtual void TBtnPrintClick();
    virtual void DBGridEh1TitleBtnClick(int column);

protected:
    // Configuration, from the window's constructor (with setListStatement and setColumns).
    // Notices when the grid is empty, the question before exporting (none: no question) and the page title.
    void setNothingToExport(const QString &text) { m_nothingToExport = text; }
    void setExportQuestion(const QString &text) { m_exportQuestion = text; }
    void setNothingToPrint(const QString &text) { m_nothingToPrint = text; }
    void setPrintOptions(const GridPrintOptions &options) { m_print = options; }
    // Toolbar: TBtnSearch, TBtnRefresh, TBtnExport, TBtnPrint, TBtnClose; a window adds or hides buttons.

private:
    QString m_nothingToExport = QStringLiteral("表格内没有要导出的数据！");
    QString m_exportQuestion;
    QString m_nothingToPrint = QStringLiteral("表格内没有要打印的数据！");
    GridPrintOptions m_print;
};

} // namespace zv
