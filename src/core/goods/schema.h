#pragma once
#include "core/util/schemapart.h"

namespace zv::goods
{

// The tables, indexes and first rows of this subsystem: goods and stock, units, suppliers, purchase receipts and
// returns, supplier accounts, categories, sizes, the picked-goods pending lines.
const schema::Part &schemaPart();
// Version 1 to 2: the index of the sums per goods item of the purchase ledger.
void upgradeToVersion2(const QSqlDatabase &db);

} // namespace zv::goods
