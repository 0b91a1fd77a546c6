#pragma once
#include "gui/util/msgbox.h"

#include <exception>

namespace zv::members
{

// Runs a step whose database error is shown, not thrown further.
template <typename F> void shown(F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

} // namespace zv::members
