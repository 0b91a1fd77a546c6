#pragma once
#include "core/util/schemapart.h"

namespace zv::counter
{

// The tables, indexes and first rows of this subsystem: bills and their lines, the pending lines of a bill being
// entered.
const schema::Part &schemaPart();

} // namespace zv::counter
