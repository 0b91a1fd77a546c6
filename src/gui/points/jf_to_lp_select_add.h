#pragma once
#include "core/points/redemption.h"
#include "gui/util/form.h"

#include <memory>

namespace zv::points
{

namespace Ui
{
class Tfrmjf_to_lp_select_add;
}

// What the two gift line dialogs share: the gift, the stock left, the
// member's points left and the points of the line following the quantity.
class GiftLineDialog : public TForm
{
    Q_OBJECT
public:
    ~GiftLineDialog() override;

    const GiftLineDraft &draft() const { return m_draft; }
    // The line written by 确定 (0: none).
    qint64 lineId() const { return m_lineId; }
    bool written() const { return m_lineId != 0; }

    virtual void BtnokClick() = 0;

protected:
    GiftLineDialog(const GiftLineDraft &draft, const QString &caption, QWidget *parent);
    void FormShow() override;
    // Shows the outcome of 确定; closes once the line is written.
    void finish(const GiftLineResult &result);
    // Completes the quantity box when 确定 starts inside it; false when its text was refused.
    bool quantityAccepted();
    QString quantityText() const;

    const std::unique_ptr<Ui::Tfrmjf_to_lp_select_add> m_ui;
    const GiftLineDraft m_draft;

private:
    void EdtslChange();
    qint64 m_lineId = 0;
};

// "选择商品": the quantity of a gift chosen in the picker, within the stock
// left and the member's points left; 确定 adds it to the picked gifts.
class Tfrmjf_to_lp_select_add : public GiftLineDialog
{
    Q_OBJECT
public:
    explicit Tfrmjf_to_lp_select_add(const GiftLineDraft &draft, QWidget *parent = nullptr);
    void BtnokClick() override;
};

} // namespace zv::points
