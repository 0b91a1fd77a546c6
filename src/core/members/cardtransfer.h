#pragma once
#include "core/members/cardstatus.h"
#include "core/util/currency.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// Stored value moved from one stored-value card to another: both balances,
// a recharge row for each side and the log row, in one transaction.
namespace zv::members
{

// Why a member cannot pay a transfer (the walk-in member, a discount card, a
// count card, a lost card, a stopped card, in this order); nothing when it can.
// Expiry is not looked at.
std::optional<CardRefusal> CheckTransferPayer(const MemberRecord &member);

enum class TransferPasswordCheck { Refused, Passed };
inline const QString TransferWrongPassword = QStringLiteral("会员密码不对，请重新输入！");
inline const QString TransferWrongPasswordCaption = QStringLiteral("密码错误");
// The paying member's password (entry trimmed, exact text), or, only while
// the administrator is the operator logged in, the administrator's own
// password. Throws DbError.
TransferPasswordCheck CheckTransferPassword(const QSqlDatabase &db, const QString &hykh, const QString &entry,
                                            const QString &currentOperator);

// Why a member cannot receive from payerCard (the walk-in member, a card that
// is not a stored-value card, the paying card itself); nothing when it can.
// Its status and expiry are not looked at.
std::optional<CardRefusal> CheckTransferReceiver(const QString &payerCard, const MemberRecord &member);

// The amount the transfer window offers at first: the paying balance with two
// decimals, or in full where it holds parts of a cent (a discounted sale leaves
// such balances), so that the amount offered is always the whole balance.
QString TransferDefaultAmount(Currency balance);

// The transfer window at the moment of booking.
struct TransferInput {
    QString payerCard;
    QString receiverCard; // empty: none chosen
    QString amount;       // as typed
    Currency limit;       // the paying balance read when the window opened
};

// The checks of the window before its question, in their order; nothing when
// the transfer may be asked for. The amount must be a money value above 0 and
// not above the limit.
std::optional<CardRefusal> CheckTransfer(const TransferInput &input);

// "从会员〖payer〗帐户转入【amount】元到会员〖receiver〗的帐户，确认吗？", caption "会员转帐".
QString TransferQuestion(const QString &payerName, const QString &amount, const QString &receiverName);
inline const QString TransferQuestionCaption = QStringLiteral("会员转帐");
inline const QString TransferSavedText = QStringLiteral("会员转帐成功！");

struct TransferResult {
    std::optional<CardRefusal> refusal;
    Currency amount;
    bool saved() const { return !refusal.has_value(); }
};

// Books the transfer for operator czy: the checks again, both members read as
// stored and refused as the windows refuse them, then in one transaction the
// paying balance lowered and the receiving balance raised by the amount, the
// paying member's recharge row (minus the amount) and the receiving member's
// (the amount), no bonus, and the log row. The amount in the texts is the
// box's trimmed text. Throws DbError.
TransferResult SaveTransfer(const QSqlDatabase &db, const TransferInput &input, const QString &czy);

} // namespace zv::members
