/*
 * Shows the member groups as a tree and lets the user add, rename, delete, search or, in pick
 * mode, choose one. The commands take the selected node's id, let the group functions check it and
 * show any refusal. A successful change rebuilds the tree from the table, which replaces the
 * nodes, so node pointers must not be kept across BuildGroupTree.
 */
#include "gui/members/hyfz.h"

#include "core/members/groups.h"
#include "gui/members/hyfz_add.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"
#include "gui/util/treehelpers.h"

#include "ui_hyfz.h"

#include <QMenu>
#include <QTreeWidgetItemIterator>

namespace zv::members
{

namespace
{
// The node the user has chosen: the current node once it is also selected
// (the view makes a node current on focus without selecting it).
QTreeWidgetItem *selectedNode(const QTreeWidget *tree)
{
    QTreeWidgetItem *node = tree->currentItem();
    return node && node->isSelected() ? node : nullptr;
}

std::optional<qint64> nodeKey(const QTreeWidgetItem *node)
{
    // No node and a node whose id is not a number both give nullopt, so the callers' checks have a
    // single "no group" case to handle.
    if (!node)
        return std::nullopt;
    bool ok = false;
    const qint64 id = NodeId(node).toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}
} // namespace

Tfrmhyfz::Tfrmhyfz(HyfzMode mode, QWidget *parent) : TForm(parent), m_ui(std::make_unique<Ui::Tfrmhyfz>()), m_mode(mode)
{
    m_ui->setupUi(this);
    SetupParentLinkTreeView(m_ui->TreeView1);
    LimitToColumn(m_ui->Edtsearch, QStringLiteral("fz_name"));
    m_ui->Lblhint->setVisible(mode == HyfzMode::GroupPickMode);

    connect(m_ui->BtnAddlb, &QPushButton::clicked, this, [this] { BtnAddlbClick(); });
    connect(m_ui->BtnEdtlb, &QPushButton::clicked, this, [this] { BtnEdtlbClick(); });
    connect(m_ui->BtnDeletelb, &QPushButton::clicked, this, [this] { BtnDeletelbClick(); });
    connect(m_ui->BtnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->Edtsearch, &QLineEdit::textChanged, this, [this] { EdtsearchChange(); });
    connect(m_ui->TreeView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *node) { TreeView1DblClick(node); });
    // Qt emits this signal only while the tree's context menu policy is Qt::CustomContextMenu.
    connect(m_ui->TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { showTreeMenu(pos); });
}

Tfrmhyfz::~Tfrmhyfz() = default;

void Tfrmhyfz::FormShow()
{
    // A window shown again starts without the earlier pick, so pickedGroup() stays empty if the
    // user leaves without choosing.
    m_picked.clear();
    BuildGroupTree();
}

void Tfrmhyfz::BuildGroupTree()
{
    try {
        BuildParentLinkTree(m_ui->TreeView1, DM->ADOC1(), TreeTable::MemberGroups, true);
        // The whole tree is in view and no group counts as chosen until the
        // user picks one (the view would otherwise make the first node current
        // when it takes the focus).
        m_ui->TreeView1->expandAll();
        m_ui->TreeView1->setCurrentItem(nullptr);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmhyfz::showTreeMenu(const QPoint &pos)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenu1"));
    connect(menu.addAction(QStringLiteral("新建分组")), &QAction::triggered, this, [this] { BtnAddlbClick(); });
    connect(menu.addAction(QStringLiteral("修改分组")), &QAction::triggered, this, [this] { BtnEdtlbClick(); });
    connect(menu.addAction(QStringLiteral("删除分组")), &QAction::triggered, this, [this] { BtnDeletelbClick(); });
    // The position is relative to the viewport, not the tree widget, so it must be mapped from
    // there. exec returns once the menu closes, which keeps the local menu alive while its action
    // runs.
    menu.exec(m_ui->TreeView1->viewport()->mapToGlobal(pos));
}

void Tfrmhyfz::BtnAddlbClick()
{
    const std::optional<qint64> parent = nodeKey(selectedNode(m_ui->TreeView1));
    // The selected node becomes the parent of the new group. Reading *parent below relies on this
    // check refusing an empty id.
    if (const auto refused = CheckGroupAddition(parent)) {
        ShowRefusal(*refused);
        return;
    }
    Tfrmhyfz_add dialog(EditMode::Add, *parent, this);
    if (runModal(dialog) == QDialog::Accepted)
        BuildGroupTree();
}

void Tfrmhyfz::BtnEdtlbClick()
{
    const std::optional<qint64> id = nodeKey(selectedNode(m_ui->TreeView1));
    try {
        // As with adding, *id is read further down on the strength of this check, so it must keep
        // refusing nullopt.
        if (const auto refused = CheckGroupRename(DM->ADOC1(), id)) {
            ShowRefusal(*refused);
            return;
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    Tfrmhyfz_add dialog(EditMode::Modify, *id, this);
    if (runModal(dialog) == QDialog::Accepted)
        BuildGroupTree();
}

void Tfrmhyfz::BtnDeletelbClick()
{
    QTreeWidgetItem *node = selectedNode(m_ui->TreeView1);
    const std::optional<qint64> id = nodeKey(node);
    const QSqlDatabase db = DM->ADOC1();
    try {
        // This check comes before the question because the question reads node->text(0): a null
        // node gives an empty id, which has to be refused here.
        if (const auto refused = CheckGroupDeletion(db, id)) {
            ShowRefusal(*refused);
            return;
        }
        if (Msg::question(QStringLiteral("确实要删除会员分组名称【%1】吗？").arg(node->text(0))) != Msg::Button::Yes)
            return;
        // DeleteGroup can still refuse after the first check passed, for instance because the
        // question box may stay open for a while. In that case the tree is left as it is.
        if (const auto refused = DeleteGroup(db, *id)) {
            ShowRefusal(*refused);
            return;
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    BuildGroupTree();
}

void Tfrmhyfz::EdtsearchChange()
{
    QString name;
    try {
        // Runs on each change of the search text, so the lookup follows the typing. When no name
        // is found, the current node stays as it was.
        name = FindGroupName(DM->ADOC1(), m_ui->Edtsearch->text());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    if (name.isEmpty())
        return;
    // The iterator walks the tree from top to bottom and the first node with exactly this name
    // wins. If the tree holds no such node, nothing moves.
    for (QTreeWidgetItemIterator it(m_ui->TreeView1); *it; ++it) {
        if ((*it)->text(0) != name)
            continue;
        // The user may have collapsed branches since the tree was built, so the ancestors are
        // opened up to the root to bring the match into view.
        for (QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
            up->setExpanded(true);
        // Making the node current normally selects it too, so selectedNode() then returns it and
        // the rename and delete buttons act on the group found.
        m_ui->TreeView1->setCurrentItem(*it);
        m_ui->TreeView1->scrollToItem(*it);
        return;
    }
}

void Tfrmhyfz::TreeView1DblClick(QTreeWidgetItem *node)
{
    // In maintenance mode a double-click picks nothing and leaves the window open.
    if (m_mode != HyfzMode::GroupPickMode || !node)
        return;
    // The pick is handed back as the group's name, not its id, and must be stored before accept()
    // returns control to the caller.
    m_picked = node->text(0);
    accept();
}

} // namespace zv::members
