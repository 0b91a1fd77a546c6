/*
 * Builds the app part of the database schema: its table, index and seed statements as plain text,
 * plus one function for a value that has to be computed. Nothing runs when the part is built;
 * createMainDatabase in schema.cpp later executes the lists, then calls seedValues once this
 * part's seed rows are in. The operator table and its first row both take their right columns from
 * permissionColumns(), so the two stay in step. The trigger and pending-line lists are not filled,
 * so this part adds nothing to those.
 */
#include "core/app/schema_tables.h"

#include "core/app/cipher.h"
#include "core/util/permissions.h"
#include "core/util/sql.h"
#include "core/util/texts.h"

namespace zv::app
{
namespace
{

// Leaves the CREATE TABLE text open after `pass`, appends one integer column per entry of
// permissionColumns() and closes the bracket last. A change to that list therefore changes this
// table, and needs a raised Version and an upgrade step like any other new column.
QString operatorTable()
{
    QString sql = QStringLiteral("CREATE TABLE operator (\n"
                                 "    id INTEGER PRIMARY KEY,\n"
                                 "    czy TEXT NOT NULL COLLATE NOCASE,\n"
                                 "    pass TEXT NOT NULL DEFAULT ''");
    // A new operator gets no right until the administrator grants it.
    for (const QString &column : permissionColumns())
        sql += QStringLiteral(",\n    %1 INTEGER NOT NULL DEFAULT 0").arg(column);
    sql += QStringLiteral("\n)");
    return sql;
}

// Grants the first operator each right by pairing every permission column with a 1: columns a and
// b would give "(czy, pass, a, b) VALUES (..., '', 1, 1)". The names are joined into the text
// because SQL cannot bind identifiers.
QString administratorRow()
{
    const QStringList &columns = permissionColumns();
    QStringList ones;
    for (qsizetype i = 0; i < columns.size(); ++i)
        ones << QStringLiteral("1");
    // Both lists go into one arg() call, which replaces %1 and %2 in a single pass, so neither
    // text is searched for markers again.
    return QStringLiteral("INSERT INTO operator (czy, pass, %1) VALUES ('系统管理员', '', %2)")
        .arg(columns.join(QStringLiteral(", ")), ones.join(QStringLiteral(", ")));
}

} // namespace

const schema::Part &schemaPart()
{
    // Built at the first call and kept for the life of the process, so the pointer that parts()
    // stores stays valid.
    static const schema::Part part = [] {
        schema::Part p;
        p.owner = QStringLiteral("app");
        p.mainTableNames = {QStringLiteral("operator"), QStringLiteral("baseset"), QStringLiteral("rzinfo"),
                            QStringLiteral("zdsz")};
        p.mainTables = {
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

        };
        // Both unique columns are declared COLLATE NOCASE and their indexes inherit that, so two
        // operator names that differ only in the case of ASCII letters count as duplicates.
        p.mainIndexes = {
            // Unique keys.
            QStringLiteral("CREATE UNIQUE INDEX uq_operator_czy ON operator (czy)"),
            QStringLiteral("CREATE UNIQUE INDEX uq_zdsz_zd ON zdsz (zd)"),

            // Look-ups, joins and period filters.
            QStringLiteral("CREATE INDEX ix_rzinfo_sj_date ON rzinfo (sj_date)"),
            QStringLiteral("CREATE INDEX ix_rzinfo_rzsj ON rzinfo (rzsj)"),
        };
        // These values, not the column defaults, decide what a new file starts with: rz_alert is 1
        // with rz_alert_num 10000, although both columns default to 0. The doubled quotes around p
        // in the kzf text are SQL escapes, so one quote on each side is stored.
        p.mainSeeds = {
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

        };
        // The administrator's initial password is stored enciphered.
        p.seedValues = [](const QSqlDatabase &db) {
            // The row is found by name, so texts::Administrator has to match the name written in
            // administratorRow(); otherwise the update would touch no row and `pass` would stay
            // empty.
            runQuery(db, QStringLiteral("update operator set pass=? where czy=?"),
                     {EncryptOperatorPassword(texts::InitialAdminPassword), texts::Administrator});
        };
        return p;
    }();
    return part;
}

} // namespace zv::app
