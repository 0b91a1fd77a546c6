#pragma once
#include "util/queryform.h"

namespace zv::points
{

// Whether the records window shows one member's rows (opened from the
// recharge form's history button) or every row (from the menu).
enum class RechargeHistoryOfMember { No, Yes };

// "会员充值记录查询": recharge and transfer rows with the member's name, card
// kind and level, newest first; read-only.
class Tfrmhychongzhi_info : public QueryForm
{
    Q_OBJECT
public:
    explicit Tfrmhychongzhi_info(RechargeHistoryOfMember history = RechargeHistoryOfMember::No,
                                 const QString &hykh = QString(), QWidget *parent = nullptr);

    RechargeHistoryOfMember history() const { return m_history; }

    void FormShow() override;
    // Every row again, whatever the window was opened for.
    void TBtnRefreshClick() override;
    // Shows the rows of a statement of their keys (a search or the base list).
    void applySearch(const criteria::SqlText &keys) override;

protected:
    std::unique_ptr<QDialog> createSearchDialog() override;

private:
    RechargeHistoryOfMember m_history;
    QString m_hykh;
};

} // namespace zv::points
