/*
 * Sets up the shared document search for refunds due, choosing the finance list, title and
 * refund-method box name.
 */
#include "gui/goods/ghsysk_search.h"

namespace zv::goods
{

Tfrmghsysk_search::Tfrmghsysk_search(StoredDocumentsForm &owner, QWidget *parent)
    : DocumentSearchDialog(owner, DocumentSearchList::Finance, QStringLiteral("供货商应退款查询"),
                           QStringLiteral("Cmbtkfs"), parent)
{
    setObjectName(QStringLiteral("frmghsysk_search"));
}

} // namespace zv::goods
