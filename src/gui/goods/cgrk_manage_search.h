#pragma once
#include "gui/goods/cgrk_manage_common.h"

namespace zv::goods
{

// "查询" of the receipt manager: by the goods on the lines or by the receipt's columns.
class Tfrmcgrk_manage_search : public DocumentSearchDialog
{
    Q_OBJECT
public:
    explicit Tfrmcgrk_manage_search(StoredDocumentsForm &owner, QWidget *parent = nullptr);
};

} // namespace zv::goods
