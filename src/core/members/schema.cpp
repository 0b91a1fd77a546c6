/*
 * Describes the database part that holds members, cards, levels, groups and reminders, as SQL text
 * and table names. Nothing here runs a statement: schemaPart() fills one schema::Part with tables,
 * indexes and first rows, and its caller reads them from there. ExpiryIndexStatements() stands
 * apart so that the same wording serves both the part's index list and a caller that needs this
 * index alone. The seeds rely on the tables, and on each other's texts, since no foreign key ties
 * a member to its level.
 */
#include "core/members/schema.h"

namespace zv::members
{

// The statement has no "if not exists", so running it on a database that already has the index
// fails. Cards without an expiry date hold '' in dqrq, which sorts before every dated text: a
// range with only an upper bound takes them too.
QStringList ExpiryIndexStatements()
{
    return {QStringLiteral("CREATE INDEX ix_hyxx_dqrq ON hyxx (dqrq)")};
}

// The part is built on the first call and the same object is returned from then on, so callers may
// keep the reference.
const schema::Part &schemaPart()
{
    static const schema::Part part = [] {
        schema::Part p;
        p.owner = QStringLiteral("members");
        // Same tables in the same order as the statements below. The two lists are separate, so a
        // new table has to be entered in both.
        p.mainTableNames = {QStringLiteral("hyxx"), QStringLiteral("hyjfinfo"), QStringLiteral("hyjb"),
                            QStringLiteral("hyfz"), QStringLiteral("sjtx")};
        // NOCASE makes comparisons and indexes on a column ignore the case of the letters A to Z,
        // so cards 'a01' and 'A01' are one card. Columns without it, such as hypass, jfid, txsj
        // and the dates, compare exactly. AUTOINCREMENT keeps the key of a deleted row from being
        // given out again; hyfz does without it because its ids come from the program.
        p.mainTables = {
            QStringLiteral(R"(CREATE TABLE hyxx (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    hykh TEXT NOT NULL COLLATE NOCASE,
    hyxm TEXT COLLATE NOCASE,
    pyjm TEXT COLLATE NOCASE,
    hyxb TEXT DEFAULT '' COLLATE NOCASE,
    hyzt TEXT COLLATE NOCASE,
    hyklx TEXT COLLATE NOCASE,
    hykjb TEXT COLLATE NOCASE,
    hyfz TEXT DEFAULT '' COLLATE NOCASE,
    czjcyhms TEXT DEFAULT '' COLLATE NOCASE,
    hyjf INTEGER NOT NULL DEFAULT 0,
    knye_cs INTEGER NOT NULL DEFAULT 0,
    ljxf INTEGER NOT NULL DEFAULT 0,
    xfcs INTEGER NOT NULL DEFAULT 0,
    ljxftoxj INTEGER NOT NULL DEFAULT 0,
    ljczje INTEGER NOT NULL DEFAULT 0,
    czcs INTEGER NOT NULL DEFAULT 0,
    bkrq TEXT DEFAULT '',
    dqrq TEXT DEFAULT '',
    hypass TEXT DEFAULT '',
    zdsj INTEGER NOT NULL DEFAULT 0,
    mobile TEXT DEFAULT '' COLLATE NOCASE,
    phone TEXT DEFAULT '' COLLATE NOCASE,
    hyzjmc TEXT DEFAULT '' COLLATE NOCASE,
    zjhm TEXT DEFAULT '' COLLATE NOCASE,
    birthday TEXT DEFAULT '',
    dwzy TEXT DEFAULT '' COLLATE NOCASE,
    dzyx TEXT DEFAULT '' COLLATE NOCASE,
    lxdz TEXT DEFAULT '' COLLATE NOCASE,
    qtxx TEXT DEFAULT '' COLLATE NOCASE,
    bz TEXT DEFAULT '' COLLATE NOCASE,
    zdy1 TEXT DEFAULT '' COLLATE NOCASE,
    zdy2 TEXT DEFAULT '' COLLATE NOCASE,
    zdy3 TEXT DEFAULT '' COLLATE NOCASE,
    zdy4 TEXT DEFAULT '' COLLATE NOCASE,
    zdy5 TEXT DEFAULT '' COLLATE NOCASE,
    zdy6 TEXT DEFAULT '' COLLATE NOCASE
))"),
            // Points history.
            QStringLiteral(R"(CREATE TABLE hyjfinfo (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    jfid TEXT,
    jflx TEXT COLLATE NOCASE,
    jf INTEGER NOT NULL DEFAULT 0,
    hykh TEXT COLLATE NOCASE,
    czy TEXT COLLATE NOCASE,
    remark TEXT COLLATE NOCASE
))"),
            // Card levels; zk 10000 is a factor of 1, that is no discount.
            QStringLiteral(R"(CREATE TABLE hyjb (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    hyjb TEXT NOT NULL COLLATE NOCASE,
    zk INTEGER NOT NULL DEFAULT 10000,
    sjjf1 INTEGER NOT NULL DEFAULT 0,
    sjjf2 INTEGER NOT NULL DEFAULT 0
))"),
            // Member group tree; the program gives a new group the largest id + 1.
            QStringLiteral(R"(CREATE TABLE hyfz (
    id INTEGER PRIMARY KEY,
    fz_name TEXT NOT NULL COLLATE NOCASE,
    pyjm TEXT COLLATE NOCASE,
    pid INTEGER NOT NULL DEFAULT -1
))"),
            // Event reminders.
            QStringLiteral(R"(CREATE TABLE sjtx (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    hykh TEXT COLLATE NOCASE,
    txlx INTEGER NOT NULL DEFAULT 0,
    txfs INTEGER NOT NULL DEFAULT 0,
    txfsmc TEXT COLLATE NOCASE,
    txsj TEXT,
    txsjmc TEXT COLLATE NOCASE,
    txnr TEXT COLLATE NOCASE,
    txzt INTEGER NOT NULL DEFAULT 0,
    ztmc TEXT COLLATE NOCASE,
    lxjg TEXT COLLATE NOCASE,
    birthday_ts INTEGER DEFAULT 0
))"),
        };
        // Each index takes over its column's collation, so the unique ones also refuse a text that
        // differs only in letter case.
        p.mainIndexes = {
            // Unique keys.
            QStringLiteral("CREATE UNIQUE INDEX uq_hyxx_hykh ON hyxx (hykh)"),
            QStringLiteral("CREATE UNIQUE INDEX uq_hyjb_hyjb ON hyjb (hyjb)"),
            QStringLiteral("CREATE UNIQUE INDEX uq_hyfz_fz_name ON hyfz (fz_name)"),

            // Look-ups, joins and period filters.
            QStringLiteral("CREATE INDEX ix_hyxx_pyjm ON hyxx (pyjm)"),
            QStringLiteral("CREATE INDEX ix_hyxx_hyxm ON hyxx (hyxm)"),
            QStringLiteral("CREATE INDEX ix_hyxx_hykjb ON hyxx (hykjb)"),
            QStringLiteral("CREATE INDEX ix_hyxx_hyfz ON hyxx (hyfz)"),
            QStringLiteral("CREATE INDEX ix_hyxx_czjcyhms ON hyxx (czjcyhms)"),
            QStringLiteral("CREATE INDEX ix_hyjfinfo_hykh ON hyjfinfo (hykh)"),
            QStringLiteral("CREATE INDEX ix_hyjfinfo_jfid ON hyjfinfo (jfid)"),
            QStringLiteral("CREATE INDEX ix_hyfz_pid ON hyfz (pid)"),
            QStringLiteral("CREATE INDEX ix_hyfz_pyjm ON hyfz (pyjm)"),
            QStringLiteral("CREATE INDEX ix_sjtx_hykh ON sjtx (hykh)"),
        };
        // Has to follow the assignment above, which replaces the whole list.
        p.mainIndexes += ExpiryIndexStatements();
        // The walk-in member's hykjb repeats the hyjb text of the level row, and that text is
        // their only link: renaming one means renaming the other. Columns the member row leaves
        // out, such as mobile and birthday, take their default ''. The root group has id 1 and pid
        // -1, no group's id, so the first group added gets id 2. A second run on the same database
        // would break the unique indexes.
        p.mainSeeds = {
            // The walk-in level: no discount, and an empty points range so that no
            // automatic upgrade ever lands on it.
            QStringLiteral("INSERT INTO hyjb (hyjb, zk, sjjf1, sjjf2) VALUES ('无卡客户', 10000, 0, 0)"),

            // The walk-in member: a usable discount card that never expires.
            QStringLiteral(R"(INSERT INTO hyxx (hykh, hyxm, pyjm, hyxb, hyzt, hyklx, hykjb, hyfz, czjcyhms,
    hyjf, knye_cs, ljxf, xfcs, ljxftoxj, ljczje, czcs, bkrq, dqrq, hypass, zdsj)
VALUES ('0000', '无卡客户', 'WKKH', '', '可用', '折扣卡', '无卡客户', '', '',
    0, 0, 0, 0, 0, 0, 0, '', '', '', 0))"),

            QStringLiteral("INSERT INTO hyfz (id, fz_name, pyjm, pid) VALUES (1, '会员分组', 'HYFZ', -1)"),
        };
        return p;
    }();
    return part;
}

} // namespace zv::members
