#pragma once
#include <QApplication>

#include <memory>

namespace zv::turnmeter
{

// The program's application object. With ZV_TURN_METER naming a file, the
// window thread is measured per turn (TurnWatch) and every turn that takes
// FloorMs of its CPU or more is appended to that file as it ends, one line
// "<CPU ms> <wall ms> <receiver class or -> <event type>": what a program
// driving this one from outside reads to know that the window kept up.
// Without it, a plain QApplication.
std::unique_ptr<QApplication> makeApplication(int &argc, char **argv);

constexpr double FloorMs = 10;

} // namespace zv::turnmeter
