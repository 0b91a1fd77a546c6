#pragma once
#include "gui/goods/cgrk_manage_common.h"

namespace zv::goods
{

// "向供货商付款记录": the payments of one receipt.
class Tfrmcgrk_fk_history : public DocumentDetailForm
{
    Q_OBJECT
public:
    explicit Tfrmcgrk_fk_history(const QString &rkid, QWidget *parent = nullptr)
        : DocumentDetailForm(StoredDocument::Receipt, LowerList::Settlements, rkid, parent)
    {
    }
};

} // namespace zv::goods
