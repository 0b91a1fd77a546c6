#include "app/setquanxian.h"

#include "app/operators.h"
#include "util/msgbox.h"
#include "util/permissions.h"
#include "util/share.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zv
{

namespace
{
// The hourglass while rights are read or written.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
} // namespace

OperatorListGrid::OperatorListGrid(const QString &title, QWidget *parent) : QTableWidget(0, 1, parent)
{
    setObjectName(QStringLiteral("DBGrid1"));
    setHorizontalHeaderLabels({title});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setVisible(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void OperatorListGrid::reload(const QString &selectName)
{
    QStringList names;
    try {
        names = OperatorNames(DM->ADOC1());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // The rows are replaced without announcing each step; one change of the
    // current row follows at the end.
    {
        const QSignalBlocker block(selectionModel());
        clearContents();
        setRowCount(int(names.size()));
        for (int row = 0; row < names.size(); ++row)
            setItem(row, 0, new QTableWidgetItem(names.at(row)));
        setCurrentIndex(QModelIndex());
    }
    if (names.isEmpty())
        return;
    const qsizetype found = names.indexOf(selectName);
    setCurrentCell(found < 0 ? 0 : int(found), 0);
}

QString OperatorListGrid::currentName() const
{
    const QTableWidgetItem *cell = item(currentRow(), 0);
    return cell ? cell->text() : QString();
}

Tfrmsetquanxian::Tfrmsetquanxian(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("frmsetquanxian"));
    setWindowTitle(QStringLiteral("操作员及权限设置"));

    auto *listGroup = new QGroupBox(QStringLiteral("操作员列表"), this);
    DBGrid1 = new OperatorListGrid(QStringLiteral("操作员名称"), listGroup);
    auto *listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(DBGrid1);

    auto *rightsGroup = new QGroupBox(QStringLiteral("操作员权限列表"), this);
    RzCheckTree = new QTreeWidget(rightsGroup);
    RzCheckTree->setObjectName(QStringLiteral("RzCheckTree"));
    RzCheckTree->setHeaderHidden(true);
    RzCheckTree->setColumnCount(1);
    auto *rightsLayout = new QVBoxLayout(rightsGroup);
    rightsLayout->addWidget(RzCheckTree);
    buildTree();

    BitBtn1 = new QPushButton(QStringLiteral("授权(&S)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出(&X)"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);

    auto *lists = new QHBoxLayout;
    lists->addWidget(listGroup, 2);
    lists->addWidget(rightsGroup, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);
    setFixedSize(620, 520);

    // Any change of the selected row, by mouse or keyboard, reloads the tree,
    // so the ticks shown always belong to the operator the grant will name.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { LoadOperatorRights(); });
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this] { DBGrid1CellClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrmsetquanxian::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tfrmsetquanxian::BitBtn2Click);
}

void Tfrmsetquanxian::buildTree()
{
    QTreeWidgetItem *group = nullptr;
    for (const PermissionNode &n : permissionTree()) {
        QTreeWidgetItem *item = nullptr;
        if (n.isGroup()) {
            item = new QTreeWidgetItem(RzCheckTree, {n.caption});
            // A group shows ticked, cleared or partly ticked from its children;
            // ticking or clearing it does the same to all of them.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
            group = item;
        } else {
            item = new QTreeWidgetItem(group, {n.caption});
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
        item->setData(0, Qt::UserRole, n.index);
        m_nodes.push_back(item);
    }
    for (QTreeWidgetItem *item : m_nodes)
        item->setCheckState(0, Qt::Unchecked);
    RzCheckTree->expandAll();
}

QList<QTreeWidgetItem *> Tfrmsetquanxian::rightNodes() const
{
    // Right nodes in tree order, which is the order of permissionColumns().
    QList<QTreeWidgetItem *> nodes;
    const std::vector<PermissionNode> &tree = permissionTree();
    for (size_t i = 0; i < tree.size(); ++i)
        if (!tree[i].isGroup())
            nodes << m_nodes[i];
    return nodes;
}

void Tfrmsetquanxian::FormShow()
{
    DBGrid1->reload();
    LoadOperatorRights();
}

void Tfrmsetquanxian::LoadOperatorRights()
{
    const WaitCursor wait;
    const QString name = DBGrid1->currentName();
    std::optional<QList<bool>> rights;
    if (!name.isEmpty()) {
        try {
            rights = zv::LoadOperatorRights(DM->ADOC1(), name);
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
    }
    // Ticks of another operator are never left standing: no row clears the tree.
    const QList<QTreeWidgetItem *> nodes = rightNodes();
    for (int i = 0; i < nodes.size(); ++i)
        nodes[i]->setCheckState(0, rights && rights->at(i) ? Qt::Checked : Qt::Unchecked);
    m_loadedOperator = rights ? name : QString();
}

void Tfrmsetquanxian::DBGrid1CellClick()
{
    if (!DBGrid1->isEmpty())
        LoadOperatorRights();
}

void Tfrmsetquanxian::BitBtn1Click()
{
    const QString name = DBGrid1->currentName();
    if (name.isEmpty())
        return;
    if (IsAdministrator(name)) {
        Msg::warning(QStringLiteral("不能给超级用户——系统管理员授权！"));
        return;
    }
    if (Msg::question(QStringLiteral("确实要给操作员【") + name + QStringLiteral("】授权吗？")) != Msg::Button::Yes)
        return;
    // The tree follows the selection, but when reading this operator's rights
    // failed the tree is empty: writing it would silently revoke every right.
    if (m_loadedOperator != name) {
        LoadOperatorRights();
        Msg::warning(QStringLiteral("操作员【") + name + QStringLiteral("】的权限已重新读入，请重新设置后再授权！"));
        return;
    }
    QList<bool> rights;
    for (QTreeWidgetItem *item : rightNodes())
        rights << (item->checkState(0) == Qt::Checked);
    GrantRightsResult result = GrantRightsResult::NotFound;
    {
        const WaitCursor wait;
        try {
            result = GrantOperatorRights(DM->ADOC1(), name, rights);
        } catch (const std::exception &e) {
            Msg::showException(e);
            return;
        }
    }
    switch (result) {
    case GrantRightsResult::Granted:
        Msg::information(QStringLiteral("该操作员授权成功！"), QStringLiteral("提醒"));
        break;
    case GrantRightsResult::IsAdministrator:
        Msg::warning(QStringLiteral("不能给超级用户——系统管理员授权！"));
        break;
    case GrantRightsResult::NotFound:
        // Deleted meanwhile (from another workstation): say so instead of reporting success.
        Msg::warning(QStringLiteral("操作员【") + name + QStringLiteral("】已不存在，未能授权！"));
        DBGrid1->reload();
        break;
    }
}

} // namespace zv
