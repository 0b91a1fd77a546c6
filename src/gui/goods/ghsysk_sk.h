#pragma once
#include "gui/goods/ghsyfk_fk.h"

namespace zv::goods
{

namespace Ui
{
class Tfrmghsysk_sk;
}

// Where the refund dialog was opened from: the return manager or the refunds-due list.
enum class RefundFrom { ReturnManager, RefundsDue };

// "供货商给我公司退款": a refund received for one return on account.
class Tfrmghsysk_sk : public SettlementDialog
{
    Q_OBJECT
public:
    Tfrmghsysk_sk(RefundFrom origin, const QString &thid, QWidget *parent = nullptr);
    ~Tfrmghsysk_sk() override;
    RefundFrom origin() const { return m_origin; }

private:
    const std::unique_ptr<Ui::Tfrmghsysk_sk> m_ui;
    RefundFrom m_origin;
};

} // namespace zv::goods
