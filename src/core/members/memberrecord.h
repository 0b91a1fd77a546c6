#pragma once
#include "core/util/currency.h"
#include <QSqlQuery>

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>

// One row of hyxx is a member together with the member's card. The card
// number is the key every other table uses; the card kind, the status and the
// expiry date drive what the rest of the program allows.
namespace zv::members
{

// Card kinds and statuses, stored and compared as these exact texts.
namespace cardkind
{
inline const QString Discount = QStringLiteral("折扣卡");
inline const QString StoredValue = QStringLiteral("储值卡");
inline const QString Count = QStringLiteral("计次卡");
} // namespace cardkind
// A stored-value or count card: it carries a balance (money or uses) beside its points.
inline bool CardHoldsValue(const QString &kind)
{
    return kind == cardkind::StoredValue || kind == cardkind::Count;
}
namespace cardstatus
{
inline const QString Usable = QStringLiteral("可用");
inline const QString Stopped = QStringLiteral("停用");
inline const QString Lost = QStringLiteral("挂失");
} // namespace cardstatus

// Kinds of a points-history row.
inline const QString PointsIncrease = QStringLiteral("增加积分");
inline const QString PointsDecrease = QStringLiteral("减少积分");

// The walk-in customer is known by name: the member operations refuse that row.
bool IsWalkInMember(const QString &hyxm);

// A stored date text as a date: exactly "yyyy-MM-dd" and a day that exists;
// an invalid QDate for anything else ('' included).
QDate DateFromText(const QString &text);

// True when dqrq is a date written exactly as "yyyy-MM-dd" and the moment now
// is later than 00:00:00 of that day: the expiry day counts as expired from
// its first second on. '' or anything that is not such a date never expires.
bool MemberCardExpired(const QString &dqrq, const QDateTime &now);
// The same against Clock::now().
bool MemberCardExpired(const QString &dqrq);

// A member row as stored.
struct MemberRecord {
    qint64 id = 0;
    QString hykh;
    QString hyxm;
    QString pyjm;
    QString hyxb;
    QString hyzt;
    QString hyklx;
    QString hykjb;
    QString hyfz;
    QString czjcyhms;
    Currency hyjf;
    Currency knye_cs;
    Currency ljxf;
    qint64 xfcs = 0;
    Currency ljxftoxj;
    Currency ljczje;
    qint64 czcs = 0;
    QString bkrq;
    QString dqrq;
    QString hypass;
    bool zdsj = false;
    QString mobile;
    QString phone;
    QString hyzjmc;
    QString zjhm;
    QString birthday;
    QString dwzy;
    QString dzyx;
    QString lxdz;
    QString qtxx;
    QString bz;
    std::array<QString, 6> zdy;
};

// The member with this card number (compared as the column does, regardless
// of case); nothing when there is none. Throws DbError.
std::optional<MemberRecord> LoadMember(const QSqlDatabase &db, const QString &hykh);

// The member password rule: the stored password equals the entry exactly,
// letter case included; an empty stored password takes an empty entry. A card
// number with no member never matches. Callers trim the entry when their
// dialog says so. Throws DbError.
bool MemberPasswordMatches(const QSqlDatabase &db, const QString &hykh, const QString &entry);

enum class MemberPasswordCheck { Refused, MemberPassword, AdministratorPassword };
// The check of the two dialogs that also let the administrator in: the
// member's password, or, only while the administrator is the operator logged
// in, the administrator's own login password. Any other operator is refused
// on a wrong member password without operator passwords being read. The
// entry is trimmed first. Throws DbError.
MemberPasswordCheck CheckMemberPasswordOrAdministrator(const QSqlDatabase &db, const QString &hykh,
                                                       const QString &entry, const QString &currentOperator);

// Appends one row to the points history hyjfinfo: the moment now as its key,
// the kind (PointsIncrease or PointsDecrease), the signed change, the card,
// the operator and the remark. It belongs next to the change of hyxx.hyjf it
// records, so it must run inside the caller's open Transaction: called without
// one it throws std::logic_error and writes nothing. Throws DbError.
void AppendPointsLog(const QSqlDatabase &db, const QString &jflx, Currency jf, const QString &hykh,
                     const QString &remark, const QString &czy);
// The same row keyed by the given moment: the moment of the bill, recharge or
// redemption it belongs to, so that both carry one time even when the clock
// turns a second (or midnight) while the operation runs.
void AppendPointsLog(const QSqlDatabase &db, const QDateTime &at, const QString &jflx, Currency jf, const QString &hykh,
                     const QString &remark, const QString &czy);

// The same rows for many members in one transaction, the statement prepared
// once: made inside the caller's open Transaction, used before it ends.
class PointsLogWriter
{
public:
    explicit PointsLogWriter(const QSqlDatabase &db);
    void append(const QString &jflx, Currency jf, const QString &hykh, const QString &remark, const QString &czy);

private:
    QSqlQuery m_insert;
};

} // namespace zv::members
