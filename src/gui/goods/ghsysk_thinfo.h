#pragma once
#include "gui/goods/cgrk_manage_common.h"

namespace zv::goods
{

// "供货商应退款单据_采购退货明细详单": the lines of one return.
class Tfrmghsysk_thinfo : public DocumentDetailForm
{
    Q_OBJECT
public:
    explicit Tfrmghsysk_thinfo(const QString &thid, QWidget *parent = nullptr)
        : DocumentDetailForm(StoredDocument::Return, LowerList::Lines, thid, parent)
    {
    }
};

} // namespace zv::goods
