#pragma once
#include "gui/goods/scratchpickerform.h"

namespace zv::goods
{

// "选择退货商品": picks received goods for the purchase return returnNo, each
// line limited to what can still be returned; on closing with "确定(&O)" (or
// Yes) the picked lines become pending lines of that return on this
// workstation (copiedLines()).
class Tfrmthsp_select : public ScratchPickerForm
{
    Q_OBJECT
public:
    explicit Tfrmthsp_select(const QString &returnNo, QWidget *parent = nullptr);
    ~Tfrmthsp_select() override;

    void CheckBox1Click();

protected:
    criteria::SqlText allStatement() override;
    criteria::SqlText searchStatement(const PickerCriteria &c) override;
    void chooseGoods() override;
    void editPickedLine(const PurchaseLine &line) override;
    void showAll() override;
};

} // namespace zv::goods
