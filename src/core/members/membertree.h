#pragma once
#include "core/members/memberlist.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

// The tree beside every member list: the member groups, then four fixed
// branches (levels, offer kinds, statuses, sexes). Choosing a node narrows the
// list to the members whose column holds that node's text.
namespace zv::members
{

// The branch a node belongs to, told by the tree that holds it.
enum class MemberTreeBranch {
    Groups,   // the group tree of hyfz: its roots and every group below them
    Levels,   // "会员级别" and one node per level
    Offers,   // "优惠种类" and its three leaves
    Statuses, // "会员状态" and the three statuses
    Sexes,    // "性别" and the two sexes
};

// The selected node: its branch, its depth (0 for a root) and its text as shown.
struct MemberTreeNode {
    MemberTreeBranch branch = MemberTreeBranch::Groups;
    int depth = 0;
    QString text;
};

// The fixed branches after the groups, in the order the tree shows them.
struct MemberTreeFixedBranch {
    MemberTreeBranch branch;
    QString root;
    QStringList children; // empty for the levels: they come from hyjb
};
const std::vector<MemberTreeFixedBranch> &MemberTreeFixedBranches();

// Level names in key order, the children of "会员级别". Throws DbError.
QStringList MemberTreeLevels(const QSqlDatabase &db);

// The list a node selects. Any root lists every member; a group lists the
// members that hold exactly that group's name (not those of its subgroups);
// a level, status or sex the members holding that text; an offer leaf the
// members whose offer name (czjcyhms) is that text. Values are bound as the
// node shows them, untrimmed.
MemberListQuery FilterMembersByTreeNode(const MemberTreeNode &node);

} // namespace zv::members
