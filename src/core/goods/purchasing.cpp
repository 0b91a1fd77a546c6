/*
 * Computes how a purchase document is settled and what received goods cost on average, and holds
 * the SQL that the receipt and return saves share. LineTable and DocumentTables supply the table
 * and column names, so one body serves both kinds of document. A return's save reads the pending
 * lines, totals and settles them, fixes the repeated values with savedDocument, then writes lines,
 * header, settlement row and supplier account. Only movePendingLines opens a transaction; the
 * other writing functions leave that to the caller, whose commit must cover a whole save.
 */
#include "core/goods/purchasing.h"

#include "core/goods/purchasesave.h"
#include "core/util/clock.h"
#include "core/util/criteria.h"
#include "core/util/numbers.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"

namespace zv::goods
{

std::optional<Settlement> Settle(const QString &kind, const std::optional<Currency> &confirmed, Currency total)
{
    const QString k = kind.trimmed();
    if (k != purchasetexts::AtOnce && k != purchasetexts::OnAccount)
        return std::nullopt;
    Settlement s;
    if (confirmed) {
        // A total of 100 with 60 confirmed gives 挂帐, paid 60 and owed 40, whichever kind was
        // chosen. A negative amount is refused like one above the total, so owed can neither
        // exceed the total nor fall below 0.
        if (*confirmed > total || *confirmed < Currency())
            return std::nullopt;
        s.paid = *confirmed;
        s.kind = s.paid == total ? purchasetexts::AtOnce : purchasetexts::OnAccount;
    } else {
        s.kind = k;
        s.paid = k == purchasetexts::AtOnce ? total : Currency();
    }
    s.owed = total - s.paid;
    // 现付 writes a row even for a total of 0, whereas 挂帐 writes one only when something was paid.
    s.writesRow = s.kind == purchasetexts::AtOnce || s.paid > Currency();
    return s;
}

Currency MovingAverageCost(qint64 q, Currency c, qint64 sl, Currency zje, Currency zhdj)
{
    if (q <= 0 || q + sl <= 0)
        return zhdj;
    // In ten-thousandths the numerator is exact; one division, one rounding.
    const __int128 numerator = static_cast<__int128>(zje.raw()) + static_cast<__int128>(q) * c.raw();
    // With q = 3 at c = 1.0000 and sl = 3 worth zje = 3.0003 this is (30003 + 30000) ÷ 6 =
    // 10000.5, rounded to the even 10000, so 1.0000. The numerator has 128 bits because q times
    // the raw cost may not fit into 64.
    const qint64 cost = divideHalfEven(numerator, q + sl);
    return cost < 0 ? zhdj : Currency::fromRaw(cost);
}

bool IsSupplierName(const QSqlDatabase &db, const QString &typed)
{
    return !purchasesave::storedSupplierName(db, typed).isEmpty();
}

// A blank text is turned away first, since a pattern containing nothing would match every supplier
// that has initials. Of several matches the lowest id wins.
QString SupplierByInitials(const QSqlDatabase &db, const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return {};
    return scalar(db, QStringLiteral("select ghsmc from ghsxx where pyjm like ? escape '\\' order by id"),
                  {criteria::containing(t)})
        .toString();
}

namespace purchasesave
{
namespace
{

// SQL placeholders can stand for values but not for table or column names, so the names are filled
// in here and the values stay as ?. For ReturnLines, "delete from {table} where {key}=?" becomes
// "delete from thinfo where thid_bak=?".
QString lineSql(const char *pattern, const LineTable &t)
{
    return QString::fromLatin1(pattern)
        .replace(QLatin1String("{table}"), QLatin1String(t.table))
        .replace(QLatin1String("{number}"), QLatin1String(t.number))
        .replace(QLatin1String("{key}"), QLatin1String(t.key))
        .replace(QLatin1String("{date}"), QLatin1String(t.date))
        .replace(QLatin1String("{price}"), QLatin1String(t.price));
}

} // namespace

// Values are read by position, so the select list and the indexes below must change together. The
// id is kept because LineWriter later updates the row by it.
QList<PendingLine> readPendingLines(const QSqlDatabase &db, const LineTable &t, const QString &key)
{
    QSqlQuery q = runQuery(
        db,
        lineSql(
            "select id, spid, spmc, sptm, spgg, dw, {price}, zk, zhdj, zje, sl from {table} where {key}=? order by id",
            t),
        {key});
    QList<PendingLine> lines;
    while (q.next()) {
        PendingLine l;
        l.id = q.value(0).toLongLong();
        l.spid = q.value(1).toString();
        l.spmc = q.value(2).toString();
        l.sptm = q.value(3).toString();
        l.spgg = q.value(4).toString();
        l.dw = q.value(5).toString();
        l.price = Currency::fromDb(q.value(6));
        l.zk = Currency::fromDb(q.value(7));
        l.zhdj = Currency::fromDb(q.value(8));
        l.zje = Currency::fromDb(q.value(9));
        l.sl = q.value(10).toLongLong();
        lines.append(l);
    }
    return lines;
}

Currency totalOf(const QList<PendingLine> &lines)
{
    Currency t;
    for (const PendingLine &l : lines)
        t += l.zje;
    return t;
}

// ghsmc compares NOCASE, so a typed "abc" finds "ABC" and the documents get the list's spelling;
// its unique index leaves one row at most.
QString storedSupplierName(const QSqlDatabase &db, const QString &typed)
{
    return scalar(db, QStringLiteral("select ghsmc from ghsxx where ghsmc=? order by id"), {typed.trimmed()})
        .toString();
}

int movePendingLines(const QSqlDatabase &db, const LineTable &t, const QString &fromNumber, const QString &toNumber,
                     const QString &computerName)
{
    if (fromNumber == toNumber)
        return 0;
    Transaction tx(db);
    // Number and key change together, because later calls find the lines by key alone. The last
    // placeholder is the old key; lines already under the new one stay and are joined by these.
    QSqlQuery q = runQuery(db, lineSql("update {table} set {number}=?, {key}=? where {key}=?", t),
                           {toNumber, PendingKey(toNumber, computerName), PendingKey(fromNumber, computerName)});
    const int moved = q.numRowsAffected();
    tx.commit();
    return moved;
}

void deletePendingLine(const QSqlDatabase &db, const LineTable &t, qint64 id, const QString &key)
{
    runQuery(db, lineSql("delete from {table} where id=? and {key}=?", t), {id, key});
}

int discardPendingLines(const QSqlDatabase &db, const LineTable &t, const QString &key)
{
    QSqlQuery q = runQuery(db, lineSql("delete from {table} where {key}=?", t), {key});
    return q.numRowsAffected();
}

int pendingLineCount(const QSqlDatabase &db, const LineTable &t, const QString &key)
{
    return scalar(db, lineSql("select count(*) from {table} where {key}=?", t), {key}).toInt();
}

Currency pendingTotal(const QSqlDatabase &db, const LineTable &t, const QString &key)
{
    return Currency::fromDb(scalar(db, lineSql("select coalesce(sum(zje),0) from {table} where {key}=?", t), {key}));
}

SavedDocument savedDocument(const QString &number, const QString &computerName, const QDate &date,
                            const QString &supplier, const QString &bz, const QString &czy)
{
    // Texts are stored as text, never as NULL: the lists compare and join them.
    const QString cut = CutToColumn(bz.trimmed(), QStringLiteral("bz"));
    const QString remark = cut.isNull() ? QStringLiteral("") : cut;
    return {number, PendingKey(number, computerName), dateText(date), supplier, remark, czy};
}

// Keeps a reference to doc, so doc must outlive the writer; a temporary would dangle.
LineWriter::LineWriter(const QSqlDatabase &db, const DocumentTables &t, const SavedDocument &doc)
    : doc_(doc), mark_(QString::fromUtf8(t.ledgerMark)), kind_(QString::fromUtf8(t.ledgerKind)),
      ledger_(prepareQuery(db, QStringLiteral("insert into spzhd (bj, djh, kdrq, spid, spmc, spgg, sptm, dw, dj, sl, "
                                              "zk, zhdj, zje, czy, ghs, djlx) "
                                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))),
      line_(prepareQuery(db,
                         lineSql("update {table} set {number}=?, {key}=?, {date}=?, czy=?, ghs=? where id=?", t.lines)))
{
}

void LineWriter::write(const PendingLine &l, int sign)
{
    // Only quantity and amount change sign: 3 pieces at 2.00 are booked with sign -1 as sl -3 and
    // zje -6.00, while the prices stay positive and the line's own row keeps its figures.
    const Currency zje = sign < 0 ? -l.zje : l.zje;
    for (const QVariant &v :
         {QVariant(mark_), QVariant(doc_.number), QVariant(doc_.day), QVariant(l.spid), QVariant(l.spmc),
          QVariant(l.spgg), QVariant(l.sptm), QVariant(l.dw), l.price.toDb(), QVariant(l.sl * sign), l.zk.toDb(),
          l.zhdj.toDb(), zje.toDb(), QVariant(doc_.czy), QVariant(doc_.supplier), QVariant(kind_)})
        ledger_.addBindValue(v);
    execQuery(ledger_);
    for (const QVariant &v : {QVariant(doc_.number), QVariant(doc_.key), QVariant(doc_.day), QVariant(doc_.czy),
                              QVariant(doc_.supplier), QVariant(l.id)})
        line_.addBindValue(v);
    execQuery(line_);
}

void insertHeader(const QSqlDatabase &db, const DocumentTables &t, const SavedDocument &doc, Currency total,
                  const Settlement &s)
{
    QSqlQuery header = prepareQuery(
        db, QStringLiteral("insert into %1 values (?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(QLatin1String(t.header)));
    for (const QVariant &v : {QVariant(doc.number), QVariant(doc.supplier), QVariant(doc.day), QVariant(s.kind),
                              QVariant(doc.bz), QVariant(doc.czy), total.toDb(), s.paid.toDb(), s.owed.toDb()})
        header.addBindValue(v);
    InsertDocumentRow(header, doc.number);
}

QString insertSettlementRow(const QSqlDatabase &db, const DocumentTables &t, const SavedDocument &doc,
                            const Settlement &s, const QString &number)
{
    if (!s.writesRow)
        return {};
    QSqlQuery row = prepareQuery(
        db, QStringLiteral("insert into %1 values (?, ?, ?, ?, ?, ?, ?)").arg(QLatin1String(t.settlement)));
    for (const QVariant &v : {QVariant(number), QVariant(doc.day), QVariant(doc.supplier), s.paid.toDb(),
                              QVariant(doc.czy), QVariant(doc.bz), QVariant(doc.number)})
        row.addBindValue(v);
    InsertDocumentRow(row, number);
    return number;
}

// The conflict case rests on the unique index over ghsyfyt.ghs. An account at 100 total, 60
// settled and 40 owed becomes 150, 60 and 90 after a document of 50 with nothing settled. A
// supplier missing from ghsxx selects no row, so nothing is booked and no error arises. The where
// clause also matters to SQLite's parser, which could otherwise take "on conflict" for a join
// condition.
void addToSupplierAccount(const QSqlDatabase &db, const DocumentTables &t, const QString &supplier, Currency total,
                          const Settlement &s)
{
    const QString sql = QStringLiteral("insert into ghsyfyt (ghs, lxr, dh, yhzh, {total}, {settled}, {owed}) "
                                       "select ghsmc, lxr, dh, yhzh, ?, ?, ? from ghsxx where ghsmc=? "
                                       "on conflict (ghs) do update set {total}={total}+excluded.{total}, "
                                       "{settled}={settled}+excluded.{settled}, {owed}={owed}+excluded.{owed}")
                            .replace(QLatin1String("{total}"), QLatin1String(t.accountTotal))
                            .replace(QLatin1String("{settled}"), QLatin1String(t.accountSettled))
                            .replace(QLatin1String("{owed}"), QLatin1String(t.accountOwed));
    runQuery(db, sql, {total.toDb(), s.paid.toDb(), s.owed.toDb(), supplier});
}

} // namespace purchasesave

} // namespace zv::goods
