/*
 * Describes the tables and indexes of the counter: xfxx and xfsp for saved bills, tempxfsp for
 * lines still being entered. The statements are only gathered into a schema::Part, with the
 * pending table apart from the main ones; nothing is run here. Amounts and discounts are whole
 * numbers at four decimals, so the zk default of 10000 is a discount of 1.
 */
#include "core/counter/schema.h"

namespace zv::counter
{

const schema::Part &schemaPart()
{
    // Built on the first call and shared by reference afterwards.
    static const schema::Part part = [] {
        schema::Part p;
        p.owner = QStringLiteral("counter");
        // The names and the statements are separate lists that nothing here ties together, so a
        // new table has to be entered in both.
        p.mainTableNames = {QStringLiteral("xfxx"), QStringLiteral("xfsp")};
        p.mainTables = {
            // Bills of sales, member returns and count-card uses. The amounts a
            // bill does not concern stay NULL.
            QStringLiteral(R"(CREATE TABLE xfxx (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    xfid TEXT NOT NULL COLLATE NOCASE,
    hykh TEXT COLLATE NOCASE,
    xfje INTEGER,
    ysje INTEGER,
    sdjf INTEGER,
    xfrq TEXT,
    czy TEXT COLLATE NOCASE,
    bz TEXT DEFAULT '' COLLATE NOCASE,
    jf_bl TEXT COLLATE NOCASE,
    xj INTEGER,
    czk INTEGER
))"),
            // Bill lines; negative sl, hjje and sdjf on a return.
            QStringLiteral(R"(CREATE TABLE xfsp (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    xfid TEXT COLLATE NOCASE,
    xfrq TEXT,
    hykh TEXT COLLATE NOCASE,
    spid TEXT COLLATE NOCASE,
    spmc TEXT COLLATE NOCASE,
    lbid INTEGER NOT NULL DEFAULT -1,
    dj INTEGER NOT NULL DEFAULT 0,
    sl INTEGER NOT NULL DEFAULT 0,
    zk INTEGER NOT NULL DEFAULT 10000,
    zhdj INTEGER NOT NULL DEFAULT 0,
    hjje INTEGER NOT NULL DEFAULT 0,
    mxbz TEXT DEFAULT '' COLLATE NOCASE,
    sdjf INTEGER NOT NULL DEFAULT 0,
    xfid_bak TEXT COLLATE NOCASE
))"),
        };
        // The indexes take over each column's NOCASE, so two bill numbers that differ only in
        // letter case collide in uq_xfxx_xfid.
        p.mainIndexes = {
            // Unique keys.
            QStringLiteral("CREATE UNIQUE INDEX uq_xfxx_xfid ON xfxx (xfid)"),

            // Look-ups, joins and period filters.
            QStringLiteral("CREATE INDEX ix_xfxx_hykh ON xfxx (hykh)"),
            QStringLiteral("CREATE INDEX ix_xfsp_xfid ON xfsp (xfid)"),
            QStringLiteral("CREATE INDEX ix_xfsp_hykh ON xfsp (hykh)"),
            QStringLiteral("CREATE INDEX ix_xfsp_spid ON xfsp (spid)"),
            QStringLiteral("CREATE INDEX ix_xfsp_xfrq ON xfsp (xfrq)"),
            QStringLiteral("CREATE INDEX ix_xfsp_lbid ON xfsp (lbid)"),
        };
        p.pendingTableNames = {QStringLiteral("tempxfsp")};
        // AUTOINCREMENT never gives an id twice, so ordering by id is the entry order and the id
        // of a deleted line cannot hit a later one. The index on xfid_bak serves the lines of one
        // bill, the one on spid the sum of pending units over all bills.
        p.pendingStatements = {
            // Pending lines of a sale or member return, keyed by bill number +
            // computer name in xfid_bak.
            QStringLiteral(R"(CREATE TABLE tempxfsp (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    spid TEXT COLLATE NOCASE,
    spmc TEXT COLLATE NOCASE,
    dj INTEGER NOT NULL DEFAULT 0,
    sl INTEGER NOT NULL DEFAULT 0,
    zk INTEGER NOT NULL DEFAULT 10000,
    zhdj INTEGER NOT NULL DEFAULT 0,
    hjje INTEGER NOT NULL DEFAULT 0,
    sdjf INTEGER NOT NULL DEFAULT 0,
    mxbz TEXT DEFAULT '' COLLATE NOCASE,
    xfid_bak TEXT COLLATE NOCASE
))"),
            QStringLiteral("CREATE INDEX ix_tempxfsp_xfid_bak ON tempxfsp (xfid_bak)"),
            QStringLiteral("CREATE INDEX ix_tempxfsp_spid ON tempxfsp (spid)"),
        };
        return p;
    }();
    return part;
}

} // namespace zv::counter
