#pragma once
// Members and offers for the tests of stored value and points.
#include "core/util/currency.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QString>
#include <QStringList>

namespace zv::test
{

class PointsTest : public DbTest
{
protected:
    struct Member {
        QString hykh;
        QString hyxm;
        QString hyklx = QStringLiteral("储值卡");
        QString hyzt = QStringLiteral("可用");
        QString offer = QStringLiteral("不优惠");
        QString balance = QStringLiteral("0"); // knye_cs
        QString points = QStringLiteral("0");  // hyjf
        QString total = QStringLiteral("0");   // ljczje
        qint64 count = 0;                      // czcs
        QString dqrq;
        QString pyjm;
    };

    void addMember(const Member &m)
    {
        runQuery(
            db(),
            QStringLiteral("insert into hyxx (hykh, hyxm, pyjm, hyxb, hyzt, hyklx, hykjb, czjcyhms, knye_cs, hyjf, "
                           "ljczje, czcs, dqrq) values (?, ?, ?, '男', ?, ?, '无卡客户', ?, ?, ?, ?, ?, ?)"),
            {m.hykh, m.hyxm, m.pyjm, m.hyzt, m.hyklx, m.offer, money(m.balance), money(m.points), money(m.total),
             m.count, m.dqrq});
    }

    // An offer row as the dialog would store it: kind 0 takes yhl, kinds 1 and 2 ljxf and yhje_cs.
    void addOffer(const QString &name, int kind, const QString &yhl, const QString &ljxf, const QString &yhje_cs,
                  const QString &yhsm = QString())
    {
        static const QStringList kinds = {QStringLiteral("存款优惠"), QStringLiteral("消费金额转现金"),
                                          QStringLiteral("计次卡")};
        runQuery(
            db(),
            QStringLiteral("insert into czjcset (yhmc, yhzl, yhzl_type, yhsm, yhl, ljxf, yhje_cs) "
                           "values (?, ?, ?, ?, ?, ?, ?)"),
            {name, kinds.value(kind), kind, yhsm.isEmpty() ? name : yhsm, money(yhl), money(ljxf), money(yhje_cs)});
    }

    static QVariant money(const QString &text) { return Currency::parse(text)->toDb(); }

    // Every table a recharge writes, as text, to compare before and after.
    QStringList rechargeTables() const
    {
        QStringList all;
        for (const char *sql : {"select * from hyxx order by id", "select * from hyjfinfo order by id",
                                "select * from chongzhi order by ID", "select * from rzinfo order by id",
                                "select * from czjcset order by id"})
            all << QStringLiteral("--") << rowsOf(db(), QString::fromLatin1(sql));
        return all;
    }

    // A trigger that makes one write fail, as a full disk or a broken file would.
    void failOn(const QString &when)
    {
        execSql(db(), QStringLiteral("create temp trigger injected_failure %1 begin select raise(abort, "
                                     "'injected failure'); end")
                          .arg(when));
    }
    void stopFailing() { execSql(db(), QStringLiteral("drop trigger if exists temp.injected_failure")); }
};

} // namespace zv::test
