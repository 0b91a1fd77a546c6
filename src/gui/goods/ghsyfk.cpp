/*
 * Builds the list from which stored documents are settled, and its payables version for goods
 * receipts. SettlementListForm wires the buttons, the context menu and the double click to a few
 * shared handlers and takes its wording, object names and the required right from a
 * SettlementListTexts. What differs in behaviour is left to virtual methods: Tfrmghsyfk supplies
 * the search dialog, the payment dialog and the window with a receipt's lines, the last two opened
 * by document number.
 */
#include "gui/goods/ghsyfk.h"

#include "core/goods/supplierpay.h"
#include "gui/goods/ghsfk_rkinfo.h"
#include "gui/goods/ghsyfk_fk.h"
#include "gui/goods/ghsyfk_search.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace zv::goods
{

SettlementListForm::SettlementListForm(StoredDocument kind, const SettlementListTexts &texts, QWidget *parent)
    : StoredDocumentsForm(kind, LowerList::Settlements, parent), m_t(texts)
{
    setObjectName(texts.objectName);
    setWindowTitle(texts.caption);
    DBGridEh1->setToolTip(texts.listHint);

    QToolButton *search = toolButton(QStringLiteral("TBtnSearch"));
    QToolButton *settle = addToolButton(QString::fromLatin1(texts.settleButton), texts.settleCaption, search);
    connect(settle, &QToolButton::clicked, this, [this] { SettleClick(); });
    QToolButton *lines = addToolButton(QString::fromLatin1(texts.linesButton), texts.linesCaption, search);
    lines->setToolTip(texts.linesHint);
    connect(lines, &QToolButton::clicked, this, [this] { LinesClick(); });

    PopupMenu1 = new QMenu(DBGridEh1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *view = PopupMenu1->addAction(texts.linesItemCaption);
    view->setObjectName(QString::fromLatin1(texts.linesItem));
    connect(view, &QAction::triggered, this, [this] { LinesClick(); });
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position of this signal is relative to the viewport of a scroll area, not to its frame;
    // mapping it through the grid itself would shift the menu by the size of the headers.
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(DBGridEh1->viewport()->mapToGlobal(at)); });

    setExportQuestion(texts.exportQuestion);
    setNothingToExport(texts.nothingToExport);
    connect(DBGridEh1, &DBGridEh::doubleClicked, this, [this](const QModelIndex &index) {
        // An invalid index means no cell was hit, and nothing must be settled then.
        if (index.isValid())
            DBGridEh1DblClick();
    });
}

SettlementListForm::~SettlementListForm() = default;

void SettlementListForm::DBGridEh1DblClick()
{
    SettleClick();
}

void SettlementListForm::SettleClick()
{
    settleCurrent(m_t.settleRight, m_t.nothingToSettle, m_t.alreadySettled);
}

void SettlementListForm::LinesClick()
{
    // Shared by the button and the menu item, so the check for an empty list sits here, before the
    // current number is read.
    if (!listHasRows()) {
        Msg::information(m_t.nothingForLines);
        return;
    }
    runLines(currentNumber());
}

void SettlementListForm::TBtnPrintClick()
{
    if (!listHasRows()) {
        Msg::information(m_t.nothingToPrint);
        return;
    }
    try {
        // Kept in a member so that lastForm() can still return it after the preview. If filling
        // throws, the assignment does not take place and the previous voucher stays.
        m_lastForm = voucherForm(kind(), DBGridEh1->currentRecord(), *DBGridEh2, companyName());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    m_lastForm->preview(this, windowTitle());
}

// ---------------------------------------------------------------- Tfrmghsyfk

namespace
{
// The values are matched to the members of SettlementListTexts by position. Most are QString, so
// two swapped entries would compile and merely show up in the wrong place. The plain literals fill
// the const char pointers, which own nothing and therefore need text that lives as long as the
// program.
SettlementListTexts payablesTexts()
{
    return {
        QStringLiteral("供货商应付款——我公司应该付给供货商的款项"),
        QStringLiteral("frmghsyfk"),
        QStringLiteral("双击未付款的入库单所在行进行付款操作！\n\n单击右键，查看进货商品详单！"),
        "TBtnFukuan",
        QStringLiteral("付款(&F)"),
        QStringLiteral("cwgl_ghsyfk_fk"),
        QStringLiteral("表格内没有要付款的入库单数据！"),
        settletexts::ReceiptPaid,
        "TBtnRkdinfo",
        QStringLiteral("进货详单(&I)"),
        QString(),
        "SubMenu_ViewRKinfo",
        QStringLiteral("查看进货商品详单"),
        QStringLiteral("表格内没有相关的入库单数据，无法查看！"),
        QStringLiteral("确实要导出供货商应付款数据到EXCEL文件吗？"),
        QStringLiteral("表格内没有要导出的供货商应付款数据！"),
        QStringLiteral("没有要打印的供货商应付款明细数据！"),
    };
}
} // namespace

// The texts are a temporary; the base copies them into m_t, as its handlers need them long after
// construction.
Tfrmghsyfk::Tfrmghsyfk(QWidget *parent) : SettlementListForm(StoredDocument::Receipt, payablesTexts(), parent) {}

std::unique_ptr<QDialog> Tfrmghsyfk::createSearchDialog()
{
    return std::make_unique<Tfrmghsyfk_search>(*this);
}

bool Tfrmghsyfk::runSettlement(const QString &number)
{
    Tfrmghsyfk_fk dialog(PaymentFrom::Payables, number, this);
    // Only an accepted dialog counts as a settlement; closing it otherwise returns false.
    return runModal(dialog) == QDialog::Accepted;
}

void Tfrmghsyfk::runLines(const QString &number)
{
    Tfrmghsfk_rkinfo lines(number, this);
    runModal(lines);
}

} // namespace zv::goods
