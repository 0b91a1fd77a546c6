#pragma once
#include "gui/util/msgbox.h"

#include <exception>

namespace zv
{

// Runs a step of a window's handler; what it throws is shown, not thrown
// further, and the window stays as it is.
template <typename F> void shown(F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

} // namespace zv
