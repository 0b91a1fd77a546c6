#pragma once
#include "core/members/memberlist.h"
#include "gui/util/dbgrideh.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <optional>

class QStyledItemDelegate;

namespace zv::members
{

// The places that show a list of members, each with its own columns.
enum class MemberListPlace {
    ListWindow, // the member list window: every column, sums in the footer
    MainView,   // the main window's member view: fewer columns, the count only
    Picker,     // the member picker
};

// The grid columns of a place; the spare fields zdy1..zdy6 take the labels
// given (by field name), else their field names.
QList<GridColumn> MemberListColumns(MemberListPlace place, const QHash<QString, QString> &customLabels = {});

// Draws a member grid's rows in red when the member's card is not usable or
// has expired, and in the grid's own colour otherwise.
void DrawMemberRow(DBGridEh *grid);
// The text colour DrawMemberRow gives a shown row.
QColor MemberRowColour(const DBGridEh &grid, int row);

// Shows the members of query in a grid, in the order of their keys (as they
// were added): the first page at once, the rest and the footer's totals
// after it. Throws DbError.
void OpenMemberGrid(DBGridEh *grid, const QSqlDatabase &db, const MemberListQuery &query);

// Where a list stood: its statement, its order and its current member, so
// that another place can show the same.
struct MemberListState {
    bool open = false;
    MemberListQuery query;
    QString sortField; // empty: the order the statement gives
    Qt::SortOrder sortOrder = Qt::DescendingOrder;
    qint64 currentKey = 0; // hyxx.id of the current member; 0: none
};

// The list a place owns: its grid and the statement it shows. Opening reads
// the members a block at a time as they are shown.
class MemberList : public QObject
{
    Q_OBJECT
public:
    explicit MemberList(DBGridEh *grid, QObject *parent = nullptr);

    DBGridEh *grid() const { return m_grid; }
    const MemberListQuery &query() const { return m_query; }

    // Shows the members of query (the sort mark is cleared). Throws DbError;
    // a refused statement leaves the shown rows as they were.
    void open(const QSqlDatabase &db, const MemberListQuery &query);
    // Runs the list's statement again.
    void reopen();
    bool isOpen() const { return m_grid->isOpen(); }
    // Open and holding at least one row: the commands on the current row may run.
    bool hasRows() const { return isOpen() && m_grid->rowCount() > 0; }
    int rowCount() const { return m_grid->rowCount(); }

    QSqlRecord currentRecord() const { return m_grid->currentRecord(); }
    MemberRecord currentMember() const;

    // After the editor saved a member: the current row is read again (an
    // edited member), or the member is shown as the list's current row (a
    // new one). Throws DbError.
    void refreshCurrentRow();
    void showSavedMember(const QString &hykh);

    MemberListState state() const;
    // Shows what another place's list showed. Throws DbError.
    void restore(const QSqlDatabase &db, const MemberListState &state);

private:
    QVariantList valuesOf(const QSqlRecord &record) const;
    // The shown row of a member's key; -1 when the list does not hold it.
    int rowOfKey(qint64 key) const;

    DBGridEh *m_grid;
    QSqlDatabase m_db;
    MemberListQuery m_query;
};

} // namespace zv::members
