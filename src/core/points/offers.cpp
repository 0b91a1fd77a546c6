/*
 * Validates, describes, stores and deletes the rows of czjcset. AddOffer and ModifyOffer both open
 * a transaction, pass the dialog's texts through check(), which fills a ParsedOffer, and write
 * from that struct alone. A refusal at any step returns before the commit. Members refer to an
 * offer by name rather than by id, so ModifyOffer also rewrites hyxx on a rename and DeleteOffer
 * first looks there for users of the name.
 */
#include "core/points/offers.h"

#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "core/util/texts.h"
#include "core/util/typedbox.h"

namespace zv::points
{
namespace
{

// The values a kind stores, parsed.
struct ParsedOffer {
    QString name;
    QString yhsm;
    // Credit per yuan paid; filled for Deposit only, while ljxf and yhje_cs are filled for the
    // other two kinds only.
    Currency yhl;
    Currency ljxf;
    Currency yhje_cs;
};

// Reads the current row by position, so the caller must have had a successful next() and must have
// selected exactly OfferColumns.
Offer offerFrom(QSqlQuery &q)
{
    Offer o;
    o.id = q.value(0).toLongLong();
    o.yhmc = q.value(1).toString();
    o.yhzl = q.value(2).toString();
    o.yhzl_type = q.value(3).toInt();
    o.yhsm = q.value(4).toString();
    o.yhl = Currency::fromDb(q.value(5));
    o.ljxf = Currency::fromDb(q.value(6));
    o.yhje_cs = Currency::fromDb(q.value(7));
    return o;
}

// The order here is the contract with offerFrom: index 0 is id and index 7 is yhje_cs. A column
// added or moved must change both places together.
const QString OfferColumns = QStringLiteral("id, yhmc, yhzl, yhzl_type, yhsm, yhl, ljxf, yhje_cs");

// The save's checks in their order; the values to store when all pass.
std::optional<OfferRefusal> check(const QSqlDatabase &db, OfferKind kind, const OfferInput &input,
                                  std::optional<qint64> modifiedId, ParsedOffer &out)
{
    // Cutting comes before the checks so that the duplicate query compares the same text the row
    // will hold.
    out.name = CutToColumn(input.name.trimmed(), QStringLiteral("yhmc"));
    const QString first = input.first.trimmed();
    const QString second = input.second.trimmed();
    if (out.name.isEmpty())
        return OfferRefusal(QStringLiteral("请填写优惠名称！"), texts::CaptionHint, RefusalIcon::Information,
                            OfferField::Name);

    // The messages for one value box and whether it takes whole numbers only; filled per kind so
    // that the loops below serve every kind.
    struct Box {
        QString empty;
        QString zero; // refused when the value is 0; empty: 0 is a valid value
        bool whole = false;
    };
    Box boxes[2];
    switch (kind) {
    case OfferKind::Deposit:
        // With no zero text, a deposit of 0 passes. The second box stays unset because this kind
        // uses one value.
        boxes[0] = {QStringLiteral("请填写存款优惠金额！"), {}, false};
        break;
    case OfferKind::SpendToCash:
        boxes[0] = {QStringLiteral("请填写累计消费金额！"), QStringLiteral("累计消费金额不能为0！"), false};
        boxes[1] = {QStringLiteral("请填写累计消费转成现金的金额！"), {}, false};
        break;
    case OfferKind::CountPackage:
        boxes[0] = {QStringLiteral("请填写计次卡优惠的缴费金额！"), QStringLiteral("计次卡优惠的缴费金额不能为0！"),
                    false};
        // Whole numbers only: uses are entered as a count, although a recharge may later credit a
        // fraction of the package.
        boxes[1] = {QStringLiteral("请填写缴费金额转换成的消费次数！"), {}, true};
        break;
    }
    const QString texts[2] = {first, second};
    const OfferField fields[2] = {OfferField::First, OfferField::Second};
    const int used = kind == OfferKind::Deposit ? 1 : 2;
    // Both boxes are tested for blanks before either is parsed, so a blank second box is reported
    // ahead of a malformed first one.
    for (int i = 0; i < used; ++i)
        if (texts[i].isEmpty())
            return OfferRefusal(boxes[i].empty, texts::CaptionHint, RefusalIcon::Warning, fields[i]);
    Currency values[2];
    for (int i = 0; i < used; ++i) {
        // BoxValue gives nothing for a text that is not acceptable, which covers a fraction where
        // the box wants a whole number.
        const std::optional<Currency> v = BoxValue(texts[i], boxes[i].whole);
        if (!v)
            return OfferRefusal(texts::NotValid, texts::CaptionHint, RefusalIcon::Error, fields[i]);
        // The recharge and the sale divide by the threshold and the package price.
        if (v->isZero() && !boxes[i].zero.isEmpty())
            return OfferRefusal(boxes[i].zero, texts::CaptionHint, RefusalIcon::Warning, fields[i]);
        values[i] = *v;
    }

    // Names compare as the column does; the offer's own row never counts.
    const QVariant taken = modifiedId
                               ? scalar(db, QStringLiteral("select count(*) from czjcset where yhmc=? and id<>?"),
                                        {out.name, QVariant::fromValue<qlonglong>(*modifiedId)})
                               : scalar(db, QStringLiteral("select count(*) from czjcset where yhmc=?"), {out.name});
    if (taken.toLongLong() > 0)
        return OfferRefusal(QStringLiteral("该优惠名称重复！请检查。"), texts::CaptionHint, RefusalIcon::Error,
                            OfferField::Name);

    // Built from the typed texts rather than the parsed values, so an entry of 120.50 keeps its
    // trailing zero in the description.
    out.yhsm = CutToColumn(OfferDescription(kind, first, second), QStringLiteral("yhsm"));
    switch (kind) {
    case OfferKind::Deposit:
        // The box holds yuan per 100 paid, the column holds yuan per 1 paid: 120 is stored as 1.2,
        // and a recharge of 50 then credits 60.
        out.yhl = values[0] / Currency::fromInt(100);
        break;
    case OfferKind::SpendToCash:
    case OfferKind::CountPackage:
        out.ljxf = values[0];
        out.yhje_cs = values[1];
        break;
    }
    return std::nullopt;
}

} // namespace

const QStringList &OfferKindTexts()
{
    static const QStringList kinds = {QStringLiteral("存款优惠"), QStringLiteral("消费金额转现金"),
                                      QStringLiteral("计次卡")};
    return kinds;
}

// The enum value is the list index, so OfferKindTexts must stay in enum order. An index outside
// the list yields an empty string.
QString OfferKindText(OfferKind kind)
{
    return OfferKindTexts().value(static_cast<int>(kind));
}

QString OfferDescription(OfferKind kind, const QString &first, const QString &second)
{
    const QString x = first.trimmed();
    const QString y = second.trimmed();
    switch (kind) {
    case OfferKind::Deposit:
        return QStringLiteral("缴费100元，实际存放卡中") + x + QStringLiteral("元");
    case OfferKind::SpendToCash:
        return QStringLiteral("累计消费") + x + QStringLiteral("元，转换成现金") + y + QStringLiteral("元");
    case OfferKind::CountPackage:
        return QStringLiteral("缴费") + x + QStringLiteral("元，可消费") + y + QStringLiteral("次");
    }
    // Reached only when kind holds a number that is none of the enumerators.
    return {};
}

std::optional<Offer> LoadOffer(const QSqlDatabase &db, qint64 id)
{
    // Only the fixed column list is spliced into the statement; the id is bound as a parameter.
    QSqlQuery q = runQuery(db, QStringLiteral("select %1 from czjcset where id=?").arg(OfferColumns),
                           {QVariant::fromValue<qlonglong>(id)});
    if (!q.next())
        return std::nullopt;
    return offerFrom(q);
}

std::optional<Offer> LoadOfferNamed(const QSqlDatabase &db, const QString &yhmc)
{
    // Ordering by id makes the choice repeatable: should several rows match the name, the lowest
    // id is taken.
    QSqlQuery q =
        runQuery(db, QStringLiteral("select %1 from czjcset where yhmc=? order by id").arg(OfferColumns), {yhmc});
    if (!q.next())
        return std::nullopt;
    return offerFrom(q);
}

OfferSaveResult AddOffer(const QSqlDatabase &db, const OfferInput &input)
{
    // Opened before the checks so that the duplicate count and the insert belong to one
    // transaction.
    Transaction t(db);
    ParsedOffer in;
    if (auto refused = check(db, input.kind, input, std::nullopt, in))
        return {refused, 0};
    // A kind leaves the values it does not use at their defaults.
    QSqlQuery q;
    // The two statements differ only in their value columns: yhl for Deposit, ljxf and yhje_cs for
    // the others.
    if (input.kind == OfferKind::Deposit)
        q = runQuery(db,
                     QStringLiteral("insert into czjcset (yhmc, yhzl, yhzl_type, yhsm, yhl) values (?, ?, ?, ?, ?)"),
                     {in.name, OfferKindText(input.kind), static_cast<int>(input.kind), in.yhsm, in.yhl.toDb()});
    else
        q = runQuery(db,
                     QStringLiteral("insert into czjcset (yhmc, yhzl, yhzl_type, yhsm, ljxf, yhje_cs) "
                                    "values (?, ?, ?, ?, ?, ?)"),
                     {in.name, OfferKindText(input.kind), static_cast<int>(input.kind), in.yhsm, in.ljxf.toDb(),
                      in.yhje_cs.toDb()});
    // Taken from the query object that ran the insert, so it is the key of this new row.
    const qint64 id = q.lastInsertId().toLongLong();
    t.commit();
    return {std::nullopt, id};
}

std::optional<OfferRefusal> CheckOfferModification(const QString &yhmc)
{
    if (yhmc == NoOfferName)
        return OfferRefusal(QStringLiteral("“不优惠”为系统默认，不能被修改！"), texts::CaptionHint,
                            RefusalIcon::Warning);
    return std::nullopt;
}

OfferSaveResult ModifyOffer(const QSqlDatabase &db, qint64 id, const OfferInput &input)
{
    Transaction t(db);
    // The stored row supplies three things the input cannot be relied on for: the old name, the
    // kind, and proof that the offer still exists.
    const std::optional<Offer> old = LoadOffer(db, id);
    if (!old)
        return {OfferRefusal(QStringLiteral("表格内没有要修改的数据！"), texts::CaptionHint, RefusalIcon::Information),
                0};
    // Tests the stored name, not the typed one, so typing another name does not get the default
    // offer past the refusal.
    if (auto refused = CheckOfferModification(old->yhmc))
        return {refused, 0};
    // Must precede the cast below, since the later branches treat whatever is not Deposit as a
    // two-value kind.
    if (old->yhzl_type < 0 || old->yhzl_type > 2)
        return {OfferRefusal(QStringLiteral("该优惠方式的优惠种类不正确，不能修改！"), texts::CaptionHint,
                             RefusalIcon::Warning),
                0};
    const auto kind = static_cast<OfferKind>(old->yhzl_type);
    ParsedOffer in;
    // Passing the id leaves this row out of the duplicate count, so saving with an unchanged name
    // is accepted.
    if (auto refused = check(db, kind, input, id, in))
        return {refused, 0};
    // Members follow their offer by name: both writes stand or fall together.
    if (in.name != old->yhmc)
        runQuery(db, QStringLiteral("update hyxx set czjcyhms=? where czjcyhms=?"), {in.name, old->yhmc});
    const QVariant key = QVariant::fromValue<qlonglong>(id);
    // Only the columns of the kept kind are written; those of the other kinds stay as they are in
    // the row.
    if (kind == OfferKind::Deposit)
        runQuery(db, QStringLiteral("update czjcset set yhmc=?, yhzl=?, yhzl_type=?, yhsm=?, yhl=? where id=?"),
                 {in.name, OfferKindText(kind), static_cast<int>(kind), in.yhsm, in.yhl.toDb(), key});
    else
        runQuery(
            db, QStringLiteral("update czjcset set yhmc=?, yhzl=?, yhzl_type=?, yhsm=?, ljxf=?, yhje_cs=? where id=?"),
            {in.name, OfferKindText(kind), static_cast<int>(kind), in.yhsm, in.ljxf.toDb(), in.yhje_cs.toDb(), key});
    t.commit();
    return {std::nullopt, id};
}

std::optional<OfferRefusal> CheckOfferDeletion(const QSqlDatabase &db, const QString &yhmc)
{
    if (yhmc == NoOfferName)
        return OfferRefusal(QStringLiteral("“不优惠”为系统默认，不能被删除！"), texts::CaptionHint,
                            RefusalIcon::Warning);
    // Members hold the name only, so deleting an offer in use would leave them pointing at
    // nothing, and CheckRechargeOffer would then refuse their recharges.
    if (scalar(db, QStringLiteral("select count(*) from hyxx where czjcyhms=?"), {yhmc}).toLongLong() > 0)
        return OfferRefusal(QStringLiteral("该优惠模式已经在会员库中启用，不能删除！"), texts::CaptionHint,
                            RefusalIcon::Warning);
    return std::nullopt;
}

std::optional<OfferRefusal> DeleteOffer(const QSqlDatabase &db, qint64 id)
{
    Transaction t(db);
    // The caller gives only the id; the name that the check needs comes from the row as it is
    // inside this transaction.
    const std::optional<Offer> offer = LoadOffer(db, id);
    if (!offer)
        return OfferRefusal(QStringLiteral("表格内没有要删除的数据！"), texts::CaptionHint, RefusalIcon::Information);
    if (auto refused = CheckOfferDeletion(db, offer->yhmc))
        return refused;
    runQuery(db, QStringLiteral("delete from czjcset where id=?"), {QVariant::fromValue<qlonglong>(id)});
    t.commit();
    return std::nullopt;
}

} // namespace zv::points
