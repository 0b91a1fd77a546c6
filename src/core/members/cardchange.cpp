/*
 * Checks and books a change of card number or a replacement under the same number. The check
 * before the question and the save share changeCheck: the first passes no record, so the status on
 * screen counts, while the save passes the row it has just read inside its transaction. newCardOf
 * and feeText supply the trimmed texts, so checks and messages work on the same words.
 * SaveCardChange writes the member row, the income row and the log row before a single commit, and
 * a refusal returns ahead of all three.
 */
#include "core/members/cardchange.h"

#include "core/members/memberphoto.h"
#include "core/util/clock.h"
#include "core/util/oplog.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "core/util/texts.h"

#include <QFileInfo>

namespace zv::members
{
namespace
{

// The same card under a replacement: the number compares as the column does.
bool sameCard(const QString &oldCard, const QString &newCard)
{
    return oldCard.compare(newCard, Qt::CaseInsensitive) == 0;
}

// Serves the parsing as well as the messages, so the texts show the fee as typed: "5" stays "5"
// and gains no decimals.
QString feeText(const CardChangeInput &input)
{
    return input.fee.trimmed();
}

// The new number as it is stored: trimmed and within the column's limit, as
// its box keeps it.
QString newCardOf(const CardChangeInput &input)
{
    // Trimmed before it is cut, so blanks in front do not use up the column's length.
    return CutToColumn(input.newCard.trimmed(), QStringLiteral("hykh"));
}

// The order of the checks decides which refusal is shown when several apply. stored is null before
// the question; SaveCardChange points it to the row it has read.
std::optional<CardRefusal> changeCheck(const QSqlDatabase &db, const QString &dataFolder, const CardChangeInput &input,
                                       const MemberRecord *stored)
{
    const QString oldCard = input.oldCard.trimmed();
    const QString newCard = newCardOf(input);
    if (oldCard.isEmpty())
        return CardRefusal(QStringLiteral("请先选择要换卡或补卡的会员资料！"), texts::CaptionHint,
                           RefusalIcon::Information, CardField::Card);
    const QString status = stored ? stored->hyzt : input.shownStatus;
    if (status == cardstatus::Stopped || status == cardstatus::Lost)
        return CardRefusal(QStringLiteral("该会员已经停用或挂失，不能换卡或补卡！"), texts::CaptionHint,
                           RefusalIcon::Information, CardField::Card);
    if (newCard.isEmpty())
        return CardRefusal(QStringLiteral("请填写新会员卡号！"), texts::CaptionHint, RefusalIcon::Information,
                           CardField::NewCard);
    // A replacement must skip both look-ups, because its number is found in hyxx on the member's
    // own row and would be refused as taken. So "A01" to "a01" passes here, while "A01" to "A02"
    // needs "A02" to be absent from hyxx and without history.
    if (!sameCard(oldCard, newCard) &&
        (scalar(db, QStringLiteral("select count(*) from hyxx where hykh=?"), {newCard}).toLongLong() > 0 ||
         CardNumberHasHistory(db, dataFolder, newCard)))
        return CardRefusal(QStringLiteral("新会员卡号【") + newCard +
                               QStringLiteral("】已经在会员库中启用，请重新填写！"),
                           QStringLiteral("会员卡号已启用"), RefusalIcon::Warning, CardField::NewCard);
    // Read here only if the caller brought no record. During a save the password is therefore
    // compared with the same row that is updated afterwards.
    const auto member = stored ? std::optional<MemberRecord>(*stored) : LoadCardMember(db, oldCard);
    if (!member)
        return CardRefusal(QStringLiteral("没有该会员资料！请检查。"), texts::CaptionHint, RefusalIcon::Information,
                           CardField::Card);
    // Other card kinds skip both password tests, whatever the boxes hold. Apart from blanks around
    // the entries the comparison is exact, letter case included.
    if (CardHoldsValue(member->hyklx)) {
        if (member->hypass != input.oldPassword.trimmed())
            return CardRefusal(QStringLiteral("旧卡的会员密码错误！"), texts::CaptionRemind, RefusalIcon::Warning,
                               CardField::OldPassword);
        if (input.newPassword.trimmed() != input.confirmPassword.trimmed())
            return CardRefusal(QStringLiteral("新卡的密码两次输入的不一样！"), texts::CaptionRemind,
                               RefusalIcon::Information, CardField::NewPassword);
    }
    // A fee of 0 passes; text that is no money value and amounts below 0 are refused.
    // SaveCardChange relies on this when it dereferences the parse of the same text without a
    // test.
    const auto fee = Currency::parse(feeText(input));
    if (!fee || *fee < Currency())
        return CardRefusal(texts::NotMoney, texts::CaptionHint, RefusalIcon::Error, CardField::Fee);
    return std::nullopt;
}

} // namespace

bool CardNumberHasHistory(const QSqlDatabase &db, const QString &dataFolder, const QString &hykh)
{
    const QString card = hykh.trimmed();
    // The four tables are folded into one truth value, which is why the card is bound four times,
    // once for each placeholder.
    const QVariant found =
        scalar(db,
               QStringLiteral("select exists(select 1 from xfxx where hykh=?) or exists(select 1 from chongzhi where "
                              "hykh=?) or exists(select 1 from hyjfinfo where hykh=?) or exists(select 1 from "
                              "jifen where hykh=?)"),
               {card, card, card, card});
    if (found.toLongLong() != 0)
        return true;
    // The photo file is looked for only after the tables gave no hit. With an empty dataFolder the
    // answer rests on the tables alone.
    return !dataFolder.isEmpty() && QFileInfo::exists(MemberPhotoPath(dataFolder, card));
}

std::optional<CardRefusal> CheckCardChange(const QSqlDatabase &db, const QString &dataFolder,
                                           const CardChangeInput &input)
{
    return changeCheck(db, dataFolder, input, nullptr);
}

QString CardChangeQuestion(const QString &hyxm, const CardChangeInput &input)
{
    // Names the number after the cut to the column's limit, so an overlong entry is confirmed in
    // its shortened form.
    return QStringLiteral("会员【") + hyxm + QStringLiteral("】原卡号《") + input.oldCard.trimmed() +
           QStringLiteral("》，新卡号《") + newCardOf(input) + QStringLiteral("》，收工本费〖") + feeText(input) +
           QStringLiteral("〗元，是否确认？");
}

QString CardChangeLogText(const QString &hyxm, const CardChangeInput &input)
{
    return QStringLiteral("会员【") + hyxm + QStringLiteral("】换卡或补卡，原卡号《") + input.oldCard.trimmed() +
           QStringLiteral("》，新卡号《") + newCardOf(input) + QStringLiteral("》，收工本费：") + feeText(input) +
           QStringLiteral("元");
}

QString CardChangeSavedText(const QString &hyxm, const CardChangeInput &input)
{
    return QStringLiteral("会员【") + hyxm + QStringLiteral("】更换的新会员卡号为〖") + newCardOf(input) +
           QStringLiteral("〗，收取工本费〖") + feeText(input) + QStringLiteral("〗元！");
}

CardChangeResult SaveCardChange(const QSqlDatabase &db, const QString &dataFolder, const CardChangeInput &input,
                                const QString &czy)
{
    CardChangeResult result;
    // Opened before the member is read, so that the checks and the writes below belong to one
    // transaction.
    Transaction t(db);
    const auto member = LoadCardMember(db, input.oldCard.trimmed());
    // Must come before changeCheck, which is handed the address of the record. From here on member
    // can be dereferenced.
    if (!member) {
        result.refusal =
            CardRefusal(input.oldCard.trimmed().isEmpty() ? QStringLiteral("请先选择要换卡或补卡的会员资料！")
                                                          : QStringLiteral("没有该会员资料！请检查。"),
                        texts::CaptionHint, RefusalIcon::Information, CardField::Card);
        return result;
    }
    // The assignment is also the test: an empty optional counts as false and leaves result.refusal
    // unset, which saved() reports as success.
    if ((result.refusal = changeCheck(db, dataFolder, input, &*member)))
        return result;

    const QString newCard = newCardOf(input);
    // A replacement card keeps the number its history and photo are filed under.
    const QString stored = sameCard(member->hykh, newCard) ? member->hykh : newCard;
    // The row is addressed by id because hykh is the very column being changed. Kinds that hold no
    // value keep the hypass they have.
    if (CardHoldsValue(member->hyklx))
        runQuery(db, QStringLiteral("update hyxx set hykh=?, hypass=? where id=?"),
                 {stored, input.newPassword.trimmed(), member->id});
    else
        runQuery(db, QStringLiteral("update hyxx set hykh=? where id=?"), {stored, member->id});
    // One text serves as the note of the income row and as the log line, so the two records agree
    // word for word.
    const QString logText = CardChangeLogText(member->hyxm, input);
    runQuery(
        db, QStringLiteral("insert into szjl (szid, szxm, szlx, srje, czy, bz) values (?, ?, ?, ?, ?, ?)"),
        {Clock::nowText(), texts::CardFeeItem, texts::Income, Currency::parse(feeText(input))->toDb(), czy, logText});
    AppendOperationLog(db, logText, czy);
    t.commit();
    result.hyxm = member->hyxm;
    // The number as written to the row; for a replacement it can differ in letter case from what
    // was typed.
    result.card = stored;
    return result;
}

} // namespace zv::members
