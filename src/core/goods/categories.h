#pragma once
#include "core/util/errors.h"
#include "core/util/refusal.h"

#include <QSqlDatabase>
#include <QString>

// The goods category tree (splb). Goods records and bill lines refer to a
// category by its number only, so a number once given is never handed out
// again while anything still carries it. Every name reaches SQL as a bound value.
namespace zv::goods
{

// The box of the category dialog a refusal sends the focus back to.
enum class CategoryField { None, Name };

// A refused category change: a name missing or taken, the root category,
// child categories below, a category (or the chosen parent) gone.
using CategoryRefusal = Refusal<CategoryField>;

// The number a new category takes: one above every number in use, as a
// category, by a goods record or by a bill line. A deleted category's number
// is thus given again only when nothing carries it any more.
qint64 NextCategoryNumber(const QSqlDatabase &db);

// Adds the category (trimmed name and initials) as the last child of parentId;
// returns its number. Refused for a missing name, a name taken anywhere in
// the tree, or a parent that is gone. Throws DbError.
OrRefusal<qint64, CategoryField> AddCategory(const QSqlDatabase &db, qint64 parentId, const QString &name,
                                             const QString &pyjm);

// Refuses, before the dialog opens, a rename of the root category.
std::optional<CategoryRefusal> CheckCategoryRename(const QString &name);
// Gives the category found by its old name a new name and initials; its
// parent and number stay. The duplicate test runs only when the name changes
// and never counts the category itself. Throws DbError.
std::optional<CategoryRefusal> RenameCategory(const QSqlDatabase &db, const QString &oldName, const QString &name,
                                              const QString &pyjm);

// The refusals of a deletion (root, category gone, child categories), before the question.
std::optional<CategoryRefusal> CheckCategoryDeletion(const QSqlDatabase &db, const QString &name);
// Deletes the category found by its name after checking again. Goods and
// bill lines keep its number. Throws DbError.
std::optional<CategoryRefusal> DeleteCategory(const QSqlDatabase &db, const QString &name);

int CategoryCount(const QSqlDatabase &db);
// The stored initials of a category; empty when there is none.
QString CategoryPinyin(const QSqlDatabase &db, const QString &name);
// The first category (by number) whose initials or name contain the typed
// text; empty when none does. An empty text matches every category.
QString FindCategoryName(const QSqlDatabase &db, const QString &typed);

} // namespace zv::goods
