/*
 * Lists event reminders in a grid and lets the user add, change, delete, narrow, export and print
 * them. The full list and searches reach DBGridEh1 through applySearch, keyed by id, while today's
 * list is opened in steps without a key. After a change, requery reopens whichever statement the
 * grid holds and looks for the row to make current. Printing runs that same statement again in a
 * second, hidden grid.
 */
#include "gui/members/sjtx.h"

#include "core/members/reminders.h"
#include "core/util/clock.h"
#include "gui/members/sjtx_add.h"
#include "gui/members/sjtx_edit.h"
#include "gui/members/sjtx_search.h"
#include "gui/util/gridcolumns.h"
#include "gui/util/gridlistform.h"
#include "gui/util/gridreportlines.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include <QToolButton>

namespace zv::members
{

Tfrmsjtx::Tfrmsjtx(QWidget *parent) : QueryForm(parent)
{
    setObjectName(QStringLiteral("Tfrmsjtx"));
    setWindowTitle(QStringLiteral("事件提醒"));
    resize(900, 480);

    QToolButton *search = toolButton(QStringLiteral("TBtnSearch"));
    connect(addToolButton(QStringLiteral("TBtnAdd"), QStringLiteral("新增提醒(&N)"), search), &QToolButton::clicked,
            this, &Tfrmsjtx::TBtnAddClick);
    connect(addToolButton(QStringLiteral("TBtnModify"), QStringLiteral("修改提醒(&M)"), search), &QToolButton::clicked,
            this, &Tfrmsjtx::TBtnModifyClick);
    connect(addToolButton(QStringLiteral("TBtnDelete"), QStringLiteral("删除提醒(&D)"), search), &QToolButton::clicked,
            this, &Tfrmsjtx::TBtnDeleteClick);
    // The refresh button is relabelled as "all reminders": it returns to the full list instead of
    // running the current search or today's list again.
    QToolButton *refresh = toolButton(QStringLiteral("TBtnRefresh"));
    refresh->setText(QStringLiteral("所有提醒(&A)"));
    connect(addToolButton(QStringLiteral("TBtnToday"), QStringLiteral("今日提醒(&T)"), refresh), &QToolButton::clicked,
            this, &Tfrmsjtx::TBtnTodayClick);

    // The footer label of this column and the count under the next one read together as a total.
    GridColumn id{QStringLiteral("id"), QStringLiteral("序号"), 50,
                  ColumnKind::Integer,  FooterKind::Label,      QStringLiteral("合计：")};
    GridColumn card = col("hykh", "会员卡号", 80);
    card.footer = FooterKind::Count;
    setColumns({
        id,
        card,
        col("hyxm", "会员姓名", 70),
        col("birthday", "生日", 84),
        col("ztmc", "是否联系", 60),
        col("txfsmc", "提醒方式", 70),
        col("txsjmc", "提醒时间", 90),
        col("txnr", "提醒内容", 160),
        col("lxjg", "联系结果", 120),
        col("phone", "联系电话", 90),
        col("mobile", "手机", 90),
        col("qtxx", "其它信息", 100),
        col("dwzy", "单位职业", 90),
        col("dzyx", "电子邮件", 100),
    });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            DBGridEh1DblClick();
    });

    // The printed list: fewer columns over the same rows, never shown on screen.
    DBGridEh2 = new DBGridEh(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->hide();
    // Every column of the list, so that it can follow the list's order; only these are printed.
    const QStringList printed = {QStringLiteral("hykh"), QStringLiteral("hyxm"),   QStringLiteral("birthday"),
                                 QStringLiteral("ztmc"), QStringLiteral("txfsmc"), QStringLiteral("txsjmc"),
                                 QStringLiteral("txnr"), QStringLiteral("lxjg")};
    QList<GridColumn> columns;
    // c is a copy, so changing its footer and visibility leaves the list's own columns alone. The
    // order of the columns must stay the same in both grids, because TBtnPrintClick passes the
    // sorted column of one to the other by index.
    for (GridColumn c : DBGridEh1->gridColumns()) {
        c.footer = FooterKind::None;
        c.visible = printed.contains(c.field);
        columns << c;
    }
    DBGridEh2->setColumns(columns);

    setNothingToExport(QStringLiteral("表格内没有要导出的数据！"));
    setExportQuestion(QStringLiteral("确实要导出事件提醒数据到EXCEL文件吗？"));
    setNothingToPrint(QStringLiteral("表格内没有要打印的事件提醒数据！"));
    // TBtnPrintClick builds options of its own with the same title and page fit, so a change here
    // is needed there too.
    GridPrintOptions print;
    print.title = QStringLiteral("事件提醒信息");
    print.fitToPageWidth = true;
    setPrintOptions(print);
}

Tfrmsjtx::~Tfrmsjtx() = default;

// Lets database errors out to its caller; showList is the wrapper that shows them.
void Tfrmsjtx::applySearch(const criteria::SqlText &statement)
{
    DBGridEh1->openKeyed(DM->ADOC1(), statement.sql, QStringLiteral("id"), statement.binds);
}

void Tfrmsjtx::showList(const criteria::SqlText &statement)
{
    try {
        withBusyCursor([&] { applySearch(statement); });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

// Showing the window starts from the full list, whatever was searched before.
void Tfrmsjtx::FormShow()
{
    showList(ReminderList());
}

void Tfrmsjtx::TBtnRefreshClick()
{
    showList(ReminderList());
}

void Tfrmsjtx::TBtnTodayClick()
{
    // A day's reminders, in one statement: the first rows show at once, the
    // others arrive at the next turns of the event loop.
    const criteria::SqlText today = ReminderList(ReminderDueCondition(Clock::today()));
    try {
        withBusyCursor([&] { DBGridEh1->openInSteps(DM->ADOC1(), today.sql, today.binds); });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

// Rows are tried in the order of the loop: for nearRow 5 these are 5, 4, 6 and 0. The bounds test
// drops the -1 that nearRow 0 gives and rows past the end of a list that became shorter. When none
// of them holds the key, the current row is left as reopen set it.
void Tfrmsjtx::requery(qint64 currentId, int nearRow)
{
    try {
        withBusyCursor([&] {
            DBGridEh1->reopen();
            // The reminder stays where it was, or comes first when it is new;
            // the list is not read through to find it.
            for (int row : {nearRow, nearRow - 1, nearRow + 1, 0}) {
                if (row >= 0 && row < DBGridEh1->rowCount() &&
                    DBGridEh1->value(row, QStringLiteral("id")).toLongLong() == currentId) {
                    DBGridEh1->setCurrentRow(row);
                    break;
                }
            }
        });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

std::unique_ptr<QDialog> Tfrmsjtx::createSearchDialog()
{
    return std::make_unique<Tfrmsjtx_search>(*this);
}

// The list is reopened only after a save; nearRow is 0 because a new reminder is expected at the
// top.
void Tfrmsjtx::TBtnAddClick()
{
    Tfrmsjtx_add dialog(this);
    if (runModal(dialog) == QDialog::Accepted)
        requery(dialog.savedId(), 0);
}

void Tfrmsjtx::TBtnModifyClick()
{
    // The grid may not be open at all, for instance before a list was read, or be open without a
    // current row; both end here, since no id could be taken from it.
    if (!DBGridEh1->isOpen() || DBGridEh1->currentRow() < 0) {
        Msg::information(QStringLiteral("表格内没有要修改的事件提醒数据！"));
        return;
    }
    const qint64 id = DBGridEh1->currentValue(QStringLiteral("id")).toLongLong();
    // Noted before the dialog opens, as the place where requery looks first once the list has been
    // read again.
    const int row = DBGridEh1->currentRow();
    std::optional<StoredReminder> reminder;
    try {
        // Loaded afresh by its key, so the dialog starts from what is stored now and not from the
        // row as the grid read it earlier.
        reminder = LoadReminder(DM->ADOC1(), id);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    if (!reminder) {
        // Deleted meanwhile, or its member is gone.
        Msg::information(QStringLiteral("表格内没有要修改的事件提醒数据！"));
        // Reads the list again, so that the row without a stored reminder behind it can disappear.
        requery(id, row);
        return;
    }
    Tfrmsjtx_edit dialog(*reminder, this);
    if (runModal(dialog) == QDialog::Accepted)
        requery(id, row);
}

void Tfrmsjtx::DBGridEh1DblClick()
{
    TBtnModifyClick();
}

void Tfrmsjtx::TBtnDeleteClick()
{
    if (!DBGridEh1->isOpen() || DBGridEh1->currentRow() < 0) {
        Msg::information(QStringLiteral("没有要删除的事件提醒！"));
        return;
    }
    if (Msg::question(QStringLiteral("确实要删除当前事件提醒记录吗？")) != Msg::Button::Yes)
        return;
    const qint64 id = DBGridEh1->currentValue(QStringLiteral("id")).toLongLong();
    const int row = DBGridEh1->currentRow();
    try {
        DeleteReminder(DM->ADOC1(), id);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // The reminder that followed the deleted one becomes current.
    const int next = row + 1 < DBGridEh1->rowCount() ? row + 1 : row - 1;
    // The grid still holds the old rows here, so the neighbour's key must be read before requery.
    // Of 10 rows with row 4 deleted, the key comes from row 5, which moves up to 4, the first
    // place requery tries. With the last row 9 deleted it comes from row 8, found at nearRow - 1.
    // When the only row is deleted, next is -1 and the key 0.
    const qint64 nextId = next >= 0 ? DBGridEh1->value(next, QStringLiteral("id")).toLongLong() : 0;
    requery(nextId, row);
}

void Tfrmsjtx::TBtnPrintClick()
{
    if (!GridShowsRows(*DBGridEh1)) {
        Msg::information(QStringLiteral("表格内没有要打印的事件提醒数据！"));
        return;
    }
    try {
        withBusyCursor([this] {
            // Taken from the grid and not from ReminderList, so a search or today's list is
            // printed as such. The statement runs again, which means the printed rows are those
            // stored at the time of printing. Today's list has no key, hence the two ways of
            // opening.
            const GridDataSet &shown = DBGridEh1->dataSet();
            if (shown.isKeyed())
                DBGridEh2->openKeyed(DM->ADOC1(), shown.statement(), QStringLiteral("id"), shown.binds());
            else
                DBGridEh2->open(DM->ADOC1(), shown.statement(), shown.binds());
            // In the order the list shows.
            if (DBGridEh1->sortedColumn() >= 0)
                DBGridEh2->sortRows(DBGridEh1->sortedColumn(), DBGridEh1->sortedOrder());
            // Waits for the rows before the preview uses them. It stays inside the try, so an
            // exception from it ends the printing before a preview opens.
            DBGridEh2->waitForReading();
        });
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    GridPrintOptions options;
    options.title = QStringLiteral("事件提醒信息");
    options.fitToPageWidth = true;
    PrintPreviewGrid(*DBGridEh2, options, this);
    // Closed only after the preview call has returned, because the preview works on this grid.
    DBGridEh2->close();
}

} // namespace zv::members
