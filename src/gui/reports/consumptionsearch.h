#pragma once
#include "core/reports/consumptionqueries.h"
#include "gui/util/criteriasearch.h"

#include <functional>

namespace zv::reports
{

// The search dialog of a consumption query: its criteria by field of the
// owner's list (or listed first), and the statement from the query's own rules.
class ConsumptionSearchDialog : public CriteriaSearchDialog
{
    Q_OBJECT
public:
    using Builder = std::function<criteria::Search(const criteria::SearchInput &)>;
    ConsumptionSearchDialog(QueryForm &owner, const QString &groupCaption, const QList<FieldCriterion> &criteria,
                            Builder builder, QWidget *parent = nullptr);

protected:
    criteria::Search buildStatement(const criteria::SearchInput &input) override;

private:
    Builder m_builder;
};

} // namespace zv::reports
