#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace zv {

// The one settings row `baseset`, read afresh at each use so that a changed
// setting takes effect at the next read.
struct BaseSet {
    QString softname;
    QString gs_name;
    QString gs_fr;
    QString gs_dh;
    QString gs_dz;
    int dk = 0;                 // 0..3 LPT1..LPT4, 4..7 COM1..COM4
    int btl = 9600;
    QString kzf;
    int printtype = 0;          // 0 POS text to the port, 1 report template
    bool isprintxiaopiao = false;
    bool ismoneybox = false;
    QString printtitle;
    QString printend1;
    QString printend2;
    int spid_length = 4;
    int hyid_length = 6;
    bool hyxf_money_select = false;
    bool DownZdsj = false;
    bool mrsjtx_alert = false;
    bool rz_alert = false;
    int rz_alert_num = 0;
    int hyyetx_hyye = 0;
    QString BackPath;
    QString LastBackDate;
    bool zdbf = false;
    int zdbf_hours = 0;
    QString LastRestoreDate;

    // softname + "    [" + gs_name + "]"
    QString caption() const;
};

BaseSet ReadBaseSet(const QSqlDatabase &db);

// Writes the named fields of the row in one statement. Column names must be
// columns of baseset (anything else throws); values are bound.
void WriteBaseSet(const QSqlDatabase &db, std::initializer_list<std::pair<const char *, QVariant>> fields);

} // namespace zv
