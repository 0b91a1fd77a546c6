#pragma once
#include "core/util/schemapart.h"

namespace zv::points
{

// The tables, indexes and first rows of this subsystem: offers, points standards, recharges, gift goods, redemption
// lines.
const schema::Part &schemaPart();

} // namespace zv::points
