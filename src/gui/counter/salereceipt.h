#pragma once
#include "core/counter/consumption.h"
#include "core/util/clock.h"
#include "gui/util/report.h"

namespace zv::counter
{

// The printed form "会员消费单" of a saved sale: the consumption form's, or
// the checkout dialog's variant of it when the sale went through the
// checkout. Its text objects as the save gave them, and one row per line.
ReportTemplate SaleReceiptForm(const ConsumptionReceipt &receipt, const QString &gs_name);

} // namespace zv::counter
