#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace zv
{

class TDM;

// Opens a connection named name to the database file at file, which must
// exist, and runs the statements on it (pragmas); on any failure the
// connection is removed again and DbError thrown.
QSqlDatabase OpenFileConnection(const QString &name, const QString &file, const QStringList &pragmas);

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
