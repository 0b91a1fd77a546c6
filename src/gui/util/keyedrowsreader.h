#pragma once
#include "core/util/sideconnection.h"
#include "gui/util/griddataset.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <optional>

namespace zv
{

// Where the rows of a keyed list can be read beside the window: the list's
// database file and the files attached to its connection.
struct ListFiles {
    QString main;
    QList<QPair<QString, QString>> attached; // schema name, file
};

// The files of a connection whose committed rows another connection sees as
// it does; nothing when it has none (a database in memory), when it holds
// work not committed yet, or when called beside the window thread.
std::optional<ListFiles> listFilesOf(const QSqlDatabase &db);

// The rows of a keyed list as its grid shows them, read on a connection of
// the calling thread's own (made, used and dropped in that thread): the rows
// the grid holds as they are, the others by the grid's own statement of rows
// by key, a block of keys at a time. A row deleted since its key was read
// comes out blank, as the grid shows it. Throws DbError when the rows cannot
// be read.
class KeyedRowsReader
{
public:
    KeyedRowsReader(const ListFiles &files, GridDataSet::RowsByKey list);
    ~KeyedRowsReader();
    KeyedRowsReader(const KeyedRowsReader &) = delete;
    KeyedRowsReader &operator=(const KeyedRowsReader &) = delete;

    qsizetype rowCount() const { return m_list.keys.size(); }
    // A field of a row in shown order; an empty value for field -1.
    QVariant value(qsizetype row, int field);

private:
    void read(qsizetype from);

    SideConnection m_side; // dropped after the statement
    GridDataSet::RowsByKey m_list;
    QSqlQuery m_query;
    qsizetype m_from = 0;
    QList<QVariantList> m_rows;
};

} // namespace zv
