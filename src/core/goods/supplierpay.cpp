/*
 * Settles a stored receipt or return with its supplier, in part or in full. Payment and refund run
 * through the same routine, settle, and differ in the Side handed to it, which names the tables,
 * columns, number series and refusal texts, and in the log sentence. Inside one transaction settle
 * reads the stored amounts, checks them, inserts the payment or refund row, updates the document,
 * then the supplier's account, and finally the log. The refusals come before these writes, and the
 * document must be updated before the account, because a new account row is summed from the
 * documents.
 */
#include "core/goods/supplierpay.h"

#include "core/util/clock.h"
#include "core/util/errors.h"
#include "core/util/numbers.h"
#include "core/util/oplog.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "core/util/texts.h"

#include <QSqlQuery>

namespace zv::goods
{
namespace
{

// The columns one side of the settlement works on.
struct Side {
    // Table and column names are put into the SQL text with arg, since a placeholder can stand
    // only for a value. They come from the two fixed sides below, not from input.
    StoredDocument kind;
    DocumentSeries series;
    QString header, number, date, kindColumn; // rkd, rkid, rkrq, fkfs
    QString due, done, open;                  // yfje, yf, wfje (also the account's columns)
    QString rows, rowDate, rowAmount, rowKey; // ghsyfkinfo, fkrq, fkje, rkid
    QString gone, notOnAccount, tooLarge;
};

const Side &receiptSide()
{
    // Built on the first call and shared afterwards. The values are positional, so they must
    // follow the field order of Side.
    static const Side s{StoredDocument::Receipt,      series::Payment,          QStringLiteral("rkd"),
                        QStringLiteral("rkid"),       QStringLiteral("rkrq"),   QStringLiteral("fkfs"),
                        QStringLiteral("yfje"),       QStringLiteral("yf"),     QStringLiteral("wfje"),
                        QStringLiteral("ghsyfkinfo"), QStringLiteral("fkrq"),   QStringLiteral("fkje"),
                        QStringLiteral("rkid"),       managetexts::ReceiptGone, settletexts::ReceiptPaid,
                        settletexts::PaymentTooLarge};
    return s;
}

const Side &returnSide()
{
    // A refund row points to its return through djid, while the return itself is keyed by thid;
    // for receipts both columns are called rkid.
    static const Side s{StoredDocument::Return,       series::Refund,          QStringLiteral("thd"),
                        QStringLiteral("thid"),       QStringLiteral("thrq"),  QStringLiteral("tkfs"),
                        QStringLiteral("ytje"),       QStringLiteral("yt"),    QStringLiteral("wtje"),
                        QStringLiteral("ghsytkinfo"), QStringLiteral("tkrq"),  QStringLiteral("tkje"),
                        QStringLiteral("djid"),       managetexts::ReturnGone, settletexts::ReturnRefunded,
                        settletexts::RefundTooLarge};
    return s;
}

std::optional<DocumentAmounts> readAmounts(const QSqlDatabase &db, const Side &s, const QString &number)
{
    // The number column serves as both the first result and the search key. Null texts are read as
    // empty, so a document without a supplier gives an empty name, which settle tests for.
    QSqlQuery q = runQuery(db,
                           QStringLiteral("select %1, coalesce(%2,''), coalesce(ghs,''), coalesce(%3,''), %4, %5, %6 "
                                          "from %7 where %1=?")
                               .arg(s.number, s.date, s.kindColumn, s.due, s.done, s.open, s.header),
                           {number});
    if (!q.next())
        return std::nullopt;
    // Positional: the select list and the fields of DocumentAmounts must stay in the same order.
    return DocumentAmounts{q.value(0).toString(),       q.value(1).toString(),        q.value(2).toString(),
                           q.value(3).toString(),       Currency::fromDb(q.value(4)), Currency::fromDb(q.value(5)),
                           Currency::fromDb(q.value(6))};
}

// A missing account row is made holding the sums of the supplier's documents
// on both sides, which is what every account row holds.
void makeAccount(const QSqlDatabase &db, const QString &supplier)
{
    // A name that is no supplier gets empty contact details.
    QString lxr = QStringLiteral(""), dh = QStringLiteral(""), yhzh = QStringLiteral("");
    {
        // The inner block closes this query before the insert runs.
        QSqlQuery q = runQuery(db, QStringLiteral("select lxr, dh, yhzh from ghsxx where ghsmc=?"), {supplier});
        if (q.next()) {
            lxr = q.value(0).toString();
            dh = q.value(1).toString();
            yhzh = q.value(2).toString();
        }
    }
    // The sums already include the settlement in progress, because settle has updated the document
    // by now. If a supplier's only receipt had 100 open and 30 is being paid, the new row gets yf
    // 30 and wfje 70. coalesce turns the sum over no documents into 0. The supplier is bound once
    // for the name and once for each of the six sums.
    runQuery(db,
             QStringLiteral("insert into ghsyfyt (ghs, lxr, dh, yhzh, yfje, yf, wfje, ytje, yt, wtje) "
                            "select ?, ?, ?, ?, "
                            "(select coalesce(sum(yfje),0) from rkd where ghs=?), "
                            "(select coalesce(sum(yf),0) from rkd where ghs=?), "
                            "(select coalesce(sum(wfje),0) from rkd where ghs=?), "
                            "(select coalesce(sum(ytje),0) from thd where ghs=?), "
                            "(select coalesce(sum(yt),0) from thd where ghs=?), "
                            "(select coalesce(sum(wtje),0) from thd where ghs=?)"),
             {supplier, lxr, dh, yhzh, supplier, supplier, supplier, supplier, supplier, supplier});
}

SupplierSettlementResult settle(const QSqlDatabase &db, const Side &s, const SupplierSettlement &in, const QString &czy,
                                const QString &logSentence)
{
    SupplierSettlementResult r;
    // Returning through this leaves the transaction uncommitted.
    const auto refuse = [&](const QString &text) {
        r.refusal = Refusal<>{text};
        return r;
    };
    // An amount of zero passes; only a negative one is refused.
    if (in.amount < Currency())
        return refuse(texts::NotMoney);
    Transaction t(db);
    const std::optional<DocumentAmounts> doc = readAmounts(db, s, in.document);
    if (!doc)
        return refuse(s.gone.arg(in.document));
    // A document settled in full was switched to PaidAtOnce, so a second attempt to pay it ends
    // here.
    if (doc->kind != settletexts::OnAccount)
        return refuse(s.notOnAccount);
    // What is stored now decides, not what the dialog showed when it opened.
    if (in.amount > doc->open)
        return refuse(s.tooLarge);

    // May differ from in.number; the row, the log and the result all use r.number from here on.
    r.number = RecheckDocumentNumber(db, s.series, in.number);
    // With 200 done and 300 open, an amount of 120 gives 320 and 180. An amount of 300 gives 500
    // and 0, and the document counts as settled.
    r.done = doc->done + in.amount;
    r.open = doc->open - in.amount;
    r.settled = r.open.isZero();

    // Only prepared here; it is handed to InsertDocumentRow with its values bound.
    QSqlQuery row =
        prepareQuery(db, QStringLiteral("insert into %1 (%2, %3, ghs, %4, czy, bz, %5) "
                                        "values (?, ?, ?, ?, ?, ?, ?)")
                             .arg(s.rows, QLatin1String(s.series.column), s.rowDate, s.rowAmount, s.rowKey));
    // The order follows the column list above. Supplier and document number are taken from the
    // stored document, not from the caller's input.
    for (const QVariant &v :
         {QVariant(r.number), QVariant(Clock::todayText()), QVariant(doc->supplier), in.amount.toDb(), QVariant(czy),
          QVariant(CutToColumn(in.remark.trimmed(), QStringLiteral("bz"))), QVariant(doc->number)})
        row.addBindValue(v);
    InsertDocumentRow(row, r.number);

    // The case expression leaves the kind as it is while something is open and writes PaidAtOnce
    // once r.settled is true.
    runQuery(db,
             QStringLiteral("update %1 set %2=%2+?, %3=%3-?, %4=case when ? then ? else %4 end where %5=?")
                 .arg(s.header, s.done, s.open, s.kindColumn, s.number),
             {in.amount.toDb(), in.amount.toDb(), r.settled, settletexts::PaidAtOnce, doc->number});

    // A document without a supplier is still settled, but there is no account to change.
    if (!doc->supplier.isEmpty()) {
        const int accounts =
            scalar(db, QStringLiteral("select count(*) from ghsyfyt where ghs=?"), {doc->supplier}).toInt();
        // Either the row is made from the sums or the amount is added to it. Doing both would
        // count this settlement twice.
        if (accounts < 1)
            makeAccount(db, doc->supplier);
        else
            runQuery(db, QStringLiteral("update ghsyfyt set %1=%1+?, %2=%2-? where ghs=?").arg(s.done, s.open),
                     {in.amount.toDb(), in.amount.toDb(), doc->supplier});
    }

    const QString amountText = in.amountText.trimmed().isEmpty() ? in.amount.toShortest() : in.amountText.trimmed();
    AppendOperationLog(db, logSentence.arg(doc->supplier, amountText, r.number), czy);
    t.commit();
    return r;
}

} // namespace

std::optional<DocumentAmounts> ReadDocumentAmounts(const QSqlDatabase &db, StoredDocument kind, const QString &number)
{
    // Any kind other than Receipt is read as a return.
    return readAmounts(db, kind == StoredDocument::Receipt ? receiptSide() : returnSide(), number);
}

SupplierSettlementResult PaySupplier(const QSqlDatabase &db, const SupplierSettlement &payment, const QString &czy)
{
    // settle fills the placeholders in this order: supplier, amount, final number. A changed
    // sentence must keep it.
    return settle(db, receiptSide(), payment, czy, QStringLiteral("给供货商《%1》付款：%2元，付款单号：%3"));
}

SupplierSettlementResult ReceiveRefund(const QSqlDatabase &db, const SupplierSettlement &refund, const QString &czy)
{
    return settle(db, returnSide(), refund, czy, QStringLiteral("供货商《%1》给我公司退款：%2元，退款单号：%3"));
}

} // namespace zv::goods
