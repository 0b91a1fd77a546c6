#pragma once
#include "core/util/zvdata.h"

#include <QString>

// What the whole program shares while it runs: its one data module and the
// logged-in operator. Windows read both; the core library reads neither and is
// handed the connection and the operator instead. Everything else a window
// needs from its opener comes in through its constructor.
namespace zv
{

// The program's one data module, created at start-up after the single-instance check.
extern TDM *DM;

namespace share
{
// Set by login and by a change of operator.
extern QString CurrentOperator;
} // namespace share

} // namespace zv
