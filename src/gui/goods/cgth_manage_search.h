#pragma once
#include "gui/goods/cgrk_manage_common.h"

namespace zv::goods
{

// "查询" of the return manager: by the goods on the lines or by the return's columns.
class Tfrmcgth_manage_search : public DocumentSearchDialog
{
    Q_OBJECT
public:
    explicit Tfrmcgth_manage_search(StoredDocumentsForm &owner, QWidget *parent = nullptr);
};

} // namespace zv::goods
