#pragma once
#include "core/util/schemapart.h"

namespace zv::reports
{

// The tables, indexes and first rows of this subsystem: income and expense items and entries.
const schema::Part &schemaPart();

} // namespace zv::reports
