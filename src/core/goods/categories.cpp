/*
 * Adds, renames, deletes and looks up the rows of splb, a category tree linked by pid. A change
 * that breaks a rule comes back as one of the refusal constants below, not as an exception. The
 * writing functions run their database checks and their write inside one Transaction and reach
 * commit() only when nothing was refused. The Check functions hold the rules a dialog can ask
 * about beforehand, and the writers call them again.
 */
#include "core/goods/categories.h"

#include "core/goods/goodsrecord.h"
#include "core/util/criteria.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "core/util/texts.h"

#include <optional>

namespace zv::goods
{
namespace
{

const CategoryRefusal NameMissing(QStringLiteral("请填写商品类别名称！"), texts::CaptionHint, RefusalIcon::Information,
                                  CategoryField::Name);
const CategoryRefusal DuplicateName(QStringLiteral("所填写的商品类别名称已经存在！请检查。"), texts::CaptionDuplicate,
                                    RefusalIcon::Error, CategoryField::Name);
const CategoryRefusal RootRename(QStringLiteral("【所有类别】为系统默认，不能被修改！"), texts::CaptionError,
                                 RefusalIcon::Error);
const CategoryRefusal RootDelete(QStringLiteral("【所有类别】为系统默认，不能被删除！"), texts::CaptionError,
                                 RefusalIcon::Error);
const CategoryRefusal HasChildren(QStringLiteral("所删除的商品类别下还有子类别，不能被删除！"), texts::CaptionError,
                                  RefusalIcon::Error);
// No caption, icon or field is given here, so these three take the defaults of Refusal.
const CategoryRefusal NothingToModify(QStringLiteral("没有要修改的商品类别数据！"));
const CategoryRefusal NothingToDelete(QStringLiteral("没有要删除的商品类别数据！"));
const CategoryRefusal ParentGone(QStringLiteral("所选的上级类别已经不存在！请检查。"));

// The root is known by its fixed name, not by its number or pid, and the comparison is exact.
bool isRoot(const QString &name)
{
    return name == texts::RootCategory;
}

// Names compare as the column does (regardless of case); the category being
// renamed does not count against itself.
bool nameTaken(const QSqlDatabase &db, const QString &name, qint64 except)
{
    return scalar(db, QStringLiteral("select count(*) from splb where lb_name=? and id<>?"), {name, except}).toInt() >
           0;
}

} // namespace

// The outer max() is the scalar form over three values and yields null if one of them is null, so
// an empty table is turned into 0 first. With tops of 12, 15 and 9 the result is 16; with three
// empty tables it is 1.
qint64 NextCategoryNumber(const QSqlDatabase &db)
{
    // Each max() is read from an index.
    const QVariant top = scalar(db, QStringLiteral("select max(coalesce((select max(id) from splb),0),"
                                                   "coalesce((select max(lbid) from kcxx),0),"
                                                   "coalesce((select max(lbid) from xfsp),0))"));
    return top.toLongLong() + 1;
}

OrRefusal<qint64, CategoryField> AddCategory(const QSqlDatabase &db, qint64 parentId, const QString &name,
                                             const QString &pyjm)
{
    // Cut before the tests, so that they judge the text that will be stored.
    const QString trimmed = CutToColumn(name.trimmed(), QStringLiteral("lb_name"));
    if (trimmed.isEmpty())
        return {NameMissing};
    Transaction t(db);
    if (nameTaken(db, trimmed, -1))
        return {DuplicateName};
    // An invalid result means no such row; inserting anyway would hang the new category below
    // nothing.
    if (!scalar(db, QStringLiteral("select id from splb where id=?"), {parentId}).isValid())
        return {ParentGone};
    // The number is computed here, so reading the maximum and inserting belong in the same
    // transaction.
    const qint64 id = NextCategoryNumber(db);
    runQuery(db, QStringLiteral("insert into splb (id, pid, lb_name, pyjm) values (?, ?, ?, ?)"),
             {id, parentId, trimmed, CutToColumn(pyjm.trimmed(), QStringLiteral("pyjm"))});
    t.commit();
    return {std::nullopt, id};
}

// The name expected is the category's present one, not the wished one.
std::optional<CategoryRefusal> CheckCategoryRename(const QString &name)
{
    if (isRoot(name))
        return RootRename;
    return std::nullopt;
}

std::optional<CategoryRefusal> RenameCategory(const QSqlDatabase &db, const QString &oldName, const QString &name,
                                              const QString &pyjm)
{
    if (auto refused = CheckCategoryRename(oldName))
        return refused;
    const QString trimmed = CutToColumn(name.trimmed(), QStringLiteral("lb_name"));
    if (trimmed.isEmpty())
        return NameMissing;
    Transaction t(db);
    const std::optional<qint64> id = CategoryIdOf(db, oldName);
    if (!id)
        return NothingToModify;
    // Changing "food" to "Food" counts as a change here, so the test runs; the excluded id then
    // lets it pass.
    if (trimmed != oldName && nameTaken(db, trimmed, *id))
        return DuplicateName;
    runQuery(db, QStringLiteral("update splb set lb_name=?, pyjm=? where id=?"),
             {trimmed, CutToColumn(pyjm.trimmed(), QStringLiteral("pyjm")), *id});
    t.commit();
    return std::nullopt;
}

std::optional<CategoryRefusal> CheckCategoryDeletion(const QSqlDatabase &db, const QString &name)
{
    if (isRoot(name))
        return RootDelete;
    const std::optional<qint64> id = CategoryIdOf(db, name);
    if (!id)
        return NothingToDelete;
    // Direct children are enough to count, as deeper ones hang below them. Without this rule their
    // pid would point to a deleted row.
    if (scalar(db, QStringLiteral("select count(*) from splb where pid=?"), {*id}).toInt() > 0)
        return HasChildren;
    return std::nullopt;
}

std::optional<CategoryRefusal> DeleteCategory(const QSqlDatabase &db, const QString &name)
{
    Transaction t(db);
    // Checked again inside the transaction, as a child may have been added since the question was
    // asked.
    if (auto refused = CheckCategoryDeletion(db, name))
        return refused;
    runQuery(db, QStringLiteral("delete from splb where lb_name=?"), {name});
    t.commit();
    return std::nullopt;
}

int CategoryCount(const QSqlDatabase &db)
{
    return scalar(db, QStringLiteral("select count(*) from splb")).toInt();
}

QString CategoryPinyin(const QSqlDatabase &db, const QString &name)
{
    return scalar(db, QStringLiteral("select pyjm from splb where lb_name=?"), {name}).toString();
}

// Unlike ResolveCategoryName, this may return the root.
QString FindCategoryName(const QSqlDatabase &db, const QString &typed)
{
    const QString pattern = criteria::containing(typed.trimmed());
    return scalar(db,
                  QStringLiteral("select lb_name from splb where pyjm like ? escape '\\' or lb_name like ? escape '\\' "
                                 "order by id limit 1"),
                  {pattern, pattern})
        .toString();
}

} // namespace zv::goods
