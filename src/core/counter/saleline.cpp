/*
 * Prices, stores and edits the lines of a bill still being entered, which wait in tempxfsp under
 * the key in xfid_bak. An addition finds the goods, weighs the stock, prices the line, inserts it
 * and reads back the bill's total, all in one transaction. An edit works on the texts of the
 * boxes: leaving a box recomputes the others without the database, and the save reads the boxes
 * again before it rewrites the row. Refusals come back as values, before anything has been
 * written. Stock is weighed against the pending lines of every key, because all bills being
 * entered share the table.
 */
#include "core/counter/saleline.h"

#include "core/util/settings.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "core/util/texts.h"
#include "core/util/typedbox.h"

#include <QSqlRecord>

namespace zv::counter
{
namespace
{

constexpr qint64 Scale = Currency::Scale;

// x × y × n ÷ d of raw four-decimal values, exact, rounded once.
Currency exactRound(__int128 numerator, __int128 denominator)
{
    // 128 bits are needed before the division: a price of 1,000,000 (raw 10^10) at discount 1 (raw
    // 10^4) for 100,000 units is already 10^19, past a signed 64-bit number.
    return Currency::fromRaw(divideHalfEven(numerator, denominator));
}

Refusal<> lineInfo(const QString &text, const QString &caption = texts::CaptionHint)
{
    return Refusal<>{text, caption, RefusalIcon::Information};
}
Refusal<> lineWarning(const QString &text, const QString &caption = texts::CaptionHint)
{
    return Refusal<>{text, caption, RefusalIcon::Warning};
}
Refusal<> lineError(const QString &text, const QString &caption = texts::CaptionHint)
{
    return Refusal<>{text, caption, RefusalIcon::Error};
}

// The look-ups of each goods code entered are kept prepared (keptQuery).
qint64 pendingQuantity(const QSqlDatabase &db, const QString &spid)
{
    // No condition on xfid_bak: the units of this goods count on every bill being entered. Without
    // rows sum() is null, hence the coalesce.
    QSqlQuery &q = runKept(db, QStringLiteral("select coalesce(sum(sl),0) from tempxfsp where spid=?"), {spid});
    const qint64 n = q.next() ? q.value(0).toLongLong() : 0;
    // The query object is kept for the next call, so it is released here; n has to be read before,
    // as a finished query holds no row.
    q.finish();
    return n;
}

// LineFromRow reads these columns by position, so a change of order or a new column has to be made
// in both places.
const QString LineColumns = QStringLiteral("id,spid,spmc,dj,sl,zk,zhdj,hjje,sdjf,mxbz");

// The condition is spliced into the SQL and must be fixed text with exactly one placeholder; what
// the user typed goes in as the bound value. The join leaves out goods without a kcxx row, and of
// several matching rows the one with the lowest s.id is taken.
std::optional<SaleGoods> goodsWhere(const QSqlDatabase &db, const QString &where, const QString &value)
{
    QSqlQuery &q = runKept(db,
                           QStringLiteral("select s.spid,s.spmc,s.sptm,s.rksl,k.sj,k.zdsj from sprkinfo s "
                                          "join kcxx k on k.bh=s.spid where %1 order by s.id limit 1")
                               .arg(where),
                           {value});
    if (!q.next()) {
        q.finish();
        return std::nullopt;
    }
    SaleGoods g;
    g.spid = q.value(0).toString();
    g.spmc = q.value(1).toString();
    g.sptm = q.value(2).toString();
    g.rksl = q.value(3).toLongLong();
    g.sj = Currency::fromDb(q.value(4));
    g.zdsj = Currency::fromDb(q.value(5));
    q.finish();
    return g;
}

// Expects the caller to hold the transaction, so that the stock test, the insert and the new total
// belong together. The goods must have been read inside it too, since g.rksl is the stock the test
// uses.
AddLineResult appendLine(const QSqlDatabase &db, const QString &key, const SaleGoods &g, qint64 n, Currency zk,
                         const QString &standard, bool downZdsj, PricePath path)
{
    AddLineResult out;
    // Tested before pricing and inserting: a refused addition returns with id 0 and no row
    // written.
    if (std::optional<Refusal<>> r = CheckStockForAddition(db, g.spid, g.rksl, n)) {
        out.refusal = std::move(r);
        return out;
    }
    const PricedLine p = PriceSaleLine(g.sj, zk, n, standard, g.zdsj, downZdsj, path);
    QSqlQuery q =
        runQuery(db,
                 QStringLiteral("insert into tempxfsp (spid,spmc,dj,sl,zk,zhdj,hjje,sdjf,mxbz,xfid_bak) "
                                "values (?,?,?,?,?,?,?,?,'',?)"),
                 {g.spid, g.spmc, p.dj.toDb(), p.sl, p.zk.toDb(), p.zhdj.toDb(), p.hjje.toDb(), p.sdjf.toDb(), key});
    out.id = q.lastInsertId().toLongLong();
    // Summed again from the table after the insert, so the new line is included.
    out.billTotal = PendingTotal(db, key);
    return out;
}

QString shortest(Currency c)
{
    return c.toShortest();
}

} // namespace

// The query must already stand on a row; nothing here moves it or tests for one.
PendingLine LineFromRow(const QSqlQuery &q)
{
    PendingLine l;
    l.id = q.value(0).toLongLong();
    l.spid = q.value(1).toString();
    l.spmc = q.value(2).toString();
    l.dj = Currency::fromDb(q.value(3));
    l.sl = q.value(4).toLongLong();
    l.zk = Currency::fromDb(q.value(5));
    l.zhdj = Currency::fromDb(q.value(6));
    l.hjje = Currency::fromDb(q.value(7));
    l.sdjf = Currency::fromDb(q.value(8));
    l.mxbz = q.value(9).toString();
    return l;
}

// LinePoints and PriceSaleLine divide by this value, so 0 must never come out of it. Every "no
// points" case ends in nullopt, and the callers then leave the points at zero.
std::optional<Currency> PointsDivisor(const QString &standard)
{
    const QString t = standard.trimmed();
    if (t.isEmpty() || t == NoPointsWord)
        return std::nullopt;
    const std::optional<Currency> v = Currency::parse(t);
    if (!v || *v <= Currency())
        return std::nullopt;
    return v;
}

Currency LinePoints(Currency amount, const QString &standard)
{
    const std::optional<Currency> d = PointsDivisor(standard);
    if (!d)
        return {};
    // Multiplying by Scale makes up for the scale that dividing two raw values cancels. An amount
    // of 25 at standard 10 is 250000 × 10000 ÷ 100000 = 25000 raw, or 2.5 points.
    return exactRound(static_cast<__int128>(amount.raw()) * Scale, d->raw());
}

PricedLine PriceSaleLine(Currency sj, Currency zk, qint64 n, const QString &standard, Currency zdsj, bool downZdsj,
                         PricePath path)
{
    const __int128 discounted = static_cast<__int128>(sj.raw()) * zk.raw(); // scale 10^8
    // Both sides are compared at scale 10^8, so no rounding can tip the test. With sj 10, zk 0.8
    // and zdsj 8.5 it is 8×10^8 against 8.5×10^8, and the discount is dropped; a price equal to
    // zdsj keeps it.
    if (path == PricePath::Picker && downZdsj && discounted < static_cast<__int128>(zdsj.raw()) * Scale)
        zk = Currency::fromInt(1);
    PricedLine p;
    p.dj = sj;
    p.sl = n;
    p.zk = zk;
    // Multiplied anew rather than taken from discounted, because zk may have just become 1.
    const __int128 product = static_cast<__int128>(sj.raw()) * zk.raw();
    p.zhdj = exactRound(product, Scale);
    p.hjje = exactRound(product * n, Scale);
    // The product is at 10^8 and the divisor at 10^4, so the quotient is already a raw amount.
    // LinePoints starts from the rounded hjje instead, so the last decimal can differ between the
    // two.
    if (const std::optional<Currency> d = PointsDivisor(standard))
        p.sdjf = exactRound(product * n, d->raw());
    return p;
}

std::optional<SaleGoods> FindSaleGoods(const QSqlDatabase &db, const QString &code)
{
    // An empty code stops here; otherwise it could match goods stored with an empty barcode.
    const QString t = code.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // A goods number wins over another goods' barcode of the same text.
    if (auto g = goodsWhere(db, QStringLiteral("s.spid=?"), t))
        return g;
    return goodsWhere(db, QStringLiteral("s.sptm=?"), t);
}

// Only builds the statement; the caller runs it. The values must stay in step with the
// placeholders, so a further column in the search needs one more copy of the pattern.
Statement SaleGoodsStatement(const QString &text, bool inStockOnly)
{
    Statement s;
    s.sql = QStringLiteral("select s.spid,s.spmc,s.rksl,k.sj,k.zdsj from sprkinfo s join kcxx k on k.bh=s.spid");
    QStringList where;
    if (inStockOnly)
        where << QStringLiteral("s.rksl>0");
    const QString t = text.trimmed();
    if (!t.isEmpty()) {
        where << QStringLiteral("(s.spid like ? escape '\\' or s.spmc like ? escape '\\' or s.sptm like ? escape "
                                "'\\' or k.pyjm like ? escape '\\')");
        // The escape clause in the SQL names the backslash, so that a typed % or _ is searched for
        // as itself. Each of the four placeholders gets its own copy.
        const QString pattern = QStringLiteral("%") + likeEscape(t) + QStringLiteral("%");
        for (int i = 0; i < 4; ++i)
            s.values << pattern;
    }
    if (!where.isEmpty())
        s.sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    s.sql += QStringLiteral(" order by s.id");
    return s;
}

// Takes rksl from the caller but counts the pending units itself. With rksl 10 and 8 units
// pending, 2 more pass and 3 are refused.
std::optional<Refusal<>> CheckStockForAddition(const QSqlDatabase &db, const QString &spid, qint64 rksl, qint64 n)
{
    if (rksl <= 0)
        return lineInfo(QStringLiteral("该商品库存数量为0，请另选！"));
    if (pendingQuantity(db, spid) + n > rksl)
        return lineWarning(QStringLiteral("准备消费的数量大于该商品的库存数量！"));
    return std::nullopt;
}

// Reads all rows into the list before returning, so a caller may update the table while walking
// through it.
QList<PendingLine> PendingLines(const QSqlDatabase &db, const QString &key)
{
    QSqlQuery q =
        runQuery(db, QStringLiteral("select %1 from tempxfsp where xfid_bak=? order by id").arg(LineColumns), {key});
    QList<PendingLine> out;
    while (q.next())
        out << LineFromRow(q);
    return out;
}

Currency PendingTotal(const QSqlDatabase &db, const QString &key)
{
    // A key without lines gives 0, not null.
    QSqlQuery &q = runKept(db, QStringLiteral("select coalesce(sum(hjje),0) from tempxfsp where xfid_bak=?"), {key});
    const Currency total = q.next() ? Currency::fromDb(q.value(0)) : Currency();
    q.finish();
    return total;
}

AddLineResult AddLineByCode(const QSqlDatabase &db, const QString &key, const QString &code, Currency zk,
                            const QString &standard)
{
    // Opened before the goods are read, so the search, the stock test and the insert share one
    // transaction.
    Transaction t(db);
    const std::optional<SaleGoods> g = FindSaleGoods(db, code);
    if (!g) {
        AddLineResult out;
        out.refusal = lineInfo(QStringLiteral("没有找到符合该条件的商品信息！"));
        return out;
    }
    // The path alone already keeps the minimum price out of it, so DownZdsj is not read here.
    AddLineResult out = appendLine(db, key, *g, 1, zk, standard, false, PricePath::CodeEntry);
    t.commit();
    return out;
}

AddLineResult AddPickedLine(const QSqlDatabase &db, const QString &key, const QString &spid, qint64 n, Currency zk,
                            const QString &standard)
{
    AddLineResult out;
    // The quantity is checked before the transaction opens; 0 and negative numbers differ only in
    // their words.
    if (n == 0) {
        out.refusal = lineInfo(QStringLiteral("消费数量不能为0！"), texts::CaptionRemind);
        return out;
    }
    if (n < 0) {
        out.refusal = lineInfo(QStringLiteral("消费数量必须是大于0的整数！"), texts::CaptionRemind);
        return out;
    }
    Transaction t(db);
    // Looks by goods number alone, never by barcode, since the caller passes the spid of a chosen
    // row. That row may be gone since the list was shown.
    const std::optional<SaleGoods> g = goodsWhere(db, QStringLiteral("s.spid=?"), spid);
    if (!g) {
        out.refusal = lineInfo(QStringLiteral("没有商品信息，无法选择！"), texts::CaptionRemind);
        return out;
    }
    // DownZdsj is read at each addition, so a changed setting counts from the next line on.
    out = appendLine(db, key, *g, n, zk, standard, ReadBaseSet(db).DownZdsj, PricePath::Picker);
    t.commit();
    return out;
}

bool DeletePendingLine(const QSqlDatabase &db, const QString &key, qint64 id)
{
    QSqlQuery q = runQuery(db, QStringLiteral("delete from tempxfsp where id=? and xfid_bak=?"), {id, key});
    // False means that no row had both this id and this key.
    return q.numRowsAffected() > 0;
}

void DeletePendingLines(const QSqlDatabase &db, const QString &key)
{
    runQuery(db, QStringLiteral("delete from tempxfsp where xfid_bak=?"), {key});
}

// substr() does not carry the column's NOCASE, so the computer name must match in letter case,
// unlike the plain tests on xfid_bak.
void ClearWorkstationLines(const QSqlDatabase &db, const QString &computerName)
{
    // A key is a 14-character bill number followed by the computer name, so
    // the name is the whole rest of the key: "PC1" never takes "MYPC1"'s lines.
    runQuery(db, QStringLiteral("delete from tempxfsp where substr(xfid_bak,15)=?"), {computerName});
}

void RekeyPendingLines(const QSqlDatabase &db, const QString &oldKey, const QString &newKey)
{
    if (oldKey == newKey)
        return;
    // The rows keep their ids, so the entry order survives the move.
    runQuery(db, QStringLiteral("update tempxfsp set xfid_bak=? where xfid_bak=?"), {newKey, oldKey});
}

// The text is checked before the transaction opens. A number of 0 or below passes that check, and
// LinePoints then sets each line's points to 0.
std::optional<Refusal<>> RestandardPendingLines(const QSqlDatabase &db, const QString &key, const QString &standard)
{
    const QString t = standard.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (t != NoPointsWord && !Currency::parse(t))
        return lineError(texts::NotMoney);
    Transaction tr(db);
    QSqlQuery update = prepareQuery(db, QStringLiteral("update tempxfsp set sdjf=? where id=?"));
    // Points come from the stored hjje, so totals changed in the editor are respected and no line
    // is priced again.
    for (const PendingLine &l : PendingLines(db, key)) {
        update.bindValue(0, LinePoints(l.hjje, t).toDb());
        update.bindValue(1, l.id);
        execQuery(update);
    }
    tr.commit();
    return std::nullopt;
}

// The stock here is kcxx.kcsl, which SaveLineEdit weighs; additions weigh sprkinfo.rksl instead.
std::optional<EditorGoods> LoadEditorGoods(const QSqlDatabase &db, const QString &spid)
{
    QSqlQuery q = runQuery(db, QStringLiteral("select sptm,spgg,kcsl,zdsj from kcxx where bh=?"), {spid});
    if (!q.next())
        return std::nullopt;
    EditorGoods g;
    g.sptm = q.value(0).toString();
    g.spgg = q.value(1).toString();
    g.kcsl = q.value(2).toLongLong();
    g.zdsj = Currency::fromDb(q.value(3));
    return g;
}

std::optional<PendingLine> LoadPendingLine(const QSqlDatabase &db, const QString &key, qint64 id)
{
    QSqlQuery q =
        runQuery(db, QStringLiteral("select %1 from tempxfsp where id=? and xfid_bak=?").arg(LineColumns), {id, key});
    if (!q.next())
        return std::nullopt;
    return LineFromRow(q);
}

namespace
{
// Works on a copy of the boxes. The helpers below read that copy when they are called, so a box
// corrected earlier in a case, such as an empty discount set to 1, is what they see.
EditorExit leaveField(EditorField field, const EditorValues &values, Currency lowest, bool downZdsj)
{
    EditorExit out;
    out.values = values;
    EditorValues &v = out.values;
    // Puts the original texts back, undoing any correction already made to the copy.
    const auto refuse = [&](Refusal<> r) {
        out.refusal = std::move(r);
        out.values = values;
        return out;
    };
    const Currency one = Currency::fromInt(1);
    // Values of the other boxes: those were checked when they were left.
    const auto price = [&] { return MoneyBox(v.price).value_or(Currency()); };
    const auto discount = [&] { return MoneyBox(v.discount).value_or(one); };
    // Never below 1, because the Total case divides by it.
    const auto quantity = [&] { return qMax<qint64>(1, WholeBox(v.quantity).value_or(1)); };
    const auto priceDiscount = [&] { return static_cast<__int128>(price().raw()) * discount().raw(); };
    // The total is taken from the exact product rather than from the net just rounded, as in
    // PriceSaleLine.
    const auto setNetAndTotal = [&] {
        v.net = shortest(exactRound(priceDiscount(), Scale));
        v.total = shortest(exactRound(priceDiscount() * quantity(), Scale));
    };

    switch (field) {
    case EditorField::Price: {
        if (v.price.trimmed().isEmpty())
            return refuse(lineInfo(QStringLiteral("销售单价不能为空！"), texts::CaptionRemind));
        const std::optional<Currency> p = MoneyBox(v.price);
        if (!p)
            return refuse(lineError(texts::NotMoney));
        // The undiscounted price is held to the lowest one whatever downZdsj says; a price equal
        // to it passes.
        if (*p < lowest)
            return refuse(lineWarning(QStringLiteral("销售单价不能低于最低售价")));
        setNetAndTotal();
        break;
    }
    case EditorField::Quantity: {
        const QString t = v.quantity.trimmed();
        if (t.isEmpty() || (WholeBox(t) && *WholeBox(t) == 0))
            v.quantity = QStringLiteral("1");
        else if (!WholeBox(t))
            return refuse(lineError(texts::NotValid));
        // Worked from price and discount; the net box is neither read nor changed.
        v.total = shortest(exactRound(priceDiscount() * quantity(), Scale));
        break;
    }
    case EditorField::Discount: {
        if (v.discount.trimmed().isEmpty())
            v.discount = QStringLiteral("1");
        const std::optional<Currency> d = MoneyBox(v.discount);
        if (!d)
            return refuse(lineError(QStringLiteral("输入的数据不合法！请检查。如不打折，输入1，打9折，输入0.9")));
        // A discount above 1 is brought down to 1, not refused, and this comes first so that the
        // test below uses the corrected value.
        if (*d > one)
            v.discount = QStringLiteral("1");
        // Refuses where PriceSaleLine would drop the discount. Compared exactly at 10^8: price 10
        // at 0.8 against a lowest price of 8.5 is refused.
        if (downZdsj && priceDiscount() < static_cast<__int128>(lowest.raw()) * Scale)
            return refuse(lineWarning(QStringLiteral("折扣单价不能低于最低售价")));
        setNetAndTotal();
        break;
    }
    case EditorField::Net: {
        if (v.net.trimmed().isEmpty())
            return refuse(lineInfo(QStringLiteral("折后单价不能为空！"), texts::CaptionRemind));
        const std::optional<Currency> n = MoneyBox(v.net);
        if (!n)
            return refuse(lineError(texts::NotMoney));
        if (downZdsj && *n < lowest)
            return refuse(lineWarning(QStringLiteral("折后单价不能低于最低售价")));
        const Currency p = price();
        // A zero price cannot be divided by, and a net above the price is no discount; both show 1
        // and keep the net as typed.
        if (*n > p || p.isZero())
            v.discount = QStringLiteral("1");
        else
            v.discount = shortest(*n / p);
        // Uses the typed net, not price × discount: net 1 on price 3 shows discount 0.3333, and
        // three units would come to 2.9997 instead of 3. Raw × quantity is already a raw amount,
        // hence the divisor 1.
        v.total = shortest(exactRound(static_cast<__int128>(n->raw()) * quantity(), 1));
        break;
    }
    case EditorField::Total: {
        if (v.total.trimmed().isEmpty())
            v.total = QStringLiteral("0");
        const std::optional<Currency> t = MoneyBox(v.total);
        if (!t)
            return refuse(lineError(texts::NotMoney));
        const qint64 q = quantity();
        // The typed total stands and the net follows: 10 for 3 units gives 3.3333, so net ×
        // quantity need not equal the total.
        const Currency net = exactRound(t->raw(), q);
        v.net = shortest(net);
        const Currency p = price();
        // With price 4 and 3 units, a total of 10 is below 12 and the discount becomes 3.3333 ÷ 4
        // = 0.8333. A total at or above the full price shows 1.
        if (*t < p * q && !p.isZero())
            v.discount = shortest(net / p);
        else
            v.discount = QStringLiteral("1");
        break;
    }
    case EditorField::Memo:
        break;
    }
    return out;
}

} // namespace

// Turns an amount too large for Currency into a refusal, so that the window handles it like any
// other bad box.
EditorExit LeaveEditorField(EditorField field, const EditorValues &values, Currency lowest, bool downZdsj)
{
    try {
        return leaveField(field, values, lowest, downZdsj);
    } catch (const AmountOutOfRange &e) {
        // A row of digits typed by mistake: refused like any other bad value.
        EditorExit out;
        // leaveField's own copy is lost with the exception, so the texts come from the parameter.
        out.values = values;
        out.refusal = lineError(e.text());
        return out;
    }
}

namespace
{

// The four amounts as the boxes hold them; none is recomputed from another before it is stored.
struct EditedAmounts {
    Currency price;
    Currency discount;
    Currency net;
    Currency total;
};

// The discount and net boxes filled, and price, discount, net and total money
// values (an empty total reads 0). A refusal comes back in out.
std::optional<EditedAmounts> readEditedAmounts(const EditorValues &values, EditorSave &out)
{
    // Writes the refusal into the caller's out and returns nothing, so the caller only has to
    // return out.
    const auto refuse = [&](const QString &text, EditorField focus, RefusalIcon icon = RefusalIcon::Information) {
        out.refusal = Refusal<EditorField>{text, texts::CaptionHint, icon, focus};
        return std::nullopt;
    };
    if (values.discount.trimmed().isEmpty())
        return refuse(QStringLiteral("请输入现折扣！"), EditorField::Discount);
    if (values.net.trimmed().isEmpty())
        return refuse(QStringLiteral("请输入折后单价！"), EditorField::Net);
    const std::optional<Currency> price = MoneyBox(values.price);
    const std::optional<Currency> discount = MoneyBox(values.discount);
    const std::optional<Currency> net = MoneyBox(values.net);
    const std::optional<Currency> total =
        MoneyBox(values.total.trimmed().isEmpty() ? QStringLiteral("0") : values.total);
    // All four are read first and then tested in this order, so with several bad boxes the focus
    // goes to the first of them.
    if (!price)
        return refuse(texts::NotMoney, EditorField::Price, RefusalIcon::Error);
    if (!discount)
        return refuse(texts::NotMoney, EditorField::Discount, RefusalIcon::Error);
    if (!net)
        return refuse(texts::NotMoney, EditorField::Net, RefusalIcon::Error);
    if (!total)
        return refuse(texts::NotMoney, EditorField::Total, RefusalIcon::Error);
    return EditedAmounts{*price, *discount, *net, *total};
}

} // namespace

// Every refusal names the box that gets the focus. The order of the checks decides which message
// appears first, and it differs between a sale and a return.
EditorSave SaveLineEdit(const QSqlDatabase &db, const QString &key, qint64 id, const EditorValues &values,
                        const QString &standard, const LineEditorRules &rules)
{
    EditorSave out;
    const auto refuse = [&](const QString &text, EditorField focus, RefusalIcon icon = RefusalIcon::Information) {
        out.refusal = Refusal<EditorField>{text, texts::CaptionHint, icon, focus};
        return out;
    };
    if (values.price.trimmed().isEmpty())
        return refuse(rules.priceEmpty, EditorField::Price);
    if (values.quantity.trimmed().isEmpty())
        return refuse(rules.quantityEmpty, EditorField::Quantity);
    const std::optional<qint64> q = WholeBox(values.quantity);
    if (!q)
        return refuse(texts::NotValid, EditorField::Quantity, RefusalIcon::Error);
    if (*q == 0)
        return refuse(rules.quantityZero, EditorField::Quantity);

    // The stock test needs the stored line, so a sale looks for it before
    // reading the other boxes; a return reads them first.
    std::optional<EditedAmounts> a;
    // The boxes are read here or after the stock test, never both, so a is filled by the time the
    // update uses it.
    if (!rules.weighStock && !(a = readEditedAmounts(values, out)))
        return out;
    Transaction t(db);
    const std::optional<PendingLine> line = LoadPendingLine(db, key, id);
    if (!line)
        return refuse(rules.lineGone, EditorField::Price);
    if (rules.weighStock) {
        // Goods gone from kcxx count as a stock of 0.
        const qint64 stock = LoadEditorGoods(db, line->spid).value_or(EditorGoods{}).kcsl;
        // Pending units of the goods on every key, this line's stored ones included:
        // up to one unit in all, the new quantity is weighed alone; more, with the rest.
        const qint64 pending = pendingQuantity(db, line->spid);
        // This line's stored units are taken out before the new ones go in. With stock 10 and 7
        // pending, 3 of them on this line, a new quantity of 5 gives 9 and passes; 7 gives 11 and
        // is refused.
        if (pending - line->sl + *q > stock)
            return refuse(pending <= 1 ? QStringLiteral("当前准备消费的数量不能大于该商品的库存数量！")
                                       : QStringLiteral("当前准备消费的数量与已消费数量之和不能大于库存数量！"),
                          EditorField::Quantity);
        if (!(a = readEditedAmounts(values, out)))
            return out;
    }
    // "不扣积分" of a return is no number, so it earns nothing, as "不积分" does.
    runQuery(
        db, QStringLiteral("update tempxfsp set dj=?,zk=?,sl=?,zhdj=?,hjje=?,sdjf=?,mxbz=? where id=? and xfid_bak=?"),
        {a->price.toDb(), a->discount.toDb(), *q, a->net.toDb(), a->total.toDb(), LinePoints(a->total, standard).toDb(),
         CutToColumn(values.memo.trimmed(), QStringLiteral("mxbz")), id, key});
    // Read after the update and inside the same transaction, so it includes the edited line.
    out.billTotal = PendingTotal(db, key);
    t.commit();
    return out;
}

} // namespace zv::counter
