#pragma once
#include "core/util/errors.h"

#include <QSqlDatabase>
#include <QString>

// The goods category tree (splb). Goods records and bill lines refer to a
// category by its number only, so a number once given is never handed out
// again while anything still carries it. Every name reaches SQL as a bound value.
namespace zv::goods
{

// Why a category change was refused; the window picks caption, icon and focus by it.
enum class CategoryRefusal {
    NameMissing,   // "请填写商品类别名称！"
    DuplicateName, // "所填写的商品类别名称已经存在！请检查。"
    RootCategory,  // "【所有类别】为系统默认，不能被修改！" / "...不能被删除！"
    HasChildren,   // "所删除的商品类别下还有子类别，不能被删除！"
    NotFound,      // the category (or the chosen parent) is gone
};

class CategoryError : public UserError
{
public:
    CategoryError(CategoryRefusal refusal, const QString &text) : UserError(text), m_refusal(refusal) {}
    CategoryRefusal refusal() const { return m_refusal; }

private:
    CategoryRefusal m_refusal;
};

// The number a new category takes: one above every number in use, as a
// category, by a goods record or by a bill line. A deleted category's number
// is thus given again only when nothing carries it any more.
qint64 NextCategoryNumber(const QSqlDatabase &db);

// Adds the category (trimmed name and initials) as the last child of parentId;
// returns its number. Throws CategoryError (NameMissing, DuplicateName in the
// whole tree, NotFound for a parent that is gone) or DbError.
qint64 AddCategory(const QSqlDatabase &db, qint64 parentId, const QString &name, const QString &pyjm);

// Refuses, before the dialog opens, a rename of the root category.
void CheckCategoryRename(const QString &name);
// Gives the category found by its old name a new name and initials; its
// parent and number stay. The duplicate test runs only when the name changes
// and never counts the category itself. Throws CategoryError or DbError.
void RenameCategory(const QSqlDatabase &db, const QString &oldName, const QString &name, const QString &pyjm);

// The refusals of a deletion (root, child categories), before the question.
void CheckCategoryDeletion(const QSqlDatabase &db, const QString &name);
// Deletes the category found by its name. Goods and bill lines keep its
// number. Throws CategoryError or DbError.
void DeleteCategory(const QSqlDatabase &db, const QString &name);

int CategoryCount(const QSqlDatabase &db);
// The stored initials of a category; empty when there is none.
QString CategoryPinyin(const QSqlDatabase &db, const QString &name);
// The first category (by number) whose initials or name contain the typed
// text; empty when none does. An empty text matches every category.
QString FindCategoryName(const QSqlDatabase &db, const QString &typed);

} // namespace zv::goods
