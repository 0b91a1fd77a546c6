/*
 * Calls registerCommands() of six namespaces in a fixed order, app first and reports last; a new
 * subsystem needs its own call here.
 */
#include "gui/app/subsystems.h"

#include "gui/app/commands.h"
#include "gui/counter/commands.h"
#include "gui/goods/commands.h"
#include "gui/members/commands.h"
#include "gui/points/commands.h"
#include "gui/reports/commands.h"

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
