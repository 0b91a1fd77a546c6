/*
 * Shows a refusal in a message box whose one button is Ok, turning the core's icon into the box's;
 * a value the switch doesn't list gets the information icon.
 */
#include "gui/util/refusalbox.h"

namespace zv
{
namespace
{

Msg::Icon msgIcon(RefusalIcon icon)
{
    switch (icon) {
    case RefusalIcon::Warning:
        return Msg::Icon::Warning;
    case RefusalIcon::Error:
        return Msg::Icon::Error;
    case RefusalIcon::Information:
        break;
    }
    return Msg::Icon::Information;
}

} // namespace

void ShowRefusal(const QString &text, const QString &caption, RefusalIcon icon)
{
    Msg::show({msgIcon(icon), caption, text, {Msg::Button::Ok}, Msg::Button::Ok});
}

} // namespace zv
