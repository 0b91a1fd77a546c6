/*
 * Sets up the search dialog of the receipt manager by giving the shared document search its
 * caption and choice name.
 */
#include "gui/goods/cgrk_manage_search.h"

namespace zv::goods
{

Tfrmcgrk_manage_search::Tfrmcgrk_manage_search(StoredDocumentsForm &owner, QWidget *parent)
    : DocumentSearchDialog(owner, DocumentSearchList::Manager, QStringLiteral("采购入库查询"),
                           QStringLiteral("Cmbfkfs"), parent)
{
    setObjectName(QStringLiteral("frmcgrk_manage_search"));
}

} // namespace zv::goods
