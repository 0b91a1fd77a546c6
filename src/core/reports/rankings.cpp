#include "core/reports/rankings.h"

#include "core/util/clock.h"
#include "core/util/sql.h"

#include <algorithm>
#include <utility>

namespace zv::reports
{
namespace
{

// One ranking: its grouped select, the ranked sum and where its rows come from.
struct Shape {
    QString columns; // the result columns, sums included
    QString from;    // tables and joins
    QString saved;   // condition every counted row meets; empty: none
    QString groupBy;
    QString rankedSum;
    QString periodColumn;
    QString cardColumn; // member rankings: the card number of the ranked table
};

// Member rows join their member by card number with a left join: a card
// changed since keeps its rows under the stored number, with empty member columns.
Shape shapeOf(RankingKind kind)
{
    switch (kind) {
    case RankingKind::GoodsSold:
        return {QStringLiteral("xfsp.spid, xfsp.spmc, coalesce(splb.lb_name, '') as lb_name, sum(xfsp.sl) as sl, "
                               "sum(xfsp.hjje) as zje"),
                QStringLiteral("xfsp left join splb on xfsp.lbid=splb.id"),
                QString(),
                QStringLiteral("xfsp.spid, xfsp.spmc, splb.lb_name"),
                QStringLiteral("sum(xfsp.sl)"),
                QStringLiteral("xfsp.xfrq"),
                QString()};
    case RankingKind::MemberSpending:
        return {QStringLiteral("xfxx.hykh, hyxx.hyxm, hyxx.hyklx, hyxx.hykjb, sum(xfxx.xfje) as xfzje, "
                               "sum(xfxx.xj) as xjzje, sum(xfxx.czk) as czkzje"),
                QStringLiteral("xfxx left join hyxx on xfxx.hykh=hyxx.hykh"),
                QString(),
                QStringLiteral("xfxx.hykh, hyxx.hyxm, hyxx.hyklx, hyxx.hykjb"),
                QStringLiteral("sum(xfxx.xfje)"),
                QStringLiteral("xfxx.xfrq"),
                QStringLiteral("xfxx.hykh")};
    case RankingKind::GoodsRedeemed:
        // Lines of a redemption never completed have no jfid: they count nowhere.
        return {QStringLiteral("jifen.spid, jifen.spmc, sum(jifen.sl) as sl, sum(jifen.zjf) as dhzjf"),
                QStringLiteral("jifen"),
                QStringLiteral("coalesce(jifen.jfid, '')<>''"),
                QStringLiteral("jifen.spid, jifen.spmc"),
                QStringLiteral("sum(jifen.sl)"),
                QStringLiteral("jifen.jfid"),
                QString()};
    case RankingKind::MemberRedemption:
        return {QStringLiteral("jifen.hykh, hyxx.hyxm, hyxx.hyklx, hyxx.hykjb, sum(jifen.sl) as sl, "
                               "sum(jifen.zjf) as dhzjf"),
                QStringLiteral("jifen left join hyxx on jifen.hykh=hyxx.hykh"),
                QStringLiteral("coalesce(jifen.jfid, '')<>''"),
                QStringLiteral("jifen.hykh, hyxx.hyxm, hyxx.hyklx, hyxx.hykjb"),
                QStringLiteral("sum(jifen.zjf)"),
                QStringLiteral("jifen.jfid"),
                QStringLiteral("jifen.hykh")};
    case RankingKind::MemberRecharge:
        return {QStringLiteral("chongzhi.hykh, hyxx.hyxm, hyxx.hyklx, hyxx.hykjb, sum(chongzhi.czje) as czzje, "
                               "sum(chongzhi.yhje) as yhzje"),
                QStringLiteral("chongzhi left join hyxx on chongzhi.hykh=hyxx.hykh"),
                QString(),
                QStringLiteral("chongzhi.hykh, hyxx.hyxm, hyxx.hyklx, hyxx.hykjb"),
                QStringLiteral("sum(chongzhi.czje)"),
                QStringLiteral("chongzhi.czid"),
                QStringLiteral("chongzhi.hykh")};
    }
    return {};
}

// rank() gives groups of equal sums one place, so "place <= N" keeps every
// group tied with the Nth, as a top-N selection should. The sums sort
// descending with groups of no sum last; the order among equals is the groups'.
criteria::SqlText ranked(const Shape &s, const QStringList &conditions, const QVariantList &binds, int places)
{
    QString sql = QStringLiteral("select * from (select ") + s.columns + QStringLiteral(", rank() over (order by ") +
                  s.rankedSum + QStringLiteral(" desc nulls last) as place from ") + s.from;
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    sql += QStringLiteral(" group by ") + s.groupBy + QStringLiteral(") where place<=? order by place, ") +
           s.groupBy.section(QLatin1Char(','), 0, 0).section(QLatin1Char('.'), 1).trimmed();
    QVariantList all = binds;
    all << places;
    return {sql, all};
}

} // namespace

bool isGoodsRanking(RankingKind kind)
{
    return kind == RankingKind::GoodsSold || kind == RankingKind::GoodsRedeemed;
}

criteria::SqlText RankingLinesStatement(RankingKind kind, int places)
{
    const Shape s = shapeOf(kind);
    QStringList conditions;
    if (!s.saved.isEmpty())
        conditions << s.saved;
    return ranked(s, conditions, {}, std::max(places, 1));
}

criteria::SqlText RankingStatement(RankingKind kind, int places)
{
    places = std::max(places, 1);
    if (kind == RankingKind::GoodsSold) {
        // Kept per goods and category number; the lines' statement groups by
        // the category's name, so the rows of numbers no category has any
        // more (or never had) group together. Every other row is a group of
        // its own, and only those down to the Nth place's value among them
        // can place: they and the rows without a category are ranked.
        const QString sql = QStringLiteral(
            "select * from (select c.spid, c.spmc, coalesce(splb.lb_name, '') as lb_name, sum(c.sl) as sl, "
            "sum(c.hjje) as zje, rank() over (order by sum(c.sl) desc) as place from ("
            "select spid, spmc, lbid, sl, hjje from xfsp_hz where lbid in (select id from splb) and "
            "sl>=coalesce((select sl from xfsp_hz where lbid in (select id from splb) order by sl desc limit 1 "
            "offset ?), -9223372036854775807) "
            "union all select spid, spmc, lbid, sl, hjje from xfsp_hz where lbid not in (select id from splb)) c "
            "left join splb on c.lbid=splb.id group by c.spid, c.spmc, splb.lb_name) where place<=? "
            "order by place, spid");
        return {sql, {places - 1, places}};
    }
    // One kept row per group: walk the index on the sum down to the Nth
    // place's value and rank the rows from there up.
    QString table, sum, columns, member;
    switch (kind) {
    case RankingKind::MemberSpending:
        table = QStringLiteral("xfxx_hz");
        sum = QStringLiteral("coalesce(xfxx_hz.xfje, -9223372036854775807)");
        columns = QStringLiteral("xfxx_hz.xfje as xfzje, xfxx_hz.xj as xjzje, xfxx_hz.czk as czkzje");
        break;
    case RankingKind::GoodsRedeemed:
        table = QStringLiteral("jifen_sphz");
        sum = QStringLiteral("jifen_sphz.sl");
        columns = QStringLiteral("jifen_sphz.spid, jifen_sphz.spmc, jifen_sphz.sl, jifen_sphz.zjf as dhzjf");
        break;
    case RankingKind::MemberRedemption:
        table = QStringLiteral("jifen_hyhz");
        sum = QStringLiteral("jifen_hyhz.zjf");
        columns = QStringLiteral("jifen_hyhz.sl, jifen_hyhz.zjf as dhzjf");
        break;
    case RankingKind::MemberRecharge:
        table = QStringLiteral("chongzhi_hz");
        sum = QStringLiteral("chongzhi_hz.czje");
        columns = QStringLiteral("chongzhi_hz.czje as czzje, chongzhi_hz.yhje as yhzje");
        break;
    case RankingKind::GoodsSold:
        break;
    }
    const bool goods = isGoodsRanking(kind);
    QString select = goods ? columns : table + QStringLiteral(".hykh, hyxx.hyxm, hyxx.hyklx, hyxx.hykjb, ") + columns;
    QString from =
        goods ? table : table + QStringLiteral(" left join hyxx on ") + table + QStringLiteral(".hykh=hyxx.hykh");
    const QString first = goods ? QStringLiteral("spid") : QStringLiteral("hykh");
    // The sums are unique per group; below the Nth place's value (none: every row) nothing can place.
    const QString sql =
        QStringLiteral("select * from (select %1, rank() over (order by %2 desc) as place from %3 where %2>=coalesce("
                       "(select %2 from %4 order by %2 desc limit 1 offset ?), -9223372036854775807)) "
                       "where place<=? order by place, %5")
            .arg(select, sum, from, table, first);
    return {sql, {places - 1, places}};
}

criteria::SqlText RankingFilterStatement(RankingKind kind, const RankingFilter &f)
{
    const Shape s = shapeOf(kind);
    QStringList conditions;
    QVariantList binds;
    if (!s.saved.isEmpty())
        conditions << s.saved;
    conditions << s.periodColumn + QStringLiteral(" between ? and ?");
    binds << dateText(f.from) + QStringLiteral(" 00:00:00") << dateText(f.to) + QStringLiteral(" 23:59:59");
    const QString table = s.groupBy.section(QLatin1Char('.'), 0, 0);
    if (isGoodsRanking(kind)) {
        const QString spid = f.spid.trimmed();
        const QString spmc = f.spmc.trimmed();
        if (spid.isEmpty() && spmc.isEmpty())
            conditions << table + QStringLiteral(".spmc is not null");
        if (!spid.isEmpty()) {
            conditions << table + QStringLiteral(".spid=?");
            binds << spid;
        }
        if (!spmc.isEmpty()) {
            conditions << table + QStringLiteral(".spmc like ? escape '\\'");
            binds << criteria::containing(spmc);
        }
    } else {
        const QString hykh = f.hykh.trimmed();
        const QString hyxm = f.hyxm.trimmed();
        const QString hyklx = f.hyklx.trimmed();
        const QString hykjb = f.hykjb.trimmed();
        if (hykh.isEmpty() && hyxm.isEmpty() && hyklx.isEmpty() && hykjb.isEmpty())
            conditions << s.cardColumn + QStringLiteral(" is not null");
        const std::pair<QString, QString> exact[] = {{s.cardColumn, hykh},
                                                     {QStringLiteral("hyxx.hyxm"), hyxm},
                                                     {QStringLiteral("hyxx.hyklx"), hyklx},
                                                     {QStringLiteral("hyxx.hykjb"), hykjb}};
        for (const auto &[column, value] : exact) {
            if (value.isEmpty())
                continue;
            conditions << column + QStringLiteral("=?");
            binds << value;
        }
    }
    return ranked(s, conditions, binds, FilterPlaces);
}

RankCount ParseRankCount(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return {RankCountCheck::Empty, 0};
    for (const QChar c : t)
        if (c.unicode() < '0' || c.unicode() > '9')
            return {RankCountCheck::Invalid, 0};
    // Leading zeros are a number all the same ("00" is 0, "007" is 7).
    qsizetype first = 0;
    while (first < t.size() - 1 && t[first] == QLatin1Char('0'))
        ++first;
    const QString digits = t.mid(first);
    if (digits.size() > 9)
        return {RankCountCheck::Invalid, 0};
    const int n = digits.toInt();
    if (n == 0)
        return {RankCountCheck::Zero, 0};
    return {RankCountCheck::Ok, n};
}

} // namespace zv::reports
