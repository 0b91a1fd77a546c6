#pragma once
#include <QStringList>

// The end of a test program. Qt tells the threads of its pools to stop when
// the application object goes, and waits for them only until their work is
// done, not until they have gone: the leak check of the sanitizer build, which
// runs once main has returned, would stop and read threads still on their way
// out, and can fail on one halfway gone.
namespace zv::test
{

// The threads of this process, each as "id name".
QStringList processThreads();

// Waits (at most a few seconds) until no thread of a Qt pool is left; called
// once the application object is gone.
void waitForPoolThreadsToEnd();

// The end of main, given the tests' result: waits for the pools' threads, then
// in the sanitizer build looks for leaks at once, while only this thread runs
// and every library is still loaded, and ends the program. Returns the code to
// end with where the sanitizer's own look at exit is left to do it.
[[nodiscard]] int endTestProgram(int result);

// Has f run at the end of main where the leak check begins, once the pools'
// threads have gone (for tests of the program's end).
void atLeakCheck(void (*f)());

} // namespace zv::test
