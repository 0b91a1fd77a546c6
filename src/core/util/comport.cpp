#include "core/util/comport.h"

#include "core/util/loadablemodule.h"
#include "core/util/serialportmodule.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace zv
{
namespace
{

Q_LOGGING_CATEGORY(lcComPort, "zv.comport", QtInfoMsg)

// The serial-port module's functions, loaded with the first serial port
// opened; null when the module cannot be loaded.
const SerialPortModule *serialPorts()
{
    static const SerialPortModule *module = []() -> const SerialPortModule * {
        QString problem;
        using Entry = const SerialPortModule *(*)();
        const auto entry = reinterpret_cast<Entry>(
            LoadableModule::resolve(QString::fromLatin1(SerialPortModuleFile), SerialPortModuleEntry, &problem));
        if (!entry) {
            qCWarning(lcComPort).noquote() << problem;
            return nullptr;
        }
        return entry();
    }();
    return module;
}

// The port com_init opened, until com_rest.
void *&openPort()
{
    static void *port = nullptr;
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
    if (overrides().contains(name))
        return overrides().value(name);
    bool ok = false;
    const int n = name.mid(3).toInt(&ok);
    if (!ok || n < 1 || n > 4)
        return {};
    if (name.startsWith(QLatin1String("LPT"))) {
        const QString usb = QStringLiteral("/dev/usb/lp%1").arg(n - 1);
        return QFileInfo::exists(usb) ? usb : QStringLiteral("/dev/lp%1").arg(n - 1);
    }
    if (name.startsWith(QLatin1String("COM"))) {
        const QString usb = QStringLiteral("/dev/ttyUSB%1").arg(n - 1);
        return QFileInfo::exists(usb) ? usb : QStringLiteral("/dev/ttyS%1").arg(n - 1);
    }
    return {};
}

QString PortName(int dk)
{
    if (dk >= 0 && dk <= 3)
        return QStringLiteral("LPT%1").arg(dk + 1);
    if (dk >= 4 && dk <= 7)
        return QStringLiteral("COM%1").arg(dk - 3);
    return {};
}

void setPortOverride(const QString &portName, const QString &path)
{
    overrides().insert(portName.trimmed().toUpper(), path);
}
void clearPortOverrides()
{
    overrides().clear();
}

namespace
{
// The usual causes in words a cashier reads; anything else by its number, the
// system's own text goes into the detail.
QString portReason(int e)
{
    switch (e) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return QStringLiteral("设备不存在");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有使用该设备的权限");
    case EBUSY:
        return QStringLiteral("设备正被其他程序使用");
    case EIO:
        return QStringLiteral("设备读写出错");
    case ENOSPC:
    case EFBIG:
        return QStringLiteral("设备已满");
    default:
        return QStringLiteral("系统错误 %1").arg(e);
    }
}
} // namespace

void WritePortFile(const QString &portName, const QByteArray &bytes)
{
    const QString path = portDevicePath(portName);
    if (path.isEmpty())
        throw PortError(QStringLiteral("没有名为“%1”的端口。").arg(portName));
    auto fail = [&](const char *what) {
        const int e = errno;
        const QString system = QString::fromLocal8Bit(std::strerror(e));
        throw PortError(
            QStringLiteral("%1%2端口（设备 %3）：%4。请检查打印机是否已连接、已开机，以及系统设置中的端口是否正确。")
                .arg(QString::fromUtf8(what), portName, path, portReason(e)),
            system);
    };
    // No O_CREAT: a missing device is an error, not a new file in /dev.
    // O_NOCTTY: a serial printer must never become the program's terminal.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        fail("无法打开");
    // A serial line in its default cooked mode would turn each LF into CR LF;
    // the receipt must reach the printer byte for byte.
    termios saved{};
    const bool tty = ::isatty(fd) && ::tcgetattr(fd, &saved) == 0;
    if (tty) {
        termios raw = saved;
        raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        ::tcsetattr(fd, TCSANOW, &raw);
    }
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int e = errno;
            if (tty)
                ::tcsetattr(fd, TCSANOW, &saved);
            ::close(fd);
            errno = e;
            fail("无法写入");
        }
        written += n;
    }
    if (tty)
        ::tcsetattr(fd, TCSANOW, &saved);
    if (::close(fd) != 0)
        fail("无法写入");
}

bool com_init(int port, int baud)
{
    com_rest();
    const QString path = portDevicePath(QStringLiteral("COM%1").arg(port));
    if (path.isEmpty())
        return false;
    const SerialPortModule *ports = serialPorts();
    if (!ports)
        return false;
    openPort() = ports->open(QFile::encodeName(path).constData(), baud);
    return openPort() != nullptr;
}

bool com_send(const QByteArray &bytes)
{
    void *p = openPort();
    // Nothing open means the module was loaded by com_init.
    return p && serialPorts()->send(p, bytes.constData(), bytes.size());
}

void com_rest()
{
    if (void *p = std::exchange(openPort(), nullptr))
        serialPorts()->close(p);
}

} // namespace zv
