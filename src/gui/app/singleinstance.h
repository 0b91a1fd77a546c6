#pragma once
#include <QObject>
#include <QString>
#include <memory>

namespace zv
{

// One running copy per program name: a lock file and a local socket named by
// the default title (the executable's base name up to its first dot, every
// character after the first in lower case). A second copy asks the first to
// restore and raise its window and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Tries to take the lock file ahead of the check; needs no application
    // object yet.
    void startLocking();
    // True when this is the only running copy; otherwise the first copy has
    // been asked to come to the front.
    bool CheckSingleInstance();

    static QString defaultTitle(const QString &executablePath);
    // The running program's own file, known before an application object exists.
    static QString runningExecutable();

Q_SIGNALS:
    void activationRequested();

private:
    QString m_name;
    class Lock;
    bool m_lockTried = false;
    // The lock when this copy took it, else null.
    std::unique_ptr<Lock> m_lock;
    // The listening socket of the running copy; null until it is the running copy.
    class Server;
    std::unique_ptr<Server> m_server;
};

} // namespace zv
