#pragma once
#include "core/util/errors.h"

#include <QByteArray>
#include <QString>

namespace zv
{

// The cash-drawer driver for serial ports: port number 1..4 (COM1..COM4), baud rate.
// The port stays open, for this program alone, until the next com_init or
// com_rest: whoever opens it releases it when done.
bool com_init(int port, int baud);
// Sends the bytes; true when all were written and have left for the line.
bool com_send(const QByteArray &bytes);
// Releases the port; harmless when none was opened.
void com_rest();

// Port name of the settings value dk: 0..3 "LPT1".."LPT4", 4..7 "COM1".."COM4";
// empty for any other value.
QString PortName(int dk);
// Device file of a port: "LPT1".."LPT4" or "COM1".."COM4" (as in the settings list).
QString portDevicePath(const QString &portName);
// Tests point a port name at a file or a pseudo-terminal.
void setPortOverride(const QString &portName, const QString &path);
void clearPortOverrides();

// A port that could not be opened or written; the text names the port, its
// device and the reason in Chinese, the detail keeps the system's own words.
class PortError : public UserError
{
public:
    using UserError::UserError;
};

// Writes bytes to a port's device as a plain file (receipts on every port, the
// drawer command on a parallel port). The device must exist: a missing printer
// must fail, never leave a regular file behind in /dev. Throws PortError.
void WritePortFile(const QString &portName, const QByteArray &bytes);

} // namespace zv
