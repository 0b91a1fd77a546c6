/*
 * Supplies what is particular to a purchase return, while PurchaseDocumentForm runs the window.
 * The constructor hands the base the series, line functions, texts and widgets; the base then
 * calls back through the overrides to pick goods, edit a line, enter a partial refund, check, save
 * and print. The entered values reach the core code through returnOf, so the check and the save
 * are built from the same fields.
 */
#include "gui/goods/cgth.h"

#include "core/goods/purchasereturn.h"
#include "core/goods/scratchpick.h"
#include "core/util/texts.h"
#include "gui/goods/thsp_select.h"
#include "gui/goods/thsp_select_edit.h"
#include "gui/goods/tuikuanbufen.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include "ui_cgth.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace zv::goods
{
namespace
{

// Filled by position, so the order of the functions must match the Kind type. They all work on
// pending return lines, and the query lists one return's lines in ID order.
const PurchaseDocumentForm::Kind ReturnKind{series::Return,
                                            series::Refund,
                                            true,
                                            {MovePendingReturnLines, DeletePendingReturnLine, DiscardPendingReturnLines,
                                             PendingReturnLineCount, PendingReturnTotal,
                                             "select * from thinfo where thid_bak=? order by ID"}};

// Reads the boxes at the moment of the call. Check and save each build their own copy, so a change
// made between the two is what gets saved.
PurchaseReturn returnOf(const PurchaseDocumentForm &w, const Ui::Tfrmcgth &ui, const QString &computerName)
{
    return {
        w.documentNo(),      w.settlementNo(), w.documentDate(), ui.Cmbgys->currentText(), ui.Cmbtkfs->currentText(),
        w.confirmedAmount(), ui.Edtbz->text(), computerName};
}

} // namespace

Tfrmcgth::Tfrmcgth(QWidget *parent)
    : PurchaseDocumentForm(ReturnKind,
                           {QStringLiteral("表格内没有要删除的明细商品！"), QStringLiteral("确实要删除当前明细商品？"),
                            QStringLiteral("确实要删除所有明细商品？"), QStringLiteral("还没有选择好要退货的商品！"),
                            QStringLiteral("采购退货单：%1，保存后将不能再修改，是否确认？"),
                            QStringLiteral("没有要打印的退货明细数据！"),
                            QStringLiteral("当前采购退货单据还未保存，是否要保存？"), returntexts::Saved,
                            returntexts::PaidAboveTotal, QStringLiteral(":/reports/goods/cgth.html"),
                            QStringLiteral("采购退货单")},
                           parent),
      m_ui(std::make_unique<Ui::Tfrmcgth>())
{
    m_ui->setupUi(this);
    m_ui->DBGridEh1->setColumns(PurchaseLineColumns(QStringLiteral("dj"), QStringLiteral("退货单价")));
    // Passed by position after setupUi has created the widgets; the base works the window through
    // these pointers, so the order must match its parameter type.
    setUp({m_ui->Lblthdh, m_ui->Lbltkdh, m_ui->Lblyitui, m_ui->DTthrq, m_ui->Cmbgys, m_ui->Cmbtkfs, m_ui->Edtbz,
           m_ui->DBGridEh1, m_ui->BtnAdd, m_ui->BtnEdit, m_ui->BtnDelete, m_ui->BtnPrintSP, m_ui->BtnSure,
           m_ui->BtnClose, m_ui->Btntuikuanbufen});
}

Tfrmcgth::~Tfrmcgth() = default;

void Tfrmcgth::openPicker()
{
    // With no goods ever received there is nothing to return, so the picker is not opened at all.
    if (!AnyGoodsReceived(DM->ADOC1())) {
        Msg::information(QStringLiteral("还没有采购的有商品，不能进行退货。"));
        return;
    }
    Tfrmthsp_select picker(documentNo(), this);
    runModal(picker);
}

// The line is read from the database by its id when the dialog opens, not taken from the grid's
// row.
void Tfrmcgth::editLine(qint64 id)
{
    Tfrmthsp_select_edit dialog(ReturnLineMode::ReturnLineEditSaved, PendingReturnLine(DM->ADOC1(), id), documentNo(),
                                this);
    runModal(dialog);
}

// When no refund amount has been confirmed yet, the dialog starts from a zero amount.
std::unique_ptr<PartSettlementDialog> Tfrmcgth::settlementDialog(Currency due)
{
    return std::make_unique<Tfrmtuikuanbufen>(documentNo(), due, confirmedAmount().value_or(Currency()), this);
}

std::optional<PurchaseRefusal> Tfrmcgth::check()
{
    return CheckPurchaseReturn(DM->ADOC1(), returnOf(*this, *m_ui, computerName())).refusal;
}

std::optional<PurchaseRefusal> Tfrmcgth::save()
{
    return SavePurchaseReturn(DM->ADOC1(), returnOf(*this, *m_ui, computerName()), share::CurrentOperator).refusal;
}

// True means printing is refused. A blank supplier passes, as a return refunded at once may have
// none; a name that is not a known supplier is refused and the focus goes to its box.
bool Tfrmcgth::refusePrintSupplier()
{
    const QString typed = m_ui->Cmbgys->currentText().trimmed();
    bool unknown = false;
    try {
        unknown = !typed.isEmpty() && !IsSupplierName(DM->ADOC1(), typed);
    } catch (const std::exception &e) {
        Msg::showException(e);
        // A failed lookup also counts as a refusal, because the name could not be confirmed.
        return true;
    }
    if (unknown) {
        Msg::warning(returntexts::UnknownSupplier, texts::CaptionRemind);
        m_ui->Cmbgys->setFocus();
    }
    return unknown;
}

// Paid and owed come ready from the settlement and are not worked out from the total here. The
// field names must match those in the report template.
void Tfrmcgth::fillForm(ReportTemplate &form, Currency total, const Settlement &s)
{
    form.setText(QStringLiteral("Meo_Thdh"), documentNo());
    form.setText(QStringLiteral("Meo_tkfs"), s.kind);
    form.setText(QStringLiteral("Meo_ytje"), total.toFixed2());
    form.setText(QStringLiteral("Meo_yt"), s.paid.toFixed2());
    form.setText(QStringLiteral("Meo_wtje"), s.owed.toFixed2());
}

} // namespace zv::goods
