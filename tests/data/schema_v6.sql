PRAGMA user_version=6;
CREATE TABLE operator (
    id INTEGER PRIMARY KEY,
    czy TEXT NOT NULL COLLATE NOCASE,
    pass TEXT NOT NULL DEFAULT '',
    xtgl_modi_pass INTEGER NOT NULL DEFAULT 0,
    xtgl_add_edit_user INTEGER NOT NULL DEFAULT 0,
    xtgl_setquanxian INTEGER NOT NULL DEFAULT 0,
    xtgl_xtcs INTEGER NOT NULL DEFAULT 0,
    xtgl_xtrz INTEGER NOT NULL DEFAULT 0,
    xtgl_jbtj INTEGER NOT NULL DEFAULT 0,
    xtgl_ksjb INTEGER NOT NULL DEFAULT 0,
    xtgl_sjtx INTEGER NOT NULL DEFAULT 0,
    xtgl_mrtx INTEGER NOT NULL DEFAULT 0,
    base_addhy INTEGER NOT NULL DEFAULT 0,
    base_edithy INTEGER NOT NULL DEFAULT 0,
    base_deletehy INTEGER NOT NULL DEFAULT 0,
    base_addxf INTEGER NOT NULL DEFAULT 0,
    base_editxf INTEGER NOT NULL DEFAULT 0,
    base_deletexf INTEGER NOT NULL DEFAULT 0,
    base_hyth INTEGER NOT NULL DEFAULT 0,
    base_hyxfjf_edit INTEGER NOT NULL DEFAULT 0,
    base_spzlgl INTEGER NOT NULL DEFAULT 0,
    base_spzlgl_add INTEGER NOT NULL DEFAULT 0,
    base_spzlgl_edit INTEGER NOT NULL DEFAULT 0,
    base_spzlgl_delete INTEGER NOT NULL DEFAULT 0,
    base_dhzlgl INTEGER NOT NULL DEFAULT 0,
    base_hykjbset INTEGER NOT NULL DEFAULT 0,
    base_hyfzset INTEGER NOT NULL DEFAULT 0,
    base_czjcset INTEGER NOT NULL DEFAULT 0,
    base_xfjfset INTEGER NOT NULL DEFAULT 0,
    base_csjfset INTEGER NOT NULL DEFAULT 0,
    base_splbset INTEGER NOT NULL DEFAULT 0,
    base_spggset INTEGER NOT NULL DEFAULT 0,
    base_jldwset INTEGER NOT NULL DEFAULT 0,
    base_ghsset INTEGER NOT NULL DEFAULT 0,
    base_gsxxedit INTEGER NOT NULL DEFAULT 0,
    base_zdyset INTEGER NOT NULL DEFAULT 0,
    spgl_spcgrk INTEGER NOT NULL DEFAULT 0,
    spgl_spcgrkmanage INTEGER NOT NULL DEFAULT 0,
    spgl_spcgrkmanage_fk INTEGER NOT NULL DEFAULT 0,
    spgl_spcgrkmanage_delete INTEGER NOT NULL DEFAULT 0,
    spgl_spcgth INTEGER NOT NULL DEFAULT 0,
    spgl_spcgthmanage INTEGER NOT NULL DEFAULT 0,
    spgl_spcgthmanage_tk INTEGER NOT NULL DEFAULT 0,
    spgl_spcgthmanage_delete INTEGER NOT NULL DEFAULT 0,
    spgl_kctj INTEGER NOT NULL DEFAULT 0,
    spgl_kctj_cbj INTEGER NOT NULL DEFAULT 0,
    spgl_kcalert INTEGER NOT NULL DEFAULT 0,
    spgl_kcalert_edit INTEGER NOT NULL DEFAULT 0,
    hyyw_hyxx INTEGER NOT NULL DEFAULT 0,
    hyyw_hychongzhi INTEGER NOT NULL DEFAULT 0,
    hyyw_hychongzhi_jfedit INTEGER NOT NULL DEFAULT 0,
    hyyw_hyztset INTEGER NOT NULL DEFAULT 0,
    hyyw_hyhk_bk INTEGER NOT NULL DEFAULT 0,
    hyyw_hyjfdh INTEGER NOT NULL DEFAULT 0,
    hyyw_hyzz INTEGER NOT NULL DEFAULT 0,
    hyyw_exportmobile INTEGER NOT NULL DEFAULT 0,
    hyyw_hygs INTEGER NOT NULL DEFAULT 0,
    hyyw_unhygs INTEGER NOT NULL DEFAULT 0,
    hyyw_hyjfinfo INTEGER NOT NULL DEFAULT 0,
    hyyw_dqhyjfql INTEGER NOT NULL DEFAULT 0,
    hyyw_syhyjfql INTEGER NOT NULL DEFAULT 0,
    hyyw_dqhyknyecsql INTEGER NOT NULL DEFAULT 0,
    hyyw_syhyknyecsql INTEGER NOT NULL DEFAULT 0,
    hyyw_dqhyljxfje_cs_ql INTEGER NOT NULL DEFAULT 0,
    hyyw_syhyljxfje_cs_ql INTEGER NOT NULL DEFAULT 0,
    hyyw_dqhyljczje_cs_ql INTEGER NOT NULL DEFAULT 0,
    hyyw_syhyljczje_cs_ql INTEGER NOT NULL DEFAULT 0,
    cwgl_ghsyfk INTEGER NOT NULL DEFAULT 0,
    cwgl_ghsyfk_fk INTEGER NOT NULL DEFAULT 0,
    cwgl_ghsytk INTEGER NOT NULL DEFAULT 0,
    cwgl_ghsytk_tk INTEGER NOT NULL DEFAULT 0,
    cwgl_szlx INTEGER NOT NULL DEFAULT 0,
    cwgl_qtsr_zc INTEGER NOT NULL DEFAULT 0,
    cwgl_qtsr_zc_search INTEGER NOT NULL DEFAULT 0,
    cwgl_qtsr_zc_search_delete INTEGER NOT NULL DEFAULT 0,
    tjcx_ghsbill INTEGER NOT NULL DEFAULT 0,
    tjcx_spcginfo INTEGER NOT NULL DEFAULT 0,
    tjcx_hyinfo INTEGER NOT NULL DEFAULT 0,
    tjcx_hyxfhz INTEGER NOT NULL DEFAULT 0,
    tjcx_hyxfmx INTEGER NOT NULL DEFAULT 0,
    tjcx_hyczinfo INTEGER NOT NULL DEFAULT 0,
    tjcx_hygbfinfo INTEGER NOT NULL DEFAULT 0,
    tjcx_spxfhz INTEGER NOT NULL DEFAULT 0,
    tjcx_spxfmx INTEGER NOT NULL DEFAULT 0,
    tjcx_splbxfhz INTEGER NOT NULL DEFAULT 0,
    tjcx_spdhmx INTEGER NOT NULL DEFAULT 0,
    tjcx_spxfsl_index INTEGER NOT NULL DEFAULT 0,
    tjcx_hyxfje_index INTEGER NOT NULL DEFAULT 0,
    tjcx_spdhsl_index INTEGER NOT NULL DEFAULT 0,
    tjcx_hyjfdh_index INTEGER NOT NULL DEFAULT 0,
    tjcx_hyljcz_index INTEGER NOT NULL DEFAULT 0,
    tjcx_zhtj INTEGER NOT NULL DEFAULT 0,
    sjwh_sjbf INTEGER NOT NULL DEFAULT 0,
    sjwh_sjhf INTEGER NOT NULL DEFAULT 0,
    sjwh_sjys INTEGER NOT NULL DEFAULT 0,
    sjwh_sjcsh INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE baseset (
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
);
CREATE TABLE rzinfo (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    rzsj TEXT,
    sj_date TEXT,
    czy TEXT COLLATE NOCASE,
    rzsx TEXT COLLATE NOCASE
);
CREATE TABLE zdsz (
    id INTEGER PRIMARY KEY,
    zd TEXT NOT NULL COLLATE NOCASE,
    old_name TEXT COLLATE NOCASE,
    new_name TEXT COLLATE NOCASE
);
CREATE TABLE hyxx (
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
);
CREATE TABLE hyjfinfo (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    jfid TEXT,
    jflx TEXT COLLATE NOCASE,
    jf INTEGER NOT NULL DEFAULT 0,
    hykh TEXT COLLATE NOCASE,
    czy TEXT COLLATE NOCASE,
    remark TEXT COLLATE NOCASE
);
CREATE TABLE hyjb (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    hyjb TEXT NOT NULL COLLATE NOCASE,
    zk INTEGER NOT NULL DEFAULT 10000,
    sjjf1 INTEGER NOT NULL DEFAULT 0,
    sjjf2 INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE hyfz (
    id INTEGER PRIMARY KEY,
    fz_name TEXT NOT NULL COLLATE NOCASE,
    pyjm TEXT COLLATE NOCASE,
    pid INTEGER NOT NULL DEFAULT -1
);
CREATE TABLE sjtx (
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
);
CREATE TABLE kcxx (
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
);
CREATE TABLE jldw (
    id INTEGER PRIMARY KEY,
    dwmc TEXT NOT NULL COLLATE NOCASE
);
CREATE TABLE ghsxx (
    id INTEGER PRIMARY KEY,
    ghsmc TEXT NOT NULL COLLATE NOCASE,
    pyjm TEXT COLLATE NOCASE,
    lxr TEXT COLLATE NOCASE,
    dh TEXT COLLATE NOCASE,
    cz TEXT COLLATE NOCASE,
    yhzh TEXT COLLATE NOCASE,
    lxdz TEXT COLLATE NOCASE
);
CREATE TABLE rkd (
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
);
CREATE TABLE rkinfo (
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
);
CREATE TABLE thd (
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
);
CREATE TABLE thinfo (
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
);
CREATE TABLE sprkinfo (
    id INTEGER PRIMARY KEY,
    spid TEXT NOT NULL COLLATE NOCASE,
    spmc TEXT COLLATE NOCASE,
    spgg TEXT DEFAULT '' COLLATE NOCASE,
    sptm TEXT DEFAULT '' COLLATE NOCASE,
    dw TEXT DEFAULT '' COLLATE NOCASE,
    rksl INTEGER NOT NULL DEFAULT 0,
    xfsl INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE spzhd (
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
);
CREATE TABLE ghsyfyt (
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
);
CREATE TABLE ghsyfkinfo (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    fkid TEXT NOT NULL COLLATE NOCASE,
    fkrq TEXT,
    ghs TEXT DEFAULT '' COLLATE NOCASE,
    fkje INTEGER NOT NULL DEFAULT 0,
    czy TEXT COLLATE NOCASE,
    bz TEXT DEFAULT '' COLLATE NOCASE,
    rkid TEXT COLLATE NOCASE
);
CREATE TABLE ghsytkinfo (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    tkid TEXT NOT NULL COLLATE NOCASE,
    tkrq TEXT,
    ghs TEXT DEFAULT '' COLLATE NOCASE,
    tkje INTEGER NOT NULL DEFAULT 0,
    czy TEXT COLLATE NOCASE,
    bz TEXT DEFAULT '' COLLATE NOCASE,
    djid TEXT COLLATE NOCASE
);
CREATE TABLE splb (
    id INTEGER PRIMARY KEY,
    pid INTEGER NOT NULL DEFAULT -1,
    lb_name TEXT NOT NULL COLLATE NOCASE,
    pyjm TEXT COLLATE NOCASE
);
CREATE TABLE ggdw (
    id INTEGER PRIMARY KEY,
    ggmc TEXT NOT NULL COLLATE NOCASE
);
CREATE TABLE xfxx (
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
);
CREATE TABLE xfsp (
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
);
CREATE TABLE czjcset (
    id INTEGER PRIMARY KEY,
    yhmc TEXT NOT NULL COLLATE NOCASE,
    yhzl TEXT COLLATE NOCASE,
    yhzl_type INTEGER NOT NULL DEFAULT 0,
    yhsm TEXT COLLATE NOCASE,
    yhl INTEGER NOT NULL DEFAULT 0,
    ljxf INTEGER NOT NULL DEFAULT 0,
    yhje_cs INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE jfmoney (
    id INTEGER PRIMARY KEY,
    jfmoney INTEGER NOT NULL,
    isselect INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE jfcs (
    id INTEGER PRIMARY KEY,
    jfcs INTEGER NOT NULL,
    isselect INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE chongzhi (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    czid TEXT,
    hykh TEXT COLLATE NOCASE,
    czje INTEGER NOT NULL DEFAULT 0,
    yhje INTEGER,
    sjczje INTEGER NOT NULL DEFAULT 0,
    czy TEXT COLLATE NOCASE,
    bz TEXT DEFAULT '' COLLATE NOCASE
);
CREATE TABLE dhsp (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    spid TEXT NOT NULL COLLATE NOCASE,
    spmc TEXT COLLATE NOCASE,
    pyjm TEXT COLLATE NOCASE,
    sptm TEXT DEFAULT '' COLLATE NOCASE,
    kcsl INTEGER NOT NULL DEFAULT 0,
    dhjf INTEGER NOT NULL DEFAULT 0,
    bz TEXT DEFAULT '' COLLATE NOCASE
);
CREATE TABLE jifen (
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
);
CREATE TABLE szlx (
    id INTEGER PRIMARY KEY,
    szxm TEXT NOT NULL COLLATE NOCASE,
    lx TEXT COLLATE NOCASE
);
CREATE TABLE szjl (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    szid TEXT,
    szxm TEXT COLLATE NOCASE,
    szlx TEXT COLLATE NOCASE,
    srje INTEGER,
    zcje INTEGER,
    czy TEXT COLLATE NOCASE,
    bz TEXT DEFAULT '' COLLATE NOCASE
);
CREATE TABLE xfsp_hz (
    id INTEGER PRIMARY KEY,
    spid TEXT COLLATE NOCASE,
    spmc TEXT COLLATE NOCASE,
    lbid INTEGER,
    n INTEGER NOT NULL DEFAULT 0,
    sl INTEGER NOT NULL DEFAULT 0,
    hjje INTEGER NOT NULL DEFAULT 0,
    sdjf INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE xfxx_hz (
    id INTEGER PRIMARY KEY,
    hykh TEXT COLLATE NOCASE,
    n INTEGER NOT NULL DEFAULT 0,
    xfje INTEGER,
    xfje_n INTEGER NOT NULL DEFAULT 0,
    xj INTEGER,
    xj_n INTEGER NOT NULL DEFAULT 0,
    czk INTEGER,
    czk_n INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE jifen_sphz (
    id INTEGER PRIMARY KEY,
    spid TEXT COLLATE NOCASE,
    spmc TEXT COLLATE NOCASE,
    n INTEGER NOT NULL DEFAULT 0,
    sl INTEGER NOT NULL DEFAULT 0,
    zjf INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE jifen_hyhz (
    id INTEGER PRIMARY KEY,
    hykh TEXT COLLATE NOCASE,
    n INTEGER NOT NULL DEFAULT 0,
    sl INTEGER NOT NULL DEFAULT 0,
    zjf INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE chongzhi_hz (
    id INTEGER PRIMARY KEY,
    hykh TEXT COLLATE NOCASE,
    n INTEGER NOT NULL DEFAULT 0,
    czje INTEGER NOT NULL DEFAULT 0,
    yhje INTEGER,
    yhje_n INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE spzhd_hz (
    id INTEGER PRIMARY KEY,
    spid TEXT COLLATE NOCASE,
    spmc TEXT COLLATE NOCASE,
    sptm TEXT COLLATE NOCASE,
    spgg TEXT COLLATE NOCASE,
    n INTEGER NOT NULL DEFAULT 0,
    sl INTEGER NOT NULL DEFAULT 0,
    zje INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX uq_operator_czy ON operator (czy);
CREATE UNIQUE INDEX uq_zdsz_zd ON zdsz (zd);
CREATE INDEX ix_rzinfo_sj_date ON rzinfo (sj_date);
CREATE INDEX ix_rzinfo_rzsj ON rzinfo (rzsj);
CREATE UNIQUE INDEX uq_hyxx_hykh ON hyxx (hykh);
CREATE UNIQUE INDEX uq_hyjb_hyjb ON hyjb (hyjb);
CREATE UNIQUE INDEX uq_hyfz_fz_name ON hyfz (fz_name);
CREATE INDEX ix_hyxx_pyjm ON hyxx (pyjm);
CREATE INDEX ix_hyxx_hyxm ON hyxx (hyxm);
CREATE INDEX ix_hyxx_hykjb ON hyxx (hykjb);
CREATE INDEX ix_hyxx_hyfz ON hyxx (hyfz);
CREATE INDEX ix_hyxx_czjcyhms ON hyxx (czjcyhms);
CREATE INDEX ix_hyjfinfo_hykh ON hyjfinfo (hykh);
CREATE INDEX ix_hyjfinfo_jfid ON hyjfinfo (jfid);
CREATE INDEX ix_hyfz_pid ON hyfz (pid);
CREATE INDEX ix_hyfz_pyjm ON hyfz (pyjm);
CREATE INDEX ix_sjtx_hykh ON sjtx (hykh);
CREATE UNIQUE INDEX uq_kcxx_bh ON kcxx (bh);
CREATE UNIQUE INDEX uq_jldw_dwmc ON jldw (dwmc);
CREATE UNIQUE INDEX uq_ghsxx_ghsmc ON ghsxx (ghsmc);
CREATE UNIQUE INDEX uq_rkd_rkid ON rkd (rkid);
CREATE UNIQUE INDEX uq_thd_thid ON thd (thid);
CREATE UNIQUE INDEX uq_sprkinfo_spid ON sprkinfo (spid);
CREATE UNIQUE INDEX uq_ghsyfyt_ghs ON ghsyfyt (ghs);
CREATE UNIQUE INDEX uq_ghsyfkinfo_fkid ON ghsyfkinfo (fkid);
CREATE UNIQUE INDEX uq_ghsytkinfo_tkid ON ghsytkinfo (tkid);
CREATE UNIQUE INDEX uq_splb_lb_name ON splb (lb_name);
CREATE UNIQUE INDEX uq_ggdw_ggmc ON ggdw (ggmc);
CREATE INDEX ix_kcxx_pyjm ON kcxx (pyjm);
CREATE INDEX ix_kcxx_spmc ON kcxx (spmc);
CREATE INDEX ix_kcxx_sptm ON kcxx (sptm);
CREATE INDEX ix_kcxx_lbid ON kcxx (lbid);
CREATE INDEX ix_ghsxx_pyjm ON ghsxx (pyjm);
CREATE INDEX ix_rkd_rkrq ON rkd (rkrq);
CREATE INDEX ix_rkd_ghs ON rkd (ghs);
CREATE INDEX ix_rkinfo_rkid ON rkinfo (rkid);
CREATE INDEX ix_rkinfo_rkid_bak ON rkinfo (rkid_bak);
CREATE INDEX ix_rkinfo_spid ON rkinfo (spid);
CREATE INDEX ix_rkinfo_ghs ON rkinfo (ghs);
CREATE INDEX ix_thd_thrq ON thd (thrq);
CREATE INDEX ix_thd_ghs ON thd (ghs);
CREATE INDEX ix_thinfo_thid ON thinfo (thid);
CREATE INDEX ix_thinfo_thid_bak ON thinfo (thid_bak);
CREATE INDEX ix_thinfo_spid ON thinfo (spid);
CREATE INDEX ix_thinfo_ghs ON thinfo (ghs);
CREATE INDEX ix_spzhd_djh ON spzhd (djh);
CREATE INDEX ix_spzhd_spid ON spzhd (spid);
CREATE INDEX ix_spzhd_ghs ON spzhd (ghs);
CREATE INDEX ix_spzhd_kdrq ON spzhd (kdrq);
CREATE INDEX ix_spzhd_goods ON spzhd (spid, spmc, sptm, spgg, dw, bj, sl, zje);
CREATE INDEX ix_ghsyfkinfo_rkid ON ghsyfkinfo (rkid);
CREATE INDEX ix_ghsyfkinfo_ghs ON ghsyfkinfo (ghs);
CREATE INDEX ix_ghsytkinfo_djid ON ghsytkinfo (djid);
CREATE INDEX ix_ghsytkinfo_ghs ON ghsytkinfo (ghs);
CREATE INDEX ix_splb_pid ON splb (pid);
CREATE INDEX ix_splb_pyjm ON splb (pyjm);
CREATE UNIQUE INDEX uq_xfxx_xfid ON xfxx (xfid);
CREATE INDEX ix_xfxx_hykh ON xfxx (hykh);
CREATE INDEX ix_xfsp_xfid ON xfsp (xfid);
CREATE INDEX ix_xfsp_hykh ON xfsp (hykh);
CREATE INDEX ix_xfsp_spid ON xfsp (spid);
CREATE INDEX ix_xfsp_xfrq ON xfsp (xfrq);
CREATE INDEX ix_xfsp_lbid ON xfsp (lbid);
CREATE UNIQUE INDEX uq_czjcset_yhmc ON czjcset (yhmc);
CREATE UNIQUE INDEX uq_jfmoney_jfmoney ON jfmoney (jfmoney);
CREATE UNIQUE INDEX uq_jfcs_jfcs ON jfcs (jfcs);
CREATE UNIQUE INDEX uq_dhsp_spid ON dhsp (spid);
CREATE INDEX ix_chongzhi_hykh ON chongzhi (hykh);
CREATE INDEX ix_dhsp_pyjm ON dhsp (pyjm);
CREATE INDEX ix_dhsp_sptm ON dhsp (sptm);
CREATE INDEX ix_jifen_jfid ON jifen (jfid);
CREATE INDEX ix_jifen_hykh ON jifen (hykh);
CREATE INDEX ix_jifen_jfid_bak ON jifen (jfid_bak);
CREATE INDEX ix_jifen_spid ON jifen (spid);
CREATE UNIQUE INDEX uq_szlx_szxm ON szlx (szxm);
CREATE INDEX ix_szjl_szid ON szjl (szid);
CREATE INDEX ix_szjl_szxm ON szjl (szxm);
CREATE INDEX ix_szjl_czy_szid ON szjl (czy, szid);
CREATE UNIQUE INDEX uq_xfsp_hz_key ON xfsp_hz (spid, spmc, lbid);
CREATE INDEX ix_xfsp_hz_sl ON xfsp_hz (sl);
CREATE UNIQUE INDEX uq_xfxx_hz_key ON xfxx_hz (hykh);
CREATE INDEX ix_xfxx_hz_xfje ON xfxx_hz (coalesce(xfje, -9223372036854775807));
CREATE UNIQUE INDEX uq_jifen_sphz_key ON jifen_sphz (spid, spmc);
CREATE INDEX ix_jifen_sphz_sl ON jifen_sphz (sl);
CREATE UNIQUE INDEX uq_jifen_hyhz_key ON jifen_hyhz (hykh);
CREATE INDEX ix_jifen_hyhz_zjf ON jifen_hyhz (zjf);
CREATE UNIQUE INDEX uq_chongzhi_hz_key ON chongzhi_hz (hykh);
CREATE INDEX ix_chongzhi_hz_czje ON chongzhi_hz (czje);
CREATE INDEX ix_xfxx_czy_xfrq_pay ON xfxx (czy, xfrq, id, xj, czk);
CREATE INDEX ix_xfxx_xfrq_pay ON xfxx (xfrq, id, xj, czk);
CREATE INDEX ix_chongzhi_czy_czid_czje ON chongzhi (czy, czid, ID, czje);
CREATE INDEX ix_chongzhi_czid_czje ON chongzhi (czid, ID, czje);
CREATE UNIQUE INDEX uq_spzhd_hz_key ON spzhd_hz (spid, spmc, sptm, spgg);
CREATE TRIGGER xfsp_hz_ai AFTER INSERT ON xfsp BEGIN
  INSERT INTO xfsp_hz (spid, spmc, lbid) SELECT new.spid, new.spmc, new.lbid WHERE NOT EXISTS (SELECT 1 FROM xfsp_hz WHERE spid IS new.spid AND spmc IS new.spmc AND lbid IS new.lbid);
  UPDATE xfsp_hz SET n=n+1, sl=sl+new.sl, hjje=hjje+new.hjje, sdjf=sdjf+new.sdjf WHERE spid IS new.spid AND spmc IS new.spmc AND lbid IS new.lbid;
END;
CREATE TRIGGER xfsp_hz_ad AFTER DELETE ON xfsp BEGIN
  UPDATE xfsp_hz SET n=n-1, sl=sl-old.sl, hjje=hjje-old.hjje, sdjf=sdjf-old.sdjf WHERE spid IS old.spid AND spmc IS old.spmc AND lbid IS old.lbid;
  DELETE FROM xfsp_hz WHERE spid IS old.spid AND spmc IS old.spmc AND lbid IS old.lbid AND n<=0;
END;
CREATE TRIGGER xfsp_hz_auo AFTER UPDATE OF spid, spmc, lbid, sl, hjje, sdjf ON xfsp BEGIN
  UPDATE xfsp_hz SET n=n-1, sl=sl-old.sl, hjje=hjje-old.hjje, sdjf=sdjf-old.sdjf WHERE spid IS old.spid AND spmc IS old.spmc AND lbid IS old.lbid;
  DELETE FROM xfsp_hz WHERE spid IS old.spid AND spmc IS old.spmc AND lbid IS old.lbid AND n<=0;
END;
CREATE TRIGGER xfsp_hz_aun AFTER UPDATE OF spid, spmc, lbid, sl, hjje, sdjf ON xfsp BEGIN
  INSERT INTO xfsp_hz (spid, spmc, lbid) SELECT new.spid, new.spmc, new.lbid WHERE NOT EXISTS (SELECT 1 FROM xfsp_hz WHERE spid IS new.spid AND spmc IS new.spmc AND lbid IS new.lbid);
  UPDATE xfsp_hz SET n=n+1, sl=sl+new.sl, hjje=hjje+new.hjje, sdjf=sdjf+new.sdjf WHERE spid IS new.spid AND spmc IS new.spmc AND lbid IS new.lbid;
END;
CREATE TRIGGER xfxx_hz_ai AFTER INSERT ON xfxx BEGIN
  INSERT INTO xfxx_hz (hykh) SELECT new.hykh WHERE NOT EXISTS (SELECT 1 FROM xfxx_hz WHERE hykh IS new.hykh);
  UPDATE xfxx_hz SET n=n+1, xfje=CASE WHEN new.xfje IS NULL THEN xfje ELSE coalesce(xfje, 0)+new.xfje END, xfje_n=xfje_n+(new.xfje IS NOT NULL), xj=CASE WHEN new.xj IS NULL THEN xj ELSE coalesce(xj, 0)+new.xj END, xj_n=xj_n+(new.xj IS NOT NULL), czk=CASE WHEN new.czk IS NULL THEN czk ELSE coalesce(czk, 0)+new.czk END, czk_n=czk_n+(new.czk IS NOT NULL) WHERE hykh IS new.hykh;
END;
CREATE TRIGGER xfxx_hz_ad AFTER DELETE ON xfxx BEGIN
  UPDATE xfxx_hz SET n=n-1, xfje=CASE WHEN old.xfje IS NULL THEN xfje WHEN xfje_n<=1 THEN NULL ELSE xfje-old.xfje END, xfje_n=xfje_n-(old.xfje IS NOT NULL), xj=CASE WHEN old.xj IS NULL THEN xj WHEN xj_n<=1 THEN NULL ELSE xj-old.xj END, xj_n=xj_n-(old.xj IS NOT NULL), czk=CASE WHEN old.czk IS NULL THEN czk WHEN czk_n<=1 THEN NULL ELSE czk-old.czk END, czk_n=czk_n-(old.czk IS NOT NULL) WHERE hykh IS old.hykh;
  DELETE FROM xfxx_hz WHERE hykh IS old.hykh AND n<=0;
END;
CREATE TRIGGER xfxx_hz_auo AFTER UPDATE OF hykh, xfje, xj, czk ON xfxx BEGIN
  UPDATE xfxx_hz SET n=n-1, xfje=CASE WHEN old.xfje IS NULL THEN xfje WHEN xfje_n<=1 THEN NULL ELSE xfje-old.xfje END, xfje_n=xfje_n-(old.xfje IS NOT NULL), xj=CASE WHEN old.xj IS NULL THEN xj WHEN xj_n<=1 THEN NULL ELSE xj-old.xj END, xj_n=xj_n-(old.xj IS NOT NULL), czk=CASE WHEN old.czk IS NULL THEN czk WHEN czk_n<=1 THEN NULL ELSE czk-old.czk END, czk_n=czk_n-(old.czk IS NOT NULL) WHERE hykh IS old.hykh;
  DELETE FROM xfxx_hz WHERE hykh IS old.hykh AND n<=0;
END;
CREATE TRIGGER xfxx_hz_aun AFTER UPDATE OF hykh, xfje, xj, czk ON xfxx BEGIN
  INSERT INTO xfxx_hz (hykh) SELECT new.hykh WHERE NOT EXISTS (SELECT 1 FROM xfxx_hz WHERE hykh IS new.hykh);
  UPDATE xfxx_hz SET n=n+1, xfje=CASE WHEN new.xfje IS NULL THEN xfje ELSE coalesce(xfje, 0)+new.xfje END, xfje_n=xfje_n+(new.xfje IS NOT NULL), xj=CASE WHEN new.xj IS NULL THEN xj ELSE coalesce(xj, 0)+new.xj END, xj_n=xj_n+(new.xj IS NOT NULL), czk=CASE WHEN new.czk IS NULL THEN czk ELSE coalesce(czk, 0)+new.czk END, czk_n=czk_n+(new.czk IS NOT NULL) WHERE hykh IS new.hykh;
END;
CREATE TRIGGER jifen_sphz_ai AFTER INSERT ON jifen WHEN coalesce(new.jfid, '')<>'' BEGIN
  INSERT INTO jifen_sphz (spid, spmc) SELECT new.spid, new.spmc WHERE NOT EXISTS (SELECT 1 FROM jifen_sphz WHERE spid IS new.spid AND spmc IS new.spmc);
  UPDATE jifen_sphz SET n=n+1, sl=sl+new.sl, zjf=zjf+new.zjf WHERE spid IS new.spid AND spmc IS new.spmc;
END;
CREATE TRIGGER jifen_sphz_ad AFTER DELETE ON jifen WHEN coalesce(old.jfid, '')<>'' BEGIN
  UPDATE jifen_sphz SET n=n-1, sl=sl-old.sl, zjf=zjf-old.zjf WHERE spid IS old.spid AND spmc IS old.spmc;
  DELETE FROM jifen_sphz WHERE spid IS old.spid AND spmc IS old.spmc AND n<=0;
END;
CREATE TRIGGER jifen_sphz_auo AFTER UPDATE OF spid, spmc, sl, zjf, jfid ON jifen WHEN coalesce(old.jfid, '')<>'' BEGIN
  UPDATE jifen_sphz SET n=n-1, sl=sl-old.sl, zjf=zjf-old.zjf WHERE spid IS old.spid AND spmc IS old.spmc;
  DELETE FROM jifen_sphz WHERE spid IS old.spid AND spmc IS old.spmc AND n<=0;
END;
CREATE TRIGGER jifen_sphz_aun AFTER UPDATE OF spid, spmc, sl, zjf, jfid ON jifen WHEN coalesce(new.jfid, '')<>'' BEGIN
  INSERT INTO jifen_sphz (spid, spmc) SELECT new.spid, new.spmc WHERE NOT EXISTS (SELECT 1 FROM jifen_sphz WHERE spid IS new.spid AND spmc IS new.spmc);
  UPDATE jifen_sphz SET n=n+1, sl=sl+new.sl, zjf=zjf+new.zjf WHERE spid IS new.spid AND spmc IS new.spmc;
END;
CREATE TRIGGER jifen_hyhz_ai AFTER INSERT ON jifen WHEN coalesce(new.jfid, '')<>'' BEGIN
  INSERT INTO jifen_hyhz (hykh) SELECT new.hykh WHERE NOT EXISTS (SELECT 1 FROM jifen_hyhz WHERE hykh IS new.hykh);
  UPDATE jifen_hyhz SET n=n+1, sl=sl+new.sl, zjf=zjf+new.zjf WHERE hykh IS new.hykh;
END;
CREATE TRIGGER jifen_hyhz_ad AFTER DELETE ON jifen WHEN coalesce(old.jfid, '')<>'' BEGIN
  UPDATE jifen_hyhz SET n=n-1, sl=sl-old.sl, zjf=zjf-old.zjf WHERE hykh IS old.hykh;
  DELETE FROM jifen_hyhz WHERE hykh IS old.hykh AND n<=0;
END;
CREATE TRIGGER jifen_hyhz_auo AFTER UPDATE OF hykh, sl, zjf, jfid ON jifen WHEN coalesce(old.jfid, '')<>'' BEGIN
  UPDATE jifen_hyhz SET n=n-1, sl=sl-old.sl, zjf=zjf-old.zjf WHERE hykh IS old.hykh;
  DELETE FROM jifen_hyhz WHERE hykh IS old.hykh AND n<=0;
END;
CREATE TRIGGER jifen_hyhz_aun AFTER UPDATE OF hykh, sl, zjf, jfid ON jifen WHEN coalesce(new.jfid, '')<>'' BEGIN
  INSERT INTO jifen_hyhz (hykh) SELECT new.hykh WHERE NOT EXISTS (SELECT 1 FROM jifen_hyhz WHERE hykh IS new.hykh);
  UPDATE jifen_hyhz SET n=n+1, sl=sl+new.sl, zjf=zjf+new.zjf WHERE hykh IS new.hykh;
END;
CREATE TRIGGER chongzhi_hz_ai AFTER INSERT ON chongzhi BEGIN
  INSERT INTO chongzhi_hz (hykh) SELECT new.hykh WHERE NOT EXISTS (SELECT 1 FROM chongzhi_hz WHERE hykh IS new.hykh);
  UPDATE chongzhi_hz SET n=n+1, czje=czje+new.czje, yhje=CASE WHEN new.yhje IS NULL THEN yhje ELSE coalesce(yhje, 0)+new.yhje END, yhje_n=yhje_n+(new.yhje IS NOT NULL) WHERE hykh IS new.hykh;
END;
CREATE TRIGGER chongzhi_hz_ad AFTER DELETE ON chongzhi BEGIN
  UPDATE chongzhi_hz SET n=n-1, czje=czje-old.czje, yhje=CASE WHEN old.yhje IS NULL THEN yhje WHEN yhje_n<=1 THEN NULL ELSE yhje-old.yhje END, yhje_n=yhje_n-(old.yhje IS NOT NULL) WHERE hykh IS old.hykh;
  DELETE FROM chongzhi_hz WHERE hykh IS old.hykh AND n<=0;
END;
CREATE TRIGGER chongzhi_hz_auo AFTER UPDATE OF hykh, czje, yhje ON chongzhi BEGIN
  UPDATE chongzhi_hz SET n=n-1, czje=czje-old.czje, yhje=CASE WHEN old.yhje IS NULL THEN yhje WHEN yhje_n<=1 THEN NULL ELSE yhje-old.yhje END, yhje_n=yhje_n-(old.yhje IS NOT NULL) WHERE hykh IS old.hykh;
  DELETE FROM chongzhi_hz WHERE hykh IS old.hykh AND n<=0;
END;
CREATE TRIGGER chongzhi_hz_aun AFTER UPDATE OF hykh, czje, yhje ON chongzhi BEGIN
  INSERT INTO chongzhi_hz (hykh) SELECT new.hykh WHERE NOT EXISTS (SELECT 1 FROM chongzhi_hz WHERE hykh IS new.hykh);
  UPDATE chongzhi_hz SET n=n+1, czje=czje+new.czje, yhje=CASE WHEN new.yhje IS NULL THEN yhje ELSE coalesce(yhje, 0)+new.yhje END, yhje_n=yhje_n+(new.yhje IS NOT NULL) WHERE hykh IS new.hykh;
END;
CREATE TRIGGER spzhd_hz_ai AFTER INSERT ON spzhd WHEN new.bj COLLATE NOCASE IN ('rk', 'tk') BEGIN
  INSERT INTO spzhd_hz (spid, spmc, sptm, spgg) SELECT new.spid, new.spmc, new.sptm, new.spgg WHERE NOT EXISTS (SELECT 1 FROM spzhd_hz WHERE spid IS new.spid AND spmc IS new.spmc AND sptm IS new.sptm AND spgg IS new.spgg);
  UPDATE spzhd_hz SET n=n+1, sl=sl+new.sl, zje=zje+new.zje WHERE spid IS new.spid AND spmc IS new.spmc AND sptm IS new.sptm AND spgg IS new.spgg;
END;
CREATE TRIGGER spzhd_hz_ad AFTER DELETE ON spzhd WHEN old.bj COLLATE NOCASE IN ('rk', 'tk') BEGIN
  UPDATE spzhd_hz SET n=n-1, sl=sl-old.sl, zje=zje-old.zje WHERE spid IS old.spid AND spmc IS old.spmc AND sptm IS old.sptm AND spgg IS old.spgg;
  DELETE FROM spzhd_hz WHERE spid IS old.spid AND spmc IS old.spmc AND sptm IS old.sptm AND spgg IS old.spgg AND n<=0;
END;
CREATE TRIGGER spzhd_hz_auo AFTER UPDATE OF bj, spid, spmc, sptm, spgg, sl, zje ON spzhd WHEN old.bj COLLATE NOCASE IN ('rk', 'tk') BEGIN
  UPDATE spzhd_hz SET n=n-1, sl=sl-old.sl, zje=zje-old.zje WHERE spid IS old.spid AND spmc IS old.spmc AND sptm IS old.sptm AND spgg IS old.spgg;
  DELETE FROM spzhd_hz WHERE spid IS old.spid AND spmc IS old.spmc AND sptm IS old.sptm AND spgg IS old.spgg AND n<=0;
END;
CREATE TRIGGER spzhd_hz_aun AFTER UPDATE OF bj, spid, spmc, sptm, spgg, sl, zje ON spzhd WHEN new.bj COLLATE NOCASE IN ('rk', 'tk') BEGIN
  INSERT INTO spzhd_hz (spid, spmc, sptm, spgg) SELECT new.spid, new.spmc, new.sptm, new.spgg WHERE NOT EXISTS (SELECT 1 FROM spzhd_hz WHERE spid IS new.spid AND spmc IS new.spmc AND sptm IS new.sptm AND spgg IS new.spgg);
  UPDATE spzhd_hz SET n=n+1, sl=sl+new.sl, zje=zje+new.zje WHERE spid IS new.spid AND spmc IS new.spmc AND sptm IS new.sptm AND spgg IS new.spgg;
END;
CREATE TABLE templssp (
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
);
CREATE INDEX ix_templssp_spid ON templssp (spid);
CREATE TABLE tempxfsp (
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
);
CREATE INDEX ix_tempxfsp_xfid_bak ON tempxfsp (xfid_bak);
CREATE INDEX ix_tempxfsp_spid ON tempxfsp (spid);
INSERT INTO operator VALUES(1,'系统管理员','g/7t',1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1);
INSERT INTO baseset VALUES(1,'Zelvan会员管理系统 V2.1 单机版','本店','','','',0,9600,'Chr(27)+''p''+Chr(0)+Chr(60)+Chr(255)',0,0,0,'欢迎光临','谢谢惠顾，欢迎再次光临！','请妥善保管好您的购物小票',4,6,0,0,0,1,10000,50,'000','',0,24,'');
INSERT INTO zdsz VALUES(1,'zdy1','自定义1','自定义1');
INSERT INTO zdsz VALUES(2,'zdy2','自定义2','自定义2');
INSERT INTO zdsz VALUES(3,'zdy3','自定义3','自定义3');
INSERT INTO zdsz VALUES(4,'zdy4','自定义4','自定义4');
INSERT INTO zdsz VALUES(5,'zdy5','自定义5','自定义5');
INSERT INTO zdsz VALUES(6,'zdy6','自定义6','自定义6');
INSERT INTO hyxx VALUES(1,'0000','无卡客户','WKKH','','可用','折扣卡','无卡客户','','',0,0,0,0,0,0,0,'','','',0,'','','','','','','','','','','','','','','','');
INSERT INTO hyjb VALUES(1,'无卡客户',10000,0,0);
INSERT INTO hyfz VALUES(1,'会员分组','HYFZ',-1);
INSERT INTO splb VALUES(1,-1,'所有类别','SYLB');
INSERT INTO czjcset VALUES(1,'不优惠','存款优惠',0,'缴费100元，实际存放卡中100元',10000,0,0);
INSERT INTO jfmoney VALUES(1,10000,1);
INSERT INTO jfcs VALUES(1,1,1);
INSERT INTO szlx VALUES(1,'会员卡工本费','收入');
DELETE FROM sqlite_sequence;
INSERT INTO sqlite_sequence VALUES('hyjb',1);
INSERT INTO sqlite_sequence VALUES('hyxx',1);
