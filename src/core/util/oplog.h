#pragma once
#include <QSqlDatabase>
#include <QString>

namespace zv
{

// Appends one row to the operation log rzinfo for operator czy, inside whatever
// transaction the caller has open.
void AppendOperationLog(const QSqlDatabase &db, const QString &sentence, const QString &czy);

// Reads one permission column of an operator, afresh from the database each
// time. A missing operator or a NULL counts as false. The column must be one of
// the 93 permission columns; anything else throws.
bool ReadOperatorRight(const QSqlDatabase &db, const QString &operatorName, const QString &column);

} // namespace zv
