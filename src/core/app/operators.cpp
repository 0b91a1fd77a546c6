/*
 * Keeps the operator table: listing, adding and deleting operators, verifying and changing
 * passwords, reading and writing rights. Typed text is trimmed before it is compared or bound, and
 * passwords are encrypted on writing and decrypted for comparison. Functions that change operator
 * rows test their refusals first, then write inside a Transaction and commit only on success,
 * reporting ordinary refusals as enum results. Rights travel as a list of bools whose positions
 * follow permissionColumns(), so reading and writing must use that same order.
 */
#include "core/app/operators.h"

#include "core/app/cipher.h"
#include "core/util/oplog.h"
#include "core/util/permissions.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "core/util/texts.h"

#include <stdexcept>

namespace zv
{

namespace
{
// Code units up to 0x20 cover the control characters and the plain space; isSpace() adds Unicode
// blanks such as the ideographic space U+3000.
bool isBlank(QChar c)
{
    return c.unicode() <= 0x20 || c.isSpace();
}

bool sameName(const QString &a, const QString &b)
{
    // Names are NOCASE in the table, so the rules here agree with the lookups.
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}
} // namespace

QString TrimTyped(const QString &typed)
{
    qsizetype begin = 0;
    qsizetype end = typed.size();
    while (begin < end && isBlank(typed.at(begin)))
        ++begin;
    // For text of blanks only, begin has already reached end, so this loop does not run and the
    // result is empty.
    while (end > begin && isBlank(typed.at(end - 1)))
        --end;
    return typed.mid(begin, end - begin);
}

namespace
{
// A typed name or password trimmed and kept within its column, the same way
// when it is stored and when it is compared.
QString operatorName(const QString &typed)
{
    // Trimming comes first, so leading blanks do not use up the room the column offers.
    return CutToColumn(TrimTyped(typed), QStringLiteral("czy"));
}

QString operatorPassword(const QString &typed)
{
    return CutToColumn(TrimTyped(typed), QStringLiteral("pass"));
}
} // namespace

bool IsAdministrator(const QString &name)
{
    return sameName(TrimTyped(name), texts::Administrator);
}

QStringList OperatorNames(const QSqlDatabase &db)
{
    QStringList names;
    QSqlQuery q = runQuery(db, QStringLiteral("select czy from operator order by id"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool CheckOperatorPassword(const QSqlDatabase &db, const QString &name, const QString &typedPassword)
{
    const QVariant stored = scalar(db, QStringLiteral("select pass from operator where czy=?"), {operatorName(name)});
    if (!stored.isValid())
        return false;
    // The typed password passes through the same trimming and cutting as when it was stored, so
    // one shortened on saving still matches when typed in full. Unlike names, passwords are
    // compared case-sensitively.
    return DecryptOperatorPassword(stored.toString()) == operatorPassword(typedPassword);
}

AddOperatorResult AddOperator(const QSqlDatabase &db, const QString &name, const QString &password)
{
    const QString czy = operatorName(name);
    const QString pass = operatorPassword(password);
    // Tested after trimming, so a name of blanks alone counts as missing.
    if (czy.isEmpty())
        return AddOperatorResult::NameMissing;
    if (pass.isEmpty())
        return AddOperatorResult::PasswordMissing;
    Transaction tx(db);
    // Leaving here without a commit loses nothing, since only a lookup has run so far.
    if (scalar(db, QStringLiteral("select czy from operator where czy=?"), {czy}).isValid())
        return AddOperatorResult::DuplicateName;
    runQuery(db, QStringLiteral("insert into operator (czy, pass) values (?, ?)"),
             {czy, EncryptOperatorPassword(pass)});
    tx.commit();
    return AddOperatorResult::Added;
}

// Deleted here means only that no refusal applies; no row is touched. An administrator deleting
// their own row gets IsCurrentOperator, because that test runs first.
DeleteOperatorResult CheckOperatorDeletion(const QString &name, const QString &currentOperator)
{
    if (sameName(TrimTyped(name), TrimTyped(currentOperator)))
        return DeleteOperatorResult::IsCurrentOperator;
    if (IsAdministrator(name))
        return DeleteOperatorResult::IsAdministrator;
    return DeleteOperatorResult::Deleted;
}

DeleteOperatorResult DeleteOperator(const QSqlDatabase &db, const QString &name, const QString &currentOperator)
{
    // The rules are tested again here, so they hold even if the caller skipped
    // CheckOperatorDeletion.
    const DeleteOperatorResult refusal = CheckOperatorDeletion(name, currentOperator);
    if (refusal != DeleteOperatorResult::Deleted)
        return refusal;
    Transaction tx(db);
    QSqlQuery q = runQuery(db, QStringLiteral("delete from operator where czy=?"), {TrimTyped(name)});
    if (q.numRowsAffected() < 1)
        return DeleteOperatorResult::NotFound;
    tx.commit();
    return DeleteOperatorResult::Deleted;
}

std::optional<QList<bool>> LoadOperatorRights(const QSqlDatabase &db, const QString &name)
{
    // Column names are joined into the SQL text because a placeholder can stand only for a value;
    // the operator's name is still bound.
    const QStringList &columns = permissionColumns();
    QSqlQuery q =
        runQuery(db, QStringLiteral("select %1 from operator where czy=?").arg(columns.join(QLatin1Char(','))),
                 {TrimTyped(name)});
    if (!q.next())
        return std::nullopt;
    QList<bool> rights;
    rights.reserve(columns.size());
    // Value i belongs to columns[i]. Null and 0 mean not granted, any other integer granted.
    for (int i = 0; i < columns.size(); ++i)
        rights << (!q.value(i).isNull() && q.value(i).toInt() != 0);
    return rights;
}

GrantRightsResult GrantOperatorRights(const QSqlDatabase &db, const QString &name, const QList<bool> &rights)
{
    const QStringList &columns = permissionColumns();
    // A wrong count would shift the bound values against their placeholders, so it is rejected
    // before the database is touched.
    if (rights.size() != columns.size())
        throw std::invalid_argument("GrantOperatorRights needs one value per permission column");
    if (IsAdministrator(name))
        return GrantRightsResult::IsAdministrator;
    QStringList assignments;
    for (const QString &column : columns)
        assignments << column + QStringLiteral("=?");
    Transaction tx(db);
    QSqlQuery q = prepareQuery(
        db, QStringLiteral("update operator set %1 where czy=?").arg(assignments.join(QStringLiteral(", "))));
    // Positional binding: the rights fill the set list in column order, and the name must come
    // last for the where clause.
    for (bool granted : rights)
        q.addBindValue(granted ? 1 : 0);
    q.addBindValue(TrimTyped(name));
    execQuery(q);
    // SQLite counts matched rows even when their values stay the same, so granting identical
    // rights again still reports Granted.
    if (q.numRowsAffected() < 1)
        return GrantRightsResult::NotFound;
    tx.commit();
    return GrantRightsResult::Granted;
}

PasswordChangeResult ChangeOperatorPassword(const QSqlDatabase &db, const QString &name, const QString &oldPassword,
                                            const QString &newPassword, const QString &confirmation)
{
    if (!CheckOperatorPassword(db, name, oldPassword))
        return PasswordChangeResult::WrongOldPassword;
    const QString newPass = operatorPassword(newPassword);
    const QString confirmed = operatorPassword(confirmation);
    if (newPass.isEmpty())
        return PasswordChangeResult::NewPasswordMissing;
    if (confirmed.isEmpty())
        return PasswordChangeResult::ConfirmationMissing;
    // Both sides are already trimmed and cut, so entries differing only in surrounding blanks
    // count as equal.
    if (newPass != confirmed)
        return PasswordChangeResult::Mismatch;
    Transaction tx(db);
    runQuery(db, QStringLiteral("update operator set pass=? where czy=?"),
             {EncryptOperatorPassword(newPass), operatorName(name)});
    tx.commit();
    return PasswordChangeResult::Changed;
}

void LogLogin(const QSqlDatabase &db, const QString &name)
{
    AppendOperationLog(db, texts::LogLogin, name);
}

QString OperatorChangeSentence(const QString &previous, const QString &current)
{
    return QStringLiteral("由原操作员：") + previous + QStringLiteral("，现更换操作员：") + current +
           QStringLiteral("，重新登陆系统");
}

// The row is logged under the new operator; the previous one appears only in the sentence.
void LogOperatorChange(const QSqlDatabase &db, const QString &previous, const QString &current)
{
    AppendOperationLog(db, OperatorChangeSentence(previous, current), current);
}

} // namespace zv
