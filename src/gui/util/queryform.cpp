/*
 * Wires a read-only list window's toolbar and column titles to their handlers and supplies the
 * default behaviour of most of them. FormShow composes the list's statement with empty criteria
 * and passes it to the virtual applySearch, which opens it in the grid; the default refresh takes
 * the same path. Export and print work on the rows the grid already holds.
 */
#include "gui/util/queryform.h"

#include "gui/util/DBGrid2Excel.h"
#include "gui/util/gridreportlines.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include <QGuiApplication>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zv
{

QueryForm::QueryForm(QWidget *parent) : GridListForm(parent)
{
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    connect(addToolButton(QStringLiteral("TBtnSearch"), QStringLiteral("查找(&S)")), &QToolButton::clicked, this,
            [this] { TBtnSearchClick(); });
    // The lambda makes a virtual call at the time of the click, so a derived window's override
    // runs although the connection is made in this base constructor.
    connect(addToolButton(QStringLiteral("TBtnRefresh"), QStringLiteral("刷新(&R)")), &QToolButton::clicked, this,
            [this] { TBtnRefreshClick(); });
    connect(addToolButton(QStringLiteral("TBtnExport"), QStringLiteral("导出Excel(&E)")), &QToolButton::clicked, this,
            [this] { TBtnExportClick(); });
    connect(addToolButton(QStringLiteral("TBtnPrint"), QStringLiteral("打印(&P)")), &QToolButton::clicked, this,
            [this] { TBtnPrintClick(); });
    connect(addToolButton(QStringLiteral("TBtnClose"), QStringLiteral("关闭(&X)")), &QToolButton::clicked, this,
            [this] { close(); });
    connect(DBGridEh1, &DBGridEh::titleBtnClick, this, [this](int column) { DBGridEh1TitleBtnClick(column); });
}

QueryForm::~QueryForm() = default;

void QueryForm::FormShow()
{
    // applySearch lets its errors through; they are shown here, so a failed query doesn't throw
    // out of the showing of the window.
    try {
        withBusyCursor([this] { applySearch(criteria::compose(m_list, {})); });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void QueryForm::applySearch(const criteria::SqlText &statement)
{
    DBGridEh1->open(DM->ADOC1(), statement.sql, statement.binds);
}

void QueryForm::TBtnExportClick()
{
    exportGrid(m_nothingToExport, m_exportQuestion);
}

void QueryForm::TBtnPrintClick()
{
    if (!GridShowsRows(*DBGridEh1)) {
        Msg::information(m_nothingToPrint);
        return;
    }
    // Works on a copy: the title filled in below never gets into m_print, so each print without a
    // set title takes the window's title of that moment.
    GridPrintOptions options = m_print;
    if (options.title.isEmpty())
        options.title = windowTitle();
    PrintPreviewGrid(*DBGridEh1, options, this);
}

void QueryForm::DBGridEh1TitleBtnClick(int column)
{
    withBusyCursor([&] { DBGridEh1->titleClick(column); });
}

} // namespace zv
