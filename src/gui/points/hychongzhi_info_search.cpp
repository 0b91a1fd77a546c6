/*
 * Offers the recharge criteria in a search dialog and turns the chosen one into a statement for
 * the owning records window.
 */
#include "gui/points/hychongzhi_info_search.h"

#include "core/points/rechargerecords.h"
#include "core/points/recordsearch.h"
#include "gui/points/hychongzhi_info.h"

namespace zv::points
{

Tfrmhychongzhi_info_search::Tfrmhychongzhi_info_search(Tfrmhychongzhi_info &owner, QWidget *parent)
    : CriteriaSearchDialog(owner, QStringLiteral("会员充值记录查询"), parent)
{
    setObjectName(QStringLiteral("frmhychongzhi_info_search"));
    setWindowTitle(QStringLiteral("查找"));
    for (const RecordCriterion &c : RechargeRecordCriteria())
        setFieldCriterion(c.field, c.criterion);
}

// The criterion is applied to the owner's own list statement, so a result has the same shape as
// the list.
criteria::Search Tfrmhychongzhi_info_search::buildStatement(const criteria::SearchInput &input)
{
    return MemberRecordSearch(owner().listStatement(), input);
}

} // namespace zv::points
