/*
 * Runs the entry window of a purchase document and, on top of it, the purchase receipt window. The
 * base class keeps the entered lines pending in the database under a key of document number and
 * computer name, and reopens the grid after each change to them. Completion checks the document,
 * asks, saves, and only then draws new numbers for the next one. A derived window hands over its
 * widgets, texts and pending-line functions, and supplies the dialogs, the checks and the save. An
 * amount confirmed in the part settlement dialog is shared state that drives the kind box, the
 * printout and the receipt.
 */
#include "gui/goods/cgrk.h"

#include "core/goods/purchasereceipt.h"
#include "core/goods/scratchpick.h"
#include "core/goods/suppliers.h"
#include "core/util/capitals.h"
#include "core/util/clock.h"
#include "core/util/logging.h"
#include "core/util/settings.h"
#include "core/util/texts.h"
#include "gui/goods/addghs.h"
#include "gui/goods/cgrk_new_add.h"
#include "gui/goods/rksp_select.h"
#include "gui/goods/rksp_select_add.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/gridlistform.h"
#include "gui/util/inputrules.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/shownerrors.h"
#include "gui/util/textlimit.h"

#include "ui_cgrk.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

// The printed forms live in a resource of the window library.
static void initPurchaseReports()
{
    // Q_INIT_RESOURCE must not be used inside a namespace, so this function stands at global
    // scope. A resource in a static library needs this call, or the linker may drop it.
    Q_INIT_RESOURCE(purchase_reports);
}

namespace zv::goods
{
namespace
{

} // namespace

// The caller names the price column, because its field differs between documents. The other field
// names are fixed and are relied on elsewhere: reopenLines finds rows by id, lineTotal adds zje
// and printForm adds sl.
QList<GridColumn> PurchaseLineColumns(const QString &priceField, const QString &priceTitle)
{
    return {
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 160},
        {QStringLiteral("spgg"), QStringLiteral("商品规格"), 90},
        {QStringLiteral("dw"), QStringLiteral("单位"), 50},
        {priceField, priceTitle, 80, ColumnKind::Money},
        {QStringLiteral("zk"), QStringLiteral("折扣"), 50, ColumnKind::Points},
        {QStringLiteral("zhdj"), QStringLiteral("折后单价"), 80, ColumnKind::Money},
        {QStringLiteral("sl"), QStringLiteral("数量"), 60, ColumnKind::Integer, FooterKind::Sum},
        {QStringLiteral("zje"), QStringLiteral("总金额"), 100, ColumnKind::Money, FooterKind::Sum},
    };
}

// ---- PurchaseDocumentForm ----------------------------------------------------

PurchaseDocumentForm::PurchaseDocumentForm(const Kind &kind, const Texts &texts, QWidget *parent)
    : TForm(parent), m_kind(kind), m_texts(texts)
{
    // Registers the printed forms before printForm can open the template under its resource path.
    initPurchaseReports();
}

PurchaseDocumentForm::~PurchaseDocumentForm() = default;

// A derived constructor calls this after creating its widgets, because the base constructor runs
// before they exist. It keeps the pointers, connects the signals and builds the popup menu, so
// popupMenu() is null until then.
void PurchaseDocumentForm::setUp(const Widgets &w)
{
    m_w = w;
    m_w.date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    LimitToColumn(m_w.remark, QStringLiteral("bz"));
    LimitToColumn(m_w.supplier->lineEdit(), QStringLiteral("ghs"));
    // The filter lets eventFilter see the supplier box lose the focus, which is when typed
    // initials are resolved.
    m_w.supplier->installEventFilter(this);
    m_w.grid->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(m_w.date, &QDateEdit::dateChanged, this, &PurchaseDocumentForm::DateChange);
    connect(m_w.add, &QPushButton::clicked, this, &PurchaseDocumentForm::BtnAddClick);
    connect(m_w.edit, &QPushButton::clicked, this, &PurchaseDocumentForm::BtnEditClick);
    connect(m_w.remove, &QPushButton::clicked, this, &PurchaseDocumentForm::BtnDeleteClick);
    connect(m_w.print, &QPushButton::clicked, this, &PurchaseDocumentForm::BtnPrintSPClick);
    connect(m_w.sure, &QPushButton::clicked, this, [this] { BtnSureClick(); });
    connect(m_w.close, &QPushButton::clicked, this, &PurchaseDocumentForm::BtnCloseClick);
    connect(m_w.settle, &QPushButton::clicked, this, &PurchaseDocumentForm::SettleClick);
    // A double click on a line edits it; the index is checked so that an invalid one opens
    // nothing.
    connect(m_w.grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            BtnEditClick();
    });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("添加明细(&A)"), this, &PurchaseDocumentForm::BtnAddClick);
    PopupMenu1->addAction(QStringLiteral("修改明细(&E)"), this, &PurchaseDocumentForm::BtnEditClick);
    PopupMenu1->addAction(QStringLiteral("删除单个明细(&D)"), this, &PurchaseDocumentForm::BtnDeleteClick);
    PopupMenu1->addAction(QStringLiteral("删除所有明细"), this, &PurchaseDocumentForm::DeleteAllClick);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("打印单据(&P)"), this, &PurchaseDocumentForm::BtnPrintSPClick);
    // The position arrives in the coordinates of the grid's viewport, so it is mapped from there
    // and not from the grid itself.
    connect(m_w.grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(m_w.grid->viewport()->mapToGlobal(pos)); });

    EnterToNextControl(this);
}

QString PurchaseDocumentForm::documentNo() const
{
    return m_w.number->text();
}

QString PurchaseDocumentForm::settlementNo() const
{
    return m_w.settleNumber->text();
}

QDate PurchaseDocumentForm::documentDate() const
{
    return m_w.date->date();
}

// The steps depend on each other: the numbers are drawn for the date, and the lines are opened by
// number and computer name, so reopenLines comes last.
void PurchaseDocumentForm::FormShow()
{
    withBusyCursor([this] {
        {
            // Without the blocker, setting today's date would run DateChange, which would move
            // pending lines before the window has its own numbers.
            const QSignalBlocker quiet(m_w.date);
            m_w.date->setDate(Clock::today());
        }
        m_shownDate = m_w.date->date();
        resetSettlement();
        drawNumbers();
        fillSuppliers();
        m_computerName = LoadComputerName();
        reopenLines();
    });
}

// Both numbers are fetched before either label changes. If the second query throws, the window
// keeps its old pair and does not mix a new document number with an old settlement number.
void PurchaseDocumentForm::drawNumbers()
{
    const QSqlDatabase db = DM->ADOC1();
    const QString number = NextDocumentNumber(db, m_kind.document, m_w.date->date());
    const QString settle = NextDocumentNumber(db, m_kind.settle, m_w.date->date());
    m_w.number->setText(number);
    m_w.settleNumber->setText(settle);
}

void PurchaseDocumentForm::fillSuppliers()
{
    // Clearing and refilling the box changes its edit text, so the typed text is saved here and
    // put back at the end.
    const QString typed = m_w.supplier->currentText();
    const QSignalBlocker quiet(m_w.supplier);
    m_w.supplier->clear();
    m_w.supplier->addItems(SupplierNames(DM->ADOC1()));
    m_w.supplier->setEditText(typed);
}

// Draws numbers for the new day and moves the pending lines to them. The labels and m_shownDate
// change only after the move has succeeded, so on failure the window still shows the number its
// lines are stored under.
void PurchaseDocumentForm::DateChange()
{
    const QDate day = m_w.date->date();
    // m_shownDate is the day the shown numbers belong to; choosing it again must not draw new
    // ones.
    if (day == m_shownDate || !day.isValid())
        return;
    const QString old = documentNo();
    try {
        const QSqlDatabase db = DM->ADOC1();
        const QString number = NextDocumentNumber(db, m_kind.document, day);
        const QString settle = NextDocumentNumber(db, m_kind.settle, day);
        // The lines entered so far belong to the document, whatever its date:
        // they follow it to the new number.
        m_computerName = LoadComputerName();
        movePending(old, number);
        m_w.number->setText(number);
        m_w.settleNumber->setText(settle);
        m_shownDate = day;
    } catch (const std::exception &e) {
        // Puts back the date that fits the unchanged numbers, without sending another dateChanged.
        const QSignalBlocker quiet(m_w.date);
        m_w.date->setDate(m_shownDate);
        Msg::showException(e);
    }
    // Runs after success and failure alike, so the grid shows the lines of whichever number is now
    // displayed.
    shown([this] { reopenLines(); });
}

bool PurchaseDocumentForm::eventFilter(QObject *watched, QEvent *event)
{
    // Opening a popup, such as the box's own drop-down list, also takes the focus but does not
    // mean the operator has left the box. The event is still passed on to the base class.
    if (watched == m_w.supplier && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        CmbgysExit();
    return TForm::eventFilter(watched, event);
}

// Replaces typed initials with the supplier's full name when the box is left. Text that matches
// neither a name nor initials stays as typed; the later checks deal with it.
void PurchaseDocumentForm::CmbgysExit()
{
    const QString typed = m_w.supplier->currentText().trimmed();
    if (typed.isEmpty())
        return;
    shown([&] {
        const QSqlDatabase db = DM->ADOC1();
        // A supplier's own name stays, even when it reads like another one's initials.
        if (IsSupplierName(db, typed))
            return;
        const QString found = SupplierByInitials(db, typed);
        if (!found.isEmpty())
            m_w.supplier->setEditText(found);
    });
}

// Reads the pending lines from the database again under the current number and m_computerName, so
// both must be up to date. A currentId other than 0 puts the grid back on that line, found by id
// because its row may have changed.
void PurchaseDocumentForm::reopenLines(qint64 currentId)
{
    m_w.grid->open(DM->ADOC1(), QString::fromLatin1(m_kind.pending.statement),
                   {PendingKey(documentNo(), m_computerName)});
    // A confirmed amount is what is settled; the kind shown follows the total.
    if (m_confirmed && lineCount() > 0) {
        const Currency total = lineTotal();
        // With 40 confirmed, a total of 100 shows the kind OnAccount, and a total reduced to 40
        // shows AtOnce. At a total of 30 the confirmed amount is too high and the kind is left
        // alone; BtnPrintSPClick refuses to print in that state.
        if (*m_confirmed <= total)
            m_w.kind->setCurrentText(*m_confirmed == total ? purchasetexts::AtOnce : purchasetexts::OnAccount);
    }
    if (currentId != 0)
        for (int r = 0; r < m_w.grid->rowCount(); ++r)
            if (m_w.grid->value(r, QStringLiteral("id")).toLongLong() == currentId)
                m_w.grid->setCurrentRow(r);
}

// Undoes what SettleClick sets: the confirmed amount, its text, and the lock on the kind box.
void PurchaseDocumentForm::resetSettlement()
{
    m_confirmed.reset();
    m_w.settled->setText(QStringLiteral("0"));
    m_w.kind->setEnabled(true);
    m_w.kind->setCurrentText(purchasetexts::AtOnce);
}

int PurchaseDocumentForm::lineCount() const
{
    // Counts as empty until the grid has been opened, so callers need no separate check.
    return m_w.grid->isOpen() ? m_w.grid->rowCount() : 0;
}

// Adds up the rows now in the grid, whereas pendingTotal asks the database. The two agree only
// while the grid is freshly opened.
Currency PurchaseDocumentForm::lineTotal() const
{
    Currency t;
    for (int r = 0; r < lineCount(); ++r)
        t += Currency::fromDb(m_w.grid->value(r, QStringLiteral("zje")));
    return t;
}

std::optional<Settlement> PurchaseDocumentForm::settlement(Currency total) const
{
    return Settle(m_w.kind->currentText(), m_confirmed, total);
}

// The lines are read again however the picker was closed, so the grid does not depend on its
// result.
void PurchaseDocumentForm::BtnAddClick()
{
    shown([this] {
        openPicker();
        reopenLines();
    });
}

void PurchaseDocumentForm::BtnEditClick()
{
    if (lineCount() == 0) {
        Msg::information(QStringLiteral("没有要修改的商品明细信息！"));
        return;
    }
    // The id is taken before the dialog runs, because reopening replaces the rows; afterwards it
    // leads back to the edited line.
    const qint64 id = m_w.grid->currentValue(QStringLiteral("id")).toLongLong();
    shown([&] {
        editLine(id);
        reopenLines(id);
    });
}

void PurchaseDocumentForm::BtnDeleteClick()
{
    if (lineCount() == 0) {
        Msg::information(m_texts.noLineToRemove);
        return;
    }
    if (Msg::question(m_texts.removeOne) != Msg::Button::Yes)
        return;
    const qint64 id = m_w.grid->currentValue(QStringLiteral("id")).toLongLong();
    shown([&] {
        // The computer name is part of the key of the pending lines, so it is loaded again before
        // lines are removed under it.
        m_computerName = LoadComputerName();
        deletePending(id);
        reopenLines();
    });
    // Tests the grid as it stands after the reload. A confirmed amount belonged to lines that are
    // now gone, so an empty document goes back to an unlocked kind box with nothing confirmed.
    if (lineCount() == 0) {
        resetSettlement();
        if (m_kind.clearsSupplier)
            m_w.supplier->setEditText(QString());
    }
}

void PurchaseDocumentForm::DeleteAllClick()
{
    if (lineCount() == 0) {
        Msg::information(m_texts.noLineToRemove);
        return;
    }
    if (Msg::question(m_texts.removeAll) != Msg::Button::Yes)
        return;
    // Removes the lines by document key, not row by row from the grid, and so covers pending lines
    // the grid does not show yet.
    shown([&] {
        m_computerName = LoadComputerName();
        discardPending();
        reopenLines();
    });
    if (lineCount() == 0) {
        resetSettlement();
        if (m_kind.clearsSupplier)
            m_w.supplier->setEditText(QString());
    }
}

// Lets the operator confirm how much of the total is settled at once. The amount due comes from
// the database, so it holds even if the grid is out of date.
void PurchaseDocumentForm::SettleClick()
{
    shown([this] {
        m_computerName = LoadComputerName();
        if (pendingCount(documentNo()) <= 0) {
            Msg::information(m_texts.nothingToSettle);
            return;
        }
        const Currency due = pendingTotal(documentNo());
        const std::unique_ptr<PartSettlementDialog> dialog = settlementDialog(due);
        runModal(*dialog);
        // Without a confirmed amount, everything stays as it was, including an amount confirmed
        // earlier.
        const std::optional<Currency> amount = dialog->amount();
        if (!amount)
            return;
        m_confirmed = amount;
        m_w.settled->setText(amount->toShortest());
        // Confirming all of a due amount of 100 gives AtOnce; confirming 40 of it gives OnAccount.
        m_w.kind->setCurrentText(*amount == due ? purchasetexts::AtOnce : purchasetexts::OnAccount);
        // The kind now follows from the amount, so the operator may not pick another until
        // resetSettlement unlocks the box.
        m_w.kind->setEnabled(false);
    });
}

bool PurchaseDocumentForm::BtnSureClick()
{
    return complete();
}

// Closing with Yes runs the same: it asks only when there are lines.
bool PurchaseDocumentForm::complete()
{
    // check() and save() read the name through computerName(), so it has to be loaded before
    // either runs.
    m_computerName = LoadComputerName();
    try {
        // The checks come before the question, so the operator is not asked to confirm a document
        // that would be refused.
        if (const std::optional<PurchaseRefusal> refused = check()) {
            showRefusal(*refused);
            // A wrong settled amount leads straight to the dialog that corrects it. The save is
            // still given up, and the operator has to start it again.
            if (refused->field == PurchaseField::Paid)
                SettleClick();
            return false;
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
        return false;
    }
    if (Msg::question(m_texts.confirmSave.arg(documentNo())) != Msg::Button::Yes)
        return false;
    try {
        // Declared outside the lambda so that the refusal is shown after the busy cursor has gone.
        std::optional<PurchaseRefusal> refused;
        withBusyCursor([&] { refused = save(); });
        if (refused) {
            // Refused inside the save (something changed since the checks):
            // the document stays as it is, its lines pending.
            showRefusal(*refused);
            shown([this] { reopenLines(); });
            return false;
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
        shown([this] { reopenLines(); });
        return false;
    }
    // Only a committed document lets the window move on to the next one.
    try {
        // Has its own try block because the document is already saved. An error here must not
        // return false, which would tell FormCloseQuery that nothing was saved and keep the window
        // open.
        prepareNext();
    } catch (const std::exception &e) {
        qCWarning(lcGoods) << "next document not prepared:" << Msg::exceptionText(e);
        Msg::showException(e);
    }
    Msg::information(m_texts.saved);
    return true;
}

// The message comes first, and the focus moves once it has been shown.
void PurchaseDocumentForm::showRefusal(const PurchaseRefusal &r)
{
    ShowRefusal(r);
    switch (r.field) {
    case PurchaseField::Supplier:
        m_w.supplier->setFocus();
        break;
    case PurchaseField::AddLine:
        m_w.add->setFocus();
        break;
    case PurchaseField::Lines:
        m_w.grid->setFocus();
        break;
    case PurchaseField::Kind:
        // Without a supplier only a settlement at once remains.
        resetSettlement();
        break;
    // For Paid, complete() opens the settlement dialog itself, so there is no focus to set.
    case PurchaseField::Paid:
    case PurchaseField::None:
        break;
    }
}

// Drawing the numbers comes first, because reopenLines builds its key from the number label; under
// the old number it would not show the next document. The date is kept, so the new numbers are for
// the same day.
void PurchaseDocumentForm::prepareNext()
{
    drawNumbers();
    m_w.remark->clear();
    resetSettlement();
    if (m_kind.clearsSupplier)
        m_w.supplier->setEditText(QString());
    else
        fillSuppliers();
    m_computerName = LoadComputerName();
    reopenLines();
}

// Prints the document as entered, saved or not. The lines are read again first, so the form
// matches the database.
void PurchaseDocumentForm::BtnPrintSPClick()
{
    if (refusePrintSupplier())
        return;
    shown([this] {
        m_computerName = LoadComputerName();
        reopenLines();
        if (lineCount() == 0) {
            Msg::information(m_texts.nothingToPrint);
            m_w.add->setFocus();
            return;
        }
        // Happens when lines were removed after confirming: with 100 confirmed and a total now at
        // 80, the settlement dialog opens and nothing is printed.
        if (m_confirmed && *m_confirmed > lineTotal()) {
            Msg::warning(m_texts.paidAbove, texts::CaptionError);
            SettleClick();
            return;
        }
        const ReportTemplate form = printForm();
        // Keeps a copy for lastForm(), which therefore returns the form most recently previewed.
        m_lastForm = form;
        form.preview(this, m_texts.reportTitle);
    });
}

// Fills the template from the grid rows and the boxes without reading the lines again, so callers
// wanting current data run reopenLines first. fillForm comes last and adds the texts that differ
// between documents.
ReportTemplate PurchaseDocumentForm::printForm()
{
    ReportTemplate form(m_texts.reportPath);
    const Currency total = lineTotal();
    // When no valid settlement results, the form is still filled, from the kind box and the whole
    // total.
    const Settlement s = settlement(total).value_or(Settlement{m_w.kind->currentText().trimmed(), {}, total, false});
    QList<QMap<QString, QString>> lines;
    qint64 quantity = 0;
    const QList<GridColumn> &columns = m_w.grid->gridColumns();
    for (int r = 0; r < lineCount(); ++r) {
        QMap<QString, QString> line;
        for (const GridColumn &c : columns) {
            const QVariant v = m_w.grid->value(r, c.field);
            QString text = v.toString();
            if (c.kind == ColumnKind::Money)
                text = Currency::fromDb(v).toFixed2();
            else if (c.kind == ColumnKind::Points)
                text = Currency::fromDb(v).toShortest();
            // Keys are lower case whatever the spelling in the column list, so the template has to
            // name its fields that way.
            line.insert(c.field.toLower(), text);
        }
        quantity += m_w.grid->value(r, QStringLiteral("sl")).toLongLong();
        lines.append(line);
    }
    form.setLines(QStringLiteral("Band_lines"), lines);
    form.setText(QStringLiteral("Meo_Name"), ReadBaseSet(DM->ADOC1()).gs_name);
    form.setText(QStringLiteral("Meo_Ghs"), m_w.supplier->currentText().trimmed());
    form.setText(QStringLiteral("Meo_Hj"), AmountInCapitals(total));
    form.setText(QStringLiteral("Meo_Bz"), m_w.remark->text().trimmed());
    form.setText(QStringLiteral("Meo_czy"), share::CurrentOperator);
    form.setText(QStringLiteral("Meo_sumsl"), QString::number(quantity));
    form.setText(QStringLiteral("Meo_sumzje"), total.toFixed2());
    form.setText(QStringLiteral("Meo_PrintTime"), Clock::nowText());
    fillForm(form, total, s);
    return form;
}

void PurchaseDocumentForm::BtnCloseClick()
{
    reject();
}

// The close button comes through here too. Not calling the base class is what keeps the window
// open.
void PurchaseDocumentForm::reject()
{
    if (FormCloseQuery())
        TForm::reject();
}

// Decides by the pending lines in the database, not by the grid. Yes closes only if complete()
// saved the document, No only once the lines have been discarded, and any other answer keeps the
// window open.
bool PurchaseDocumentForm::FormCloseQuery()
{
    int pending = 0;
    try {
        m_computerName = LoadComputerName();
        pending = pendingCount(documentNo());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return true;
    }
    if (pending == 0)
        return true;
    switch (Msg::questionYesNoCancel(m_texts.closeQuestion)) {
    case Msg::Button::Yes:
        return complete();
    case Msg::Button::No:
        try {
            discardPending();
        } catch (const std::exception &e) {
            Msg::showException(e);
            return false;
        }
        return true;
    default:
        return false;
    }
}

// This helper and those below call through the function pointers in m_kind.pending, which lets one
// window class work on different tables. They use m_computerName as last loaded, so callers load
// it first.
int PurchaseDocumentForm::pendingCount(const QString &number) const
{
    return m_kind.pending.count(DM->ADOC1(), number, m_computerName);
}

Currency PurchaseDocumentForm::pendingTotal(const QString &number) const
{
    return m_kind.pending.total(DM->ADOC1(), number, m_computerName);
}

// The number and the computer name go along with the id, so the core can tell whose line is meant.
void PurchaseDocumentForm::deletePending(qint64 id)
{
    m_kind.pending.remove(DM->ADOC1(), id, documentNo(), m_computerName);
}

int PurchaseDocumentForm::discardPending()
{
    return m_kind.pending.discard(DM->ADOC1(), documentNo(), m_computerName);
}

// Takes both numbers, because DateChange moves the lines while the label still shows the old one.
int PurchaseDocumentForm::movePending(const QString &from, const QString &to)
{
    return m_kind.pending.move(DM->ADOC1(), from, to, m_computerName);
}

// ---- Tfrmcgrk ------------------------------------------------------------------

namespace
{

// The entries are matched by position. The discard and count functions have the same signature, so
// swapping them would compile, and merely counting the lines would then delete them. The single
// parameter of the statement is bound to PendingKey in reopenLines.
const PurchaseDocumentForm::Kind ReceiptKind{series::Receipt,
                                             series::Payment,
                                             false,
                                             {MovePendingReceiptLines, DeletePendingReceiptLine,
                                              DiscardPendingReceiptLines, PendingReceiptLineCount, PendingReceiptTotal,
                                              "select * from rkinfo where rkid_bak=? order by id"}};

} // namespace

// The texts are matched to the Texts members by position, and all are strings, so a wrong order
// would compile unnoticed. The %1 in the save question receives the document number.
Tfrmcgrk::Tfrmcgrk(QWidget *parent)
    : PurchaseDocumentForm(
          ReceiptKind,
          {QStringLiteral("表格内没有要删除的入库明细商品！"), QStringLiteral("确实要删除当前入库明细商品？"),
           QStringLiteral("确实要删除所有入库明细商品？"), QStringLiteral("还没有选择好要入库的商品！"),
           QStringLiteral("入库单：%1，保存后将不能再修改，是否确认？"), QStringLiteral("没有要打印的入库明细数据！"),
           QStringLiteral("当前入库单据还未保存，是否要保存？"), receipttexts::Saved, receipttexts::PaidAboveTotal,
           QStringLiteral(":/reports/goods/cgrk.html"), QStringLiteral("采购入库单")},
          parent),
      m_ui(std::make_unique<Ui::Tfrmcgrk>())
{
    m_ui->setupUi(this);
    m_ui->DBGridEh1->setColumns(PurchaseLineColumns(QStringLiteral("jhj"), QStringLiteral("进货单价")));
    // Must follow setupUi, which creates these widgets. The first three are all labels, so their
    // order matters: document number, settlement number, settled amount.
    setUp({m_ui->Lblrkdh, m_ui->Lblfkdh, m_ui->Lblyifu, m_ui->DTrkrq, m_ui->Cmbgys, m_ui->Cmbfkfs, m_ui->Edtbz,
           m_ui->DBGridEh1, m_ui->BtnAdd, m_ui->BtnEdit, m_ui->BtnDelete, m_ui->BtnPrintSP, m_ui->BtnSure,
           m_ui->BtnClose, m_ui->Btnzhifubufen});
    connect(m_ui->BtnNew, &QPushButton::clicked, this, &Tfrmcgrk::BtnNewClick);
    connect(m_ui->BtnAddghs, &QPushButton::clicked, this, &Tfrmcgrk::BtnAddghsClick);
    // The menu exists only since setUp, so the receipt's own entry is added after it.
    popupMenu()->addSeparator();
    popupMenu()->addAction(QStringLiteral("新商品(&N)"), this, &Tfrmcgrk::BtnNewClick);
}

// Defined here because deleting m_ui needs the complete Ui class, which the header only declares.
Tfrmcgrk::~Tfrmcgrk() = default;

void Tfrmcgrk::BtnNewClick()
{
    Tfrmcgrk_new_add dialog(documentNo(), this);
    runModal(dialog);
    // The dialog works on this document's number, so the lines are read again whatever its result.
    shown([this] { reopenLines(); });
}

void Tfrmcgrk::BtnAddghsClick()
{
    // The callback refills this window's list while the dialog is still up; the dialog is modal
    // and local, so it cannot outlive the window the callback captures.
    Tfrmaddghs dialog([this] { shown([this] { fillSuppliers(); }); }, this);
    runModal(dialog);
}

void Tfrmcgrk::openPicker()
{
    Tfrmrksp_select picker(documentNo(), this);
    runModal(picker);
}

void Tfrmcgrk::editLine(qint64 id)
{
    // The line is read from the database by id, not taken from the grid, so the dialog starts from
    // the stored values.
    Tfrmrksp_select_add dialog(ReceiptLineMode::ReceiptLineEditSaved, PendingReceiptLine(DM->ADOC1(), id), this);
    runModal(dialog);
}

std::unique_ptr<PartSettlementDialog> Tfrmcgrk::settlementDialog(Currency due)
{
    // The dialog starts from the amount confirmed before, or from zero if there is none.
    return std::make_unique<Tfrmzhifubufen>(documentNo(), due, confirmedAmount().value_or(Currency()), this);
}

namespace
{

// check() and save() both build their receipt here, so the same fields are checked and saved. The
// computer name is a parameter because its getter is protected and out of reach for a free
// function.
PurchaseReceipt receiptOf(const PurchaseDocumentForm &w, const Ui::Tfrmcgrk &ui, const QString &computerName)
{
    return {
        w.documentNo(),      w.settlementNo(), w.documentDate(), ui.Cmbgys->currentText(), ui.Cmbfkfs->currentText(),
        w.confirmedAmount(), ui.Edtbz->text(), computerName};
}

} // namespace

std::optional<PurchaseRefusal> Tfrmcgrk::check()
{
    return CheckPurchaseReceipt(DM->ADOC1(), receiptOf(*this, *m_ui, computerName())).refusal;
}

std::optional<PurchaseRefusal> Tfrmcgrk::save()
{
    return SavePurchaseReceipt(DM->ADOC1(), receiptOf(*this, *m_ui, computerName()), share::CurrentOperator).refusal;
}

// An empty supplier box does not stop printing; only a typed name that is not a known supplier
// does.
bool Tfrmcgrk::refusePrintSupplier()
{
    const QString typed = m_ui->Cmbgys->currentText().trimmed();
    bool unknown = false;
    shown([&] { unknown = !typed.isEmpty() && !IsSupplierName(DM->ADOC1(), typed); });
    if (unknown) {
        Msg::warning(receipttexts::UnknownSupplier, texts::CaptionError);
        m_ui->Cmbgys->setFocus();
    }
    return unknown;
}

// Adds the receipt's own texts: its number, the kind of payment, and the total, paid and owed
// amounts. printForm calls it after filling the shared ones.
void Tfrmcgrk::fillForm(ReportTemplate &form, Currency total, const Settlement &s)
{
    form.setText(QStringLiteral("Meo_Rkdh"), documentNo());
    form.setText(QStringLiteral("Meo_fkfs"), s.kind);
    form.setText(QStringLiteral("Meo_yfje"), total.toFixed2());
    form.setText(QStringLiteral("Meo_yf"), s.paid.toFixed2());
    form.setText(QStringLiteral("Meo_wfje"), s.owed.toFixed2());
}

} // namespace zv::goods
