#pragma once
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

// Row operations of the maintenance lists. Table and column names are the
// window's constants; every value is bound.
namespace zv::listtable
{

// Rows whose column holds the name (compared as the column's collation does).
int CountNamed(const QSqlDatabase &db, const QString &table, const QString &column, const QString &name);
// Appends a row holding only the name; returns the new row's key.
QVariant AddNamed(const QSqlDatabase &db, const QString &table, const QString &column, const QString &name);
// Writes the name into the row with this key.
void RenameRow(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QVariant &key,
               const QString &column, const QString &name);
// Deletes the row with this key.
void DeleteRow(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QVariant &key);
// The whole row with this key, empty when there is none.
QSqlRecord ReadRow(const QSqlDatabase &db, const QString &table, const QString &keyColumn, const QVariant &key);

} // namespace zv::listtable
