/*
 * Reads the settings row into a BaseSet and writes chosen fields back. Both directions go through
 * columns(): it is the select list of ReadBaseSet and the list of names WriteBaseSet accepts.
 * Nothing is cached here, so a BaseSet is a snapshot that a later write does not change. A new
 * setting needs its table column, its struct member, an entry in columns() and a line in
 * ReadBaseSet.
 */
#include "settings.h"

#include "errors.h"
#include "sql.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace zv {
namespace {
// `id` is left out, so WriteBaseSet refuses to change the row's key. The comparison there is case
// sensitive: "DownZdsj" is accepted, "downzdsj" is not.
const QStringList &columns()
{
    static const QStringList c{
        QStringLiteral("softname"),    QStringLiteral("gs_name"),          QStringLiteral("gs_fr"),
        QStringLiteral("gs_dh"),       QStringLiteral("gs_dz"),            QStringLiteral("dk"),
        QStringLiteral("btl"),         QStringLiteral("kzf"),              QStringLiteral("printtype"),
        QStringLiteral("isprintxiaopiao"), QStringLiteral("ismoneybox"),   QStringLiteral("printtitle"),
        QStringLiteral("printend1"),   QStringLiteral("printend2"),        QStringLiteral("spid_length"),
        QStringLiteral("hyid_length"), QStringLiteral("hyxf_money_select"), QStringLiteral("DownZdsj"),
        QStringLiteral("mrsjtx_alert"), QStringLiteral("rz_alert"),        QStringLiteral("rz_alert_num"),
        QStringLiteral("hyyetx_hyye"), QStringLiteral("BackPath"),         QStringLiteral("LastBackDate"),
        QStringLiteral("zdbf"),        QStringLiteral("zdbf_hours"),       QStringLiteral("LastRestoreDate"),
    };
    return c;
}
} // namespace

QString BaseSet::caption() const { return softname + QStringLiteral("    [") + gs_name + QStringLiteral("]"); }

BaseSet ReadBaseSet(const QSqlDatabase &db)
{
    QSqlQuery q = runQuery(db, QStringLiteral("select %1 from baseset limit 1").arg(columns().join(QLatin1Char(','))));
    BaseSet s;
    if (!q.next())
        throw DbError(QStringLiteral("系统参数表中没有记录。"));
    // Values are fetched by column name, so the order of columns() does not matter. A NULL becomes
    // an empty text, 0 or false, not the default given in the struct, and a flag is true for any
    // number other than 0.
    auto text = [&](const char *c) { return q.value(QString::fromLatin1(c)).toString(); };
    auto num = [&](const char *c) { return q.value(QString::fromLatin1(c)).toInt(); };
    auto flag = [&](const char *c) { return q.value(QString::fromLatin1(c)).toInt() != 0; };
    s.softname = text("softname");
    s.gs_name = text("gs_name");
    s.gs_fr = text("gs_fr");
    s.gs_dh = text("gs_dh");
    s.gs_dz = text("gs_dz");
    s.dk = num("dk");
    s.btl = num("btl");
    s.kzf = text("kzf");
    s.printtype = num("printtype");
    s.isprintxiaopiao = flag("isprintxiaopiao");
    s.ismoneybox = flag("ismoneybox");
    s.printtitle = text("printtitle");
    s.printend1 = text("printend1");
    s.printend2 = text("printend2");
    s.spid_length = num("spid_length");
    s.hyid_length = num("hyid_length");
    s.hyxf_money_select = flag("hyxf_money_select");
    s.DownZdsj = flag("DownZdsj");
    s.mrsjtx_alert = flag("mrsjtx_alert");
    s.rz_alert = flag("rz_alert");
    s.rz_alert_num = num("rz_alert_num");
    s.hyyetx_hyye = num("hyyetx_hyye");
    s.BackPath = text("BackPath");
    s.LastBackDate = text("LastBackDate");
    s.zdbf = flag("zdbf");
    s.zdbf_hours = num("zdbf_hours");
    s.LastRestoreDate = text("LastRestoreDate");
    return s;
}

void WriteBaseSet(const QSqlDatabase &db, std::initializer_list<std::pair<const char *, QVariant>> fields)
{
    // All names are checked before a statement is prepared, so one unknown name means that nothing
    // is written.
    QStringList sets;
    for (const auto &f : fields) {
        const QString c = QString::fromLatin1(f.first);
        if (!columns().contains(c))
            throw DbError(QStringLiteral("系统参数表中没有字段：%1").arg(c));
        sets << c + QStringLiteral("=?");
    }
    // With no fields the statement would end after "set", which is not valid SQL.
    if (sets.isEmpty())
        return;
    // There is no where clause because the table holds a single row. Fields dk = 4 and ismoneybox
    // = true give "set dk=?,ismoneybox=?" with 4 and 1 bound, in the order of the list.
    QSqlQuery q = prepareQuery(db, QStringLiteral("update baseset set %1").arg(sets.join(QLatin1Char(','))));
    for (const auto &f : fields) {
        QVariant v = f.second;
        // Flags are stored as 1 or 0 in integer columns, the form ReadBaseSet reads back.
        if (v.typeId() == QMetaType::Bool)
            v = v.toBool() ? 1 : 0;
        q.addBindValue(v);
    }
    execQuery(q);
}

} // namespace zv
