/*
 * Builds the SQL behind the stock alert and the stock statistics and carries out two writes on
 * kcxx, the limits and the cost. The statement functions return text with its bound values and
 * leave running it to the caller; those that take a connection use it just to turn a category name
 * into its number. Both writes follow one path: open a Transaction, make sure the goods row
 * exists, update it, append the log row, commit. A refusal returns before the commit, so the order
 * of these steps matters.
 */
#include "core/goods/stock.h"

#include "core/goods/goodsrecord.h"
#include "core/util/errors.h"
#include "core/util/oplog.h"
#include "core/util/sql.h"
#include "core/util/texts.h"

#include <QSqlQuery>
#include <optional>

namespace zv::goods
{
namespace
{

// The dialogs check their boxes first, so what reaches these refusals is a
// goods item deleted meanwhile: shown as the error it is to the user.
Refusal<> stockRefusal(const QString &text)
{
    return Refusal<>(text, texts::CaptionError, RefusalIcon::Error);
}

// The parentheses hold the two limit tests together. Without them each condition appended with
// "and" would apply to the lower-limit test alone. With kcsx 100 and kcxx 10, a stock of 100 or 10
// is listed and 50 is not.
const QString AlertSelect =
    QStringLiteral("select kcxx.bh,kcxx.spmc,kcxx.sptm,kcxx.spgg,kcxx.dw,kcxx.kcsl,kcxx.kcsx,kcxx.kcxx,splb.lb_name "
                   "from kcxx,splb where (kcxx.kcsl>=kcxx.kcsx or kcxx.kcsl<=kcxx.kcxx)");
const QString AlertJoin = QStringLiteral("kcxx.lbid=splb.id");
const QString AlertOrder = QStringLiteral(" order by kcxx.ID");

const QString StockSelect =
    QStringLiteral("select sprkinfo.spid,sprkinfo.spmc,sprkinfo.sptm,sprkinfo.spgg,sprkinfo.dw,sprkinfo.rksl,"
                   "kcxx.cbj,(sprkinfo.rksl*kcxx.cbj) as kccb,splb.lb_name from sprkinfo,kcxx,splb");
// Both joins are inner, so a received item without a kcxx row, or whose goods row has no category,
// drops out of the statistics.
const QString StockJoin = QStringLiteral("sprkinfo.spid=kcxx.bh and kcxx.lbid=splb.id");
const QString StockOrder = QStringLiteral(" order by sprkinfo.id");

// Returns the first selected column of each row, in the order the query gives; a null value
// becomes an empty string.
QStringList stockColumn(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> binds = {})
{
    QStringList out;
    QSqlQuery q = runQuery(db, sql, binds);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

criteria::SqlText StockAlertStatement()
{
    return {AlertSelect + QStringLiteral(" and ") + AlertJoin + AlertOrder, {}};
}

criteria::SqlText StockAlertStatement(const QSqlDatabase &db, const StockAlertSearch &s)
{
    // Column names come from this fixed table and go into the SQL text, while the typed text
    // travels as a value. The references point into s, so the table must not outlive the call.
    const struct {
        const QString &typed;
        const char *column;
    } inputs[] = {
        {s.spid, "kcxx.bh"},   {s.spmc, "kcxx.spmc"}, {s.pyjm, "kcxx.pyjm"},
        {s.sptm, "kcxx.sptm"}, {s.spgg, "kcxx.spgg"}, {s.dw, "kcxx.dw"},
    };
    QList<criteria::SqlText> clauses;
    for (const auto &in : inputs) {
        const QString v = in.typed.trimmed();
        if (v.isEmpty())
            continue;
        clauses.append(criteria::textMatch(QString::fromLatin1(in.column), v, s.fuzzy));
    }
    const QString category = s.category.trimmed();
    if (!category.isEmpty())
        if (const std::optional<qint64> id = CategoryIdOf(db, category))
            clauses.append({QStringLiteral("kcxx.lbid=?"), {*id}});
    const criteria::SqlText cond = criteria::allOf(clauses);
    // Without any condition the text below would read "and  and", which is not valid SQL.
    if (cond.isEmpty())
        return StockAlertStatement();
    // The fixed parts hold no placeholder, so the binds of the condition line up as they are.
    return {AlertSelect + QStringLiteral(" and ") + cond.sql + QStringLiteral(" and ") + AlertJoin + AlertOrder,
            cond.binds};
}

std::optional<Refusal<>> ChangeStockLimits(const QSqlDatabase &db, const QString &bh, qint64 kcsx, qint64 kcxx,
                                           const QString &czy)
{
    Transaction t(db);
    QSqlQuery q = runQuery(db, QStringLiteral("update kcxx set kcsx=?, kcxx=? where bh=?"), {kcsx, kcxx, bh});
    // No row touched means that no goods item has this bh. Returning here skips both the log row
    // and the commit.
    if (q.numRowsAffected() < 1)
        return stockRefusal(stocktexts::GoodsGone.arg(bh));
    AppendOperationLog(db, stocktexts::LimitsChanged, czy);
    t.commit();
    return std::nullopt;
}

criteria::SqlText StockStatisticsStatement()
{
    return {StockSelect + QStringLiteral(" where ") + StockJoin + StockOrder, {}};
}

criteria::SqlText StockStatisticsStatement(const QSqlDatabase &db, const StockFilter &f)
{
    criteria::SqlText out;
    // The doubled backslash reaches SQL as a single one. The binds below must keep the order of
    // these three placeholders.
    out.sql = StockSelect + QStringLiteral(" where sprkinfo.spid like ? escape '\\' and sprkinfo.spmc like ? "
                                           "escape '\\' and sprkinfo.spgg like ? escape '\\'");
    out.binds = {criteria::containing(f.spid.trimmed()), criteria::containing(f.spmc.trimmed()),
                 criteria::containing(f.spgg.trimmed())};
    const QString category = f.category.trimmed();
    if (!category.isEmpty())
        if (const std::optional<qint64> id = CategoryIdOf(db, category)) {
            // Text and bind are both appended last, which keeps the category's value on the fourth
            // placeholder.
            out.sql += QStringLiteral(" and kcxx.lbid=?");
            out.binds << *id;
        }
    if (f.positiveOnly)
        out.sql += QStringLiteral(" and sprkinfo.rksl>0");
    out.sql += QStringLiteral(" and ") + StockJoin + StockOrder;
    return out;
}

std::optional<Refusal<>> CorrectCost(const QSqlDatabase &db, const CostChange &change, const QString &czy)
{
    // Zero is accepted. The test comes before the transaction because it needs nothing from the
    // database.
    if (change.cost < Currency())
        return stockRefusal(texts::NotMoney);
    Transaction t(db);
    // One read serves two ends: it proves that the item exists and fetches the name and old cost
    // for the log before the update overwrites the cost.
    QSqlQuery goods = runQuery(db, QStringLiteral("select spmc, cbj from kcxx where bh=?"), {change.bh});
    if (!goods.next())
        return stockRefusal(stocktexts::GoodsGone.arg(change.bh));
    const QString name = goods.value(0).toString();
    const Currency old = Currency::fromDb(goods.value(1));
    // Ends the select so that it is not still open on kcxx during the update and the commit.
    goods.finish();
    runQuery(db, QStringLiteral("update kcxx set cbj=? where bh=?"), {change.cost.toDb(), change.bh});
    // Affects the log only; the stored cost comes from change.cost. A typed " 12.50 " is logged as
    // 12.50.
    const QString typed = change.costText.trimmed().isEmpty() ? change.cost.toShortest() : change.costText.trimmed();
    // The three values are filled in by one arg call, so a goods name that itself contains "%2" is
    // not taken for a placeholder.
    AppendOperationLog(
        db,
        QStringLiteral("修改商品《%1》的库存成本价，原成本价：%2元，现成本价：%3元").arg(name, old.toFixed2(), typed),
        czy);
    t.commit();
    return std::nullopt;
}

QStringList UnitNameList(const QSqlDatabase &db)
{
    return stockColumn(db, QStringLiteral("select dwmc from jldw order by rowid"));
}

QStringList SpecificationNameList(const QSqlDatabase &db)
{
    return stockColumn(db, QStringLiteral("select ggmc from ggdw order by rowid"));
}

QStringList CategoryNamesBelowRoot(const QSqlDatabase &db)
{
    // A category whose name is null is left out too, since "<>" is not true for null.
    return stockColumn(db, QStringLiteral("select lb_name from splb where lb_name<>? order by rowid"),
                       {texts::RootCategory});
}

} // namespace zv::goods
