#pragma once
#include "util/schemapart.h"

namespace zv::goods
{

// The tables, indexes and first rows of this subsystem: goods and stock, units, suppliers, purchase receipts and
// returns, supplier accounts, categories, specifications, the picked-goods scratch lines.
const schema::Part &schemaPart();

} // namespace zv::goods
