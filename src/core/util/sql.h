#pragma once
#include "util/errors.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <initializer_list>

namespace zv
{

// Prepares a statement; every value is bound afterwards, never pasted into the text.
QSqlQuery prepareQuery(const QSqlDatabase &db, const QString &sql);
// Executes a prepared statement; throws DbError with the driver's text on failure.
void execQuery(QSqlQuery &q);
// Prepare, bind positionally and execute in one call.
QSqlQuery runQuery(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values = {});
// First column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values = {});
// Runs a statement without parameters (DDL, PRAGMA).
void execSql(const QSqlDatabase &db, const QString &sql);

// The driver's text of an error, or a plain notice when the driver gave none.
QString driverErrorText(const QSqlError &error);

// Escapes % _ and \ of typed text for a LIKE pattern that uses ESCAPE '\'.
QString likeEscape(const QString &typed);

// One business operation is one transaction: rolled back when the object
// goes away without a successful commit(). Opening one while another is open
// on the connection throws.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    QSqlDatabase m_db;
    bool m_active = false;
};

} // namespace zv
