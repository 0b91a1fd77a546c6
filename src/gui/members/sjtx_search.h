#pragma once
#include "gui/util/criteriasearch.h"

namespace zv::members
{

// "查找": the reminder list's search by card, contact state, kind, content,
// result or the time the reminders come due.
class Tfrmsjtx_search : public CriteriaSearchDialog
{
    Q_OBJECT
public:
    explicit Tfrmsjtx_search(QueryForm &owner, QWidget *parent = nullptr);

protected:
    criteria::Search buildStatement(const criteria::SearchInput &input) override;
};

} // namespace zv::members
