/*
 * Moves purchase lines between database rows and LineValues, and checks return quantities before
 * they are stored. A picked line is added to templssp and may be changed there; CopyPickedLines
 * then moves the whole table into rkinfo or thinfo, where the pending functions work on it by id.
 * For returns, a limit from ReturnableQuantity or ReturnEditLimit is worked out first and handed
 * to AddPickedReturnLine or SaveReturnLineEdit. The picker searches return SQL text with its bound
 * values instead of rows, and only a typed category is looked up while that text is built.
 */
#include "core/goods/scratchpick.h"

#include "core/util/errors.h"
#include "core/util/numbers.h"
#include "core/util/sql.h"
#include "core/util/texts.h"

#include <QSqlQuery>

namespace zv::goods
{
namespace
{

LineRefusal quantityRefusal(const QString &text, const QString &caption = texts::CaptionHint)
{
    return LineRefusal(text, caption, RefusalIcon::Information, LineBox::Quantity);
}

// Takes the first column of each row as text; no rows give an empty list, and a null value becomes
// an empty string.
QStringList scratchColumn(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> binds = {})
{
    QSqlQuery q = runQuery(db, sql, binds);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

qint64 sumOf(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> binds)
{
    return scalar(db, sql, binds).toLongLong();
}

// Reads by position, so a select passed to readLine must list id, the five goods texts, price,
// quantity, discount, discounted price and total in exactly this order. The query must already
// stand on a row.
PurchaseLine lineOf(QSqlQuery &q)
{
    PurchaseLine l;
    l.id = q.value(0).toLongLong();
    l.goods = {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
               q.value(5).toString()};
    l.values.price = Currency::fromDb(q.value(6));
    l.values.quantity = q.value(7).toLongLong();
    // A line written without a discount (a gift line) reads as undiscounted.
    l.values.discount = q.value(8).isNull() ? Currency::fromInt(1) : Currency::fromDb(q.value(8));
    l.values.discounted = Currency::fromDb(q.value(9));
    l.values.total = Currency::fromDb(q.value(10));
    return l;
}

PurchaseLine readLine(const QSqlDatabase &db, const QString &sql, qint64 id)
{
    QSqlQuery q = runQuery(db, sql, {id});
    if (!q.next())
        throw UserError(picktexts::LineGone);
    return lineOf(q);
}

// The statement needs its placeholders in the order price, quantity, discount, discounted price,
// total, and the id last, whatever the columns are called in that table.
void changeRow(const QSqlDatabase &db, const QString &sql, qint64 id, const LineValues &v)
{
    QSqlQuery q =
        runQuery(db, sql, {v.price.toDb(), v.quantity, v.discount.toDb(), v.discounted.toDb(), v.total.toDb(), id});
    // No row is hit when the id is gone, or when the statement's own conditions exclude it, as
    // with a line that is no longer pending. Both end in the same error.
    if (q.numRowsAffected() < 1)
        throw UserError(picktexts::LineGone);
}

// Ends in an open "where": whoever appends to it must also add sprkinfo.spid=kcxx.bh, or every
// stock row would be paired with every goods record.
const QString ReturnListColumns =
    QStringLiteral("select distinct sprkinfo.*, kcxx.cbj, kcxx.kcxx, kcxx.zjjhrq from sprkinfo, kcxx where ");

} // namespace

// ---- Picked lines ----

qint64 AddPickedLine(const QSqlDatabase &db, const LineGoods &g, const LineValues &v)
{
    // The texts are stored trimmed. PickedQuantity compares spid exactly, so a number kept with
    // stray blanks would be missed in the sum.
    QSqlQuery q = runQuery(db,
                           QStringLiteral("insert into templssp (spid, spmc, sptm, spgg, dw, jhj, sl, zk, zhdj, zje) "
                                          "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {g.spid.trimmed(), g.spmc.trimmed(), g.sptm.trimmed(), g.spgg.trimmed(), g.dw.trimmed(),
                            v.price.toDb(), v.quantity, v.discount.toDb(), v.discounted.toDb(), v.total.toDb()});
    return q.lastInsertId().toLongLong();
}

void ChangePickedLine(const QSqlDatabase &db, qint64 id, const LineValues &v)
{
    changeRow(db, QStringLiteral("update templssp set jhj=?, sl=?, zk=?, zhdj=?, zje=? where ID=?"), id, v);
}

// The affected rows are not counted, so an id already gone passes silently here, unlike in
// ChangePickedLine.
void DeletePickedLine(const QSqlDatabase &db, qint64 id)
{
    runQuery(db, QStringLiteral("delete from templssp where ID=?"), {id});
}

void ClearPickedLines(const QSqlDatabase &db)
{
    runQuery(db, QStringLiteral("delete from templssp"));
}

int PickedLineCount(const QSqlDatabase &db)
{
    return scalar(db, QStringLiteral("select count(*) from templssp")).toInt();
}

qint64 PickedQuantity(const QSqlDatabase &db, const QString &spid)
{
    return sumOf(db, QStringLiteral("select coalesce(sum(sl), 0) from templssp where spid=?"), {spid});
}

PurchaseLine PickedLine(const QSqlDatabase &db, qint64 id)
{
    return readLine(db,
                    QStringLiteral("select ID, spid, spmc, sptm, spgg, dw, jhj, sl, zk, zhdj, zje from templssp "
                                   "where ID=?"),
                    id);
}

int CopyPickedLines(const QSqlDatabase &db, PickedLineTarget target, const QString &documentNo,
                    const QString &computerName)
{
    // The key goes into rkid_bak or thid_bak. A value there is what lets the pending updates
    // accept the row, and PendingReturnQuantity finds a return's lines by it.
    const QString key = PendingKey(documentNo, computerName);
    Transaction t(db);
    // An undiscounted line may have been written without a discount.
    const QString sql = target == PickedLineTarget::Receipt
                            ? QStringLiteral("insert into rkinfo (spid, spmc, sptm, spgg, dw, jhj, sl, zk, zhdj, zje, "
                                             "rkid, rkid_bak) ")
                            : QStringLiteral("insert into thinfo (spid, spmc, sptm, spgg, dw, dj, sl, zk, zhdj, zje, "
                                             "thid, thid_bak) ");
    // Columns are matched by position: the sixth value, jhj, lands in rkinfo.jhj or thinfo.dj, and
    // the two placeholders fill the document number and the key.
    QSqlQuery q = runQuery(db,
                           sql + QStringLiteral("select coalesce(spid, ''), coalesce(spmc, ''), coalesce(sptm, ''), "
                                                "coalesce(spgg, ''), coalesce(dw, ''), jhj, sl, coalesce(zk, 10000), "
                                                "coalesce(zhdj, 0), zje, ?, ? from templssp order by ID"),
                           {documentNo, key});
    const int copied = q.numRowsAffected();
    runQuery(db, QStringLiteral("delete from templssp"));
    t.commit();
    return copied;
}

// ---- Pending lines ----

void ChangePendingReceiptLine(const QSqlDatabase &db, qint64 id, const LineValues &v)
{
    // Only a line still being entered: a saved receipt is never changed.
    changeRow(db,
              QStringLiteral("update rkinfo set jhj=?, sl=?, zk=?, zhdj=?, zje=? where id=? and "
                             "coalesce(rkrq, '')='' and rkid_bak is not null"),
              id, v);
}

void ChangePendingReturnLine(const QSqlDatabase &db, qint64 id, const LineValues &v)
{
    changeRow(db,
              QStringLiteral("update thinfo set dj=?, sl=?, zk=?, zhdj=?, zje=? where ID=? and "
                             "coalesce(thrq, '')='' and thid_bak is not null"),
              id, v);
}

// Finds the row by id alone; whether it is still pending is tested by ChangePendingReceiptLine
// when the change is written.
PurchaseLine PendingReceiptLine(const QSqlDatabase &db, qint64 id)
{
    return readLine(db,
                    QStringLiteral("select id, spid, spmc, sptm, spgg, dw, jhj, sl, zk, zhdj, zje from rkinfo where "
                                   "id=?"),
                    id);
}

// Selects dj where the other line queries have jhj, so lineOf puts it into the price.
PurchaseLine PendingReturnLine(const QSqlDatabase &db, qint64 id)
{
    return readLine(db,
                    QStringLiteral("select ID, spid, spmc, sptm, spgg, dw, dj, sl, zk, zhdj, zje from thinfo where "
                                   "ID=?"),
                    id);
}

qint64 PendingReturnQuantity(const QSqlDatabase &db, const QString &spid, const QString &pendingKey)
{
    return sumOf(db, QStringLiteral("select coalesce(sum(sl), 0) from thinfo where spid=? and thid_bak=?"),
                 {spid, pendingKey});
}

// ---- Return quantities ----

qint64 ReturnStock(const QSqlDatabase &db, const QString &spid)
{
    return sumOf(db, QStringLiteral("select coalesce(sum(rksl), 0) from sprkinfo where spid=?"), {spid});
}

// With a stock of 10, 3 picked and 2 already pending in this return, 5 is left.
qint64 ReturnableQuantity(const QSqlDatabase &db, const QString &spid, const QString &pendingKey)
{
    return ReturnableQuantity(ReturnStock(db, spid), PickedQuantity(db, spid),
                              PendingReturnQuantity(db, spid, pendingKey));
}

// The two limits differ because SaveReturnLineEdit sums only lines of the edited kind. With a
// stock of 10 and 4 pending, a pending line gets 10, as those 4 are counted again in the check,
// while a picked line gets 6. Subtracting them in both cases would count pending lines twice.
qint64 ReturnEditLimit(const QSqlDatabase &db, ReturnLineMode mode, const QString &spid, const QString &pendingKey)
{
    const qint64 stock = ReturnStock(db, spid);
    if (mode == ReturnLineMode::ReturnLineEditSaved)
        return stock;
    return stock - PendingReturnQuantity(db, spid, pendingKey);
}

// The limit is taken as given and not read again here. The result holds either a refusal or the
// new line's ID.
OrRefusal<qint64, LineBox> AddPickedReturnLine(const QSqlDatabase &db, const LineGoods &goods, const LineValues &values,
                                               qint64 returnable)
{
    if (values.quantity <= 0)
        return {quantityRefusal(linetexts::ReturnZero)};
    if (values.quantity > returnable)
        return {quantityRefusal(linetexts::ReturnAboveStock)};
    return {std::nullopt, AddPickedLine(db, goods, values)};
}

// spid must be the goods number of line id, and for a pending line pendingKey must belong to its
// return; otherwise the sum would not include the old quantity that is subtracted from it.
std::optional<LineRefusal> SaveReturnLineEdit(const QSqlDatabase &db, ReturnLineMode mode, qint64 id,
                                              const QString &spid, const QString &pendingKey, qint64 limit,
                                              const LineValues &values)
{
    if (values.quantity <= 0)
        return quantityRefusal(linetexts::ReturnZero);
    if (values.quantity > limit)
        return quantityRefusal(linetexts::ReturnAboveStock);
    // Opened before the reads so that the sum and the update belong together. A refusal or a
    // missing line leaves before anything is written.
    Transaction t(db);
    const bool saved = mode == ReturnLineMode::ReturnLineEditSaved;
    const PurchaseLine line = saved ? PendingReturnLine(db, id) : PickedLine(db, id);
    const qint64 all = saved ? PendingReturnQuantity(db, spid, pendingKey) : PickedQuantity(db, spid);
    // The old quantity is taken out of the sum before the new one goes in. With a limit of 10 and
    // lines of 4 and 5, raising the 4 to 6 gives 9 - 4 + 6 = 11 and is refused, though 6 alone is
    // within the limit; raising it to 5 gives 10 and passes.
    if (all - line.values.quantity + values.quantity > limit)
        return quantityRefusal(linetexts::ReturnSumAboveStock, texts::CaptionRemind);
    if (saved)
        ChangePendingReturnLine(db, id, values);
    else
        ChangePickedLine(db, id, values);
    t.commit();
    return std::nullopt;
}

// ---- Goods lists of the pickers ----

criteria::SqlText ReceiptPickerAll()
{
    return {QStringLiteral("select * from kcxx order by ID"), {}};
}

criteria::SqlText ReturnPickerAll(bool onlyInStock)
{
    return {ReturnListColumns + (onlyInStock ? QStringLiteral("sprkinfo.rksl>0 and ") : QString()) +
                QStringLiteral("sprkinfo.spid=kcxx.bh order by sprkinfo.id"),
            {}};
}

namespace
{

// Each condition adds one placeholder to parts and one value to binds, so the two lists must grow
// together and in the same order.
struct Conditions {
    QStringList parts;
    QVariantList binds;
    // The column name becomes part of the SQL, while the typed text is only ever bound. The escape
    // clause lets a backslash in the pattern mark a following % or _ as an ordinary character.
    void like(const QString &column, const QString &typed)
    {
        const QString t = typed.trimmed();
        if (t.isEmpty())
            return;
        parts << column + QStringLiteral(" like ? escape '\\'");
        binds << criteria::containing(t);
    }
    // Compares the whole name, not a part of it, and runs its lookup at once, while the search is
    // being built.
    void category(const QSqlDatabase &db, const QString &column, const QString &typed)
    {
        const QString t = typed.trimmed();
        if (t.isEmpty())
            return;
        // A category that does not exist finds nothing (no category has number 0).
        const QVariant id = scalar(db, QStringLiteral("select id from splb where lb_name=?"), {t});
        parts << column + QStringLiteral("=?");
        binds << (id.isValid() ? id.toLongLong() : 0);
    }
};

} // namespace

criteria::SqlText ReceiptPickerSearch(const QSqlDatabase &db, const PickerCriteria &c)
{
    Conditions w;
    w.like(QStringLiteral("bh"), c.spid);
    w.like(QStringLiteral("sptm"), c.barcode);
    w.like(QStringLiteral("spmc"), c.spmc);
    w.like(QStringLiteral("pyjm"), c.pyjm);
    w.category(db, QStringLiteral("lbid"), c.category);
    w.like(QStringLiteral("spgg"), c.spgg);
    // Without this return the statement would end in an empty "where" and fail.
    if (w.parts.isEmpty())
        return ReceiptPickerAll();
    return {QStringLiteral("select * from kcxx where ") + w.parts.join(QStringLiteral(" and ")) +
                QStringLiteral(" order by ID"),
            w.binds};
}

// Number, name, size and barcode are matched against the stock record, initials and category
// against the goods record. Columns carry their table name because the statement joins both.
criteria::SqlText ReturnPickerSearch(const QSqlDatabase &db, const PickerCriteria &c)
{
    Conditions w;
    w.like(QStringLiteral("sprkinfo.spid"), c.spid);
    w.like(QStringLiteral("sprkinfo.spmc"), c.spmc);
    w.like(QStringLiteral("sprkinfo.spgg"), c.spgg);
    w.like(QStringLiteral("sprkinfo.sptm"), c.barcode);
    w.like(QStringLiteral("kcxx.pyjm"), c.pyjm);
    w.category(db, QStringLiteral("kcxx.lbid"), c.category);
    // Passes false because the filtered search below has no stock condition either, so goods with
    // a stock of 0 are listed both ways.
    if (w.parts.isEmpty())
        return ReturnPickerAll(false);
    return {ReturnListColumns + w.parts.join(QStringLiteral(" and ")) +
                QStringLiteral(" and sprkinfo.spid=kcxx.bh order by sprkinfo.id"),
            w.binds};
}

criteria::SqlText PickedLinesStatement()
{
    return {QStringLiteral("select * from templssp order by ID"), {}};
}

// Gives back a full category name, which is what Conditions::category needs to find a match.
QString CompleteCategoryName(const QSqlDatabase &db, const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return typed;
    // The parentheses keep the root excluded for both matches; "and" binds tighter than "or", so
    // without them the root could be found by its initials.
    const QVariant name = scalar(db,
                                 QStringLiteral("select lb_name from splb where (pyjm like ? escape '\\' or lb_name "
                                                "like ? escape '\\') and lb_name<>? order by id limit 1"),
                                 {criteria::containing(t), criteria::containing(t), texts::RootCategory});
    return name.isValid() ? name.toString() : typed;
}

QStringList PickerCategoryNames(const QSqlDatabase &db)
{
    return scratchColumn(db, QStringLiteral("select lb_name from splb where lb_name<>? order by id"),
                         {texts::RootCategory});
}

QStringList PickerSpecificationNames(const QSqlDatabase &db)
{
    return scratchColumn(db, QStringLiteral("select ggmc from ggdw order by id"));
}

QStringList PickerUnitNames(const QSqlDatabase &db)
{
    return scratchColumn(db, QStringLiteral("select dwmc from jldw order by id"));
}

QStringList PickerSupplierNames(const QSqlDatabase &db)
{
    return scratchColumn(db, QStringLiteral("select ghsmc from ghsxx order by id"));
}

// ---- Purchase history ----

GoodsStockFigures StockFigures(const QSqlDatabase &db, const QString &spid)
{
    GoodsStockFigures f;
    QSqlQuery q = runQuery(db, QStringLiteral("select zjjj, zjjhrq, kcsl, kcsx from kcxx where bh=?"), {spid});
    // An unknown number returns zero figures with found false, which sets it apart from a goods
    // item whose stock is 0.
    if (!q.next())
        return f;
    f.found = true;
    f.zjjj = Currency::fromDb(q.value(0));
    f.zjjhrq = q.value(1).toString();
    f.kcsl = q.value(2).toLongLong();
    f.kcsx = q.value(3).toLongLong();
    return f;
}

// An aggregate yields one row even when nothing matches, and coalesce turns its null into 0.
qint64 LowerStockLimit(const QSqlDatabase &db, const QString &spid)
{
    return sumOf(db, QStringLiteral("select coalesce(max(kcxx), 0) from kcxx where bh=?"), {spid});
}

criteria::SqlText PurchaseHistoryStatement(const QString &spid, const QString &supplierText)
{
    const QString t = supplierText.trimmed();
    // A blank supplier drops the condition altogether, because "like" would leave out rows whose
    // ghs is null.
    if (t.isEmpty())
        return {QStringLiteral("select * from spzhd where spid=? and (bj='rk' or bj='tk') order by id"), {spid}};
    return {QStringLiteral("select * from spzhd where ghs like ? escape '\\' and spid=? and (bj='rk' or bj='tk') "
                           "order by id"),
            {criteria::containing(t), spid}};
}

// Uses the same conditions as PurchaseHistoryStatement with a blank supplier, so it is true
// exactly when that list has rows. Keep the two alike.
bool HasPurchaseHistory(const QSqlDatabase &db, const QString &spid)
{
    return scalar(db, QStringLiteral("select count(*) from spzhd where spid=? and (bj='rk' or bj='tk')"), {spid})
               .toInt() > 0;
}

} // namespace zv::goods
