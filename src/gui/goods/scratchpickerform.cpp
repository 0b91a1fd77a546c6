/*
 * Runs a picker window with two grids: goods to choose from above a database-held list of picked
 * lines. Derived forms supply the goods statements and the dialogs for adding and editing a line,
 * while this code searches, deletes, reloads and closes. Picked lines are stored at once, so each
 * change is followed by reloadPicked(). Both ways of closing meet in FormCloseQuery(), which
 * copies the lines to the document, discards them or keeps the window open.
 */
#include "gui/goods/scratchpickerform.h"

#include "core/util/numbers.h"
#include "gui/goods/goodsboxes.h"
#include "gui/goods/purchaselineboxes.h"
#include "gui/util/busycursor.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "gui/util/shownerrors.h"

#include "ui_scratchpickerform.h"

#include <QMenu>

namespace zv::goods
{

ScratchPickerForm::ScratchPickerForm(PickedLineTarget target, const QString &documentNo, const PickerTexts &texts,
                                     QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::ScratchPickerForm>()), m_target(target), m_documentNo(documentNo),
      m_texts(texts)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setWindowTitle(texts.caption);
    m_ui->DBGridEh2->setColumns({
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("sptm"), texts.pickedBarcode, 110},
        {QStringLiteral("spgg"), QStringLiteral("商品规格"), 80},
        {QStringLiteral("dw"), QStringLiteral("单位"), 50},
        {QStringLiteral("jhj"), texts.pickedPrice, 80, ColumnKind::Money},
        {QStringLiteral("zk"), QStringLiteral("折扣"), 50, ColumnKind::Points},
        {QStringLiteral("zhdj"), QStringLiteral("折后单价"), 80, ColumnKind::Money},
        {QStringLiteral("sl"), QStringLiteral("数量"), 60, ColumnKind::Integer, FooterKind::Sum},
        {QStringLiteral("zje"), QStringLiteral("总金额"), 100, ColumnKind::Money, FooterKind::Sum},
    });
    m_ui->Splitter1->setStretchFactor(0, 3);
    m_ui->Splitter1->setStretchFactor(1, 2);
    // The box stays hidden unless a derived form shows it.
    m_ui->CheckBox1->hide();
    buildMenus();

    // Search and clear are wrapped in shown() at the connection. Select, edit and delete wrap
    // their own bodies, and the OK and close paths catch exceptions themselves, so those are
    // connected directly.
    connect(m_ui->Btnsearch, &QPushButton::clicked, this, [this] { shown([this] { BtnsearchClick(); }); });
    connect(m_ui->Btnclear, &QPushButton::clicked, this, [this] { shown([this] { BtnclearClick(); }); });
    connect(m_ui->Btnok, &QPushButton::clicked, this, &ScratchPickerForm::BtnokClick);
    connect(m_ui->Btnclose, &QPushButton::clicked, this, &ScratchPickerForm::BtncloseClick);
    connect(m_ui->DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { SubMenu_SelectClick(); });
    connect(m_ui->DBGridEh2, &QAbstractItemView::doubleClicked, this, [this] { SubMenu_EditClick(); });
}

ScratchPickerForm::~ScratchPickerForm() = default;

void ScratchPickerForm::buildMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *select = PopupMenu1->addAction(QStringLiteral("选取商品(&S)"));
    select->setObjectName(QStringLiteral("SubMenu_Select"));
    PopupMenu1->addSeparator();
    QAction *all = PopupMenu1->addAction(QStringLiteral("显示所有(&A)"));
    all->setObjectName(QStringLiteral("SubMenu_ShowAll"));
    connect(select, &QAction::triggered, this, &ScratchPickerForm::SubMenu_SelectClick);
    connect(all, &QAction::triggered, this, [this] { shown([this] { SubMenu_ShowAllClick(); }); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    QAction *edit = PopupMenu2->addAction(QStringLiteral("修改(&E)"));
    edit->setObjectName(QStringLiteral("SubMenu_Edit"));
    QAction *del = PopupMenu2->addAction(QStringLiteral("删除当前(&D)"));
    del->setObjectName(QStringLiteral("SubMenu_Delete"));
    QAction *delAll = PopupMenu2->addAction(QStringLiteral("删除所有(&A)"));
    delAll->setObjectName(QStringLiteral("SubMenu_DeleteAll"));
    connect(edit, &QAction::triggered, this, &ScratchPickerForm::SubMenu_EditClick);
    connect(del, &QAction::triggered, this, &ScratchPickerForm::SubMenu_DeleteClick);
    connect(delAll, &QAction::triggered, this, &ScratchPickerForm::SubMenu_DeleteAllClick);

    for (auto [grid, menu] : {std::pair{m_ui->DBGridEh1, PopupMenu1}, std::pair{m_ui->DBGridEh2, PopupMenu2}}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // A scroll area reports this position in viewport coordinates. Mapping it from the grid
        // itself would shift the menu by the header and frame.
        connect(grid, &QWidget::customContextMenuRequested, this,
                [grid, menu](const QPoint &at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    }
}

DBGridEh *ScratchPickerForm::goodsGrid() const
{
    return m_ui->DBGridEh1;
}

DBGridEh *ScratchPickerForm::pickedGrid() const
{
    return m_ui->DBGridEh2;
}

void ScratchPickerForm::FormShow()
{
    const QSqlDatabase db = DM->ADOC1();
    fillChoices(m_ui->Cmbsplb, PickerCategoryNames(db));
    fillChoices(m_ui->Edtspgg, PickerSpecificationNames(db));
    SubMenu_ShowAllClick();
    // Lines left by a picker that did not close normally show as picked.
    reloadPicked();
}

void ScratchPickerForm::SubMenu_ShowAllClick()
{
    showAll();
}

void ScratchPickerForm::showAll()
{
    openGoods(allStatement());
}

// Making the first row current lets the user choose straight after a search. An empty result
// leaves no current row, which the choosing code has to check for.
void ScratchPickerForm::openGoods(const criteria::SqlText &statement)
{
    const BusyCursor busy;
    m_ui->DBGridEh1->open(DM->ADOC1(), statement.sql, statement.binds);
    if (m_ui->DBGridEh1->rowCount() > 0)
        m_ui->DBGridEh1->setCurrentRow(0);
}

PickerCriteria ScratchPickerForm::criteria() const
{
    // The values are matched to the members of PickerCriteria by position and are all texts, so
    // two swapped entries would still compile and search the wrong fields.
    return {m_ui->Edtspmc->text(),        m_ui->Edtspid->text(),    m_ui->Cmbsplb->currentText(),
            m_ui->Edtspgg->currentText(), m_ui->Edtbarcode->text(), m_ui->Edtpyjm->text()};
}

void ScratchPickerForm::BtnsearchClick()
{
    openGoods(searchStatement(criteria()));
}

void ScratchPickerForm::BtnclearClick()
{
    m_ui->Edtspmc->clear();
    m_ui->Edtspid->clear();
    // Both calls are needed: the index covers a chosen entry, the edit text covers something typed
    // that is not in the list.
    m_ui->Cmbsplb->setCurrentIndex(-1);
    m_ui->Cmbsplb->clearEditText();
    m_ui->Edtspgg->setCurrentIndex(-1);
    m_ui->Edtspgg->clearEditText();
    m_ui->Edtbarcode->clear();
    m_ui->Edtpyjm->clear();
    // Unticking the stock box lists every goods item again.
    m_ui->CheckBox1->setChecked(false);
}

// Reopens the picked list and restores the current row. With currentId 0 the old position is kept
// within the new bounds; otherwise the row with that ID wins, and the old position is the fallback
// if it is gone.
void ScratchPickerForm::reloadPicked(qint64 currentId)
{
    DBGridEh *grid = m_ui->DBGridEh2;
    // Must be read before open(), which replaces the rows this position refers to.
    const int row = grid->currentRow();
    const criteria::SqlText s = PickedLinesStatement();
    grid->open(DM->ADOC1(), s.sql, s.binds);
    const int rows = grid->rowCount();
    if (rows == 0)
        return;
    // With five rows and row 4 deleted, four remain and qBound(0, 4, 3) gives 3, the new last row.
    // With no current row before, -1 becomes 0.
    int target = qBound(0, row, rows - 1);
    if (currentId != 0)
        for (int r = 0; r < rows; ++r)
            if (grid->value(r, QStringLiteral("ID")).toLongLong() == currentId)
                target = r;
    grid->setCurrentRow(target);
}

// Only the ID is taken from the grid; the line itself is read from the database. Without a current
// row the result is a default line.
PurchaseLine ScratchPickerForm::currentPickedLine() const
{
    const DBGridEh *grid = m_ui->DBGridEh2;
    if (grid->currentRow() < 0)
        return {};
    return PickedLine(DM->ADOC1(), grid->currentValue(QStringLiteral("ID")).toLongLong());
}

void ScratchPickerForm::SubMenu_SelectClick()
{
    shown([this] { chooseGoods(); });
}

void ScratchPickerForm::SubMenu_EditClick()
{
    shown([this] {
        // The count asks the database and the row asks the grid. Both must agree that there is a
        // line, as the grid may still show rows that are no longer stored.
        if (PickedLineCount(DM->ADOC1()) == 0 || m_ui->DBGridEh2->currentRow() < 0) {
            Msg::information(m_texts.nothingToEdit);
            return;
        }
        const PurchaseLine line = currentPickedLine();
        editPickedLine(line);
        // Runs after a cancelled edit too; the id keeps the edited line current even if its
        // position has changed.
        reloadPicked(line.id);
    });
}

void ScratchPickerForm::SubMenu_DeleteClick()
{
    shown([this] {
        if (PickedLineCount(DM->ADOC1()) == 0 || m_ui->DBGridEh2->currentRow() < 0) {
            Msg::information(m_texts.nothingToDelete);
            return;
        }
        if (Msg::question(m_texts.deleteOneQuestion) != Msg::Button::Yes)
            return;
        DeletePickedLine(DM->ADOC1(), m_ui->DBGridEh2->currentValue(QStringLiteral("ID")).toLongLong());
        // Without an id the position is kept, so the line that followed the deleted one becomes
        // current.
        reloadPicked();
    });
}

void ScratchPickerForm::SubMenu_DeleteAllClick()
{
    shown([this] {
        // No current row is needed here, since the deletion does not depend on the selection.
        if (PickedLineCount(DM->ADOC1()) == 0) {
            Msg::information(m_texts.nothingToDelete);
            return;
        }
        if (Msg::question(m_texts.deleteAllQuestion) != Msg::Button::Yes)
            return;
        ClearPickedLines(DM->ADOC1());
        reloadPicked();
    });
}

// Confirms the picks. An empty list is refused with a notice and the window stays open, so OK
// cannot close it without lines.
void ScratchPickerForm::BtnokClick()
{
    int picked = 0;
    try {
        picked = PickedLineCount(DM->ADOC1());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    if (picked == 0) {
        Msg::information(m_texts.nothingPicked);
        return;
    }
    // While the flag is set, FormCloseQuery() copies without asking. It is reset straight away so
    // that, if copying fails and the window stays open, a later close asks its question again.
    m_confirmed = true;
    const bool close = FormCloseQuery();
    m_confirmed = false;
    // Goes to accept(), not close(), because closing would pass through reject() and run the query
    // a second time.
    if (close)
        TForm::accept();
}

// QDialog turns a close into reject(), so this button, the title bar and the Escape key share the
// question asked there.
void ScratchPickerForm::BtncloseClick()
{
    close();
}

void ScratchPickerForm::reject()
{
    if (FormCloseQuery())
        TForm::reject();
}

// Target and document number were fixed at construction; the computer name ties the copied lines
// to this workstation.
int ScratchPickerForm::copyPickedLines()
{
    return CopyPickedLines(DM->ADOC1(), m_target, m_documentNo, LoadComputerName());
}

// Decides whether the window may close; true lets it go. Yes copies the picked lines, No deletes
// them, and Cancel changes nothing and keeps the window open. Any database error also answers
// false, so the window does not vanish with the lines in doubt.
bool ScratchPickerForm::FormCloseQuery()
{
    const QSqlDatabase db = DM->ADOC1();
    const auto copy = [&] {
        try {
            // Assigned only when the copy succeeds, so a failed attempt leaves the earlier value
            // of m_copied in place.
            m_copied = copyPickedLines();
            return true;
        } catch (const std::exception &e) {
            // Nothing was copied and the picked lines are still there: the
            // window stays open so that they can be copied again.
            Msg::showException(e);
            shown([this] { reloadPicked(); });
            return false;
        }
    };
    if (m_confirmed)
        return copy();
    try {
        // With nothing picked there is nothing to keep or discard, so the window closes without a
        // question.
        if (PickedLineCount(db) == 0)
            return true;
    } catch (const std::exception &e) {
        Msg::showException(e);
        return false;
    }
    switch (Msg::questionYesNoCancel(m_texts.keepQuestion)) {
    case Msg::Button::Yes:
        return copy();
    case Msg::Button::No:
        try {
            // Discarded lines have to be deleted from the database, because FormShow() would list
            // them as picked the next time a picker opens.
            ClearPickedLines(db);
        } catch (const std::exception &e) {
            Msg::showException(e);
            return false;
        }
        return true;
    default:
        return false;
    }
}

} // namespace zv::goods
