#pragma once
#include <QSqlDatabase>
#include <QString>

namespace zv
{

class TDM;

// A connection of its own to the program's database file, for work that runs on
// another thread than the window's: made, used and closed on that thread. It
// writes with the same durability as the program's connection and sees what
// that connection has committed; while it holds a write transaction, the
// program's connection can still read.
class SideConnection
{
public:
    explicit SideConnection(const TDM &dm);
    explicit SideConnection(const QString &mainFile);
    ~SideConnection();
    SideConnection(const SideConnection &) = delete;
    SideConnection &operator=(const SideConnection &) = delete;

    QSqlDatabase db() const;

private:
    QString m_name;
};

} // namespace zv
