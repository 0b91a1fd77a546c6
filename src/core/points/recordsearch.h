#pragma once
#include "core/util/criteria.h"

namespace zv::points
{

// The search of the recharge and redemption records: one criterion over the
// list's keys. An exact search with nothing typed looks for the rows that
// hold no text there, unset or empty (pending redemption lines by their
// operator, say); otherwise as criteria::buildSearch.
criteria::Search MemberRecordSearch(const criteria::ListStatement &list, const criteria::SearchInput &input);

} // namespace zv::points
