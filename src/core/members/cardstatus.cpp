/*
 * Finds members for the card boxes and changes the status of a card, either by direct choice or
 * through a loss report. The two changing functions follow one path: open a transaction, read the
 * member anew with LoadCardMember, refuse on what that row says, update hyxx by id, append the log
 * line and commit. CheckStatusChange judges plain values, so it serves both before the question
 * and on the stored row in SetMemberStatus. A refusal travels back in the result, and saved() is
 * true as long as none is set.
 */
#include "core/members/cardstatus.h"

#include "core/members/memberlist.h"
#include "core/members/membertexts.h"
#include "core/util/errors.h"
#include "core/util/oplog.h"
#include "core/util/sql.h"

namespace zv::members
{
namespace
{

// The common form of a refusal here: hint caption and information icon. Refusals that need another
// icon are built by hand.
CardRefusal info(const QString &text, CardField field)
{
    return CardRefusal{text, texts::CaptionHint, RefusalIcon::Information, field};
}

const QString NoSuchMember = QStringLiteral("没有该会员资料！请检查。");

} // namespace

// A card number has no precedence over initials: if the text is the card of member 9 and the pyjm
// of member 4, member 4 is returned. A member matching both ways is listed twice by the "union
// all", which min(id) makes harmless. Without a match min(id) is null, no row equals it, and the
// lookup is refused.
CardLookup FindMemberByCardOrPinyin(const QSqlDatabase &db, const QString &text)
{
    CardLookup result;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        result.refusal = info(QStringLiteral("请输入会员卡号或拼音简码！"), CardField::Card);
        return result;
    }
    // Each side of the "or" is read through its own index; the first member in
    // table order wins when several share the initials.
    QSqlQuery &q = keptQuery(db, QStringLiteral("select * from hyxx where id = (select min(id) from ("
                                                "select id from hyxx where hykh=? union all "
                                                "select id from hyxx where pyjm=?))"));
    runAgain(q, {t, t});
    const bool found = q.next();
    // The record is copied out before finish() releases the result set; q is a reference to a kept
    // query that later calls run again.
    if (found)
        result.member = MemberFromRecord(q.record());
    q.finish();
    if (!found)
        result.refusal = info(NoSuchMember, CardField::Card);
    return result;
}

// Takes hykh as given, without trimming, so a caller with typed text trims it first. The values
// are read by position and must stay in step with the select list. hyjf is not among the columns,
// so a record from here is no source for the points CardValueFor shows.
std::optional<MemberRecord> LoadCardMember(const QSqlDatabase &db, const QString &hykh)
{
    QSqlQuery q = runQuery(
        db, QStringLiteral("select id, hykh, hyxm, hyklx, hyzt, knye_cs, hypass from hyxx where hykh=?"), {hykh});
    if (!q.next())
        return std::nullopt;
    MemberRecord m;
    m.id = q.value(0).toLongLong();
    m.hykh = q.value(1).toString();
    m.hyxm = q.value(2).toString();
    m.hyklx = q.value(3).toString();
    m.hyzt = q.value(4).toString();
    m.knye_cs = Currency::fromDb(q.value(5));
    m.hypass = q.value(6).toString();
    return m;
}

// knye_cs has two meanings, money on a stored-value card and remaining uses on a count card, so
// the kind must be tested before it is shown. Kinds other than these two fall through to the
// points.
CardValueLabel CardValueFor(const MemberRecord &member)
{
    if (member.hyklx == cardkind::StoredValue)
        return {QStringLiteral("卡内余额："), member.knye_cs.toShortest()};
    if (member.hyklx == cardkind::Count)
        return {QStringLiteral("剩余次数："), member.knye_cs.toShortest()};
    return {QStringLiteral("会员积分："), member.hyjf.toShortest()};
}

QStringList StatusChoices()
{
    return {cardstatus::Lost, CancelLossChoice, cardstatus::Stopped, cardstatus::Usable};
}

// On a lost card both "解除挂失" and "可用" pass, and SetMemberStatus stores "可用" for either. On a
// usable card "可用" is stopped as already set and "解除挂失" as not lost.
std::optional<CardRefusal> CheckStatusChange(const QString &hykh, const QString &currentStatus,
                                             const QString &selection)
{
    if (hykh.isEmpty())
        return info(QStringLiteral("请先选择要设置状态的会员资料！"), CardField::Card);
    if (selection.isEmpty())
        return info(QStringLiteral("请先选择要设置的会员状态！"), CardField::Status);
    if (selection == currentStatus)
        return info(QStringLiteral("该会员状态已经是“") + currentStatus + QStringLiteral("”状态下！"),
                    CardField::Status);
    // "解除挂失" is a choice and not a status that SetMemberStatus stores, so the equality test above
    // does not cover it and it needs this rule of its own.
    if (selection == CancelLossChoice && currentStatus != cardstatus::Lost)
        return info(QStringLiteral("该会员状态已经是“") + currentStatus + QStringLiteral("”状态下，不能解除挂失！"),
                    CardField::Status);
    return std::nullopt;
}

QString StatusQuestion(const QString &hyxm, const QString &selection)
{
    return QStringLiteral("确实要将会员〖") + hyxm + QStringLiteral("〗的状态设置为【") + selection +
           QStringLiteral("】吗？");
}

StatusResult SetMemberStatus(const QSqlDatabase &db, const QString &hykh, const QString &selection, const QString &czy)
{
    StatusResult result;
    // Keeps anything outside the offered choices, the empty text included, from reaching hyzt. It
    // needs no database and so comes before the transaction.
    if (!StatusChoices().contains(selection)) {
        result.refusal = info(QStringLiteral("请先选择要设置的会员状态！"), CardField::Status);
        return result;
    }
    Transaction t(db);
    // The member as stored decides, not what a window showed a while ago.
    const auto member = LoadCardMember(db, hykh);
    if (!member) {
        result.refusal = info(NoSuchMember, CardField::Card);
        return result;
    }
    // Tested here because CheckStatusChange gets no member name and cannot recognise the walk-in
    // member.
    if (IsWalkInMember(member->hyxm)) {
        result.refusal = CardRefusal{refusals::WalkInStatus, texts::CaptionHint, RefusalIcon::Warning};
        result.refusal->field = CardField::Card;
        return result;
    }
    if ((result.refusal = CheckStatusChange(member->hykh, member->hyzt, selection)))
        return result;
    // The row gets the translated status while the log below keeps the selection, so a cancelled
    // loss stays distinguishable from a plain "可用".
    const QString stored = selection == CancelLossChoice ? cardstatus::Usable : selection;
    runQuery(db, QStringLiteral("update hyxx set hyzt=? where id=?"), {stored, member->id});
    // member was read before the update, so its hyzt is still the old status the log line needs.
    AppendOperationLog(db,
                       QStringLiteral("会员〖") + member->hyxm + QStringLiteral("〗状态由原来“") + member->hyzt +
                           QStringLiteral("”设置成为“") + selection + QStringLiteral("”"),
                       czy);
    t.commit();
    result.stored = stored;
    return result;
}

QString LossQuestion(ReportLossMode mode, const QString &hyxm)
{
    return mode == ReportLossMode::Report ? QStringLiteral("会员〖") + hyxm + QStringLiteral("〗要挂失吗？")
                                          : QStringLiteral("要取消会员〖") + hyxm + QStringLiteral("〗挂失吗？");
}

QString LossCaption(ReportLossMode mode)
{
    return mode == ReportLossMode::Report ? QStringLiteral("会员挂失") : QStringLiteral("取消挂失");
}

QString LossSavedText(ReportLossMode mode)
{
    return mode == ReportLossMode::Report ? QStringLiteral("会员挂失办理成功！") : QStringLiteral("取消挂失办理成功！");
}

// Both directions share this path; report picks the list command to check, the status to store and
// the log text. A refusal at any step returns before the first write.
LossResult ChangeLossState(const QSqlDatabase &db, ReportLossMode mode, const QString &hykh, const QString &password,
                           const QString &czy)
{
    LossResult result;
    const bool report = mode == ReportLossMode::Report;
    Transaction t(db);
    const auto member = LoadCardMember(db, hykh.trimmed());
    if (!member) {
        result.refusal = info(NoSuchMember, CardField::None);
        return result;
    }
    // Set ahead of the checks, so a refused result names the member too.
    result.hyxm = member->hyxm;
    // The member list's own rules are asked, so both places refuse alike; the refusal is then
    // converted to the field type of the card services.
    if (const auto refused =
            CheckListMember(report ? ListMemberCommand::ReportLoss : ListMemberCommand::CancelLoss, *member)) {
        result.refusal = refused->to<CardField>();
        return result;
    }
    // A discount card holds no value and has no password: its confirmation suffices.
    if (member->hyklx != cardkind::Discount && member->hypass != password.trimmed()) {
        // Reached by every kind other than a discount card, since the test names the exempt kind
        // and not those that need a password.
        result.refusal = info(LossWrongPassword, CardField::Password);
        return result;
    }
    // The member row first: the log never tells of a change that is not there.
    runQuery(db, QStringLiteral("update hyxx set hyzt=? where id=?"),
             {report ? cardstatus::Lost : cardstatus::Usable, member->id});
    AppendOperationLog(db,
                       report ? QStringLiteral("办理了会员〖") + member->hyxm + QStringLiteral("〗挂失")
                              : QStringLiteral("取消了会员〖") + member->hyxm + QStringLiteral("〗的挂失"),
                       czy);
    // Status and log line take effect together here.
    t.commit();
    return result;
}

} // namespace zv::members
