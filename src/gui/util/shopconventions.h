#pragma once

namespace zv
{

// What every window of the program relies on, set once after the application
// object is made and before the first window: the shop's font, Qt's own texts
// (calendar month and day names, edit menus, file and print dialogs) in
// Chinese whatever the system's locale, and Enter pressing a focused button.
void useShopConventions();

} // namespace zv
