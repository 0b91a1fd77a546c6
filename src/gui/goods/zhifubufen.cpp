/*
 * Asks how much of a due total is settled now and hands back the confirmed amount.
 * PartSettlementDialog works on widgets that a derived dialog passes to setUp once its form
 * exists. Showing it fills them, typing updates the open rest, and OK validates, asks for
 * confirmation and stores the result.
 */
#include "gui/goods/zhifubufen.h"

#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"

#include "ui_zhifubufen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zv::goods
{

QString SettlementText(Currency amount)
{
    // raw counts ten-thousandths: 123400 leaves no remainder and shows as 12.34, while 123450 goes
    // through toShortest to keep its third decimal.
    return amount.raw() % 100 == 0 ? amount.toFixed2() : amount.toShortest();
}

PartSettlementDialog::PartSettlementDialog(QWidget *parent, const QString &number, Currency due, Currency current,
                                           const Texts &texts)
    : TForm(parent), m_number(number), m_due(due), m_current(current), m_texts(texts)
{
}

void PartSettlementDialog::setUp(const Widgets &w)
{
    m_w = w;
    AttachInput(m_w.amount, BoxKind::Price, [this] { EdtbenciExit(); });
    EnterMovesFocus(m_w.amount, m_w.ok);
    connect(m_w.amount, &QLineEdit::textChanged, this, &PartSettlementDialog::EdtbenciChange);
    connect(m_w.ok, &QPushButton::clicked, this, &PartSettlementDialog::BtnOkClick);
    connect(m_w.exit, &QPushButton::clicked, this, &PartSettlementDialog::reject);
}

void PartSettlementDialog::FormShow()
{
    // A dialog shown again must not return the amount of an earlier confirmation.
    m_amount.reset();
    m_w.number->setText(m_number);
    m_w.due->setText(SettlementText(m_due));
    m_w.amount->setText(m_current.toShortest());
    // Set directly because setText above emits textChanged only when the text differs. With 100
    // due and 30 current the rest is 70.
    m_w.rest->setText(SettlementText(m_current > Currency() ? m_due - m_current : m_due));
    m_w.amount->setFocus();
    m_w.amount->selectAll();
}

void PartSettlementDialog::EdtbenciChange()
{
    // While the text is no amount yet, the rest shown stays as it was.
    const QString t = m_w.amount->text().trimmed();
    if (t.isEmpty())
        return;
    if (const auto a = Currency::parse(t))
        m_w.rest->setText(SettlementText(m_due - *a));
}

void PartSettlementDialog::EdtbenciExit()
{
    const auto a = Currency::parse(m_w.amount->text());
    if (!a || *a <= m_due)
        return;
    Msg::error(m_texts.aboveDue, QStringLiteral("错误"));
    // Replacing the text also runs EdtbenciChange, which brings the rest down to zero.
    m_w.amount->setText(SettlementText(m_due));
    m_w.amount->setFocus();
}

void PartSettlementDialog::BtnOkClick()
{
    // An amount above the amount due is refused by the box's check, which puts the due back.
    const auto before = Currency::parse(m_w.amount->text());
    // The amount is parsed before this check because the check rewrites the box: with 100 due, a
    // typed 150 becomes 100, and the parse below would accept an amount the user never entered.
    if (!CheckInput(m_w.amount) || (before && *before > m_due))
        return;
    const QString typed = m_w.amount->text().trimmed();
    const auto a = Currency::parse(typed);
    // Zero and the full due both pass; a negative amount ends here without a message.
    if (!a || *a > m_due || *a < Currency())
        return;
    if (Msg::question(m_texts.question.arg(SettlementText(m_due), typed, SettlementText(m_due - *a))) !=
        Msg::Button::Yes)
        return;
    m_amount = a;
    accept();
}

Tfrmzhifubufen::Tfrmzhifubufen(const QString &number, Currency due, Currency current, QWidget *parent)
    : PartSettlementDialog(parent, number, due, current,
                           {QStringLiteral("本次实付金额不得大于应付金额！"),
                            QStringLiteral("应付金额【%1】元，本次实付〖%2〗元，还有〖%3〗元未付，是否确认？")}),
      m_ui(std::make_unique<Ui::Tfrmzhifubufen>())
{
    m_ui->setupUi(this);
    // The braces fill Widgets by position, so this order must match its fields.
    setUp({m_ui->Lblid, m_ui->Lblyingfu, m_ui->Edtbenci, m_ui->Lblweifu, m_ui->BtnOk, m_ui->BtnExit});
}

Tfrmzhifubufen::~Tfrmzhifubufen() = default;

} // namespace zv::goods
