/*
 * Corrects the cost price of one goods item. The constructor shows the values given by the caller,
 * and BtnokClick checks the new cost, asks for confirmation and passes it to CorrectCost. Input
 * errors, a declined question, a refusal or an exception leave the dialog open; success emits
 * costChanged, reports and accepts.
 */
#include "gui/goods/kctj_cbj.h"

#include "core/goods/stock.h"
#include "core/util/texts.h"
#include "gui/util/gridlistform.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"

#include "ui_kctj_cbj.h"

namespace zv::goods
{

Tfrmkctj_cbj::Tfrmkctj_cbj(const QString &spid, const QString &sptm, const QString &spmc, const QString &spgg,
                           const QString &dw, Currency cbj, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmkctj_cbj>())
{
    m_ui->setupUi(this);
    m_ui->Lblspid->setText(spid);
    m_ui->Lblbarcode->setText(sptm);
    m_ui->Lblspmc->setText(spmc);
    m_ui->Lblspgg->setText(spgg);
    m_ui->Lbldw->setText(dw);
    // Shown with two decimals, and this same text is quoted as the old cost in the confirmation
    // question.
    m_ui->Lblcbj->setText(cbj.toFixed2());
    AttachInput(m_ui->EdtCbj, BoxKind::Amount);
    EnterMovesFocus(m_ui->EdtCbj, m_ui->Btnok);
    connect(m_ui->Btnok, &QPushButton::clicked, this, &Tfrmkctj_cbj::BtnokClick);
    connect(m_ui->Btnclose, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmkctj_cbj::~Tfrmkctj_cbj() = default;

void Tfrmkctj_cbj::BtnokClick()
{
    const QString typed = m_ui->EdtCbj->text().trimmed();
    if (typed.isEmpty()) {
        Msg::information(QStringLiteral("请填写新成本价！"));
        m_ui->EdtCbj->setFocus();
        return;
    }
    const std::optional<Currency> cost = Currency::parse(typed);
    // Zero is accepted as a cost; negative values and text that is not money are turned down.
    if (!cost || *cost < Currency()) {
        Msg::error(texts::NotMoney);
        m_ui->EdtCbj->setFocus();
        return;
    }
    if (Msg::question(QStringLiteral("确实要该商品将成本价由原来的【%1】元调整为现在的【%2】吗？")
                          .arg(m_ui->Lblcbj->text(), typed)) != Msg::Button::Yes)
        return;
    try {
        std::optional<Refusal<>> refused;
        withBusyCursor([&] {
            // The goods number is read back from its label, so that label must keep exactly the
            // text the constructor gave it.
            refused = CorrectCost(DM->ADOC1(), {m_ui->Lblspid->text(), *cost, typed}, share::CurrentOperator);
        });
        if (refused) {
            ShowRefusal(*refused);
            return;
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // Emitted after CorrectCost has returned without a refusal, and before the message, so a
    // directly connected list is already reloaded when the user reads it.
    Q_EMIT costChanged();
    Msg::information(QStringLiteral("成本价调整成功！"));
    accept();
}

} // namespace zv::goods
