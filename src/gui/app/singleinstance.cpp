#include "app/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

Q_LOGGING_CATEGORY(lcInstance, "zv.instance", QtWarningMsg)

namespace zv
{
namespace
{
QString endpointName(const QString &name)
{
    // Per user, so that two users of one machine do not see each other's copy.
    return QStringLiteral("%1-%2").arg(name).arg(getuid());
}
// The lock when it was taken, else null.
std::unique_ptr<QLockFile> takeLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}
constexpr char ActivateMessage[] = "activate\n";

// The socket's address in the temporary folder; false when the path is too long for one.
bool socketAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray file = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (file.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, file.constData(), size_t(file.size()));
    return true;
}

// Asks the copy listening at path to come forward; false when none listens.
bool sendActivation(const QString &path)
{
    sockaddr_un address;
    if (!socketAddress(path, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    timeval timeout{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    bool sent = false;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        const size_t length = sizeof ActivateMessage - 1;
        sent = ::send(fd, ActivateMessage, length, MSG_NOSIGNAL) == ssize_t(length);
    }
    ::close(fd);
    return sent;
}
} // namespace

// A local stream socket in the temporary folder, with plain system calls: the
// program then needs no network library to start.
class SingleInstance::Server
{
public:
    Server(SingleInstance &owner, const QString &path) : m_owner(owner), m_path(path) {}
    ~Server()
    {
        for (Client &c : m_clients) {
            delete c.notifier;
            ::close(c.fd);
        }
        delete m_notifier;
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(QFile::encodeName(m_path).constData());
        }
    }

    bool listen()
    {
        sockaddr_un address;
        if (!socketAddress(m_path, address)) {
            qCWarning(lcInstance) << "socket path too long:" << m_path;
            return false;
        }
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_fd < 0)
            return false;
        // This copy holds the lock: a socket file there was left by a copy that crashed.
        ::unlink(address.sun_path);
        if (::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(m_fd, 8) != 0) {
            qCWarning(lcInstance) << "cannot listen at" << m_path << std::strerror(errno);
            ::close(m_fd);
            m_fd = -1;
            return false;
        }
        // Only this user's copies may ask.
        ::chmod(address.sun_path, S_IRUSR | S_IWUSR);
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, &m_owner, [this] { acceptAll(); });
        return true;
    }

private:
    struct Client {
        int fd;
        QSocketNotifier *notifier;
        QByteArray received;
    };

    void acceptAll()
    {
        for (;;) {
            const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0)
                return;
            auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
            m_clients.push_back({fd, notifier, {}});
            QObject::connect(notifier, &QSocketNotifier::activated, &m_owner, [this, fd] { readFrom(fd); });
            readFrom(fd);
        }
    }

    void readFrom(int fd)
    {
        const auto at = std::find_if(m_clients.begin(), m_clients.end(), [fd](const Client &c) { return c.fd == fd; });
        if (at == m_clients.end())
            return;
        char buffer[256];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                // A request is short; more than a few lines is not one of ours.
                if (at->received.size() < 4096)
                    at->received.append(buffer, n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            if (n < 0 && errno == EINTR)
                continue;
            break; // the other copy has finished writing, or the connection failed
        }
        const bool activate = at->received.contains("activate");
        at->notifier->setEnabled(false);
        at->notifier->deleteLater();
        ::close(fd);
        m_clients.erase(at);
        if (activate) {
            qCInfo(lcInstance) << "activation requested";
            Q_EMIT m_owner.activationRequested();
        }
    }

    SingleInstance &m_owner;
    const QString m_path;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    std::vector<Client> m_clients;
};

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent), m_name(name) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultTitle(const QString &executablePath)
{
    QString base = QFileInfo(executablePath).fileName();
    const int dot = base.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        base = base.left(dot);
    if (base.isEmpty())
        return base;
    return base.left(1) + base.mid(1).toLower();
}

QString SingleInstance::runningExecutable()
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).canonicalFilePath();
}

void SingleInstance::startLocking()
{
    if (m_locking.valid() || m_lock)
        return;
    const QString path = QDir(QDir::tempPath()).filePath(endpointName(m_name) + QStringLiteral(".lock"));
    m_locking = std::async(std::launch::async, takeLock, path);
}

bool SingleInstance::CheckSingleInstance()
{
    // Asked again: this copy holds the name already.
    if (m_server)
        return true;
    const QString endpoint = QDir(QDir::tempPath()).filePath(endpointName(m_name));
    startLocking();
    m_lock = m_locking.get();
    if (!m_lock) {
        // Another copy runs: ask it to come to the front, then end silently.
        if (!sendActivation(endpoint))
            qCWarning(lcInstance) << "the running copy did not answer at" << endpoint;
        m_lock.reset();
        return false;
    }
    auto server = std::make_unique<Server>(*this, endpoint);
    // Without the socket this copy still runs alone; only a later copy's request goes unheard.
    server->listen();
    m_server = std::move(server);
    return true;
}

} // namespace zv
