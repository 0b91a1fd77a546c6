#pragma once
#include "gui/goods/cgrk.h"

#include <memory>

namespace zv::goods
{

namespace Ui
{
class Tfrmcgth;
}

// "采购退货": received goods sent back to a supplier, refunded all, part or
// none at once; a return refunded at once may name no supplier.
class Tfrmcgth : public PurchaseDocumentForm
{
    Q_OBJECT
public:
    explicit Tfrmcgth(QWidget *parent = nullptr);
    ~Tfrmcgth() override;

protected:
    void openPicker() override;
    void editLine(qint64 id) override;
    std::unique_ptr<PartSettlementDialog> settlementDialog(Currency due) override;
    std::optional<PurchaseRefusal> check() override;
    std::optional<PurchaseRefusal> save() override;
    bool refusePrintSupplier() override;
    void fillForm(ReportTemplate &form, Currency total, const Settlement &s) override;

private:
    const std::unique_ptr<Ui::Tfrmcgth> m_ui;
};

} // namespace zv::goods
