#pragma once
#include <QGuiApplication>

#include <utility>

namespace zv
{

// The hourglass while an object of this class lives: it comes back as the
// scope ends, whether the work in it returns or throws.
class BusyCursor
{
public:
    explicit BusyCursor(Qt::CursorShape shape = Qt::WaitCursor) { QGuiApplication::setOverrideCursor(shape); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// Runs f under the hourglass and returns what it returns. The lambda marks
// where the hourglass ends, which is where a message about the work may show.
template <typename F> decltype(auto) withBusyCursor(F &&f)
{
    const BusyCursor busy;
    return std::forward<F>(f)();
}

} // namespace zv
