/*
 * Writes one fixed trading day into a test database, so that statistics queries can be checked
 * against sums worked out by hand. bills(), recharges() and entries() hold the day as text.
 * addDay() writes the members and the second operator, then passes each row to the add() overload
 * for its struct, which turns amounts into stored values through money(). The lists are built anew
 * on each call and change nothing, so a test can work out its expectations from the same rows it
 * stored.
 */
#pragma once
// A hand-made trading day for the statistics tests: bills, recharges and
// other income and expense of two operators, with rows on both edges of the
// period and just outside it.
#include "core/util/currency.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QList>
#include <QString>

namespace zv::test
{

class StatsTest : public DbTest
{
protected:
    // Rows are built by position and the fields are all QString, so two swapped values still
    // compile. A new field belongs at the end with a default, as sdjf has, or the rows of bills()
    // shift.
    struct Bill {
        QString xfid;
        QString hykh;
        QString xfje; // amount, or number of uses of a count card
        QString xfrq;
        QString czy;
        QString xj;  // empty: unset
        QString czk; // empty: unset
        QString sdjf = QStringLiteral("0");
    };
    // czid is the moment as text and does not identify a row by itself: the two halves of the
    // transfer at 10:30:00 share it and differ in hykh.
    struct Recharge {
        QString czid;
        QString hykh;
        QString czje;
        QString yhje;
        QString czy;
        QString bz;
    };
    // An income row sets srje and leaves zcje unset, an expense row the other way round, and szlx
    // has to match.
    struct Entry {
        QString szid;
        QString szxm;
        QString szlx;
        QString srje; // empty: unset
        QString zcje; // empty: unset
        QString czy;
    };

    // Empty text gives an invalid QVariant, which is bound as NULL, while "0" is stored as a real
    // zero. The parse result is dereferenced unchecked, so any other text must be a valid amount.
    static QVariant money(const QString &text) { return text.isEmpty() ? QVariant() : Currency::parse(text)->toDb(); }
    // For expected values: unset text gives a default Currency instead of NULL, so callers need no
    // case for it.
    static Currency amount(const QString &text) { return text.isEmpty() ? Currency() : *Currency::parse(text); }

    // The card type defaults to stored value; a count card must be named, as addDay() does for
    // 2001.
    void addMember(const QString &hykh, const QString &hyxm, const QString &hyklx = QStringLiteral("储值卡"))
    {
        runQuery(db(),
                 QStringLiteral("insert into hyxx (hykh, hyxm, pyjm, hyxb, hyzt, hyklx, hykjb, czjcyhms) "
                                "values (?, ?, '', '男', '可用', ?, '普通卡', '')"),
                 {hykh, hyxm, hyklx});
    }
    void addOperator(const QString &czy)
    {
        runQuery(db(), QStringLiteral("insert into operator (czy, pass) values (?, '')"), {czy});
    }
    void add(const Bill &b)
    {
        // xfje and ysje get the same amount, so these rows cannot tell which of the two a query
        // reads. The uses of a count card pass through money() too: 2 uses are stored just as an
        // amount of 2 is.
        runQuery(
            db(),
            QStringLiteral("insert into xfxx (xfid, hykh, xfje, ysje, sdjf, xfrq, czy, bz, xj, czk) "
                           "values (?, ?, ?, ?, ?, ?, ?, '', ?, ?)"),
            {b.xfid, b.hykh, money(b.xfje), money(b.xfje), money(b.sdjf), b.xfrq, b.czy, money(b.xj), money(b.czk)});
    }
    void add(const Recharge &r)
    {
        // sjczje repeats czje. The transfer rows leave yhje empty, so it is stored as NULL there
        // and not as 0.
        runQuery(db(),
                 QStringLiteral("insert into chongzhi (czid, hykh, czje, yhje, sjczje, czy, bz) "
                                "values (?, ?, ?, ?, ?, ?, ?)"),
                 {r.czid, r.hykh, money(r.czje), money(r.yhje), money(r.czje), r.czy, r.bz});
    }
    void add(const Entry &e)
    {
        runQuery(
            db(),
            QStringLiteral("insert into szjl (szid, szxm, szlx, srje, zcje, czy, bz) values (?, ?, ?, ?, ?, ?, '')"),
            {e.szid, e.szxm, e.szlx, money(e.srje), money(e.zcje), e.czy});
    }
    // addDay() writes no goods lines, so a test that needs them calls this itself. The card is
    // fixed at 1001 and lbid at -1, and hjje also fills dj and zhdj whatever sl is.
    void addLine(const QString &xfid, const QString &xfrq, const QString &spid, const QString &spmc, qint64 sl,
                 const QString &hjje)
    {
        runQuery(db(),
                 QStringLiteral("insert into xfsp (xfid, xfrq, hykh, spid, spmc, lbid, dj, sl, zk, zhdj, hjje) "
                                "values (?, ?, '1001', ?, ?, -1, ?, ?, 10000, ?, ?)"),
                 {xfid, xfrq, spid, spmc, money(hjje), sl, money(hjje), money(hjje)});
    }

    static inline const QString Me = QStringLiteral("系统管理员");
    static inline const QString Other = QStringLiteral("收银员乙");

    // The day: 2024-03-10, the shift from 08:00:00 to 20:00:00.
    QList<Bill> bills() const
    {
        // For Me within the shift, xj adds up to 100.5 + 20.005 - 30 + 5 = 95.505 and czk to 80.25
        // + 39.995 - 10.5 + 0 = 109.745. The count-card row has both unset, so its 2 uses show up
        // only in a sum of xfje. Exclusive bounds would lose the first 100.5 and the last 5.
        return {
            {QStringLiteral("XF202403100001"), QStringLiteral("1001"), QStringLiteral("100.5"),
             QStringLiteral("2024-03-10 08:00:00"), Me, QStringLiteral("100.5"), QString()}, // cash, first second
            {QStringLiteral("XF202403100002"), QStringLiteral("1002"), QStringLiteral("80.25"),
             QStringLiteral("2024-03-10 09:00:00"), Me, QString(), QStringLiteral("80.25")}, // stored value
            {QStringLiteral("XF202403100003"), QStringLiteral("1001"), QStringLiteral("60"),
             QStringLiteral("2024-03-10 10:00:00"), Me, QStringLiteral("20.005"), QStringLiteral("39.995")}, // mixed
            {QStringLiteral("XF202403100004"), QStringLiteral("1001"), QStringLiteral("-30"),
             QStringLiteral("2024-03-10 11:00:00"), Me, QStringLiteral("-30"), QString()}, // cash return
            {QStringLiteral("XF202403100005"), QStringLiteral("1002"), QStringLiteral("-10.5"),
             QStringLiteral("2024-03-10 12:00:00"), Me, QString(), QStringLiteral("-10.5")}, // card return
            {QStringLiteral("XF202403100006"), QStringLiteral("2001"), QStringLiteral("2"),
             QStringLiteral("2024-03-10 13:00:00"), Me, QString(), QString()}, // count-card use
            {QStringLiteral("XF202403100007"), QStringLiteral("1001"), QStringLiteral("999"),
             QStringLiteral("2024-03-10 14:00:00"), Other, QStringLiteral("999"), QString()}, // another operator
            {QStringLiteral("XF202403100008"), QStringLiteral("7777"), QStringLiteral("5"),
             QStringLiteral("2024-03-10 20:00:00"), Me, QStringLiteral("5"),
             QStringLiteral("0")}, // changed card, last second
            {QStringLiteral("XF202403100009"), QStringLiteral("1001"), QStringLiteral("7777"),
             QStringLiteral("2024-03-10 20:00:01"), Me, QStringLiteral("7777"), QString()}, // a second late
            {QStringLiteral("XF202403100010"), QStringLiteral("1001"), QStringLiteral("8888"),
             QStringLiteral("2024-03-10 07:59:59"), Me, QStringLiteral("8888"), QString()}, // a second early
        };
    }
    QList<Recharge> recharges() const
    {
        // Me's czje within the shift is 100 + 300 - 50 + 50 + 20 = 420, of which 300 belongs to
        // count card 2001; the transfer cancels itself out.
        return {
            {QStringLiteral("2024-03-10 08:30:00"), QStringLiteral("1001"), QStringLiteral("100"), QStringLiteral("10"),
             Me, QStringLiteral("存款")},
            {QStringLiteral("2024-03-10 09:30:00"), QStringLiteral("2001"), QStringLiteral("300"), QStringLiteral("0"),
             Me, QStringLiteral("计次")},
            {QStringLiteral("2024-03-10 10:30:00"), QStringLiteral("1001"), QStringLiteral("-50"), QString(), Me,
             QStringLiteral("转出")},
            {QStringLiteral("2024-03-10 10:30:00"), QStringLiteral("1002"), QStringLiteral("50"), QString(), Me,
             QStringLiteral("转入")},
            {QStringLiteral("2024-03-10 10:45:00"), QStringLiteral("1002"), QStringLiteral("500"), QStringLiteral("0"),
             Other, QStringLiteral("存款")},
            {QStringLiteral("2024-03-10 19:00:00"), QStringLiteral("8888"), QStringLiteral("20"), QStringLiteral("0"),
             Me, QStringLiteral("换卡前")},
            {QStringLiteral("2024-03-10 20:00:01"), QStringLiteral("1001"), QStringLiteral("1000"), QStringLiteral("0"),
             Me, QStringLiteral("晚了")},
        };
    }
    QList<Entry> entries() const
    {
        // Me's income within the shift is 10 + 25.5 + 0 = 35.5 against an expense of 40.25. The
        // entry of 0 leaves the sum alone but still counts as a row.
        return {
            {QStringLiteral("2024-03-10 08:15:00"), QStringLiteral("会员卡工本费"), QStringLiteral("收入"),
             QStringLiteral("10"), QString(), Me},
            {QStringLiteral("2024-03-10 15:00:00"), QStringLiteral("杂项收入"), QStringLiteral("收入"),
             QStringLiteral("25.5"), QString(), Me},
            {QStringLiteral("2024-03-10 16:00:00"), QStringLiteral("水电费"), QStringLiteral("支出"), QString(),
             QStringLiteral("40.25"), Me},
            {QStringLiteral("2024-03-10 16:30:00"), QStringLiteral("杂项收入"), QStringLiteral("收入"),
             QStringLiteral("100"), QString(), Other},
            {QStringLiteral("2024-03-10 17:00:00"), QStringLiteral("会员卡工本费"), QStringLiteral("收入"),
             QStringLiteral("0"), QString(), Me},
            {QStringLiteral("2024-03-10 20:00:01"), QStringLiteral("杂项收入"), QStringLiteral("收入"),
             QStringLiteral("999"), QString(), Me},
        };
    }

    // Cards 7777 and 8888 get no hyxx row here, so an inner join with the members would lose the
    // bill of 5 and the recharge of 20.
    void addDay()
    {
        addMember(QStringLiteral("1001"), QStringLiteral("张三"));
        addMember(QStringLiteral("1002"), QStringLiteral("李四"));
        addMember(QStringLiteral("2001"), QStringLiteral("王五"), QStringLiteral("计次卡"));
        addOperator(Other);
        for (const Bill &b : bills())
            add(b);
        for (const Recharge &r : recharges())
            add(r);
        for (const Entry &e : entries())
            add(e);
    }
};

} // namespace zv::test
