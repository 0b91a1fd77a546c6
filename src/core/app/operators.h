#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// Operators: the people who log in, their stored passwords and their rights.
// Every operator name reaches SQL as a bound value.
namespace zv
{

// Typed names and passwords are compared and stored without surrounding
// blanks and control characters.
QString TrimTyped(const QString &typed);

// The built-in super user, whose row can be neither deleted nor re-granted.
bool IsAdministrator(const QString &name);

// Operator names in table order.
QStringList OperatorNames(const QSqlDatabase &db);

// True when the typed password (trimmed) equals the decrypted stored password
// of the operator. An operator that does not exist never matches, not even
// with an empty password.
bool CheckOperatorPassword(const QSqlDatabase &db, const QString &name, const QString &typedPassword);

enum class AddOperatorResult { Added, NameMissing, PasswordMissing, DuplicateName };
// Adds an operator with the trimmed name and the encrypted trimmed password;
// its rights stay at the column defaults (none) until granted.
AddOperatorResult AddOperator(const QSqlDatabase &db, const QString &name, const QString &password);

enum class DeleteOperatorResult { Deleted, IsCurrentOperator, IsAdministrator, NotFound };
// The refusal that applies before anything is asked, or Deleted when none does.
DeleteOperatorResult CheckOperatorDeletion(const QString &name, const QString &currentOperator);
// Deletes only the operator's row; names in logs and documents stay.
DeleteOperatorResult DeleteOperator(const QSqlDatabase &db, const QString &name, const QString &currentOperator);

// The 93 rights of an operator in tree order (permissionColumns()); nothing
// when there is no such operator.
std::optional<QList<bool>> LoadOperatorRights(const QSqlDatabase &db, const QString &name);

enum class GrantRightsResult { Granted, IsAdministrator, NotFound };
// Writes all 93 rights (tree order) of exactly the named operator in one
// statement. Throws std::invalid_argument when rights does not hold 93 values.
GrantRightsResult GrantOperatorRights(const QSqlDatabase &db, const QString &name, const QList<bool> &rights);

enum class PasswordChangeResult { Changed, WrongOldPassword, NewPasswordMissing, ConfirmationMissing, Mismatch };
// Checks in this order: old password, new password given, confirmation given,
// both equal; then stores the encrypted trimmed new password.
PasswordChangeResult ChangeOperatorPassword(const QSqlDatabase &db, const QString &name, const QString &oldPassword,
                                            const QString &newPassword, const QString &confirmation);

// Log rows of a login and of a change of operator, written outside any transaction.
void LogLogin(const QSqlDatabase &db, const QString &name);
QString OperatorChangeSentence(const QString &previous, const QString &current);
void LogOperatorChange(const QSqlDatabase &db, const QString &previous, const QString &current);

} // namespace zv
