#pragma once
#include "core/util/schemapart.h"

namespace zv::members
{

// The tables, indexes and first rows of this subsystem: member records and cards, points history, card levels, member
// groups, event reminders.
const schema::Part &schemaPart();

// The index of the cards' expiry date: a range of expiry dates in the member
// query finds its members through it. A new file gets it with the part's
// indexes; schema step 7 adds it to an older one.
QStringList ExpiryIndexStatements();

} // namespace zv::members
