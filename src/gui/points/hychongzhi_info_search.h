#pragma once
#include "gui/util/criteriasearch.h"

namespace zv::points
{

class Tfrmhychongzhi_info;

// "查找" of the recharge records: one criterion over every member's rows.
class Tfrmhychongzhi_info_search : public CriteriaSearchDialog
{
    Q_OBJECT
public:
    explicit Tfrmhychongzhi_info_search(Tfrmhychongzhi_info &owner, QWidget *parent = nullptr);

protected:
    criteria::Search buildStatement(const criteria::SearchInput &input) override;
};

} // namespace zv::points
