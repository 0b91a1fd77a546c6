#pragma once
#include "core/util/currency.h"
#include "gui/util/form.h"

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zv::goods
{

namespace Ui
{
class Tfrmzhifubufen;
}

// What a document window settles at once of its total: the amount typed in
// the dialog, between 0 and the amount due. The receipt's payment dialog and
// the return's refund dialog differ only in their texts.
class PartSettlementDialog : public TForm
{
    Q_OBJECT
public:
    // The confirmed amount; nothing until "确定(&O)" was confirmed.
    std::optional<Currency> amount() const { return m_amount; }
    Currency due() const { return m_due; }

    void FormShow() override;
    void EdtbenciChange();
    void EdtbenciExit();
    void BtnOkClick();

protected:
    struct Texts {
        QString aboveDue; // an amount above the amount due
        QString question; // %1 due, %2 amount, %3 what stays open
    };
    struct Widgets {
        QLabel *number;
        QLabel *due;
        QLineEdit *amount;
        QLabel *rest;
        QPushButton *ok;
        QPushButton *exit;
    };
    PartSettlementDialog(QWidget *parent, const QString &number, Currency due, Currency current, const Texts &texts);
    // Call once the widgets exist.
    void setUp(const Widgets &w);

private:
    Widgets m_w{};
    QString m_number;
    Currency m_due;
    Currency m_current;
    Texts m_texts;
    std::optional<Currency> m_amount;
};

// An amount as the settlement dialogs and the document windows show it: two
// decimals, or all four when the amount has them, so that what is shown can
// be typed back and settles the amount exactly.
QString SettlementText(Currency amount);

// "采购入库--向供货商支付部分款": the amount paid at once for the receipt
// number, of the payable due; current is the amount confirmed before (0 when none).
class Tfrmzhifubufen : public PartSettlementDialog
{
    Q_OBJECT
public:
    Tfrmzhifubufen(const QString &number, Currency due, Currency current, QWidget *parent = nullptr);
    ~Tfrmzhifubufen() override;

private:
    const std::unique_ptr<Ui::Tfrmzhifubufen> m_ui;
};

} // namespace zv::goods
