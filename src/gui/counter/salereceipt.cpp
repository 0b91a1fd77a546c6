/*
 * Turns a saved sale into a filled print template: it picks the form by the way of payment, sets
 * the named texts, and adds a row for each line with the sums below. The figures come from the
 * receipt handed in, and nothing is read from the database here.
 */
#include "gui/counter/salereceipt.h"

// The printed forms live in a resource of the window library.
static void initCounterReports()
{
    // Qt does not allow this macro inside a namespace, so it sits in a function outside
    // zv::counter.
    Q_INIT_RESOURCE(counter_reports);
}

namespace zv::counter
{

ReportTemplate SaleReceiptForm(const ConsumptionReceipt &receipt, const QString &gs_name)
{
    // Must come before the template is created, since the paths below point into that resource.
    initCounterReports();
    ReportTemplate form(receipt.payment == Payment::Direct
                            ? QStringLiteral(":/reports/counter/hyxf.html")
                            : QStringLiteral(":/reports/counter/hyxf_money_select.html"));
    for (const auto &[name, text] : ConsumptionTemplateTexts(receipt, gs_name))
        form.setText(name, text);
    // The time of building the form, so a receipt printed again later shows its own printing time.
    form.setText(QStringLiteral("Meo_PrintTime"), Clock::nowText());

    QList<QMap<QString, QString>> rows;
    // Summed from the amounts and not from the formatted texts. Lines of 2 units at 36.00 and 1
    // unit at 9.50 give 3 and 45.50.
    Currency total;
    Currency points;
    qint64 quantity = 0;
    for (const PendingLine &l : receipt.lines) {
        rows << QMap<QString, QString>{{QStringLiteral("spid"), l.spid},
                                       {QStringLiteral("spmc"), l.spmc},
                                       {QStringLiteral("dj"), l.dj.toFixed2()},
                                       {QStringLiteral("zk"), l.zk.toShortest()},
                                       {QStringLiteral("zhdj"), l.zhdj.toFixed2()},
                                       {QStringLiteral("sl"), QString::number(l.sl)},
                                       {QStringLiteral("hjje"), l.hjje.toFixed2()},
                                       {QStringLiteral("sdjf"), l.sdjf.toFixed3()}};
        total += l.hjje;
        points += l.sdjf;
        quantity += l.sl;
    }
    form.setLines(QStringLiteral("Band_lines"), rows);
    form.setText(QStringLiteral("Meo_sumsl"), QString::number(quantity));
    form.setText(QStringLiteral("Meo_sumhjje"), total.toFixed2());
    form.setText(QStringLiteral("Meo_sumsdjf"), points.toFixed3());
    return form;
}

} // namespace zv::counter
