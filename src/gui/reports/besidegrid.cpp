#include "gui/reports/besidegrid.h"

#include "core/util/zvdata.h"
#include "gui/reports/keptreader.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/share.h"

#include <QSqlRecord>
#include <QVector>

namespace zv::reports
{

void OpenGridBeside(DBGridEh &grid, QWidget *owner, const criteria::SqlText &statement)
{
    QSqlRecord fields;
    QVector<QVariantList> rows;
    RunReadBesideWindow(owner, [&](const QSqlDatabase &db) {
        rows = GridDataSet::readAll(db, statement.sql, statement.binds, fields);
    });
    // The rows read beside the window are handed to the grid as they are:
    // reading thousands of them again on the window's thread would hold it.
    grid.openRows(DM->ADOC1(), fields, std::move(rows), statement.sql, statement.binds);
}

} // namespace zv::reports
