#pragma once
#include "core/util/treeload.h"

#include <QSqlDatabase>
#include <QString>
#include <qnamespace.h>

class QTreeWidget;
class QTreeWidgetItem;

namespace zv
{

// Roles of the data a node built from a table row carries.
enum TreeNodeRole : int {
    TreeNodeIdRole = Qt::UserRole + 1,    // the row id as text
    TreeNodeImageRole = Qt::UserRole + 2, // picture 0 top-level row, 2 child row; 1 when selected
};

// Adds a node for row under parent, or at the top level when parent is null,
// after the nodes already there. Its text is the row's name, its data the id.
QTreeWidgetItem *AddNode(QTreeWidget *view, QTreeWidgetItem *parent, const TreeRow &row);
// The first node in listing order (each node before its children) whose id
// text equals id; null when none does. Nodes that carry no id never match.
QTreeWidgetItem *SearchNode(QTreeWidget *view, const QString &id);
// The id text of a node built by AddNode; empty for other nodes.
QString NodeId(const QTreeWidgetItem *node);

// Replaces the tree's nodes by rows (in id order): each row is hung under the
// node of its pid; a row whose parent is not (yet) in the tree is left out,
// and with it everything below it.
void FillTree(QTreeWidget *view, const std::vector<TreeRow> &rows);
// Reloads the tree from its table with repainting suspended, then gives it
// the focus. With hourglass the wait cursor shows meanwhile. Throws DbError
// (the tree is then left empty).
void BuildParentLinkTree(QTreeWidget *view, const QSqlDatabase &db, TreeTable table, bool hourglass);

// The behaviour every tree of these tables has: no editing in place, the
// selected branch opens by itself, names show whole (the tree scrolls
// sideways when it is narrower than they are).
void SetupParentLinkTreeView(QTreeWidget *view);

} // namespace zv
