#pragma once
#include "core/goods/scratchpick.h"
#include "gui/goods/purchaselineboxes.h"
#include "gui/util/form.h"

#include <memory>

namespace zv::goods
{

namespace Ui
{
class Tfrmthsp_select_add;
}

// "填写退货商品信息": a goods item chosen in the return picker becomes a picked
// line. line holds the goods texts and the preset values (the average cost as
// price, quantity 1, discount 1); returnable is the quantity the line may
// hold (ReturnableQuantity), possibly 0 or less, which refuses every quantity.
class Tfrmthsp_select_add : public TForm
{
    Q_OBJECT
public:
    Tfrmthsp_select_add(const PurchaseLine &line, qint64 returnable, QWidget *parent = nullptr);
    ~Tfrmthsp_select_add() override;

    // Whether OK appended the line, its templssp.ID and its values.
    bool written() const { return m_written; }
    qint64 lineId() const { return m_line.id; }
    const LineValues &values() const { return m_line.values; }

    void FormShow() override;
    void BtnokClick();
    void BitBtn1Click();

private:
    const std::unique_ptr<Ui::Tfrmthsp_select_add> m_ui;
    PurchaseLine m_line;
    qint64 m_returnable;
    PurchaseLineBoxes m_boxes;
    bool m_written = false;
};

} // namespace zv::goods
