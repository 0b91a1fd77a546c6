#include "app/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <unistd.h>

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
} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent), m_name(name) {}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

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
    const QString endpoint = endpointName(m_name);
    startLocking();
    m_lock = m_locking.get();
    if (!m_lock) {
        // Another copy runs: ask it to come to the front, then end silently.
        QLocalSocket socket;
        socket.connectToServer(endpoint);
        if (socket.waitForConnected(2000)) {
            socket.write(ActivateMessage);
            socket.waitForBytesWritten(2000);
            socket.disconnectFromServer();
        }
        m_lock.reset();
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(endpoint)) {
        // A socket file left by a copy that crashed.
        QLocalServer::removeServer(endpoint);
        m_server->listen(endpoint);
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            auto readRequest = [this, s] {
                if (s->readAll().contains("activate")) {
                    qCInfo(lcInstance) << "activation requested";
                    Q_EMIT activationRequested();
                }
            };
            connect(s, &QLocalSocket::readyRead, this, readRequest);
            if (s->bytesAvailable() > 0)
                readRequest();
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return true;
}

} // namespace zv
