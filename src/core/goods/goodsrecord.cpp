/*
 * Saves, deletes and loads the goods items of kcxx and serves the lookups of categories, units and
 * specifications. SaveGoods first passes the whole form through check(), which trims and converts
 * the boxes and stops at the first refusal, and only then opens a transaction. Five other tables
 * hold copies of an item's number and descriptions, linked by the number in spid, so an edit
 * rewrites them through carry() in the same transaction as the item and its log entry. Expected
 * failures come back as refusals, except in LoadGoodsForm, which throws.
 */
#include "core/goods/goodsrecord.h"

#include "core/util/errors.h"
#include "core/util/oplog.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "core/util/texts.h"

#include <QSqlQuery>
#include <limits>

namespace zv::goods
{
namespace
{

GoodsRefusal refusal(const QString &text, RefusalIcon icon, GoodsField field)
{
    return GoodsRefusal(text, texts::CaptionHint, icon, field);
}

// Shared by the refusal of an edit or deletion and by the UserError of LoadGoodsForm.
const QString GoneText = QStringLiteral("该商品资料已经不存在！请刷新后再试。");

GoodsRefusal goneRefusal()
{
    return refusal(GoneText, RefusalIcon::Information, GoodsField::None);
}

// A price box: empty means 0, as the box itself completes it when left. The
// box takes no "-", so a price below 0 is refused as the box refuses text.
// Nothing when refused.
std::optional<Currency> price(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return Currency();
    const std::optional<Currency> c = Currency::parse(t);
    if (!c || *c < Currency())
        return std::nullopt;
    return *c;
}

// A stock limit box: empty means 0; anything but a whole number that an
// INTEGER limit column holds for the rest of the program is refused before
// the save begins, so nothing is half written. Nothing when refused.
std::optional<qint64> limit(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // toLongLong() accepts a leading sign, so "+5" and "-5" convert without error; this test is
    // what refuses them.
    bool digitsOnly = true;
    for (const QChar c : t)
        digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // 2147483647 passes and 2147483648 does not. Text of digits alone cannot be negative, so no
    // lower bound is tested.
    if (!ok || !digitsOnly || n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return n;
}

// The form after check(). When refusal is set, the fields behind the refused box still hold their
// defaults, so test refusal before writing any of them.
struct CheckedGoods {
    std::optional<GoodsRefusal> refusal;
    QString bh, spmc, pyjm, sptm, spgg, dw, bz;
    // Stays -1 when the category box is empty. NextCategoryNumber starts at 1, so a number it
    // gives never collides with it.
    qint64 lbid = -1;
    Currency jj, sj, zdsj;
    qint64 kcsx = 0, kcxx = 0;
};

CheckedGoods check(const QSqlDatabase &db, const GoodsForm &f)
{
    CheckedGoods g;
    // Returns a copy of g with the values checked so far, which lets SaveGoods report the number
    // and name even for a refused form.
    const auto refuse = [&](const GoodsRefusal &r) {
        g.refusal = r;
        return g;
    };
    g.bh = CutToColumn(f.bh.trimmed(), QStringLiteral("bh"));
    if (g.bh.isEmpty())
        return refuse(refusal(QStringLiteral("商品编号不能为空！"), RefusalIcon::Information, GoodsField::Number));
    g.spmc = CutToColumn(f.spmc.trimmed(), QStringLiteral("spmc"));
    if (g.spmc.isEmpty())
        return refuse(refusal(QStringLiteral("商品名称不能为空！"), RefusalIcon::Information, GoodsField::Name));
    // Only looked up, never stored, so it is not cut to a column; what gets saved is the number
    // found.
    const QString lb = f.lb.trimmed();
    if (!lb.isEmpty()) {
        const std::optional<qint64> id = CategoryIdOf(db, lb);
        if (!id)
            return refuse(
                refusal(QStringLiteral("所填写的商品类别名称不存在！"), RefusalIcon::Warning, GoodsField::Category));
        g.lbid = *id;
    }
    // The members are references into the form and g, so the loop writes straight into g. The
    // order of the rows decides which box is refused first.
    const struct {
        const QString &typed;
        Currency &value;
        GoodsField field;
    } prices[] = {{f.jj, g.jj, GoodsField::PurchasePrice},
                  {f.sj, g.sj, GoodsField::SalePrice},
                  {f.zdsj, g.zdsj, GoodsField::LowestPrice}};
    for (const auto &p : prices) {
        const std::optional<Currency> v = price(p.typed);
        if (!v)
            return refuse(refusal(texts::NotMoney, RefusalIcon::Error, p.field));
        p.value = *v;
    }
    const struct {
        const QString &typed;
        qint64 &value;
        const char *what;
        GoodsField field;
    } limits[] = {{f.kcsx, g.kcsx, "库存上限", GoodsField::UpperLimit},
                  {f.kcxx, g.kcxx, "库存下限", GoodsField::LowerLimit}};
    for (const auto &l : limits) {
        const std::optional<qint64> v = limit(l.typed);
        // The label fills %1 and the highest value %2, so the message reads
        // "库存上限必须是0到2147483647之间的整数！请检查。" for the upper limit.
        if (!v)
            return refuse(refusal(QStringLiteral("%1必须是0到%2之间的整数！请检查。")
                                      .arg(QString::fromUtf8(l.what))
                                      .arg(std::numeric_limits<qint32>::max()),
                                  RefusalIcon::Error, l.field));
        l.value = *v;
    }
    // Nothing below can refuse: these texts may be empty and are only trimmed and cut.
    g.pyjm = CutToColumn(f.pyjm.trimmed(), QStringLiteral("pyjm"));
    g.sptm = CutToColumn(f.sptm.trimmed(), QStringLiteral("sptm"));
    g.spgg = CutToColumn(f.spgg.trimmed(), QStringLiteral("spgg"));
    g.dw = CutToColumn(f.dw.trimmed(), QStringLiteral("dw"));
    g.bz = CutToColumn(f.bz.trimmed(), QStringLiteral("bz"));
    return g;
}

// Another goods item already holds the number (the column compares regardless of case).
bool numberTaken(const QSqlDatabase &db, const QString &bh, qint64 exceptId)
{
    return scalar(db, QStringLiteral("select count(*) from kcxx where bh=? and ID<>?"), {bh, exceptId}).toInt() > 0;
}

GoodsRefusal takenRefusal()
{
    return GoodsRefusal(QStringLiteral("该商品编号已存在！请重新输入。"), goodstexts::TakenNumberCaption,
                        RefusalIcon::Information, GoodsField::Number);
}

// Writes a goods item's copies into one table's rows of the old number. The
// number column is only rewritten when the number changes: rewriting it
// unchanged would churn the table's goods-number index row by row.
void carry(const QSqlDatabase &db, const char *table, bool renumbered, const QString &number,
           std::initializer_list<std::pair<const char *, QVariant>> texts, const QString &oldNumber)
{
    // Table and column names are joined into the SQL text, so pass literals only. If renumbered is
    // false, texts must not be empty, or the set list would be.
    QStringList set;
    QVariantList binds;
    if (renumbered) {
        set << QStringLiteral("spid=?");
        binds << number;
    }
    for (const auto &[columnName, value] : texts) {
        set << QLatin1String(columnName) + QStringLiteral("=?");
        binds << value;
    }
    // The binds must follow the order of the placeholders, with the old number last for the where
    // clause. For xfsp with a new number that is "set spid=?, spmc=?, lbid=? where spid=?" and
    // four values.
    binds << oldNumber;
    QSqlQuery q = prepareQuery(
        db, QStringLiteral("update %1 set %2 where spid=?").arg(QLatin1String(table), set.join(QStringLiteral(", "))));
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    execQuery(q);
}

// Takes the first column of each row as text, in the order of the statement; no rows give an empty
// list.
QStringList recordColumn(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> binds = {})
{
    QSqlQuery q = runQuery(db, sql, binds);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

SavedGoods SaveGoods(const QSqlDatabase &db, GoodsEditMode mode, const QString &selectedKey, const GoodsForm &form,
                     const QString &czy)
{
    const CheckedGoods g = check(db, form);
    // The number and name go back to the caller even with a refusal; id stays 0 until a row is
    // known.
    SavedGoods saved{g.refusal, 0, g.bh, g.spmc};
    if (g.refusal)
        return saved;
    const auto refuse = [&](const GoodsRefusal &r) {
        saved.refusal = r;
        return saved;
    };
    Transaction t(db);
    if (mode == GoodsEditMode::Add) {
        // There is no row of its own to leave out yet, hence -1. selectedKey plays no part when
        // adding.
        if (numberTaken(db, g.bh, -1))
            return refuse(takenRefusal());
        QSqlQuery q = runQuery(db,
                               QStringLiteral("insert into kcxx (bh, spmc, lbid, sptm, pyjm, spgg, dw, kcsx, kcxx, jj, "
                                              "sj, zdsj, bz) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               {g.bh, g.spmc, g.lbid, g.sptm, g.pyjm, g.spgg, g.dw, g.kcsx, g.kcxx, g.jj.toDb(),
                                g.sj.toDb(), g.zdsj.toDb(), g.bz});
        // Read before the log entry is written: in SQLite the last row id belongs to the
        // connection, and a later insert would replace it.
        saved.id = q.lastInsertId().toLongLong();
        AppendOperationLog(db, QStringLiteral("新增商品基本资料《%1》，〖%2〗").arg(g.bh, g.spmc), czy);
        t.commit();
        return saved;
    }

    // The row is found by the number it had when selected, since the form may already hold a new
    // one.
    const QVariant id = scalar(db, QStringLiteral("select ID from kcxx where bh=?"), {selectedKey});
    if (!id.isValid())
        return refuse(goneRefusal());
    saved.id = id.toLongLong();
    // Going from "a1" to "A1" counts as a new number, but the item's own ID is left out, so it is
    // not refused as taken.
    if (g.bh != selectedKey && numberTaken(db, g.bh, saved.id))
        return refuse(takenRefusal());
    // Addressed by ID because bh itself may change here. The stock kcsl and the purchase date
    // zjjhrq are not part of the form and keep their stored values.
    runQuery(db,
             QStringLiteral("update kcxx set bh=?, spmc=?, lbid=?, sptm=?, pyjm=?, spgg=?, dw=?, kcsx=?, kcxx=?, jj=?, "
                            "sj=?, zdsj=?, bz=? where ID=?"),
             {g.bh, g.spmc, g.lbid, g.sptm, g.pyjm, g.spgg, g.dw, g.kcsx, g.kcxx, g.jj.toDb(), g.sj.toDb(),
              g.zdsj.toDb(), g.bz, saved.id});
    AppendOperationLog(db, QStringLiteral("修改商品基本资料《%1》，〖%2〗").arg(g.bh, g.spmc), czy);
    // Also when the number stays: a changed name, barcode, size,
    // unit or category must reach every copy of them.
    const bool renumbered = g.bh != selectedKey;
    // These rows still carry the old number, so they are searched by selectedKey, not by g.bh.
    // Only descriptions are carried; prices, limits, initials and remarks are not.
    carry(db, "rkinfo", renumbered, g.bh, {{"spmc", g.spmc}, {"sptm", g.sptm}, {"spgg", g.spgg}, {"dw", g.dw}},
          selectedKey);
    carry(db, "sprkinfo", renumbered, g.bh, {{"spmc", g.spmc}, {"spgg", g.spgg}, {"dw", g.dw}, {"sptm", g.sptm}},
          selectedKey);
    carry(db, "spzhd", renumbered, g.bh, {{"spmc", g.spmc}, {"spgg", g.spgg}, {"dw", g.dw}, {"sptm", g.sptm}},
          selectedKey);
    carry(db, "thinfo", renumbered, g.bh, {{"spmc", g.spmc}, {"sptm", g.sptm}, {"dw", g.dw}, {"spgg", g.spgg}},
          selectedKey);
    // This table takes the name and the category number, but no size, unit or barcode.
    // NextCategoryNumber reads the lbid written here.
    carry(db, "xfsp", renumbered, g.bh, {{"spmc", g.spmc}, {"lbid", g.lbid}}, selectedKey);
    // One commit covers the item, its log entry and all five tables, so copies and item change
    // together.
    t.commit();
    return saved;
}

// Looks in sprkinfo, whose rows DeleteGoods removes along with the item. DeleteGoods does not ask
// this itself, so a caller that wants to warn must do so first.
bool GoodsHasStockRecord(const QSqlDatabase &db, const QString &bh)
{
    return scalar(db, QStringLiteral("select count(*) from sprkinfo where spid=?"), {bh}).toInt() > 0;
}

std::optional<GoodsRefusal> DeleteGoods(const QSqlDatabase &db, qint64 id, const QString &czy)
{
    Transaction t(db);
    // Number and name are read before anything is deleted: sprkinfo is keyed by the number, and
    // the log entry needs both.
    QSqlQuery row = runQuery(db, QStringLiteral("select bh, spmc from kcxx where ID=?"), {id});
    if (!row.next())
        return goneRefusal();
    const QString bh = row.value(0).toString();
    const QString spmc = row.value(1).toString();
    // Only sprkinfo is cleared. Rows in rkinfo, spzhd, thinfo and xfsp stay, with their own copies
    // of the number and name.
    runQuery(db, QStringLiteral("delete from sprkinfo where spid=?"), {bh});
    AppendOperationLog(db, QStringLiteral("删除商品基本资料《%1》，〖%2〗").arg(bh, spmc), czy);
    runQuery(db, QStringLiteral("delete from kcxx where ID=?"), {id});
    t.commit();
    return std::nullopt;
}

GoodsForm LoadGoodsForm(const QSqlDatabase &db, const QString &bh)
{
    // The values are read below by position, so a column added or moved here shifts the indexes
    // that follow.
    QSqlQuery q = runQuery(db,
                           QStringLiteral("select bh, spmc, pyjm, sptm, lbid, spgg, dw, jj, sj, zdsj, kcsx, kcxx, bz "
                                          "from kcxx where bh=?"),
                           {bh});
    if (!q.next())
        throw UserError(GoneText);
    GoodsForm f;
    f.bh = q.value(0).toString();
    f.spmc = q.value(1).toString();
    f.pyjm = q.value(2).toString();
    f.sptm = q.value(3).toString();
    // The form holds the name, not the number; check() turns it back into a number on saving.
    // Where no row has the number, the box is empty.
    f.lb = CategoryNameOf(db, q.value(4).toLongLong());
    f.spgg = q.value(5).toString();
    f.dw = q.value(6).toString();
    f.jj = Currency::fromDb(q.value(7)).toShortest();
    f.sj = Currency::fromDb(q.value(8)).toShortest();
    f.zdsj = Currency::fromDb(q.value(9)).toShortest();
    // A null limit reads as 0, the same value an empty box is saved with.
    f.kcsx = QString::number(q.value(10).toLongLong());
    f.kcxx = QString::number(q.value(11).toLongLong());
    f.bz = q.value(12).toString();
    return f;
}

QString CategoryNameOf(const QSqlDatabase &db, qint64 id)
{
    return scalar(db, QStringLiteral("select lb_name from splb where id=?"), {id}).toString();
}

// No value means that no category has the name, which callers must tell apart from a number:
// check() refuses, while GoodsQueryStatement falls back to 0.
std::optional<qint64> CategoryIdOf(const QSqlDatabase &db, const QString &name)
{
    const QVariant id = scalar(db, QStringLiteral("select id from splb where lb_name=?"), {name});
    if (!id.isValid())
        return std::nullopt;
    return id.toLongLong();
}

// The initials must match as a whole, unlike in FindCategoryName, which searches within them.
// typed is not trimmed here, and among equal initials the lowest number wins.
QString CategoryByInitials(const QSqlDatabase &db, const QString &typed)
{
    return scalar(db, QStringLiteral("select lb_name from splb where pyjm=? order by id limit 1"), {typed}).toString();
}

QStringList UnitNames(const QSqlDatabase &db)
{
    return recordColumn(db, QStringLiteral("select dwmc from jldw order by id"));
}

QStringList SpecificationNames(const QSqlDatabase &db)
{
    return recordColumn(db, QStringLiteral("select ggmc from ggdw order by id"));
}

// The root is left out by its name, so the list is empty when no other category exists.
QStringList CategoryNamesButRoot(const QSqlDatabase &db)
{
    return recordColumn(db, QStringLiteral("select lb_name from splb where lb_name<>? order by id"),
                        {texts::RootCategory});
}

} // namespace zv::goods
