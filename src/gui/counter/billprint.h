#pragma once
#include "core/counter/billedit.h"
#include "gui/util/report.h"

#include <QList>
#include <QPair>

class QWidget;

namespace zv::counter
{

// The printed forms of a saved bill: the goods form "会员消费单" with the
// bill's lines, and the counter's count-card form, filled with the texts the
// core gives them.
ReportTemplate SavedGoodsBillForm(const QList<QPair<QString, QString>> &texts, const QList<SavedBillLine> &lines);
ReportTemplate SavedCountCardBillForm(const QList<QPair<QString, QString>> &texts);

// The counter's 打印小票 of the bill (empty xfid: none selected) for the
// member the panel shows: the text receipt goes to the port, a template is
// previewed. Never the drawer; writes nothing. Errors are shown.
void ReprintCounterBill(const QString &xfid, const CurrentMember &panel, QWidget *parent);

} // namespace zv::counter
