#pragma once
#include "core/counter/billedit.h"
#include "core/counter/consumption.h"
#include "gui/util/report.h"

#include <QList>
#include <QPair>

class QWidget;

namespace zv::counter
{

// The counter's printed forms are filled here, each from the texts the core
// gives it and the time of printing; a goods form also takes the bill's lines.
ReportTemplate CounterForm(const QString &layout, const QList<QPair<QString, QString>> &texts);

// The goods form "会员消费单" of a sale just saved: the consumption form's, or
// the checkout dialog's variant of it when the sale went through the checkout.
ReportTemplate SaleReceiptForm(const ConsumptionReceipt &receipt, const QString &gs_name);

// The goods form "会员消费单" and the counter's count-card form of a saved bill.
ReportTemplate SavedGoodsBillForm(const QList<QPair<QString, QString>> &texts, const QList<SavedBillLine> &lines);
ReportTemplate SavedCountCardBillForm(const QList<QPair<QString, QString>> &texts);

// The counter's 打印小票 of the bill (empty xfid: none selected) for the
// member the panel shows: the text receipt goes to the port, a template is
// previewed. Never the drawer; writes nothing. Errors are shown.
void ReprintCounterBill(const QString &xfid, const CurrentMember &panel, QWidget *parent);

} // namespace zv::counter
