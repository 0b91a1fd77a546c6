#include "gui/app/setquanxian.h"

#include "core/app/operators.h"
#include "core/util/permissions.h"
#include "core/util/texts.h"
#include "gui/util/busycursor.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include "ui_setquanxian.h"

#include <QHeaderView>

namespace zv
{

OperatorListGrid::OperatorListGrid(QWidget *parent) : QTableWidget(0, 1, parent)
{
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

Tfrmsetquanxian::Tfrmsetquanxian(QWidget *parent) : TForm(parent), m_ui(std::make_unique<Ui::Tfrmsetquanxian>())
{
    m_ui->setupUi(this);
    buildTree();

    // Any change of the selected row, by mouse or keyboard, reloads the tree,
    // so the ticks shown always belong to the operator the grant will name.
    connect(m_ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { LoadOperatorRights(); });
    connect(m_ui->DBGrid1, &QTableWidget::cellClicked, this, [this] { DBGrid1CellClick(); });
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &Tfrmsetquanxian::BitBtn1Click);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &Tfrmsetquanxian::BitBtn2Click);
}

Tfrmsetquanxian::~Tfrmsetquanxian() = default;

void Tfrmsetquanxian::buildTree()
{
    QTreeWidgetItem *group = nullptr;
    for (const PermissionNode &n : permissionTree()) {
        QTreeWidgetItem *item = nullptr;
        if (n.isGroup()) {
            item = new QTreeWidgetItem(m_ui->RzCheckTree, {n.caption});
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
    m_ui->RzCheckTree->expandAll();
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
    m_ui->DBGrid1->reload();
    LoadOperatorRights();
}

void Tfrmsetquanxian::LoadOperatorRights()
{
    const BusyCursor busy;
    const QString name = m_ui->DBGrid1->currentName();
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
    if (!m_ui->DBGrid1->isEmpty())
        LoadOperatorRights();
}

void Tfrmsetquanxian::BitBtn1Click()
{
    const QString name = m_ui->DBGrid1->currentName();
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
        const BusyCursor busy;
        try {
            result = GrantOperatorRights(DM->ADOC1(), name, rights);
        } catch (const std::exception &e) {
            Msg::showException(e);
            return;
        }
    }
    switch (result) {
    case GrantRightsResult::Granted:
        Msg::information(QStringLiteral("该操作员授权成功！"), texts::CaptionRemind);
        break;
    case GrantRightsResult::IsAdministrator:
        Msg::warning(QStringLiteral("不能给超级用户——系统管理员授权！"));
        break;
    case GrantRightsResult::NotFound:
        // Deleted meanwhile (from another workstation): say so instead of reporting success.
        Msg::warning(QStringLiteral("操作员【") + name + QStringLiteral("】已不存在，未能授权！"));
        m_ui->DBGrid1->reload();
        break;
    }
}

} // namespace zv
