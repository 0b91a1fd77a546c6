/*
 * Builds the supplier refund dialog on PartSettlementDialog, supplying the two refund texts and
 * its own form's widgets; the amount checks live in the base.
 */
#include "gui/goods/tuikuanbufen.h"

#include "ui_tuikuanbufen.h"

namespace zv::goods
{

Tfrmtuikuanbufen::Tfrmtuikuanbufen(const QString &number, Currency due, Currency current, QWidget *parent)
    : PartSettlementDialog(parent, number, due, current,
                           {QStringLiteral("本次实退金额不得大于应退金额！"),
                            QStringLiteral("应退金额【%1】元，本次实退〖%2〗元，还有〖%3〗元未退，是否确认？")}),
      m_ui(std::make_unique<Ui::Tfrmtuikuanbufen>())
{
    m_ui->setupUi(this);
    // setUp stores and connects these pointers, so setupUi must have created the widgets first.
    setUp({m_ui->Lblid, m_ui->Lblyingtui, m_ui->Edtbenci, m_ui->Lblweitui, m_ui->BtnOk, m_ui->BtnExit});
}

Tfrmtuikuanbufen::~Tfrmtuikuanbufen() = default;

} // namespace zv::goods
