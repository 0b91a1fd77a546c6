#pragma once
#include "gui/util/maintenancelistform.h"

namespace zv::goods
{

// "商品规格名称设置": the size names that goods records offer; goods
// keep the size as text, so renaming or deleting a name leaves them
// as they are.
class Tfrmggmc : public MaintenanceListForm
{
    Q_OBJECT
public:
    explicit Tfrmggmc(QWidget *parent = nullptr);

protected:
    std::unique_ptr<QDialog> createEditDialog(EditMode mode) override;
    std::unique_ptr<QDialog> createSearchDialog() override;
};

} // namespace zv::goods
