/*
 * Builds the statements for the purchase ledger's detail and summary lists over spzhd, and fills
 * the printed form of one document. Both searches take their where clause from conditions() and
 * then restrict it to receipt and return lines. The summary without a search reads the kept sums,
 * while a searched one sums the lines, so the two must deliver the same columns. For a document
 * the lines are read first, because their kind decides which header table is queried.
 */
#include "core/reports/purchasequery.h"

#include "core/reports/purchasesums.h"
#include "core/util/capitals.h"
#include "core/util/clock.h"
#include "core/util/criteria.h"
#include "core/util/currency.h"
#include "core/util/sql.h"

#include <QSqlQuery>

namespace zv::reports
{
namespace
{

using criteria::SqlText;

// The parentheses matter: the text is joined to other conditions with "and", and without them the
// "or" would admit return lines that fail the search.
const QString Ledger = QStringLiteral("(bj='rk' or bj='tk')");

// Gives the where clause without the word "where", plus its binds. The clause is never empty,
// which the callers need because they append " and " to it directly. With detail false, supplier,
// document kind and number are ignored.
SqlText conditions(const PurchaseSearch &s, bool detail)
{
    QStringList parts;
    QVariantList binds;
    // Adds condition and value together, which keeps binds in placeholder order. A fuzzy search
    // for a name with dates on gives "spmc like ? escape '\' and kdrq between ? and ?" with three
    // binds: the pattern, from and to.
    auto box = [&](const QString &column, const QString &typed) {
        const QString t = typed.trimmed();
        if (t.isEmpty())
            return;
        if (s.fuzzy) {
            parts << column + QStringLiteral(" like ? escape '\\'");
            binds << criteria::containing(t);
        } else {
            parts << column + QStringLiteral("=?");
            binds << t;
        }
    };
    bool anyBox = false;
    for (const QString *t : {&s.spid, &s.spmc, &s.sptm, &s.spgg})
        anyBox = anyBox || !t->trimmed().isEmpty();
    // The three detail boxes count only when they will be used. Otherwise a summary search with
    // just a supplier filled would produce no condition at all.
    if (detail)
        for (const QString *t : {&s.ghs, &s.djlx, &s.djh})
            anyBox = anyBox || !t->trimmed().isEmpty();
    // Nothing asked for: every line with a goods number.
    if (!anyBox && !s.datesOn)
        parts << QStringLiteral("spid is not null");
    box(QStringLiteral("spid"), s.spid);
    box(QStringLiteral("spmc"), s.spmc);
    box(QStringLiteral("sptm"), s.sptm);
    box(QStringLiteral("spgg"), s.spgg);
    if (detail)
        box(QStringLiteral("ghs"), s.ghs);
    if (s.datesOn) {
        parts << QStringLiteral("kdrq between ? and ?");
        binds << dateText(s.from) << dateText(s.to);
    }
    if (detail) {
        box(QStringLiteral("djlx"), s.djlx);
        box(QStringLiteral("djh"), s.djh);
    }
    return {parts.join(QStringLiteral(" and ")), binds};
}

const QString DetailSelect = QStringLiteral("select * from spzhd where ");
const QString DetailOrder = QStringLiteral(" order by id");
// The sums carry the names sl and zje, the same as the columns of the kept table, so rows of
// either summary statement are read alike.
const QString SummarySelect =
    QStringLiteral("select spid, spmc, sptm, spgg, sum(sl) as sl, sum(zje) as zje from spzhd where ");
const QString SummaryGroup = QStringLiteral(" group by spid, spmc, sptm, spgg");

} // namespace

SqlText PurchaseDetailStatement()
{
    return {DetailSelect + Ledger + DetailOrder, {}};
}

SqlText PurchaseDetailSearch(const PurchaseSearch &search)
{
    const SqlText c = conditions(search, true);
    return {DetailSelect + c.sql + QStringLiteral(" and ") + Ledger + DetailOrder, c.binds};
}

SqlText PurchaseSummaryStatement()
{
    // The whole ledger's sums are kept per goods item as the lines are written.
    return {QStringLiteral("select spid, spmc, sptm, spgg, sl, zje from %1 order by spid, spmc, sptm, spgg")
                .arg(PurchaseSumsTable()),
            {}};
}

SqlText PurchaseSummarySearch(const PurchaseSearch &search)
{
    const SqlText c = conditions(search, false);
    return {SummarySelect + c.sql + QStringLiteral(" and ") + Ledger + SummaryGroup, c.binds};
}

// Runs in three steps: lines and totals, then the texts common to both kinds, then the header from
// thd or rkd. The figures for quantity and total come from the lines, whereas due, done and open
// amounts come from the header.
PurchaseDocument LoadPurchaseDocument(const QSqlDatabase &db, const QString &djh)
{
    PurchaseDocument out;
    // The price dj is selected twice because the form's lines have both a jhj and a dj field.
    QSqlQuery l =
        runQuery(db,
                 QStringLiteral("select spid, spmc, spgg, dw, dj as jhj, dj, sl, zk, zhdj, zje, bj from spzhd "
                                "where djh=? order by id"),
                 {djh});
    Currency total;
    qint64 quantity = 0;
    QString kind;
    while (l.next()) {
        QMap<QString, QString> line;
        for (const char *f : {"spid", "spmc", "spgg", "dw"})
            line[QString::fromLatin1(f)] = l.value(QString::fromLatin1(f)).toString();
        for (const char *f : {"jhj", "dj", "zhdj", "zje"})
            line[QString::fromLatin1(f)] = Currency::fromDb(l.value(QString::fromLatin1(f))).toFixed2();
        line[QStringLiteral("zk")] = Currency::fromDb(l.value(QStringLiteral("zk"))).toShortest();
        line[QStringLiteral("sl")] = QString::number(l.value(QStringLiteral("sl")).toLongLong());
        out.form.lines << line;
        total += Currency::fromDb(l.value(QStringLiteral("zje")));
        quantity += l.value(QStringLiteral("sl")).toLongLong();
        // Each line overwrites the kind, so the last one by id decides. Without lines it stays
        // empty, which counts as a return below.
        kind = l.value(QStringLiteral("bj")).toString();
    }
    // The kind is that of the document's lines; only receipt lines make a receipt.
    out.isReturn = kind.compare(QLatin1String("rk"), Qt::CaseInsensitive) != 0;

    QMap<QString, QString> &o = out.form.objects;
    o[QStringLiteral("Meo_Name")] =
        scalar(db, QStringLiteral("select gs_name from baseset order by id limit 1")).toString();
    // Return lines are stored negative, so their total is turned positive for the wording in
    // capitals only. Lines of -30 and -20.50 give 50.50 in capitals here, while Meo_sumzje keeps
    // the minus sign.
    o[QStringLiteral("Meo_Hj")] = AmountInCapitals(out.isReturn ? -total : total);
    o[QStringLiteral("Meo_sumsl")] = QString::number(quantity);
    o[QStringLiteral("Meo_sumzje")] = total.toFixed2();
    o[QStringLiteral("Meo_PrintTime")] = Clock::nowText();

    // Holds what differs between the two header tables, so the code below runs once for both. The
    // column names also become object names after "Meo_": the paid figure is Meo_yt for a return
    // and Meo_yf for a receipt.
    struct Header {
        const char *sql;
        const char *number, *kind, *due, *done, *open;
    };
    const Header h = out.isReturn ? Header{"select thid, ghs, tkfs, bz, czy, ytje, yt, wtje from thd where thid=?",
                                           "thid",
                                           "tkfs",
                                           "ytje",
                                           "yt",
                                           "wtje"}
                                  : Header{"select rkid, ghs, fkfs, bz, czy, yfje, yf, wfje from rkd where rkid=?",
                                           "rkid",
                                           "fkfs",
                                           "yfje",
                                           "yf",
                                           "wfje"};
    QSqlQuery q = runQuery(db, QString::fromLatin1(h.sql), {djh});
    // Moves the query onto its row; the two helpers below read from that current row and check
    // this flag first.
    out.headerFound = q.next();
    auto text = [&](const char *f) { return out.headerFound ? q.value(QString::fromLatin1(f)).toString() : QString(); };
    auto money = [&](const char *f) {
        return out.headerFound ? Currency::fromDb(q.value(QString::fromLatin1(f))).toFixed2() : Currency().toFixed2();
    };
    o[out.isReturn ? QStringLiteral("Meo_Thdh") : QStringLiteral("Meo_Rkdh")] = text(h.number);
    // The two forms spell this object with different capitals, and map keys are case-sensitive, so
    // the names cannot be merged.
    o[out.isReturn ? QStringLiteral("Meo_Ghs") : QStringLiteral("Meo_ghs")] = text("ghs");
    o[QStringLiteral("Meo_Bz")] = text("bz");
    o[QStringLiteral("Meo_czy")] = text("czy");
    o[QStringLiteral("Meo_") + QString::fromLatin1(h.kind)] = text(h.kind);
    for (const char *f : {h.due, h.done, h.open})
        o[QStringLiteral("Meo_") + QString::fromLatin1(f)] = money(f);
    return out;
}

} // namespace zv::reports
