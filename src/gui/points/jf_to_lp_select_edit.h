#pragma once
#include "gui/points/jf_to_lp_select_add.h"

namespace zv::points
{

// "修改兑换商品信息": a new quantity for a picked gift of the picker or a
// pending line of the redemption window, within the stock left and the
// member's points; 确定 changes the line.
class Tfrmjf_to_lp_select_edit : public GiftLineDialog
{
    Q_OBJECT
public:
    // batch and memberPoints: the redemption window's batch mark and the member's points it shows.
    Tfrmjf_to_lp_select_edit(EditPendingGiftLine which, const GiftLineDraft &draft, const QString &batch,
                             Currency memberPoints, QWidget *parent = nullptr);

    EditPendingGiftLine which() const { return m_which; }
    void BtnokClick() override;

private:
    const EditPendingGiftLine m_which;
    const QString m_batch;
    const Currency m_memberPoints;
};

} // namespace zv::points
