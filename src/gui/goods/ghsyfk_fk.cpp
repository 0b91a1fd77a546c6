/*
 * Carries out one supplier settlement, a payment for a receipt or a refund for a return, in a
 * dialog shared by both. A derived dialog builds its layout and hands the widgets to bind(), which
 * must come before anything else touches m_w. FormShow then reads the document, draws a number and
 * proposes the full open amount; AmountExit checks the box against m_open and updates the rest.
 * BtnokClick reads the document again, asks for confirmation and books the settlement. m_kind
 * picks the texts, the number series and the booking function throughout, while m_result holds the
 * outcome for the caller.
 */
#include "gui/goods/ghsyfk_fk.h"

#include "core/util/numbers.h"
#include "core/util/texts.h"
#include "gui/goods/cgrk_manage_common.h"
#include "gui/util/gridlistform.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_ghsyfk_fk.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace zv::goods
{
namespace
{

// In question, %1 takes the amount as typed and %2 the rest that stays open; both kinds must keep
// that order because BtnokClick fills them alike.
struct SettleTexts {
    QString missing, tooLarge, question, done;
};

// The sets are built on first use and live until the program ends, so callers may keep the
// reference. A kind other than Receipt gets the refund texts.
const SettleTexts &textsOf(StoredDocument kind)
{
    static const SettleTexts payment{QStringLiteral("请填写本次付款金额！"), settletexts::PaymentTooLarge,
                                     QStringLiteral("本次付款【%1】元，剩余【%2】元未付，是否确认？"),
                                     QStringLiteral("本次付款操作成功！")};
    static const SettleTexts refund{QStringLiteral("请填写本次退款金额！"), settletexts::RefundTooLarge,
                                    QStringLiteral("本次退款【%1】元，剩余【%2】元未退，是否确认？"),
                                    QStringLiteral("本次退款操作成功！")};
    return kind == StoredDocument::Receipt ? payment : refund;
}

} // namespace

SettlementDialog::SettlementDialog(StoredDocument kind, const QString &documentNumber, QWidget *parent)
    : TForm(parent), m_kind(kind), m_document(documentNumber)
{
    // setWindowFlags replaces the whole set of flags, so the title bar, system menu and close
    // button have to be named again beside the fixed size.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
}

void SettlementDialog::bind(const Widgets &w)
{
    m_w = w;
    // The check reaches the dialog through this, so the lambda relies on the amount box not
    // outliving it.
    AttachCheckedInput(m_w.amount, boxRule(BoxKind::Payment), [this] { return AmountExit(); });
    LimitToColumn(m_w.remark, QStringLiteral("bz"));
    EnterMovesFocus(m_w.amount, m_w.remark);
    EnterMovesFocus(m_w.remark, m_w.ok);
    connect(m_w.ok, &QPushButton::clicked, this, [this] { BtnokClick(); });
    connect(m_w.close, &QPushButton::clicked, this, &QDialog::reject);
}

void SettlementDialog::FormShow()
{
    const std::optional<DocumentAmounts> doc = ReadDocumentAmounts(DM->ADOC1(), m_kind, m_document);
    if (!doc) {
        Msg::information((isPayment() ? managetexts::ReceiptGone : managetexts::ReturnGone).arg(m_document));
        // Closing waits for the next turn of the event loop, so FormShow has returned before the
        // dialog is rejected. The early return leaves the labels unfilled and m_open at its
        // initial value.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    m_w.number->setText(NextDocumentNumber(DM->ADOC1(), isPayment() ? series::Payment : series::Refund));
    m_w.document->setText(doc->number);
    m_w.date->setText(doc->date);
    m_w.supplier->setText(doc->supplier);
    m_w.due->setText(moneyLabel(doc->due));
    m_w.done->setText(moneyLabel(doc->done));
    m_w.open->setText(moneyLabel(doc->open));
    // AmountExit compares against this copy without reading the database; BtnokClick replaces it
    // with a fresh value.
    m_open = doc->open;
    // The whole outstanding amount, to the last ten-thousandth.
    m_w.amount->setText(moneyLabel(doc->open));
    // The proposal settles everything, so the rest starts at zero.
    m_w.rest->setText(moneyLabel(Currency()));
    m_w.amount->setFocus();
    m_w.amount->selectAll();
}

std::optional<Currency> SettlementDialog::typedAmount()
{
    const std::optional<Currency> amount = Currency::parse(m_w.amount->text());
    // Unreadable text and values below zero share one message; the caller gets nothing and must
    // stop.
    if (!amount || *amount < Currency()) {
        Msg::error(texts::NotMoney);
        m_w.amount->setFocus();
        return std::nullopt;
    }
    return amount;
}

bool SettlementDialog::AmountExit()
{
    const std::optional<Currency> amount = Currency::parse(m_w.amount->text());
    if (!amount)
        return true; // empty: the confirmation asks for an amount
    // An amount equal to the open one is allowed: with 100 open, 100 leaves a rest of 0 and 30
    // leaves 70, while 100.01 is refused and the rest label keeps its former value.
    if (*amount > m_open) {
        Msg::information(textsOf(m_kind).tooLarge);
        m_w.amount->setFocus();
        return false;
    }
    m_w.rest->setText(moneyLabel(m_open - *amount));
    return true;
}

void SettlementDialog::BtnokClick()
{
    // The checks run from cheap to costly: empty box, money value, then the stored document. Each
    // failure returns with the dialog still open, so the user can correct the entry or try again.
    const SettleTexts &t = textsOf(m_kind);
    const QString typed = m_w.amount->text().trimmed();
    if (typed.isEmpty()) {
        Msg::information(t.missing);
        m_w.amount->setFocus();
        return;
    }
    const std::optional<Currency> amount = typedAmount();
    if (!amount)
        return;
    // What is stored now decides: another workstation may have settled part of it meanwhile.
    std::optional<DocumentAmounts> doc;
    try {
        doc = ReadDocumentAmounts(DM->ADOC1(), m_kind, m_document);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    if (!doc) {
        Msg::information((isPayment() ? managetexts::ReceiptGone : managetexts::ReturnGone).arg(m_document));
        return;
    }
    // Refreshing m_open before the comparison makes later exits from the amount box use the new
    // limit too. If 100 was open and 60 remains, an entry of 80 is refused here although
    // AmountExit had accepted it.
    m_open = doc->open;
    m_w.open->setText(moneyLabel(doc->open));
    if (*amount > doc->open) {
        Msg::information(t.tooLarge);
        m_w.amount->setFocus();
        return;
    }
    const QString rest = moneyLabel(doc->open - *amount);
    m_w.rest->setText(rest);
    // Both values go into one arg() call, which replaces the markers in a single pass, so a
    // percent sign in the first text cannot be taken for a marker.
    if (Msg::question(t.question.arg(typed, rest)) != Msg::Button::Yes)
        return;

    SupplierSettlement in;
    in.document = m_document;
    in.number = m_w.number->text();
    in.amount = *amount;
    // The typed text travels beside the parsed value, so its spelling is kept apart from the
    // number used for calculation.
    in.amountText = typed;
    in.remark = m_w.remark->text();
    try {
        withBusyCursor([&] {
            m_result = isPayment() ? PaySupplier(DM->ADOC1(), in, share::CurrentOperator)
                                   : ReceiveRefund(DM->ADOC1(), in, share::CurrentOperator);
        });
    } catch (const UserError &e) {
        // The number drawn could not be kept: shown as the dialog's own messages are.
        Msg::information(e.text());
        return;
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // A refusal comes back as a value and not as an exception. m_result is already overwritten at
    // this point, so settlement() is meaningful only once the dialog has been accepted.
    if (m_result.refusal) {
        ShowRefusal(*m_result.refusal);
        return;
    }
    // The label held the number drawn in FormShow; the result names the one the settlement was
    // saved under.
    m_w.number->setText(m_result.number);
    Msg::information(t.done);
    accept();
}

// ---------------------------------------------------------------- Tfrmghsyfk_fk

Tfrmghsyfk_fk::Tfrmghsyfk_fk(PaymentFrom origin, const QString &rkid, QWidget *parent)
    : SettlementDialog(StoredDocument::Receipt, rkid, parent), m_ui(std::make_unique<Ui::Tfrmghsyfk_fk>()),
      m_origin(origin)
{
    m_ui->setupUi(this);
    // The order must follow the fields of Widgets. The eight labels share one type, so two swapped
    // entries would still compile and show values in the wrong places.
    bind({m_ui->lblfkdh, m_ui->Lblrkdh, m_ui->Lblrkrq, m_ui->Lblghs, m_ui->Lblyfje, m_ui->Lblyf, m_ui->Lblwfje,
          m_ui->Lblsywf, m_ui->Edtbcfk, m_ui->Edtbz, m_ui->Btnok, m_ui->Btnclose});
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
Tfrmghsyfk_fk::~Tfrmghsyfk_fk() = default;

} // namespace zv::goods
