/*
 * Builds the member list's queries, turns their rows into member records, and decides which
 * commands a row allows. A search starts as a lookup by key, and QuickestMemberQuery may swap it
 * for a walk through the table when a sample shows many matches. MemberFromRecord converts a full
 * hyxx row into the record that the checks work on. CheckListMember sends each command to its
 * rules and returns the notice to show, or nothing when the command may go on. The checks take the
 * time as a parameter, with overloads that fill in the current one.
 */
#include "core/members/memberlist.h"

#include "core/members/membertexts.h"
#include "core/util/clock.h"
#include "core/util/criteria.h"
#include "core/util/sql.h"

#include <QSqlQuery>

namespace zv::members
{

// The text holds placeholders only, so the caller must bind binds in their order. An empty
// condition leaves out the where clause, which lists every member.
QString MemberListQuery::select(const QString &columns) const
{
    QString sql = QStringLiteral("select ") + columns + QStringLiteral(" from hyxx");
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    return sql;
}

MemberListQuery AllMembers()
{
    return {};
}

// Gives one sub-select per column, each with its own placeholder, so the query needs as many binds
// as there are columns. A member found through two columns appears twice in the union, which does
// no harm inside "in". The column names go into the SQL as they are and must be fixed names, never
// typed text.
QString ContainedInIndexedColumns(const QStringList &columns)
{
    QStringList scans;
    for (const QString &c : columns)
        scans << QStringLiteral("select id from hyxx where ") + c + QStringLiteral(" like ? escape '\\'");
    return QStringLiteral("id in (") + scans.join(QStringLiteral(" union all ")) + QLatin1Char(')');
}

MemberListQuery SearchMemberList(const QString &text)
{
    const QString t = text.trimmed();
    // A blank search lists everyone.
    if (t.isEmpty())
        return AllMembers();
    const QString pattern = criteria::containing(t);
    // Card number, initials and name each have an index: reading the three
    // is far less than reading every member's row.
    MemberListQuery q{
        ContainedInIndexedColumns({QStringLiteral("hykh"), QStringLiteral("pyjm"), QStringLiteral("hyxm")}),
        {pattern, pattern, pattern}};
    // Tells QuickestMemberQuery that this query may be exchanged for the walk.
    q.rowsByKey = true;
    // The same condition as above, written on the row's own columns. It keeps three placeholders
    // in the same order, so one set of binds serves both forms. The outer brackets keep the "or"
    // parts together when the text is put into a larger condition.
    q.walkWhere = QStringLiteral("(hykh like ? escape '\\' or pyjm like ? escape '\\' or hyxm like ? escape '\\')");
    return q;
}

// Chooses between looking up keys and walking the table in key order. Finding keys first pays off
// when few members match; with many matches, fetching each row by its key costs more than reading
// straight through.
MemberListQuery QuickestMemberQuery(const QSqlDatabase &db, const MemberListQuery &query)
{
    if (!query.rowsByKey || query.walkWhere.isEmpty())
        return query;
    // A sample of the first members: a few milliseconds of reading.
    constexpr int SampleRows = 10000;
    // The inner select works out the condition for each sampled row as found. nullif turns a 0
    // into null, which count skips, so the second column counts just the matches. The limit sits
    // inside the brackets so that it bounds the rows read, not the single result row.
    QSqlQuery q = prepareQuery(db, QStringLiteral("select count(*), count(nullif(found, 0)) from (select (") +
                                       query.walkWhere + QStringLiteral(") as found from hyxx order by id limit ") +
                                       QString::number(SampleRows) + QLatin1Char(')'));
    for (const QVariant &v : query.binds)
        q.addBindValue(v);
    execQuery(q);
    if (!q.next())
        return query;
    const qint64 sampled = q.value(0).toLongLong();
    const qint64 found = q.value(1).toLongLong();
    // The walk is taken from one match in twenty upwards. Of 10000 sampled rows, 499 matches give
    // 9980 and keep the key lookup, while 500 give 10000 and switch. The separate test for 0
    // covers an empty table, where 0 < 0 would be false and choose the walk.
    if (found == 0 || found * 20 < sampled)
        return query;
    // Just the condition and binds are carried over, so the result no longer offers a walkWhere
    // and passing it in again returns it unchanged.
    return MemberListQuery{query.walkWhere, query.binds};
}

// Columns are found by name, so their order does not matter, but the row should hold all of them,
// as "select *" gives. In a QSqlRecord a missing name yields an invalid value, which the text
// fields read as empty and the whole numbers as 0.
MemberRecord MemberFromRecord(const QSqlRecord &r)
{
    auto text = [&](const char *column) { return r.value(QLatin1String(column)).toString(); };
    auto money = [&](const char *column) { return Currency::fromDb(r.value(QLatin1String(column))); };
    auto whole = [&](const char *column) { return r.value(QLatin1String(column)).toLongLong(); };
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
    // Stored as a number; any value but 0 counts as true.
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
    // The bound must match both the name table above and the zdy array of the record.
    for (int i = 0; i < 6; ++i)
        m.zdy[i] = text(zdy[i]);
    return m;
}

bool MemberRowDrawnRed(const QString &hyzt, const QString &dqrq, const QDateTime &now)
{
    // Either reason is enough: a lost card is red even when its expiry date lies ahead, and a
    // usable one turns red once expired.
    return hyzt != cardstatus::Usable || MemberCardExpired(dqrq, now);
}

bool MemberRowDrawnRed(const QString &hyzt, const QString &dqrq)
{
    return MemberRowDrawnRed(hyzt, dqrq, Clock::now());
}

ListNotice EmptyListNotice(ListMemberCommand command)
{
    // Gives the text alone, so caption and icon keep the defaults of ListNotice. The literals are
    // narrow strings and are decoded as UTF-8.
    const auto info = [](const char *text) { return ListNotice{QString::fromUtf8(text)}; };
    switch (command) {
    case ListMemberCommand::Edit:
        return info("没有要修改的会员数据！");
    case ListMemberCommand::Delete:
        return info("没有要删除的会员数据！");
    case ListMemberCommand::RechargeFromList:
        return info("表格内没有要充值的会员数据！");
    case ListMemberCommand::RechargeFromView:
        return info("表格内没有要充值的会员资料！");
    case ListMemberCommand::ReportLoss:
        return info("表格内没有要挂失的会员资料！");
    case ListMemberCommand::CancelLoss:
        return info("表格内没有要取消挂失的会员资料！");
    case ListMemberCommand::Status:
        return info("表格内没有要设置会员状态的会员资料！");
    case ListMemberCommand::CardChange:
        return info("表格内没有要换卡、补卡的会员资料！");
    case ListMemberCommand::Redemption:
        return info("表格内没有要进行积分兑换的会员资料！");
    case ListMemberCommand::Transfer:
        return info("表格内没有要转帐的会员资料！");
    case ListMemberCommand::PointsLog:
        return info("表格内没有可查看积分变化的会员！");
    case ListMemberCommand::Account:
        return info("表格内没有可查看帐务信息的会员！");
    case ListMemberCommand::ZeroPoints:
        return info("表格内没有要积分清零的会员数据！");
    case ListMemberCommand::ZeroBalance:
        return info("表格内没有要卡内余额/次数清零的会员数据！");
    case ListMemberCommand::ZeroConsumption:
        return info("表格内没有要累计消费金额/次数清零的会员数据！");
    case ListMemberCommand::ZeroRecharge:
        return info("表格内没有要累计充值金额/次数清零的会员数据！");
    }
    // Reached only by a value outside the cases above. With no default branch, a compiler can warn
    // when a new command is left out.
    return {};
}

namespace
{
ListNotice warn(const QString &text)
{
    return ListNotice{text, texts::CaptionHint, RefusalIcon::Warning};
}
} // namespace

std::optional<ListNotice> RechargeRefusal(const MemberRecord &m)
{
    // Expiry does not stop a recharge.
    if (IsWalkInMember(m.hyxm))
        return warn(refusals::WalkInRecharge);
    // The first reason that applies is the one shown, so a lost discount card is refused for its
    // kind, not for the loss.
    if (m.hyklx == cardkind::Discount)
        return warn(refusals::DiscountRecharge);
    if (m.hyzt == cardstatus::Lost)
        return warn(refusals::LostRecharge);
    if (m.hyzt == cardstatus::Stopped)
        return warn(refusals::StoppedRecharge);
    return std::nullopt;
}

std::optional<ListNotice> RedemptionRefusal(const MemberRecord &m, const QDateTime &now)
{
    // The walk-in customer may redeem.
    if (MemberCardExpired(m.dqrq, now))
        return warn(refusals::ExpiredRedemption);
    // Stricter than a recharge, which names the two statuses it refuses: here any status but
    // usable stops the action. Expiry is tested first, so a card both expired and lost is reported
    // as expired.
    if (m.hyzt != cardstatus::Usable)
        return warn(refusals::UnusableRedemption);
    return std::nullopt;
}

// Judges the member and the card kind, not the status or expiry; CheckListMember adds the status
// tests for the transfer command.
std::optional<ListNotice> TransferKindRefusal(const MemberRecord &m)
{
    if (IsWalkInMember(m.hyxm))
        return warn(refusals::WalkInTransfer);
    if (m.hyklx == cardkind::Discount)
        return warn(refusals::DiscountTransfer);
    if (m.hyklx == cardkind::Count)
        return warn(refusals::CountTransfer);
    return std::nullopt;
}

// A case that breaks out of the switch allows the command, and one that returns decides it on the
// spot. The time matters for redemption alone.
std::optional<ListNotice> CheckListMember(ListMemberCommand command, const MemberRecord &m, const QDateTime &now)
{
    const bool walkIn = IsWalkInMember(m.hyxm);
    switch (command) {
    case ListMemberCommand::Edit:
        if (walkIn)
            return warn(refusals::WalkInEdit);
        break;
    case ListMemberCommand::Delete:
        if (walkIn)
            return warn(refusals::WalkInDelete);
        break;
    case ListMemberCommand::RechargeFromList:
    case ListMemberCommand::RechargeFromView:
        return RechargeRefusal(m);
    case ListMemberCommand::ReportLoss:
        if (walkIn)
            return warn(refusals::WalkInLoss);
        if (m.hyzt == cardstatus::Lost)
            return warn(QStringLiteral("该会员已经挂失了！"));
        break;
    case ListMemberCommand::CancelLoss:
        // The status alone decides here, with no separate test for the walk-in member.
        if (m.hyzt != cardstatus::Lost)
            return warn(QStringLiteral("该会员卡没有挂失！"));
        break;
    case ListMemberCommand::Status:
        if (walkIn)
            return warn(refusals::WalkInStatus);
        break;
    case ListMemberCommand::CardChange:
        // A stopped or lost card is refused by the card change's own save.
        if (walkIn)
            return warn(refusals::WalkInCardChange);
        break;
    case ListMemberCommand::Redemption:
        return RedemptionRefusal(m, now);
    case ListMemberCommand::Transfer:
        // Kind comes before status, so a lost count card hears that its kind cannot transfer.
        if (auto refusal = TransferKindRefusal(m))
            return refusal;
        if (m.hyzt == cardstatus::Lost)
            return warn(QStringLiteral("该会员已挂失，不能转帐！"));
        if (m.hyzt == cardstatus::Stopped)
            return warn(QStringLiteral("该会员已停用，不能转帐！"));
        break;
    // These commands depend on nothing in the member's row, so every member passes.
    case ListMemberCommand::PointsLog:
    case ListMemberCommand::Account:
    case ListMemberCommand::ZeroPoints:
    case ListMemberCommand::ZeroBalance:
    case ListMemberCommand::ZeroConsumption:
    case ListMemberCommand::ZeroRecharge:
        break;
    }
    return std::nullopt;
}

std::optional<ListNotice> CheckListMember(ListMemberCommand command, const MemberRecord &member)
{
    return CheckListMember(command, member, Clock::now());
}

std::optional<QSqlRecord> LoadMemberRow(const QSqlDatabase &db, const QString &hykh)
{
    // All columns are read so that the row can go straight into MemberFromRecord. The returned
    // record holds its own field values and stays usable after the query is gone.
    QSqlQuery q = runQuery(db, QStringLiteral("select * from hyxx where hykh=?"), {hykh});
    if (!q.next())
        return std::nullopt;
    return q.record();
}

} // namespace zv::members
