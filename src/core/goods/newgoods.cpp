/*
 * Creates a goods record and its first pending purchase line as one unit. The typed boxes are
 * checked one after another and the first failure returns a refusal naming the box to focus. Only
 * when all checks pass does a transaction open; it tests the number once more and then inserts
 * into kcxx and rkinfo. Texts are trimmed and cut to their columns before use, so both tables
 * receive the same number, name, barcode, size and unit.
 */
#include "core/goods/newgoods.h"

#include "core/util/numbers.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "core/util/texts.h"

#include <QSqlQuery>
#include <limits>

namespace zv::goods
{
namespace
{

NewGoodsRefusal newGoodsRefusal(NewGoodsField field, const QString &text, RefusalIcon icon,
                                const QString &caption = texts::CaptionHint)
{
    return NewGoodsRefusal(text, caption, icon, field);
}

// A price box: empty is 0, as leaving it completes it. Nothing when refused.
std::optional<Currency> newGoodsPrice(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return Currency();
    // Only the digits 0 to 9 and points reach the parser, so a sign, an exponent or a grouping
    // comma is refused here. A text such as "1.2.3" passes this test and is left to
    // Currency::parse.
    bool plain = true;
    for (const QChar c : t)
        plain = plain && ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'));
    const std::optional<Currency> c = plain ? Currency::parse(t) : std::nullopt;
    if (!c || *c > LinePriceEditor::MaxAmount)
        return std::nullopt;
    return *c;
}

// A stock limit box: empty is 0; anything but a whole number the limit column
// holds is refused before the save begins, so nothing is half written.
// Nothing when refused.
std::optional<qint64> newGoodsLimit(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return 0;
    // The largest limit, 2147483647, has ten digits, so longer texts are refused unread, even when
    // the extra digits are leading zeros. Ten digits can still be too many, as in 3000000000,
    // which the range test below catches.
    bool digits = t.size() <= 10;
    for (const QChar c : t)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const qint64 n = digits ? t.toLongLong() : -1;
    if (n < 0 || n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return n;
}

NewGoodsRefusal limitRefusal(const QString &what, NewGoodsField field)
{
    return newGoodsRefusal(
        field, QStringLiteral("%1必须是0到%2之间的整数！请检查。").arg(what).arg(std::numeric_limits<qint32>::max()),
        RefusalIcon::Error);
}

// Expects the number already trimmed and cut, the form in which the insert stores it; a longer
// text could miss the row it would collide with.
bool newGoodsNumberTaken(const QSqlDatabase &db, const QString &bh)
{
    return scalar(db, QStringLiteral("select count(*) from kcxx where bh=?"), {bh}).toInt() > 0;
}

// Both ids stay 0, and the set refusal is what makes saved() false.
SavedNewGoods refusedNewGoods(const NewGoodsRefusal &r)
{
    SavedNewGoods s;
    s.refusal = r;
    return s;
}

} // namespace

SavedNewGoods SaveNewGoodsWithLine(const QSqlDatabase &db, const NewGoodsForm &form, const LineValues &line,
                                   const QString &receiptNo, const QString &computerName)
{
    // Cut before the checks, so that the number tested for being taken is the very one written.
    const QString bh = CutToColumn(form.bh.trimmed(), QStringLiteral("bh"));
    if (bh.isEmpty())
        return refusedNewGoods(
            newGoodsRefusal(NewGoodsField::Number, QStringLiteral("商品编号不能为空！"), RefusalIcon::Information));
    const QString spmc = CutToColumn(form.spmc.trimmed(), QStringLiteral("spmc"));
    if (spmc.isEmpty())
        return refusedNewGoods(
            newGoodsRefusal(NewGoodsField::Name, QStringLiteral("商品名称不能为空！"), RefusalIcon::Information));
    // Built once because the same refusal is given at two points, before and inside the
    // transaction.
    const NewGoodsRefusal taken =
        newGoodsRefusal(NewGoodsField::Number, QStringLiteral("该商品编号已存在！请重新输入。"),
                        RefusalIcon::Information, goodstexts::TakenNumberCaption);
    if (newGoodsNumberTaken(db, bh))
        return refusedNewGoods(taken);
    // Stays -1 when the category box is empty, and that value is stored as lbid. A name that is
    // filled in must match a row of splb.
    qint64 lbid = -1;
    const QString lb = form.lb.trimmed();
    if (!lb.isEmpty()) {
        const QVariant id = scalar(db, QStringLiteral("select id from splb where lb_name=?"), {lb});
        if (!id.isValid())
            return refusedNewGoods(newGoodsRefusal(
                NewGoodsField::Category, QStringLiteral("所填写的商品类别名称不存在！"), RefusalIcon::Warning));
        lbid = id.toLongLong();
    }
    const std::optional<Currency> jj = newGoodsPrice(form.jj);
    if (!jj)
        return refusedNewGoods(newGoodsRefusal(NewGoodsField::PresetPrice, texts::NotMoney, RefusalIcon::Error));
    const std::optional<Currency> sj = newGoodsPrice(form.sj);
    if (!sj)
        return refusedNewGoods(newGoodsRefusal(NewGoodsField::SalePrice, texts::NotMoney, RefusalIcon::Error));
    const std::optional<Currency> zdsj = newGoodsPrice(form.zdsj);
    if (!zdsj)
        return refusedNewGoods(newGoodsRefusal(NewGoodsField::LowestPrice, texts::NotMoney, RefusalIcon::Error));
    const std::optional<qint64> kcsx = newGoodsLimit(form.kcsx);
    if (!kcsx)
        return refusedNewGoods(limitRefusal(QStringLiteral("库存上限"), NewGoodsField::UpperLimit));
    const std::optional<qint64> kcxx = newGoodsLimit(form.kcxx);
    if (!kcxx)
        return refusedNewGoods(limitRefusal(QStringLiteral("库存下限"), NewGoodsField::LowerLimit));
    // Of the line's values only the quantity is tested here. Prices, discount and total are
    // written as passed in, so the caller must hand over values that already agree with each
    // other.
    if (line.quantity <= 0)
        return refusedNewGoods(newGoodsRefusal(NewGoodsField::Quantity, texts::NotValid, RefusalIcon::Error));

    const QString sptm = CutToColumn(form.sptm.trimmed(), QStringLiteral("sptm"));
    const QString spgg = CutToColumn(form.spgg.trimmed(), QStringLiteral("spgg"));
    const QString dw = CutToColumn(form.dw.trimmed(), QStringLiteral("dw"));
    // Each return or exception before the commit ends the transaction with nothing kept.
    Transaction t(db);
    // Checked again inside the transaction: the number may have been taken meanwhile.
    if (newGoodsNumberTaken(db, bh))
        return refusedNewGoods(taken);
    SavedNewGoods saved;
    // Thirteen values are bound in column order; the fourteenth column, kcsl, is a literal 0,
    // since the pending line does not add to the stock here.
    QSqlQuery goods =
        runQuery(db,
                 QStringLiteral("insert into kcxx (bh, spmc, lbid, sptm, pyjm, spgg, dw, kcsx, kcxx, jj, "
                                "sj, zdsj, bz, kcsl) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                 {bh, spmc, lbid, sptm, CutToColumn(form.pyjm.trimmed(), QStringLiteral("pyjm")), spgg, dw, *kcsx,
                  *kcxx, jj->toDb(), sj->toDb(), zdsj->toDb(), CutToColumn(form.bz.trimmed(), QStringLiteral("bz"))});
    // Read before the next insert runs, because some database drivers report the connection's
    // latest id rather than this statement's.
    saved.goodsId = goods.lastInsertId().toLongLong();
    // The line refers to the goods by number: spid takes bh, not the new kcxx.ID. Its jhj is the
    // price of this purchase, which may differ from the preset price jj stored in the goods
    // record.
    QSqlQuery pending =
        runQuery(db,
                 QStringLiteral("insert into rkinfo (rkid, rkid_bak, spid, spmc, sptm, spgg, dw, jhj, "
                                "sl, zk, zhdj, zje) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {receiptNo, PendingKey(receiptNo, computerName), bh, spmc, sptm, spgg, dw, line.price.toDb(),
                  line.quantity, line.discount.toDb(), line.discounted.toDb(), line.total.toDb()});
    saved.lineId = pending.lastInsertId().toLongLong();
    t.commit();
    return saved;
}

} // namespace zv::goods
