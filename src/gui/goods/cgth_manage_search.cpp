/*
 * Sets up the search dialog of the return manager by giving the shared document search its caption
 * and choice name.
 */
#include "gui/goods/cgth_manage_search.h"

namespace zv::goods
{

Tfrmcgth_manage_search::Tfrmcgth_manage_search(StoredDocumentsForm &owner, QWidget *parent)
    : DocumentSearchDialog(owner, DocumentSearchList::Manager, QStringLiteral("采购退货查询"),
                           QStringLiteral("Cmbtkfs"), parent)
{
    setObjectName(QStringLiteral("frmcgth_manage_search"));
}

} // namespace zv::goods
