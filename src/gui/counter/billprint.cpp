#include "gui/counter/billprint.h"

#include "core/util/texts.h"
#include "core/util/clock.h"
#include "gui/util/gridlistform.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

// The printed forms live in a resource of the window library.
static void initSavedBillReports()
{
    Q_INIT_RESOURCE(counter_reports);
}

namespace zv::counter
{

ReportTemplate SavedGoodsBillForm(const QList<QPair<QString, QString>> &texts, const QList<SavedBillLine> &lines)
{
    initSavedBillReports();
    ReportTemplate form(QStringLiteral(":/reports/counter/hyxf.html"));
    for (const auto &[name, text] : texts)
        form.setText(name, text);
    form.setText(QStringLiteral("Meo_PrintTime"), Clock::nowText());
    QList<QMap<QString, QString>> rows;
    Currency total;
    Currency points;
    qint64 quantity = 0;
    for (const SavedBillLine &l : lines) {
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

ReportTemplate SavedCountCardBillForm(const QList<QPair<QString, QString>> &texts)
{
    initSavedBillReports();
    ReportTemplate form(QStringLiteral(":/reports/counter/main_jck.html"));
    for (const auto &[name, text] : texts)
        form.setText(name, text);
    form.setText(QStringLiteral("Meo_PrintTime"), Clock::nowText());
    return form;
}

void ReprintCounterBill(const QString &xfid, const CurrentMember &panel, QWidget *parent)
{
    if (xfid.isEmpty()) {
        Msg::information(NothingToReprint, texts::CaptionRemind);
        return;
    }
    try {
        CounterReprint reprint;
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
