#pragma once
#include "gui/util/criteriasearch.h"

namespace zv::reports
{

// The journal's search: time, item, kind, amounts, operator or remark.
class Tfrmshouru_zhichu_info_search : public CriteriaSearchDialog
{
    Q_OBJECT
public:
    explicit Tfrmshouru_zhichu_info_search(QueryForm &owner, QWidget *parent = nullptr);

protected:
    // Items and kinds are matched whole in both modes; a comparison without an amount is refused.
    criteria::Search buildStatement(const criteria::SearchInput &input) override;
};

} // namespace zv::reports
