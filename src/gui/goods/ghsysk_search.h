#pragma once
#include "gui/goods/cgrk_manage_common.h"

namespace zv::goods
{

// "查询" of the refunds-due list: by the documents' own columns.
class Tfrmghsysk_search : public DocumentSearchDialog
{
    Q_OBJECT
public:
    explicit Tfrmghsysk_search(StoredDocumentsForm &owner, QWidget *parent = nullptr);
};

} // namespace zv::goods
