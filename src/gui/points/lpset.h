#pragma once
#include "gui/util/maintenancelistform.h"

namespace zv::points
{

// "兑换商品资料": the gift catalogue members redeem points for. Gifts are
// added, changed, deleted, searched, exported, printed and imported from a
// workbook here.
class Tfrmlpset : public MaintenanceListForm
{
    Q_OBJECT
public:
    explicit Tfrmlpset(QWidget *parent = nullptr);

    void FormShow() override;
    void TBtnexceltoaccessClick();
    void TBtnPrintClick();

protected:
    std::unique_ptr<QDialog> createEditDialog(EditMode mode) override;
    std::unique_ptr<QDialog> createSearchDialog() override;
};

} // namespace zv::points
