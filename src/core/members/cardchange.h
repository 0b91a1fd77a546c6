#pragma once
#include "core/members/cardstatus.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// A member's card changed for a new number, or replaced under the same one,
// with the card fee booked as income.
namespace zv::members
{

// Whether a card number still names someone's past: a bill, a recharge, a
// points-history row or a redemption line carries it, or a photo file in
// dataFolder bears it. Such a number is not given to another member, who
// would inherit that past. Throws DbError.
bool CardNumberHasHistory(const QSqlDatabase &db, const QString &dataFolder, const QString &hykh);

// The window's boxes at the moment of saving; texts as typed.
struct CardChangeInput {
    QString oldCard;     // the member shown; empty: none
    QString shownStatus; // the status the window shows
    QString newCard;
    QString fee;
    QString oldPassword; // stored-value and count cards only
    QString newPassword;
    QString confirmPassword;
};

// The save checks in their order (the member, its status, the new number,
// its use by another member or by the history of one, the old password, the
// new password twice, the fee as a money value); nothing when the change may
// be asked for. A new number equal to the old one (letter case aside) is a
// replacement card and is not looked up. Reads only. Throws DbError.
std::optional<CardRefusal> CheckCardChange(const QSqlDatabase &db, const QString &dataFolder,
                                           const CardChangeInput &input);

// "会员【name】原卡号《old》，新卡号《new》，收工本费〖fee〗元，是否确认？"
QString CardChangeQuestion(const QString &hyxm, const CardChangeInput &input);
// "会员【name】换卡或补卡，原卡号《old》，新卡号《new》，收工本费：fee元"
QString CardChangeLogText(const QString &hyxm, const CardChangeInput &input);
// "会员【name】更换的新会员卡号为〖new〗，收取工本费〖fee〗元！"
QString CardChangeSavedText(const QString &hyxm, const CardChangeInput &input);

struct CardChangeResult {
    std::optional<CardRefusal> refusal;
    QString hyxm;
    QString card; // the card number stored now
    bool saved() const { return !refusal.has_value(); }
};

// Changes or replaces the card for operator czy: the checks again on the
// member as stored, then in one transaction the member row (the new number,
// and for stored-value and count cards the new password; a replacement keeps
// its number), the card-fee income row in szjl (also for a fee of 0) and the
// log row. The member's history keeps the old number. Throws DbError.
CardChangeResult SaveCardChange(const QSqlDatabase &db, const QString &dataFolder, const CardChangeInput &input,
                                const QString &czy);

} // namespace zv::members
