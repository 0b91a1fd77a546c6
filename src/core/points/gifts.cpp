/*
 * Reads, adds and changes gifts in the table dhsp. AddGift and ModifyGift follow one path: open a
 * transaction, run checkSave, bind the same five texts followed by the numbers, write, commit.
 * Because the duplicate look-up runs in the transaction of the write, both belong to one unit of
 * work, and a refusal returns before the commit. The helpers hand refusals upwards as values.
 */
#include "core/points/gifts.h"

#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "core/util/texts.h"

#include <QSqlQuery>

namespace zv::points
{
namespace
{

GiftRefusal giftRefusal(const QString &text, GiftField field, RefusalIcon icon = RefusalIcon::Information)
{
    return GiftRefusal{text, texts::CaptionHint, icon, field};
}

// readGift reads these columns by position, so a change of order here must be made there too. The
// trailing blank lets a where clause be appended.
const QString GiftColumns = QStringLiteral("select ID, spid, spmc, pyjm, sptm, kcsl, dhjf, bz from dhsp ");

// Moves to the next row itself, so the query must be executed but not yet stepped.
std::optional<Gift> readGift(QSqlQuery &q)
{
    if (!q.next())
        return std::nullopt;
    Gift g;
    g.id = q.value(0).toLongLong();
    g.spid = q.value(1).toString();
    g.spmc = q.value(2).toString();
    g.pyjm = q.value(3).toString();
    g.sptm = q.value(4).toString();
    g.kcsl = q.value(5).toLongLong();
    g.dhjf = q.value(6).toLongLong();
    g.bz = q.value(7).toString();
    return g;
}

// A typed text trimmed and kept within its column.
QString typed(const QString &text, const char *column)
{
    // Trimmed first, so that leading blanks do not use up the column's room.
    return CutToColumn(text.trimmed(), QString::fromLatin1(column));
}

// The texts a save stores, in the order of the statements' values.
QVariantList storedTexts(const GiftInput &in)
{
    // Not the field order of GiftInput. The insert and the update both name these five columns
    // first, in this order, then kcsl and dhjf.
    return {typed(in.spid, "spid"), typed(in.spmc, "spmc"), typed(in.sptm, "sptm"), typed(in.pyjm, "pyjm"),
            typed(in.bz, "bz")};
}

// The numbers count only when refusal is empty; otherwise they stay 0.
struct CheckedGift {
    std::optional<GiftRefusal> refusal;
    qint64 kcsl = 0;
    qint64 dhjf = 0;
};

// The checks of the boxes, before the number is looked up.
std::optional<GiftRefusal> checkRequired(const GiftInput &in)
{
    // Each box is tested trimmed, so one holding only blanks counts as empty.
    if (in.spid.trimmed().isEmpty())
        return giftRefusal(QStringLiteral("请填写商品编号！"), GiftField::Number);
    if (in.spmc.trimmed().isEmpty())
        return giftRefusal(QStringLiteral("请填写商品名称！"), GiftField::Name);
    if (in.kcsl.trimmed().isEmpty())
        return giftRefusal(QStringLiteral("请填写商品的库存数量！"), GiftField::Stock);
    if (in.dhjf.trimmed().isEmpty())
        return giftRefusal(QStringLiteral("请填写兑换该商品所需积分！"), GiftField::Points);
    return std::nullopt;
}

// Stock and points as numbers, after the number was found free.
CheckedGift checkNumbers(const GiftInput &in)
{
    CheckedGift c;
    // Stock goes first, so when both numbers are wrong the focus goes to the stock box.
    const std::optional<qint64> kcsl = ParseGiftNumber(in.kcsl);
    if (!kcsl) {
        c.refusal = giftRefusal(texts::NotValid, GiftField::Stock, RefusalIcon::Error);
        return c;
    }
    const std::optional<qint64> dhjf = ParseGiftNumber(in.dhjf);
    if (!dhjf) {
        c.refusal = giftRefusal(texts::NotValid, GiftField::Points, RefusalIcon::Error);
        return c;
    }
    c.kcsl = *kcsl;
    c.dhjf = *dhjf;
    return c;
}

GiftRefusal duplicate()
{
    return giftRefusal(QStringLiteral("商品编号重复，请检查！"), GiftField::Number, RefusalIcon::Error);
}

// A save's checks in their order: the boxes, a number no other gift has
// (ownId: the gift modified), then stock and points as numbers.
CheckedGift checkSave(const QSqlDatabase &db, const GiftInput &in, std::optional<qint64> ownId)
{
    CheckedGift c;
    // An assignment, not a comparison: it keeps the refusal and tests whether there is one.
    if ((c.refusal = checkRequired(in)))
        return c;
    // Compared in the form that will be stored, trimmed and cut, or a longer text could pass here
    // and still end up equal to another gift's number.
    const QString spid = typed(in.spid, "spid");
    // The gift's own number is no duplicate of itself, whatever its letter case.
    const qint64 same =
        ownId ? scalar(db, QStringLiteral("select count(*) from dhsp where spid=? and ID<>?"), {spid, *ownId})
                    .toLongLong()
              : scalar(db, QStringLiteral("select count(*) from dhsp where spid=?"), {spid}).toLongLong();
    if (same > 0) {
        c.refusal = duplicate();
        return c;
    }
    return checkNumbers(in);
}

} // namespace

std::optional<qint64> ParseGiftNumber(const QString &text)
{
    const QString t = text.trimmed();
    // Ten is the length of 2147483647, so whatever passes fits a qint64 and the conversion cannot
    // overflow. Leading zeros count towards the length: "00000000001" is refused although its
    // value is 1.
    if (t.isEmpty() || t.size() > 10)
        return std::nullopt;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const qint64 v = t.toLongLong();
    // Ten digits can still be too large: 2147483648 passes the length test and stops here.
    if (v > MaxGiftNumber)
        return std::nullopt;
    return v;
}

// The number is compared as given, neither trimmed nor cut. Should several rows match, the one
// with the lowest key is returned.
std::optional<Gift> LoadGiftNumbered(const QSqlDatabase &db, const QString &spid)
{
    QSqlQuery q = runQuery(db, GiftColumns + QStringLiteral("where spid=? order by ID limit 1"), {spid});
    return readGift(q);
}

GiftSaveResult AddGift(const QSqlDatabase &db, const GiftInput &in)
{
    GiftSaveResult r;
    Transaction t(db);
    // No key is passed, so a gift with this number, whichever it is, counts as a duplicate.
    const CheckedGift c = checkSave(db, in, std::nullopt);
    if ((r.refusal = c.refusal))
        return r;
    QSqlQuery q =
        prepareQuery(db, QStringLiteral("insert into dhsp (spid, spmc, sptm, pyjm, bz, kcsl, dhjf) "
                                        "values (?, ?, coalesce(?, ''), coalesce(?, ''), coalesce(?, ''), ?, ?)"));
    // Bound by position: five texts, then stock and points.
    for (const QVariant &v : storedTexts(in) + QVariantList{c.kcsl, c.dhjf})
        q.addBindValue(v);
    execQuery(q);
    r.id = q.lastInsertId().toLongLong();
    t.commit();
    return r;
}

GiftSaveResult ModifyGift(const QSqlDatabase &db, qint64 id, const GiftInput &in)
{
    GiftSaveResult r;
    Transaction t(db);
    const CheckedGift c = checkSave(db, in, id);
    if ((r.refusal = c.refusal))
        return r;
    QSqlQuery q = prepareQuery(db, QStringLiteral("update dhsp set spid=?, spmc=?, sptm=coalesce(?, ''), "
                                                  "pyjm=coalesce(?, ''), bz=coalesce(?, ''), kcsl=?, dhjf=? "
                                                  "where ID=?"));
    // The key comes last, for the where clause.
    for (const QVariant &v : storedTexts(in) + QVariantList{c.kcsl, c.dhjf, id})
        q.addBindValue(v);
    execQuery(q);
    // SQLite counts the rows matched, even when the values stay the same, so saving an unchanged
    // gift is not mistaken for a missing one.
    if (q.numRowsAffected() < 1) {
        r.refusal = giftRefusal(QStringLiteral("该兑换商品已经不存在！请刷新后再试。"), GiftField::None);
        return r;
    }
    t.commit();
    r.id = id;
    return r;
}

QString GiftAddedText(const QString &spmc)
{
    // Joined rather than filled in with arg(), so a name containing "%1" shows as it is.
    return QStringLiteral("商品〖") + spmc.trimmed() + QStringLiteral("〗信息录入成功！");
}

} // namespace zv::points
