#pragma once
#include <QByteArray>
#include <QString>

namespace zv {

// The cash-drawer driver for serial ports: port number 1..4 (COM1..COM4), baud rate.
bool com_init(int port, int baud);
// Sends the bytes; true when all were written.
bool com_send(const QByteArray &bytes);
// Releases the port; harmless when none was opened.
void com_rest();

// Device file of a port: "LPT1".."LPT4" or "COM1".."COM4" (as in the settings list).
QString portDevicePath(const QString &portName);
// Tests point a port name at a file or a pseudo-terminal.
void setPortOverride(const QString &portName, const QString &path);
void clearPortOverrides();

} // namespace zv
