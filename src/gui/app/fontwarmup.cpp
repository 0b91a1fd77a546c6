#include "gui/app/fontwarmup.h"
#include "gui/util/shopfont.h"

#include <QFontDatabase>
#include <QStringList>

#include <dlfcn.h>
#include <future>
#include <optional>

namespace zv::fontwarmup
{
namespace
{

struct WarmUp {
    // True: the application is ready and the database may be filled; false: stop.
    std::promise<bool> ready;
    bool told = false;
    // The shop font's installed family, once the database is filled.
    std::future<QString> done;
};

std::optional<WarmUp> &running()
{
    static std::optional<WarmUp> warmUp;
    return warmUp;
}

// The font configuration library is already loaded as the GUI library's own
// dependency; where it is not, Qt reads its fonts another way and there is
// nothing to read ahead.
void readFontConfiguration()
{
    using Init = int (*)();
    if (const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit")))
        init();
}

// Returns the shop font's family among the installed ones.
QString fillFontDatabase()
{
    // Qt keeps the fonts it has opened and the text it has laid out per
    // thread: only the database of the system's fonts is shared. A font
    // opened or a text measured here would be opened and measured again by
    // the window thread, so this thread fills the database and no more.
    return pickShopFamily(QFontDatabase::families());
}

} // namespace

void start()
{
    if (running())
        return;
    WarmUp &w = running().emplace();
    w.done = std::async(std::launch::async, [ready = w.ready.get_future()]() mutable {
        readFontConfiguration();
        return ready.get() ? fillFontDatabase() : QString();
    });
}

namespace
{
void tell(bool ready)
{
    if (!running() || running()->told)
        return;
    running()->told = true;
    running()->ready.set_value(ready);
}
} // namespace

void applicationReady()
{
    tell(true);
}

void finish()
{
    if (!running())
        return;
    tell(false);
    const QString family = running()->done.get();
    running().reset();
    if (!family.isEmpty())
        settleShopFamily(family);
}

} // namespace zv::fontwarmup
