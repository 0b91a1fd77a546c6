#pragma once
#include "core/members/membertree.h"

#include <QSqlDatabase>
#include <functional>
#include <optional>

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

// Makes tree the member tree of a window: its nodes are not edited, a node
// made current opens, and choosing a node runs changed while context lives.
void ConnectMemberTree(QTreeWidget *tree, QObject *context, const std::function<void()> &changed);

// What the node chosen in tree selects; nothing when no node is chosen.
std::optional<MemberTreeNode> ChosenMemberTreeNode(const QTreeWidget *tree);

} // namespace zv::members
