/*
 * Builds the SQL that lists redemption lines in two passes and describes the fields a search can
 * filter on. The key statements select jifen.ID alone, and the row statement later fetches the
 * shown columns for a set of those IDs. All of them share one join, so the criteria can name
 * columns of jifen and hyxx alike. Nothing here runs a query.
 */
#include "core/points/redemptionrecords.h"

namespace zv::points
{
namespace
{

// The leading space is needed because this text is appended straight after the last selected
// column.
const QString RedemptionFromJoin = QStringLiteral(" from jifen join hyxx on jifen.hykh=hyxx.hykh");
// The table prefix keeps ID unambiguous within the join.
const QString RedemptionNewestFirst = QStringLiteral("order by jifen.ID desc");

} // namespace

criteria::ListStatement RedemptionRecordKeys()
{
    return {QStringLiteral("select jifen.ID") + RedemptionFromJoin, QString(), {}, RedemptionNewestFirst};
}

criteria::ListStatement RedemptionRecordKeysOfMember(const QString &hykh)
{
    return {QStringLiteral("select jifen.ID") + RedemptionFromJoin,
            QStringLiteral("jifen.hykh=?"),
            {hykh},
            RedemptionNewestFirst};
}

QString RedemptionRecordRowsByKey()
{
    // There is no ordering here, so the rows may come back in another order than the keys; match
    // them by the ID in the first column.
    return QStringLiteral("select jifen.ID, jifen.jfid, jifen.hykh, hyxx.hyxm, jifen.spid, jifen.spmc, jifen.sptm, "
                          "jifen.jf, jifen.sl, jifen.zjf, jifen.czy, jifen.jfid_bak") +
           RedemptionFromJoin + QStringLiteral(" where jifen.ID in (%1)");
}

const QList<criteria::Criterion> &RedemptionRecordCriteria()
{
    using criteria::Criterion;
    using criteria::Kind;
    using criteria::NumberKind;
    static const QList<Criterion> list = [] {
        QList<Criterion> l;
        // The returned reference points into the list and holds only until the next append, so
        // name is filled in before op is added.
        auto add = [&l](const QString &caption, const QString &column, Kind kind) -> Criterion & {
            Criterion c;
            c.caption = caption;
            c.column = column;
            c.kind = kind;
            l.append(c);
            return l.last();
        };
        add(QStringLiteral("商品编号"), QStringLiteral("jifen.spid"), Kind::Text);
        add(QStringLiteral("商品名称"), QStringLiteral("jifen.spmc"), Kind::Text);
        add(QStringLiteral("条形码"), QStringLiteral("jifen.sptm"), Kind::Text);
        add(QStringLiteral("兑换时间"), QStringLiteral("jifen.jfid"), Kind::Moment);
        add(QStringLiteral("兑换数量"), QStringLiteral("jifen.sl"), Kind::Number).number = NumberKind::Integer;
        add(QStringLiteral("总兑换积分"), QStringLiteral("jifen.zjf"), Kind::Number).number = NumberKind::Points;
        add(QStringLiteral("会员卡号"), QStringLiteral("jifen.hykh"), Kind::Text);
        Criterion &name = add(QStringLiteral("会员姓名"), QStringLiteral("hyxx.hyxm"), Kind::Choice);
        name.itemsTable = QStringLiteral("hyxx");
        name.itemsColumn = QStringLiteral("hyxm");
        Criterion &op = add(QStringLiteral("操作员"), QStringLiteral("jifen.czy"), Kind::Choice);
        op.itemsTable = QStringLiteral("operator");
        op.itemsColumn = QStringLiteral("czy");
        return l;
    }();
    return list;
}

} // namespace zv::points
