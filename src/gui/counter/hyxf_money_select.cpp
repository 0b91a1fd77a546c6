/*
 * Settles the sale that the consumption form holds. The constructor reads the sale's figures,
 * fixes the amount due in m_due and picks cash or card; editing the tendered amount recomputes the
 * change. Button1Click reads the figures again, has the host build the sale, checks it, asks for
 * confirmation, saves it and passes the bill back through checkedOut. The host is held by
 * reference and must outlive this dialog. Closing by accept or reject goes through done, which
 * calls com_rest first.
 */
#include "gui/counter/hyxf_money_select.h"

#include "core/util/comport.h"
#include "core/util/numbers.h"
#include "core/util/settings.h"
#include "core/util/texts.h"
#include "gui/counter/billprint.h"
#include "gui/counter/hyxf.h"
#include "gui/util/busycursor.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/receiptprint.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"

#include "gui/counter/formkeys.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zv::counter
{

// Fills the widgets before connecting textChanged, so presetting the tendered amount does not run
// EdtshishouChange.
Tfrmhyxf_money_select::Tfrmhyxf_money_select(Tfrmhyxf &host, QWidget *parent) : TForm(parent), m_host(host)
{
    setObjectName(QStringLiteral("frmhyxf_money_select"));
    setWindowTitle(QStringLiteral("会员结帐"));
    setFixedSize(460, 330);
    auto *layout = new QVBoxLayout(this);
    auto *Label1 = new QLabel(QStringLiteral("结 帐 收 款"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold"));
    layout->addWidget(Label1);
    auto *g = new QGridLayout;
    const QString big = QStringLiteral("font-size: 20pt; font-weight: bold; color: red");
    // Puts the caption in column 0 and the currency unit in column 2 of a row, leaving column 1
    // for the figure or input box that the caller adds.
    const auto caption = [&](const QString &text, int row) {
        auto *l = new QLabel(text, this);
        l->setStyleSheet(QStringLiteral("font-size: 14pt; white-space: pre"));
        g->addWidget(l, row, 0, Qt::AlignRight);
        auto *unit = new QLabel(QStringLiteral("元"), this);
        unit->setStyleSheet(QStringLiteral("font-size: 14pt"));
        g->addWidget(unit, row, 2);
    };
    caption(QStringLiteral("应    收:"), 0);
    Lblyingshou = new QLabel(this);
    Lblyingshou->setObjectName(QStringLiteral("Lblyingshou"));
    Lblyingshou->setStyleSheet(big);
    Lblyingshou->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(Lblyingshou, 0, 1);
    caption(QStringLiteral("实    收:"), 1);
    Edtshishou = new QLineEdit(this);
    Edtshishou->setObjectName(QStringLiteral("Edtshishou"));
    Edtshishou->setAlignment(Qt::AlignRight);
    Edtshishou->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold"));
    g->addWidget(Edtshishou, 1, 1);
    caption(QStringLiteral("找    零:"), 2);
    Lblzhaoling = new QLabel(QStringLiteral("0.00"), this);
    Lblzhaoling->setObjectName(QStringLiteral("Lblzhaoling"));
    Lblzhaoling->setStyleSheet(big);
    Lblzhaoling->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(Lblzhaoling, 2, 1);
    layout->addLayout(g);
    auto *choice = new QHBoxLayout;
    Rad1 = new QRadioButton(QStringLiteral("F2-现金"), this);
    Rad1->setObjectName(QStringLiteral("Rad1"));
    Rad2 = new QRadioButton(QStringLiteral("F3-储值卡"), this);
    Rad2->setObjectName(QStringLiteral("Rad2"));
    CheckBox1 = new QCheckBox(QStringLiteral("F1：是否打印小票"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    choice->addWidget(Rad1);
    choice->addWidget(Rad2);
    choice->addStretch(1);
    choice->addWidget(CheckBox1);
    layout->addLayout(choice);
    auto *buttons = new QHBoxLayout;
    auto *Button1 = new QPushButton(QStringLiteral("确定(F5)"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // An auto-default button in a dialog reacts to Enter. Enter belongs to the amount box here,
    // through EnterRunsCommand below.
    Button1->setAutoDefault(false);
    auto *Button2 = new QPushButton(QStringLiteral("退出(F4)"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);

    const SaleMember &m = host.member();
    const SaleFigures figures = ReadSaleFigures(DM->ADOC1(), host.key(), m.hykh);
    if (m.storedValue()) {
        Rad2->setEnabled(true);
        Rad2->setChecked(true);
        // A card already in debt pays nothing more.
        if (figures.balance < Currency()) {
            // Both radio buttons have the same parent and exclude one another, so checking this
            // one clears the card choice made just above. The comparison is strict: a balance of
            // -5.00 leaves cash alone, while one of 0.00 keeps the card selected.
            Rad1->setChecked(true);
            Rad2->setEnabled(false);
        }
    } else {
        Rad1->setChecked(true);
        Rad2->setEnabled(false);
    }
    // Kept in a member because EdtshishouChange subtracts it at each valid edit. The tendered box
    // starts at the same amount, which matches the preset change of 0.00.
    m_due = CheckoutDue(figures.due);
    Lblyingshou->setText(m_due.toFixed2());
    Edtshishou->setText(m_due.toFixed2());
    Lblzhaoling->setText(QStringLiteral("0.00"));
    CheckBox1->setChecked(ReadBaseSet(DM->ADOC1()).isprintxiaopiao);

    connect(Edtshishou, &QLineEdit::textChanged, this, &Tfrmhyxf_money_select::EdtshishouChange);
    EnterRunsCommand(Edtshishou, [this] { Button1Click(); });
    connect(Button1, &QPushButton::clicked, this, &Tfrmhyxf_money_select::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    InstallFormKeys(this,
                    {{Qt::Key_F1,
                      [this] {
                          CheckBox1->toggle();
                          // Brings the focus back to the amount, so Enter still confirms after the
                          // tick was changed by key.
                          Edtshishou->setFocus();
                      }},
                     {Qt::Key_F2, [this] { Rad1->setChecked(true); }},
                     {Qt::Key_F3,
                      [this] {
                          // setChecked works on a disabled button too. Without this test F3 would
                          // select card payment where the constructor has ruled it out.
                          if (Rad2->isEnabled())
                              Rad2->setChecked(true);
                      }},
                     {Qt::Key_F5, [this] { Button1Click(); }}},
                    Qt::Key_F4);
    Edtshishou->setFocus();
    Edtshishou->selectAll();
}

// Runs at each change of the text, so the change follows the typing; text that does not parse as
// an amount brings an error message and leaves the last change standing.
void Tfrmhyxf_money_select::EdtshishouChange()
{
    const QString t = Edtshishou->text().trimmed();
    // An empty box passes without a message, so the cashier can clear it before typing a new
    // amount.
    if (t.isEmpty())
        return;
    const std::optional<Currency> tendered = Currency::parse(t);
    if (!tendered) {
        Msg::error(texts::NotValid);
        Edtshishou->setFocus();
        return;
    }
    // With 88.50 due, 100 tendered shows 11.50 and 80 shows -8.50. A short amount is not refused
    // here; the tendered text goes into the sale that CheckCheckoutSave judges on confirming.
    Lblzhaoling->setText((*tendered - m_due).toFixed2());
}

// Shared by the button, F5 and Enter in the amount box. A refusal or a declined question leaves
// the dialog open for another try.
void Tfrmhyxf_money_select::Button1Click()
{
    try {
        const SaleMember &m = m_host.member();
        // The balance now: a recharge since the form opened counts.
        const SaleFigures figures = ReadSaleFigures(DM->ADOC1(), m_host.key(), m.hykh);
        const Payment payment = Rad2->isChecked() ? Payment::CheckoutCard : Payment::CheckoutCash;
        ConsumptionSale sale = m_host.sale(payment, Edtshishou->text(), figures.balance);
        sale.printReceipt = CheckBox1->isChecked();
        // The outcome has separate parts: a refusal ends the attempt, while a notice is shown and
        // the sale goes on, possibly switched to cash.
        const CheckoutCheck check = CheckCheckoutSave(sale, m.hyxm, m.hyklx, figures);
        if (check.refusal) {
            ShowRefusal(*check.refusal);
            Edtshishou->setFocus();
            return;
        }
        if (check.notice)
            ShowRefusal(*check.notice);
        // The sale was already built with card payment, so changing the radio button alone would
        // still save it as a card sale. If the question is then declined, cash stays selected for
        // the next attempt.
        if (check.switchToCash) {
            Rad1->setChecked(true);
            sale.payment = Payment::CheckoutCash;
        }
        if (Msg::question(check.confirmation) != Msg::Button::Yes)
            return;
        const ConsumptionBill bill = withBusyCursor(
            [&] { return SaveConsumption(DM->ADOC1(), sale, share::CurrentOperator, LoadComputerName()); });
        // After the commit: the preview, or the drawer after a text receipt.
        AfterSaleCommit(bill, this);
        // accept closes the dialog but does not leave this method, so the host still gets the bill
        // afterwards, when this window is already out of the way.
        accept();
        m_host.checkedOut(bill);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

// Overridden here because accept and reject both end in done, so one call to com_rest covers a
// saved sale as well as a cancelled one.
void Tfrmhyxf_money_select::done(int result)
{
    com_rest();
    TForm::done(result);
}

} // namespace zv::counter
