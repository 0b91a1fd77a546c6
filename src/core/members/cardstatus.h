#pragma once
#include "core/members/memberrecord.h"
#include "core/util/refusal.h"
#include "core/util/texts.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// The card services: the look-up their card boxes share, the status of a
// card, and the loss report with its cancelling.
namespace zv::members
{

// The box a refusal of a card service sends the focus back to.
enum class CardField {
    None,
    Card,        // the card box of the member (or of the receiving member)
    Status,      // the status choice
    NewCard,     // the new-number box of the panel shown
    Fee,         // the fee box of the panel shown
    OldPassword, // the old card's password
    NewPassword, // the new card's password
    Password,    // the member password of a dialog
    Amount,      // the transfer amount
};

// A refusal as the card-service windows show it.
using CardRefusal = Refusal<CardField>;

struct CardLookup {
    std::optional<CardRefusal> refusal;
    std::optional<MemberRecord> member;
};

// Enter in a card box: the member whose card number or pinyin initials equal
// the trimmed text (letter case aside, as the columns compare); when several
// do, the first in table order. Refused when the text is empty or nobody has
// it. Throws DbError.
CardLookup FindMemberByCardOrPinyin(const QSqlDatabase &db, const QString &text);

// The member of card hykh with the columns the card services decide on: id,
// card, name, kind, status, balance or uses, password; the others stay
// empty. Nothing when there is no such card. Throws DbError.
std::optional<MemberRecord> LoadCardMember(const QSqlDatabase &db, const QString &hykh);

// What the value label of a card-service window shows for the card kind:
// its caption and the value in its shortest decimal form (points of a
// discount card, the balance of a stored-value card, the uses of a count card).
struct CardValueLabel {
    QString caption;
    QString value;
};
CardValueLabel CardValueFor(const MemberRecord &member);

// ---- Status of a card --------------------------------------------------------

// The choices of the status window in their order; "解除挂失" stores "可用".
inline const QString CancelLossChoice = QStringLiteral("解除挂失");
QStringList StatusChoices();

// The save checks of the status window in their order, against the status
// the window shows; nothing when the change may be asked for.
std::optional<CardRefusal> CheckStatusChange(const QString &hykh, const QString &currentStatus,
                                             const QString &selection);

// "确实要将会员〖name〗的状态设置为【selection】吗？", caption "设置会员状态".
QString StatusQuestion(const QString &hyxm, const QString &selection);
inline const QString StatusQuestionCaption = QStringLiteral("设置会员状态");
inline const QString StatusSavedText = QStringLiteral("会员状态设置成功！");

struct StatusResult {
    std::optional<CardRefusal> refusal;
    QString stored; // the status now stored
    bool saved() const { return !refusal.has_value(); }
};

// Sets the status of card hykh to the selection for operator czy: the checks
// again on the member as stored, then in one transaction the member row and
// the log row "会员〖name〗状态由原来“old”设置成为“selection”" (a cancelled
// loss is logged under its own choice, stored as "可用"). Throws DbError.
StatusResult SetMemberStatus(const QSqlDatabase &db, const QString &hykh, const QString &selection, const QString &czy);

// ---- Loss report and its cancelling --------------------------------------------

enum class ReportLossMode { Cancel, Report };

// The discount cards' confirmation (they have no password) and its caption.
QString LossQuestion(ReportLossMode mode, const QString &hyxm);
QString LossCaption(ReportLossMode mode); // also the password dialog's caption
// "会员挂失办理成功！" / "取消挂失办理成功！", caption "提醒".
QString LossSavedText(ReportLossMode mode);
inline const QString LossWrongPassword = QStringLiteral("会员密码错误，不能办理！");

struct LossResult {
    std::optional<CardRefusal> refusal;
    QString hyxm;
    bool saved() const { return !refusal.has_value(); }
};

// Reports the loss of card hykh or cancels it for operator czy. The member is
// read as stored and refused as the member list refuses it (the walk-in
// member, a card already lost, a card that is not lost); a card that holds
// value also needs its member password (entry trimmed, exact text, no
// operator password), a discount card none. Then in one transaction the
// member row gets "挂失" or "可用" and the log row "办理了会员〖name〗挂失" or
// "取消了会员〖name〗的挂失" follows it. Throws DbError.
LossResult ChangeLossState(const QSqlDatabase &db, ReportLossMode mode, const QString &hykh, const QString &password,
                           const QString &czy);

} // namespace zv::members
