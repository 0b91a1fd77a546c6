#pragma once
#include "gui/points/memberrecordsform.h"

namespace zv::points
{

// Whether the records window shows one member's rows (opened from the
// recharge form's history button) or every row (from the menu).
enum class RechargeHistoryOfMember { No, Yes };

// "会员充值记录查询": recharge and transfer rows with the member's name, card
// kind and level, newest first; read-only.
class Tfrmhychongzhi_info : public MemberRecordsForm
{
    Q_OBJECT
public:
    explicit Tfrmhychongzhi_info(RechargeHistoryOfMember history = RechargeHistoryOfMember::No,
                                 const QString &hykh = QString(), QWidget *parent = nullptr);

    RechargeHistoryOfMember history() const
    {
        return showsOneMember() ? RechargeHistoryOfMember::Yes : RechargeHistoryOfMember::No;
    }

protected:
    std::unique_ptr<QDialog> createSearchDialog() override;
};

} // namespace zv::points
