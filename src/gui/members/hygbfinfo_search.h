#pragma once
#include "gui/util/criteriasearch.h"

namespace zv::members
{

// The card-fee list's search: time, amount, operator or remark.
class Tfrmhygbfinfo_search : public CriteriaSearchDialog
{
    Q_OBJECT
public:
    explicit Tfrmhygbfinfo_search(QueryForm &owner, QWidget *parent = nullptr);

protected:
    // A comparison without an amount is refused instead of matching everything.
    criteria::Search buildStatement(const criteria::SearchInput &input) override;
};

} // namespace zv::members
