/*
 * Builds a search dialog from a list of criteria and leaves the statement to a function the caller
 * passes in.
 */
#include "gui/reports/consumptionsearch.h"

namespace zv::reports
{

ConsumptionSearchDialog::ConsumptionSearchDialog(QueryForm &owner, const QString &groupCaption,
                                                 const QList<FieldCriterion> &criteria, Builder builder,
                                                 QWidget *parent)
    : CriteriaSearchDialog(owner, groupCaption, parent), m_builder(std::move(builder))
{
    // An empty field name marks a criterion tied to no column of the list; it is added as a fixed
    // one.
    for (const FieldCriterion &c : criteria) {
        if (c.field.isEmpty())
            addFixedCriterion(c.criterion);
        else
            setFieldCriterion(c.field, c.criterion);
    }
}

criteria::Search ConsumptionSearchDialog::buildStatement(const criteria::SearchInput &input)
{
    return m_builder(input);
}

} // namespace zv::reports
