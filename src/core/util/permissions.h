#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace zv
{

// One node of the operators' rights tree: 7 group nodes and 93 right nodes,
// each right node tied to its Boolean column of table `operator`.
struct PermissionNode {
    int index;       // 0..99, the node's place in the tree
    QString group;   // caption of its group
    QString caption; // the node's text; the group caption for a group node
    QString column;  // permission column; empty for a group node
    bool isGroup() const { return column.isEmpty(); }
};

const std::vector<PermissionNode> &permissionTree();
// The 93 permission columns in tree order.
const QStringList &permissionColumns();
bool isPermissionColumn(const QString &column);

} // namespace zv
