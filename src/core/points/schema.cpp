#include "core/points/schema.h"

namespace zv::points
{

const schema::Part &schemaPart()
{
    static const schema::Part part = [] {
        schema::Part p;
        p.owner = QStringLiteral("points");
        p.mainTableNames = {QStringLiteral("czjcset"),  QStringLiteral("jfmoney"), QStringLiteral("jfcs"),
                            QStringLiteral("chongzhi"), QStringLiteral("dhsp"),    QStringLiteral("jifen")};
        p.mainTables = {
            // Offers: yhzl_type 0 deposit bonus (yhl credit per yuan paid),
            // 1 spend to cash (ljxf spent earns yhje_cs), 2 count package (ljxf buys
            // yhje_cs uses).
            QStringLiteral(R"(CREATE TABLE czjcset (
    id INTEGER PRIMARY KEY,
    yhmc TEXT NOT NULL COLLATE NOCASE,
    yhzl TEXT COLLATE NOCASE,
    yhzl_type INTEGER NOT NULL DEFAULT 0,
    yhsm TEXT COLLATE NOCASE,
    yhl INTEGER NOT NULL DEFAULT 0,
    ljxf INTEGER NOT NULL DEFAULT 0,
    yhje_cs INTEGER NOT NULL DEFAULT 0
))"),
            // Amount-per-point standards (money).
            QStringLiteral(R"(CREATE TABLE jfmoney (
    id INTEGER PRIMARY KEY,
    jfmoney INTEGER NOT NULL,
    isselect INTEGER NOT NULL DEFAULT 0
))"),
            // Points-per-use standards (whole points).
            QStringLiteral(R"(CREATE TABLE jfcs (
    id INTEGER PRIMARY KEY,
    jfcs INTEGER NOT NULL,
    isselect INTEGER NOT NULL DEFAULT 0
))"),
            // Recharges and both sides of stored-value transfers; yhje stays NULL
            // for count packages and transfers.
            QStringLiteral(R"(CREATE TABLE chongzhi (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    czid TEXT,
    hykh TEXT COLLATE NOCASE,
    czje INTEGER NOT NULL DEFAULT 0,
    yhje INTEGER,
    sjczje INTEGER NOT NULL DEFAULT 0,
    czy TEXT COLLATE NOCASE,
    bz TEXT DEFAULT '' COLLATE NOCASE
))"),
            // Gift goods.
            QStringLiteral(R"(CREATE TABLE dhsp (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    spid TEXT NOT NULL COLLATE NOCASE,
    spmc TEXT COLLATE NOCASE,
    pyjm TEXT COLLATE NOCASE,
    sptm TEXT DEFAULT '' COLLATE NOCASE,
    kcsl INTEGER NOT NULL DEFAULT 0,
    dhjf INTEGER NOT NULL DEFAULT 0,
    bz TEXT DEFAULT '' COLLATE NOCASE
))"),
            // Redemption lines; jfid and czy stay empty while the line is pending.
            QStringLiteral(R"(CREATE TABLE jifen (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    jfid TEXT DEFAULT '',
    hykh TEXT COLLATE NOCASE,
    spid TEXT COLLATE NOCASE,
    spmc TEXT COLLATE NOCASE,
    sptm TEXT DEFAULT '' COLLATE NOCASE,
    jf INTEGER NOT NULL DEFAULT 0,
    sl INTEGER NOT NULL DEFAULT 0,
    zjf INTEGER NOT NULL DEFAULT 0,
    czy TEXT DEFAULT '' COLLATE NOCASE,
    jfid_bak TEXT COLLATE NOCASE
))"),
        };
        p.mainIndexes = {
            // Unique keys.
            QStringLiteral("CREATE UNIQUE INDEX uq_czjcset_yhmc ON czjcset (yhmc)"),
            QStringLiteral("CREATE UNIQUE INDEX uq_jfmoney_jfmoney ON jfmoney (jfmoney)"),
            QStringLiteral("CREATE UNIQUE INDEX uq_jfcs_jfcs ON jfcs (jfcs)"),
            QStringLiteral("CREATE UNIQUE INDEX uq_dhsp_spid ON dhsp (spid)"),

            // Look-ups, joins and period filters.
            QStringLiteral("CREATE INDEX ix_chongzhi_hykh ON chongzhi (hykh)"),
            QStringLiteral("CREATE INDEX ix_dhsp_pyjm ON dhsp (pyjm)"),
            QStringLiteral("CREATE INDEX ix_dhsp_sptm ON dhsp (sptm)"),
            QStringLiteral("CREATE INDEX ix_jifen_jfid ON jifen (jfid)"),
            QStringLiteral("CREATE INDEX ix_jifen_hykh ON jifen (hykh)"),
            QStringLiteral("CREATE INDEX ix_jifen_jfid_bak ON jifen (jfid_bak)"),
            QStringLiteral("CREATE INDEX ix_jifen_spid ON jifen (spid)"),
        };
        p.mainSeeds = {
            // "No offer": a deposit offer that credits exactly what is paid.
            QStringLiteral(R"(INSERT INTO czjcset (yhmc, yhzl, yhzl_type, yhsm, yhl, ljxf, yhje_cs)
VALUES ('不优惠', '存款优惠', 0, '缴费100元，实际存放卡中100元', 10000, 0, 0))"),

            // Default standards: one point per yuan, one point per count-card use.
            QStringLiteral("INSERT INTO jfmoney (jfmoney, isselect) VALUES (10000, 1)"),
            QStringLiteral("INSERT INTO jfcs (jfcs, isselect) VALUES (1, 1)"),
        };
        return p;
    }();
    return part;
}

} // namespace zv::points
