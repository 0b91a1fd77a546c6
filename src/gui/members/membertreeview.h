#pragma once
#include "members/membertree.h"

#include <QSqlDatabase>

class QTreeWidget;
class QTreeWidgetItem;

namespace zv::members
{

// Fills a member tree: the member groups as the group window hangs them,
// then the levels, the offer kinds, the statuses and the sexes. Repainting is
// suspended meanwhile; with hourglass the wait cursor shows. The tree takes
// the focus and no node is chosen. Throws DbError (the tree is then empty).
void BuildMemberTree(QTreeWidget *tree, const QSqlDatabase &db, bool hourglass = true);

// What a node of such a tree selects; nothing for no node.
std::optional<MemberTreeNode> MemberTreeNodeOf(const QTreeWidgetItem *node);

} // namespace zv::members
