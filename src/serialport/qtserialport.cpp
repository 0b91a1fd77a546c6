// The serial-port module: the cash drawer's serial line through Qt
// SerialPort. It is loaded by the program the first time a drawer on a
// serial port is opened, so that the program itself starts without the
// serial-port libraries.
#include "core/util/serialportmodule.h"

#include <QByteArray>
#include <QSerialPort>
#include <QString>
#include <QtGlobal>
#include <termios.h>

namespace
{

void *openPort(const char *device, int baud)
{
    auto *p = new QSerialPort;
    p->setPortName(QString::fromLocal8Bit(device));
    if (!p->open(QIODevice::ReadWrite)) {
        delete p;
        return nullptr;
    }
    p->setBaudRate(baud);
    p->setDataBits(QSerialPort::Data8);
    p->setParity(QSerialPort::NoParity);
    p->setStopBits(QSerialPort::OneStop);
    p->setFlowControl(QSerialPort::NoFlowControl);
    return p;
}

bool sendBytes(void *port, const char *bytes, long long size)
{
    auto *p = static_cast<QSerialPort *>(port);
    if (!p || !p->isOpen())
        return false;
    qint64 written = 0;
    while (written < size) {
        const qint64 n = p->write(bytes + written, size - written);
        if (n < 0)
            return false;
        written += n;
    }
    if (!p->waitForBytesWritten(3000) && p->bytesToWrite() != 0)
        return false;
    // Closing restores the line's earlier settings at once; bytes still on
    // their way would go out at the wrong speed.
    ::tcdrain(p->handle());
    return true;
}

void closePort(void *port)
{
    auto *p = static_cast<QSerialPort *>(port);
    if (p && p->isOpen())
        p->close();
    delete p;
}

const zv::SerialPortModule functions = {openPort, sendBytes, closePort};

} // namespace

extern "C" Q_DECL_EXPORT const zv::SerialPortModule *zvSerialPortModule()
{
    return &functions;
}
