/*
 * Supplies the SQL and the search criteria behind the recharge list. A search starts from one of
 * the two key statements, which yield only IDs, newest first, and the row statement then fetches
 * the columns for a chosen set of those IDs. All three build on the same join, so keys and rows
 * cover the same records. The criteria name columns of that join, which lets their conditions be
 * added to the key statements.
 */
#include "core/points/rechargerecords.h"

#include "core/members/memberrecord.h"

namespace zv::points
{
namespace
{

const QString FromJoin = QStringLiteral(" from chongzhi join hyxx on chongzhi.hykh=hyxx.hykh");
const QString NewestFirst = QStringLiteral("order by chongzhi.ID desc");

} // namespace

criteria::ListStatement RechargeRecordKeys()
{
    return {QStringLiteral("select chongzhi.ID") + FromJoin, QString(), {}, NewestFirst};
}

criteria::ListStatement RechargeRecordKeysOfMember(const QString &hykh)
{
    return {QStringLiteral("select chongzhi.ID") + FromJoin, QStringLiteral("chongzhi.hykh=?"), {hykh}, NewestFirst};
}

QString RechargeRecordRowsByKey()
{
    // The %1 is left for the caller to fill with the keys. There is no order by here, so the
    // newest-first order has to be taken from the key list.
    return QStringLiteral("select chongzhi.ID, chongzhi.czid, chongzhi.hykh, chongzhi.czje, chongzhi.yhje, "
                          "chongzhi.sjczje, chongzhi.czy, chongzhi.bz, hyxx.hyxm, hyxx.hyklx, hyxx.hykjb") +
           FromJoin + QStringLiteral(" where chongzhi.ID in (%1)");
}

const QList<RecordCriterion> &RechargeRecordCriteria()
{
    using criteria::Criterion;
    using criteria::Kind;
    using criteria::NumberKind;
    static const QList<RecordCriterion> list = [] {
        QList<RecordCriterion> l;
        // The returned reference points into the list and may dangle once the next add appends, so
        // it must be used up first: level and op are filled in before the following add.
        auto add = [&l](const char *field, const QString &caption, const QString &column, Kind kind) -> Criterion & {
            Criterion c;
            c.caption = caption;
            c.column = column;
            c.kind = kind;
            l.append({QString::fromLatin1(field), c});
            return l.last().criterion;
        };
        add("czid", QStringLiteral("充值时间"), QStringLiteral("chongzhi.czid"), Kind::Moment);
        add("hykh", QStringLiteral("会员卡号"), QStringLiteral("chongzhi.hykh"), Kind::Text);
        add("hyxm", QStringLiteral("会员姓名"), QStringLiteral("hyxx.hyxm"), Kind::Text);
        add("hyklx", QStringLiteral("会员卡类型"), QStringLiteral("hyxx.hyklx"), Kind::Choice).items = {
            members::cardkind::Discount, members::cardkind::StoredValue, members::cardkind::Count};
        Criterion &level = add("hykjb", QStringLiteral("会员卡级别"), QStringLiteral("hyxx.hykjb"), Kind::Choice);
        level.itemsTable = QStringLiteral("hyjb");
        level.itemsColumn = QStringLiteral("hyjb");
        Criterion &op = add("czy", QStringLiteral("操作员"), QStringLiteral("chongzhi.czy"), Kind::Choice);
        op.itemsTable = QStringLiteral("operator");
        op.itemsColumn = QStringLiteral("czy");
        add("czje", QStringLiteral("充值金额"), QStringLiteral("chongzhi.czje"), Kind::Number).number =
            NumberKind::Money;
        add("sjczje", QStringLiteral("实际金额或次数"), QStringLiteral("chongzhi.sjczje"), Kind::Number).number =
            NumberKind::Money;
        add("bz", QStringLiteral("备注"), QStringLiteral("chongzhi.bz"), Kind::Text);
        return l;
    }();
    return list;
}

} // namespace zv::points
