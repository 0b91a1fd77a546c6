#pragma once
#include "core/points/gifts.h"
#include "gui/util/form.h"
#include "gui/util/maintenancelistform.h"

#include <memory>

namespace zv::points
{

namespace Ui
{
class Tfrmlpset_add;
}

// "新增兑换商品信息" / "修改兑换商品信息": one gift of the catalogue. Adding stays
// open, emptied, for the next gift; a saved change closes the dialog.
class Tfrmlpset_add : public TForm
{
    Q_OBJECT
public:
    // current: the list's current gift when modifying.
    Tfrmlpset_add(EditMode mode, const Gift &current = {}, QWidget *parent = nullptr);
    ~Tfrmlpset_add() override;

    void FormShow() override;
    void BtnSaveClick();

Q_SIGNALS:
    void giftAdded(qint64 id);
    void giftModified(qint64 id);

private:
    GiftInput input() const;
    void clearBoxes();
    void focusField(GiftField field);

    const std::unique_ptr<Ui::Tfrmlpset_add> m_ui;
    const EditMode m_mode;
    const Gift m_current;
};

} // namespace zv::points
