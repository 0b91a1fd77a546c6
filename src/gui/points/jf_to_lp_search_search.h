#pragma once
#include "gui/util/criteriasearch.h"

namespace zv::points
{

class Tfrmjf_to_lp_search;

// "查询" of the redemption records: one criterion over every member's lines.
class Tfrmjf_to_lp_search_search : public CriteriaSearchDialog
{
    Q_OBJECT
public:
    explicit Tfrmjf_to_lp_search_search(Tfrmjf_to_lp_search &owner, QWidget *parent = nullptr);

protected:
    criteria::Search buildStatement(const criteria::SearchInput &input) override;
};

} // namespace zv::points
