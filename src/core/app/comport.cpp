/*
 * Maps port names to Linux device files and keeps at most one serial port open for the whole
 * process. com_init must succeed before com_send can write; com_rest closes the port, and com_init
 * runs it first, so a failed com_init leaves none open.
 */
#include "comport.h"

#include <QFileInfo>
#include <QHash>
#include <QSerialPort>
#include <memory>

namespace zv {
namespace {

std::unique_ptr<QSerialPort> &openPort()
{
    static std::unique_ptr<QSerialPort> port;
    return port;
}

QHash<QString, QString> &overrides()
{
    static QHash<QString, QString> o;
    return o;
}

} // namespace

QString portDevicePath(const QString &portName)
{
    const QString name = portName.trimmed().toUpper();
    // Overrides come before the number check, so an overridden name need not end in 1 to 4.
    if (overrides().contains(name))
        return overrides().value(name);
    bool ok = false;
    // Names count from 1, devices from 0: COM1 gives n = 1 and ttyUSB0 or ttyS0, while COM10 is
    // refused.
    const int n = name.mid(3).toInt(&ok);
    if (!ok || n < 1 || n > 4)
        return {};
    if (name.startsWith(QLatin1String("LPT"))) {
        const QString usb = QStringLiteral("/dev/usb/lp%1").arg(n - 1);
        return QFileInfo::exists(usb) ? usb : QStringLiteral("/dev/lp%1").arg(n - 1);
    }
    if (name.startsWith(QLatin1String("COM"))) {
        const QString usb = QStringLiteral("/dev/ttyUSB%1").arg(n - 1);
        // A USB adapter wins when present; the fallback path is returned unchecked, and opening it
        // shows whether it exists.
        return QFileInfo::exists(usb) ? usb : QStringLiteral("/dev/ttyS%1").arg(n - 1);
    }
    return {};
}

void setPortOverride(const QString &portName, const QString &path) { overrides().insert(portName.toUpper(), path); }
void clearPortOverrides() { overrides().clear(); }

bool com_init(int port, int baud)
{
    com_rest();
    const QString path = portDevicePath(QStringLiteral("COM%1").arg(port));
    if (path.isEmpty())
        return false;
    auto p = std::make_unique<QSerialPort>();
    p->setPortName(path);
    if (!p->open(QIODevice::ReadWrite))
        return false;
    p->setBaudRate(baud);
    p->setDataBits(QSerialPort::Data8);
    p->setParity(QSerialPort::NoParity);
    p->setStopBits(QSerialPort::OneStop);
    p->setFlowControl(QSerialPort::NoFlowControl);
    openPort() = std::move(p);
    return true;
}

bool com_send(const QByteArray &bytes)
{
    auto &p = openPort();
    if (!p || !p->isOpen())
        return false;
    qint64 written = 0;
    // write may accept only part of the data, so the loop continues from the first byte not yet
    // taken.
    while (written < bytes.size()) {
        const qint64 n = p->write(bytes.constData() + written, bytes.size() - written);
        if (n < 0)
            return false;
        written += n;
    }
    // The wait also returns false when nothing is pending, as with empty input; an empty buffer
    // then still counts as sent.
    return p->waitForBytesWritten(3000) || p->bytesToWrite() == 0;
}

void com_rest()
{
    auto &p = openPort();
    if (p) {
        if (p->isOpen())
            p->close();
        p.reset();
    }
}

} // namespace zv
