/*
 * Builds the select statements that list, show and search stored receipts and returns, and deletes
 * one such document together with its effects on stock, cost and supplier account. Both document
 * kinds share the lookup code: tablesOf supplies table and column names, which go into the
 * statement text, while values travel separately as binds. The statement builders return text
 * without running it; DocumentLinesTotal and the two deletions work on the database directly. A
 * deletion reads the header first, undoes the saved lines one by one, then removes the document's
 * rows and amounts before it commits.
 */
#include "core/goods/purchasemanage.h"

#include "core/util/oplog.h"
#include "core/util/sql.h"

#include <QSqlQuery>

namespace zv::goods
{
namespace
{

// Where one kind of document keeps its rows. Every name here is a constant:
// nothing typed ever becomes part of a statement.
struct DocumentTables {
    QString header;        // rkd
    QString lines;         // rkinfo
    QString number;        // rkid: the number column of header and lines
    QString date;          // rkrq: the date column of header and lines
    QString lineOrder;     // the lines' autonumber
    QString kind;          // fkfs: "现付" or "挂帐"
    QString settlements;   // ghsyfkinfo
    QString settlementKey; // the settlements' column naming the document
};

const DocumentTables &tablesOf(StoredDocument kind)
{
    static const DocumentTables receipt{
        QStringLiteral("rkd"), QStringLiteral("rkinfo"), QStringLiteral("rkid"),       QStringLiteral("rkrq"),
        QStringLiteral("id"),  QStringLiteral("fkfs"),   QStringLiteral("ghsyfkinfo"), QStringLiteral("rkid"),
    };
    static const DocumentTables ret{
        QStringLiteral("thd"), QStringLiteral("thinfo"), QStringLiteral("thid"),       QStringLiteral("thrq"),
        QStringLiteral("ID"),  QStringLiteral("tkfs"),   QStringLiteral("ghsytkinfo"), QStringLiteral("djid"),
    };
    return kind == StoredDocument::Receipt ? receipt : ret;
}

// A saved line carries its document's date; a line still being entered has none.
QString savedLine(const DocumentTables &t)
{
    // Both NULL and empty text count as no date. The table name stands before the column because
    // the search joins header and lines, which share the date column's name, and a bare name would
    // be ambiguous there.
    return QStringLiteral("coalesce(%1.%2,'')<>''").arg(t.lines, t.date);
}

criteria::Criterion text(const QString &caption, const QString &column)
{
    criteria::Criterion c;
    c.caption = caption;
    c.column = column;
    c.kind = criteria::Kind::Text;
    return c;
}

criteria::Criterion choice(const QString &caption, const QString &column, const QString &table,
                           const QString &tableColumn)
{
    criteria::Criterion c = text(caption, column);
    c.kind = criteria::Kind::Choice;
    c.itemsTable = table;
    c.itemsColumn = tableColumn;
    return c;
}

criteria::Criterion fixedChoice(const QString &caption, const QString &column, const QStringList &items)
{
    criteria::Criterion c = text(caption, column);
    c.kind = criteria::Kind::Choice;
    c.items = items;
    return c;
}

criteria::Criterion date(const QString &caption, const QString &column)
{
    criteria::Criterion c = text(caption, column);
    c.kind = criteria::Kind::Date;
    return c;
}

// due, done and open hold yfje, yf and wfje of a receipt or ytje, yt and wtje of a return, the
// amounts the deletions later subtract from the columns of the same names in ghsyfyt.
struct Header {
    QString number;
    QString supplier;
    Currency due, done, open;
};

std::optional<Header> readHeader(const QSqlDatabase &db, StoredDocument kind, const QString &number)
{
    const DocumentTables &t = tablesOf(kind);
    const QString amounts =
        kind == StoredDocument::Receipt ? QStringLiteral("yfje, yf, wfje") : QStringLiteral("ytje, yt, wtje");
    // A NULL supplier comes back as empty text, the case DeletePurchaseReturn tests before it
    // touches an account.
    QSqlQuery q = runQuery(
        db, QStringLiteral("select %1, coalesce(ghs,''), %2 from %3 where %1=?").arg(t.number, amounts, t.header),
        {number});
    if (!q.next())
        return std::nullopt;
    return Header{q.value(0).toString(), q.value(1).toString(), Currency::fromDb(q.value(2)),
                  Currency::fromDb(q.value(3)), Currency::fromDb(q.value(4))};
}

struct Line {
    QString spid;
    qint64 sl = 0;
    Currency zje;
};

// Collects the lines into a list before returning, so the deletions do not change rows while still
// stepping through this select. The order matters for receipts, whose cost is worked back one line
// after another.
QList<Line> savedLines(const QSqlDatabase &db, StoredDocument kind, const QString &number)
{
    const DocumentTables &t = tablesOf(kind);
    QList<Line> lines;
    QSqlQuery q = runQuery(db,
                           QStringLiteral("select spid, sl, zje from %1 where %2=? and %3 order by %4")
                               .arg(t.lines, t.number, savedLine(t), t.lineOrder),
                           {number});
    while (q.next())
        lines.append({q.value(0).toString(), q.value(1).toLongLong(), Currency::fromDb(q.value(2))});
    return lines;
}

} // namespace

criteria::SqlText StoredDocumentsStatement(StoredDocument kind)
{
    const DocumentTables &t = tablesOf(kind);
    return {QStringLiteral("select * from %1 order by %2 desc").arg(t.header, t.number), {}};
}

criteria::SqlText StoredDocumentStatement(StoredDocument kind, const QString &number)
{
    const DocumentTables &t = tablesOf(kind);
    return {QStringLiteral("select * from %1 where %2=?").arg(t.header, t.number), {number}};
}

criteria::SqlText DocumentLinesStatement(StoredDocument kind, const QString &number)
{
    const DocumentTables &t = tablesOf(kind);
    return {QStringLiteral("select * from %1 where %2=? and %3 order by %4")
                .arg(t.lines, t.number, savedLine(t), t.lineOrder),
            {number}};
}

criteria::SqlText DocumentSettlementsStatement(StoredDocument kind, const QString &number)
{
    const DocumentTables &t = tablesOf(kind);
    return {QStringLiteral("select * from %1 where %2=? order by id").arg(t.settlements, t.settlementKey), {number}};
}

// The sum over no rows is NULL; coalesce makes it 0, so a document without saved lines has the
// total 0.
Currency DocumentLinesTotal(const QSqlDatabase &db, StoredDocument kind, const QString &number)
{
    const DocumentTables &t = tablesOf(kind);
    return Currency::fromDb(scalar(
        db,
        QStringLiteral("select coalesce(sum(zje),0) from %1 where %2=? and %3").arg(t.lines, t.number, savedLine(t)),
        {number}));
}

// Header criteria carry a bare column name, goods criteria one prefixed with the lines table.
// DocumentSearchStatement tells the two apart by that prefix, so a new goods criterion needs it as
// well.
QList<criteria::Criterion> DocumentSearchCriteria(StoredDocument kind, DocumentSearchList list)
{
    const bool receipt = kind == StoredDocument::Receipt;
    const DocumentTables &t = tablesOf(kind);
    const QStringList kinds = {QStringLiteral("现付"), QStringLiteral("挂帐")};
    const criteria::Criterion number =
        text(receipt ? QStringLiteral("入库单号") : QStringLiteral("退货单号"), t.number);
    const criteria::Criterion supplier =
        choice(QStringLiteral("供货商"), QStringLiteral("ghs"), QStringLiteral("ghsxx"), QStringLiteral("ghsmc"));
    const criteria::Criterion day = date(receipt ? QStringLiteral("入库日期") : QStringLiteral("退货日期"), t.date);
    const criteria::Criterion settled =
        fixedChoice(receipt ? QStringLiteral("付款方式") : QStringLiteral("退款方式"), t.kind, kinds);
    const criteria::Criterion operatorName =
        choice(QStringLiteral("操作员"), QStringLiteral("czy"), QStringLiteral("operator"), QStringLiteral("czy"));
    const criteria::Criterion remark = text(QStringLiteral("备注"), QStringLiteral("bz"));

    if (list == DocumentSearchList::Finance)
        return {number, day, supplier, settled, operatorName, remark};
    return {
        text(QStringLiteral("商品编号"), t.lines + QStringLiteral(".spid")),
        text(QStringLiteral("条形码"), t.lines + QStringLiteral(".sptm")),
        text(QStringLiteral("商品名称"), t.lines + QStringLiteral(".spmc")),
        choice(QStringLiteral("商品规格"), t.lines + QStringLiteral(".spgg"), QStringLiteral("ggdw"),
               QStringLiteral("ggmc")),
        number,
        supplier,
        day,
        settled,
        operatorName,
        remark,
    };
}

criteria::Search DocumentSearchStatement(StoredDocument kind, DocumentSearchList list,
                                         const criteria::SearchInput &input)
{
    if (!input.criterion)
        return {criteria::MissingChoice(criteria::NoCriterion, criteria::Field::Criterion)};
    const DocumentTables &t = tablesOf(kind);
    const QString column = input.criterion->column;
    // An empty box compares with the empty text, never with NULL.
    const QString v = input.text.isNull() ? QStringLiteral("") : input.text.trimmed();

    // Only the columns of the document's own criteria reach a statement.
    bool known = false;
    // The manager's list contains each column of the finance list, so it serves for both windows.
    // A column name is written into the statement text and cannot be bound, hence the check.
    for (const criteria::Criterion &c : DocumentSearchCriteria(kind, DocumentSearchList::Manager))
        known = known || c.column == column;
    if (!known)
        throw DbError(QStringLiteral("未知的查询依据：%1").arg(column));

    criteria::SqlText out;
    const QString linePrefix = t.lines + QLatin1Char('.');
    if (column.startsWith(linePrefix)) {
        // A plain list without the join: it also shows documents that have no saved line or whose
        // lines hold NULL in that column, which a like test would leave out.
        if (input.fuzzy && v.isEmpty()) {
            out.sql = QStringLiteral("select * from %1").arg(t.header);
        } else {
            const QString test = input.fuzzy ? QStringLiteral(" like ? escape '\\'") : QStringLiteral("=?");
            // For an exact search by rkinfo.spmc this reads: select distinct rkd.* from rkd,rkinfo
            // where rkinfo.spmc=? and rkinfo.rkid=rkd.rkid and coalesce(rkinfo.rkrq,'')<>''.
            // Without distinct a receipt with two matching lines would be listed twice; the last
            // test keeps a line still being entered under the same number from bringing the
            // document up.
            out.sql = QStringLiteral("select distinct %1.* from %1,%2 where %3%4 and %2.%5=%1.%5 and %6")
                          .arg(t.header, t.lines, column, test, t.number, savedLine(t));
            out.binds = {input.fuzzy ? QVariant(criteria::containing(v)) : QVariant(v)};
        }
    } else if (column == t.date) {
        // The range includes both end days, and a start later than the end finds nothing.
        out.sql = QStringLiteral("select * from %1 where %1.%2 between ? and ?").arg(t.header, t.date);
        out.binds = {input.from.toString(QStringLiteral("yyyy-MM-dd")),
                     input.to.toString(QStringLiteral("yyyy-MM-dd"))};
    } else if (column == t.kind) {
        // Stands before the fuzzy branch so that the kind is compared whole even when the input
        // asks for a fuzzy search.
        out.sql = QStringLiteral("select * from %1 where %1.%2=?").arg(t.header, t.kind);
        out.binds = {v};
    } else if (input.fuzzy) {
        out.sql = QStringLiteral("select * from %1 where %1.%2 like ? escape '\\'").arg(t.header, column);
        out.binds = {criteria::containing(v)};
    } else {
        out.sql = QStringLiteral("select * from %1 where %1.%2=?").arg(t.header, column);
        out.binds = {v};
    }
    if (list == DocumentSearchList::Manager)
        out.sql += QStringLiteral(" order by %1.%2 desc").arg(t.header, t.number);
    return {std::nullopt, out};
}

// With 10 pieces at 5.0000 and a line of 4 worth 26, the rest costs (50 − 26) ÷ 6 = 4.0000. In raw
// units that is (10 × 50000 − 260000) ÷ 6 = 40000.
Currency CostAfterReceiptLineRemoved(qint64 q, Currency c, qint64 sl, Currency zje)
{
    // Also keeps the divisor q − sl above zero.
    if (sl >= q)
        return Currency();
    // q × c is exact in ten-thousandths; one division, one rounding.
    const __int128 numerator = static_cast<__int128>(q) * c.raw() - zje.raw();
    // Both operands are 128 bits wide because the product of two 64-bit values can exceed 64 bits.
    const Currency cost = Currency::fromRaw(divideHalfEven(numerator, static_cast<__int128>(q) - sl));
    // 10 pieces at 1.0000 less 5 worth 20 give (10 − 20) ÷ 5 = −2, so the cost stays 1.0000. A
    // result of exactly 0 is kept as 0.
    return cost < Currency() ? c : cost;
}

std::optional<Refusal<>> DeletePurchaseReceipt(const QSqlDatabase &db, const QString &rkid, const QString &czy)
{
    // Opened before the header is read, so the amounts subtracted below belong to the same
    // transaction. A refusal or an exception leaves before the commit.
    Transaction t(db);
    const std::optional<Header> h = readHeader(db, StoredDocument::Receipt, rkid);
    if (!h)
        return Refusal<>{managetexts::ReceiptGone.arg(rkid)};

    // Matches by document and goods item, not by line. If an item stands on two lines, the first
    // pass removes all its ledger rows for this receipt and the second finds none.
    QSqlQuery ledger = prepareQuery(db, QStringLiteral("delete from spzhd where djh=? and spid=?"));
    QSqlQuery received = prepareQuery(db, QStringLiteral("update sprkinfo set rksl=rksl-? where spid=?"));
    QSqlQuery goods = prepareQuery(db, QStringLiteral("select kcsl, cbj from kcxx where bh=?"));
    QSqlQuery lower = prepareQuery(db, QStringLiteral("update kcxx set kcsl=kcsl-?, cbj=? where bh=?"));
    for (const Line &line : savedLines(db, StoredDocument::Receipt, h->number)) {
        runAgain(ledger, {h->number, line.spid});
        // Comes before the test for the goods record, so the received quantity is lowered even
        // when that record is gone.
        runAgain(received, {line.sl, line.spid});
        // Stock and cost as the lines before this one left them.
        runAgain(goods, {line.spid});
        if (!goods.next())
            continue;
        const qint64 q = goods.value(0).toLongLong();
        const Currency c = Currency::fromDb(goods.value(1));
        goods.finish();
        const Currency cost = CostAfterReceiptLineRemoved(q, c, line.sl, line.zje);
        runAgain(lower, {line.sl, cost.toDb(), line.spid});
    }
    const DocumentTables &tables = tablesOf(StoredDocument::Receipt);
    runQuery(db, QStringLiteral("delete from rkinfo where rkid=? and %1").arg(savedLine(tables)), {h->number});
    runQuery(db, QStringLiteral("delete from ghsyfkinfo where rkid=?"), {h->number});
    // The amounts come from the header as it stands now, not from the lines, so they include
    // whatever changed in it after the save.
    runQuery(db, QStringLiteral("update ghsyfyt set yfje=yfje-?, yf=yf-?, wfje=wfje-? where ghs=?"),
             {h->due.toDb(), h->done.toDb(), h->open.toDb(), h->supplier});
    AppendOperationLog(db, QStringLiteral("删除采购入库单，删除的入库单号：") + h->number, czy);
    runQuery(db, QStringLiteral("delete from rkd where rkid=?"), {h->number});
    t.commit();
    return std::nullopt;
}

// Follows the steps of DeletePurchaseReceipt with the quantities added instead of subtracted. No
// cost is worked back, so the order of the lines does not affect the result.
std::optional<Refusal<>> DeletePurchaseReturn(const QSqlDatabase &db, const QString &thid, const QString &czy)
{
    Transaction t(db);
    const std::optional<Header> h = readHeader(db, StoredDocument::Return, thid);
    if (!h)
        return Refusal<>{managetexts::ReturnGone.arg(thid)};

    QSqlQuery ledger = prepareQuery(db, QStringLiteral("delete from spzhd where djh=? and spid=?"));
    QSqlQuery received = prepareQuery(db, QStringLiteral("update sprkinfo set rksl=rksl+? where spid=?"));
    // If the goods record is gone, this matches no row and changes nothing, so no lookup is needed
    // first.
    QSqlQuery raise = prepareQuery(db, QStringLiteral("update kcxx set kcsl=kcsl+? where bh=?"));
    for (const Line &line : savedLines(db, StoredDocument::Return, h->number)) {
        runAgain(ledger, {h->number, line.spid});
        runAgain(received, {line.sl, line.spid});
        runAgain(raise, {line.sl, line.spid});
    }
    const DocumentTables &tables = tablesOf(StoredDocument::Return);
    runQuery(db, QStringLiteral("delete from thinfo where thid=? and %1").arg(savedLine(tables)), {h->number});
    runQuery(db, QStringLiteral("delete from ghsytkinfo where djid=?"), {h->number});
    // A return without supplier was refunded at once and is in no account.
    if (!h->supplier.isEmpty())
        runQuery(db, QStringLiteral("update ghsyfyt set ytje=ytje-?, yt=yt-?, wtje=wtje-? where ghs=?"),
                 {h->due.toDb(), h->done.toDb(), h->open.toDb(), h->supplier});
    AppendOperationLog(db, QStringLiteral("删除采购退货单，删除的退货单号：") + h->number, czy);
    runQuery(db, QStringLiteral("delete from thd where thid=?"), {h->number});
    t.commit();
    return std::nullopt;
}

} // namespace zv::goods
