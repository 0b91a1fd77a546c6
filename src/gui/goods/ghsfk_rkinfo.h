#pragma once
#include "gui/goods/cgrk_manage_common.h"

namespace zv::goods
{

// "供货商应付款单据_采购入库明细详单": the lines of one receipt.
class Tfrmghsfk_rkinfo : public DocumentDetailForm
{
    Q_OBJECT
public:
    explicit Tfrmghsfk_rkinfo(const QString &rkid, QWidget *parent = nullptr)
        : DocumentDetailForm(StoredDocument::Receipt, LowerList::Lines, rkid, parent)
    {
    }
};

} // namespace zv::goods
