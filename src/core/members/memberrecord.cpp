#include "members/memberrecord.h"

#include "app/operators.h"
#include "util/clock.h"
#include "util/sql.h"
#include "util/texts.h"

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
    if (!form.match(text).hasMatch())
        return {};
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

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
    QSqlQuery q = runQuery(db, QStringLiteral("select * from hyxx where hykh=?"), {hykh});
    if (!q.next())
        return std::nullopt;
    const QSqlRecord r = q.record();
    auto text = [&](const char *column) { return q.value(r.indexOf(QLatin1String(column))).toString(); };
    auto money = [&](const char *column) { return Currency::fromDb(q.value(r.indexOf(QLatin1String(column)))); };
    auto whole = [&](const char *column) { return q.value(r.indexOf(QLatin1String(column))).toLongLong(); };
    MemberRecord m;
    m.id = whole("id");
    m.hykh = text("hykh");
    m.hyxm = text("hyxm");
    m.pyjm = text("pyjm");
    m.hyxb = text("hyxb");
    m.hyzt = text("hyzt");
    m.hyklx = text("hyklx");
    m.hykjb = text("hykjb");
    m.hyfz = text("hyfz");
    m.czjcyhms = text("czjcyhms");
    m.hyjf = money("hyjf");
    m.knye_cs = money("knye_cs");
    m.ljxf = money("ljxf");
    m.xfcs = whole("xfcs");
    m.ljxftoxj = money("ljxftoxj");
    m.ljczje = money("ljczje");
    m.czcs = whole("czcs");
    m.bkrq = text("bkrq");
    m.dqrq = text("dqrq");
    m.hypass = text("hypass");
    m.zdsj = whole("zdsj") != 0;
    m.mobile = text("mobile");
    m.phone = text("phone");
    m.hyzjmc = text("hyzjmc");
    m.zjhm = text("zjhm");
    m.birthday = text("birthday");
    m.dwzy = text("dwzy");
    m.dzyx = text("dzyx");
    m.lxdz = text("lxdz");
    m.qtxx = text("qtxx");
    m.bz = text("bz");
    static const char *const zdy[] = {"zdy1", "zdy2", "zdy3", "zdy4", "zdy5", "zdy6"};
    for (int i = 0; i < 6; ++i)
        m.zdy[i] = text(zdy[i]);
    return m;
}

bool MemberPasswordMatches(const QSqlDatabase &db, const QString &hykh, const QString &entry)
{
    const QVariant stored = scalar(db, QStringLiteral("select hypass from hyxx where hykh=?"), {hykh});
    if (!stored.isValid())
        return false;
    // A NULL password is no password.
    return stored.toString() == entry;
}

MemberPasswordCheck CheckMemberPasswordOrAdministrator(const QSqlDatabase &db, const QString &hykh,
                                                       const QString &entry, const QString &currentOperator)
{
    const QString typed = entry.trimmed();
    if (MemberPasswordMatches(db, hykh, typed))
        return MemberPasswordCheck::MemberPassword;
    if (currentOperator != texts::Administrator)
        return MemberPasswordCheck::Refused;
    return CheckOperatorPassword(db, texts::Administrator, typed) ? MemberPasswordCheck::AdministratorPassword
                                                                  : MemberPasswordCheck::Refused;
}

namespace
{
const QString InsertPointsRow =
    QStringLiteral("insert into hyjfinfo (jfid, jflx, jf, hykh, czy, remark) values (?, ?, ?, ?, ?, ?)");

void requireTransaction(const QSqlDatabase &db)
{
    if (Transaction::openDepth(db) == 0)
        throw std::logic_error("AppendPointsLog outside a transaction: the points row must commit with the points");
}
} // namespace

void AppendPointsLog(const QSqlDatabase &db, const QString &jflx, Currency jf, const QString &hykh,
                     const QString &remark, const QString &czy)
{
    requireTransaction(db);
    runQuery(db, InsertPointsRow, {Clock::nowText(), jflx, jf.toDb(), hykh, czy, remark});
}

PointsLogWriter::PointsLogWriter(const QSqlDatabase &db)
{
    requireTransaction(db);
    m_insert = prepareQuery(db, InsertPointsRow);
}

void PointsLogWriter::append(const QString &jflx, Currency jf, const QString &hykh, const QString &remark,
                             const QString &czy)
{
    for (const QVariant &v :
         {QVariant(Clock::nowText()), QVariant(jflx), jf.toDb(), QVariant(hykh), QVariant(czy), QVariant(remark)})
        m_insert.addBindValue(v);
    execQuery(m_insert);
}

} // namespace zv::members
