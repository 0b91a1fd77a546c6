/*
 * Reads and changes the group tree in table hyfz, and words the refusals shown when an action is
 * not allowed. The Check functions answer before a dialog or question opens. The functions that
 * write repeat the decisive checks inside their own transaction, because the rows may have changed
 * while the dialog was open. Refusals come back as values and are returned before the first write,
 * so a refused action changes nothing. Both the early and the late checks recognise the root by
 * its name, not by its key.
 */
#include "core/members/groups.h"

#include "core/util/criteria.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "core/util/texts.h"

namespace zv::members
{
namespace
{

const QString ErrorCaption = QStringLiteral("错误");

QVariant key(qint64 id)
{
    return QVariant::fromValue<qlonglong>(id);
}

std::optional<Group> readGroup(QSqlQuery &q)
{
    // Columns are read by position, so each select passed here must list id, fz_name, pyjm and pid
    // in that order. Rows after the first are ignored.
    if (!q.next())
        return std::nullopt;
    return Group{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong()};
}

GroupRefusal nothingSelected()
{
    return GroupRefusal(QStringLiteral("请先选择会员分组！"), texts::CaptionHint, RefusalIcon::Information);
}

GroupRefusal nothingToModify()
{
    return GroupRefusal(QStringLiteral("没有要修改的会员分组数据！"), texts::CaptionHint, RefusalIcon::Information);
}

GroupRefusal nothingToDelete()
{
    return GroupRefusal(QStringLiteral("没有要删除的会员分组数据！"), texts::CaptionHint, RefusalIcon::Information);
}

std::optional<GroupRefusal> checkName(const QSqlDatabase &db, const QString &name, std::optional<qint64> ownId)
{
    // The name must arrive trimmed and cut to the column, as AddGroup and RenameGroup do, or the
    // comparison would run on a text other than the one stored. Without an own id, as for a new
    // group, every row counts as a possible duplicate.
    if (name.isEmpty())
        return GroupRefusal(QStringLiteral("请填写会员分组名称！"), texts::CaptionHint, RefusalIcon::Information,
                            GroupField::Name);
    // Unique over the whole tree, not only among siblings; a group's own row
    // does not count, so a rename may keep the name or change its case.
    const QVariant used =
        ownId ? scalar(db, QStringLiteral("select count(*) from hyfz where fz_name=? and id<>?"), {name, key(*ownId)})
              : scalar(db, QStringLiteral("select count(*) from hyfz where fz_name=?"), {name});
    if (used.toLongLong() > 0)
        return GroupRefusal(QStringLiteral("所填写的会员分组名称已经存在！请检查。"), QStringLiteral("重复"),
                            RefusalIcon::Error, GroupField::Name);
    return std::nullopt;
}

std::optional<GroupRefusal> checkDeletable(const QSqlDatabase &db, const Group &group)
{
    // The root is tested before the child count, so a root that has groups below it is refused for
    // being the root.
    if (group.name == RootGroup)
        return GroupRefusal(QStringLiteral("【会员分组】为系统默认，不能被删除！"), ErrorCaption, RefusalIcon::Error);
    // Rows below it, shown in the tree or not: deleting it would cut them off.
    if (scalar(db, QStringLiteral("select count(*) from hyfz where pid=?"), {key(group.id)}).toLongLong() > 0)
        return GroupRefusal(QStringLiteral("所删除的会员分组下还有子分组，不能被删除！"), ErrorCaption,
                            RefusalIcon::Error);
    return std::nullopt;
}

} // namespace

std::optional<Group> LoadGroup(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery q = runQuery(db, QStringLiteral("select id, fz_name, pyjm, pid from hyfz where id=?"), {key(id)});
    return readGroup(q);
}

std::optional<Group> FindGroupByName(const QSqlDatabase &db, const QString &name)
{
    // Ordering by key makes the lowest one win should several rows match the name.
    QSqlQuery q =
        runQuery(db, QStringLiteral("select id, fz_name, pyjm, pid from hyfz where fz_name=? order by id"), {name});
    return readGroup(q);
}

qint64 GroupCount(const QSqlDatabase &db)
{
    return scalar(db, QStringLiteral("select count(*) from hyfz")).toLongLong();
}

qint64 NextGroupId(const QSqlDatabase &db)
{
    // max gives null on an empty table, which coalesce turns into 0. The key of a deleted group
    // comes back if it was the highest: with 1, 2 and 7 the next is 8, but once 7 is deleted it is
    // 3.
    return scalar(db, QStringLiteral("select coalesce(max(id), 0) from hyfz")).toLongLong() + 1;
}

std::optional<GroupRefusal> CheckGroupAddition(const std::optional<qint64> &parentId)
{
    if (!parentId)
        return nothingSelected();
    return std::nullopt;
}

std::optional<GroupRefusal> CheckGroupRename(const QSqlDatabase &db, const std::optional<qint64> &selectedId)
{
    // Tested before the selection, since an empty table leaves nothing to select and deserves the
    // message about missing data.
    if (GroupCount(db) == 0)
        return nothingToModify();
    if (!selectedId)
        return nothingSelected();
    const std::optional<Group> group = LoadGroup(db, *selectedId);
    // A selected key whose row has since gone gets the same answer as an empty table.
    if (!group)
        return nothingToModify();
    if (group->name == RootGroup)
        return GroupRefusal(QStringLiteral("【会员分组】为系统默认，不能被修改！"), ErrorCaption, RefusalIcon::Error);
    return std::nullopt;
}

std::optional<GroupRefusal> CheckGroupDeletion(const QSqlDatabase &db, const std::optional<qint64> &selectedId)
{
    if (GroupCount(db) == 0)
        return nothingToDelete();
    if (!selectedId)
        return nothingSelected();
    const std::optional<Group> group = LoadGroup(db, *selectedId);
    if (!group)
        return nothingToDelete();
    return checkDeletable(db, *group);
}

GroupSaveResult AddGroup(const QSqlDatabase &db, const QString &name, const QString &pyjm, qint64 parentId)
{
    // Cutting comes before the duplicate check: two long names that differ only beyond the
    // column's length would be stored as the same text, and so must collide here.
    const QString n = CutToColumn(name.trimmed(), QStringLiteral("fz_name"));
    Transaction t(db);
    if (auto refused = checkName(db, n, std::nullopt))
        return {refused, 0};
    // The parent may have been deleted since the dialog opened; without this test the new row
    // would point to a pid that no longer exists and hang outside the tree.
    if (!LoadGroup(db, parentId))
        return {GroupRefusal(QStringLiteral("上级分组已不存在，请重新选择！"), texts::CaptionHint,
                             RefusalIcon::Information),
                0};
    // Taken in the same transaction as the insert, because the key is computed here and not
    // assigned by the database.
    const qint64 id = NextGroupId(db);
    // A null QString binds as SQL null, so coalesce stores an empty text for missing initials.
    runQuery(db, QStringLiteral("insert into hyfz (id, fz_name, pyjm, pid) values (?, ?, coalesce(?, ''), ?)"),
             {key(id), n, CutToColumn(pyjm.trimmed(), QStringLiteral("pyjm")), key(parentId)});
    t.commit();
    return {std::nullopt, id};
}

GroupSaveResult RenameGroup(const QSqlDatabase &db, qint64 id, const QString &name, const QString &pyjm)
{
    const QString n = CutToColumn(name.trimmed(), QStringLiteral("fz_name"));
    Transaction t(db);
    const std::optional<Group> group = LoadGroup(db, id);
    if (!group)
        return {nothingToModify(), 0};
    if (group->name == RootGroup)
        return {GroupRefusal(QStringLiteral("【会员分组】为系统默认，不能被修改！"), ErrorCaption, RefusalIcon::Error),
                0};
    // Passing the id leaves the group's own row out of the count, so saving changed initials under
    // the same name is not a duplicate.
    if (auto refused = checkName(db, n, id))
        return {refused, 0};
    // pid is not among the columns set, so the group keeps its place in the tree and its children
    // stay below it.
    runQuery(db, QStringLiteral("update hyfz set fz_name=?, pyjm=coalesce(?, '') where id=?"),
             {n, CutToColumn(pyjm.trimmed(), QStringLiteral("pyjm")), key(id)});
    t.commit();
    return {std::nullopt, id};
}

std::optional<GroupRefusal> DeleteGroup(const QSqlDatabase &db, qint64 id)
{
    Transaction t(db);
    const std::optional<Group> group = LoadGroup(db, id);
    if (!group)
        return nothingToDelete();
    // Run on the row just loaded, so a child added since CheckGroupDeletion still stops the
    // deletion.
    if (auto refused = checkDeletable(db, *group))
        return refused;
    runQuery(db, QStringLiteral("delete from hyfz where id=?"), {key(id)});
    t.commit();
    return std::nullopt;
}

QString FindGroupName(const QSqlDatabase &db, const QString &text)
{
    // The same pattern is bound twice, once for the initials and once for the name. The escape
    // clause lets a backslash in the pattern mark a wildcard as a plain character.
    const QString pattern = criteria::containing(text.trimmed());
    const QVariant name = scalar(db,
                                 QStringLiteral("select fz_name from hyfz where pyjm like ? escape '\\' "
                                                "or fz_name like ? escape '\\' order by id"),
                                 {pattern, pattern});
    return name.isValid() ? name.toString() : QString();
}

} // namespace zv::members
