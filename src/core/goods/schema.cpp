/*
 * Describes the goods tables, their indexes and first rows as SQL text, and adds one index to an
 * existing database. schemaPart only collects the statements and runs none of them;
 * upgradeToVersion2 is the one function here that changes a database. Both take the ledger index
 * from supplySummaryIndex, so a new database and an upgraded one end up with the same definition.
 * The text columns' collation and the unique indexes carry rules that the purchase saves build on.
 */
#include "core/goods/schema.h"

#include "core/util/sql.h"

namespace zv::goods
{

namespace
{

// The supplier query's sums per goods item walk this index in the order of
// their groups and never touch the ledger rows themselves: the first groups
// show at once instead of after sorting years of lines.
QString supplySummaryIndex()
{
    // The columns up to dw set the order of the groups; bj, sl and zje follow only so that the
    // sums can be read from the index itself. A query that needs one more ledger column has to
    // fetch the rows again, and one that groups in another order has to sort. Every ledger row
    // written also adds an entry here.
    return QStringLiteral("CREATE INDEX ix_spzhd_goods ON spzhd (spid, spmc, sptm, spgg, dw, bj, sl, zje)");
}

} // namespace

// Meant to run once, on a database that has no such index yet: the statement has no "if not
// exists", so a second run fails, as would a run on a database built from mainIndexes. Changing
// supplySummaryIndex later does not reach databases that already took this step; they would need a
// step of their own.
void upgradeToVersion2(const QSqlDatabase &db)
{
    execSql(db, supplySummaryIndex());
}

// Built on the first call and kept until the program ends, so callers may hold the reference. C++
// guarantees that simultaneous first calls build it only once.
const schema::Part &schemaPart()
{
    static const schema::Part part = [] {
        schema::Part p;
        p.owner = QStringLiteral("goods");
        // Names the same tables as the CREATE statements in mainTables; a table added to or
        // dropped from one list must be changed in the other as well.
        p.mainTableNames = {QStringLiteral("kcxx"),    QStringLiteral("jldw"),       QStringLiteral("ghsxx"),
                            QStringLiteral("rkd"),     QStringLiteral("rkinfo"),     QStringLiteral("thd"),
                            QStringLiteral("thinfo"),  QStringLiteral("sprkinfo"),   QStringLiteral("spzhd"),
                            QStringLiteral("ghsyfyt"), QStringLiteral("ghsyfkinfo"), QStringLiteral("ghsytkinfo"),
                            QStringLiteral("splb"),    QStringLiteral("ggdw")};
        // Prices and amounts are INTEGER counts of ten-thousandths, the unit of Currency, so the
        // zk default 10000 stands for 1.0000. AUTOINCREMENT never gives out a deleted row's id
        // again: a stale id cannot hit a newer pending line, and ordering by id is the order of
        // entry. No foreign keys are declared; documents, lines and accounts refer to goods and
        // suppliers by code or name, so the program itself has to keep these texts in step.
        p.mainTables = {
            // Goods record; lbid -1 means no category.
            QStringLiteral(R"(CREATE TABLE kcxx (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    bh TEXT NOT NULL COLLATE NOCASE,
    spmc TEXT COLLATE NOCASE,
    pyjm TEXT COLLATE NOCASE,
    sptm TEXT DEFAULT '' COLLATE NOCASE,
    lbid INTEGER NOT NULL DEFAULT -1,
    spgg TEXT DEFAULT '' COLLATE NOCASE,
    dw TEXT DEFAULT '' COLLATE NOCASE,
    jj INTEGER NOT NULL DEFAULT 0,
    sj INTEGER NOT NULL DEFAULT 0,
    zdsj INTEGER NOT NULL DEFAULT 0,
    kcsx INTEGER NOT NULL DEFAULT 0,
    kcxx INTEGER NOT NULL DEFAULT 0,
    bz TEXT DEFAULT '' COLLATE NOCASE,
    kcsl INTEGER NOT NULL DEFAULT 0,
    cbj INTEGER NOT NULL DEFAULT 0,
    zjjj INTEGER NOT NULL DEFAULT 0,
    zjjhrq TEXT DEFAULT '',
    tmselect INTEGER NOT NULL DEFAULT 0
))"),
            // Units of measure.
            QStringLiteral(R"(CREATE TABLE jldw (
    id INTEGER PRIMARY KEY,
    dwmc TEXT NOT NULL COLLATE NOCASE
))"),
            // Suppliers.
            QStringLiteral(R"(CREATE TABLE ghsxx (
    id INTEGER PRIMARY KEY,
    ghsmc TEXT NOT NULL COLLATE NOCASE,
    pyjm TEXT COLLATE NOCASE,
    lxr TEXT COLLATE NOCASE,
    dh TEXT COLLATE NOCASE,
    cz TEXT COLLATE NOCASE,
    yhzh TEXT COLLATE NOCASE,
    lxdz TEXT COLLATE NOCASE
))"),
            // Purchase receipt headers.
            QStringLiteral(R"(CREATE TABLE rkd (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    rkid TEXT NOT NULL COLLATE NOCASE,
    ghs TEXT DEFAULT '' COLLATE NOCASE,
    rkrq TEXT,
    fkfs TEXT COLLATE NOCASE,
    bz TEXT DEFAULT '' COLLATE NOCASE,
    czy TEXT COLLATE NOCASE,
    yfje INTEGER NOT NULL DEFAULT 0,
    yf INTEGER NOT NULL DEFAULT 0,
    wfje INTEGER NOT NULL DEFAULT 0
))"),
            // Purchase receipt lines; a line still being entered has rkid_bak set
            // and rkrq, czy and ghs empty.
            QStringLiteral(R"(CREATE TABLE rkinfo (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    rkid TEXT COLLATE NOCASE,
    rkid_bak TEXT COLLATE NOCASE,
    rkrq TEXT DEFAULT '',
    czy TEXT DEFAULT '' COLLATE NOCASE,
    ghs TEXT DEFAULT '' COLLATE NOCASE,
    spid TEXT COLLATE NOCASE,
    spmc TEXT COLLATE NOCASE,
    sptm TEXT DEFAULT '' COLLATE NOCASE,
    spgg TEXT DEFAULT '' COLLATE NOCASE,
    dw TEXT DEFAULT '' COLLATE NOCASE,
    jhj INTEGER NOT NULL DEFAULT 0,
    zk INTEGER NOT NULL DEFAULT 10000,
    zhdj INTEGER NOT NULL DEFAULT 0,
    sl INTEGER NOT NULL DEFAULT 0,
    zje INTEGER NOT NULL DEFAULT 0
))"),
            // Purchase return headers.
            QStringLiteral(R"(CREATE TABLE thd (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    thid TEXT NOT NULL COLLATE NOCASE,
    ghs TEXT DEFAULT '' COLLATE NOCASE,
    thrq TEXT,
    tkfs TEXT COLLATE NOCASE,
    bz TEXT DEFAULT '' COLLATE NOCASE,
    czy TEXT COLLATE NOCASE,
    ytje INTEGER NOT NULL DEFAULT 0,
    yt INTEGER NOT NULL DEFAULT 0,
    wtje INTEGER NOT NULL DEFAULT 0
))"),
            // Purchase return lines, pending ones marked by thid_bak.
            QStringLiteral(R"(CREATE TABLE thinfo (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    thid TEXT COLLATE NOCASE,
    thid_bak TEXT COLLATE NOCASE,
    thrq TEXT DEFAULT '',
    czy TEXT DEFAULT '' COLLATE NOCASE,
    ghs TEXT DEFAULT '' COLLATE NOCASE,
    spid TEXT COLLATE NOCASE,
    spmc TEXT COLLATE NOCASE,
    sptm TEXT DEFAULT '' COLLATE NOCASE,
    spgg TEXT DEFAULT '' COLLATE NOCASE,
    dw TEXT DEFAULT '' COLLATE NOCASE,
    dj INTEGER NOT NULL DEFAULT 0,
    zk INTEGER NOT NULL DEFAULT 10000,
    zhdj INTEGER NOT NULL DEFAULT 0,
    sl INTEGER NOT NULL DEFAULT 0,
    zje INTEGER NOT NULL DEFAULT 0
))"),
            // Second stock count, one row per goods item ever received.
            QStringLiteral(R"(CREATE TABLE sprkinfo (
    id INTEGER PRIMARY KEY,
    spid TEXT NOT NULL COLLATE NOCASE,
    spmc TEXT COLLATE NOCASE,
    spgg TEXT DEFAULT '' COLLATE NOCASE,
    sptm TEXT DEFAULT '' COLLATE NOCASE,
    dw TEXT DEFAULT '' COLLATE NOCASE,
    rksl INTEGER NOT NULL DEFAULT 0,
    xfsl INTEGER NOT NULL DEFAULT 0
))"),
            // Purchase goods ledger: sl and zje are negative on return rows.
            QStringLiteral(R"(CREATE TABLE spzhd (
    id INTEGER PRIMARY KEY,
    bj TEXT COLLATE NOCASE,
    djh TEXT COLLATE NOCASE,
    djlx TEXT COLLATE NOCASE,
    kdrq TEXT,
    ghs TEXT DEFAULT '' COLLATE NOCASE,
    spid TEXT COLLATE NOCASE,
    spmc TEXT COLLATE NOCASE,
    sptm TEXT DEFAULT '' COLLATE NOCASE,
    spgg TEXT DEFAULT '' COLLATE NOCASE,
    dw TEXT DEFAULT '' COLLATE NOCASE,
    dj INTEGER NOT NULL DEFAULT 0,
    zk INTEGER NOT NULL DEFAULT 10000,
    zhdj INTEGER NOT NULL DEFAULT 0,
    sl INTEGER NOT NULL DEFAULT 0,
    zje INTEGER NOT NULL DEFAULT 0,
    czy TEXT COLLATE NOCASE
))"),
            // Running account of a supplier; a new row writes only the side of the
            // document that creates it, the other side must start at 0.
            QStringLiteral(R"(CREATE TABLE ghsyfyt (
    id INTEGER PRIMARY KEY,
    ghs TEXT COLLATE NOCASE,
    lxr TEXT COLLATE NOCASE,
    dh TEXT COLLATE NOCASE,
    yhzh TEXT COLLATE NOCASE,
    yfje INTEGER NOT NULL DEFAULT 0,
    yf INTEGER NOT NULL DEFAULT 0,
    wfje INTEGER NOT NULL DEFAULT 0,
    ytje INTEGER NOT NULL DEFAULT 0,
    yt INTEGER NOT NULL DEFAULT 0,
    wtje INTEGER NOT NULL DEFAULT 0
))"),
            // Payments to suppliers.
            QStringLiteral(R"(CREATE TABLE ghsyfkinfo (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    fkid TEXT NOT NULL COLLATE NOCASE,
    fkrq TEXT,
    ghs TEXT DEFAULT '' COLLATE NOCASE,
    fkje INTEGER NOT NULL DEFAULT 0,
    czy TEXT COLLATE NOCASE,
    bz TEXT DEFAULT '' COLLATE NOCASE,
    rkid TEXT COLLATE NOCASE
))"),
            // Refunds received from suppliers.
            QStringLiteral(R"(CREATE TABLE ghsytkinfo (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    tkid TEXT NOT NULL COLLATE NOCASE,
    tkrq TEXT,
    ghs TEXT DEFAULT '' COLLATE NOCASE,
    tkje INTEGER NOT NULL DEFAULT 0,
    czy TEXT COLLATE NOCASE,
    bz TEXT DEFAULT '' COLLATE NOCASE,
    djid TEXT COLLATE NOCASE
))"),
            // Goods category tree; the program gives a new category the largest id + 1.
            QStringLiteral(R"(CREATE TABLE splb (
    id INTEGER PRIMARY KEY,
    pid INTEGER NOT NULL DEFAULT -1,
    lb_name TEXT NOT NULL COLLATE NOCASE,
    pyjm TEXT COLLATE NOCASE
))"),
            // Goods size/model names (规格).
            QStringLiteral(R"(CREATE TABLE ggdw (
    id INTEGER PRIMARY KEY,
    ggmc TEXT NOT NULL COLLATE NOCASE
))"),
        };
        // The indexes take over NOCASE from their columns, so "ab1" and "AB1" cannot both be a
        // goods code. Some unique keys do more than bar duplicates: addToSupplierAccount needs the
        // one on ghsyfyt.ghs as its conflict target, and the one on sprkinfo.spid makes sure that
        // a return lowers a single stock row. The indexes on rkid_bak and thid_bak serve the
        // pending-line statements, which search by key. All of them can be created only after the
        // tables.
        p.mainIndexes = {
            // Unique keys.
            QStringLiteral("CREATE UNIQUE INDEX uq_kcxx_bh ON kcxx (bh)"),
            QStringLiteral("CREATE UNIQUE INDEX uq_jldw_dwmc ON jldw (dwmc)"),
            QStringLiteral("CREATE UNIQUE INDEX uq_ghsxx_ghsmc ON ghsxx (ghsmc)"),
            QStringLiteral("CREATE UNIQUE INDEX uq_rkd_rkid ON rkd (rkid)"),
            QStringLiteral("CREATE UNIQUE INDEX uq_thd_thid ON thd (thid)"),
            QStringLiteral("CREATE UNIQUE INDEX uq_sprkinfo_spid ON sprkinfo (spid)"),
            QStringLiteral("CREATE UNIQUE INDEX uq_ghsyfyt_ghs ON ghsyfyt (ghs)"),
            QStringLiteral("CREATE UNIQUE INDEX uq_ghsyfkinfo_fkid ON ghsyfkinfo (fkid)"),
            QStringLiteral("CREATE UNIQUE INDEX uq_ghsytkinfo_tkid ON ghsytkinfo (tkid)"),
            QStringLiteral("CREATE UNIQUE INDEX uq_splb_lb_name ON splb (lb_name)"),
            QStringLiteral("CREATE UNIQUE INDEX uq_ggdw_ggmc ON ggdw (ggmc)"),

            // Look-ups, joins and period filters.
            QStringLiteral("CREATE INDEX ix_kcxx_pyjm ON kcxx (pyjm)"),
            QStringLiteral("CREATE INDEX ix_kcxx_spmc ON kcxx (spmc)"),
            QStringLiteral("CREATE INDEX ix_kcxx_sptm ON kcxx (sptm)"),
            QStringLiteral("CREATE INDEX ix_kcxx_lbid ON kcxx (lbid)"),
            QStringLiteral("CREATE INDEX ix_ghsxx_pyjm ON ghsxx (pyjm)"),
            QStringLiteral("CREATE INDEX ix_rkd_rkrq ON rkd (rkrq)"),
            QStringLiteral("CREATE INDEX ix_rkd_ghs ON rkd (ghs)"),
            QStringLiteral("CREATE INDEX ix_rkinfo_rkid ON rkinfo (rkid)"),
            QStringLiteral("CREATE INDEX ix_rkinfo_rkid_bak ON rkinfo (rkid_bak)"),
            QStringLiteral("CREATE INDEX ix_rkinfo_spid ON rkinfo (spid)"),
            QStringLiteral("CREATE INDEX ix_rkinfo_ghs ON rkinfo (ghs)"),
            QStringLiteral("CREATE INDEX ix_thd_thrq ON thd (thrq)"),
            QStringLiteral("CREATE INDEX ix_thd_ghs ON thd (ghs)"),
            QStringLiteral("CREATE INDEX ix_thinfo_thid ON thinfo (thid)"),
            QStringLiteral("CREATE INDEX ix_thinfo_thid_bak ON thinfo (thid_bak)"),
            QStringLiteral("CREATE INDEX ix_thinfo_spid ON thinfo (spid)"),
            QStringLiteral("CREATE INDEX ix_thinfo_ghs ON thinfo (ghs)"),
            QStringLiteral("CREATE INDEX ix_spzhd_djh ON spzhd (djh)"),
            QStringLiteral("CREATE INDEX ix_spzhd_spid ON spzhd (spid)"),
            QStringLiteral("CREATE INDEX ix_spzhd_ghs ON spzhd (ghs)"),
            QStringLiteral("CREATE INDEX ix_spzhd_kdrq ON spzhd (kdrq)"),
            supplySummaryIndex(),
            QStringLiteral("CREATE INDEX ix_ghsyfkinfo_rkid ON ghsyfkinfo (rkid)"),
            QStringLiteral("CREATE INDEX ix_ghsyfkinfo_ghs ON ghsyfkinfo (ghs)"),
            QStringLiteral("CREATE INDEX ix_ghsytkinfo_djid ON ghsytkinfo (djid)"),
            QStringLiteral("CREATE INDEX ix_ghsytkinfo_ghs ON ghsytkinfo (ghs)"),
            QStringLiteral("CREATE INDEX ix_splb_pid ON splb (pid)"),
            QStringLiteral("CREATE INDEX ix_splb_pyjm ON splb (pyjm)"),
        };
        // The root of the category tree: pid -1 means no parent. As it holds id 1, the first
        // category added by the largest id + 1 gets 2. It is not the same as lbid -1 in kcxx,
        // which stands for no category.
        p.mainSeeds = {
            QStringLiteral("INSERT INTO splb (id, pid, lb_name, pyjm) VALUES (1, -1, '所有类别', 'SYLB')"),
        };
        // Kept apart from the main tables, unlike the pending lines in rkinfo and thinfo, which
        // have to live there because a save turns those very rows into saved lines.
        p.pendingTableNames = {QStringLiteral("templssp")};
        // Columns without a default stay NULL when a picker leaves them out; zk in particular does
        // not become 10000 as it does in rkinfo, so a reader must allow for NULL. The index comes
        // second because it needs the table.
        p.pendingStatements = {
            // Lines picked in the goods and gift pickers; no workstation mark, the
            // table is always emptied whole. The gift picker leaves spgg, dw, zk
            // and zhdj empty.
            QStringLiteral(R"(CREATE TABLE templssp (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    spid TEXT COLLATE NOCASE,
    spmc TEXT COLLATE NOCASE,
    sptm TEXT COLLATE NOCASE,
    spgg TEXT COLLATE NOCASE,
    dw TEXT COLLATE NOCASE,
    jhj INTEGER NOT NULL DEFAULT 0,
    sl INTEGER NOT NULL DEFAULT 0,
    zk INTEGER,
    zhdj INTEGER,
    zje INTEGER NOT NULL DEFAULT 0
))"),
            QStringLiteral("CREATE INDEX ix_templssp_spid ON templssp (spid)"),
        };
        return p;
    }();
    return part;
}

} // namespace zv::goods
