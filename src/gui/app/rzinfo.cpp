/*
 * Shows the operation log in a grid and lets the user filter, export, print and clear it. Refresh
 * is the one place that reads the log: it takes the two date pickers and the search text, so the
 * preset list, the search button and the partial clearing end in it after any change to the dates.
 * Opening the form starts with today's entries. Both ways of clearing need rows in the grid and a
 * confirmed question before they delete.
 */
#include "gui/app/rzinfo.h"

#include "core/app/oplogview.h"
#include "core/util/clock.h"
#include "core/util/texts.h"
#include "gui/util/centreddelegate.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include "ui_rzinfo.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zv
{
namespace
{

const QString NothingToClear = QStringLiteral("表格内没有要清除的数据！");
const QString NothingToKeepFrom = QStringLiteral("表格内没有要清除的日志数据！");
const QString ClearAllQuestion = QStringLiteral("确实要清空所有日志数据吗？清除之后，将无法恢复！");

} // namespace

Tfrmrzinfo::Tfrmrzinfo(QWidget *parent) : QueryForm(parent), m_ui(std::make_unique<Ui::Tfrmrzinfo>())
{
    setObjectName(QStringLiteral("frmrzinfo"));
    setWindowTitle(QStringLiteral("系统日志"));
    resize(700, 500);

    // The log has its own filter above the grid instead of a search dialog.
    for (const char *name : {"TBtnSearch", "TBtnRefresh"})
        for (QAction *a : ToolBar1->actions())
            if (ToolBar1->widgetForAction(a) == toolButton(QString::fromLatin1(name)))
                a->setVisible(false);

    QToolButton *exportButton = toolButton(QStringLiteral("TBtnExport"));
    exportButton->setText(QStringLiteral("导出日志(&E)"));

    QToolButton *deleteAll =
        addToolButton(QStringLiteral("TBtnDeleteAll"), QStringLiteral("清空全部(&C)"), exportButton);
    deleteAll->setToolTip(QStringLiteral("删除所有的日志信息"));
    connect(deleteAll, &QToolButton::clicked, this, [this] { TBtnDeleteAllClick(); });

    QToolButton *deleteSome =
        addToolButton(QStringLiteral("TBtnDelete100"), QStringLiteral("条件清除(&T)"), exportButton);
    deleteSome->setToolTip(QStringLiteral("有条件地清除日志数据"));
    PopupMenu1 = new QMenu(deleteSome);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const struct {
        const char *name;
        QString caption;
        void (Tfrmrzinfo::*handler)();
    } items[] = {
        {"N1", QStringLiteral("保留最后一天的日志"), &Tfrmrzinfo::N1Click},
        {"N2", QStringLiteral("保留最后三天的日志"), &Tfrmrzinfo::N2Click},
        {"N3", QStringLiteral("保留最后一周的日志"), &Tfrmrzinfo::N3Click},
        {"N4", QStringLiteral("保留最后一月的日志"), &Tfrmrzinfo::N4Click},
    };
    for (const auto &item : items) {
        QAction *a = PopupMenu1->addAction(item.caption);
        a->setObjectName(QString::fromLatin1(item.name));
        connect(a, &QAction::triggered, this, item.handler);
    }
    deleteSome->setMenu(PopupMenu1);
    // A click opens the menu straight away; the button has no action of its own, so its clicked
    // signal is left unconnected.
    deleteSome->setPopupMode(QToolButton::InstantPopup);

    // The log has its own filter row between the toolbar and the grid.
    auto *panel = new QWidget(this);
    m_ui->setupUi(panel);
    // CmbrqChange casts the list index to LogPreset, so these names must come in the order of that
    // enum.
    m_ui->Cmbrq->addItems(logPresetNames());
    // The cast is unchecked: the layout made by the base form must be a QVBoxLayout, and index 1
    // puts the panel right after its first item.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, panel);

    // The footers of the first two columns read as one line: the label, then the number of rows.
    setColumns({
        {QStringLiteral("rzsj"), QStringLiteral("日志时间"), 140, ColumnKind::DateTime, FooterKind::Label,
         QStringLiteral("日志数据共：")},
        {QStringLiteral("czy"), QStringLiteral("操作员"), 100, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("rzsx"), QStringLiteral("日志事项"), 376},
    });
    // The numbers 0 and 1 below are positions in the column list above, the time and the operator,
    // and must follow any reordering there.
    auto *centred = new CentredDelegate(DBGridEh1);
    DBGridEh1->setItemDelegateForColumn(0, centred);
    DBGridEh1->setItemDelegateForColumn(1, centred);

    setNothingToExport(QStringLiteral("表格内没有要导出的日志数据！"));
    setExportQuestion(QStringLiteral("确实导出日志数据到EXCEL文件吗？"));
    setNothingToPrint(QStringLiteral("表格内没有要打印的日志信息数据！"));
    GridPrintOptions print;
    print.title = QStringLiteral("系统日志信息");
    print.titleFont = QStringLiteral("宋体");
    print.titlePixelSize = 19;
    print.titleRule = true;
    print.bodyFont = QStringLiteral("宋体");
    print.fitToPageWidth = true;
    print.colour = true;
    print.stretchRows = true;
    setPrintOptions(print);

    // The activated signal fires only on a user's choice, even of the entry already selected.
    // Setting the index in code, as FormShow does, therefore runs no query.
    connect(m_ui->Cmbrq, &QComboBox::activated, this, [this] { CmbrqChange(); });
    connect(m_ui->SearchBtn, &QPushButton::clicked, this, [this] { SearchBtnClick(); });
    connect(m_ui->Edtsearch, &QLineEdit::returnPressed, this, [this] { Refresh(); });
}

// Defined here because the unique_ptr must see the complete Ui::Tfrmrzinfo to delete it, and the
// header only declares that class.
Tfrmrzinfo::~Tfrmrzinfo() = default;

void Tfrmrzinfo::FormShow()
{
    // This does not run CmbrqChange, so the pickers are set by hand below.
    m_ui->Cmbrq->setCurrentIndex(static_cast<int>(LogPreset::Today));
    const QDate today = Clock::today();
    m_ui->DTP1->setDate(today);
    m_ui->DTP2->setDate(today);
    Refresh();
}

void Tfrmrzinfo::Refresh()
{
    try {
        // The log may hold millions of rows: the grid shows the first of them
        // at once and reads the others as they are needed.
        const criteria::SqlText list =
            operationLogStatement(m_ui->DTP1->date(), m_ui->DTP2->date(), m_ui->Edtsearch->text());
        // The search values travel in binds, apart from the SQL text; id is the key column by
        // which the grid reads on.
        withBusyCursor([&] { DBGridEh1->openKeyed(DM->ADOC1(), list.sql, QStringLiteral("id"), list.binds); });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmrzinfo::SearchBtnClick()
{
    Refresh();
}

void Tfrmrzinfo::CmbrqChange()
{
    const int preset = m_ui->Cmbrq->currentIndex();
    // The index is -1 when nothing is selected, which matches no preset.
    if (preset < 0)
        return;
    const DateRange range = logPresetRange(static_cast<LogPreset>(preset), Clock::today());
    m_ui->DTP1->setDate(range.from);
    m_ui->DTP2->setDate(range.to);
    Refresh();
}

void Tfrmrzinfo::TBtnDeleteAllClick()
{
    // A closed grid counts as empty, which is also its state after an earlier full clearing.
    if (!DBGridEh1->isOpen() || DBGridEh1->rowCount() == 0) {
        Msg::information(NothingToClear);
        return;
    }
    if (Msg::question(ClearAllQuestion, texts::CaptionHint, Msg::Button::No) != Msg::Button::Yes)
        return;
    try {
        clearOperationLog(DM->ADOC1());
        // Reached only when the clearing did not throw; after a failure the grid keeps its rows.
        DBGridEh1->close();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

// Counts days back from today, with today itself on top: on 10 March, 2 sets the pickers to 8 and
// 10 March, three days in all, while 0 sets both to 10 March.
void Tfrmrzinfo::keepLast(int days, const QString &question)
{
    if (!DBGridEh1->isOpen() || DBGridEh1->rowCount() == 0) {
        Msg::information(NothingToKeepFrom);
        return;
    }
    if (Msg::question(question, texts::CaptionHint, Msg::Button::No) != Msg::Button::Yes)
        return;
    // Read once, so that the pickers and the deletion work from the same day even if midnight
    // passes in between.
    const QDate today = Clock::today();
    m_ui->DTP1->setDate(today.addDays(-days));
    m_ui->DTP2->setDate(today);
    try {
        keepLastLogDays(DM->ADOC1(), days, today);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // The search text still applies, so the grid may list fewer rows than were kept.
    Refresh();
}

void Tfrmrzinfo::N1Click()
{
    keepLast(0, QStringLiteral("确实只保留最后一天的日志数据吗？其它的日志数据都将被删除！"));
}

void Tfrmrzinfo::N2Click()
{
    keepLast(2, QStringLiteral("确实只保留最后三天的日志数据吗？其它的日志数据都将被删除！"));
}

void Tfrmrzinfo::N3Click()
{
    keepLast(7, QStringLiteral("确实只保留最后一周的日志数据吗？其它的日志数据都将被删除！"));
}

void Tfrmrzinfo::N4Click()
{
    keepLast(30, QStringLiteral("确实只保留最后一月的日志数据吗？其它的日志数据都将被删除！"));
}

} // namespace zv
