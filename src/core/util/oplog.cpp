/*
 * Writes operation-log rows and reads single operator rights, both straight through the caller's
 * connection, with nothing cached here.
 */
#include "core/util/oplog.h"

#include "core/util/clock.h"
#include "core/util/errors.h"
#include "core/util/permissions.h"
#include "core/util/sql.h"

namespace zv
{

void AppendOperationLog(const QSqlDatabase &db, const QString &sentence, const QString &czy)
{
    // One clock reading feeds both time columns, so they cannot disagree around midnight.
    const QDateTime now = Clock::now();
    runQuery(db, QStringLiteral("insert into rzinfo (rzsj, sj_date, czy, rzsx) values (?, ?, ?, ?)"),
             {momentText(now), dateText(now.date()), czy, sentence});
}

bool ReadOperatorRight(const QSqlDatabase &db, const QString &operatorName, const QString &column)
{
    // The column name comes only from the fixed list; the operator name is bound.
    if (!isPermissionColumn(column))
        throw DbError(QStringLiteral("未知的权限：%1").arg(column));
    const QVariant v = scalar(db, QStringLiteral("select %1 from operator where czy=?").arg(column), {operatorName});
    // Any non-zero number grants the right, so -1 counts as much as 1.
    return v.isValid() && !v.isNull() && v.toInt() != 0;
}

} // namespace zv
