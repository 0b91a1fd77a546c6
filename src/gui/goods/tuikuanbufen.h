#pragma once
#include "gui/goods/zhifubufen.h"

#include <memory>

namespace zv::goods
{

namespace Ui
{
class Tfrmtuikuanbufen;
}

// "采购退货--供货商部分退款": the amount the supplier refunds at once for the
// return number, of the refund due; current is the amount confirmed before.
class Tfrmtuikuanbufen : public PartSettlementDialog
{
    Q_OBJECT
public:
    Tfrmtuikuanbufen(const QString &number, Currency due, Currency current, QWidget *parent = nullptr);
    ~Tfrmtuikuanbufen() override;

private:
    const std::unique_ptr<Ui::Tfrmtuikuanbufen> m_ui;
};

} // namespace zv::goods
