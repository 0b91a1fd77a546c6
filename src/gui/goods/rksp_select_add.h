#pragma once
#include "core/goods/scratchpick.h"
#include "gui/goods/purchaselineboxes.h"
#include "gui/util/form.h"

#include <memory>

namespace zv::goods
{

namespace Ui
{
class Tfrmrksp_select_add;
}

// "添加入库商品" / "修改入库商品明细": price, quantity, discount, discounted
// price and total of one receipt line, with the goods item's stock figures
// and its purchase history at hand.
//
// line holds the goods texts and the five values to show. In
// ReceiptLineAddPicked its id is not used and OK appends a picked line; in
// ReceiptLineEditPicked line.id is the picked line's templssp.ID, in
// ReceiptLineEditSaved the pending line's rkinfo.id, and OK changes that row.
// The opener reads written(), lineId() and values() afterwards and reloads its list.
class Tfrmrksp_select_add : public TForm
{
    Q_OBJECT
public:
    Tfrmrksp_select_add(ReceiptLineMode mode, const PurchaseLine &line, QWidget *parent = nullptr);
    ~Tfrmrksp_select_add() override;

    ReceiptLineMode mode() const { return m_mode; }
    // Whether OK wrote the line, the row it wrote and the values it wrote.
    bool written() const { return m_written; }
    qint64 lineId() const { return m_line.id; }
    const LineValues &values() const { return m_line.values; }

    void FormShow() override;
    void BtnokClick();
    void BtnJhinfoClick();

private:
    const std::unique_ptr<Ui::Tfrmrksp_select_add> m_ui;
    ReceiptLineMode m_mode;
    PurchaseLine m_line;
    PurchaseLineBoxes m_boxes;
    bool m_written = false;
};

} // namespace zv::goods
