#pragma once
#include <QSqlDatabase>
#include <QString>

// Deleting a member takes its history with it: the bills and their lines,
// recharges, redemption lines and points history booked under its card
// number. Reminders, card-fee income and the rows a transfer booked under the
// partner's card stay, and nothing is reversed (stock, the partner's balance
// and every total keep their values).
namespace zv::members
{

struct MemberDeletion {
    QString hyxm; // the name the member had
    // Set when the rows are gone but the photo file could not be removed: the
    // text to show; empty otherwise.
    QString photoProblem;
};

// Deletes the member with card hykh and its history in one transaction,
// logging "删除了会员〖{hyxm}〗资料" for operator czy; then removes the photo file
// under dataFolder. The file goes only after the commit, so a deletion that
// fails keeps the photo with the rows. The walk-in member is refused by its
// name whatever its card number; a card with no member is refused too (both
// UserError, nothing written). Throws DbError when a statement fails.
MemberDeletion DeleteMemberCascade(const QSqlDatabase &db, const QString &hykh, const QString &czy,
                                   const QString &dataFolder);

} // namespace zv::members
