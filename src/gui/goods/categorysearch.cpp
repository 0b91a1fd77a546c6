/*
 * Looks up the category name matching the typed text in the database, then selects the first tree
 * item showing that name.
 */
#include "gui/goods/categorysearch.h"

#include "core/goods/categories.h"
#include "core/util/logging.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace zv::goods
{

void GoToTypedCategory(QTreeWidget *tree, const QString &typed)
{
    QString name;
    try {
        name = FindCategoryName(DM->ADOC1(), typed);
    } catch (const std::exception &e) {
        qCWarning(lcGoods).noquote() << "category search failed:" << Msg::exceptionText(e);
        return;
    }
    // An empty name means no match, and the current item stays.
    if (name.isEmpty())
        return;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0) == name) {
            tree->setCurrentItem(*it);
            return;
        }
    }
}

} // namespace zv::goods
