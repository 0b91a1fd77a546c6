#pragma once
#include "core/members/memberrecord.h"
#include "core/util/criteria.h"
#include "core/util/currency.h"
#include "core/util/refusal.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// A member exchanges points for gifts. The redemption window collects lines
// under its batch mark: gifts are picked into the scratch table templssp,
// then copied into jifen as pending lines of the batch (no jfid yet); the save
// gives them their moment, card and operator, lowers the member's points and
// the gifts' stock and logs the points, all in one transaction.
namespace zv::points
{

// ---------------------------------------------------------------- batch

// The mark of a batch begun at moment on this workstation: the moment as
// "yyyy-MM-dd HH:mm:ss" followed by the computer name. A mark that lines
// already carry (a batch begun in the same second, saved or left behind) is
// never handed out again: the moment moves on a second at a time until the
// mark is free, so a new batch never shows lines of another. Throws DbError.
QString NewRedemptionBatch(const QSqlDatabase &db, const QDateTime &moment, const QString &computerName);

// ---------------------------------------------------------------- member

// The member whose card number or pinyin initials equal the trimmed text
// (the first in table order); nothing when there is none. Throws DbError.
std::optional<members::MemberRecord> FindRedemptionMember(const QSqlDatabase &db, const QString &text);

// The tests of the window: the expiry day itself counts as expired; any
// status but "可用" is not usable.
bool RedemptionMemberExpired(const members::MemberRecord &m, const QDateTime &now);
bool RedemptionMemberUsable(const members::MemberRecord &m);

// Saved lines of a member (those with an operator), for the history button.
qint64 SavedRedemptionCount(const QSqlDatabase &db, const QString &hykh);

// ---------------------------------------------------------------- lines

// A redemption line (jifen) or a picked gift (templssp: jf = jhj, zjf = zje).
struct RedemptionLine {
    qint64 id = 0;
    QString spid;
    QString spmc;
    QString sptm;
    Currency jf; // points per unit
    qint64 sl = 0;
    Currency zjf; // points of the line
    QString hykh;
};

// The pending lines of a batch: its lines that have no moment yet, in the order copied.
criteria::SqlText PendingLinesStatement(const QString &batch);
QList<RedemptionLine> PendingLines(const QSqlDatabase &db, const QString &batch);
qint64 PendingLineCount(const QSqlDatabase &db, const QString &batch);
// Sums over the pending lines of a batch: points, and the quantity of one gift.
Currency BatchPoints(const QSqlDatabase &db, const QString &batch);
qint64 BatchQuantity(const QSqlDatabase &db, const QString &spid, const QString &batch);
// Sums over the picked gifts: points, and the quantity of one gift.
Currency PickedGiftPoints(const QSqlDatabase &db);
qint64 PickedGiftQuantity(const QSqlDatabase &db, const QString &spid);
// Throws UserError when the line is gone.
RedemptionLine PendingLine(const QSqlDatabase &db, qint64 id);
RedemptionLine PickedGift(const QSqlDatabase &db, qint64 id);

// Deletes one pending line of the batch, or all of them; saved lines are never touched.
void DeletePendingLine(const QSqlDatabase &db, qint64 id, const QString &batch);
int DeletePendingBatch(const QSqlDatabase &db, const QString &batch);

// Every picked gift becomes a pending line of the batch for the member shown
// (hykh), in the order picked, and the scratch table is emptied, in one
// transaction: a failure copies nothing and keeps the picked gifts, so trying
// again copies each once. Returns the lines copied. Throws DbError.
int CopyChosenGifts(const QSqlDatabase &db, const QString &batch, const QString &hykh);

// ---------------------------------------------------------------- line dialogs

// What a line dialog shows and checks against.
struct GiftLineDraft {
    qint64 id = 0; // the picked gift (templssp.ID) or the pending line (jifen.ID) edited; 0 when choosing
    QString spid;
    QString spmc;
    QString sptm;
    qint64 dhjf = 0;      // points per unit
    qint64 available = 0; // "商品库存：" the stock left for this line (may be 0 or less)
    Currency remaining;   // "会员积分：" the member's points left for this line
    qint64 quantity = 1;
    Currency oldPoints; // an edited line's points before the change
};

// Which line the edit dialog changes.
enum class EditPendingGiftLine {
    No,  // a picked gift of the picker
    Yes, // a pending line of the redemption window
};

enum class GiftLineField { None, Quantity };
using GiftLineRefusal = Refusal<GiftLineField>;

struct GiftChoice {
    std::optional<GiftLineRefusal> refusal;
    GiftLineDraft draft;
};

// Choosing a gift of the catalogue: refused when its stock is 0 or less;
// otherwise the stock less what is picked and pending of it, and the member's
// points less everything picked and pending. Throws DbError.
GiftChoice ChooseGift(const QSqlDatabase &db, const QString &spid, const QString &batch, Currency memberPoints);
// Opening the edit dialog on a picked gift: the stock less the batch's pending
// quantity of the gift; the points as when choosing (the line's own included).
GiftLineDraft EditPickedGiftDraft(const QSqlDatabase &db, qint64 id, const QString &batch, Currency memberPoints);
// On a pending line: the stock less what is picked of the gift; the member's
// points less the batch's (the line's own included).
GiftLineDraft EditPendingLineDraft(const QSqlDatabase &db, qint64 id, const QString &batch, Currency memberPoints);

// The points of quantity units at dhjf each; nothing when beyond what a line may hold.
std::optional<Currency> LinePoints(qint64 quantity, qint64 dhjf);
// "所需积分：" while the quantity is typed: the points in shortest form; empty when the text is no quantity.
QString LinePointsText(const QString &quantityText, qint64 dhjf);

struct GiftLineResult {
    std::optional<GiftLineRefusal> refusal;
    qint64 id = 0; // the line written
    bool saved() const { return !refusal.has_value(); }
};

// The add dialog's OK: a quantity, not 0, not above the stock left, and the
// member's points left covering the line (the caption "提醒"); then a picked
// gift is appended. Throws DbError.
GiftLineResult AddChosenGift(const QSqlDatabase &db, const GiftLineDraft &draft, const QString &quantityText);
// The edit dialog's OK: a quantity, not 0, not above the stock left; the
// points of everything picked and pending with the line changed within the
// member's points; the gift's quantity over the lines of its kind with the
// line changed within the stock left; then the line is changed. Reads and
// writes in one transaction. Throws DbError.
GiftLineResult SaveGiftLineEdit(const QSqlDatabase &db, EditPendingGiftLine which, const GiftLineDraft &draft,
                                const QString &quantityText, const QString &batch, Currency memberPoints);

// ---------------------------------------------------------------- save

enum class RedemptionField { None, Card, Lines };
using RedemptionRefusal = Refusal<RedemptionField>;

struct RedemptionResult {
    std::optional<RedemptionRefusal> refusal;
    QString hykh;
    QString hyxm;
    int lines = 0;
    Currency total;
    bool saved() const { return !refusal.has_value(); }
};

// Saves the pending lines of the batch for the member with card hykh, by
// operator czy, in one transaction: the member read afresh and refused when
// missing, expired, not usable or holding fewer points than the batch needs;
// each line gets the moment, the card and the operator; the member's points
// and each gift's stock are lowered relative to what is stored (a gift that
// no longer exists lowers nothing); one points-history row of minus the total
// when the total is above 0; one log row. The texts count lines, not units.
// On any failure every table stays as it was and the lines stay pending.
// Throws DbError.
RedemptionResult SaveRedemption(const QSqlDatabase &db, const QString &batch, const QString &hykh, const QString &czy);

// "确实要给会员：{name}，兑换表格中选中的商品吗？"
QString RedemptionQuestion(const QString &hyxm);

// ---------------------------------------------------------------- voucher

// The printed voucher "会员积分兑换": its text objects by name, and its line table.
struct RedemptionVoucher {
    QList<QPair<QString, QString>> texts;
    QList<RedemptionLine> lines;
    qint64 totalQuantity = 0;
    Currency totalPoints;
};
RedemptionVoucher RedemptionVoucherContent(const members::MemberRecord &member, const QList<RedemptionLine> &lines,
                                           const QString &gs_name, const QString &czy);

// Texts of the window and its dialogs.
namespace redemptiontexts
{
inline const QString Expired = QStringLiteral("该会员已到期，不能进行积分兑换！");
inline const QString ExpiredAgain = QStringLiteral("该会员已到期，不能再进行积分兑换！");
inline const QString Unusable = QStringLiteral("该会员不可用，不能进行积分兑换！");
inline const QString NotEnoughPoints = QStringLiteral("该会员的当前积分不足，不能兑换！");
inline const QString NoMemberToSave = QStringLiteral("请选择要兑换积分的会员！");
inline const QString NoLinesToSave = QStringLiteral("还没有选择要兑换的商品！");
inline const QString Saved = QStringLiteral("会员积分兑换商品成功！");
inline const QString NoMember = QStringLiteral("没有该会员资料！请检查。");
inline const QString LineGone = QStringLiteral("该兑换商品明细已经不存在！");
} // namespace redemptiontexts

} // namespace zv::points
