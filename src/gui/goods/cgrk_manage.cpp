/*
 * Builds the window that manages stored purchase documents, and its version for receipts. The
 * constructor adds settle, history and delete buttons to the tool bar of the base form and hangs a
 * print menu on its print button. The handlers work on the document current in the upper list,
 * taking their wording and the names of the needed rights from one set of texts. Derived windows
 * supply the dialogs, so the shared code only has to pass on a document number. Printed forms are
 * kept in m_lastForm before being previewed.
 */
#include "gui/goods/cgrk_manage.h"

#include "core/goods/supplierpay.h"
#include "core/util/texts.h"
#include "gui/goods/cgrk_fk_history.h"
#include "gui/goods/cgrk_manage_search.h"
#include "gui/goods/ghsyfk_fk.h"
#include "gui/util/gridlistform.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/rights.h"
#include "gui/util/share.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace zv::goods
{

DocumentManagerForm::DocumentManagerForm(StoredDocument kind, const ManagerTexts &texts, QWidget *parent)
    : StoredDocumentsForm(kind, LowerList::Lines, parent), m_t(texts)
{
    setObjectName(texts.objectName);
    setWindowTitle(texts.caption);
    DBGridEh1->setToolTip(texts.listHint);

    // The search button already exists in the base form; it serves as the reference point for
    // placing the new buttons.
    QToolButton *search = toolButton(QStringLiteral("TBtnSearch"));
    QToolButton *settle = addToolButton(QString::fromLatin1(texts.settleButton), texts.settleCaption, search);
    settle->setToolTip(texts.settleHint);
    connect(settle, &QToolButton::clicked, this, [this] { SettleClick(); });
    QToolButton *history = addToolButton(QString::fromLatin1(texts.historyButton), texts.historyCaption, search);
    history->setToolTip(texts.historyHint);
    connect(history, &QToolButton::clicked, this, [this] { HistoryClick(); });
    QToolButton *remove = addToolButton(QStringLiteral("TBtnDelete"), texts.deleteCaption, search);
    remove->setToolTip(texts.deleteHint);
    connect(remove, &QToolButton::clicked, this, [this] { TBtnDeleteClick(); });

    QToolButton *print = toolButton(QStringLiteral("TBtnPrint"));
    PopupMenu2 = new QMenu(print);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    QAction *one = PopupMenu2->addAction(texts.printOneCaption);
    one->setObjectName(QString::fromLatin1(texts.printOne));
    connect(one, &QAction::triggered, this, [this] { PrintOneClick(); });
    QAction *all = PopupMenu2->addAction(texts.printAllCaption);
    all->setObjectName(QString::fromLatin1(texts.printAll));
    connect(all, &QAction::triggered, this, [this] { PrintAllClick(); });
    print->setMenu(PopupMenu2);
    // With InstantPopup a press opens the menu at once, so printing starts from one of its two
    // actions.
    print->setPopupMode(QToolButton::InstantPopup);

    setExportQuestion(texts.exportQuestion);
    setNothingToExport(QStringLiteral("表格内没有要导出的数据！"));
    connect(DBGridEh1, &DBGridEh::doubleClicked, this, [this](const QModelIndex &index) {
        // Only a double click on a real row counts; elsewhere the index is invalid.
        if (index.isValid())
            DBGridEh1DblClick();
    });
}

DocumentManagerForm::~DocumentManagerForm() = default;

void DocumentManagerForm::DBGridEh1DblClick()
{
    SettleClick();
}

void DocumentManagerForm::TBtnPrintClick()
{
    // The button drops its menu down: one document or the whole list.
}

void DocumentManagerForm::SettleClick()
{
    settleCurrent(m_t.settleRight, m_t.nothingToSettle, m_t.alreadySettled);
}

void DocumentManagerForm::HistoryClick()
{
    // currentNumber() needs a current document, so an empty list is turned away first.
    if (!listHasRows()) {
        Msg::information(m_t.nothingForHistory);
        return;
    }
    runHistory(currentNumber());
}

// Goes from right to list to question, so an operator without the right learns nothing more and is
// asked nothing. The list changes only after the core has deleted the document; a refusal or an
// error leaves it as it is.
void DocumentManagerForm::TBtnDeleteClick()
{
    if (!OperatorHasRight(m_t.deleteRight))
        return;
    if (!listHasRows()) {
        Msg::information(m_t.nothingToDelete, texts::CaptionRemind);
        return;
    }
    // Taken once, so the document named in the question is the one deleted.
    const QString number = currentNumber();
    if (Msg::question(m_t.deleteQuestion.arg(number), texts::CaptionHint, Msg::Button::Yes) != Msg::Button::Yes)
        return;
    try {
        // A refusal is an ordinary answer with its own message, while failures arrive as
        // exceptions. It is kept outside the lambda so that it is shown after the busy cursor has
        // gone.
        std::optional<Refusal<>> refused;
        withBusyCursor([&] {
            refused = kind() == StoredDocument::Receipt
                          ? DeletePurchaseReceipt(DM->ADOC1(), number, share::CurrentOperator)
                          : DeletePurchaseReturn(DM->ADOC1(), number, share::CurrentOperator);
        });
        if (refused) {
            ShowRefusal(*refused);
            return;
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // The list stands on a neighbouring document, the lines follow it.
    DBGridEh1->removeCurrentRow();
    // The document is already deleted here, so an error while reading the lines is shown by itself
    // and the success message still follows.
    try {
        reloadLower();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    Msg::information(m_t.deleted);
}

// Combines three sources: the current record of the upper list, the lines in the lower grid, and a
// total read from the database. The lower grid must therefore show the lines of the current
// document.
void DocumentManagerForm::PrintOneClick()
{
    if (!listHasRows()) {
        Msg::information(m_t.nothingToPrint);
        return;
    }
    try {
        const Currency total = DocumentLinesTotal(DM->ADOC1(), kind(), currentNumber());
        m_lastForm = documentForm(kind(), DBGridEh1->currentRecord(), *DBGridEh2, total, companyName());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    m_lastForm->preview(this, windowTitle());
}

// Prints the list as loaded in the upper grid, so a search that narrowed it also narrows the
// printout.
void DocumentManagerForm::PrintAllClick()
{
    if (!listHasRows()) {
        Msg::information(m_t.nothingToPrint);
        return;
    }
    try {
        m_lastForm = documentListForm(kind(), *DBGridEh1);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    m_lastForm->preview(this, windowTitle());
}

// ---------------------------------------------------------------- Tfrmcgrk_manage

namespace
{
// Matched to the members of ManagerTexts by position, so a new text must go in at the same place
// in both. The plain literals are object names, converted with fromLatin1; the %1 in the delete
// question receives the document number.
ManagerTexts receiptTexts()
{
    return {
        QStringLiteral("采购入库单管理"),
        QStringLiteral("frmcgrk_manage"),
        QStringLiteral("双击未付款的入库单所在行进行付款操作！"),
        "TBtnFukuan",
        QStringLiteral("付款(&F)"),
        QStringLiteral("给供货商付款"),
        QStringLiteral("spgl_spcgrkmanage_fk"),
        QStringLiteral("表格内没有要付款的入库单数据！"),
        settletexts::ReceiptPaid,
        "TBtnFukuan_history",
        QStringLiteral("付款记录(&I)"),
        QStringLiteral("查看当前选中入库单的付款历史记录"),
        QStringLiteral("没有采购入库单据！"),
        QStringLiteral("删除单据(&D)"),
        QStringLiteral("删除当前选中的入库单据！"),
        QStringLiteral("spgl_spcgrkmanage_delete"),
        QStringLiteral("没有要删除的入库单据！"),
        QStringLiteral("如删除本入库单，将会一并删除与本单据相关联的付款记录，\n\n确实要删除入库单【%1】吗？"),
        QStringLiteral("采购入库单据删除成功！"),
        "cgrkmanage_print",
        QStringLiteral("打印单个入库单"),
        "cgrkmanage_printall",
        QStringLiteral("打印所有入库单"),
        QStringLiteral("表格内没有要打印的入库单数据！"),
        QStringLiteral("确实要导出采购入库单数据到EXCEL文件吗？"),
    };
}
} // namespace

Tfrmcgrk_manage::Tfrmcgrk_manage(QWidget *parent) : DocumentManagerForm(StoredDocument::Receipt, receiptTexts(), parent)
{
}

std::unique_ptr<QDialog> Tfrmcgrk_manage::createSearchDialog()
{
    // The dialog is given this window, so that it can work on the list it was opened from.
    return std::make_unique<Tfrmcgrk_manage_search>(*this);
}

// Returns true only when the payment dialog was accepted, so a cancelled dialog does not count as
// a settlement.
bool Tfrmcgrk_manage::runSettlement(const QString &number)
{
    Tfrmghsyfk_fk dialog(PaymentFrom::ReceiptManager, number, this);
    return runModal(dialog) == QDialog::Accepted;
}

void Tfrmcgrk_manage::runHistory(const QString &number)
{
    Tfrmcgrk_fk_history history(number, this);
    runModal(history);
}

} // namespace zv::goods
