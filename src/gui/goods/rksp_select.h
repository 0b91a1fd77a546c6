#pragma once
#include "gui/goods/scratchpickerform.h"

namespace zv::goods
{

// "选择入库商品": picks goods from the whole catalogue for the purchase receipt
// receiptNo; on closing with "确定(&O)" (or Yes) the picked lines become
// pending lines of that receipt on this workstation (copiedLines()).
class Tfrmrksp_select : public ScratchPickerForm
{
    Q_OBJECT
public:
    explicit Tfrmrksp_select(const QString &receiptNo, QWidget *parent = nullptr);
    ~Tfrmrksp_select() override;

    void CmbsplbExit();

protected:
    criteria::SqlText allStatement() override;
    criteria::SqlText searchStatement(const PickerCriteria &c) override;
    void chooseGoods() override;
    void editPickedLine(const PurchaseLine &line) override;
};

} // namespace zv::goods
