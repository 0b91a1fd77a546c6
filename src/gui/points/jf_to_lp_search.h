#pragma once
#include "gui/points/memberrecordsform.h"

namespace zv::points
{

// Whether the records window shows one member's lines (opened from the
// redemption window's history button) or every member's (from the menu).
enum class RedemptionHistoryOfMember { No, Yes };

// "商品兑换查询": redemption lines with the member's name, newest first,
// pending lines of an open batch included; read-only.
class Tfrmjf_to_lp_search : public MemberRecordsForm
{
    Q_OBJECT
public:
    explicit Tfrmjf_to_lp_search(RedemptionHistoryOfMember history = RedemptionHistoryOfMember::No,
                                 const QString &hykh = QString(), QWidget *parent = nullptr);

    RedemptionHistoryOfMember history() const
    {
        return showsOneMember() ? RedemptionHistoryOfMember::Yes : RedemptionHistoryOfMember::No;
    }

protected:
    std::unique_ptr<QDialog> createSearchDialog() override;
};

} // namespace zv::points
