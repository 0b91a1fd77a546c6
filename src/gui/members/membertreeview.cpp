/*
 * Builds the member tree and turns its nodes back into the filter they stand for. The tree holds
 * the member groups from the database first, then fixed branches whose nodes are marked with their
 * branch number under BranchRole. Reading a node relies on that mark: the branch is taken from the
 * node's topmost ancestor, and a missing mark means a group. A window connects its tree once,
 * rebuilds it as needed, and asks for the chosen node when the selection changes.
 */
#include "gui/members/membertreeview.h"

#include "gui/util/busycursor.h"
#include "gui/util/treehelpers.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <optional>

namespace zv::members
{

namespace
{

// The branch of the fixed nodes; group nodes carry their row id instead.
constexpr int BranchRole = Qt::UserRole + 10;

// The same pictures the group nodes get: 0 a root, 2 a child, 1 when selected.
QIcon nodeIcon(bool root)
{
    QStyle *style = QApplication::style();
    QIcon icon;
    icon.addPixmap(style->standardIcon(root ? QStyle::SP_DirClosedIcon : QStyle::SP_FileIcon).pixmap(16, 16),
                   QIcon::Normal);
    icon.addPixmap(style->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16), QIcon::Selected);
    return icon;
}

// Without a parent the node becomes a root of the tree, otherwise a child; either way the tree
// ends up owning it. Children get the same branch number as their root.
QTreeWidgetItem *fixedNode(QTreeWidget *tree, QTreeWidgetItem *parent, MemberTreeBranch branch, const QString &text)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, text);
    node->setData(0, BranchRole, static_cast<int>(branch));
    node->setData(0, TreeNodeImageRole, parent ? 2 : 0);
    node->setIcon(0, nodeIcon(!parent));
    return node;
}

} // namespace

namespace
{

void FitTreeWidth(QTreeWidget *tree)
{
    // The widest node, at its depth, with the frame and a scroll bar beside it.
    int widest = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int depth = 0;
        for (const QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            ++depth;
        // The added 1 leaves room for the root level's own indentation. At depth 2, with an
        // indentation of 20 and a text 60 wide, a node needs 3 * 20 + 60 + 8 = 128.
        widest = std::max(widest, (depth + 1) * tree->indentation() +
                                      tree->fontMetrics().horizontalAdvance((*it)->text(0)) + 8);
    }
    const int extra = 2 * tree->frameWidth() + tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The cap keeps one long group name from forcing the tree wider than 240; longer needs do not
    // raise the minimum any further.
    tree->setMinimumWidth(std::min(widest + extra, 240));
}

} // namespace

void BuildMemberTree(QTreeWidget *tree, const QSqlDatabase &db, bool hourglass)
{
    // Held in an optional so that the cursor, when wanted, lasts until the function returns or
    // throws. A caller already showing one passes false.
    std::optional<BusyCursor> busy;
    if (hourglass)
        busy.emplace();
    tree->setUpdatesEnabled(false);
    try {
        tree->clear();
        FillTree(tree, LoadTreeRows(db, TreeTable::MemberGroups));
        for (const MemberTreeFixedBranch &b : MemberTreeFixedBranches()) {
            QTreeWidgetItem *root = fixedNode(tree, nullptr, b.branch, b.root);
            // The levels are read from the database on each build; the other branches bring their
            // children with them.
            const QStringList children = b.branch == MemberTreeBranch::Levels ? MemberTreeLevels(db) : b.children;
            for (const QString &child : children)
                fixedNode(tree, root, b.branch, child);
        }
    } catch (...) {
        // A half-filled tree is emptied, and painting is switched on again before the error goes
        // on to the caller; otherwise the tree would stay frozen.
        tree->clear();
        tree->setUpdatesEnabled(true);
        throw;
    }
    tree->setUpdatesEnabled(true);
    FitTreeWidth(tree);
    // Taking the focus must not choose a node: that would narrow the list.
    {
        const QSignalBlocker quiet(tree);
        tree->setCurrentItem(nullptr);
        tree->setFocus();
    }
}

std::optional<MemberTreeNode> MemberTreeNodeOf(const QTreeWidgetItem *node)
{
    if (!node)
        return std::nullopt;
    MemberTreeNode n;
    // A root adds nothing to the depth, a child of a root adds one.
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        ++n.depth;
    n.text = node->text(0);
    // Fixed nodes carry their branch; every other node is a group.
    const QTreeWidgetItem *root = node;
    while (root->parent())
        root = root->parent();
    const QVariant branch = root->data(0, BranchRole);
    n.branch = branch.isValid() ? static_cast<MemberTreeBranch>(branch.toInt()) : MemberTreeBranch::Groups;
    return n;
}

void ConnectMemberTree(QTreeWidget *tree, QObject *context, const std::function<void()> &changed)
{
    SetupParentLinkTreeView(tree);
    QObject::connect(tree, &QTreeWidget::itemSelectionChanged, context, changed);
}

std::optional<MemberTreeNode> ChosenMemberTreeNode(const QTreeWidget *tree)
{
    // Goes by the selection, not by the current item, so a node that merely has the focus does not
    // count as chosen.
    const QList<QTreeWidgetItem *> selected = tree->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return MemberTreeNodeOf(selected.first());
}

} // namespace zv::members
