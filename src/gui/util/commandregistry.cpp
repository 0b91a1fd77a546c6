/*
 * Keeps two function-local tables: the commands, in a vector in registration order, and the
 * openers, in a hash keyed by target. Registering a command fills both, and running one looks up
 * its opener by the target string. Commands that name the same target therefore share one opener.
 */
#include "gui/util/commandregistry.h"

#include "gui/util/msgbox.h"

namespace zv
{
namespace
{
std::vector<Command> &commands()
{
    static std::vector<Command> all;
    return all;
}
} // namespace

Command menuCommand(const char *name, const QString &caption, const QString &right, const QString &target,
                    CommandStep step)
{
    Command c;
    c.name = QString::fromLatin1(name);
    c.caption = caption;
    c.right = right;
    c.target = target;
    c.step = step;
    return c;
}

void registerCommand(Command command, Opener opener)
{
    // Comes first because command.target is still needed here; both branches below move the
    // command away.
    registerOpener(command.target, std::move(opener));
    for (Command &c : commands())
        if (c.name == command.name) {
            c = std::move(command);
            return;
        }
    commands().push_back(std::move(command));
}

void registerOpener(const QString &target, Opener opener)
{
    QHash<QString, Opener> &openers = commandOpeners();
    if (opener || !openers.contains(target))
        openers.insert(target, std::move(opener));
}

const std::vector<Command> &commandTable()
{
    return commands();
}

// The pointer goes into the vector, so registering a further command may leave it dangling.
const Command *findCommand(const QString &name)
{
    for (const Command &c : commands())
        if (c.name == name)
            return &c;
    return nullptr;
}

QHash<QString, Opener> &commandOpeners()
{
    static QHash<QString, Opener> openers;
    return openers;
}

bool openTarget(const QString &target, const CommandCall &call)
{
    // Works on a copy, so an entry replaced while a modal window is open does not destroy the
    // running function.
    const Opener opener = commandOpeners().value(target);
    if (!opener)
        return false;
    try {
        opener(call);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    return true;
}

} // namespace zv
