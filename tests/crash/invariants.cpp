#include "registry.h"

#include "core/reports/purchasesums.h"
#include "core/reports/summaries.h"
#include "core/util/clock.h"
#include "core/util/currency.h"
#include "core/util/sql.h"
#include "core/util/texts.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace zv::crash
{

namespace
{

using Rows = QList<QVariantList>;

Rows rows(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values = {})
{
    QSqlQuery q = runQuery(db, sql, values);
    Rows all;
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < q.record().count(); ++i)
            r << q.value(i);
        all << r;
    }
    return all;
}

QHash<QString, qint64> sums(const QSqlDatabase &db, const QString &sql)
{
    QHash<QString, qint64> m;
    for (const QVariantList &r : rows(db, sql))
        m[r.at(0).toString()] += r.at(1).toLongLong();
    return m;
}

QString money(qint64 raw)
{
    return Currency::fromRaw(raw).toShortest();
}

// A member's history stays under each card number it had. A change of card is
// booked as a card fee whose remark names the old and the new number; the
// card a member first had names the member in every ledger.
using Roots = QHash<QString, QString>; // card -> the member's first card

Roots cardRoots(const QSqlDatabase &db)
{
    static const QRegularExpression change(QStringLiteral("】换卡或补卡，原卡号《(.*)》，新卡号《(.*)》，收工本费："));
    Roots roots;
    for (const QVariantList &r :
         rows(db, QStringLiteral("select bz from szjl where szxm=? order by szid, id"), {texts::CardFeeItem})) {
        const QRegularExpressionMatch m = change.match(r.at(0).toString());
        if (!m.hasMatch())
            continue;
        const QString old = m.captured(1);
        roots.insert(m.captured(2), roots.value(old, old));
    }
    return roots;
}

QString memberRoot(const Roots &roots, const QString &card)
{
    return roots.value(card, card);
}

QHash<QString, qint64> sumsByMember(const Roots &roots, const QHash<QString, qint64> &byCard)
{
    QHash<QString, qint64> m;
    for (auto it = byCard.cbegin(); it != byCard.cend(); ++it)
        m[memberRoot(roots, it.key())] += it.value();
    return m;
}

// The recharge rows among the rows of chongzhi: a transfer between two cards
// writes one row to each, without a bonus and with a remark of its own.
const QString Recharged =
    QStringLiteral("not (yhje is null and (bz like '转出【%】元到会员〖%' or bz like '从会员〖%〗转入【%】元'))");

// The opening balance of a card: no ledger row holds it, so only a remark that
// states it ("期初" and the amount in ten-thousandths, as the crash test writes
// it) gives it; otherwise it is unknown.
std::optional<qint64> statedOpening(const QString &remark)
{
    static const QRegularExpression stated(QStringLiteral("^期初(-?\\d+)$"));
    const QRegularExpressionMatch m = stated.match(remark);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toLongLong();
}

void fileIntegrity(const CheckInput &in, Findings &f)
{
    for (const Rows &list : {rows(in.db, QStringLiteral("pragma main.integrity_check"))}) {
        const QString r = list.value(0).value(0).toString();
        f.expect(r == QLatin1String("ok"), QStringLiteral("main file integrity: ") + r);
    }
    if (!rows(in.db, QStringLiteral("select 1 from pragma_database_list where name='scratch'")).isEmpty()) {
        const QString r = rows(in.db, QStringLiteral("pragma scratch.integrity_check")).value(0).value(0).toString();
        f.expect(r == QLatin1String("ok"), QStringLiteral("scratch file integrity: ") + r);
    }
}

// Every operation the journal saw committed left its rows, one interrupted
// operation left all of them or none, a refused one left none, and no row
// carries a moment that no operation announced.
void journalAgainstRows(const CheckInput &in, Findings &f)
{
    QHash<QString, QHash<QString, qint64>> counts; // table -> moment -> rows
    for (const StampTable &t : stampTables())
        for (const QVariantList &r : rows(in.db, QStringLiteral("select %1, count(*) from %2 group by %1")
                                                     .arg(QLatin1String(t.column), QLatin1String(t.table))))
            counts[QString::fromLatin1(t.table)][r.at(0).toString()] = r.at(1).toLongLong();

    // The shop's own setting-up runs at the moment before the first operation.
    QSet<QString> announced{momentText(momentOf(0))};
    for (const JournalEntry &e : *in.journal) {
        const QString moment = momentText(momentOf(e.id));
        announced.insert(moment);
        const bool latest = e.id == in.lastInFlight;
        int present = 0, absent = 0;
        QStringList seen;
        for (const StampTable &t : stampTables()) {
            const QString table = QString::fromLatin1(t.table);
            const qint64 n = counts.value(table).value(moment);
            const int expected = e.intent.stamps.value(table);
            seen << QStringLiteral("%1=%2/%3").arg(table).arg(n).arg(expected);
            if (expected == 0) {
                f.expect(n == 0, QStringLiteral("%1 #%2 wrote %3 rows it did not announce in %4")
                                     .arg(e.name)
                                     .arg(e.id)
                                     .arg(n)
                                     .arg(table));
                continue;
            }
            // Rows a later operation may delete are judged only for the one interrupted now.
            if (!t.durable && !latest)
                continue;
            if (n == expected)
                ++present;
            else if (n == 0)
                ++absent;
            else
                f.expect(false, QStringLiteral("%1 #%2 left %3 of %4 rows in %5")
                                    .arg(e.name)
                                    .arg(e.id)
                                    .arg(n)
                                    .arg(expected)
                                    .arg(table));
        }
        switch (e.state) {
        case JournalEntry::Committed:
            f.expect(absent == 0, QStringLiteral("committed %1 #%2 is missing (%3)")
                                      .arg(e.name)
                                      .arg(e.id)
                                      .arg(seen.join(QLatin1Char(' '))));
            break;
        case JournalEntry::Refused:
            f.expect(present == 0, QStringLiteral("refused %1 #%2 wrote rows (%3)")
                                       .arg(e.name)
                                       .arg(e.id)
                                       .arg(seen.join(QLatin1Char(' '))));
            break;
        case JournalEntry::InFlight:
            f.expect(present == 0 || absent == 0, QStringLiteral("interrupted %1 #%2 is half there (%3)")
                                                      .arg(e.name)
                                                      .arg(e.id)
                                                      .arg(seen.join(QLatin1Char(' '))));
            break;
        }
    }
    for (const StampTable &t : stampTables()) {
        const auto &m = counts.value(QString::fromLatin1(t.table));
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            if (it.key().startsWith(QLatin1String("2030-")))
                f.expect(announced.contains(it.key()),
                         QStringLiteral("%1 holds rows of %2, which no operation announced")
                             .arg(QLatin1String(t.table), it.key()));
    }
}

// Picked lines carry a mark in their barcode: each mark is in one place at
// most, a committed copy left none of its marks behind in the picker, and
// the copy a kill interrupted has each of its marks exactly once.
void pickedLinesOnce(const CheckInput &in, Findings &f)
{
    QHash<QString, QStringList> places;
    // The sale's lines carry their mark in the line memo, the others in the barcode.
    const struct {
        const char *table, *column, *what;
    } tables[] = {
        {"templssp", "sptm", "picked"},
        {"rkinfo", "sptm", "receipt line"},
        {"thinfo", "sptm", "return line"},
        {"jifen", "sptm", "redemption line"},
        {"tempxfsp", "mxbz", "pending sale line"},
        {"xfsp", "mxbz", "sale line"},
    };
    for (const auto &t : tables)
        for (const QVariantList &r : rows(in.db, QStringLiteral("select %1 from %2 where %1 like 'T%'")
                                                     .arg(QLatin1String(t.column), QLatin1String(t.table))))
            places[r.at(0).toString()] << QString::fromLatin1(t.what);
    // A document or batch is saved with all its lines: none of them may still wait.
    const char *const halfSaved[] = {
        "select distinct rkid from rkinfo where coalesce(rkrq, '')='' and rkid in (select rkid from rkd)",
        "select distinct thid from thinfo where coalesce(thrq, '')='' and thid in (select thid from thd)",
        "select distinct jfid_bak from jifen where coalesce(jfid, '')='' and jfid_bak in "
        "(select jfid_bak from jifen where coalesce(jfid, '')<>'')",
        "select distinct xfid_bak from tempxfsp where xfid_bak in (select xfid_bak from xfsp)",
    };
    for (const char *sql : halfSaved) {
        const Rows found = rows(in.db, QString::fromLatin1(sql));
        f.expect(found.isEmpty(),
                 QStringLiteral("%1 is saved and has lines still pending").arg(found.value(0).value(0).toString()));
    }
    for (auto it = places.cbegin(); it != places.cend(); ++it)
        f.expect(it.value().size() == 1,
                 QStringLiteral("line %1 is %2").arg(it.key(), it.value().join(QStringLiteral(" and "))));
    for (const JournalEntry &e : *in.journal) {
        if (e.intent.tags.isEmpty())
            continue;
        for (const QString &tag : e.intent.tags) {
            const QStringList where = places.value(tag);
            if (e.state == JournalEntry::Committed)
                f.expect(!where.contains(QLatin1String("picked")) &&
                             !where.contains(QLatin1String("pending sale line")),
                         QStringLiteral("%1 #%2 committed but line %3 is still picked").arg(e.name).arg(e.id).arg(tag));
            else if (e.id == in.lastInFlight)
                f.expect(where.size() == 1, QStringLiteral("interrupted %1 #%2: line %3 is in %4 places")
                                                .arg(e.name)
                                                .arg(e.id)
                                                .arg(tag)
                                                .arg(where.size()));
        }
    }
}

// Points equal their history; stored value and uses equal the opening amount
// plus recharges and transfers, less what the card paid for bills, plus the
// rewards of a spend-to-cash offer; total recharged and recharge count equal
// the recharge rows; total consumption and visits equal the bills.
void memberLedgers(const CheckInput &in, Findings &f)
{
    const Roots roots = cardRoots(in.db);
    const auto byRoot = [&roots](const QHash<QString, qint64> &byCard) { return sumsByMember(roots, byCard); };
    const auto rootOf = [&roots](const QString &card) { return memberRoot(roots, card); };
    // Sales and member returns have a due (ysje); count-card uses have none and
    // hold the uses taken in xfje, each use a visit.
    const auto cardPaid =
        byRoot(sums(in.db, QStringLiteral("select hykh, sum(coalesce(czk, 0)) from xfxx group by hykh")));
    const auto spent =
        byRoot(sums(in.db, QStringLiteral("select hykh, sum(xfje) from xfxx where ysje is not null group by hykh")));
    const auto towardReward = byRoot(sums(
        in.db, QStringLiteral("select hykh, sum(xfje) from xfxx where ysje is not null and xfje>0 group by hykh")));
    const auto usesTaken =
        byRoot(sums(in.db, QStringLiteral("select hykh, sum(xfje) from xfxx where ysje is null group by hykh")));
    const auto bills = byRoot(sums(in.db, QStringLiteral("select hykh, count(*) + coalesce(sum(case when ysje is "
                                                         "null then xfje/10000-1 else 0 end), 0) "
                                                         "from xfxx group by hykh")));
    // A spend-to-cash offer turns each threshold of spending into its reward;
    // the spending not yet turned stays counted in ljxftoxj.
    QHash<QString, qint64> byCounter; // card -> what bills took from the stored value and rewards gave it
    QHash<QString, std::pair<qint64, qint64>> spendToCash; // offer -> (threshold, reward)
    for (const QVariantList &r :
         rows(in.db, QStringLiteral("select yhmc, ljxf, yhje_cs from czjcset where yhzl_type=1")))
        spendToCash.insert(r.at(0).toString(), {r.at(1).toLongLong(), r.at(2).toLongLong()});
    for (const QVariantList &r :
         rows(in.db, QStringLiteral("select hykh, ljxf, xfcs, ljxftoxj, czjcyhms, hyklx, knye_cs, "
                                    "bz from hyxx order by id"))) {
        const QString card = r.at(0).toString();
        const QString root = rootOf(card);
        const qint64 ljxf = r.at(1).toLongLong(), xfcs = r.at(2).toLongLong(), toCash = r.at(3).toLongLong();
        f.expect(ljxf == spent.value(root) && xfcs == bills.value(root),
                 QStringLiteral("member %1 spent %2 in %3 visits, its bills %4 in %5")
                     .arg(card, money(ljxf))
                     .arg(xfcs)
                     .arg(money(spent.value(root)))
                     .arg(bills.value(root)));
        qint64 reward = 0;
        const bool storedValue = r.at(5).toString() == QStringLiteral("储值卡");
        // Sales count toward a reward; a return does not, and a deleted sale takes
        // its part back while a reward already given stays.
        const qint64 sold = towardReward.value(root);
        if (storedValue && spendToCash.contains(r.at(4).toString())) {
            const auto [threshold, each] = spendToCash.value(r.at(4).toString());
            const qint64 turned = sold - toCash;
            f.expect(turned >= 0 && toCash < threshold && threshold > 0 && turned % threshold == 0,
                     QStringLiteral("member %1 sold %2 and keeps %3 toward a reward of every %4")
                         .arg(card, money(sold), money(toCash), money(threshold)));
            reward = threshold > 0 ? turned / threshold * each : 0;
        } else {
            f.expect(toCash == sold, QStringLiteral("member %1 counts %2 toward rewards, its sales %3")
                                         .arg(card, money(toCash), money(sold)));
        }
        const qint64 uses = r.at(5).toString() == QStringLiteral("计次卡") ? usesTaken.value(root) : 0;
        byCounter.insert(card, reward - cardPaid.value(root) - uses);
    }
    const auto points = byRoot(sums(in.db, QStringLiteral("select hykh, sum(jf) from hyjfinfo group by hykh")));
    const auto value = byRoot(sums(in.db, QStringLiteral("select hykh, sum(sjczje) from chongzhi group by hykh")));
    const auto paid = byRoot(
        sums(in.db, QStringLiteral("select hykh, sum(czje) from chongzhi where %1 group by hykh").arg(Recharged)));
    const auto count = byRoot(
        sums(in.db, QStringLiteral("select hykh, count(*) from chongzhi where %1 group by hykh").arg(Recharged)));
    for (const QVariantList &r : rows(in.db, QStringLiteral("select hykh, hyjf, knye_cs, ljczje, czcs, bz, hyklx "
                                                            "from hyxx order by id"))) {
        const QString card = r.at(0).toString();
        const QString root = rootOf(card);
        f.expect(r.at(1).toLongLong() == points.value(root),
                 QStringLiteral("member %1 has %2 points, its history %3")
                     .arg(card, money(r.at(1).toLongLong()), money(points.value(root))));
        // Without a stated opening, what is left once recharges and the counter
        // are taken off is the opening, and no card opens below nothing.
        const qint64 movements = value.value(root) + byCounter.value(card);
        const std::optional<qint64> stated = statedOpening(r.at(5).toString());
        const qint64 opening = stated.value_or(r.at(2).toLongLong() - movements);
        f.expect(r.at(2).toLongLong() == opening + movements && opening >= 0,
                 QStringLiteral("member %1 (%2) holds %3, opening %4, recharges %5 and the counter %6")
                     .arg(card, r.at(6).toString(), money(r.at(2).toLongLong()), money(opening),
                          money(value.value(root)), money(byCounter.value(card))));
        f.expect(r.at(3).toLongLong() == paid.value(root),
                 QStringLiteral("member %1 recharged %2, its recharge rows %3")
                     .arg(card, money(r.at(3).toLongLong()), money(paid.value(root))));
        f.expect(r.at(4).toLongLong() == count.value(root), QStringLiteral("member %1 counts %2 recharges, rows %3")
                                                                .arg(card)
                                                                .arg(r.at(4).toLongLong())
                                                                .arg(count.value(root)));
    }
    // A saved redemption's lines add up to the points its history row took.
    const auto lines = sums(in.db, QStringLiteral("select jfid||'|'||hykh, sum(zjf) from jifen where "
                                                  "coalesce(jfid, '')<>'' group by jfid, hykh"));
    const auto taken = sums(in.db, QStringLiteral("select jfid||'|'||hykh, -sum(jf) from hyjfinfo where jf<0 "
                                                  "group by jfid, hykh"));
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        f.expect(taken.value(it.key()) == it.value(),
                 QStringLiteral("redemption %1: lines %2, points taken %3")
                     .arg(it.key(), money(it.value()), money(taken.value(it.key()))));
}

// Both stock counts equal what was received less what was returned, by the
// ledger and by the saved lines.
void stock(const CheckInput &in, Findings &f)
{
    const auto ledger = sums(in.db, QStringLiteral("select spid, sum(sl) from spzhd group by spid"));
    const auto received = sums(in.db, QStringLiteral("select spid, sum(sl) from rkinfo where coalesce(rkrq, '')<>'' "
                                                     "group by spid"));
    const auto returned = sums(in.db, QStringLiteral("select spid, sum(sl) from thinfo where coalesce(thrq, '')<>'' "
                                                     "group by spid"));
    const auto second = sums(in.db, QStringLiteral("select spid, rksl from sprkinfo"));
    const auto soldCount = sums(in.db, QStringLiteral("select spid, xfsl from sprkinfo"));
    const auto sold = sums(in.db, QStringLiteral("select spid, sum(sl) from xfsp group by spid"));
    for (const QVariantList &r : rows(in.db, QStringLiteral("select bh, kcsl from kcxx"))) {
        const QString bh = r.at(0).toString();
        const qint64 kcsl = r.at(1).toLongLong();
        const qint64 byLedger = ledger.value(bh) - sold.value(bh);
        const qint64 byLines = received.value(bh) - returned.value(bh) - sold.value(bh);
        f.expect(kcsl == byLedger && kcsl == second.value(bh) && kcsl == byLines &&
                     soldCount.value(bh) == sold.value(bh),
                 QStringLiteral("goods %1: stock %2, second count %3, ledger less sales %4, lines %5, sold %6 "
                                "counted %7")
                     .arg(bh)
                     .arg(kcsl)
                     .arg(second.value(bh))
                     .arg(byLedger)
                     .arg(byLines)
                     .arg(sold.value(bh))
                     .arg(soldCount.value(bh)));
    }
}

struct DocKind {
    const char *header, *number, *total, *done, *open, *kind;
    const char *lines, *lineNumber, *lineDate;
    const char *settleTable, *settleAmount, *settleDocument, *settleNumber;
    const char *accountTotal, *accountDone, *accountOpen;
};
constexpr DocKind Kinds[] = {
    {"rkd", "rkid", "yfje", "yf", "wfje", "fkfs", "rkinfo", "rkid", "rkrq", "ghsyfkinfo", "fkje", "rkid", "fkid",
     "yfje", "yf", "wfje"},
    {"thd", "thid", "ytje", "yt", "wtje", "tkfs", "thinfo", "thid", "thrq", "ghsytkinfo", "tkje", "djid", "tkid",
     "ytje", "yt", "wtje"},
};

// Documents against their lines, ledger rows and settlements; suppliers'
// accounts against their documents; no number twice.
void documents(const CheckInput &in, Findings &f)
{
    for (const DocKind &k : Kinds) {
        const auto arg = [&](const char *sql) {
            QString s = QString::fromLatin1(sql);
            const std::pair<const char *, const char *> names[] = {
                {"$H", k.header},        {"$N", k.number},        {"$T", k.total},         {"$D", k.done},
                {"$O", k.open},          {"$K", k.kind},          {"$L", k.lines},         {"$LN", k.lineNumber},
                {"$LD", k.lineDate},     {"$S", k.settleTable},   {"$SA", k.settleAmount}, {"$SD", k.settleDocument},
                {"$SN", k.settleNumber}, {"$AT", k.accountTotal}, {"$AD", k.accountDone},  {"$AO", k.accountOpen},
            };
            // Longest names first, so that $LN is not read as $L.
            for (int pass = 3; pass >= 2; --pass)
                for (const auto &[from, to] : names)
                    if (int(strlen(from)) == pass)
                        s.replace(QLatin1String(from), QLatin1String(to));
            return s;
        };
        const auto lineTotals =
            sums(in.db, arg("select $LN, sum(zje) from $L where coalesce($LD, '')<>'' group by $LN"));
        const auto lineCounts =
            sums(in.db, arg("select $LN, count(*) from $L where coalesce($LD, '')<>'' group by $LN"));
        const auto ledgerCounts = sums(in.db, arg("select djh, count(*) from spzhd where djh in (select $N from $H) "
                                                  "group by djh"));
        const auto settled = sums(in.db, arg("select $SD, sum($SA) from $S group by $SD"));
        QSet<QString> numbers;
        for (const QVariantList &r : rows(in.db, arg("select $N, $T, $D, $O, $K from $H"))) {
            const QString n = r.at(0).toString();
            f.expect(!numbers.contains(n), QStringLiteral("document %1 twice").arg(n));
            numbers.insert(n);
            const qint64 total = r.at(1).toLongLong(), done = r.at(2).toLongLong(), open = r.at(3).toLongLong();
            f.expect(total == lineTotals.value(n) && lineCounts.value(n) > 0,
                     QStringLiteral("document %1 totals %2, its %3 saved lines %4")
                         .arg(n, money(total))
                         .arg(lineCounts.value(n))
                         .arg(money(lineTotals.value(n))));
            f.expect(ledgerCounts.value(n) == lineCounts.value(n),
                     QStringLiteral("document %1 has %2 lines and %3 ledger rows")
                         .arg(n)
                         .arg(lineCounts.value(n))
                         .arg(ledgerCounts.value(n)));
            f.expect(done == settled.value(n) && open == total - done,
                     QStringLiteral("document %1: total %2, settled %3 (rows %4), open %5")
                         .arg(n, money(total), money(done), money(settled.value(n)), money(open)));
            f.expect((open == 0) == (r.at(4).toString() == QStringLiteral("现付")),
                     QStringLiteral("document %1 is %2 with %3 open").arg(n, r.at(4).toString(), money(open)));
        }
        for (auto it = lineCounts.cbegin(); it != lineCounts.cend(); ++it)
            f.expect(numbers.contains(it.key()),
                     QStringLiteral("saved lines of %1, which does not exist").arg(it.key()));
        for (auto it = settled.cbegin(); it != settled.cend(); ++it)
            f.expect(numbers.contains(it.key()),
                     QStringLiteral("settlement of %1, which does not exist").arg(it.key()));
        for (const QVariantList &r : rows(in.db, arg("select $SN from $S group by $SN having count(*)>1")))
            f.expect(false, QStringLiteral("settlement number %1 twice").arg(r.at(0).toString()));

        const auto docTotal = sums(in.db, arg("select ghs, sum($T) from $H where ghs<>'' group by ghs"));
        const auto docDone = sums(in.db, arg("select ghs, sum($D) from $H where ghs<>'' group by ghs"));
        const auto docOpen = sums(in.db, arg("select ghs, sum($O) from $H where ghs<>'' group by ghs"));
        QSet<QString> accounts;
        for (const QVariantList &r : rows(in.db, arg("select ghs, $AT, $AD, $AO from ghsyfyt"))) {
            const QString s = r.at(0).toString();
            accounts.insert(s);
            f.expect(r.at(1).toLongLong() == docTotal.value(s) && r.at(2).toLongLong() == docDone.value(s) &&
                         r.at(3).toLongLong() == docOpen.value(s),
                     QStringLiteral("supplier %1 (%2): account %3|%4|%5, documents %6|%7|%8")
                         .arg(s, QLatin1String(k.header), money(r.at(1).toLongLong()), money(r.at(2).toLongLong()),
                              money(r.at(3).toLongLong()), money(docTotal.value(s)), money(docDone.value(s)),
                              money(docOpen.value(s))));
        }
        for (auto it = docTotal.cbegin(); it != docTotal.cend(); ++it)
            f.expect(accounts.contains(it.key()),
                     QStringLiteral("supplier %1 has documents and no account").arg(it.key()));
    }
}

// Each bill once: a sale or a member return with lines, paid (or paid back)
// in full by cash and card, its points the lines' points; a count-card use of
// whole uses without lines or payment; no line without its bill.
void bills(const CheckInput &in, Findings &f)
{
    const auto lineCounts = sums(in.db, QStringLiteral("select xfid, count(*) from xfsp group by xfid"));
    const auto linePoints = sums(in.db, QStringLiteral("select xfid, sum(sdjf) from xfsp group by xfid"));
    const auto lineTotals = sums(in.db, QStringLiteral("select xfid, sum(hjje) from xfsp group by xfid"));
    QSet<QString> numbers;
    for (const QVariantList &r : rows(in.db, QStringLiteral("select xfid, xfje, coalesce(xj, 0), coalesce(czk, 0), "
                                                            "sdjf, ysje, xj, czk from xfxx"))) {
        const QString n = r.at(0).toString();
        f.expect(!numbers.contains(n), QStringLiteral("bill %1 twice").arg(n));
        numbers.insert(n);
        if (r.at(5).isNull()) {
            // A count-card use: whole uses, no lines, nothing paid.
            f.expect(lineCounts.value(n) == 0 && r.at(6).isNull() && r.at(7).isNull() && r.at(1).toLongLong() > 0 &&
                         r.at(1).toLongLong() % 10000 == 0,
                     QStringLiteral("count-card bill %1 of %2 uses has %3 lines")
                         .arg(n, money(r.at(1).toLongLong()))
                         .arg(lineCounts.value(n)));
            continue;
        }
        const qint64 xfje = r.at(1).toLongLong(), xj = r.at(2).toLongLong(), czk = r.at(3).toLongLong();
        f.expect(lineCounts.value(n) > 0 && r.at(4).toLongLong() == linePoints.value(n),
                 QStringLiteral("bill %1 has %2 lines, points %3, its lines' points %4")
                     .arg(n)
                     .arg(lineCounts.value(n))
                     .arg(money(r.at(4).toLongLong()), money(linePoints.value(n))));
        // A sale is paid, a return paid back: cash and card go the same way as the amount.
        f.expect(
            xj + czk == xfje && (xfje >= 0 ? czk >= 0 && xj >= 0 : czk <= 0 && xj <= 0),
            QStringLiteral("bill %1 of %2 paid %3 cash and %4 by card").arg(n, money(xfje), money(xj), money(czk)));
        // The checkout's due is the lines' total to the cent; the form's own save keeps it exact.
        const qint64 due = r.at(5).toLongLong(), lines = lineTotals.value(n);
        f.expect(due == lines || due == Currency::fromRaw(lines).roundedToCents().raw(),
                 QStringLiteral("bill %1 is due %2, its lines total %3").arg(n, money(due), money(lines)));
    }
    for (auto it = lineCounts.cbegin(); it != lineCounts.cend(); ++it)
        f.expect(numbers.contains(it.key()), QStringLiteral("sale lines of %1, which does not exist").arg(it.key()));
}

// An entry holds its amount on its kind's side only.
void incomeAndExpense(const CheckInput &in, Findings &f)
{
    for (const QVariantList &r : rows(in.db, QStringLiteral("select szid, szxm, szlx, srje, zcje from szjl"))) {
        const bool income = r.at(2).toString() == QStringLiteral("收入");
        const QVariant amount = r.at(income ? 3 : 4), other = r.at(income ? 4 : 3);
        f.expect(!amount.isNull() && amount.toLongLong() >= 0 && other.isNull(),
                 QStringLiteral("entry %1 %2 (%3): income %4, expense %5")
                     .arg(r.at(0).toString(), r.at(1).toString(), r.at(2).toString(), r.at(3).toString(),
                          r.at(4).toString()));
    }
}

// Each summary table holds exactly what summing its stored rows afresh gives,
// and every trigger that keeps them is there as created (a clearing drops
// them for a while inside its transaction).
void summaries(const CheckInput &in, Findings &f)
{
    for (const QString &table : reports::SummaryMismatches(in.db))
        f.expect(false, QStringLiteral("summary table %1 differs from a fresh sum of its rows").arg(table));
    QHash<QString, QString> present;
    for (const QVariantList &r :
         rows(in.db, QStringLiteral("select name, sql from main.sqlite_master where type='trigger'")))
        present.insert(r.at(0).toString(), r.at(1).toString());
    const QStringList names = reports::summaryTriggerNames();
    const QStringList statements = reports::summaryTriggerStatements();
    for (qsizetype i = 0; i < names.size(); ++i)
        f.expect(present.value(names.at(i)) == statements.value(i),
                 QStringLiteral("summary trigger %1 is %2")
                     .arg(names.at(i),
                          present.contains(names.at(i)) ? QStringLiteral("changed") : QStringLiteral("missing")));
    f.expect(reports::PurchaseSumsMatch(in.db),
             QStringLiteral("summary table %1 differs from a fresh sum of the purchase ledger")
                 .arg(reports::PurchaseSumsTable()));
}

} // namespace

const std::vector<Invariant> &invariants()
{
    static const std::vector<Invariant> list = {
        {"integrity", fileIntegrity},
        {"journal", journalAgainstRows},
        {"picked lines", pickedLinesOnce},
        {"member ledgers", memberLedgers},
        {"stock", stock},
        {"documents", documents},
        {"bills", bills},
        {"income and expense", incomeAndExpense},
        {"summaries", summaries},
    };
    return list;
}

} // namespace zv::crash
