#include "gui/util/treehelpers.h"

#include "gui/util/busycursor.h"

#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QPointer>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <optional>

namespace zv
{
namespace
{

constexpr int TopImage = 0;
constexpr int SelectedImage = 1;
constexpr int ChildImage = 2;

QPixmap picture(int image)
{
    QStyle *style = QApplication::style();
    switch (image) {
    case TopImage:
        return style->standardIcon(QStyle::SP_DirClosedIcon).pixmap(16, 16);
    case SelectedImage:
        return style->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16);
    default:
        return style->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16);
    }
}

// The style looks its icons up in the desktop's icon theme, which takes a
// while each time: a tree of hundreds of nodes shares the icons made once for
// the application's style (and made again when the style changes).
class NodeIcons : public QObject
{
public:
    using QObject::QObject;
    QPointer<QStyle> style;
    QIcon icons[3];
};

QIcon nodeIcon(int image)
{
    auto *cache = qApp->findChild<NodeIcons *>(QStringLiteral("zvTreeNodeIcons"), Qt::FindDirectChildrenOnly);
    if (!cache) {
        cache = new NodeIcons(qApp);
        cache->setObjectName(QStringLiteral("zvTreeNodeIcons"));
    }
    if (cache->style != QApplication::style()) {
        cache->style = QApplication::style();
        for (QIcon &icon : cache->icons)
            icon = QIcon();
    }
    QIcon &icon = cache->icons[image];
    if (icon.isNull()) {
        icon.addPixmap(picture(image), QIcon::Normal);
        icon.addPixmap(picture(SelectedImage), QIcon::Selected);
    }
    return icon;
}

// Suspends repainting and, when asked, shows the wait cursor until the load ends.
class LoadGuard
{
public:
    LoadGuard(QWidget *view, bool hourglass) : m_view(view)
    {
        if (hourglass)
            m_busy.emplace();
        m_view->setUpdatesEnabled(false);
    }
    ~LoadGuard() { m_view->setUpdatesEnabled(true); }
    LoadGuard(const LoadGuard &) = delete;
    LoadGuard &operator=(const LoadGuard &) = delete;

private:
    // Goes after the destructor's body, once the view updates again.
    std::optional<BusyCursor> m_busy;
    QWidget *m_view;
};

} // namespace

QTreeWidgetItem *AddNode(QTreeWidget *view, QTreeWidgetItem *parent, const TreeRow &row)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(view);
    const int image = row.pid == QLatin1String("-1") ? TopImage : ChildImage;
    node->setText(0, row.name);
    node->setData(0, TreeNodeIdRole, QString::number(row.id));
    node->setData(0, TreeNodeImageRole, image);
    node->setIcon(0, nodeIcon(image));
    return node;
}

QTreeWidgetItem *SearchNode(QTreeWidget *view, const QString &id)
{
    for (QTreeWidgetItemIterator it(view); *it; ++it) {
        const QVariant data = (*it)->data(0, TreeNodeIdRole);
        if (data.isValid() && data.toString() == id)
            return *it;
    }
    return nullptr;
}

QString NodeId(const QTreeWidgetItem *node)
{
    return node ? node->data(0, TreeNodeIdRole).toString() : QString();
}

void FillTree(QTreeWidget *view, const std::vector<TreeRow> &rows)
{
    view->clear();
    for (const TreeRow &row : rows) {
        if (row.pid == QLatin1String("-1")) {
            AddNode(view, nullptr, row);
        } else if (QTreeWidgetItem *parent = SearchNode(view, row.pid)) {
            AddNode(view, parent, row);
        }
        // A row whose parent is not in the tree is left out without a message.
    }
}

void BuildParentLinkTree(QTreeWidget *view, const QSqlDatabase &db, TreeTable table, bool hourglass)
{
    {
        LoadGuard guard(view, hourglass);
        view->clear();
        FillTree(view, LoadTreeRows(db, table));
    }
    view->setFocus();
}

void SetupParentLinkTreeView(QTreeWidget *view)
{
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A name shows whole: the column is as wide as the longest name shown,
    // and a tree narrower than that scrolls sideways.
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QObject::connect(view, &QTreeWidget::currentItemChanged, view, [](QTreeWidgetItem *current) {
        if (current)
            current->setExpanded(true);
    });
}

} // namespace zv
