#include "app/schema_tables.h"

#include "util/permissions.h"

// Column conventions of every table below:
// - money, points and balances (knye_cs included) are INTEGER ten-thousandths
//   (1 yuan = 10000); quantities, counts, points per count-card use
//   (jfcs.jfcs) and gift points per unit (dhsp.dhjf) are plain whole INTEGERs;
// - Boolean switches are INTEGER 0/1;
// - dates are TEXT "yyyy-MM-dd", moments TEXT "yyyy-MM-dd HH:mm:ss", so that
//   ranges compare as text; they keep the binary collation;
// - other texts (keys, names, numbers, remarks) compare without regard to
//   case, except the two passwords, which must match exactly;
// - a column that later statements add to ("yf=yf+...") is NOT NULL DEFAULT 0;
//   a money column that a document leaves unwritten on purpose (the payment
//   columns of a bill, the income or expense amount of a journal entry) has no
//   default and stays NULL, and every sum treats it as 0.

namespace zv::schema {
namespace {

QString operatorTable()
{
    QString sql = QStringLiteral(
        "CREATE TABLE operator (\n"
        "    id INTEGER PRIMARY KEY,\n"
        "    czy TEXT NOT NULL COLLATE NOCASE,\n"
        "    pass TEXT NOT NULL DEFAULT ''");
    // A new operator gets no right until the administrator grants it.
    for (const QString &column : permissionColumns())
        sql += QStringLiteral(",\n    %1 INTEGER NOT NULL DEFAULT 0").arg(column);
    sql += QStringLiteral("\n)");
    return sql;
}

QString administratorRow()
{
    const QStringList &columns = permissionColumns();
    QStringList ones;
    for (qsizetype i = 0; i < columns.size(); ++i)
        ones << QStringLiteral("1");
    return QStringLiteral("INSERT INTO operator (czy, pass, %1) VALUES ('系统管理员', '', %2)")
        .arg(columns.join(QStringLiteral(", ")), ones.join(QStringLiteral(", ")));
}

} // namespace

const QStringList &mainTableStatements()
{
    static const QStringList statements = {
        // ---- application frame ----
        operatorTable(),

        // The one settings row.
        QStringLiteral(R"(CREATE TABLE baseset (
    id INTEGER PRIMARY KEY,
    softname TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    gs_name TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    gs_fr TEXT DEFAULT '' COLLATE NOCASE,
    gs_dh TEXT DEFAULT '' COLLATE NOCASE,
    gs_dz TEXT DEFAULT '' COLLATE NOCASE,
    dk INTEGER NOT NULL DEFAULT 0,
    btl INTEGER NOT NULL DEFAULT 9600,
    kzf TEXT DEFAULT '',
    printtype INTEGER NOT NULL DEFAULT 0,
    isprintxiaopiao INTEGER NOT NULL DEFAULT 0,
    ismoneybox INTEGER NOT NULL DEFAULT 0,
    printtitle TEXT DEFAULT '' COLLATE NOCASE,
    printend1 TEXT DEFAULT '' COLLATE NOCASE,
    printend2 TEXT DEFAULT '' COLLATE NOCASE,
    spid_length INTEGER NOT NULL DEFAULT 4,
    hyid_length INTEGER NOT NULL DEFAULT 6,
    hyxf_money_select INTEGER NOT NULL DEFAULT 0,
    DownZdsj INTEGER NOT NULL DEFAULT 0,
    mrsjtx_alert INTEGER NOT NULL DEFAULT 0,
    rz_alert INTEGER NOT NULL DEFAULT 0,
    rz_alert_num INTEGER NOT NULL DEFAULT 0,
    hyyetx_hyye INTEGER NOT NULL DEFAULT 0,
    BackPath TEXT DEFAULT '',
    LastBackDate TEXT DEFAULT '',
    zdbf INTEGER NOT NULL DEFAULT 0,
    zdbf_hours INTEGER NOT NULL DEFAULT 24,
    LastRestoreDate TEXT DEFAULT ''
))"),

        // Operation log.
        QStringLiteral(R"(CREATE TABLE rzinfo (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    rzsj TEXT,
    sj_date TEXT,
    czy TEXT COLLATE NOCASE,
    rzsx TEXT COLLATE NOCASE
))"),

        // Labels of the six spare member fields.
        QStringLiteral(R"(CREATE TABLE zdsz (
    id INTEGER PRIMARY KEY,
    zd TEXT NOT NULL COLLATE NOCASE,
    old_name TEXT COLLATE NOCASE,
    new_name TEXT COLLATE NOCASE
))"),

        // ---- members ----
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

        // ---- goods, purchasing and supplier accounts ----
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

        // ---- sales counter ----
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

        // ---- stored value, points and gifts ----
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

        // ---- statistics and bookkeeping ----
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
    return statements;
}

const QStringList &mainIndexStatements()
{
    static const QStringList statements = {
        // Unique keys.
        QStringLiteral("CREATE UNIQUE INDEX uq_operator_czy ON operator (czy)"),
        QStringLiteral("CREATE UNIQUE INDEX uq_zdsz_zd ON zdsz (zd)"),
        QStringLiteral("CREATE UNIQUE INDEX uq_hyxx_hykh ON hyxx (hykh)"),
        QStringLiteral("CREATE UNIQUE INDEX uq_hyjb_hyjb ON hyjb (hyjb)"),
        QStringLiteral("CREATE UNIQUE INDEX uq_hyfz_fz_name ON hyfz (fz_name)"),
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
        QStringLiteral("CREATE UNIQUE INDEX uq_xfxx_xfid ON xfxx (xfid)"),
        QStringLiteral("CREATE UNIQUE INDEX uq_czjcset_yhmc ON czjcset (yhmc)"),
        QStringLiteral("CREATE UNIQUE INDEX uq_jfmoney_jfmoney ON jfmoney (jfmoney)"),
        QStringLiteral("CREATE UNIQUE INDEX uq_jfcs_jfcs ON jfcs (jfcs)"),
        QStringLiteral("CREATE UNIQUE INDEX uq_dhsp_spid ON dhsp (spid)"),
        QStringLiteral("CREATE UNIQUE INDEX uq_szlx_szxm ON szlx (szxm)"),

        // Look-ups, joins and period filters.
        QStringLiteral("CREATE INDEX ix_rzinfo_sj_date ON rzinfo (sj_date)"),
        QStringLiteral("CREATE INDEX ix_rzinfo_rzsj ON rzinfo (rzsj)"),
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
        QStringLiteral("CREATE INDEX ix_ghsyfkinfo_rkid ON ghsyfkinfo (rkid)"),
        QStringLiteral("CREATE INDEX ix_ghsyfkinfo_ghs ON ghsyfkinfo (ghs)"),
        QStringLiteral("CREATE INDEX ix_ghsytkinfo_djid ON ghsytkinfo (djid)"),
        QStringLiteral("CREATE INDEX ix_ghsytkinfo_ghs ON ghsytkinfo (ghs)"),
        QStringLiteral("CREATE INDEX ix_splb_pid ON splb (pid)"),
        QStringLiteral("CREATE INDEX ix_splb_pyjm ON splb (pyjm)"),
        QStringLiteral("CREATE INDEX ix_xfxx_hykh ON xfxx (hykh)"),
        QStringLiteral("CREATE INDEX ix_xfxx_xfrq ON xfxx (xfrq)"),
        QStringLiteral("CREATE INDEX ix_xfxx_czy_xfrq ON xfxx (czy, xfrq)"),
        QStringLiteral("CREATE INDEX ix_xfsp_xfid ON xfsp (xfid)"),
        QStringLiteral("CREATE INDEX ix_xfsp_hykh ON xfsp (hykh)"),
        QStringLiteral("CREATE INDEX ix_xfsp_spid ON xfsp (spid)"),
        QStringLiteral("CREATE INDEX ix_xfsp_xfrq ON xfsp (xfrq)"),
        QStringLiteral("CREATE INDEX ix_xfsp_lbid ON xfsp (lbid)"),
        QStringLiteral("CREATE INDEX ix_chongzhi_czid ON chongzhi (czid)"),
        QStringLiteral("CREATE INDEX ix_chongzhi_hykh ON chongzhi (hykh)"),
        QStringLiteral("CREATE INDEX ix_dhsp_pyjm ON dhsp (pyjm)"),
        QStringLiteral("CREATE INDEX ix_dhsp_sptm ON dhsp (sptm)"),
        QStringLiteral("CREATE INDEX ix_jifen_jfid ON jifen (jfid)"),
        QStringLiteral("CREATE INDEX ix_jifen_hykh ON jifen (hykh)"),
        QStringLiteral("CREATE INDEX ix_jifen_jfid_bak ON jifen (jfid_bak)"),
        QStringLiteral("CREATE INDEX ix_jifen_spid ON jifen (spid)"),
        QStringLiteral("CREATE INDEX ix_szjl_szid ON szjl (szid)"),
        QStringLiteral("CREATE INDEX ix_szjl_szxm ON szjl (szxm)"),
        QStringLiteral("CREATE INDEX ix_szjl_czy_szid ON szjl (czy, szid)"),
    };
    return statements;
}

const QStringList &scratchStatements()
{
    static const QStringList statements = {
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
    return statements;
}

const QStringList &mainSeedStatements()
{
    static const QStringList statements = {
        administratorRow(),

        // The drawer command is the fifth preset of the settings window, kept as text.
        QStringLiteral(R"(INSERT INTO baseset (id, softname, gs_name, gs_fr, gs_dh, gs_dz,
    dk, btl, kzf, printtype, isprintxiaopiao, ismoneybox,
    printtitle, printend1, printend2, spid_length, hyid_length,
    hyxf_money_select, DownZdsj, mrsjtx_alert, rz_alert, rz_alert_num, hyyetx_hyye,
    BackPath, LastBackDate, zdbf, zdbf_hours, LastRestoreDate)
VALUES (1, 'Zelvan会员管理系统 V2.1 单机版', '本店', '', '', '',
    0, 9600, 'Chr(27)+''p''+Chr(0)+Chr(60)+Chr(255)', 0, 0, 0,
    '欢迎光临', '谢谢惠顾，欢迎再次光临！', '请妥善保管好您的购物小票', 4, 6,
    0, 0, 0, 1, 10000, 50,
    '000', '', 0, 24, ''))"),

        QStringLiteral("INSERT INTO zdsz (zd, old_name, new_name) VALUES ('zdy1', '自定义1', '自定义1')"),
        QStringLiteral("INSERT INTO zdsz (zd, old_name, new_name) VALUES ('zdy2', '自定义2', '自定义2')"),
        QStringLiteral("INSERT INTO zdsz (zd, old_name, new_name) VALUES ('zdy3', '自定义3', '自定义3')"),
        QStringLiteral("INSERT INTO zdsz (zd, old_name, new_name) VALUES ('zdy4', '自定义4', '自定义4')"),
        QStringLiteral("INSERT INTO zdsz (zd, old_name, new_name) VALUES ('zdy5', '自定义5', '自定义5')"),
        QStringLiteral("INSERT INTO zdsz (zd, old_name, new_name) VALUES ('zdy6', '自定义6', '自定义6')"),

        // The walk-in level: no discount, and an empty points range so that no
        // automatic upgrade ever lands on it.
        QStringLiteral("INSERT INTO hyjb (hyjb, zk, sjjf1, sjjf2) VALUES ('无卡客户', 10000, 0, 0)"),

        // The walk-in member: a usable discount card that never expires.
        QStringLiteral(R"(INSERT INTO hyxx (hykh, hyxm, pyjm, hyxb, hyzt, hyklx, hykjb, hyfz, czjcyhms,
    hyjf, knye_cs, ljxf, xfcs, ljxftoxj, ljczje, czcs, bkrq, dqrq, hypass, zdsj)
VALUES ('0000', '无卡客户', 'WKKH', '', '可用', '折扣卡', '无卡客户', '', '',
    0, 0, 0, 0, 0, 0, 0, '', '', '', 0))"),

        QStringLiteral("INSERT INTO hyfz (id, fz_name, pyjm, pid) VALUES (1, '会员分组', 'HYFZ', -1)"),
        QStringLiteral("INSERT INTO splb (id, pid, lb_name, pyjm) VALUES (1, -1, '所有类别', 'SYLB')"),

        // "No offer": a deposit offer that credits exactly what is paid.
        QStringLiteral(R"(INSERT INTO czjcset (yhmc, yhzl, yhzl_type, yhsm, yhl, ljxf, yhje_cs)
VALUES ('不优惠', '存款优惠', 0, '缴费100元，实际存放卡中100元', 10000, 0, 0))"),

        // Default standards: one point per yuan, one point per count-card use.
        QStringLiteral("INSERT INTO jfmoney (jfmoney, isselect) VALUES (10000, 1)"),
        QStringLiteral("INSERT INTO jfcs (jfcs, isselect) VALUES (1, 1)"),

        QStringLiteral("INSERT INTO szlx (szxm, lx) VALUES ('会员卡工本费', '收入')"),
    };
    return statements;
}

const QStringList &mainTableNames()
{
    static const QStringList names = {
        QStringLiteral("operator"),   QStringLiteral("baseset"),    QStringLiteral("rzinfo"),
        QStringLiteral("zdsz"),       QStringLiteral("hyxx"),       QStringLiteral("hyjfinfo"),
        QStringLiteral("hyjb"),       QStringLiteral("hyfz"),       QStringLiteral("sjtx"),
        QStringLiteral("kcxx"),       QStringLiteral("jldw"),       QStringLiteral("ghsxx"),
        QStringLiteral("rkd"),        QStringLiteral("rkinfo"),     QStringLiteral("thd"),
        QStringLiteral("thinfo"),     QStringLiteral("sprkinfo"),   QStringLiteral("spzhd"),
        QStringLiteral("ghsyfyt"),    QStringLiteral("ghsyfkinfo"), QStringLiteral("ghsytkinfo"),
        QStringLiteral("splb"),       QStringLiteral("ggdw"),       QStringLiteral("xfxx"),
        QStringLiteral("xfsp"),       QStringLiteral("czjcset"),    QStringLiteral("jfmoney"),
        QStringLiteral("jfcs"),       QStringLiteral("chongzhi"),   QStringLiteral("dhsp"),
        QStringLiteral("jifen"),      QStringLiteral("szlx"),       QStringLiteral("szjl"),
    };
    return names;
}

const QStringList &scratchTableNames()
{
    static const QStringList names = {QStringLiteral("templssp"), QStringLiteral("tempxfsp")};
    return names;
}

} // namespace zv::schema
