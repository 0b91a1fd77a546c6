#include "app/subsystems.h"

#include "app/commands.h"
#include "counter/commands.h"
#include "goods/commands.h"
#include "members/commands.h"
#include "points/commands.h"
#include "reports/commands.h"

namespace zv
{

void registerSubsystems()
{
    app::registerCommands();
    members::registerCommands();
    goods::registerCommands();
    counter::registerCommands();
    points::registerCommands();
    reports::registerCommands();
}

} // namespace zv
