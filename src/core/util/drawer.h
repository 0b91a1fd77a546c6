#pragma once
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace zv
{

// The drawer commands offered in the settings, stored and shown as these very texts.
const QStringList &DrawerCommandPresets();

// Bytes to send for a drawer command. Printers want the bytes that a text
// such as "Chr(27)+'p'+Chr(0)+Chr(60)+Chr(255)" denotes (ESC p 0 60 255), not
// its characters: a text made wholly of Chr(n) with n 0..255 and quoted
// characters ('' inside quotes is one quote), joined by "+", is turned into
// those bytes; any other text is sent as it is (GBK).
QByteArray DrawerCommandBytes(const QString &kzf);

// Outcome of one drawer kick; the window decides what to say about it.
struct DrawerKick {
    bool sent = false;
    bool serial = false; // went through the serial driver (dk 4..7)
    QString port;        // "LPT1".."COM4"; empty for a dk outside 0..7
    QString detail;      // why a parallel write failed
};

// Kicks the drawer on port dk: a parallel port's device is written as a file
// (no line end), a serial port goes through com_init(dk - 3, btl) and com_send.
// The port is closed again before it returns. Never throws.
DrawerKick KickCashDrawer(int dk, int btl, const QString &kzf);
// The same with dk, btl and kzf read from the settings row now.
DrawerKick KickCashDrawer(const QSqlDatabase &db);

} // namespace zv
