/*
 * Builds the statements for looking up what suppliers delivered and took back, from the ledger
 * spzhd, and for the suppliers' account totals. Nothing is run here; each function returns SQL, in
 * most cases with its binds. SupplySearchCondition turns the search dialog into a condition, which
 * the caller passes back as kept to the journal, key, total and summary statements. These share
 * ledgerFilter, so for the same arguments they cover the same ledger rows.
 */
#include "core/goods/supplyquery.h"

#include "core/util/sql.h"

namespace zv::goods
{
namespace
{

// Parenthesised because further conditions are joined to it with "and".
const QString BothKinds = QStringLiteral("(spzhd.bj='rk' or spzhd.bj='tk')");

// The where part shared by the journal and the summary.
criteria::SqlText ledgerFilter(const QString &supplier, const criteria::SqlText &kept)
{
    // A supplier name takes precedence: when it holds more than blanks, kept is ignored
    // altogether, binds included. So the binds come from one source and never need merging.
    const QString s = supplier.trimmed();
    if (!s.isEmpty())
        return {BothKinds + QStringLiteral(" and spzhd.ghs=?"), {s}};
    // The parentheses protect a kept condition that contains an "or" of its own.
    if (!kept.isEmpty())
        return {QStringLiteral("(") + kept.sql + QStringLiteral(") and ") + BothKinds, kept.binds};
    return {BothKinds, {}};
}

} // namespace

criteria::SqlText SupplySearchCondition(const SupplySearch &s)
{
    QList<criteria::SqlText> parts = {
        criteria::textMatch(QStringLiteral("spzhd.spid"), s.spid.trimmed(), s.fuzzy),
        criteria::textMatch(QStringLiteral("spzhd.spmc"), s.spmc.trimmed(), s.fuzzy),
        criteria::textMatch(QStringLiteral("spzhd.spgg"), s.spgg.trimmed(), s.fuzzy),
        criteria::textMatch(QStringLiteral("spzhd.sptm"), s.sptm.trimmed(), s.fuzzy),
        criteria::textMatch(QStringLiteral("spzhd.ghs"), s.ghs.trimmed(), s.fuzzy),
    };
    // The range counts only when it is switched on and both dates are valid; one valid date alone
    // restricts nothing. Both end days are included, and a range whose start lies after its end
    // matches no row.
    if (s.dated && s.from.isValid() && s.to.isValid())
        parts << criteria::SqlText{
            QStringLiteral("spzhd.kdrq between ? and ?"),
            {s.from.toString(QStringLiteral("yyyy-MM-dd")), s.to.toString(QStringLiteral("yyyy-MM-dd"))}};
    return criteria::allOf(parts);
}

criteria::SqlText SupplyJournalStatement(const QString &supplier, const criteria::SqlText &kept)
{
    const criteria::SqlText filter = ledgerFilter(supplier, kept);
    return {QStringLiteral("select * from spzhd where ") + filter.sql + QStringLiteral(" order by spzhd.id"),
            filter.binds};
}

// Uses the filter and order of SupplyJournalStatement, so the keys stand in the same sequence as
// the journal's rows.
criteria::SqlText SupplyJournalKeys(const QString &supplier, const criteria::SqlText &kept)
{
    const criteria::SqlText filter = ledgerFilter(supplier, kept);
    return {QStringLiteral("select spzhd.id from spzhd where ") + filter.sql + QStringLiteral(" order by spzhd.id"),
            filter.binds};
}

QString SupplyJournalRowsByKey()
{
    // The caller replaces %1 with the list of keys. "in" promises no order, so rows that must
    // appear in key order have to be arranged after reading.
    return QStringLiteral("select * from spzhd where id in (%1)");
}

// Gives exactly one row, even when nothing matches; coalesce makes the sums 0 then instead of
// null.
criteria::SqlText SupplyJournalTotals(const QString &supplier, const criteria::SqlText &kept)
{
    const criteria::SqlText filter = ledgerFilter(supplier, kept);
    return {QStringLiteral("select count(*) as n, coalesce(sum(spzhd.sl),0) as sl, coalesce(sum(spzhd.zje),0) as zje "
                           "from spzhd where ") +
                filter.sql,
            filter.binds};
}

// kcsl and xfsl are looked up by goods number alone and ignore the filter. If an item appears in
// the ledger under two names, it forms two groups, and both show its whole stock, say 40, so these
// columns must not be added up over the rows. Joining the tables instead would repeat ledger rows
// and inflate sl and zje.
criteria::SqlText SupplySummaryStatement(const QString &supplier, const criteria::SqlText &kept)
{
    const criteria::SqlText filter = ledgerFilter(supplier, kept);
    return {QStringLiteral("select spzhd.spid, spzhd.spmc, spzhd.sptm, spzhd.spgg, sum(spzhd.sl) as sl, "
                           "sum(spzhd.zje) as zje, "
                           "(select sum(kcsl) from kcxx where bh=spzhd.spid) as kcsl, "
                           "(select sum(xfsl) from sprkinfo where spid=spzhd.spid) as xfsl, spzhd.dw "
                           "from spzhd where ") +
                filter.sql +
                QStringLiteral(" group by spzhd.spid, spzhd.spmc, spzhd.sptm, spzhd.spgg, spzhd.dw"
                               " order by spzhd.spid, spzhd.spmc, spzhd.sptm, spzhd.spgg, spzhd.dw"),
            filter.binds};
}

criteria::SqlText SupplierAccountsStatement(const QString &supplier)
{
    const QString s = supplier.trimmed();
    criteria::SqlText out;
    // The left join keeps suppliers that have no account row, and coalesce shows their amounts as
    // 0.
    out.sql = QStringLiteral("select ghsxx.ghsmc, coalesce(sum(a.yfje),0) as jhzje, coalesce(sum(a.yf),0) as yfzje, "
                             "coalesce(sum(a.wfje),0) as wfzje, coalesce(sum(a.ytje),0) as thzje, "
                             "coalesce(sum(a.yt),0) as ytzje, coalesce(sum(a.wtje),0) as wtzje "
                             "from ghsxx left join ghsyfyt a on a.ghs=ghsxx.ghsmc");
    // The condition is on ghsxx, the kept side of the join, so a named supplier without an account
    // is still listed.
    if (!s.isEmpty()) {
        out.sql += QStringLiteral(" where ghsxx.ghsmc=?");
        out.binds << s;
    }
    out.sql += QStringLiteral(" group by ghsxx.ghsmc");
    return out;
}

} // namespace zv::goods
