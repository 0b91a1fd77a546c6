#pragma once
#include "core/members/memberlist.h"
#include "core/members/membersearch.h"
#include "core/util/clock.h"
#include "core/util/permissions.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

// A small shop of members for the member lists, the tree and the picker:
// every card kind and status, an expired card, a member of a subgroup, one of
// a group that no longer exists, and names, levels and groups holding ', %, _.
namespace zv::test
{

class MemberListData : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // 会员分组 (1) > O'Neil组 (2) > 100%_组 (3); 会员分组 > 普通组 (4)
        group(2, 1, QStringLiteral("O'Neil组"));
        group(3, 2, QStringLiteral("100%_组"));
        group(4, 1, QStringLiteral("普通组"));
        for (const char *level : {"金卡", "银卡", "金卡%", "普通会员", "空级别"})
            runQuery(db(), QStringLiteral("insert into hyjb (hyjb) values (?)"), {QString::fromUtf8(level)});

        // The walk-in member 0000 comes with the database: 可用, 折扣卡, no sex, no group.
        member({"A001", "O'Neil", "ON", "男", "可用", "储值卡", "金卡", "O'Neil组", "存款优惠", "2099-12-31"},
               {125000, 1000000, 3, 500000, 2000000, 2});
        member({"A002", "100%_张", "100Z", "女", "挂失", "计次卡", "银卡", "100%_组", "计次卡模式", ""},
               {0, 250000, 1, 100000, 300000, 1});
        member({"A003", "张_三", "Z_S", "女", "停用", "折扣卡", "金卡", "会员分组", "", "2099-01-01"},
               {1005000, 1005000, 7, 0, 0, 0});
        // A group renamed or deleted after the member joined it: the member keeps the old name.
        member({"A004", "李四", "LS", "男", "可用", "储值卡", "金卡%", "旧分组", "消费金额转现金", "2020-01-01"},
               {20000, 30000, 1, 12345, 50000, 4});
        member({"A005", "王%五", "W%W", "", "可用", "计次卡", "普通会员", "", "不优惠", ""}, {0, 0, 0, 30000, 0, 0});
    }

    struct Texts {
        const char *hykh, *hyxm, *pyjm, *hyxb, *hyzt, *hyklx, *hykjb, *hyfz, *czjcyhms, *dqrq;
    };
    // hyjf, ljxf, xfcs, knye_cs, ljczje, czcs as stored (money in ten-thousandths).
    struct Numbers {
        qint64 hyjf, ljxf, xfcs, knye_cs, ljczje, czcs;
    };
    void member(const Texts &t, const Numbers &n)
    {
        runQuery(db(),
                 QStringLiteral("insert into hyxx (hykh, hyxm, pyjm, hyxb, hyzt, hyklx, hykjb, hyfz, czjcyhms, dqrq, "
                                "hyjf, ljxf, xfcs, knye_cs, ljczje, czcs) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                "?, ?, ?, ?)"),
                 {QString::fromUtf8(t.hykh), QString::fromUtf8(t.hyxm), QString::fromUtf8(t.pyjm),
                  QString::fromUtf8(t.hyxb), QString::fromUtf8(t.hyzt), QString::fromUtf8(t.hyklx),
                  QString::fromUtf8(t.hykjb), QString::fromUtf8(t.hyfz), QString::fromUtf8(t.czjcyhms),
                  QString::fromUtf8(t.dqrq), n.hyjf, n.ljxf, n.xfcs, n.knye_cs, n.ljczje, n.czcs});
    }
    void group(qint64 id, qint64 pid, const QString &name)
    {
        runQuery(db(), QStringLiteral("insert into hyfz (id, pid, fz_name, pyjm) values (?, ?, ?, '')"),
                 {id, pid, name});
    }

    // The card numbers a list statement selects, sorted.
    QStringList cardsOf(const members::MemberListQuery &query) const
    {
        QSqlQuery q = prepareQuery(db(), query.select(QStringLiteral("hykh")));
        for (const QVariant &v : query.binds)
            q.addBindValue(v);
        execQuery(q);
        QStringList cards;
        while (q.next())
            cards << q.value(0).toString();
        std::sort(cards.begin(), cards.end());
        return cards;
    }

    static QStringList cards(const char *spaceSeparated)
    {
        QStringList list = QString::fromUtf8(spaceSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        std::sort(list.begin(), list.end());
        return list;
    }
    static QStringList allCards() { return cards("0000 A001 A002 A003 A004 A005"); }
};

// The same members seen on 2024-03-10 at noon: A004's card has expired,
// every other card is still valid.
class MemberListAtNoon : public MemberListData
{
protected:
    // Logs in the clerk 收银员 holding every right (1) or none (0).
    void setAllRights(int value)
    {
        const QString clerk = QStringLiteral("收银员");
        if (!this->value(QStringLiteral("select count(*) from operator where czy=?"), {clerk}).toInt())
            runQuery(db(), QStringLiteral("insert into operator (czy, pass) values (?, '')"), {clerk});
        QStringList sets;
        for (const QString &column : permissionColumns())
            sets << column + QStringLiteral("=") + QString::number(value);
        runQuery(db(), QStringLiteral("update operator set %1 where czy=?").arg(sets.join(QLatin1Char(','))), {clerk});
        loginAs(clerk);
    }
    void SetUp() override
    {
        MemberListData::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 10), QTime(12, 0, 0)));
    }
    void TearDown() override
    {
        Clock::reset();
        MemberListData::TearDown();
    }
};

// The statement of an advanced search the test expects to pass its checks.
inline members::MemberListQuery built(const members::MemberSearchForm &form)
{
    return passed(members::BuildMemberSearch(form));
}

} // namespace zv::test
