#pragma once
#include <QByteArray>
#include <QString>

namespace zv
{

// Text is Unicode inside the program; GBK bytes only where bytes matter
// (receipt widths and output, the password cipher, the character table).
QByteArray toGbk(const QString &text);
QString fromGbk(const QByteArray &bytes);
// Width of a text in GBK bytes: one per ASCII character, two per Chinese character.
int gbkLength(const QString &text);

} // namespace zv
