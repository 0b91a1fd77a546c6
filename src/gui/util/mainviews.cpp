/*
 * Keeps one factory per main view in a map built at first use, so registration works even during
 * static initialisation.
 */
#include "gui/util/mainviews.h"

#include <map>

namespace zv
{
namespace
{
std::map<MainView, MainViewFactory> &factories()
{
    static std::map<MainView, MainViewFactory> all;
    return all;
}
} // namespace

void registerMainView(MainView view, MainViewFactory factory)
{
    factories()[view] = std::move(factory);
}

MainViewFactory mainViewFactory(MainView view)
{
    // Looked up with find, since operator[] would add an empty entry.
    const auto it = factories().find(view);
    return it == factories().end() ? MainViewFactory() : it->second;
}

} // namespace zv
