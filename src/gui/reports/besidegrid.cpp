#include "reports/besidegrid.h"

#include "util/dbgrideh.h"
#include "util/progressrun.h"
#include "util/share.h"
#include "util/sql.h"
#include "util/zvdata.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace zv::reports
{
namespace
{

QJsonValue jsonOf(const QVariant &v)
{
    if (v.isNull())
        return QJsonValue(QJsonValue::Null);
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return QJsonValue(v.toLongLong());
    case QMetaType::Double:
        return QJsonValue(v.toDouble());
    default:
        return QJsonValue(v.toString());
    }
}

QString quotedName(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

void OpenGridBeside(DBGridEh &grid, QWidget *owner, const criteria::SqlText &statement)
{
    QStringList fields;
    QJsonArray rows;
    RunBesideWindow(owner, [&](const QSqlDatabase &db) {
        QSqlQuery q = prepareQuery(db, statement.sql);
        q.setForwardOnly(true);
        for (const QVariant &v : statement.binds)
            q.addBindValue(v);
        execQuery(q);
        const QSqlRecord rec = q.record();
        fields.clear();
        for (int i = 0; i < rec.count(); ++i)
            fields << rec.fieldName(i);
        rows = QJsonArray();
        while (q.next()) {
            QJsonArray row;
            for (int i = 0; i < fields.size(); ++i)
                row.append(jsonOf(q.value(i)));
            rows.append(row);
        }
    });
    // The grid reads the rows back on the program's connection from one
    // bound text, touching no table: its statement gives the same fields and
    // values, so that sorting, printing and exporting work as on any list.
    QStringList columns;
    for (int i = 0; i < fields.size(); ++i)
        columns << QStringLiteral("json_extract(value, '$[%1]') as %2").arg(i).arg(quotedName(fields[i]));
    const QString sql = QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
                        QStringLiteral(" from json_each(?) order by key");
    grid.open(DM->ADOC1(), sql, {QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))});
}

} // namespace zv::reports
