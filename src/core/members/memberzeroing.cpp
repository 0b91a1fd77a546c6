/*
 * Sets one group of counter columns in hyxx to zero, for one member or for the whole table, inside
 * a single transaction. Both paths take their SQL fragment and log wording from textsOf. When
 * points are zeroed, the history row is written before the update, from points read while they
 * still held their old value. The whole-table path walks the keys in chunks. The operation-log row
 * is the last write before the commit on either path.
 */
#include "core/members/memberzeroing.h"

#include "core/members/memberrecord.h"
#include "core/util/currency.h"
#include "core/util/oplog.h"
#include "core/util/sql.h"

#include <QSqlQuery>
#include <limits>
#include <optional>
#include <stdexcept>

namespace zv::members
{

namespace
{

// Members read and zeroed at a time when every member is zeroed.
constexpr int ChunkRows = 2000;

struct CounterTexts {
    // Spliced into the update statement through QLatin1String, so it must stay a fixed ASCII
    // literal.
    const char *assignments;
    // Starts with the bracket that closes the one zeroOne opens before the member's name.
    const char *memberLogEnding;
    const char *allLog;
};

CounterTexts textsOf(MemberCounter what)
{
    switch (what) {
    case MemberCounter::Points:
        return {"hyjf=0", "〗的积分清零", "所有会员的积分清零"};
    case MemberCounter::Balance:
        return {"knye_cs=0", "〗的卡内余额/次数清零", "所有会员的卡内余额/次数清零"};
    case MemberCounter::Consumption:
        return {"ljxf=0, xfcs=0", "〗的累计消费金额/次数清零", "所有会员的累计消费金额/次数清零"};
    case MemberCounter::Recharge:
        return {"ljczje=0, czcs=0", "〗的累计充值金额/次数清零", "所有会员的累计充值金额/次数清零"};
    }
    // Reached only by a value outside the enumerators; both callers ask for the texts before they
    // open their transaction.
    throw std::logic_error("unknown member counter");
}

// The points-history row of a member whose points go to zero.
void logPointsZeroed(PointsLogWriter &log, const QString &hykh, const QString &hyxm, Currency hyjf, const QString &czy)
{
    // The change is stored negated while the text shows the points themselves: 120 points give a
    // row of -120 and the text 【120】.
    log.append(PointsDecrease, -hyjf, hykh,
               QStringLiteral("会员《") + hykh + QStringLiteral("，") + hyxm + QStringLiteral("》积分清零，扣减【") +
                   hyjf.toShortest() + QStringLiteral("】个积分"),
               czy);
}

qint64 zeroOne(const QSqlDatabase &db, MemberCounter what, const QString &hykh, const QString &czy)
{
    const std::optional<MemberRecord> member = LoadMember(db, hykh);
    if (!member)
        throw UserError(QStringLiteral("会员卡号为【%1】的会员已不存在！").arg(hykh));
    const CounterTexts texts = textsOf(what);
    Transaction t(db);
    if (what == MemberCounter::Points) {
        PointsLogWriter log(db);
        logPointsZeroed(log, member->hykh, member->hyxm, member->hyjf, czy);
    }
    runQuery(db, QStringLiteral("update hyxx set %1 where id=?").arg(QLatin1String(texts.assignments)), {member->id});
    AppendOperationLog(db,
                       QStringLiteral("会员《") + member->hykh + QStringLiteral("》，〖") + member->hyxm +
                           QString::fromUtf8(texts.memberLogEnding),
                       czy);
    t.commit();
    return 1;
}

qint64 zeroAll(const QSqlDatabase &db, MemberCounter what, const QString &czy, const ZeroingProgress &progress)
{
    const CounterTexts texts = textsOf(what);
    Transaction t(db);
    // An empty table reports 0 of 0, and the first fetch then ends the loop.
    const qint64 total = scalar(db, QStringLiteral("select count(*) from hyxx")).toLongLong();
    if (progress)
        progress(0, total);

    // From the first member to the last by key; each chunk's keys are exactly
    // the range its update covers.
    QSqlQuery chunk = prepareQuery(db, QStringLiteral("select id, hykh, hyxm, hyjf from hyxx where id>? "
                                                      "order by id limit %1")
                                           .arg(ChunkRows));
    chunk.setForwardOnly(true);
    QSqlQuery zero = prepareQuery(
        db, QStringLiteral("update hyxx set %1 where id>=? and id<=?").arg(QLatin1String(texts.assignments)));
    std::optional<PointsLogWriter> log;
    if (what == MemberCounter::Points)
        log.emplace(db);
    qint64 done = 0;
    // Starting at the lowest value lets "id>?" take in zero and negative keys too.
    qint64 after = std::numeric_limits<qint64>::min();
    // With 4500 members the rounds read 2000, 2000 and 500 rows; a fourth finds none and ends the
    // loop.
    for (;;) {
        chunk.addBindValue(after);
        execQuery(chunk);
        qint64 first = 0;
        qint64 rows = 0;
        while (chunk.next()) {
            const qint64 id = chunk.value(0).toLongLong();
            if (rows++ == 0)
                first = id;
            after = id;
            if (log)
                logPointsZeroed(*log, chunk.value(1).toString(), chunk.value(2).toString(),
                                Currency::fromDb(chunk.value(3)), czy);
        }
        // Closes the read before the update touches the same rows and frees the statement for the
        // next round's key.
        chunk.finish();
        if (rows == 0)
            break;
        zero.addBindValue(first);
        zero.addBindValue(after);
        execQuery(zero);
        done += rows;
        if (progress)
            progress(done, total);
    }
    AppendOperationLog(db, QString::fromUtf8(texts.allLog), czy);
    t.commit();
    return done;
}

} // namespace

qint64 ZeroMemberCounter(const QSqlDatabase &db, MemberCounter what, const std::optional<QString> &hykh,
                         const QString &czy, const ZeroingProgress &progress)
{
    // Only std::nullopt means everyone: an empty string is still looked up as a card number.
    if (hykh)
        return zeroOne(db, what, *hykh, czy);
    return zeroAll(db, what, czy, progress);
}

} // namespace zv::members
