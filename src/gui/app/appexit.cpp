#include "gui/app/appexit.h"

#include <QApplication>

namespace zv
{
namespace
{
std::function<void()> &hook()
{
    static std::function<void()> h;
    return h;
}
} // namespace

void setTerminateHook(std::function<void()> h)
{
    hook() = std::move(h);
}

void TerminateApplication()
{
    if (hook()) {
        hook()();
        return;
    }
    // Leaves every running event loop, nested modal ones included; main() then
    // returns without closing the main window.
    QCoreApplication::exit(0);
}

} // namespace zv
