#include "core/reports/schema.h"

#include "core/reports/purchasesums.h"
#include "core/reports/statistics.h"
#include "core/reports/summaries.h"

namespace zv::reports
{

const schema::Part &schemaPart()
{
    static const schema::Part part = [] {
        schema::Part p;
        p.owner = QStringLiteral("reports");
        p.mainTableNames = {QStringLiteral("szlx"), QStringLiteral("szjl")};
        p.mainTables = {
            // Income and expense items.
            QStringLiteral(R"(CREATE TABLE szlx (
    id INTEGER PRIMARY KEY,
    szxm TEXT NOT NULL COLLATE NOCASE,
    lx TEXT COLLATE NOCASE
))"),
            // Income and expense journal; the amount of the other kind stays NULL.
            QStringLiteral(R"(CREATE TABLE szjl (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    szid TEXT,
    szxm TEXT COLLATE NOCASE,
    szlx TEXT COLLATE NOCASE,
    srje INTEGER,
    zcje INTEGER,
    czy TEXT COLLATE NOCASE,
    bz TEXT DEFAULT '' COLLATE NOCASE
))"),
        };
        p.mainIndexes = {
            // Unique keys.
            QStringLiteral("CREATE UNIQUE INDEX uq_szlx_szxm ON szlx (szxm)"),

            // Look-ups, joins and period filters.
            QStringLiteral("CREATE INDEX ix_szjl_szid ON szjl (szid)"),
            QStringLiteral("CREATE INDEX ix_szjl_szxm ON szjl (szxm)"),
            QStringLiteral("CREATE INDEX ix_szjl_czy_szid ON szjl (czy, szid)"),
        };
        // Sums per key kept beside the bills, redemptions and recharges for the all-time lists.
        p.mainTableNames += summaryTableNames();
        p.mainTables += summaryTableStatements();
        p.mainIndexes += summaryIndexStatements();
        p.mainTriggers = summaryTriggerStatements();
        // A period's figures read from indexes; net purchases kept per goods item.
        p.mainIndexes += StatisticsIndexStatements();
        p.mainTableNames += PurchaseSumsTable();
        p.mainTables += PurchaseSumsTableStatements();
        p.mainIndexes += PurchaseSumsIndexStatements();
        p.mainTriggers += PurchaseSumsTriggerStatements();
        p.mainSeeds = {
            QStringLiteral("INSERT INTO szlx (szxm, lx) VALUES ('会员卡工本费', '收入')"),
        };
        return p;
    }();
    return part;
}

} // namespace zv::reports
