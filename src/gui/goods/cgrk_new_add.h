#pragma once
#include "core/goods/newgoods.h"
#include "gui/goods/purchaselineboxes.h"
#include "gui/util/form.h"

#include <memory>

namespace zv::goods
{

namespace Ui
{
class Tfrmcgrk_new_add;
}

// "添加商品明细": a goods item not yet in the catalogue, created together with
// its pending line in the receipt receiptNo (keyed with this workstation's
// name). A save closes the window; the opener then reloads its lines.
class Tfrmcgrk_new_add : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmcgrk_new_add(const QString &receiptNo, QWidget *parent = nullptr);
    ~Tfrmcgrk_new_add() override;

    // After a save: whether it saved, and the new goods number.
    bool saved() const { return m_saved.goodsId != 0; }
    QString savedGoodsNumber() const { return m_savedNumber; }

    void FormShow() override;
    void BitBtn1Click();
    void EdtspmcChange();
    void EdtlbExit();
    bool EdtjjExit();
    void BtnSaveClick();

private:
    const std::unique_ptr<Ui::Tfrmcgrk_new_add> m_ui;
    QString m_receiptNo;
    PurchaseLineBoxes m_boxes;
    SavedNewGoods m_saved;
    QString m_savedNumber;
};

} // namespace zv::goods
