#pragma once
#include "core/util/refusal.h"
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The member group tree (table hyfz): each group names its parent by id and
// has a name unique over the whole tree. Members hold a group by its name
// (hyxx.hyfz) and keep that name when the group is renamed or deleted.
namespace zv::members
{

// The delivered root group: never renamed, never deleted.
inline const QString RootGroup = QStringLiteral("会员分组");

enum class GroupField { None, Name };

// A refused action, as the window shows it.
using GroupRefusal = Refusal<GroupField>;

struct Group {
    qint64 id = 0;
    QString name;
    QString pyjm;
    qint64 pid = -1;
};

// Outcome of a save: the refusal, or the key of the group written.
struct GroupSaveResult {
    std::optional<GroupRefusal> refusal;
    qint64 id = 0;
    bool saved() const { return !refusal.has_value(); }
};

// Every function below throws DbError when the database refuses a statement.

std::optional<Group> LoadGroup(const QSqlDatabase &db, qint64 id);
std::optional<Group> FindGroupByName(const QSqlDatabase &db, const QString &name);
qint64 GroupCount(const QSqlDatabase &db);
// The key a new group gets: one above the highest key there is (1 in an
// empty table), even when lower keys are free after deletions.
qint64 NextGroupId(const QSqlDatabase &db);

// What stops a new group before its dialog opens: no group selected as its parent.
std::optional<GroupRefusal> CheckGroupAddition(const std::optional<qint64> &parentId);
// What stops a rename before its dialog opens, in order: an empty table,
// nothing selected, the root.
std::optional<GroupRefusal> CheckGroupRename(const QSqlDatabase &db, const std::optional<qint64> &selectedId);
// What stops a deletion before its question, in order: an empty table,
// nothing selected, the root, groups below it.
std::optional<GroupRefusal> CheckGroupDeletion(const QSqlDatabase &db, const std::optional<qint64> &selectedId);

// A new group under the parent, with the trimmed name and initials. Refused
// when the name is empty or already used anywhere in the tree (regardless of
// case), or when the parent is gone.
GroupSaveResult AddGroup(const QSqlDatabase &db, const QString &name, const QString &pyjm, qint64 parentId);
// Renames the group and sets its initials; the members keep the name they hold.
GroupSaveResult RenameGroup(const QSqlDatabase &db, qint64 id, const QString &name, const QString &pyjm);
// Deletes the group after checking again; the refusal, or nothing once deleted.
std::optional<GroupRefusal> DeleteGroup(const QSqlDatabase &db, qint64 id);

// The search of the group window: the name of the first group (by key)
// whose initials or name contain the trimmed text; empty when none does.
QString FindGroupName(const QSqlDatabase &db, const QString &text);

} // namespace zv::members
