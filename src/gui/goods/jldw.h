#pragma once
#include "gui/util/maintenancelistform.h"

namespace zv::goods
{

// "计量单位设置": the units that goods records offer; goods keep the unit as
// text, so renaming or deleting one leaves them as they are.
class Tfrmjldw : public MaintenanceListForm
{
    Q_OBJECT
public:
    explicit Tfrmjldw(QWidget *parent = nullptr);

protected:
    std::unique_ptr<QDialog> createEditDialog(EditMode mode) override;
    std::unique_ptr<QDialog> createSearchDialog() override;
};

} // namespace zv::goods
