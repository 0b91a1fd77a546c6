#pragma once
#include "core/util/refusal.h"
#include "gui/util/msgbox.h"

namespace zv
{

// Shows a refusal of the core's operations: its text, caption and icon, with 确定.
// Putting the focus in the box its field names is the window's part.
void ShowRefusal(const QString &text, const QString &caption, RefusalIcon icon);
template <class Field> void ShowRefusal(const Refusal<Field> &r)
{
    ShowRefusal(r.text, r.caption, r.icon);
}

} // namespace zv
