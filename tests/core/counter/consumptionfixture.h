/*
 * Stocks three goods and gives tests the steps of a sale in the order a counter takes them.
 * enter() puts lines on a bill, sale() collects what the form would submit, and save() passes that
 * to the operation under test. The balance is read while sale() runs, so a change to the member
 * between sale() and save() reaches the operation as an outdated shown balance.
 */
#pragma once
// A bill being entered for a member, saved through the counter's operation.
#include "core/counter/consumption.h"
#include "counterfixture.h"

#include <QList>
#include <QPair>

namespace zv::test
{

class ConsumptionTest : public CounterTest
{
protected:
    static inline const QString Bill = QStringLiteral("XF202403150001");

    void SetUp() override
    {
        CounterTest::SetUp();
        addGoods({.bh = QStringLiteral("00123"),
                  .spmc = QStringLiteral("牛奶"),
                  .sj = QStringLiteral("12.5"),
                  .stock = 20,
                  .lbid = 3});
        addGoods({.bh = QStringLiteral("6901234567890"),
                  .spmc = QStringLiteral("面包"),
                  .sj = QStringLiteral("1.5"),
                  .stock = 20});
        addGoods({.bh = QStringLiteral("T10"),
                  .spmc = QStringLiteral("十元货"),
                  .sj = QStringLiteral("10"),
                  .stock = 1000,
                  .lbid = 7});
    }

    // Lines of the bill as the pickers add them: (goods, quantity).
    void enter(const QList<QPair<QString, qint64>> &lines, const char *zk = "1", const char *standard = "10",
               const QString &number = Bill)
    {
        for (const auto &[spid, n] : lines) {
            const counter::AddLineResult r =
                counter::AddPickedLine(db(), key(number), spid, n, cur(zk), QString::fromUtf8(standard));
            // A fatal assertion leaves only enter(), so the calling test carries on with the lines
            // added before the refused one.
            ASSERT_TRUE(r.added()) << r.refusal->text.toStdString();
        }
    }

    // The form at F5: the balance read now, as the questions show it.
    counter::ConsumptionSale sale(const QString &hykh, counter::Payment payment, const char *paid,
                                  const char *standard = "10", const QString &number = Bill)
    {
        counter::ConsumptionSale s;
        s.xfid = number;
        s.hykh = hykh;
        s.payment = payment;
        s.paid = QString::fromUtf8(paid);
        s.standard = QString::fromUtf8(standard);
        s.balanceShown = counter::ReadSaleFigures(db(), key(number), hykh).balance;
        // Stays 1 whatever zk was given to enter(); a test of another discount sets this field
        // itself before save().
        s.discount = Currency::fromInt(1);
        return s;
    }
    counter::ConsumptionBill save(const counter::ConsumptionSale &s)
    {
        return counter::SaveConsumption(db(), s, operatorName(), Station);
    }

    // A money column as text, "-" for NULL.
    QString moneyText(const QVariant &v) const
    {
        return v.isNull() ? QStringLiteral("-") : Currency::fromDb(v).toShortest();
    }
    QString memberMoney(const QString &hykh, const char *column) const
    {
        // A placeholder can bind a value but not a column name, so the column is spliced into the
        // text and only hykh is bound.
        return moneyText(value(QStringLiteral("select %1 from hyxx where hykh=?").arg(QLatin1String(column)), {hykh}));
    }
};

} // namespace zv::test
