#include "app/main.h"
#include "app/fontwarmup.h"
#include "app/singleinstance.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The single-copy lock is taken before anything else.
    zv::SingleInstance instance(zv::SingleInstance::defaultTitle(zv::SingleInstance::runningExecutable()));
    instance.startLocking();
    // The fonts are read ahead on a thread of their own meanwhile.
    zv::fontwarmup::start();
    QApplication app(argc, argv);
    return zv::RunProgram(instance);
}
