#pragma once
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// Setting one kind of a member's counters back to zero, for one member or
// for every member. Zeroing writes no recharge or consumption row; points
// leave a "减少积分" row in the points history for each member zeroed, so the
// history still adds up to the points.
namespace zv::members
{

enum class MemberCounter {
    Points,      // hyjf
    Balance,     // knye_cs: the balance of a stored-value card, the uses left of a count card
    Consumption, // ljxf and xfcs; ljxftoxj keeps counting toward the spend-to-cash offer
    Recharge,    // ljczje and czcs
};

// Reports the members zeroed so far out of all (zeroing every member).
using ZeroingProgress = std::function<void(qint64 done, qint64 total)>;

// Zeroes the counter of the member with card hykh, or of every member when
// hykh is empty (std::nullopt), the walk-in member included, whatever the
// card's kind, status or expiry. One transaction, one operation-log row for
// operator czy. Every member is zeroed in chunks, each chunk reported to
// progress. Returns the number of members zeroed. A card with no member is
// refused (UserError, nothing written); a failing statement throws DbError
// and leaves every member as it was.
qint64 ZeroMemberCounter(const QSqlDatabase &db, MemberCounter what, const std::optional<QString> &hykh,
                         const QString &czy, const ZeroingProgress &progress = {});

} // namespace zv::members
