#include "gui/reports/besidegrid.h"

#include "core/util/sql.h"
#include "core/util/zvdata.h"
#include "gui/reports/keptreader.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/share.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>

namespace zv::reports
{

void OpenGridBeside(DBGridEh &grid, QWidget *owner, const criteria::SqlText &statement)
{
    QSqlRecord fields;
    QVector<QVariantList> rows;
    RunReadBesideWindow(owner, [&](const QSqlDatabase &db) {
        QSqlQuery q = prepareQuery(db, statement.sql);
        q.setForwardOnly(true);
        for (const QVariant &v : statement.binds)
            q.addBindValue(v);
        execQuery(q);
        fields = q.record();
        const int n = fields.count();
        rows.clear();
        while (q.next()) {
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row.append(q.value(i));
            rows.append(std::move(row));
        }
    });
    // The rows read beside the window are handed to the grid as they are:
    // reading thousands of them again on the window's thread would hold it.
    grid.openRows(DM->ADOC1(), fields, std::move(rows), statement.sql, statement.binds);
}

} // namespace zv::reports
