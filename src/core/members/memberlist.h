#pragma once
#include "core/members/memberrecord.h"
#include "core/util/refusal.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <optional>

// The member lists (the member list window, the main window's member view,
// the member picker and the member query) all show rows of hyxx narrowed by
// one condition. The condition travels as text with ? marks and the values
// bound to them, so nothing a user typed or a tree node holds ever becomes
// part of a statement.
namespace zv::members
{

struct MemberListQuery {
    QString where; // condition on hyxx with ? marks; empty: every member
    QVariantList binds;
    // The condition finds the members through indexes (a text contained in an
    // indexed column, a range of expiry dates): a list reads its rows by their
    // keys alone, not by the condition again.
    bool rowsByKey = false;
    // The same members by a plain condition on each row, with the same binds:
    // for walking the table in key order instead. Empty: none.
    QString walkWhere;

    bool isAll() const { return where.isEmpty(); }
    // "select {columns} from hyxx" with the condition.
    QString select(const QString &columns = QStringLiteral("*")) const;
    bool operator==(const MemberListQuery &other) const = default;
};

// Every member.
MemberListQuery AllMembers();

// The condition "the text of the pattern bound to each ? is contained in one of
// these columns", for columns that have an index of their own: the indexes,
// a tenth of the table's pages, are read instead of the table, and the
// members then by key. The caller binds the pattern once per column and sets
// rowsByKey.
QString ContainedInIndexedColumns(const QStringList &columns);

// The form of a list's query to open on db. A condition common among the
// first members (one in twenty or more) fills a first page soonest by walking
// the table in key order; a rarer one by reading the indexes. Throws DbError.
MemberListQuery QuickestMemberQuery(const QSqlDatabase &db, const MemberListQuery &query);

// The quick search of the member view: the trimmed text contained in the card
// number, the pinyin initials or the name; an empty text lists every member.
MemberListQuery SearchMemberList(const QString &text);

// The member of a list row (any subset of hyxx's columns; absent ones stay empty).
MemberRecord MemberFromRecord(const QSqlRecord &record);

// Whether a member row is drawn in red: a status other than "可用", or a card
// that has expired by now (MemberCardExpired).
bool MemberRowDrawnRed(const QString &hyzt, const QString &dqrq, const QDateTime &now);
bool MemberRowDrawnRed(const QString &hyzt, const QString &dqrq);

// The commands of the member list window and the member view that act on the
// current row, each with its own notice for an empty list and its own
// refusals of the member.
enum class ListMemberCommand {
    Edit,
    Delete,
    RechargeFromList, // the member list window's "充值(&C)"
    RechargeFromView, // the member view's "会员充值(F8)"
    ReportLoss,
    CancelLoss,
    Status,
    CardChange,
    Redemption,
    Transfer,
    PointsLog,
    Account,
    ZeroPoints,
    ZeroBalance,
    ZeroConsumption,
    ZeroRecharge,
};

// A notice or refusal as the list shows it.
using ListNotice = Refusal<>;

// What a command shows when the list is closed or holds no row.
ListNotice EmptyListNotice(ListMemberCommand command);

// The refusals of the current member, in the command's order; nothing when
// the command may go on. `now` decides expiry.
std::optional<ListNotice> CheckListMember(ListMemberCommand command, const MemberRecord &member, const QDateTime &now);
std::optional<ListNotice> CheckListMember(ListMemberCommand command, const MemberRecord &member);

// The refusals that the lists and the member picker share: a recharge, a
// points redemption (`now` decides expiry) and the card kinds a transfer pays
// from (the lost and stopped refusals of a transfer are worded by the caller).
std::optional<ListNotice> RechargeRefusal(const MemberRecord &member);
std::optional<ListNotice> RedemptionRefusal(const MemberRecord &member, const QDateTime &now);
std::optional<ListNotice> TransferKindRefusal(const MemberRecord &member);

// The row a list shows for a member just saved by the editor; nothing when
// there is no member with that card number. Throws DbError.
std::optional<QSqlRecord> LoadMemberRow(const QSqlDatabase &db, const QString &hykh);

} // namespace zv::members
