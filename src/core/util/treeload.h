#pragma once
#include <QSqlDatabase>
#include <QString>
#include <vector>

namespace zv
{

// The two tables stored as rows pointing to their parent (pid -1: top level).
enum class TreeTable {
    MemberGroups,    // hyfz, names in fz_name
    GoodsCategories, // splb, names in lb_name
};

struct TreeRow {
    qint64 id = 0;
    QString pid; // the parent's id as text, "-1" for a top-level row
    QString name;
};

// Every row of the table in id order, as the tree builders hang them: a row
// can only go under a parent that came before it. Throws DbError.
std::vector<TreeRow> LoadTreeRows(const QSqlDatabase &db, TreeTable table);

} // namespace zv
