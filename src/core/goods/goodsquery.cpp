/*
 * Turns the catalogue's category choice and the goods query dialog into select statements with
 * their bind values; the caller runs them. Both kinds share one column list, so either result fits
 * the same view. GoodsQueryStatement collects one condition per filled box, joins them with
 * criteria::allOf and adds a where clause only if something is left.
 */
#include "core/goods/goodsquery.h"

#include "core/goods/goodsrecord.h"
#include "core/util/sql.h"
#include "core/util/texts.h"

#include <QRegularExpression>

namespace zv::goods
{
namespace
{

// The columns the catalogue shows, with the key; the list of 20,000 goods
// reads the others for nothing.
const QString SelectGoods =
    QStringLiteral("select ID, bh, spmc, sptm, spgg, dw, kcsl, jj, sj, zdsj, kcsx, kcxx, bz from kcxx");

// The column name becomes part of the SQL text, so pass literals only. A box holding just blanks
// trims to an empty text.
criteria::SqlText textCondition(const char *column, const QString &typed, bool fuzzy)
{
    return criteria::textMatch(QString::fromLatin1(column), typed.trimmed(), fuzzy);
}

} // namespace

// No value and a number without goods differ: the first lists everything, while -1 lists the goods
// SaveGoods stored without a category.
criteria::SqlText CatalogueStatement(std::optional<qint64> category)
{
    if (!category)
        return {SelectGoods, {}};
    return {SelectGoods + QStringLiteral(" where lbid=?"), {*category}};
}

std::optional<qint64> ParseGroupedInteger(const QString &shown)
{
    // Groups of three after the first one to three digits, as the box shows them, or no separators at all.
    static const QRegularExpression form(QStringLiteral("^(-?)(\\d{1,3}(?:,\\d{3})+|\\d+)$"));
    // Brackets already mean negative, so a minus sign inside them, as in "(-5)", does not match.
    static const QRegularExpression negative(QStringLiteral("^\\((\\d{1,3}(?:,\\d{3})+|\\d+)\\)$"));
    const QString t = shown.trimmed();
    bool minus = false;
    QString digits;
    if (const QRegularExpressionMatch m = form.match(t); m.hasMatch()) {
        minus = !m.captured(1).isEmpty();
        digits = m.captured(2);
    } else if (const QRegularExpressionMatch n = negative.match(t); n.hasMatch()) {
        minus = true;
        digits = n.captured(1);
    } else {
        return std::nullopt;
    }
    // The form has vouched for the grouping by now: "1,234" becomes 1234, while "1,23" never gets
    // here.
    digits.remove(QLatin1Char(','));
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // The digits carry no sign, so value is at most the largest qint64 and negating it cannot
    // overflow.
    return minus ? -value : value;
}

OrRefusal<criteria::SqlText, GoodsQueryField> GoodsQueryStatement(const QSqlDatabase &db, const GoodsQuery &q)
{
    // Two empty dates simply add no condition. With exactly one filled, the focus goes to the
    // empty box.
    if (q.from.isValid() != q.to.isValid())
        return {GoodsQueryRefusal(QStringLiteral("最近进货日期起始或结束日期不能为空！"), texts::CaptionHint,
                                  RefusalIcon::Information,
                                  q.from.isValid() ? GoodsQueryField::ToDate : GoodsQueryField::FromDate)};

    QList<criteria::SqlText> parts;
    parts << textCondition("bh", q.bh, q.fuzzy) << textCondition("spmc", q.spmc, q.fuzzy)
          << textCondition("pyjm", q.pyjm, q.fuzzy) << textCondition("sptm", q.sptm, q.fuzzy)
          << textCondition("spgg", q.spgg, q.fuzzy);
    const QString lb = q.lb.trimmed();
    // An unknown name keeps its condition with 0, so a mistyped category does not list all goods.
    if (!lb.isEmpty())
        parts << criteria::SqlText{QStringLiteral("lbid=?"), {CategoryIdOf(db, lb).value_or(0)}};
    parts << textCondition("dw", q.dw, q.fuzzy);
    if (q.from.isValid() && q.to.isValid())
        parts << criteria::SqlText{
            QStringLiteral("zjjhrq between ? and ?"),
            {q.from.toString(QStringLiteral("yyyy-MM-dd")), q.to.toString(QStringLiteral("yyyy-MM-dd"))}};
    // A comparison without a number, or a number without a comparison, is ignored and not even
    // parsed.
    if (!q.comparison.isEmpty() && !q.stock.trimmed().isEmpty()) {
        // Only one of the five fixed comparisons ever reaches the statement.
        const qsizetype op = criteria::comparisons().indexOf(q.comparison);
        const std::optional<qint64> n = ParseGroupedInteger(q.stock);
        if (op < 0 || !n)
            return {GoodsQueryRefusal(texts::NotValid, texts::CaptionHint, RefusalIcon::Error, GoodsQueryField::Stock)};
        // An operator cannot be bound, so it is taken from the fixed list: ">=" with "1,000" gives
        // kcsl>=? and 1000.
        parts << criteria::SqlText{QStringLiteral("kcsl") + criteria::comparisons()[op] + QStringLiteral("?"), {*n}};
    }
    const criteria::SqlText where = criteria::allOf(parts);
    if (where.isEmpty())
        return {std::nullopt, {SelectGoods, {}}};
    return {std::nullopt, {SelectGoods + QStringLiteral(" where ") + where.sql, where.binds}};
}

// The brackets around the two like tests matter: "and" binds tighter than "or", so without them a
// match on the initials could return the root.
QString ResolveCategoryName(const QSqlDatabase &db, const QString &typed)
{
    const QString pattern = criteria::containing(typed.trimmed());
    return scalar(db,
                  QStringLiteral("select lb_name from splb where (pyjm like ? escape '\\' or lb_name like ? escape "
                                 "'\\') and lb_name<>? order by id limit 1"),
                  {pattern, pattern, texts::RootCategory})
        .toString();
}

} // namespace zv::goods
