#pragma once
#include <QSqlDatabase>
#include <QString>

namespace zv
{

// The data module: owns the one connection to the main file zvmember.db, which
// also holds the pending lines, so that they move into document tables in one
// commit. Windows and operations take the handle from here and own their
// queries; nothing else is shared.
class TDM
{
public:
    // Opens (creating when missing) the main file in folder, upgrading an
    // older one. Throws DbError or UserError (a file of a newer program) with
    // the text to show.
    explicit TDM(const QString &folder);
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    // The main connection; every transaction of every subsystem runs here,
    // the pending-line tables' included (they are in the same file).
    QSqlDatabase ADOC1() const;

    bool isConnected() const;
    void connect();    // (re)opens the file; throws on failure
    void disconnect(); // closes the connection; the handle stays registered

    QString folder() const { return m_folder; }
    QString mainPath() const;
    // The scratch file of versions before 3: its pending lines are carried
    // into the main file by the upgrade, and the file is then removed.
    QString scratchPath() const;

    // The program's data folder: the executable's folder when writable, else
    // the per-user data folder. Photos go in pic/, backups in backup/ under it.
    static QString dataFolder();

    static constexpr const char *MainFileName = "zvmember.db";
    static constexpr const char *ScratchFileName = "temp.db";

private:
    QString m_folder;
    QString m_connectionName;
};

} // namespace zv
