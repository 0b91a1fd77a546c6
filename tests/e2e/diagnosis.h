#pragma once
#include <QString>
#include <QStringList>

#include <sys/types.h>

// Why a step of a run on the screen waited in vain: what each process was
// doing, what the screen showed and what the logs said, gathered when the
// wait ran out, before anything is stopped.
namespace zv::e2e
{

class XSession;

// A process's state, each thread's state and what the kernel has it wait on,
// the stacks of its threads (eu-stack or gdb, where the system lets a
// process be traced; otherwise a note of why not) and the files it holds.
QString processReport(pid_t pid, const QString &name);

// The load averages and the processors of the machine.
QString loadReport();

// The last lines of a text file, or a note that there is none.
QString lastLines(const QString &file, int lines);

// What the report is made of.
struct Scene {
    XSession *screen = nullptr;
    pid_t program = -1;
    QString programName;
    QStringList logs;   // the program's logs
    QString turns;      // the file of the window thread's turns
    QString screenshot; // saved by the caller, or empty
};

// The whole report, also written into reportFile (which the report names).
QString diagnose(const Scene &scene, const QString &reportFile);

} // namespace zv::e2e
