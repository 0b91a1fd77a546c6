#pragma once
#include "gui/goods/cgrk_manage_common.h"

namespace zv::goods
{

// "供货商给我公司退款记录": the refunds of one return.
class Tfrmcgth_tk_history : public DocumentDetailForm
{
    Q_OBJECT
public:
    explicit Tfrmcgth_tk_history(const QString &thid, QWidget *parent = nullptr)
        : DocumentDetailForm(StoredDocument::Return, LowerList::Settlements, thid, parent)
    {
    }
};

} // namespace zv::goods
