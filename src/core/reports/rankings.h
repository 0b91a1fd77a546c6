#pragma once
#include "core/util/criteria.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The five rankings of goods and members by a sum over stored rows. Each
// ranks descending by its sum and keeps every group tied with the last place
// asked for, so a list can hold more rows than places. Rows are summed with
// their signs as stored: returns lower a sum, transfers enter the recharge sums.
namespace zv::reports
{

enum class RankingKind {
    GoodsSold,        // xfsp by quantity
    MemberSpending,   // xfxx by amount (or uses of a count card)
    GoodsRedeemed,    // jifen by quantity
    MemberRedemption, // jifen by points
    MemberRecharge,   // chongzhi by amount
};

bool isGoodsRanking(RankingKind kind);

// What the filter dialog narrows a ranking to; the period is whole days.
struct RankingFilter {
    QDate from;
    QDate to;
    // Goods rankings: the number exactly, the name as a part of it.
    QString spid;
    QString spmc;
    // Member rankings: every box exactly.
    QString hykh;
    QString hyxm;
    QString hyklx;
    QString hykjb;
};

// Places of the filter dialog's ranking.
inline constexpr int FilterPlaces = 10;

// The first places of all stored rows (places at least 1), read from the
// sums kept per goods, gift and member.
criteria::SqlText RankingStatement(RankingKind kind, int places);
// The same places summed from every stored row: what the kept sums must give.
criteria::SqlText RankingLinesStatement(RankingKind kind, int places);
// The first FilterPlaces places of the rows of the filter's days that meet it.
criteria::SqlText RankingFilterStatement(RankingKind kind, const RankingFilter &filter);

// The places typed in the rank count box: a whole number of at least 1.
// Empty text gives RankCountEmpty, a value of 0 RankCountZero, any other
// text that is no whole number RankCountInvalid.
enum class RankCountCheck { Ok, Empty, Zero, Invalid };
struct RankCount {
    RankCountCheck check = RankCountCheck::Invalid;
    int places = 0;
};
RankCount ParseRankCount(const QString &typed);

inline const QString RankCountEmpty = QStringLiteral("请输入要排行的值！");
inline const QString RankCountZero = QStringLiteral("输入的排行数值不能为0！");

} // namespace zv::reports
