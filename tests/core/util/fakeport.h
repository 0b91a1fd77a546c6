#pragma once
// A pseudo-terminal standing in for a serial port: the program writes to the
// slave side (pointed at by a port override), the test reads the master side.
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace zv::test
{

class PtyPort
{
public:
    PtyPort()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        const char *name = ::ptsname(m_master);
        if (!name)
            return;
        m_slavePath = QString::fromLocal8Bit(name);
        // Held open so the line stays up between the program's opens and closes,
        // and so its settings (speed, output processing) can be read.
        m_slave = ::open(name, O_RDWR | O_NOCTTY);
    }
    ~PtyPort()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    PtyPort(const PtyPort &) = delete;
    PtyPort &operator=(const PtyPort &) = delete;

    bool ok() const { return m_master >= 0 && m_slave >= 0; }
    QString slavePath() const { return m_slavePath; }

    // Everything that arrives until nothing more comes for settleMs
    // (or until timeoutMs when nothing has come at all).
    QByteArray read(int timeoutMs = 3000, int settleMs = 150)
    {
        QByteArray out;
        QElapsedTimer t;
        t.start();
        for (;;) {
            const int wait = out.isEmpty() ? static_cast<int>(qMax<qint64>(0, timeoutMs - t.elapsed())) : settleMs;
            pollfd p{m_master, POLLIN, 0};
            const int r = ::poll(&p, 1, wait);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0 || !(p.revents & POLLIN))
                return out;
            char buf[4096];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0)
                return out;
            out.append(buf, n);
        }
    }

    // How many descriptors of this process have the line open, apart from the
    // test's own: a job that ends with the port still open holds it (a serial
    // driver even exclusively, so that anyone but root is refused the next open).
    int openElsewhere() const
    {
        int count = 0;
        DIR *dir = ::opendir("/proc/self/fd");
        if (!dir)
            return -1;
        const QByteArray slave = m_slavePath.toLocal8Bit();
        while (const dirent *e = ::readdir(dir)) {
            const int fd = std::atoi(e->d_name);
            if (e->d_name[0] < '0' || e->d_name[0] > '9' || fd == m_slave || fd == ::dirfd(dir))
                continue;
            char target[256];
            const ssize_t n =
                ::readlink(("/proc/self/fd/" + QByteArray(e->d_name)).constData(), target, sizeof target - 1);
            if (n > 0 && QByteArray(target, n) == slave)
                ++count;
        }
        ::closedir(dir);
        return count;
    }

    speed_t outputSpeed() const
    {
        termios t{};
        ::tcgetattr(m_slave, &t);
        return ::cfgetospeed(&t);
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};

} // namespace zv::test
