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

const QString NameMissingText = QStringLiteral("请填写商品类别名称！");
const QString DuplicateText = QStringLiteral("所填写的商品类别名称已经存在！请检查。");
const QString RootRenameText = QStringLiteral("【所有类别】为系统默认，不能被修改！");
const QString RootDeleteText = QStringLiteral("【所有类别】为系统默认，不能被删除！");
const QString HasChildrenText = QStringLiteral("所删除的商品类别下还有子类别，不能被删除！");
const QString NothingToModifyText = QStringLiteral("没有要修改的商品类别数据！");
const QString NothingToDeleteText = QStringLiteral("没有要删除的商品类别数据！");
const QString ParentGoneText = QStringLiteral("所选的上级类别已经不存在！请检查。");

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

qint64 NextCategoryNumber(const QSqlDatabase &db)
{
    // Each max() is read from an index.
    const QVariant top = scalar(db, QStringLiteral("select max(coalesce((select max(id) from splb),0),"
                                                   "coalesce((select max(lbid) from kcxx),0),"
                                                   "coalesce((select max(lbid) from xfsp),0))"));
    return top.toLongLong() + 1;
}

qint64 AddCategory(const QSqlDatabase &db, qint64 parentId, const QString &name, const QString &pyjm)
{
    const QString trimmed = CutToColumn(name.trimmed(), QStringLiteral("lb_name"));
    if (trimmed.isEmpty())
        throw CategoryError(CategoryRefusal::NameMissing, NameMissingText);
    Transaction t(db);
    if (nameTaken(db, trimmed, -1))
        throw CategoryError(CategoryRefusal::DuplicateName, DuplicateText);
    if (!scalar(db, QStringLiteral("select id from splb where id=?"), {parentId}).isValid())
        throw CategoryError(CategoryRefusal::NotFound, ParentGoneText);
    const qint64 id = NextCategoryNumber(db);
    runQuery(db, QStringLiteral("insert into splb (id, pid, lb_name, pyjm) values (?, ?, ?, ?)"),
             {id, parentId, trimmed, CutToColumn(pyjm.trimmed(), QStringLiteral("pyjm"))});
    t.commit();
    return id;
}

void CheckCategoryRename(const QString &name)
{
    if (isRoot(name))
        throw CategoryError(CategoryRefusal::RootCategory, RootRenameText);
}

void RenameCategory(const QSqlDatabase &db, const QString &oldName, const QString &name, const QString &pyjm)
{
    CheckCategoryRename(oldName);
    const QString trimmed = CutToColumn(name.trimmed(), QStringLiteral("lb_name"));
    if (trimmed.isEmpty())
        throw CategoryError(CategoryRefusal::NameMissing, NameMissingText);
    Transaction t(db);
    const std::optional<qint64> id = CategoryIdOf(db, oldName);
    if (!id)
        throw CategoryError(CategoryRefusal::NotFound, NothingToModifyText);
    if (trimmed != oldName && nameTaken(db, trimmed, *id))
        throw CategoryError(CategoryRefusal::DuplicateName, DuplicateText);
    runQuery(db, QStringLiteral("update splb set lb_name=?, pyjm=? where id=?"),
             {trimmed, CutToColumn(pyjm.trimmed(), QStringLiteral("pyjm")), *id});
    t.commit();
}

void CheckCategoryDeletion(const QSqlDatabase &db, const QString &name)
{
    if (isRoot(name))
        throw CategoryError(CategoryRefusal::RootCategory, RootDeleteText);
    const std::optional<qint64> id = CategoryIdOf(db, name);
    if (!id)
        throw CategoryError(CategoryRefusal::NotFound, NothingToDeleteText);
    if (scalar(db, QStringLiteral("select count(*) from splb where pid=?"), {*id}).toInt() > 0)
        throw CategoryError(CategoryRefusal::HasChildren, HasChildrenText);
}

void DeleteCategory(const QSqlDatabase &db, const QString &name)
{
    Transaction t(db);
    CheckCategoryDeletion(db, name);
    runQuery(db, QStringLiteral("delete from splb where lb_name=?"), {name});
    t.commit();
}

int CategoryCount(const QSqlDatabase &db)
{
    return scalar(db, QStringLiteral("select count(*) from splb")).toInt();
}

QString CategoryPinyin(const QSqlDatabase &db, const QString &name)
{
    return scalar(db, QStringLiteral("select pyjm from splb where lb_name=?"), {name}).toString();
}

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
