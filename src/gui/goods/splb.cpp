/*
 * Shows the goods categories as a tree and starts adding, renaming and deleting on the selected
 * node. Buttons and actions share one slot per command, so both routes pass the same checks. A
 * slot hands the node's id or text to the category dialog or to the core functions and rebuilds
 * the whole tree after a success instead of patching it. Refusals come back as values and are
 * shown; rename and delete also catch exceptions and show them.
 */
#include "gui/goods/splb.h"

#include "core/goods/categories.h"
#include "core/util/logging.h"
#include "gui/goods/categorysearch.h"
#include "gui/goods/splb_add.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/treehelpers.h"

#include "ui_splb.h"

#include <QTreeWidgetItemIterator>

namespace zv::goods
{

Tfrmsplb::Tfrmsplb(QWidget *parent) : TForm(parent), m_ui(std::make_unique<Ui::Tfrmsplb>())
{
    m_ui->setupUi(this);
    SetupParentLinkTreeView(m_ui->TreeView1);
    connect(m_ui->Edtsearch, &QLineEdit::textChanged, this, &Tfrmsplb::EdtsearchChange);
    connect(m_ui->BtnAddlb, &QPushButton::clicked, this, &Tfrmsplb::BtnAddlbClick);
    connect(m_ui->BtnEdtlb, &QPushButton::clicked, this, &Tfrmsplb::BtnEdtlbClick);
    connect(m_ui->BtnDeletelb, &QPushButton::clicked, this, &Tfrmsplb::BtnDeletelbClick);
    connect(m_ui->BtnExit, &QPushButton::clicked, this, &Tfrmsplb::BtnExitClick);
    connect(m_ui->N1, &QAction::triggered, this, &Tfrmsplb::BtnAddlbClick);
    connect(m_ui->N2, &QAction::triggered, this, &Tfrmsplb::BtnEdtlbClick);
    connect(m_ui->N3, &QAction::triggered, this, &Tfrmsplb::BtnDeletelbClick);
}

Tfrmsplb::~Tfrmsplb() = default;

void Tfrmsplb::FormShow()
{
    BuildCategoryTree();
}

void Tfrmsplb::BuildCategoryTree()
{
    BuildParentLinkTree(m_ui->TreeView1, DM->ADOC1(), TreeTable::GoodsCategories, true);
}

void Tfrmsplb::EdtsearchChange()
{
    GoToTypedCategory(m_ui->TreeView1, m_ui->Edtsearch->text());
}

bool Tfrmsplb::anyCategory(const QString &nothingText)
{
    if (CategoryCount(DM->ADOC1()) > 0)
        return true;
    Msg::information(nothingText);
    return false;
}

void Tfrmsplb::BtnAddlbClick()
{
    QTreeWidgetItem *node = m_ui->TreeView1->currentItem();
    // With an empty tree there is no node to hang a category under, so the click ends here without
    // the notice the other two commands give.
    if (!node)
        return;
    Tfrmsplb_add dialog(CategoryEditMode::Add, NodeId(node).toLongLong(), node->text(0), QString(), this);
    if (runModal(dialog) == QDialog::Accepted)
        BuildCategoryTree();
}

void Tfrmsplb::BtnEdtlbClick()
{
    try {
        if (!anyCategory(QStringLiteral("没有要修改的商品类别数据！")))
            return;
        QTreeWidgetItem *node = m_ui->TreeView1->currentItem();
        if (!node)
            return;
        // Asked before the dialog opens, so nobody types a new name for a category that cannot be
        // renamed.
        if (const std::optional<CategoryRefusal> refused = CheckCategoryRename(node->text(0))) {
            ShowRefusal(*refused);
            return;
        }
        // A top-level node has no parent and leaves the label empty. The -1 below only fills the
        // parent id, which the dialog reads in Add mode alone.
        const QString parentName = node->parent() ? node->parent()->text(0) : QString();
        Tfrmsplb_add dialog(CategoryEditMode::Modify, -1, parentName, node->text(0), this);
        if (runModal(dialog) == QDialog::Accepted)
            BuildCategoryTree();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmsplb::BtnDeletelbClick()
{
    try {
        if (!anyCategory(QStringLiteral("没有要删除的商品类别数据！")))
            return;
        QTreeWidgetItem *node = m_ui->TreeView1->currentItem();
        if (!node)
            return;
        const QString name = node->text(0);
        // Checked ahead of the question, so the user is not asked to confirm a deletion that is
        // refused anyway.
        if (const std::optional<CategoryRefusal> refused = CheckCategoryDeletion(DM->ADOC1(), name)) {
            ShowRefusal(*refused);
            return;
        }
        if (Msg::question(QStringLiteral("确实要删除商品类别名称【%1】吗？").arg(name)) != Msg::Button::Yes)
            return;
        // The deletion can still refuse after the check above, so its result is looked at again
        // before the tree is rebuilt.
        if (const std::optional<CategoryRefusal> refused = DeleteCategory(DM->ADOC1(), name)) {
            ShowRefusal(*refused);
            return;
        }
        BuildCategoryTree();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

} // namespace zv::goods
