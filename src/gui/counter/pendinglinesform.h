#pragma once
#include "util/currency.h"

#include <QString>

namespace zv::counter
{

// A form whose goods lines wait in the scratch table under its pending key:
// the consumption form and the return form. The goods lookup and the line
// editor work on either through this.
class PendingLinesForm
{
public:
    virtual QString key() const = 0;
    // The points standard box as typed.
    virtual QString standardText() const = 0;
    // The member's level discount, given to a line added.
    virtual Currency lineDiscount() const = 0;
    // After a dialog changed the lines: the list shows them and the amount box their total.
    virtual void linesChanged(qint64 currentId = 0) = 0;

protected:
    ~PendingLinesForm() = default;
};

} // namespace zv::counter
