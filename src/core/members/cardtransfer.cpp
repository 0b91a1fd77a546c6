/*
 * Moves value between two stored-value cards, judging first what the window holds and then what
 * the database holds. CheckTransfer looks at the input alone; SaveTransfer runs it again, opens a
 * transaction, reads both members and puts them through CheckTransferPayer and
 * CheckTransferReceiver. Only then are the two balances, the two recharge rows and the log line
 * written, followed by one commit. The member password is a step apart, CheckTransferPassword, as
 * TransferInput carries none.
 */
#include "core/members/cardtransfer.h"

#include "core/members/memberlist.h"
#include "core/members/membertexts.h"
#include "core/util/clock.h"
#include "core/util/oplog.h"
#include "core/util/sql.h"
#include "core/util/texts.h"

namespace zv::members
{
namespace
{

CardRefusal cardRefusal(const QString &text, RefusalIcon icon, CardField field)
{
    return CardRefusal{text, texts::CaptionHint, icon, field};
}

} // namespace

// The rules and the wording come from the member list; only the text is taken over, while icon and
// field are set for the transfer window.
std::optional<CardRefusal> CheckTransferPayer(const MemberRecord &member)
{
    if (const auto refused = CheckListMember(ListMemberCommand::Transfer, member))
        return cardRefusal(refused->text, RefusalIcon::Warning, CardField::Card);
    return std::nullopt;
}

// The shared check can tell more than two outcomes apart; here everything but Refused counts as
// passed.
TransferPasswordCheck CheckTransferPassword(const QSqlDatabase &db, const QString &hykh, const QString &entry,
                                            const QString &currentOperator)
{
    return CheckMemberPasswordOrAdministrator(db, hykh, entry, currentOperator) == MemberPasswordCheck::Refused
               ? TransferPasswordCheck::Refused
               : TransferPasswordCheck::Passed;
}

// The walk-in test comes first, so that member gets its own text whatever its card kind.
std::optional<CardRefusal> CheckTransferReceiver(const QString &payerCard, const MemberRecord &member)
{
    if (IsWalkInMember(member.hyxm))
        return cardRefusal(refusals::WalkInTransfer, RefusalIcon::Warning, CardField::Card);
    if (member.hyklx != cardkind::StoredValue)
        return cardRefusal(QStringLiteral("转入的帐户类型必须是储值卡才能转帐！"), RefusalIcon::Warning,
                           CardField::Card);
    // Letter case is ignored, so "a01" and "A01" count as the same card.
    if (member.hykh.compare(payerCard, Qt::CaseInsensitive) == 0)
        return cardRefusal(QStringLiteral("转入和转出不能是同一个会员卡号！"), RefusalIcon::Warning, CardField::Card);
    return std::nullopt;
}

QString TransferDefaultAmount(Currency balance)
{
    // Rounded to the cent, the whole balance would be refused as too much, or leave
    // a remainder on the paying card.
    return balance.raw() % 100 == 0 ? balance.toFixed2() : balance.toShortest();
}

// Uses no database, so it can run before the question and again at the start of the save. The
// amount is parsed before it is compared, and each later test relies on the earlier ones having
// passed.
std::optional<CardRefusal> CheckTransfer(const TransferInput &input)
{
    if (input.receiverCard.isEmpty())
        return cardRefusal(QStringLiteral("请先选择要转入的会员资料！"), RefusalIcon::Information, CardField::Card);
    if (input.receiverCard.compare(input.payerCard, Qt::CaseInsensitive) == 0)
        return cardRefusal(QStringLiteral("转入和转出不能是同一个会员！"), RefusalIcon::Warning, CardField::Card);
    const QString typed = input.amount.trimmed();
    if (typed.isEmpty())
        return cardRefusal(QStringLiteral("请先选择要转入的金额！"), RefusalIcon::Information, CardField::Amount);
    const auto amount = Currency::parse(typed);
    if (!amount)
        return cardRefusal(texts::NotMoney, RefusalIcon::Error, CardField::Amount);
    // Nothing or less moves nothing, or would draw on the receiving card unchecked.
    if (*amount <= Currency())
        return cardRefusal(QStringLiteral("转入的金额必须大于0！"), RefusalIcon::Warning, CardField::Amount);
    // The limit itself is allowed: with a limit of 100, an amount of 100 passes and 100.01 is
    // refused.
    if (*amount > input.limit)
        return cardRefusal(QStringLiteral("转入的金额不能大于转出会员的卡内余额！"), RefusalIcon::Warning,
                           CardField::Amount);
    return std::nullopt;
}

QString TransferQuestion(const QString &payerName, const QString &amount, const QString &receiverName)
{
    return QStringLiteral("从会员〖") + payerName + QStringLiteral("〗帐户转入【") + amount +
           QStringLiteral("】元到会员〖") + receiverName + QStringLiteral("〗的帐户，确认吗？");
}

TransferResult SaveTransfer(const QSqlDatabase &db, const TransferInput &input, const QString &czy)
{
    TransferResult result;
    // Run before the transaction is opened, since it depends on the input alone.
    if ((result.refusal = CheckTransfer(input)))
        return result;
    const QString typed = input.amount.trimmed();
    // Can be dereferenced without a test, because CheckTransfer has just parsed the same trimmed
    // text. typed is kept beside it for the notes and the log, which quote the entry as written.
    const Currency amount = *Currency::parse(typed);

    Transaction t(db);
    // Both rows are read inside the transaction that changes them, so the checks below judge
    // stored values.
    const auto payer = LoadCardMember(db, input.payerCard);
    const auto receiver = LoadCardMember(db, input.receiverCard);
    if (!payer || !receiver) {
        result.refusal =
            cardRefusal(QStringLiteral("没有该会员资料！请检查。"), RefusalIcon::Information, CardField::Card);
        return result;
    }
    if ((result.refusal = CheckTransferPayer(*payer)))
        return result;
    // Repeats the same-card test of CheckTransfer on the stored payer number, together with the
    // kind and walk-in rules that need the receiver's row.
    if ((result.refusal = CheckTransferReceiver(payer->hykh, *receiver)))
        return result;
    // The window's limit was read when it opened; a sale booked since may have
    // lowered the balance, which must not go below what is stored now.
    if (amount > payer->knye_cs) {
        result.refusal = cardRefusal(QStringLiteral("转入的金额不能大于转出会员的卡内余额！"), RefusalIcon::Warning,
                                     CardField::Amount);
        return result;
    }

    // The receiving balance must still be held by the 64-bit value: the sum in
    // the statement below would otherwise turn into an inexact REAL.
    [[maybe_unused]] const Currency received = receiver->knye_cs + amount;
    // The change is made relative to the stored balance. With 100 on the paying card, 20 on the
    // receiving one and an amount of 30, the balances become 70 and 50, and the recharge rows
    // carry -30 and 30, so the total stays 120.
    runQuery(db, QStringLiteral("update hyxx set knye_cs=knye_cs-? where id=?"), {amount.toDb(), payer->id});
    runQuery(db, QStringLiteral("update hyxx set knye_cs=knye_cs+? where id=?"), {amount.toDb(), receiver->id});
    // Both rows of one transfer carry one moment.
    const QString moment = Clock::nowText();
    const QString insert =
        QStringLiteral("insert into chongzhi (czid, hykh, czje, sjczje, czy, bz) values (?, ?, ?, ?, ?, ?)");
    // czje and sjczje get the same value in each row, as a transfer carries no bonus. Each side's
    // note names the other member's card and name, so either history can be read by itself.
    runQuery(db, insert,
             {moment, payer->hykh, (-amount).toDb(), (-amount).toDb(), czy,
              QStringLiteral("转出【") + typed + QStringLiteral("】元到会员〖") + receiver->hykh +
                  QStringLiteral("，") + receiver->hyxm + QStringLiteral("〗的帐户")});
    runQuery(db, insert,
             {moment, receiver->hykh, amount.toDb(), amount.toDb(), czy,
              QStringLiteral("从会员〖") + payer->hykh + QStringLiteral("，") + payer->hyxm +
                  QStringLiteral("〗转入【") + typed + QStringLiteral("】元")});
    AppendOperationLog(db,
                       QStringLiteral("从会员〖") + payer->hykh + QStringLiteral("，") + payer->hyxm +
                           QStringLiteral("〗帐户转入【") + typed + QStringLiteral("】元到会员〖") + receiver->hykh +
                           QStringLiteral("，") + receiver->hyxm + QStringLiteral("〗的帐户"),
                       czy);
    // Balances, recharge rows and log line become permanent together. Ending before this point,
    // one card could otherwise be lowered without the other being raised.
    t.commit();
    // Filled in only after the commit; a refused result leaves the amount as constructed.
    result.amount = amount;
    return result;
}

} // namespace zv::members
