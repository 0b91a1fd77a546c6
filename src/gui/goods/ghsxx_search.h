#pragma once
#include "gui/util/maintenancelistform.h"

namespace zv::goods
{

// "查询" of the supplier list: name, initials, contact, telephone, bank account
// and address; each filled box narrows the list, an empty one restricts nothing.
class Tfrmghsxx_search : public FixedFieldSearchDialog
{
    Q_OBJECT
public:
    explicit Tfrmghsxx_search(MaintenanceListForm &list, QWidget *parent = nullptr);
};

} // namespace zv::goods
