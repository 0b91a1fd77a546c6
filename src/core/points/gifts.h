#pragma once
#include "core/util/refusal.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// The gift catalogue (table dhsp): goods members take for points, kept apart
// from the shop's goods. A gift has its own number, unique among gifts, a
// stock and the points one unit costs. Redemption lines copy a gift's number,
// name and barcode when it is picked, so later changes never reach them.
namespace zv::points
{

struct Gift {
    qint64 id = 0;
    QString spid;    // gift number
    QString spmc;    // name
    QString pyjm;    // pinyin initials
    QString sptm;    // barcode
    qint64 kcsl = 0; // stock
    qint64 dhjf = 0; // points per unit
    QString bz;
};

// The boxes of the add/modify dialog, as typed.
struct GiftInput {
    QString spid;
    QString spmc;
    QString pyjm;
    QString sptm;
    QString kcsl;
    QString dhjf;
    QString bz;
};

// The box a refusal sends the focus back to.
enum class GiftField { None, Number, Name, Stock, Points };
using GiftRefusal = Refusal<GiftField>;

struct GiftSaveResult {
    std::optional<GiftRefusal> refusal;
    qint64 id = 0;
    bool saved() const { return !refusal.has_value(); }
};

// Largest stock or points per unit a gift takes: what the original whole-number
// column held. A longer row of digits is refused, never cut or wrapped round.
inline constexpr qint64 MaxGiftNumber = 2147483647;

// A stock or points text: digits only (blanks around them ignored), at most
// MaxGiftNumber; nothing for anything else, an empty text included.
std::optional<qint64> ParseGiftNumber(const QString &text);

std::optional<Gift> LoadGiftNumbered(const QSqlDatabase &db, const QString &spid);

// Adds a gift after the dialog's checks in their order: a number, a name, a
// stock and points, a number no gift has yet (compared as the column does),
// then stock and points as whole numbers in range. Texts are stored trimmed.
// Throws DbError.
GiftSaveResult AddGift(const QSqlDatabase &db, const GiftInput &input);
// Changes the gift with this key with the same checks; its number may stay,
// or change to one no other gift has. A gift deleted meanwhile is refused.
GiftSaveResult ModifyGift(const QSqlDatabase &db, qint64 id, const GiftInput &input);

// "商品〖{name}〗信息录入成功！"
QString GiftAddedText(const QString &spmc);
inline const QString GiftModifiedText = QStringLiteral("该商品资料修改成功！");

} // namespace zv::points
