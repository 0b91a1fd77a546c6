#pragma once
#include "gui/goods/cgrk_manage_common.h"

namespace zv::goods
{

// "查询" of the payables list: by the documents' own columns.
class Tfrmghsyfk_search : public DocumentSearchDialog
{
    Q_OBJECT
public:
    explicit Tfrmghsyfk_search(StoredDocumentsForm &owner, QWidget *parent = nullptr);
};

} // namespace zv::goods
