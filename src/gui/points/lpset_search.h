#pragma once
#include "gui/util/maintenancelistform.h"

namespace zv::points
{

// "查询" of the gift catalogue: number, name, initials, barcode and remark
// contain the typed texts, stock and points compare with a number; a box
// left empty restricts nothing.
class Tfrmlpset_search : public FixedFieldSearchDialog
{
    Q_OBJECT
public:
    explicit Tfrmlpset_search(MaintenanceListForm &list, QWidget *parent = nullptr);
};

} // namespace zv::points
