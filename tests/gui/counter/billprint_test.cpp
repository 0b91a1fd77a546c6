#include "gui/counter/billprint.h"

#include <QTextDocument>
#include <gtest/gtest.h>

namespace billprint_test
{

using namespace zv;
using namespace zv::counter;

SavedBillLine line(const char *spid, const char *price, qint64 sl, const char *points)
{
    SavedBillLine l;
    l.spid = QString::fromLatin1(spid);
    l.spmc = QStringLiteral("商品") + l.spid;
    l.dj = *Currency::parse(QString::fromLatin1(price));
    l.zk = Currency::fromInt(1);
    l.zhdj = l.dj;
    l.sl = sl;
    l.hjje = l.dj * sl;
    l.sdjf = *Currency::parse(QString::fromLatin1(points));
    return l;
}

// A saved bill printed again through the sale's form shows its money with two
// decimals and its points with three, line by line and in the totals, as the
// form does at the sale.
TEST(SavedGoodsBill, TheFormShowsPointsWithThreeDecimals)
{
    const ReportTemplate form = SavedGoodsBillForm(
        {{QStringLiteral("Meo_xfdh"), QStringLiteral("XF202403150001")}},
        {line("0001", "6", 1, "0.6"), line("0002", "4.5", 2, "1.2"), line("0003", "1", 1, "-0.0005")});
    EXPECT_EQ(form.text(QStringLiteral("Meo_sumsdjf")), QStringLiteral("1.800"));
    EXPECT_EQ(form.text(QStringLiteral("Meo_sumhjje")), QStringLiteral("16.00"));
    EXPECT_EQ(form.text(QStringLiteral("Meo_sumsl")), QStringLiteral("4"));
    const QString shown = form.document()->toPlainText();
    for (const char *part : {"0.600", "1.200", "-0.001", "6.00", "4.50", "9.00"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(part))) << part << "\n" << shown.toStdString();
}

} // namespace billprint_test
