#include "gui/app/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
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

// The lock of the running copy: its file in the temporary folder held with
// flock(). The system lets go of it however the process ends, so the file of
// a copy that crashed holds up nobody, and nothing has to be written to the
// disk before the program may go on (a lock file that proves itself by its
// contents must be, and that waits for every other write of the machine).
// The holder's process id is written into it for whoever looks.
class SingleInstance::Lock
{
public:
    // The lock when this copy took it; null when another copy holds it.
    static std::unique_ptr<Lock> take(const QString &path)
    {
        const QByteArray file = QFile::encodeName(path);
        // A copy that ends removes its file: the lock counts only on the file
        // still at the path, so the attempt that locked a removed one tries again.
        for (int attempt = 0; attempt < 8; ++attempt) {
            const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
            if (fd < 0) {
                // Without a file this copy cannot tell whether another runs: it runs.
                qCWarning(lcInstance) << "cannot open the lock file" << path << std::strerror(errno);
                return std::unique_ptr<Lock>(new Lock({}, -1));
            }
            int locked;
            do
                locked = ::flock(fd, LOCK_EX | LOCK_NB);
            while (locked != 0 && errno == EINTR);
            if (locked != 0) {
                const int error = errno;
                ::close(fd);
                if (error == EWOULDBLOCK)
                    return nullptr;
                qCWarning(lcInstance) << "cannot lock" << path << std::strerror(error);
                return std::unique_ptr<Lock>(new Lock({}, -1));
            }
            struct stat held {
            };
            struct stat atPath {
            };
            if (::fstat(fd, &held) == 0 && ::stat(file.constData(), &atPath) == 0 && held.st_dev == atPath.st_dev &&
                held.st_ino == atPath.st_ino) {
                const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
                if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) != pid.size())
                    qCWarning(lcInstance) << "cannot write the lock file" << path << std::strerror(errno);
                return std::unique_ptr<Lock>(new Lock(file, fd));
            }
            ::close(fd);
        }
        return nullptr;
    }
    ~Lock()
    {
        if (m_fd < 0)
            return;
        ::unlink(m_file.constData());
        ::close(m_fd);
    }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

private:
    Lock(const QByteArray &file, int fd) : m_file(file), m_fd(fd) {}

    const QByteArray m_file;
    const int m_fd;
};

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
    if (m_lockTried)
        return;
    m_lockTried = true;
    m_lock = Lock::take(QDir(QDir::tempPath()).filePath(endpointName(m_name) + QStringLiteral(".lock")));
}

bool SingleInstance::CheckSingleInstance()
{
    // Asked again: this copy holds the name already.
    if (m_server)
        return true;
    const QString endpoint = QDir(QDir::tempPath()).filePath(endpointName(m_name));
    startLocking();
    if (!m_lock) {
        // Another copy runs: ask it to come to the front, then end silently.
        if (!sendActivation(endpoint))
            qCWarning(lcInstance) << "the running copy did not answer at" << endpoint;
        // Asked again, it tries again: the other copy may have ended since.
        m_lockTried = false;
        return false;
    }
    auto server = std::make_unique<Server>(*this, endpoint);
    // Without the socket this copy still runs alone; only a later copy's request goes unheard.
    server->listen();
    m_server = std::move(server);
    return true;
}

} // namespace zv
