#pragma once
#include "gui/goods/ghsxx_add.h"
#include "gui/util/form.h"

#include <functional>
#include <memory>

namespace zv::goods
{

namespace Ui
{
class Tfrmaddghs;
}

// "新增供货商": adds suppliers from a document window. Leaving it with
// "退出(&X)" (or Esc) refills the opener's supplier list through
// refillSuppliers; closing it by its window button leaves that list alone.
class Tfrmaddghs : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmaddghs(std::function<void()> refillSuppliers = {}, QWidget *parent = nullptr);
    ~Tfrmaddghs() override;

    void FormShow() override;
    void BtnSaveClick();
    void BtnExitClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    const std::unique_ptr<Ui::Tfrmaddghs> m_ui;
    SupplierBoxes m_boxes;
    std::function<void()> m_refill;
};

} // namespace zv::goods
