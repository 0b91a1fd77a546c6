/*
 * Holds the rules about a single member that other code relies on: recognising the walk-in
 * customer, card expiry, loading by card number, password checks and the points history. Expiry
 * rests on DateFromText, and the administrator check on the plain member password check. Points
 * rows are written either one at a time by AppendPointsLog or in bulk by PointsLogWriter; both
 * share one insert statement and demand an open transaction.
 */
#include "core/members/memberrecord.h"

#include "core/app/operators.h"
#include "core/members/memberlist.h"
#include "core/util/clock.h"
#include "core/util/sql.h"
#include "core/util/texts.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <stdexcept>

namespace zv::members
{

bool IsWalkInMember(const QString &hyxm)
{
    return hyxm == texts::WalkInName;
}

QDate DateFromText(const QString &text)
{
    // Only the stored form counts: "2024-1-5", "2024/01/05" or a date with
    // blanks around it is not a date here.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // The pattern fixes only the shape; fromString then rejects days that do not exist, so
    // "2024-02-30" passes here and still yields an invalid date.
    if (!form.match(text).hasMatch())
        return {};
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

// With dqrq "2024-05-01", a now of 2024-04-30 23:59:59 or of exactly 2024-05-01 00:00:00 is not
// expired, and one millisecond later it is.
bool MemberCardExpired(const QString &dqrq, const QDateTime &now)
{
    // A card whose expiry is no such date never expires.
    const QDate day = DateFromText(dqrq);
    if (!day.isValid())
        return false;
    // Compared in the clock's own terms, whatever time zone it is given in.
    return now.date() > day || (now.date() == day && now.time() > QTime(0, 0, 0));
}

bool MemberCardExpired(const QString &dqrq)
{
    return MemberCardExpired(dqrq, Clock::now());
}

std::optional<MemberRecord> LoadMember(const QSqlDatabase &db, const QString &hykh)
{
    const std::optional<QSqlRecord> row = LoadMemberRow(db, hykh);
    if (!row)
        return std::nullopt;
    return MemberFromRecord(*row);
}

bool MemberPasswordMatches(const QSqlDatabase &db, const QString &hykh, const QString &entry)
{
    const QVariant stored = scalar(db, QStringLiteral("select hypass from hyxx where hykh=?"), {hykh});
    // No row must be told apart from a NULL password: both would read as an empty text, and an
    // empty entry would then match a card number that has no member.
    if (!stored.isValid())
        return false;
    // A NULL password is no password.
    return stored.toString() == entry;
}

MemberPasswordCheck CheckMemberPasswordOrAdministrator(const QSqlDatabase &db, const QString &hykh,
                                                       const QString &entry, const QString &currentOperator)
{
    const QString typed = entry.trimmed();
    // The member's password is tried first, so an entry that fits both passwords is reported as
    // MemberPassword.
    if (MemberPasswordMatches(db, hykh, typed))
        return MemberPasswordCheck::MemberPassword;
    if (currentOperator != texts::Administrator)
        return MemberPasswordCheck::Refused;
    return CheckOperatorPassword(db, texts::Administrator, typed) ? MemberPasswordCheck::AdministratorPassword
                                                                  : MemberPasswordCheck::Refused;
}

namespace
{
// Values are bound by position: the operator comes before the remark here, while the functions
// below take remark before czy.
const QString InsertPointsRow =
    QStringLiteral("insert into hyjfinfo (jfid, jflx, jf, hykh, czy, remark) values (?, ?, ?, ?, ?, ?)");

void requireTransaction(const QSqlDatabase &db)
{
    // A logic_error marks a mistake in the calling code, as opposed to a database failure.
    if (Transaction::openDepth(db) == 0)
        throw std::logic_error("AppendPointsLog outside a transaction: the points row must commit with the points");
}
} // namespace

void AppendPointsLog(const QSqlDatabase &db, const QString &jflx, Currency jf, const QString &hykh,
                     const QString &remark, const QString &czy)
{
    AppendPointsLog(db, Clock::now(), jflx, jf, hykh, remark, czy);
}

void AppendPointsLog(const QSqlDatabase &db, const QDateTime &at, const QString &jflx, Currency jf, const QString &hykh,
                     const QString &remark, const QString &czy)
{
    requireTransaction(db);
    // Written at each sale or use at the counter: kept prepared on the connection.
    runKept(db, InsertPointsRow, {momentText(at), jflx, jf.toDb(), hykh, czy, remark});
}

PointsLogWriter::PointsLogWriter(const QSqlDatabase &db)
{
    // Checked only at construction; append does not check again, so the caller must keep the
    // transaction open for as long as it appends.
    requireTransaction(db);
    m_insert = prepareQuery(db, InsertPointsRow);
}

void PointsLogWriter::append(const QString &jflx, Currency jf, const QString &hykh, const QString &remark,
                             const QString &czy)
{
    // The clock is read for each row, so rows of one batch can carry different moments. Positional
    // binding starts again after each execution, which lets the one prepared statement take row
    // after row.
    for (const QVariant &v :
         {QVariant(Clock::nowText()), QVariant(jflx), jf.toDb(), QVariant(hykh), QVariant(czy), QVariant(remark)})
        m_insert.addBindValue(v);
    execQuery(m_insert);
}

} // namespace zv::members
