/*
 * Reads one of two parent-linked tables whole into memory, as a flat list for building a tree.
 */
#include "core/util/treeload.h"

#include "core/util/sql.h"

namespace zv
{

std::vector<TreeRow> LoadTreeRows(const QSqlDatabase &db, TreeTable table)
{
    // Both statements give id, parent and name in the same order, so one loop reads either table
    // by position.
    const QString sql = table == TreeTable::MemberGroups
                            ? QStringLiteral("select id, pid, fz_name from hyfz order by id")
                            : QStringLiteral("select id, pid, lb_name from splb order by id");
    QSqlQuery q = runQuery(db, sql);
    std::vector<TreeRow> rows;
    while (q.next()) {
        TreeRow row;
        row.id = q.value(0).toLongLong();
        row.pid = q.value(1).toString();
        row.name = q.value(2).toString();
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace zv
