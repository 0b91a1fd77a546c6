#pragma once
#include "gui/util/maintenancelistform.h"

namespace zv::members
{

class Tfrmhyjb_set;

// The level list's search: levels whose name contains the typed text (all of
// them for an empty box), in list order.
class Tfrmhyjb_set_search : public FixedFieldSearchDialog
{
    Q_OBJECT
public:
    explicit Tfrmhyjb_set_search(Tfrmhyjb_set &list, QWidget *parent = nullptr);
};

} // namespace zv::members
