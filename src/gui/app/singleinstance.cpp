#include "app/singleinstance.h"

#include <QDir>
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

bool SingleInstance::CheckSingleInstance()
{
    const QString endpoint = endpointName(m_name);
    m_lock = std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(endpoint + QStringLiteral(".lock")));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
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
