/*
 * Supplies the 确定 step for changing an existing gift line, while the base dialog handles display,
 * points and closing. The line's identity, the batch and the member's points are fixed at
 * construction and go to SaveGiftLineEdit with the draft and the typed text.
 */
#include "gui/points/jf_to_lp_select_edit.h"

#include "gui/util/msgbox.h"
#include "gui/util/share.h"

namespace zv::points
{

Tfrmjf_to_lp_select_edit::Tfrmjf_to_lp_select_edit(EditPendingGiftLine which, const GiftLineDraft &draft,
                                                   const QString &batch, Currency memberPoints, QWidget *parent)
    : GiftLineDialog(draft, QStringLiteral("修改兑换商品信息"), parent), m_which(which), m_batch(batch),
      m_memberPoints(memberPoints)
{
    setObjectName(QStringLiteral("frmjf_to_lp_select_edit"));
}

void Tfrmjf_to_lp_select_edit::BtnokClick()
{
    if (!quantityAccepted())
        return;
    try {
        finish(SaveGiftLineEdit(DM->ADOC1(), m_which, m_draft, quantityText(), m_batch, m_memberPoints));
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

} // namespace zv::points
