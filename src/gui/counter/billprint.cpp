/*
 * Fills the counter's printed forms and reprints a saved bill. CounterForm starts a form from a
 * layout, sets the named texts and the print time; goodsBillForm builds on it with the goods lines
 * and their sums. The receipt of a fresh sale and the form of a saved goods bill both go through
 * goodsBillForm, so a change there shows in both. ReprintCounterBill asks the core which layout
 * the bill needs and previews the two template kinds.
 */
#include "gui/counter/billprint.h"

#include "core/util/clock.h"
#include "core/util/texts.h"
#include "gui/util/gridlistform.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

// The printed forms live in a resource of the window library.
static void initCounterReports()
{
    // The macro declares a function of the global namespace, so it has to be expanded outside
    // zv::counter; moved inside, it would not link.
    Q_INIT_RESOURCE(counter_reports);
}

namespace zv::counter
{

namespace
{

const QString GoodsBillLayout = QStringLiteral(":/reports/counter/hyxf.html");

// A sale and a saved bill print their lines alike: money with two decimals,
// points with three, and the totals under them.
ReportTemplate goodsBillForm(const QString &layout, const QList<QPair<QString, QString>> &texts,
                             const QList<PendingLine> &lines)
{
    ReportTemplate form = CounterForm(layout, texts);
    QList<QMap<QString, QString>> rows;
    // The sums add the values themselves, not the rounded text of the rows. With no lines the band
    // stays empty and the quantity prints as 0.
    Currency total;
    Currency points;
    qint64 quantity = 0;
    for (const PendingLine &l : lines) {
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

} // namespace

ReportTemplate CounterForm(const QString &layout, const QList<QPair<QString, QString>> &texts)
{
    initCounterReports();
    ReportTemplate form(layout);
    for (const auto &[name, text] : texts)
        form.setText(name, text);
    // The time is the moment the form is filled, so a reprint shows when it was reprinted, not
    // when the bill was saved.
    form.setText(QStringLiteral("Meo_PrintTime"), Clock::nowText());
    return form;
}

ReportTemplate SaleReceiptForm(const ConsumptionReceipt &receipt, const QString &gs_name)
{
    return goodsBillForm(receipt.payment == Payment::Direct
                             ? GoodsBillLayout
                             : QStringLiteral(":/reports/counter/hyxf_money_select.html"),
                         ConsumptionTemplateTexts(receipt, gs_name), receipt.lines);
}

ReportTemplate SavedGoodsBillForm(const QList<QPair<QString, QString>> &texts, const QList<SavedBillLine> &lines)
{
    // Hands the saved lines on as PendingLine, which works because both names stand for one type.
    // The layout is that of a direct sale, whichever way the bill was paid.
    return goodsBillForm(GoodsBillLayout, texts, lines);
}

ReportTemplate SavedCountCardBillForm(const QList<QPair<QString, QString>> &texts)
{
    return CounterForm(QStringLiteral(":/reports/counter/main_jck.html"), texts);
}

void ReprintCounterBill(const QString &xfid, const CurrentMember &panel, QWidget *parent)
{
    if (xfid.isEmpty()) {
        Msg::information(NothingToReprint, texts::CaptionRemind);
        return;
    }
    try {
        CounterReprint reprint;
        // The busy cursor covers the reading alone; the preview opens after the lambda has
        // returned, with the normal cursor back.
        withBusyCursor([&] { reprint = CounterReprintBill(DM->ADOC1(), xfid, panel); });
        switch (reprint.layout) {
        case ReprintLayout::GoodsTemplate:
            SavedGoodsBillForm(reprint.templateTexts, reprint.lines).preview(parent, QStringLiteral("会员消费单"));
            break;
        case ReprintLayout::CountCardTemplate:
            SavedCountCardBillForm(reprint.templateTexts).preview(parent, QStringLiteral("计次卡会员消费单"));
            break;
        case ReprintLayout::GoodsText:
        case ReprintLayout::CountCardText:
            // Printed by the core; a reprint never opens the drawer.
            break;
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

} // namespace zv::counter
