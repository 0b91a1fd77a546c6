/*
 * Runs a window that lists one table and lets the user add, change, delete, search and export its
 * rows, with two ready-made dialogs for it. Statements built from m_list go through applyList into
 * the grid; after a save or a delete only the affected grid row is touched, and the list is not
 * read again. The dialogs hold a reference to the list form and work on its current grid row, so
 * the form must outlive them and the current row must stay put while a change is being saved.
 * Database errors are caught in the click handlers and shown there.
 */
#include "gui/util/maintenancelistform.h"

#include "core/util/listtable.h"
#include "gui/util/DBGrid2Excel.h"
#include "gui/util/modal.h"
#include "gui/util/queryform.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlField>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zv
{

// ---------------------------------------------------------------- list

MaintenanceListForm::MaintenanceListForm(QWidget *parent) : GridListForm(parent)
{
    ToolBar1->addSeparator();
    // The buttons call the handlers through lambdas on this, so a window that overrides a virtual
    // handler gets its own version called.
    connect(addToolButton(QStringLiteral("TBtnAdd"), QStringLiteral("新增(&N)")), &QToolButton::clicked, this,
            [this] { TBtnAddClick(); });
    connect(addToolButton(QStringLiteral("TBtnModify"), QStringLiteral("修改(&M)")), &QToolButton::clicked, this,
            [this] { TBtnModifyClick(); });
    connect(addToolButton(QStringLiteral("TBtnDelete"), QStringLiteral("删除(&D)")), &QToolButton::clicked, this,
            [this] { TBtnDeleteClick(); });
    ToolBar1->addSeparator();
    connect(addToolButton(QStringLiteral("TBtnSearch"), QStringLiteral("查找(&S)")), &QToolButton::clicked, this,
            [this] { TBtnSearchClick(); });
    connect(addToolButton(QStringLiteral("TBtnRefresh"), QStringLiteral("刷新(&R)")), &QToolButton::clicked, this,
            [this] { TBtnRefreshClick(); });
    ToolBar1->addSeparator();
    connect(addToolButton(QStringLiteral("TBtnExport"), QStringLiteral("导出(&E)")), &QToolButton::clicked, this,
            [this] { TBtnExportClick(); });
    connect(addToolButton(QStringLiteral("TBtnClose"), QStringLiteral("关闭(&X)")), &QToolButton::clicked, this,
            [this] { close(); });

    connect(DBGridEh1, &DBGridEh::titleBtnClick, this, [this](int column) { DBGridEh1TitleBtnClick(column); });
    // Only a data row opens the editor; the title row sorts.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            DBGridEh1DblClick();
    });
}

MaintenanceListForm::~MaintenanceListForm() = default;

void MaintenanceListForm::setTable(const QString &table, const QString &keyColumn)
{
    m_table = table;
    m_key = keyColumn;
    // A select the window has set beforehand stays; otherwise all columns of the table are listed.
    // A table name cannot be bound, so it is put into the text.
    if (m_list.select.isEmpty())
        m_list.select = QStringLiteral("select * from %1").arg(table);
}

void MaintenanceListForm::setKind(const QString &kind, const QString &nameField)
{
    m_kind = kind;
    m_nameField = nameField;
}

void MaintenanceListForm::applyList(const criteria::SqlText &statement)
{
    if (m_inSteps)
        DBGridEh1->openInSteps(DM->ADOC1(), statement.sql, statement.binds);
    else
        DBGridEh1->open(DM->ADOC1(), statement.sql, statement.binds);
    // After openInSteps the list may still be arriving; refreshCountFooter then waits for the rest
    // by itself.
    refreshCountFooter();
}

void MaintenanceListForm::refreshCountFooter()
{
    if (!m_countFooter)
        return;
    // A count taken now would cover only the rows that have arrived. The connection fires once, so
    // later readings do not call back here unless asked again.
    if (DBGridEh1->isReading()) {
        // Counted once the rest of the list has come.
        connect(DBGridEh1, &DBGridEh::readingFinished, this, &MaintenanceListForm::refreshCountFooter,
                Qt::SingleShotConnection);
        return;
    }
    DBGridEh1->setFooterText(0, QStringLiteral("共%1条记录").arg(DBGridEh1->rowCount()));
}

namespace
{
// The values of a table row in the order of the list's fields.
QVariantList inFieldOrder(const GridDataSet &data, const QSqlRecord &row)
{
    // The grid takes its values by position. With list fields id, name, total and a table row
    // holding only name and id, the result is id, name and an empty value, so a field the table
    // lacks, such as one from a join, comes out empty.
    QVariantList values;
    for (const QString &f : data.fieldNames())
        values << (row.indexOf(f) >= 0 ? row.value(f) : QVariant());
    return values;
}
} // namespace

void MaintenanceListForm::appendRowByKey(const QVariant &key)
{
    // An empty record means there is nothing to show for this key, and the grid and its footer
    // stay as they are.
    const QSqlRecord row = listtable::ReadRow(DM->ADOC1(), m_table, m_key, key);
    if (row.isEmpty())
        return;
    DBGridEh1->appendRow(inFieldOrder(DBGridEh1->dataSet(), row));
    refreshCountFooter();
}

void MaintenanceListForm::refreshCurrentRow()
{
    // The key comes from the grid's current row, and the same row is then replaced, so the
    // selection must not move between a save and this call. The number of rows does not change, so
    // the footer needs no update.
    const QVariant key = DBGridEh1->currentValue(m_key);
    const QSqlRecord row = listtable::ReadRow(DM->ADOC1(), m_table, m_key, key);
    if (row.isEmpty())
        return;
    DBGridEh1->replaceCurrentRow(inFieldOrder(DBGridEh1->dataSet(), row));
}

void MaintenanceListForm::showSavedRow(EditMode mode, const QVariant &key)
{
    try {
        // The key matters only for an added row; a modified one is found again through the grid's
        // current row.
        if (mode == EditMode::Add)
            appendRowByKey(key);
        else
            refreshCurrentRow();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void MaintenanceListForm::FormShow()
{
    try {
        // No search condition is passed, and refreshing comes here too, so a refresh after a
        // search drops that search's condition.
        applyList(criteria::compose(m_list, {}));
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void MaintenanceListForm::TBtnAddClick()
{
    // The default createEditDialog returns null, and the button then does nothing. The dialog
    // lives until the end of the if statement, so it is destroyed after runModal returns.
    if (std::unique_ptr<QDialog> dialog = createEditDialog(EditMode::Add))
        runModal(*dialog);
}

void MaintenanceListForm::TBtnModifyClick()
{
    // A grid with rows can still have no current one, so both are checked before currentRecord is
    // used.
    if (!gridHasRows() || DBGridEh1->currentRow() < 0) {
        Msg::information(m_nothingToModify);
        return;
    }
    if (!allowModify(DBGridEh1->currentRecord()))
        return;
    if (std::unique_ptr<QDialog> dialog = createEditDialog(EditMode::Modify))
        runModal(*dialog);
}

void MaintenanceListForm::DBGridEh1DblClick()
{
    // Goes through the button's handler, so a double click meets the same checks and the same
    // allowModify as the button.
    TBtnModifyClick();
}

QString MaintenanceListForm::deleteQuestion(const QSqlRecord &row) const
{
    // Both texts are put in by one arg call, so a "%1" inside a name is not replaced in turn. Kind
    // 计量单位 and name 箱 give 确实要删除计量单位〖箱〗吗？
    return QStringLiteral("确实要删除%1〖%2〗吗？").arg(m_kind, row.value(m_nameField).toString());
}

void MaintenanceListForm::deleteRecord(const QSqlRecord &row)
{
    listtable::DeleteRow(DM->ADOC1(), m_table, m_key, row.value(m_key));
}

void MaintenanceListForm::TBtnDeleteClick()
{
    if (!gridHasRows() || DBGridEh1->currentRow() < 0) {
        Msg::information(m_nothingToDelete);
        return;
    }
    // The record is copied first, so the protection, the question and the deletion all speak of
    // the same row.
    const QSqlRecord row = DBGridEh1->currentRecord();
    // The protection comes before the question, so the user is not asked to confirm a deletion the
    // window refuses.
    if (!allowDelete(row))
        return;
    if (Msg::question(deleteQuestion(row)) != Msg::Button::Yes)
        return;
    try {
        deleteRecord(row);
    } catch (const std::exception &e) {
        Msg::showException(e);
        // The row has not been taken out of the grid yet, so after a failed deletion it stays in
        // view.
        return;
    }
    DBGridEh1->removeCurrentRow();
    refreshCountFooter();
}

void MaintenanceListForm::TBtnExportClick()
{
    exportGrid(m_nothingToExport, QString());
}

void MaintenanceListForm::DBGridEh1TitleBtnClick(int column)
{
    DBGridEh1->titleClick(column);
}

namespace
{
// Names, addresses and account numbers are typed into these boxes: wide
// enough for sixteen Chinese characters.
int nameBoxWidth(const QLineEdit &box)
{
    // Sixteen widths of one Chinese character in the box's own font, and 12 pixels more: at 14
    // pixels a character that is 16 * 14 + 12 = 236.
    return box.fontMetrics().horizontalAdvance(QString(16, QChar(0x6c49))) + 12;
}
} // namespace

// ---------------------------------------------------------------- single name

SingleNameDialog::SingleNameDialog(MaintenanceListForm &list, const SingleNameSpec &spec, EditMode mode,
                                   QWidget *parent)
    : QDialog(parent ? parent : &list), m_list(list), m_spec(spec), m_mode(mode)
{
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(spec.label, this));
    Edit = new QLineEdit(this);
    Edit->setObjectName(spec.editName);
    Edit->setMinimumWidth(nameBoxWidth(*Edit));
    row->addWidget(Edit);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnSave->setDefault(true); // Enter saves
    BtnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    // In a dialog, a button with autoDefault takes over Enter while it has the focus; switched
    // off, this one leaves Enter to the save button.
    BtnExit->setAutoDefault(false);
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnExit);
    layout->addLayout(buttons);
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void SingleNameDialog::showEvent(QShowEvent *event)
{
    // The title and text are set before the base class handles the event. FormShow is virtual, so
    // a derived dialog can prepare itself differently.
    FormShow();
    QDialog::showEvent(event);
}

void SingleNameDialog::FormShow()
{
    if (m_mode == EditMode::Add) {
        setWindowTitle(QStringLiteral("新增%1名称").arg(m_spec.kind));
    } else {
        setWindowTitle(QStringLiteral("修改%1名称").arg(m_spec.kind));
        Edit->setText(m_list.grid()->currentValue(m_spec.column).toString());
    }
    Edit->setFocus();
}

void SingleNameDialog::BtnSaveClick()
{
    // Trimming first makes a name of blanks count as empty, and the same trimmed text is compared
    // and stored below.
    const QString name = Edit->text().trimmed();
    if (name.isEmpty()) {
        Msg::information(QStringLiteral("请填写%1名称！").arg(m_spec.kind));
        Edit->setFocus();
        return;
    }
    const QSqlDatabase db = DM->ADOC1();
    // Shows the configured box and returns to the edit, leaving the dialog open with the typed
    // name still there.
    auto duplicate = [&](const QString &text) {
        Msg::show({m_spec.duplicateIcon, m_spec.duplicateCaption, text, {Msg::Button::Ok}, Msg::Button::Ok});
        Edit->setFocus();
    };
    try {
        if (m_mode == EditMode::Add) {
            if (listtable::CountNamed(db, m_list.table(), m_spec.column, name) > 0) {
                duplicate(m_spec.addDuplicate);
                return;
            }
            // The new row's key is the link to the grid: appendRowByKey reads the stored row back
            // by it rather than showing what was typed.
            const QVariant key = listtable::AddNamed(db, m_list.table(), m_spec.column, name);
            m_list.appendRowByKey(key);
            // The dialog stays for the next name.
            Edit->clear();
            Edit->setFocus();
            return;
        }
        const QString old = m_list.grid()->currentValue(m_spec.column).toString();
        // An unchanged name would find its own row: saving 箱 as 箱 counts 1 and would be refused as
        // a duplicate. So only a changed name is looked up.
        if (name != old && listtable::CountNamed(db, m_list.table(), m_spec.column, name) > 0) {
            duplicate(m_spec.modifyDuplicate);
            return;
        }
        listtable::RenameRow(db, m_list.table(), m_list.keyColumn(), m_list.grid()->currentValue(m_list.keyColumn()),
                             m_spec.column, name);
        m_list.refreshCurrentRow();
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // Only a successful modification gets here; adding returns earlier to stay open.
    accept();
}

// ---------------------------------------------------------------- fixed search

FixedFieldSearchDialog::FixedFieldSearchDialog(MaintenanceListForm &list, const QList<SearchBox> &boxes,
                                               QWidget *parent)
    : QDialog(parent ? parent : &list), m_list(list), m_boxes(boxes)
{
    setWindowTitle(QStringLiteral("查询"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    for (const SearchBox &b : m_boxes) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(b.editName);
        edit->setMinimumWidth(nameBoxWidth(*edit));
        // Stays null for a box that is not a number; the search uses this to tell the two sorts
        // apart.
        QComboBox *cmp = nullptr;
        if (b.criterion.kind == criteria::Kind::Number) {
            cmp = new QComboBox(this);
            cmp->setObjectName(b.comparisonName.isEmpty() ? QStringLiteral("Cmbtiaojian") : b.comparisonName);
            // The empty entry comes first, so the list starts with no comparison chosen.
            cmp->addItem(QString());
            cmp->addItems(criteria::comparisons());
            auto *row = new QHBoxLayout;
            row->addWidget(cmp);
            row->addWidget(edit);
            form->addRow(b.label, row);
        } else {
            form->addRow(b.label, edit);
        }
        // The two lists grow together, one entry per box, so index i means the same box in
        // m_boxes, m_edits and m_comparisons.
        m_edits << edit;
        m_comparisons << cmp;
    }
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnSearch = new QPushButton(QStringLiteral("查询(&S)"), this);
    BtnSearch->setObjectName(QStringLiteral("BtnSearch"));
    BtnSearch->setDefault(true);
    BtnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    BtnExit->setAutoDefault(false);
    buttons->addWidget(BtnSearch);
    buttons->addWidget(BtnExit);
    layout->addLayout(buttons);
    connect(BtnSearch, &QPushButton::clicked, this, [this] { BtnSearchClick(); });
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void FixedFieldSearchDialog::BtnSearchClick()
{
    QList<criteria::SqlText> conditions;
    for (int i = 0; i < m_boxes.size(); ++i) {
        criteria::SearchInput in;
        // Points into m_boxes, which the dialog keeps unchanged while the search runs.
        in.criterion = &m_boxes[i].criterion;
        in.fuzzy = true;
        in.text = m_edits[i]->text();
        if (m_comparisons[i]) {
            in.comparison = m_comparisons[i]->currentText();
            // A comparison box left alone restricts nothing.
            if (in.comparison.isEmpty() && in.text.trimmed().isEmpty())
                continue;
        }
        // A number box with only one half filled is not skipped above, so it is judged here like
        // the others.
        const criteria::Search searched = criteria::condition(in);
        if (searched.refused()) {
            // The first refusal ends the search before the list is touched. The focus goes to the
            // part refused: the comparison if that is at fault and the box has one, otherwise the
            // text.
            ShowRefusal(*searched.refusal);
            if (searched.refusal->field == criteria::Field::Comparison && m_comparisons[i])
                m_comparisons[i]->setFocus();
            else
                m_edits[i]->setFocus();
            return;
        }
        conditions << searched.value;
    }
    try {
        // The conditions are joined onto the list's own statement, not onto the last search, so a
        // new search replaces the earlier one. If it fails, the dialog stays open with its input.
        withBusyCursor(
            [&] { m_list.applyList(criteria::compose(m_list.listStatement(), criteria::allOf(conditions))); });
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    accept();
}

} // namespace zv
