#pragma once
#include "core/goods/supplierpay.h"
#include "gui/util/form.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zv::goods
{

namespace Ui
{
class Tfrmghsyfk_fk;
}

// Settling one stored document on account: a payment to the supplier for a
// receipt, a refund from the supplier for a return. The dialog shows the
// document as it is stored, proposes its whole outstanding amount, and
// checks the amount against what is stored when it is confirmed.
class SettlementDialog : public TForm
{
    Q_OBJECT
public:
    // The number it was saved under and the document's amounts afterwards (after an accepted dialog).
    const SupplierSettlementResult &settlement() const { return m_result; }
    QString documentNumber() const { return m_document; }

    void FormShow() override;
    // Leaving the amount box: the rest to settle, or false (the amount refused, the focus back in the box).
    bool AmountExit();
    void BtnokClick();

protected:
    struct Widgets {
        QLabel *number, *document, *date, *supplier, *due, *done, *open, *rest;
        QLineEdit *amount, *remark;
        QPushButton *ok, *close;
    };
    SettlementDialog(StoredDocument kind, const QString &documentNumber, QWidget *parent);
    // Called once by the dialog's constructor after its layout is built.
    void bind(const Widgets &w);

private:
    bool isPayment() const { return m_kind == StoredDocument::Receipt; }
    // The amount typed, or nothing (a message shown) when it is not a money value.
    std::optional<Currency> typedAmount();

    StoredDocument m_kind;
    QString m_document;
    Widgets m_w{};
    Currency m_open; // outstanding when the dialog opened
    SupplierSettlementResult m_result;
};

// Where the payment dialog was opened from: the receipt manager (the list
// row is the receipt's) or the payables list (whose payments below are shown again).
enum class PaymentFrom { ReceiptManager, Payables };

// "给供货商应付款": a payment for one receipt on account.
class Tfrmghsyfk_fk : public SettlementDialog
{
    Q_OBJECT
public:
    Tfrmghsyfk_fk(PaymentFrom origin, const QString &rkid, QWidget *parent = nullptr);
    ~Tfrmghsyfk_fk() override;
    PaymentFrom origin() const { return m_origin; }
    bool EdtbcfkExit() { return AmountExit(); }

private:
    const std::unique_ptr<Ui::Tfrmghsyfk_fk> m_ui;
    PaymentFrom m_origin;
};

} // namespace zv::goods
