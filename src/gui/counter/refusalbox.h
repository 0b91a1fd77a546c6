#pragma once
#include "core/counter/countermember.h"
#include "gui/util/msgbox.h"

namespace zv::counter
{

// Shows a refusal of the counter's operations with its caption and icon.
inline void ShowRefusal(const Refusal &r)
{
    switch (r.icon) {
    case RefusalIcon::Information:
        Msg::information(r.text, r.caption);
        break;
    case RefusalIcon::Warning:
        Msg::warning(r.text, r.caption);
        break;
    case RefusalIcon::Error:
        Msg::error(r.text, r.caption);
        break;
    }
}

} // namespace zv::counter
