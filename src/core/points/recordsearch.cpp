/*
 * Builds the search over record keys, handling the blank exact search itself and passing the rest
 * to criteria::buildSearch.
 */
#include "core/points/recordsearch.h"

namespace zv::points
{

criteria::Search MemberRecordSearch(const criteria::ListStatement &list, const criteria::SearchInput &input)
{
    const criteria::Criterion *c = input.criterion;
    // Blanks count as nothing typed, because the text is trimmed first.
    if (c && !input.fuzzy && (c->kind == criteria::Kind::Text || c->kind == criteria::Kind::Choice) &&
        input.text.trimmed().isEmpty())
        return {std::nullopt,
                criteria::compose(list, {QStringLiteral("coalesce(") + c->column + QStringLiteral(", '')=''"), {}})};
    return criteria::buildSearch(list, input);
}

} // namespace zv::points
