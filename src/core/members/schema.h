#pragma once
#include "util/schemapart.h"

namespace zv::members
{

// The tables, indexes and first rows of this subsystem: member records and cards, points history, card levels, member
// groups, event reminders.
const schema::Part &schemaPart();

} // namespace zv::members
