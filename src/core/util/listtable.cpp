/*
 * Builds one SQL statement per call for a table and column given by name. Names are cut to their
 * column's limit by the same function whether they are counted, added or changed.
 */
#include "core/util/listtable.h"

#include "core/util/sql.h"
#include "core/util/textlimits.h"

#include <QSqlQuery>

namespace zv::listtable
{

int CountNamed(const QSqlDatabase &db, const QString &table, const QString &column, const QString &name)
{
    // The name is cut as AddNamed cuts it, so an overlong name is compared in the form it would be
    // stored in.
    return scalar(db, QStringLiteral("select count(*) from %1 where %2=?").arg(table, column),
                  {CutToColumn(name, column)})
        .toInt();
}

QVariant AddNamed(const QSqlDatabase &db, const QString &table, const QString &column, const QString &name)
{
    QSqlQuery q =
        runQuery(db, QStringLiteral("insert into %1 (%2) values (?)").arg(table, column), {CutToColumn(name, column)});
    return q.lastInsertId();
}

void RenameRow(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QVariant &key,
               const QString &column, const QString &name)
{
    // Values are bound in the order of the question marks: the name first, then the key.
    runQuery(db, QStringLiteral("update %1 set %2=? where %3=?").arg(table, column, keyColumn),
             {CutToColumn(name, column), key});
}

void DeleteRow(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QVariant &key)
{
    runQuery(db, QStringLiteral("delete from %1 where %2=?").arg(table, keyColumn), {key});
}

QSqlRecord ReadRow(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QVariant &key)
{
    QSqlQuery q = runQuery(db, QStringLiteral("select * from %1 where %2=?").arg(table, keyColumn), {key});
    // Without a current row, record() would still carry the field names, so a missing row is
    // returned as an empty record explicitly.
    if (!q.next())
        return {};
    return q.record();
}

} // namespace zv::listtable
