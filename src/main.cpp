#include "gui/app/main.h"
#include "gui/app/fontwarmup.h"
#include "gui/app/singleinstance.h"
#include "gui/util/turnmeter.h"

int main(int argc, char *argv[])
{
    // The fonts are read ahead on a thread of their own from the first moment:
    // the login waits for them longer than for anything else.
    zv::fontwarmup::start();
    // The single-copy lock is taken meanwhile.
    zv::SingleInstance instance(zv::SingleInstance::defaultTitle(zv::SingleInstance::runningExecutable()));
    instance.startLocking();
    const auto app = zv::turnmeter::makeApplication(argc, argv);
    return zv::RunProgram(instance);
}
