#include "queryform.h"
#include "toolbar.h"

#include "app/modal.h"
#include "app/msgbox.h"
#include "app/util/DBGrid2Excel.h"
#include "app/zvdata.h"

#include <QGuiApplication>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zv
{

void withBusyCursor(const std::function<void()> &f)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        f();
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
}

QueryForm::QueryForm(QWidget *parent) : TForm(parent)
{
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    layout->addWidget(ToolBar1);
    DBGridEh1 = new DBGridEh(this);
    DBGridEh1->setTitleSort(false); // sorted here, under the hourglass
    layout->addWidget(DBGridEh1, 1);
    DBGridToExcel1 = new TDBGridToExcel(this);

    connect(addToolButton(QStringLiteral("TBtnSearch"), QStringLiteral("查找(&S)")), &QToolButton::clicked, this,
            [this] { TBtnSearchClick(); });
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

QToolButton *QueryForm::toolButton(const QString &objectName) const
{
    return ToolBar1->findChild<QToolButton *>(objectName);
}

QToolButton *QueryForm::addToolButton(const QString &objectName, const QString &caption, QToolButton *before)
{
    return AddToolButton(ToolBar1, objectName, caption, before);
}

void QueryForm::setColumns(const QList<GridColumn> &columns)
{
    DBGridEh1->setColumns(columns);
}

void QueryForm::done(int result)
{
    FormClose();
    TForm::done(result);
}

void QueryForm::FormShow()
{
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

void QueryForm::TBtnSearchClick()
{
    std::unique_ptr<QDialog> dialog = createSearchDialog();
    if (dialog)
        runModal(*dialog);
}

void QueryForm::TBtnExportClick()
{
    if (!DBGridEh1->isOpen() || DBGridEh1->rowCount() == 0) {
        Msg::information(m_nothingToExport);
        return;
    }
    if (!m_exportQuestion.isEmpty() && Msg::question(m_exportQuestion) != Msg::Button::Yes)
        return;
    try {
        withBusyCursor([this] { DBGridToExcel1->ExportDBGridEh(DBGridEh1); });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void QueryForm::TBtnPrintClick()
{
    if (!DBGridEh1->isOpen() || DBGridEh1->rowCount() == 0) {
        Msg::information(m_nothingToPrint);
        return;
    }
    GridPrintOptions options = m_print;
    if (options.title.isEmpty())
        options.title = windowTitle();
    PrintPreviewGrid(*DBGridEh1, options, this);
}

void QueryForm::DBGridEh1TitleBtnClick(int column)
{
    withBusyCursor([&] { DBGridEh1->titleClick(column); });
}

void QueryForm::FormClose()
{
    DBGridEh1->close();
}

} // namespace zv
