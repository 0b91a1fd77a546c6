/*
 * Offers the redemption criteria in a search dialog and builds the statement that narrows the
 * owning window's list to the chosen criterion.
 */
#include "gui/points/jf_to_lp_search_search.h"

#include "core/points/recordsearch.h"
#include "core/points/redemptionrecords.h"
#include "gui/points/jf_to_lp_search.h"
#include "gui/util/inputrules.h"

#include <QLineEdit>

namespace zv::points
{

Tfrmjf_to_lp_search_search::Tfrmjf_to_lp_search_search(Tfrmjf_to_lp_search &owner, QWidget *parent)
    : CriteriaSearchDialog(owner, QStringLiteral("会员积分兑换礼品查询"), parent)
{
    setObjectName(QStringLiteral("frmjf_to_lp_search_search"));
    setWindowTitle(QStringLiteral("查询"));
    for (const criteria::Criterion &c : RedemptionRecordCriteria())
        addFixedCriterion(c);
    // The quantity and points criteria take whole numbers.
    IntegerKeyFilter(Edtvalue);
}

// Starts from the owner's list statement, so the found lines fit the columns already set in that
// window.
criteria::Search Tfrmjf_to_lp_search_search::buildStatement(const criteria::SearchInput &input)
{
    return MemberRecordSearch(owner().listStatement(), input);
}

} // namespace zv::points
