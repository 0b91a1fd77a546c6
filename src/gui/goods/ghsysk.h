/*
 * Adapts the shared settlement list to returns by supplying the dialogs for searching, refunding
 * and viewing a return's lines.
 */
#pragma once
#include "gui/goods/ghsyfk.h"

namespace zv::goods
{

// "供货商应退款——供货商应退还我公司的款项".
class Tfrmghsysk : public SettlementListForm
{
    Q_OBJECT
public:
    explicit Tfrmghsysk(QWidget *parent = nullptr);

protected:
    std::unique_ptr<QDialog> createSearchDialog() override;
    bool runSettlement(const QString &number) override;
    void runLines(const QString &number) override;
};

} // namespace zv::goods
