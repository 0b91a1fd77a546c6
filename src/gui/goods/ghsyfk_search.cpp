/*
 * Sets up the shared document search for payables, choosing the finance list, the title and the
 * payment-method box name.
 */
#include "gui/goods/ghsyfk_search.h"

namespace zv::goods
{

Tfrmghsyfk_search::Tfrmghsyfk_search(StoredDocumentsForm &owner, QWidget *parent)
    : DocumentSearchDialog(owner, DocumentSearchList::Finance, QStringLiteral("供货商应付款查询"),
                           QStringLiteral("Cmbfkfs"), parent)
{
    setObjectName(QStringLiteral("frmghsyfk_search"));
}

} // namespace zv::goods
