#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace zv
{

// The one settings row `baseset`, read afresh at each use so that a changed
// setting takes effect at the next read.
struct BaseSet {
    QString softname;
    QString gs_name;
    QString gs_fr;
    QString gs_dh;
    QString gs_dz;
    int dk = 0; // 0..3 LPT1..LPT4, 4..7 COM1..COM4
    int btl = 9600;
    QString kzf;
    int printtype = 0; // 0 POS text to the port, 1 report template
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

// Reads the row; throws DbError when the table holds no row.
BaseSet ReadBaseSet(const QSqlDatabase &db);

// Writes only the named fields of the row, in one statement, e.g.
//   WriteBaseSet(db, {{"LastBackDate", Clock::nowText()}, {"BackPath", folder}});
// Column names are matched without regard to case ("backpath" is BackPath);
// a name that is not a settings column, or one named twice, throws DbError and
// nothing is written. Values are bound: a bool is stored as 0/1, a null text as
// "", and an integer or switch column refuses a value that is not a whole
// number with UserError (the text to show) before anything is written. A text
// longer than its column (TextColumnLength) is cut as its box cuts it, except
// that a text stored longer before and written back unchanged stays whole, and
// a backup folder too long is refused with UserError rather than cut.
void WriteBaseSet(const QSqlDatabase &db, std::initializer_list<std::pair<const char *, QVariant>> fields);

// What a backup folder longer than limit characters is refused with.
QString BackupFolderTooLong(int limit);

} // namespace zv
